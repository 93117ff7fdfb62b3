/*
 * Tests drive the new-competition wizard through its competition, event and dance pages by filling
 * boxes and clicking buttons found by object name, then check the window and the database rows it
 * wrote. Answers to message boxes are queued on messages_ before the click that raises them, and
 * every box shown is recorded for the checks. groups() turns the competition's age_groups rows
 * into '|'-joined strings, so a whole event can be compared as one line. The cases also cover
 * refused input, focus checks on leaving a box, Cancel with and without deletion, and database
 * steps made to fail by triggers and then retried.
 */
#include "setup/forms/NewCompetitionWizard.h"

#include "SetupFixtures.h"
#include "UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

namespace {

using tr::gui::Answer;
using tr::setup::NewCompetitionWizard;
namespace app = tr::app;
using trtest::Rows;

// Asked after each finished event: Yes keeps the wizard on the event page, No finishes it and
// closes its database.
const QString kMore = QStringLiteral("Do you want to create any more age groups? ");
const QString kInternal = QStringLiteral("There was an internal error. Please close and try again");

class NewCompetitionWizardTest : public trtest::WindowFixture<NewCompetitionWizard> {
protected:
    void type(const char *box, const QString &text) { control<QLineEdit>(box)->setText(text); }
    void click(const char *name) { control(name)->click(); }
    // isVisibleTo tests against the wizard, so page checks hold whether or not the wizard itself
    // is on screen.
    bool visible(const char *name) { return control<QWidget>(name)->isVisibleTo(window_.get()); }
    QString text(const char *label) { return control<QLabel>(label)->text(); }
    QStringList entries(const char *list) { return trtest::listTexts(control<QListWidget>(list)); }
    // The category must match exactly one entry; the row is clicked as a user would, so the list's
    // selection handling runs.
    void choose(const QString &category) {
        auto *l = control<QListWidget>("lstDances");
        const auto found = l->findItems(category, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << category.toStdString();
        trtest::clickRow(l, l->row(found.first()));
    }
    // Fills the competition page and leaves it.
    void createCompetition(const QString &name = QStringLiteral("Cowal"), const QString &date = QStringLiteral("28 Aug")) {
        type("txtCompetitionName", name);
        type("txtCompetitionDate", date);
        click("CmdCompetitionNext");
        // A nonzero id shows the competition row was written on leaving the page.
        ASSERT_NE(window_->competitionId(), 0);
    }
    // Fills the event page and leaves it; `more` answers the question that follows an event with a shared
    // dance set (an own one goes to the dance page first).
    void addEvent(const QString &name, const QString &code, const QString &category,
                  std::optional<Answer> more = std::nullopt) {
        type("txtGroupName", name);
        type("txtGroupCode", code);
        choose(category);
        if (more)
            messages_.answer(*more);
        click("CmdGroupNext");
    }
    // ifnull turns NULL into the text 'NULL', so a NULL title shows apart from an empty one:
    // "Beginners|1|DNC1|N|NULL|NULL|1" against "Senior|1|H|N|||1". The fields are name, code,
    // category, split ages, title, type and order.
    Rows groups() {
        Rows out;
        for (const tr::Row &r :
             db().query(QStringLiteral("SELECT age_group, competition_group_id, category, split_ages, "
                                       "ifnull(championship_title, 'NULL'), ifnull(championship_type, 'NULL'), orderby "
                                       "FROM age_groups WHERE competition_id = ? ORDER BY group_id"),
                        {window_->competitionId()})) {
            std::string line;
            for (int i = 0; i < r.size(); ++i)
                line += (i ? "|" : "") + r.at(i).toString().toStdString();
            out.push_back(line);
        }
        return out;
    }
    int count(const char *sql, const tr::Params &p = {}) { return db().scalar(QLatin1String(sql), p).toInt(); }
    // The wizard's database closing is how the tests see that it has finished.
    bool closed() { return !window_->isDatabaseOpen(); }
};

TEST_F(NewCompetitionWizardTest, OpensOnTheCompetitionPage) {
    auto &w = openWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Competition Wizard"));
    EXPECT_EQ(text("LblMain"), QStringLiteral("Competition Details"));
    EXPECT_EQ(text("LblInfo"), QStringLiteral("Enter the information for this competition"));
    EXPECT_TRUE(visible("FrmCompetition"));
    EXPECT_FALSE(visible("FrmEvents"));
    EXPECT_FALSE(visible("FrmDances"));
    EXPECT_EQ(w.defaultButton(), control("CmdCompetitionNext"));
    EXPECT_FALSE(control<QLineEdit>("txtchampionshiptitle")->isEnabled());
    EXPECT_FALSE(control<QComboBox>("lstopen")->isEnabled());
    EXPECT_EQ(control("CmdGroupNext")->toolTip(), QStringLiteral("Click to continue"));
    EXPECT_EQ(control("cmdDancesCancel")->toolTip(), QStringLiteral("Click to exit wizard"));
    // The event order counter starts at 0 before any competition exists.
    EXPECT_EQ(w.orderCounter(), 0);
}

// Each missing field gives its own message, the name's before the date's, titled "Tallyreel" with
// no icon; nothing is written and the page stays.
TEST_F(NewCompetitionWizardTest, AMissingNameOrDateIsRefusedBeforeAnythingIsWritten) {
    const QString name = QStringLiteral("Competition Name is required");
    const QString date = QStringLiteral("Competition Date is required");
    const struct {
        const char *name;
        const char *date;
        QStringList shown;
    } cases[] = {
        {"", "1 Jun", {name}},
        {"Cowal", "", {date}},
        {"", "", {name, date}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.date);
        // Each case opens a fresh wizard and clears the messages, so the list holds only what this
        // case's Next raised.
        openWindow();
        messages_.clear();
        type("txtCompetitionName", QString::fromLatin1(c.name));
        type("txtCompetitionDate", QString::fromLatin1(c.date));
        click("CmdCompetitionNext");
        QStringList shown;
        for (const auto &m : messages_.shown()) {
            shown << m.text;
            EXPECT_EQ(m.title, QStringLiteral("Tallyreel"));
            EXPECT_EQ(m.icon, tr::gui::Icon::None);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(count("SELECT count(*) FROM competitions"), 0);
        EXPECT_TRUE(visible("FrmCompetition"));
        EXPECT_FALSE(visible("FrmEvents"));
    }
}

TEST_F(NewCompetitionWizardTest, TheNewCompetitionGetsItsDefaultsAndBecomesCurrent) {
    // An older competition with the same name and date must not receive the defaults.
    const int older = trtest::addCompetition(db(), QStringLiteral("Cowal's Games"), QStringLiteral("28 Aug"));
    app::Current_Competition_Id = qint16(older);
    app::Current_Competition_Name = QStringLiteral("Old");
    app::Current_Competition_Date = QStringLiteral("old date");
    auto &w = openWindow();
    type("txtcompetitionorganiser", QStringLiteral("D'Arcy"));
    type("txtorganiserrole", QStringLiteral("Secretary"));
    type("txtvenue", QStringLiteral("Dunoon"));
    type("txttown", QStringLiteral("Dunoon"));
    type("txtaddress", QStringLiteral("1 Laird's Way"));
    createCompetition(QStringLiteral("Cowal's Games"), QStringLiteral("28 Aug"));

    const int id = w.competitionId();
    EXPECT_GT(id, older);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT max(competition_id) FROM competitions")).toInt(), id);
    const auto r = tr::setup::findCompetition(db(), id);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->name, QStringLiteral("Cowal's Games"));
    EXPECT_EQ(r->organiser, QStringLiteral("D'Arcy"));
    EXPECT_EQ(r->address, QStringLiteral("1 Laird's Way"));
    // Each new competition gets 4 categories and 12 category dances, and the older one gets none.
    EXPECT_EQ(count("SELECT count(*) FROM categories WHERE competition_id = ?", {id}), 4);
    EXPECT_EQ(count("SELECT count(*) FROM category_dances WHERE competition_id = ?", {id}), 12);
    EXPECT_EQ(count("SELECT count(*) FROM categories WHERE competition_id = ?", {older}), 0);
    // The new competition becomes current in the app globals with its name and date.
    EXPECT_EQ(app::Current_Competition_Id, id);
    EXPECT_EQ(app::Current_Competition_Name, QStringLiteral("Cowal's Games"));
    EXPECT_EQ(app::Current_Competition_Date, QStringLiteral("28 Aug"));

    EXPECT_FALSE(visible("FrmCompetition"));
    EXPECT_TRUE(visible("FrmEvents"));
    EXPECT_EQ(text("LblMain"), QStringLiteral("Event Details"));
    EXPECT_EQ(text("LblInfo"), QStringLiteral("Enter the information for this event"));
    EXPECT_EQ(entries("lstDances"), (QStringList{"Championship", "Highland", "Premiership", "Primary Dances", "Other"}));
    EXPECT_EQ(control<QComboBox>("lstSplitAge")->currentText(), QStringLiteral("No"));
    EXPECT_EQ(w.defaultButton(), control("CmdGroupNext"));
    // Both counters move to 1 once the competition page is done.
    EXPECT_EQ(w.orderCounter(), 1);
    EXPECT_EQ(w.codeCounter(), 1);
}

// Premiership enables the title and type boxes, whose type starts at "Open". Type index 1 is
// stored as "C" and split-age index 1 as "Y", giving "Senior|1|PS|Y|Scotland's|C|1", where the
// empty code becomes the order number 1.
TEST_F(NewCompetitionWizardTest, EventsTakeTheirOrderCodeAndChampionshipDetails) {
    auto &w = openWindow();
    createCompetition();

    type("txtGroupName", QStringLiteral("Senior"));
    choose(QStringLiteral("Premiership"));
    EXPECT_TRUE(control<QLineEdit>("txtchampionshiptitle")->isEnabled());
    EXPECT_TRUE(control<QComboBox>("lstopen")->isEnabled());
    EXPECT_EQ(control<QComboBox>("lstopen")->currentText(), QStringLiteral("Open"));
    type("txtchampionshiptitle", QStringLiteral("Scotland's"));
    control<QComboBox>("lstopen")->setCurrentIndex(1);
    control<QComboBox>("lstSplitAge")->setCurrentIndex(1);
    messages_.answer(Answer::Yes);
    click("CmdGroupNext");
    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_EQ(messages_.last()->text, kMore);
    EXPECT_EQ(messages_.last()->title, QStringLiteral("More Age Groups"));
    EXPECT_EQ(messages_.last()->buttons, tr::gui::Buttons::YesNo);

    // The page is ready for the next event, and offers the first event's dance set.
    EXPECT_TRUE(control<QLineEdit>("txtGroupName")->text().isEmpty());
    EXPECT_TRUE(control<QLineEdit>("txtGroupCode")->text().isEmpty());
    EXPECT_EQ(control<QComboBox>("lstSplitAge")->currentText(), QStringLiteral("No"));
    // The first event's set is offered as "Same as Senior", placed just before "Other".
    EXPECT_EQ(entries("lstDances"), (QStringList{"Championship", "Highland", "Premiership", "Primary Dances",
                                                 "Same as Senior", "Other"}));
    EXPECT_TRUE(control<QLineEdit>("txtchampionshiptitle")->text().isEmpty());
    EXPECT_FALSE(control<QLineEdit>("txtchampionshiptitle")->isEnabled());
    EXPECT_EQ(control<QComboBox>("lstopen")->currentIndex(), -1);
    EXPECT_FALSE(control<QComboBox>("lstopen")->isEnabled());

    // Championship first, then Highland: the title and type are gone again.
    type("txtGroupName", QStringLiteral("Under 12"));
    type("txtGroupCode", QStringLiteral("u12"));
    choose(QStringLiteral("Championship"));
    type("txtchampionshiptitle", QStringLiteral("dropped"));
    choose(QStringLiteral("Highland"));
    EXPECT_TRUE(control<QLineEdit>("txtchampionshiptitle")->text().isEmpty());
    EXPECT_FALSE(control<QLineEdit>("txtchampionshiptitle")->isEnabled());
    EXPECT_EQ(control<QComboBox>("lstopen")->currentIndex(), -1);
    messages_.answer(Answer::Yes);
    click("CmdGroupNext");

    // "Same as Senior" stores Senior's category PS. The third event, left without a code, gets
    // "3", its order number, though the second took its own code.
    addEvent(QStringLiteral("Juvenile"), QString(), QStringLiteral("Same as Senior"), Answer::No);
    EXPECT_TRUE(closed());

    EXPECT_EQ(groups(), (Rows{"Senior|1|PS|Y|Scotland's|C|1", "Under 12|U12|H|N|||2", "Juvenile|3|PS|N|||3"}));
    EXPECT_EQ(w.orderCounter(), 3);
}

// Two championship events one after the other: the second's title box
// starts empty, and the title clicked into and typed is the one stored.
TEST_F(NewCompetitionWizardTest, TheNextChampionshipEventStartsWithAnEmptyTitle) {
    openWindow();
    createCompetition(QStringLiteral("Glenmorrow"));
    type("txtGroupName", QStringLiteral("Senior"));
    choose(QStringLiteral("Premiership"));
    type("txtchampionshiptitle", QStringLiteral("Glenmorrow Premiership"));
    messages_.answer(Answer::Yes);
    click("CmdGroupNext");

    type("txtGroupName", QStringLiteral("Under 14"));
    choose(QStringLiteral("Championship"));
    auto *title = control<QLineEdit>("txtchampionshiptitle");
    ASSERT_TRUE(title->isEnabled());
    EXPECT_EQ(title->text(), QString());
    // Clicked into, where the cursor lands, and typed.
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    QTest::keyClicks(title, QStringLiteral("Glenmorrow Championship"));
    messages_.answer(Answer::No);
    click("CmdGroupNext");
    EXPECT_EQ(groups(), (Rows{"Senior|1|PS|N|Glenmorrow Premiership|O|1", "Under 14|2|C|N|Glenmorrow Championship|O|2"}));
}

// With "Other" the event page asks nothing and goes on to the dance page, which lists 17 dances
// whose ids 1 to 17 are held in Qt::UserRole.
TEST_F(NewCompetitionWizardTest, AnOtherEventGetsADanceSetOfItsOwn) {
    auto &w = openWindow();
    createCompetition();
    addEvent(QStringLiteral("Beginners"), QString(), QStringLiteral("Other"));
    EXPECT_TRUE(messages_.shown().empty());

    EXPECT_TRUE(visible("FrmDances"));
    EXPECT_FALSE(visible("lstSplitAge"));
    EXPECT_EQ(text("LblMain"), QStringLiteral("Dance Details"));
    EXPECT_EQ(text("LblInfo"), QStringLiteral("Select dances for this event"));
    EXPECT_EQ(w.defaultButton(), control("cmdDancesNext"));
    auto *list1 = control<QListWidget>("List1");
    auto *list2 = control<QListWidget>("List2");
    ASSERT_EQ(list1->count(), 17);
    for (int i = 0; i < list1->count(); ++i)
        EXPECT_EQ(list1->item(i)->data(Qt::UserRole).toInt(), i + 1);
    EXPECT_EQ(list2->count(), 0);

    // Pas de Basque, then the Fling, then the Sword; the Fling taken out again.
    for (int dance : {6, 1, 2}) {
        for (int i = 0; i < list1->count(); ++i)
            if (list1->item(i)->data(Qt::UserRole).toInt() == dance)
                list1->setCurrentRow(i);
        w.availableDanceDoubleClicked();
    }
    // Row 1 of the chosen list is the second dance added (id 1); taking it out puts it back at the
    // top of the available list, which gives 17 − 3 + 1 = 15.
    list2->setCurrentRow(1);
    w.selectedDanceDoubleClicked();
    EXPECT_EQ(entries("List2"), (QStringList{"Pas de Basque", "Sword Dance"}));
    EXPECT_EQ(list1->item(0)->text(), QStringLiteral("Highland Fling"));
    EXPECT_EQ(list1->count(), 15);
    const int id = w.competitionId();
    Rows dances;
    for (const tr::Row &r : db().query(QStringLiteral("SELECT dance_id, orderby FROM category_dances WHERE "
                                                      "competition_id = ? AND category_id = 'DNC1' ORDER BY orderby"),
                                       {id}))
        dances.push_back(r[0].toString().toStdString() + "@" + r[1].toString().toStdString());
    // The dances keep the order values they were given when chosen: removing the dance at 1 leaves
    // 0 and 2, with nothing renumbered.
    EXPECT_EQ(dances, (Rows{"6@0", "2@2"}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT category FROM categories WHERE competition_id = ? AND "
                                         "category_id = 'DNC1'"),
                          {id})
                  .toString(),
              QStringLiteral("Dance Category 1"));

