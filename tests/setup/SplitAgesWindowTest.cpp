// The split-events-by-age window, driven offscreen by its controls.
#include "setup/forms/SplitAgesWindow.h"

#include "SetupFixtures.h"
#include "TestDb.h"

#include "platform/FailureLog.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace {

using tr::gui::Answer;
using tr::setup::SplitAgesWindow;
namespace app = tr::app;

using trtest::listTexts;

// Fixture for the split window. SetUp gives competition "Cowal" two events, of which only "Under
// 12 Fling" (U12) is marked for splitting, and enters eleven dancers in U12, numbered 1 to 11. Ten
// of them have ages 8 to 11, and the eleventh has no age.
class SplitAgesWindowTest : public trtest::WindowFixture<SplitAgesWindow> {
protected:
    // The base SetUp runs first so the database and message recorder exist before the competition,
    // events and dancers are written. comp must be set before addEvent and insertDancer, which
    // both take it.
    void SetUp() override {
        WindowFixture::SetUp();
        comp = openCompetition(QStringLiteral("Cowal"), false);
        addEvent(QStringLiteral("Under 12 Fling"), QStringLiteral("U12"), QStringLiteral("Y"));
        addEvent(QStringLiteral("Adults"), QStringLiteral("AD"), QStringLiteral("N"));
        // Ages 8 (3 dancers), 9 (2), 10 (4), 11 (1), and one without an age.
        int number = 1;
        // number runs on across every age, so the ten aged dancers get distinct competitor numbers
        // 1 to 10. The ageless dancer then gets 11.
        for (auto [age, n] : {std::pair{8, 3}, std::pair{9, 2}, std::pair{10, 4}, std::pair{11, 1}})
            for (int i = 0; i < n; ++i)
                trtest::insertDancer(db(), comp, number++, age, {QStringLiteral("U12")});
        // A null age: the window's lists show only dancers with an age, so this entry appears in
        // no row and in no sub-event's count.
        trtest::insertDancer(db(), comp, number++, QVariant(), {QStringLiteral("U12")});
    }
    // Every event here gets category "H". split only sets the split_ages column, and "Y" is what
    // makes an event appear in the window's event list.
    void addEvent(const QString &name, const QString &code, const QString &split) {
        trtest::insertEvent(db(), comp, name, code, QStringLiteral("H"), {{QStringLiteral("split_ages"), split}});
    }
    QListWidget *ages() { return control<QListWidget>("lstcounts"); }
    QListWidget *ranges() { return control<QListWidget>("lstcreategroups"); }
    // The selection is cleared first so each call leaves exactly the given rows selected. Rows
    // index the ages list as it stands now, and that list shrinks as ranges are added.
    void selectAges(std::initializer_list<int> rows) {
        ages()->clearSelection();
        for (int r : rows)
            ages()->item(r)->setSelected(true);
    }

    // Competition id, set in SetUp and used by every insert and query below.
    int comp = 0;
};

// Only U12 is listed, because Adults has split_ages "N". Opening also sets app::Current_Group_Id
// to the shown event's code. Counts keep the plural "dancers" even for one. Create stays disabled
// until a range exists.
TEST_F(SplitAgesWindowTest, OpensOnTheFirstEventMarkedForSplittingWithItsAges) {
    auto &w = openWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Cowal - Split Age groups"));
    auto *groups = control<QComboBox>("lstGroups");
    ASSERT_EQ(groups->count(), 1);
    EXPECT_EQ(groups->currentText(), QStringLiteral("Under 12 Fling"));
    EXPECT_EQ(app::Current_Group_Id, QStringLiteral("U12"));
    EXPECT_EQ(listTexts(ages()), (QStringList{QStringLiteral("8 yrs (3 dancers)"), QStringLiteral("9 yrs (2 dancers)"),
                                          QStringLiteral("10 yrs (4 dancers)"), QStringLiteral("11 yrs (1 dancers)")}));
    EXPECT_EQ(ranges()->count(), 0);
    EXPECT_FALSE(control("CmdCreate")->isEnabled());
    EXPECT_EQ(control("CmdAdd")->text(), QStringLiteral("Add Group >"));
    EXPECT_TRUE(messages_.shown().empty());
}

