// The championship scrutineering window, driven offscreen by its controls.
#include "scrutineer/championship/forms/ChampionshipScrutineerWindow.h"

#include "ThreeJudgeWindowFixture.h"

#include "crosscheck/CompareFile.h"
#include "app/State.h"
#include "platform/NumberFormat.h"
#include "platform/gui/MessageBox.h"
#include "scrutineer/threejudge/DanceNames.h"
#include "scrutineer/threejudge/ThreeJudgeMarks.h"
#include "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.h"
#include "ui/forms/GridEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {

using tr::gui::Answer;
using namespace tr::scrut::championship;
namespace app = tr::app;

// Fixture for the championship window; openEvents sets up Braemar, which appears in the window
// title.
class ChampWindow : public trtest::ThreeJudgeWindowFixture<ChampionshipScrutineerWindow> {
protected:
    void SetUp() override {
        ThreeJudgeWindowFixture::SetUp();
        openEvents(QStringLiteral("Braemar"), QStringLiteral("C"));
    }

    // Reads one column of the grid for rows 1 to rowCount, as the grid's data rows start at 1.
    QStringList column(int col) {
        QStringList out;
        for (int r = 1; r <= window_->marks()->rowCount(); ++r)
            out << ge()->text(r, col);
        return out;
    }
    QString comparePath(const QString &name) { return tr::crosscheck::Compare_File_Path(folder(), name); }
    // Files in the folder's Compare directory, sorted by name; shows whether a Scrutineer run
    // wrote a cross-check file and under what name.
    QStringList compareFiles() {
        return QDir(folder() + QStringLiteral("Compare")).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(ChampWindow, ListsChampionshipsAndChoosingOneBringsItsMarksRowsInLine) {
    event(QStringLiteral("B"), QStringLiteral("12 years"), QStringLiteral("Open"), 2);
    event(QStringLiteral("A"), QStringLiteral("10 years"), QStringLiteral("Closed"), 1);
    // P and G are of other categories, so the list shows only A and B.
    event(QStringLiteral("P"), QStringLiteral("9 years"), QStringLiteral("Premiership"), 0, QStringLiteral("PS"));
    event(QStringLiteral("G"), QStringLiteral("8 years"), QStringLiteral("Graded"), 0, QStringLiteral("G"));
    // Five entered in A: 1 already has a row (dance 2 only, marked); 9 has rows but
    // withdrew; 99 has rows here and in B but is no longer a competitor.
    dancers(QStringLiteral("A"), 1, 5, false);
    // marksRow(event, dance, dancer, judge 1's mark): dancer 1 has a dance 2 row marked 80.
    marksRow(QStringLiteral("A"), 2, 1, 80);
    db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname) "
                             "VALUES (?, 9, 'Wy', 'Drawn')"),
              {comp});
    marksRow(QStringLiteral("A"), 1, 9, 70);
    marksRow(QStringLiteral("A"), 1, 99, 60);
    // 99's row in B is still there after A is loaded, as the check on B after choose(0) shows.
    marksRow(QStringLiteral("B"), 1, 99, 60);
    dancers(QStringLiteral("B"), 11, 16);

    auto &w = openWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Braemar - Scrutineer Championship"));
    EXPECT_EQ(trtest::listTexts(control<QListWidget>("LstGroup")), (QStringList{"10 years Closed", "12 years Open"}));
    // Scrutineer stays disabled until an event is loaded.
    EXPECT_FALSE(control("Cmd_Scrut")->isEnabled());
    // The Fling is the current dance, shown in bold.
    EXPECT_TRUE(control("Cmd_Fling")->font().bold());
    EXPECT_EQ(control("Cmd_Fling")->text(), QStringLiteral("Fling"));
    EXPECT_EQ(control("Cmd_ST")->toolTip(), QStringLiteral("Display Sean Truibhas"));

    // Choosing A makes it the current group, drops the rows of 9 and 99, and adds an empty row for
    // every missing dancer and dance while keeping 1's dance-2 mark.
    choose(0);
    EXPECT_EQ(app::Current_Group_Id, QStringLiteral("A"));
    EXPECT_EQ(w.loadedEventText(), QStringLiteral("10 years Closed"));
    // Exactly the missing rows: 2 to 5 in every dance, 1 in the three he lacked.
    QStringList expected;
    for (int c = 1; c <= 5; ++c)
        for (int d = 1; d <= 4; ++d)
            expected << QStringLiteral("%1|%2").arg(c).arg(d);
    EXPECT_EQ(query(QStringLiteral("SELECT competitor_id, dance_id FROM judges_results WHERE group_id = 'A' "
                                   "ORDER BY competitor_id, dance_id")),
              expected);
    EXPECT_EQ(query(QStringLiteral("SELECT points_awarded1 FROM judges_results WHERE group_id = 'A' AND "
                                   "competitor_id = 1 ORDER BY dance_id")),
              (QStringList{"", "80", "", ""}));
    // Loading A leaves B's rows alone, 99 included.
    EXPECT_EQ(query(QStringLiteral("SELECT competitor_id FROM judges_results WHERE group_id = 'B' AND dance_id = 1 "
                                   "ORDER BY 1")),
              (QStringList{"11", "12", "13", "14", "15", "16", "99"}));
    // Five entries: none of the four dances counts for trophies.
    EXPECT_EQ(query(QStringLiteral("SELECT group_id, dance_id FROM dance_no_dancers ORDER BY 1, 2")),
              (QStringList{"A|1", "A|2", "A|3", "A|4"}));
    // After the load, the no-dancers list is disabled and Scrutineer is enabled.
    EXPECT_FALSE(control<QComboBox>("lstnodancers")->isEnabled());
    EXPECT_TRUE(control("Cmd_Scrut")->isEnabled());

    // Six entries write nothing; the rows of A stay.
    choose(1);
    EXPECT_EQ(query(QStringLiteral("SELECT group_id, dance_id FROM dance_no_dancers ORDER BY 1, 2")),
              (QStringList{"A|1", "A|2", "A|3", "A|4"}));
    // B has six entries, so six overall prizes and six marks rows for the current dance; 99's row
    // does not show.
    EXPECT_EQ(w.noOverallPrizes(), 6);
    EXPECT_EQ(window_->marks()->rowCount(), 6);
    // Dance 1 of B is placed and the event totalled on the choice.
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM highland_results WHERE group_id = 'B'")), QStringList{"6"});
}