    messages_.answer(Answer::Yes);
    click("cmdDancesNext");
    EXPECT_EQ(messages_.last()->text, kMore);
    EXPECT_FALSE(visible("FrmDances"));
    EXPECT_TRUE(visible("FrmEvents"));
    EXPECT_TRUE(visible("lstSplitAge"));
    EXPECT_EQ(text("LblMain"), QStringLiteral("Event Details"));
    EXPECT_EQ(w.defaultButton(), control("CmdGroupNext"));
    EXPECT_EQ(entries("lstDances"), (QStringList{"Championship", "Highland", "Premiership", "Primary Dances",
                                                 "Same as Beginners", "Other"}));

    // The next own set is DNC2; the dance page asks nothing of the dances chosen.
    addEvent(QStringLiteral("Primary"), QStringLiteral("p"), QStringLiteral("Other"));
    messages_.answer(Answer::No);
    click("cmdDancesNext");
    EXPECT_TRUE(closed());
    EXPECT_EQ(groups(), (Rows{"Beginners|1|DNC1|N|NULL|NULL|1", "Primary|P|DNC2|N|NULL|NULL|2"}));
}

// Each case must raise one message and leave the event page showing; the code check ignores case
// ("s1" against "S1") and refuses before a DNC category is made.
TEST_F(NewCompetitionWizardTest, TheEventPageRefusesAMissingNameOrCategoryAndACodeInUse) {
    openWindow();
    createCompetition();
    addEvent(QStringLiteral("Senior"), QStringLiteral("S1"), QStringLiteral("Highland"), Answer::Yes);
    messages_.clear();

    const struct {
        const char *name;
        const char *code;
        const char *category; // empty: none chosen
        const char *message;
    } cases[] = {
        {"", "", "Highland", "Age Group Name is required"},
        {"Junior", "", "", "You must select a Dance Category"},
        {"Junior", "s1", "Highland", "Group Code must be unique! Re-enter or leave blank for a system default code"},
        {"Junior", "s1", "Other", "Group Code must be unique! Re-enter or leave blank for a system default code"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        messages_.clear();
        // The selection is cleared first so the no-category case cannot take the category chosen
        // in the case before.
        control<QListWidget>("lstDances")->clearSelection();
        type("txtGroupName", QString::fromLatin1(c.name));
        type("txtGroupCode", QString::fromLatin1(c.code));
        if (*c.category)
            choose(QString::fromLatin1(c.category));
        click("CmdGroupNext");
        ASSERT_EQ(messages_.shown().size(), 1u);
        EXPECT_EQ(messages_.last()->text, QString::fromLatin1(c.message));
        EXPECT_EQ(messages_.last()->title, QStringLiteral("Tallyreel"));
        EXPECT_TRUE(visible("FrmEvents"));
    }
    EXPECT_EQ(groups(), (Rows{"Senior|S1|H|N|||1"}));
    EXPECT_EQ(count("SELECT count(*) FROM categories WHERE category_id LIKE 'DNC%'"), 0);
}

// Focus-out checks need an active window, so the test is skipped where the platform gives none.
TEST_F(NewCompetitionWizardTest, LeavingABoxThatFailsItsCheckKeepsTheFocusThere) {
    auto &w = openWindow();
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    if (QApplication::activeWindow() != &w)
        GTEST_SKIP() << "the platform gives no focus";

    auto *name = control<QLineEdit>("txtCompetitionName");
    auto *date = control<QLineEdit>("txtCompetitionDate");
    name->setFocus();
    // Leaving the empty name raises its message and puts the focus back; the date box is not
    // checked by losing the focus that way.
    date->setFocus(); // leaving the empty name
    EXPECT_TRUE(messages_.sawText(QStringLiteral("Competition Name is required")));
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(messages_.shown().size(), 1u); // the date is not checked by the focus coming back

    // Leaving for Cancel checks nothing.
    messages_.clear();
    control("CmdCompetitionCancel")->setFocus();
    EXPECT_TRUE(messages_.shown().empty());

    name->setText(QStringLiteral("Cowal"));
    date->setText(QStringLiteral("1 Jun"));
    click("CmdCompetitionNext");
    addEvent(QStringLiteral("Senior"), QStringLiteral("S1"), QStringLiteral("Highland"), Answer::Yes);
    messages_.clear();
    type("txtGroupName", QStringLiteral("Junior"));
    auto *code = control<QLineEdit>("txtGroupCode");
    // A duplicate code is caught when the focus leaves the code box, and the focus goes back to
    // it.
    code->setFocus();
    code->setText(QStringLiteral("s1"));
    control<QLineEdit>("txtGroupName")->setFocus();
    EXPECT_TRUE(messages_.sawText(
        QStringLiteral("Group Code must be unique! Re-enter or leave blank for a system default code")));
    EXPECT_TRUE(code->hasFocus());
}

// Return and keypad Enter both press the default button of the page showing, first Next on the
// competition page, then Next on the event page.
TEST_F(NewCompetitionWizardTest, EnterPressesTheDefaultButtonOfThePage) {
    auto &w = openWindow();
    w.show();
    type("txtCompetitionName", QStringLiteral("Cowal"));
    type("txtCompetitionDate", QStringLiteral("1 Jun"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(control<QLineEdit>("txtCompetitionDate"), &enter);
    ASSERT_NE(w.competitionId(), 0);
    EXPECT_TRUE(visible("FrmEvents"));

    type("txtGroupName", QStringLiteral("Senior"));
    choose(QStringLiteral("Highland"));
    messages_.answer(Answer::No);
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(control<QLineEdit>("txtGroupName"), &again);
    EXPECT_EQ(groups(), (Rows{"Senior|1|H|N|||1"}));
    EXPECT_TRUE(closed());
}

TEST_F(NewCompetitionWizardTest, CancelAsksAndDeletesOnlyWhatTheWizardMade) {
    // Each case gives the answers for the exit question and then the delete question, how many
    // questions are expected, and whether the wizard closes and the competition is deleted.
    const struct {
        const char *label;
        bool created;
        std::vector<Answer> answers;
        int questions;
        bool closes;
        bool deleted;
    } cases[] = {
        {"no to exit", true, {Answer::No}, 1, false, false},
        {"keep", true, {Answer::Yes, Answer::No}, 2, true, false},
        {"delete", true, {Answer::Yes, Answer::Yes}, 2, true, true},
        {"before creating", false, {Answer::Yes, Answer::Yes}, 1, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Each pass starts from empty tables and one earlier competition with one category, set as
        // current.
        db().exec(QStringLiteral("DELETE FROM competitions"));
        db().exec(QStringLiteral("DELETE FROM age_groups"));
        db().exec(QStringLiteral("DELETE FROM categories"));
        const int before = trtest::addCompetition(db(), QStringLiteral("Before"), QStringLiteral("1 May"));
        db().exec(QStringLiteral("INSERT INTO categories (competition_id, category_id, category) VALUES (?, 'H', 'x')"),
                  {before});
        app::Current_Competition_Id = qint16(before);
        app::Current_Competition_Name = QStringLiteral("Before");
        app::Current_Competition_Date = QStringLiteral("1 May");

        auto &w = openWindow();
        int id = 0;
        if (c.created) {
            createCompetition(QStringLiteral("New's"));
            id = w.competitionId();
            addEvent(QStringLiteral("Senior"), QString(), QStringLiteral("Highland"), Answer::Yes);
            // Rows another window added meanwhile go with the competition.
            db().exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'A', 'B')"),
                      {id});
        }
        messages_.clear();
        for (Answer a : c.answers)
            messages_.answer(a);
        // Cancel is the button of the page showing: the event page once the competition exists,
        // the competition page otherwise.
        click(c.created ? "CmdGroupCancel" : "CmdCompetitionCancel");

        ASSERT_EQ(int(messages_.shown().size()), c.questions);
        EXPECT_EQ(messages_.shown()[0].text, QStringLiteral("Do you want to exit Wizard?"));
        EXPECT_EQ(messages_.shown()[0].title, QStringLiteral("Exit Confirmation"));
        if (c.questions == 2) {
            EXPECT_EQ(messages_.shown()[1].text,
                      QStringLiteral("Do you want to delete all data for this competition 'New's'?"));
            EXPECT_EQ(messages_.shown()[1].title, QStringLiteral("Deletion Confirmation"));
        }
        EXPECT_EQ(closed(), c.closes);
        // The earlier competition's category survives every case.
        EXPECT_EQ(count("SELECT count(*) FROM categories WHERE competition_id = ?", {before}), 1);
        if (c.created) {
            const int left = c.deleted ? 0 : 1;
            EXPECT_EQ(count("SELECT count(*) FROM competitions WHERE competition_id = ?", {id}), left);
            EXPECT_EQ(count("SELECT count(*) FROM age_groups WHERE competition_id = ?", {id}), left);
            EXPECT_EQ(count("SELECT count(*) FROM judges WHERE competition_id = ?", {id}), left);
            EXPECT_EQ(count("SELECT count(*) FROM categories WHERE competition_id = ?", {id}), c.deleted ? 0 : 4);
            EXPECT_EQ(count("SELECT count(*) FROM category_dances WHERE competition_id = ?", {id}), c.deleted ? 0 : 12);
            // A deleted competition does not stay current: the one before it comes back.
            EXPECT_EQ(app::Current_Competition_Id, c.deleted ? before : id);
            EXPECT_EQ(app::Current_Competition_Name, c.deleted ? QStringLiteral("Before") : QStringLiteral("New's"));
        } else {
            EXPECT_EQ(count("SELECT count(*) FROM competitions"), 1);
            EXPECT_EQ(app::Current_Competition_Id, before);
        }
    }
}

// A deletion the user confirmed that fails is told, not only logged: the
// wizard stays open on what it made, and Cancel can try again.
TEST_F(NewCompetitionWizardTest, AFailedDeletionOnCancelIsToldAndTheWizardStays) {
    // A trigger makes every delete on competitions fail, so the confirmed deletion fails: a third
    // message shows the internal error and the wizard keeps its competition and defaults.
    auto &w = openWindow();
    createCompetition();
    const int id = w.competitionId();
    db().exec(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON competitions "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    messages_.clear();
    messages_.answer(Answer::Yes);
    messages_.answer(Answer::Yes);
    click("CmdGroupCancel");
    ASSERT_EQ(messages_.shown().size(), 3u);
    EXPECT_EQ(messages_.shown()[2].text, kInternal);
    EXPECT_FALSE(closed());
    EXPECT_EQ(w.competitionId(), id);
    EXPECT_EQ(count("SELECT count(*) FROM competitions WHERE competition_id = ?", {id}), 1);
    EXPECT_EQ(count("SELECT count(*) FROM categories WHERE competition_id = ?", {id}), 4);

    db().exec(QStringLiteral("DROP TRIGGER refuse_delete"));
    messages_.clear();
    messages_.answer(Answer::Yes);
    messages_.answer(Answer::Yes);
    click("CmdGroupCancel");
    // With the trigger gone the same two answers delete the competition and close the wizard, with
    // no error message.
    EXPECT_EQ(messages_.shown().size(), 2u);
    EXPECT_TRUE(closed());
    EXPECT_EQ(count("SELECT count(*) FROM competitions WHERE competition_id = ?", {id}), 0);
}

// The trigger makes each age_groups insert fail. With Highland and with Other the wizard shows the
// internal error, stays on the event page, makes no DNC category and leaves the code counter at 1.
TEST_F(NewCompetitionWizardTest, AFailedStepShowsTheInternalErrorAndCanBeRetried) {
    auto &w = openWindow();
    createCompetition();
    db().exec(QStringLiteral("CREATE TRIGGER refuse_event BEFORE INSERT ON age_groups "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    for (const char *category : {"Highland", "Other"}) {
        SCOPED_TRACE(category);
        messages_.clear();
        type("txtGroupName", QStringLiteral("Senior"));
        type("txtGroupCode", QString());
        choose(QString::fromLatin1(category));
        click("CmdGroupNext");
        ASSERT_EQ(messages_.shown().size(), 1u);
        EXPECT_EQ(messages_.last()->text, kInternal);
        EXPECT_EQ(messages_.last()->title, QStringLiteral("Tallyreel"));
        EXPECT_TRUE(visible("FrmEvents"));
        EXPECT_FALSE(visible("FrmDances"));
        EXPECT_EQ(count("SELECT count(*) FROM categories WHERE competition_id = ?", {w.competitionId()}), 4);
        EXPECT_EQ(w.codeCounter(), 1);
    }
    EXPECT_TRUE(groups().empty());

    db().exec(QStringLiteral("DROP TRIGGER refuse_event"));
    // Retrying Next with the Other event left from the last pass now goes through to the dance
    // page with DNC1.
    click("CmdGroupNext");
    EXPECT_TRUE(visible("FrmDances"));
    EXPECT_EQ(groups(), (Rows{"Senior|1|DNC1|N|NULL|NULL|1"}));
}

// Escape closes the wizard with no question and keeps the competition and event already written.
TEST_F(NewCompetitionWizardTest, EscapeClosesWithoutAQuestionAndKeepsWhatWasWritten) {
    auto &w = openWindow();
    w.show();
    createCompetition();
    addEvent(QStringLiteral("Senior"), QString(), QStringLiteral("Highland"), Answer::Yes);
    messages_.clear();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(control<QLineEdit>("txtGroupName"), &esc);
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_TRUE(closed());
    EXPECT_EQ(groups(), (Rows{"Senior|1|H|N|||1"}));
}

} // namespace