// Selecting rows 0 and 2 (ages 8 and 10) makes one range 8 - 10 that takes in 9 as well: 3 + 2 + 4
// = 9 dancers. Age 11, the only one left, follows as its own range, which empties the ages list.
TEST_F(SplitAgesWindowTest, AddingRangesThenSavingSplitsTheEvent) {
    openWindow();
    selectAges({0, 2});
    control("CmdAdd")->click();
    EXPECT_EQ(ages()->count(), 0);
    EXPECT_EQ(listTexts(ranges()), (QStringList{QStringLiteral("8 - 10 yrs (9 dancers)"), QStringLiteral("11 yrs (1 dancers)")}));
    EXPECT_TRUE(control("CmdCreate")->isEnabled());

    // Another window may change the event meanwhile; the split keeps its own.
    app::Current_Group_Id = QStringLiteral("AD");
    // The answer is queued before the click; it answers the Split Confirmation that the click
    // shows.
    messages_.answer(Answer::Yes);
    control("CmdCreate")->click();
    ASSERT_EQ(messages_.shown().size(), 2u);
    EXPECT_EQ(messages_.shown()[0].text,
              QStringLiteral("Confirm you wish to split Under 12 Fling into 2 age group(s) and enter competitors based "
                             "on age?"));
    EXPECT_EQ(messages_.shown()[0].title, QStringLiteral("Split Confirmation"));
    EXPECT_EQ(messages_.shown()[1].text, QStringLiteral("Age group Under 12 Fling split successfully!"));
    EXPECT_EQ(messages_.shown()[1].title, QStringLiteral("Tallyreel"));

    // Two sub-events are written, UNDF with the 9 dancers aged 8 to 10 and UNDG with the one aged
    // 11. The ageless dancer is in neither. Sub-events take the event's name with the age appended
    // and copy its category.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitor_groups WHERE group_id = 'UNDF'")).toInt(), 9);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitor_groups WHERE group_id = 'UNDG'")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT age_group FROM age_groups WHERE competition_group_id = 'UNDG'"))
                  .toString(),
              QStringLiteral("Under 12 Fling 11 yrs"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT category FROM age_groups WHERE competition_group_id = 'UNDF'"))
                  .toString(),
              QStringLiteral("H"));
    // After a save the window clears both lists, disables Create and leaves no event selected.
    EXPECT_EQ(ages()->count(), 0);
    EXPECT_EQ(ranges()->count(), 0);
    EXPECT_FALSE(control("CmdCreate")->isEnabled());
    EXPECT_EQ(control<QComboBox>("lstGroups")->currentIndex(), -1);
}

// Age 11 alone (row 3) gives one range. Three ages remain, so nothing is added after it.
TEST_F(SplitAgesWindowTest, AnsweringNoToTheConfirmationWritesNothing) {
    openWindow();
    selectAges({3});
    control("CmdAdd")->click();
    messages_.answer(Answer::No);
    control("CmdCreate")->click();
    // Answering No writes nothing: age_groups still holds only the two events from SetUp, and the
    // range stays listed.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM age_groups")).toInt(), 2);
    EXPECT_EQ(ranges()->count(), 1);
    EXPECT_EQ(messages_.shown().front().text,
              QStringLiteral("Confirm you wish to split Under 12 Fling into 1 age group(s) and enter competitors based "
                             "on age?"));
    // With no earlier sub-events the confirmation keeps Yes as its default.
    EXPECT_FALSE(messages_.shown().front().noIsDefault) << "a first split deletes nothing";
}