TEST_F(ChampWindow, AnEventLeftCurrentByAnotherWindowGetsNoTrophyRows) {
    // A graded event and a five-entry championship are each left as the current group before the
    // window opens.
    event(QStringLiteral("G"), QStringLiteral("8 years"), QStringLiteral("Graded"), 0, QStringLiteral("G"));
    event(QStringLiteral("A"), QStringLiteral("10 years"), QStringLiteral("Closed"), 1);
    dancers(QStringLiteral("G"), 1, 3, false);
    dancers(QStringLiteral("A"), 11, 15);
    for (const char *leftover : {"G", "A"}) {
        SCOPED_TRACE(leftover);
        // Set before opening, as another window would leave it.
        app::Current_Group_Id = QString::fromLatin1(leftover);
        openWindow();
        EXPECT_TRUE(query(QStringLiteral("SELECT * FROM dance_no_dancers")).isEmpty());
        // Closing the window lets the next pass open a fresh one.
        window_.reset();
    }
}

// After a load that fails, the list, the buttons, the frames' captions and
// the grids all show one event: the chosen one when only its placing failed
// (its marks there to be corrected), none when it could not be prepared. A
// missing dance name stops the names there, keeping those before it.
TEST_F(ChampWindow, AFailedLoadShowsOneEventAndAMissingNameStopsTheNames) {
    event(QStringLiteral("A"), QStringLiteral("10 years"), QStringLiteral("Closed"), 1);
    event(QStringLiteral("B"), QStringLiteral("12 years"), QStringLiteral("Open"), 2);
    dancers(QStringLiteral("A"), 1, 6);
    dancers(QStringLiteral("B"), 11, 16);
    // B names dance 1 Lilt, leaves dance 2 null and names dance 3 Strathspey; reading stops at the
    // null, so Strathspey is never used.
    db().exec(QStringLiteral("INSERT INTO championship_dance_names (competition_id, group_id, dance_id, name) "
                             "VALUES (?, 'B', 1, 'Lilt'), (?, 'B', 2, NULL), (?, 'B', 3, 'Strathspey')"),
              {comp, comp, comp});
    auto &w = openWindow();
    choose(0);
    // A is left on dance 2, so the checks below show B opening on its first dance instead.
    control("Cmd_Swords")->click();

    // Dropping tie_break lets B's marks load but makes its placing fail.
    db().exec(QStringLiteral("DROP TABLE tie_break"));
    messages_.clear();
    choose(1);
    // Two messages: one for the missing dance name, then one for the failed update.
    ASSERT_EQ(messages_.shown().size(), 2u);
    EXPECT_EQ(messages_.shown()[0].text, QString::fromLatin1(tr::scrut::threejudge::kDanceNameError));
    EXPECT_EQ(messages_.shown()[1].text, QString::fromLatin1(tr::gui::kUpdateErrorText));
    EXPECT_EQ(control<QListWidget>("LstGroup")->currentRow(), 1);
    EXPECT_EQ(w.loadedEventText(), QStringLiteral("12 years Open"));
    // The name before the null is kept, and the rest fall back to Swords, Seann Truibhas and Reel.
    EXPECT_EQ(w.danceNames(), (std::array<QString, 4>{"Lilt", "Swords", "Seann Truibhas", "Reel"}));
    EXPECT_EQ(control("Cmd_Fling")->text(), QStringLiteral("Lilt"));
    EXPECT_EQ(control("Cmd_ST")->text(), QStringLiteral("Seann Truibhas"));
    // The event chosen opens on its first dance.
    EXPECT_EQ(control<QGroupBox>("Frame5")->title(), QStringLiteral("Judges Results - Lilt"));
    EXPECT_EQ(control<QGroupBox>("Frame4")->title(), QStringLiteral("Lilt Result"));
    EXPECT_EQ(window_->marks()->numbers().value(0), QStringLiteral("11"));
    EXPECT_TRUE(control("Cmd_Scrut")->isEnabled());

    // A new entrant whose marks rows can't be written: nothing is loaded.
    dancers(QStringLiteral("A"), 7, 7, false);
    // The trigger aborts every insert into judges_results, so A's new entrant 7 gets no marks rows
    // and A can't be prepared.
    db().execScript(QStringLiteral("CREATE TRIGGER no_rows BEFORE INSERT ON judges_results "
                                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    messages_.clear();
    choose(0);
    // A single message, and the window is left with no event: no selection, default names, no rows
    // and Scrutineer disabled.
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(control<QListWidget>("LstGroup")->currentRow(), -1);
    EXPECT_TRUE(w.loadedEventText().isEmpty());
    EXPECT_EQ(control("Cmd_Fling")->text(), QStringLiteral("Fling"));
    EXPECT_EQ(control<QGroupBox>("Frame4")->title(), QStringLiteral("Fling Result")) << "its first dance";
    EXPECT_EQ(window_->marks()->rowCount(), 0);
    EXPECT_FALSE(control("Cmd_Scrut")->isEnabled());
}

TEST_F(ChampWindow, DanceNamesJudgesAndAnApostropheInTheEventCode) {
    // The event code contains an apostrophe; loading, naming and choosing a judge must all work
    // with it.
    const QString code = QStringLiteral("O'C");
    event(code, QStringLiteral("14 years"), QStringLiteral("Open"), 1);
    event(QStringLiteral("Z"), QStringLiteral("15 years"), QStringLiteral("Open"), 2);
    dancers(code, 1, 6);
    dancers(QStringLiteral("Z"), 31, 36);
    // Dance 5 lies outside the four, so its name is not shown and the Reel keeps its default.
    db().exec(QStringLiteral("INSERT INTO championship_dance_names (competition_id, group_id, dance_id, name) "
                             "VALUES (?, ?, 3, 'Strathspey'), (?, ?, 5, 'Lilt')"),
              {comp, code, comp, code});
    // The judges get their ids from the database; Alan Brown comes first in the judge list.
    for (auto [f, s] : {std::pair{"Mary", "Young"}, {"Alan", "Brown"}})
        db().exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, ?, ?)"),
                  {comp, f, s});
    auto &w = openWindow();
    choose(0);
    EXPECT_EQ(w.loadedEventText(), QStringLiteral("14 years Open"));
    EXPECT_EQ(control("Cmd_ST")->text(), QStringLiteral("Strathspey"));
    EXPECT_EQ(control("Cmd_Reel")->text(), QStringLiteral("Reel"));
    // Six dancers times four dances gives 24 marks rows.
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM judges_results WHERE group_id = ?"), {code}),
              QStringList{"24"});

    // Clicking a dance makes it current, moves the bold and retitles both frames.
    control("Cmd_ST")->click();
    EXPECT_EQ(app::Current_Dance_Id, 3);
    EXPECT_TRUE(control("Cmd_ST")->font().bold());
    EXPECT_FALSE(control("Cmd_Fling")->font().bold());
    EXPECT_EQ(control<QGroupBox>("Frame5")->title(), QStringLiteral("Judges Results - Strathspey"));
    EXPECT_EQ(control<QGroupBox>("Frame4")->title(), QStringLiteral("Strathspey Result"));

    auto *list2 = control<QComboBox>("LstJudge2");
    // No judge is shown for position 2 until one is chosen.
    EXPECT_EQ(list2->currentIndex(), -1);
    EXPECT_EQ(list2->itemText(0), QStringLiteral("Alan Brown"));
    // Choosing a judge stores it at once for O'C, dance 3, result_no 2, and heads the grid's
    // judge-2 column.
    list2->setCurrentIndex(0);
    EXPECT_EQ(query(QStringLiteral("SELECT group_id, dance_id, result_no, j.surname FROM judges_results_judges r "
                                   "JOIN judges j ON j.judge_id = r.judge_id")),
              QStringList{"O'C|3|2|Brown"});
    EXPECT_EQ(window_->marks()->judgeHeading(2), QStringLiteral("Alan Brown"));
    // A second choice replaces the stored judge instead of adding a row, and it does not mark the
    // marks as changed.
    list2->setCurrentIndex(1);
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM judges_results_judges")), QStringList{"1"});
    EXPECT_FALSE(w.dataChanged());

    // Another event opens on its first dance, under its own (default) names.
    choose(1);
    EXPECT_EQ(app::Current_Group_Id, QStringLiteral("Z"));
    EXPECT_EQ(app::Current_Dance_Id, 1);
    EXPECT_TRUE(control("Cmd_Fling")->font().bold());
    EXPECT_FALSE(control("Cmd_ST")->font().bold());
    // Z has no names of its own, so the Strathspey name from O'C is gone.
    EXPECT_EQ(control("Cmd_ST")->text(), QStringLiteral("Seann Truibhas"));
    EXPECT_EQ(window_->marks()->rowCount(), 6);
    EXPECT_EQ(window_->marks()->numbers().value(0), QStringLiteral("31"));
}