// First 9 - 10 is added (2 + 4 = 6 dancers), leaving 8 and 11 at rows 0 and 1.
TEST_F(SplitAgesWindowTest, RangeErrorsAreReportedAndChangeNothing) {
    openWindow();
    selectAges({1, 2}); // 9 - 10
    control("CmdAdd")->click();
    ASSERT_EQ(listTexts(ages()), (QStringList{QStringLiteral("8 yrs (3 dancers)"), QStringLiteral("11 yrs (1 dancers)")}));

    // A range 8 - 11 would take in the existing 9 - 10. It is refused with an exclamation-icon
    // validation message, and the ages list keeps both rows.
    selectAges({0, 1}); // 8 to 11 would enclose 9 - 10
    control("CmdAdd")->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.last()->text, QStringLiteral("This age group would overlap another age group!"));
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Validation Error"));
    EXPECT_EQ(messages_.last()->icon, tr::gui::Icon::Exclamation);
    EXPECT_EQ(ages()->count(), 2);

    // Adding with nothing selected gives the general split error instead, and the ranges stay as
    // they were.
    selectAges({});
    control("CmdAdd")->click();
    EXPECT_TRUE(messages_.last()->text.startsWith(
        QStringLiteral("There was an error in splitting this group. Please take an export of this competition and "
                       "email it to ")));
    EXPECT_TRUE(messages_.last()->text.endsWith(QStringLiteral(" for help")));
    EXPECT_EQ(ranges()->count(), 1);

    // 11 alone is accepted, and 8 then follows as the last age.
    selectAges({1});
    // 11 alone is added. 8 is then the only age left, so it follows as a third range, after 11,
    // not in age order.
    control("CmdAdd")->click();
    EXPECT_EQ(listTexts(ranges()), (QStringList{QStringLiteral("9 - 10 yrs (6 dancers)"),
                                            QStringLiteral("11 yrs (1 dancers)"), QStringLiteral("8 yrs (3 dancers)")}));

    // Reset brings back all four ages and removes every range.
    control("CmdReset")->click();
    EXPECT_EQ(ages()->count(), 4);
    EXPECT_EQ(ranges()->count(), 0);
    EXPECT_FALSE(control("CmdCreate")->isEnabled());
}

// The range 8 - 9 is built first. Dropping competitor_groups then makes the save's write fail
// after the user has confirmed.
TEST_F(SplitAgesWindowTest, AFailedSaveIsReportedAndLeavesNothingBehind) {
    openWindow();
    selectAges({0, 1});
    control("CmdAdd")->click();
    db().exec(QStringLiteral("DROP TABLE competitor_groups"));
    messages_.answer(Answer::Yes);
    // The failure log is pointed at the test folder only around the click. It is read, then
    // reinstalled with an empty path so later tests are not written to it.
    tr::installFailureLog(folder(), {});
    control("CmdCreate")->click();
    const QStringList log = trtest::failureLogEntries(tr::failureLogPath());
    tr::installFailureLog(QString(), {});
    // Two messages: the confirmation, then the error in place of the success message.
    ASSERT_EQ(messages_.shown().size(), 2u);
    EXPECT_TRUE(messages_.last()->text.startsWith(QStringLiteral("There was an error in splitting this group.")));
    // The log names the event being split, with the cause the message leaves out.
    ASSERT_EQ(log.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Split event | competition %1 | event U12 | ").arg(comp)))
        << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("competitor_groups"))) << log[0].toStdString();
    // Nothing of the failed save stays: no sub-event rows beyond the two events, and no dancer has
    // a group_id2.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM age_groups")).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitors WHERE group_id2 IS NOT NULL")).toInt(), 0);
    EXPECT_EQ(ranges()->count(), 1) << "the range stays for another try";
}

// A new split of an event split before deletes the earlier sub-events'
// marks and results: the question says so, counted, with No as its default,
// and the save's confirmation says it again. A dancer entered only in a
// sub-event is listed and placed with the others.
TEST_F(SplitAgesWindowTest, AnEventSplitBeforeAsksBeforeItsAgesAreListed) {
    // A sub-event whose parent_group_id is U12 marks the event as split before.
    trtest::insertEvent(db(), comp, QStringLiteral("Under 12 Fling 8 yrs"), QStringLiteral("UNDF"),
                        QStringLiteral("H"), {{QStringLiteral("parent_group_id"), QStringLiteral("U12")}});
    // One judge's mark for that sub-event; the question counts it as "1 mark".
    db().exec(QStringLiteral("INSERT INTO comp_judges_results (competition_id, group_id, dance_id, competitor_id, "
                             "points_awarded1) VALUES (?, 'UNDF', 1, 1, 80)"),
              {comp});
    trtest::insertTrophy(db(), comp, QStringLiteral("A & B Quaich"), QStringLiteral("UNDF"));
    // Dancer 50, aged 12, is entered only in the sub-event and not in U12 itself.
    db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, age, "
                             "group_id1) VALUES (?, 50, 'Łucja', 'Wiśniewska', 12, 'UNDF')"),
              {comp});
    // The question and details are joined with CRLF line breaks. The same details text follows the
    // save's confirmation later.
    const QString question = QStringLiteral("This age group has already been split. Continuing will delete the split "
                                            "age groups. Do you want to continue?\r\n\r\n");
    const QString details = QStringLiteral(
        "Saving a new split deletes these age groups with their marks and results:\r\n"
        "    Under 12 Fling 8 yrs (UNDF): 1 mark, no results\r\n"
        "These trophies lose them: A & B Quaich (UNDF)\r\n"
        "1 dancer entered only in a split age group will be entered in Under 12 Fling and placed by age like the "
        "others.");
    // Answering No while the window opens leaves both lists empty.
    messages_.answer(Answer::No);
    openWindow();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.last()->text, question + details);
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Continue Confirmation"));
    EXPECT_EQ(messages_.last()->buttons, tr::gui::Buttons::YesNo);
    EXPECT_TRUE(messages_.last()->noIsDefault);
    EXPECT_EQ(ages()->count(), 0);
    EXPECT_EQ(ranges()->count(), 0);

    // With Yes queued, Reset asks again (a second message) and lists the ages, now ending with
    // dancer 50's age 12.
    messages_.answer(Answer::Yes);
    control("CmdReset")->click();
    EXPECT_EQ(messages_.shown().size(), 2u);
    EXPECT_EQ(listTexts(ages()).last(), QStringLiteral("12 yrs (1 dancers)"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM age_groups WHERE competition_group_id = 'UNDF'")).toInt(),
              1)
        << "nothing is deleted before the save";

    // Reset lists ages 8, 9, 10, 11 and 12, so rows 0 and 4 give one range, 8 - 12, covering them
    // all.
    selectAges({0, 4});
    control("CmdAdd")->click();
    // No at the save leaves the earlier mark in place. The range stays listed for the next click.
    messages_.answer(Answer::No);
    control("CmdCreate")->click();
    ASSERT_EQ(messages_.shown().size(), 3u);
    EXPECT_EQ(messages_.last()->text,
              QStringLiteral("Confirm you wish to split Under 12 Fling into 1 age group(s) and enter competitors "
                             "based on age?\r\n\r\n") +
                  details);
    EXPECT_TRUE(messages_.last()->noIsDefault);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM comp_judges_results")).toInt(), 1);

    // Yes this time: the earlier mark is deleted with the old sub-event.
    messages_.answer(Answer::Yes);
    control("CmdCreate")->click();
    EXPECT_EQ(messages_.last()->text, QStringLiteral("Age group Under 12 Fling split successfully!"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM comp_judges_results")).toInt(), 0);
    // The new sub-event reuses the code; the late entry is in it, and in the event.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_id1 || ' ' || group_id2 FROM competitors WHERE "
                                         "competitor_id = 50"))
                  .toString(),
              QStringLiteral("U12 UNDF"));
    // The 10 aged dancers plus dancer 50 make 11. The ageless dancer is again left out.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitor_groups WHERE group_id = 'UNDF'")).toInt(),
              11);
}

} // namespace