// From typed marks to the three result tables: a disqualified dancer is
// placed nowhere, a half mark is stored and shown as typed, a refused store
// keeps every earlier mark, and the registered filter leaves the hidden
// dancers' marks alone.
TEST_F(ChampWindow, TypedMarksReachTheResultTables) {
    event(QStringLiteral("CH"), QStringLiteral("16 years"), QStringLiteral("Open"), 1);
    dancers(QStringLiteral("CH"), 1, 6, false);
    // Competitor 6 is made unregistered so that the filter can hide him later.
    db().exec(QStringLiteral("UPDATE competitors SET registered = NULL WHERE competitor_id = 6"));
    openShown();
    choose(0);
    ASSERT_EQ(window_->marks()->rowCount(), 6);
    const std::vector<std::array<const char *, 3>> marks = {
        {"90.5", "90", "90"}, {"80", "80", "80"}, {"70", "70", "70"},
        {"D", "60", "60"},    {"d", "D", "d"},    {"50", "50", "50"}};
    // Grid columns 4 to 6 hold judges 1 to 3; "D" and "d" both store as -1.
    for (int r = 0; r < 6; ++r)
        for (int j = 0; j < 3; ++j)
            typeMark(r + 1, 4 + j, QString::fromLatin1(marks[size_t(r)][size_t(j)]));
    EXPECT_TRUE(window_->dataChanged());
    // Scrutineer stores the marks, places the dance and totals the event; no message and a cleared
    // dataChanged show that every step succeeded.
    control("Cmd_Scrut")->click();
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_FALSE(window_->dataChanged());

    EXPECT_EQ(query(QStringLiteral("SELECT competitor_id, points_awarded1, points_awarded2, points_awarded3 FROM "
                                   "judges_results WHERE dance_id = 1 ORDER BY 1")),
              (QStringList{"1|90.5|90|90", "2|80|80|80", "3|70|70|70", "4|-1|60|60", "5|-1|-1|-1", "6|50|50|50"}));
    // Reloaded, the stored marks show as typed, a disqualification as "D".
    control("Cmd_Fling")->click();
    EXPECT_EQ(column(4), (QStringList{"90.5", "80", "70", "D", "D", "50"}));
    // Judge 1 places 1, 2, 3, 6; judges 2 and 3 place 4 above 6.
    EXPECT_EQ(query(QStringLiteral("SELECT result_no, competitor_id, points FROM dance_results WHERE dance_id = 1 "
                                   "ORDER BY 1, 3 DESC")),
              (QStringList{"1|1|137", "1|2|91", "1|3|71", "1|6|53", "2|1|137", "2|2|91", "2|3|71", "2|4|53", "2|6|37",
                           "3|1|137", "3|2|91", "3|3|71", "3|4|53", "3|6|37"}));
    // Totals: 1 has 137 * 3 = 411, 6 has 53 + 37 + 37 = 127 and 4 has 0 + 53 + 53 = 106, so 6
    // places above 4 though two judges placed 4 higher; 5 is placed nowhere.
    EXPECT_EQ(query(QStringLiteral("SELECT competitor_id, total_dance_points, placing, points FROM "
                                   "overall_dance_results WHERE dance_id = 1 ORDER BY placing")),
              (QStringList{"1|411|1|137", "2|273|2|91", "3|213|3|71", "6|127|4|53", "4|106|5|37"}));
    // Only dance 1 has marks, so each dancer's dance_points equals his dance-1 points.
    EXPECT_EQ(query(QStringLiteral("SELECT competitor_id, placing, dance_points FROM highland_results ORDER BY "
                                   "placing")),
              (QStringList{"1|1|137", "2|2|91", "3|3|71", "6|4|53", "4|5|37"}));

    // A refused store keeps every mark stored before.
    const QStringList before = query(QStringLiteral("SELECT * FROM judges_results ORDER BY competitor_id, dance_id"));
    // An invalid mark in row 6 and a valid change in row 1: neither is written, so the store is
    // all or nothing.
    ge()->setText(6, 4, QStringLiteral("x"));
    ge()->setText(1, 4, QStringLiteral("10"));
    window_->setDataChanged(true);
    messages_.clear();
    control("Cmd_Scrut")->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text, QString::fromLatin1(tr::scrut::threejudge::kWriteBackMessage));
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM judges_results ORDER BY competitor_id, dance_id")), before);
    EXPECT_TRUE(window_->dataChanged()) << "the refused marks are still on screen";

    // The registered filter hides 6; storing the shown rows leaves 6's marks.
    messages_.clear();
    // Answering No to the save prompt discards the refused marks on the move to dance 2.
    messages_.answer(Answer::No);
    control("Cmd_Swords")->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text, QStringLiteral("Do you want to save your changes? "));
    messages_.clear();
    // Marks for the hidden dancer 6 are set straight in the database, to see whether storing the
    // filtered grid touches them.
    db().exec(QStringLiteral("UPDATE judges_results SET points_awarded1 = 44, points_awarded2 = 44, "
                             "points_awarded3 = 44 WHERE dance_id = 2 AND competitor_id = 6"));
    // Filter entry 1 hides the unregistered dancer, leaving five rows.
    control<QComboBox>("lst_filter")->setCurrentIndex(1);
    EXPECT_EQ(window_->marks()->rowCount(), 5);
    // Rows 1 to 5 get 90 - r in every judge column: 89 down to 85.
    for (int r = 1; r <= 5; ++r)
        for (int c = 4; c <= 6; ++c)
            ge()->setText(r, c, QString::number(90 - r));
    window_->setDataChanged(true);
    control("Cmd_Scrut")->click();
    EXPECT_EQ(query(QStringLiteral("SELECT competitor_id, points_awarded1 FROM judges_results WHERE dance_id = 2 "
                                   "ORDER BY 1")),
              (QStringList{"1|89", "2|88", "3|87", "4|86", "5|85", "6|44"}));
}

TEST_F(ChampWindow, CrossCheckFileIsNamedAfterTheEventActuallyLoaded) {
    event(QStringLiteral("A"), QStringLiteral("10 years"), QStringLiteral("Closed"), 1);
    event(QStringLiteral("B"), QStringLiteral("12 years"), QStringLiteral("Open"), 2);
    event(QStringLiteral("P"), QStringLiteral("9 years"), QStringLiteral("Premiership"), 0, QStringLiteral("PS"));
    dancers(QStringLiteral("A"), 1, 6);
    dancers(QStringLiteral("B"), 11, 16);
    dancers(QStringLiteral("P"), 21, 26);
    // With this check mode, a Scrutineer run on a loaded event writes a compare file, as the check
    // after choose(0) shows.
    app::Setting_Check_Mode = 1;

    // A championship left current by an earlier window: its marks show, but
    // none is loaded here, so Scrutineer says to choose one and writes
    // nothing, neither marks nor a file (none named ".cmp").
    app::Current_Group_Id = QStringLiteral("B");
    // A snapshot of the whole database, compared after the refused run to show that nothing was
    // written.
    const std::string stored = trtest::databaseText(db());
    auto &w = openShown();
    EXPECT_TRUE(control("Cmd_Scrut")->isEnabled());
    EXPECT_TRUE(w.loadedEventText().isEmpty());
    control("Cmd_Scrut")->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text, QStringLiteral("Please choose an event from the list first."));
    EXPECT_TRUE(compareFiles().isEmpty());
    EXPECT_EQ(trtest::databaseText(db()), stored);
    messages_.clear();

    choose(0);
    control("Cmd_Scrut")->click();
    // The file is named after the loaded event's text, "10 years Closed".
    EXPECT_EQ(compareFiles(), QStringList{"10 years Closed.cmp"});

    // Choosing B with a save that fails keeps A, its marks and its file name.
    QFile::remove(comparePath(QStringLiteral("10 years Closed")));
    ge()->setText(1, 4, QStringLiteral("x"));
    window_->setDataChanged(true);
    // The save prompt is answered Yes, but the invalid mark makes the save fail, so B is never
    // loaded.
    messages_.answer(Answer::Yes);
    choose(1);
    EXPECT_EQ(app::Current_Group_Id, QStringLiteral("A"));
    EXPECT_EQ(w.loadedEventText(), QStringLiteral("10 years Closed"));
    EXPECT_TRUE(w.dataChanged());
    // With the mark corrected, the run stores it and writes the file under A's name again.
    ge()->setText(1, 4, QStringLiteral("55"));
    control("Cmd_Scrut")->click();
    EXPECT_EQ(compareFiles(), QStringList{"10 years Closed.cmp"});
    EXPECT_EQ(query(QStringLiteral("SELECT points_awarded1 FROM judges_results WHERE group_id = 'A' AND "
                                   "dance_id = 1 AND competitor_id = 1")),
              QStringList{"55"});
}

} // namespace

TEST_F(ChampWindow, TheEventListChoosesOnlyWhenTheUserChooses) {
    // Small events: loading either would write its placings and trophy rows.
    event(QStringLiteral("A"), QStringLiteral("Under 14"), QStringLiteral("Championship"), 1);
    event(QStringLiteral("B"), QStringLiteral("Under 16"), QStringLiteral("Championship"), 2);
    dancers(QStringLiteral("A"), 1, 3);
    dancers(QStringLiteral("B"), 11, 13);
    expectOpeningAndTabbingChooseNothing();
    // B is the event given to the unsaved-marks check.
    expectFocusKeepsUnsavedMarks(QStringLiteral("B"));
}
