// The premiership scrutineering window, driven offscreen by its controls.
#include "scrutineer/premiership/forms/PremiershipScrutineerWindow.h"

#include "ThreeJudgeWindowFixture.h"

#include "crosscheck/CompareFile.h"
#include "app/State.h"
#include "platform/NumberFormat.h"
#include "scrutineer/threejudge/DanceNames.h"
#include "scrutineer/threejudge/ThreeJudgeMarks.h"
#include "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.h"
#include "ui/forms/GridEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <map>
#include <set>

namespace {

using tr::gui::Answer;
using namespace tr::scrut::premiership;
using namespace tr::scrut::threejudge;
namespace app = tr::app;

// The trailing space is part of the text, because shown messages are compared exactly.
const QString kSaveQuestion = QStringLiteral("Do you want to save your changes? ");

// Adds premiership seeding to the generic three-judge window fixture; every test in the file
// starts from this state.
class PremWindow : public trtest::ThreeJudgeWindowFixture<PremiershipScrutineerWindow> {
protected:
    // The base SetUp has to run first because it provides db() and comp. Dances 1 to 4 then go
    // into category PS with orderby equal to the dance id, which gives the four dances the window
    // requires before it will load an event.
    void SetUp() override {
        ThreeJudgeWindowFixture::SetUp();
        openEvents(QStringLiteral("Cowal"), QStringLiteral("PS"));
        for (int d = 1; d <= 4; ++d)
            db().exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) "
                                     "VALUES (?, 'PS', ?, ?)"),
                      {comp, d, d});
    }

    // The premiership "A" with dancers 1 to 6, marked 99 down to 94.
    void eventWithSix() {
        // The last argument sets the list position: in the first test the events with 1, 2 and 3
        // are listed in that order.
        event(QStringLiteral("A"), QStringLiteral("10 years"), QStringLiteral("Premiership"), 1);
        dancers(QStringLiteral("A"), 1, 6);
    }
    // This is the line edit the marks editor opens over a cell; it is visible only while a cell is
    // being edited.
    QLineEdit *editor() { return window_->marks()->txtEdit(); }
    // Reads one table column from row 0 down. A missing item becomes an empty string, so a blank
    // cell compares as "" instead of being dereferenced through a null pointer.
    QStringList gridColumn(QTableWidget *g, int col) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << (g->item(r, col) ? g->item(r, col)->text() : QString());
        return out;
    }
    // Each character is sent with its upper-case key code and its own text. A lower-case letter
    // therefore arrives as an unshifted key that carries the lower-case character.
    void type(QWidget *w, const QString &text) {
        for (QChar c : text)
            key(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
};

// Only three rows are expected because the fourth event uses category G and is left out of the
// list. Before anything is chosen, the scrutineer button is off and the dance buttons show
// placeholder labels.
TEST_F(PremWindow, ListsEventsInOrderAndRefusesAnEventWithoutFourDancesWritingNothing) {
    event(QStringLiteral("B"), QStringLiteral("12 years"), QStringLiteral("Premiership"), 2);
    event(QStringLiteral("A"), QStringLiteral("10 years"), QStringLiteral("Premiership"), 1);
    event(QStringLiteral("X"), QStringLiteral("8 years"), QStringLiteral("Odd"), 3);
    event(QStringLiteral("G"), QStringLiteral("7 years"), QStringLiteral("Graded"), 0, QStringLiteral("G"));
    dancers(QStringLiteral("A"), 1, 3);

    auto &w = openWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Cowal - Scrutineer Premiership"));
    EXPECT_EQ(trtest::listTexts(control<QListWidget>("LstGroup")),
              (QStringList{"10 years Premiership", "12 years Premiership", "8 years Odd"}));
    EXPECT_FALSE(control("Cmd_Scrut")->isEnabled());
    EXPECT_TRUE(control("Cmd1")->font().bold());
    EXPECT_EQ(control("Cmd1")->text(), QStringLiteral("Dance1"));

    // The premiership category loses a dance: three are refused, and so are five.
    db().exec(QStringLiteral("DELETE FROM category_dances WHERE dance_id = 4"));
    // Snapshot of every stored mark, so the later checks can prove that a refused event writes
    // nothing.
    const QStringList marks = query(QStringLiteral("SELECT * FROM judges_results ORDER BY 1, 2, 3, 4"));
    // Row 2 is "8 years Odd", whose category now has only three dances.
    choose(2);
    ASSERT_TRUE(messages_.last());
    EXPECT_EQ(messages_.last()->text, QString::fromLatin1(kFourDancesMessage));
    // The group id still changes to the refused event, even though the buttons and all tables stay
    // as they were.
    EXPECT_EQ(app::Current_Group_Id, QStringLiteral("X"));
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM judges_results ORDER BY 1, 2, 3, 4")), marks);
    EXPECT_TRUE(query(QStringLiteral("SELECT * FROM highland_results")).isEmpty());
    EXPECT_TRUE(query(QStringLiteral("SELECT * FROM dance_no_dancers")).isEmpty());
    EXPECT_FALSE(control("Cmd_Scrut")->isEnabled());
    EXPECT_FALSE(control("Cmd1")->isEnabled());

    // Putting dance 4 back and adding dance 6 gives the category five dances, which must be
    // refused in the same way as three.
    db().exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) "
                             "VALUES (?, 'PS', 4, 4), (?, 'PS', 6, 5)"),
              {comp, comp});
    messages_.clear();
    choose(0);
    // Exactly one message is expected: the refusal is reported once, with no save question before
    // it.
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text, QString::fromLatin1(kFourDancesMessage));
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM judges_results ORDER BY 1, 2, 3, 4")), marks);
}

// Besides loading marks, choosing an event fills in missing mark rows and recomputes the overall
// placings.
TEST_F(PremWindow, ChoosingAnEventSyncsPlacesAndTotalsFromStoredMarks) {
    event(QStringLiteral("A"), QStringLiteral("10 years"), QStringLiteral("Premiership"), 1);
    dancers(QStringLiteral("A"), 1, 7);
    dancers(QStringLiteral("A"), 8, 8, false); // entered late: no marks rows yet
    auto &w = openWindow();
    choose(0);
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_EQ(app::Current_Group_Id, QStringLiteral("A"));
    EXPECT_EQ(app::Current_Dance_Id, 1);
    // With seven marked dancers, six overall prizes are expected.
    EXPECT_EQ(w.noOverallPrizes(), 6);
    EXPECT_EQ(control("Cmd1")->text(), QStringLiteral("Highland Fling"));
    EXPECT_EQ(control("Cmd4")->text(), QStringLiteral("Reel"));
    EXPECT_TRUE(control("Cmd1")->font().bold()) << "the event opens on its first dance";
    EXPECT_EQ(control<QGroupBox>("Frame5")->title(), QStringLiteral("Highland Fling"));
    EXPECT_TRUE(control("Cmd_Scrut")->isEnabled());
    // The marks grid lists all eight dancers, including the late entry with no marks.
    EXPECT_EQ(gridColumn(grid(), 0), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    // Column 4 is the first judge's marks, and row 0 of the table is dancer 1.
    EXPECT_EQ(gridColumn(grid(), 4).first(), QStringLiteral("99"));
    // Choosing the event creates the late entry's missing mark rows, one for each of the four
    // dances.
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM judges_results WHERE competitor_id = 8")),
              QStringList{"4"});
    auto *hr = control<QTableWidget>("GrdHR");
    // The overall table stops at six places, matching noOverallPrizes.
    EXPECT_EQ(gridColumn(hr, 0), (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(gridColumn(hr, 1), (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(hr->item(0, 6)->text(), QStringLiteral("Ann No1"));
    // Every place text in this table ends in a space, and the exact comparison depends on it.
    EXPECT_EQ(gridColumn(control<QTableWidget>("GrdODR"), 0), (QStringList{"1 ", "2 ", "3 ", "4 ", "5 ", "6 "}));
    // Each judge places six: the seventh dancer gets no dance place.
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM overall_dance_results WHERE dance_id = 4")),
              QStringList{"6"});
    // With seven dancers no dance is too small, so no trophy exclusions are written.
    EXPECT_TRUE(query(QStringLiteral("SELECT * FROM dance_no_dancers")).isEmpty());
}

TEST_F(PremWindow, SavePrologueVariantsAskOrSaveAsEachHandlerSays) {
    event(QStringLiteral("A"), QStringLiteral("10 years"), QStringLiteral("Premiership"), 1);
    event(QStringLiteral("B"), QStringLiteral("12 years"), QStringLiteral("Premiership"), 2);
    dancers(QStringLiteral("A"), 1, 6);
    dancers(QStringLiteral("B"), 11, 16);
    openShown();
    choose(0);
    // ge() counts rows from 1, so (1, 4) is the first dancer under judge 1. The first character
    // opens the editor from the grid, and the rest are typed into that editor.
    auto edit = [&](const QString &text) {
        grid()->setFocus();
        ge()->setCurrent(1, 4);
        type(grid(), text.left(1));
        type(editor(), text.mid(1));
        EXPECT_TRUE(window_->dataChanged());
    };
    // Reads judge 1's stored mark for dancer 1 in dance 1 of event A; seeding sets it to 99.
    auto stored = [&] {
        return query(QStringLiteral("SELECT points_awarded1 FROM judges_results WHERE group_id = 'A' AND dance_id = 1 "
                                    "AND competitor_id = 1"))
            .value(0);
    };

    // A dance button without auto-save asks; No drops the marks and clears the flag.
    messages_.clear();
    edit(QStringLiteral("50"));
    // Answering No discards the typed 50, yet the move to dance 2 still happens.
    messages_.answer(Answer::No);
    control("Cmd2")->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text, kSaveQuestion);
    EXPECT_EQ(messages_.shown()[0].title, QStringLiteral("Save Changes Confirmation"));
    EXPECT_EQ(stored(), QStringLiteral("99"));
    EXPECT_FALSE(window_->dataChanged());
    EXPECT_EQ(app::Current_Dance_Id, 2);
    EXPECT_TRUE(control("Cmd2")->font().bold());
    // Frame4's title follows the dance shown, here the second dance's name followed by "Result".
    EXPECT_EQ(control<QGroupBox>("Frame4")->title(), QStringLiteral("Sword Dance Result"));

    // With auto-save on the dance buttons save without asking, and with the
    // cross-check setting on the file is written.
    app::Setting_Auto_Save = true;
    app::Setting_Check_Mode = 1;
    // The dirty flag was cleared by the No above, so this click returns to dance 1 without asking.
    control("Cmd1")->click();
    messages_.clear();
    edit(QStringLiteral("50"));
    control("Cmd3")->click();
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_EQ(stored(), QStringLiteral("50"));
    // The cross-check file is named after the event's list text.
    EXPECT_TRUE(QFile::exists(tr::crosscheck::Compare_File_Path(folder(), QStringLiteral("10 years Premiership"))));

    // Choosing an event always asks; a failed save keeps the event.
    control("Cmd1")->click();
    messages_.clear();
    grid()->setFocus();
    ge()->setCurrent(1, 4);
    // "x" is placed straight into the cell and the flag is set by hand, which creates unsaved
    // marks that the save will reject.
    ge()->setText(1, 4, QStringLiteral("x"));
    window_->setDataChanged(true);
    messages_.answer(Answer::Yes);
    // Auto-save is still on at this point, which shows that choosing an event asks whatever the
    // setting. The Yes answer leads to a failed write-back, so two messages are expected.
    choose(1);
    ASSERT_EQ(messages_.shown().size(), 2u);
    EXPECT_EQ(messages_.shown()[0].text, kSaveQuestion);
    EXPECT_EQ(messages_.shown()[1].text, QString::fromLatin1(kWriteBackMessage));
    EXPECT_EQ(app::Current_Group_Id, QStringLiteral("A"));
    EXPECT_EQ(control<QListWidget>("LstGroup")->currentRow(), 0);
    EXPECT_TRUE(window_->dataChanged());
    // The failed save leaves event A, its list row and its flag in place, and the earlier 50 stays
    // stored.
    EXPECT_EQ(stored(), QStringLiteral("50"));

    // No loads the new event.
    messages_.clear();
    messages_.answer(Answer::No);
    choose(1);
    // Answering No discards the pending edit and loads event B.
    EXPECT_EQ(app::Current_Group_Id, QStringLiteral("B"));
    EXPECT_FALSE(window_->dataChanged());

    // The scrutineer button never asks; a failed save keeps the flag, so the
    // marks still on screen are not dropped unasked.
    messages_.clear();
    ge()->setText(1, 4, QStringLiteral("x"));
    window_->setDataChanged(true);
    // The scrutineer button saves without asking, so the only message is the write-back failure.
    control("Cmd_Scrut")->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text, QString::fromLatin1(kWriteBackMessage));
    EXPECT_TRUE(window_->dataChanged());

    // Closing then asks, whatever the auto-save setting; a failed save keeps the window open.
    messages_.clear();
    messages_.answer(Answer::Yes);
    // close() returns false because the rejected "x" makes the save fail, and the window stays
    // open.
    EXPECT_FALSE(window_->close());
    EXPECT_EQ(messages_.shown()[0].text, kSaveQuestion);
    // A "d" mark is accepted; after saving, dancer 11's stored value is -1.
    ge()->setText(1, 4, QStringLiteral("d"));
    messages_.answer(Answer::Yes);
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(query(QStringLiteral("SELECT points_awarded1 FROM judges_results WHERE group_id = 'B' AND "
                                   "dance_id = 1 AND competitor_id = 11")),
              QStringList{"-1"});
}

// Report and file buttons are available once an event is chosen, and each one first settles any
// unsaved marks.
TEST_F(PremWindow, ReportButtonsRunThePrologueAndCreateFileAlwaysAsks) {
    eventWithSix();
    openWindow();
    choose(0);
    for (const char *name : {"CmdSOBHD", "cmdprSOBHD", "CmdJR", "CmdPRJR", "CmdHR", "CmdPRHR", "cmdCallback",
                             "cmdPRCallback", "Cmd_Top_10", "Cmd_Top_10_Print", "CmdPrepare", "CmdCheck"})
        EXPECT_TRUE(control(name)->isEnabled()) << name;
    EXPECT_EQ(control("CmdHR")->text(), QStringLiteral("&Overall"));
    EXPECT_EQ(control("CmdPrepare")->text(), QStringLiteral("Create F&ile"));
    app::Setting_Auto_Save = true;
    window_->setDataChanged(true);
    // With auto-save on, the Overall button saves silently and clears the flag.
    control("CmdHR")->click();
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_FALSE(window_->dataChanged());
    // No keeps the unsaved marks counted: the question comes again.
    app::Setting_Auto_Save = false;
    // With auto-save off, each of these buttons asks. A No answer leaves the flag set, so the same
    // question will come again next time.
    for (const char *name : {"CmdPrepare", "CmdPRHR", "CmdCheck"}) {
        SCOPED_TRACE(name);
        messages_.clear();
        window_->setDataChanged(true);
        messages_.answer(Answer::No);
        control(name)->click();
        ASSERT_FALSE(messages_.shown().empty());
        EXPECT_EQ(messages_.shown()[0].text, kSaveQuestion);
        EXPECT_TRUE(window_->dataChanged());
    }
}

TEST_F(PremWindow, JudgeAssignmentStoresOneRowPerPlaceAndHeadsTheGrid) {
    event(QStringLiteral("A"), QStringLiteral("10 years"), QStringLiteral("Premiership"), 1);
    dancers(QStringLiteral("A"), 1, 6);
    // Two judges are added to the competition so the judge lists have entries to choose from.
    for (auto [f, s] : {std::pair{"Mary", "Young"}, {"Alan", "Brown"}})
        db().exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, ?, ?)"),
                  {comp, f, s});
    app::Setting_Judges_Order = true;
    openShown();
    choose(0);
    auto *list2 = control<QComboBox>("LstJudge2");
    // No judge is assigned for judge slot 2 in dance 1 yet, so nothing is selected.
    EXPECT_EQ(list2->currentIndex(), -1);
    // List items read surname then forename.
    EXPECT_EQ(list2->itemText(0), QStringLiteral("Brown Alan"));
    EXPECT_EQ(window_->marks()->judgeHeading(2), QStringLiteral("Judge 2"));
    // Choosing twice in slot 2 must still leave a single row for dance 1, result 2: the second
    // choice replaces the first.
    list2->setCurrentIndex(1);
    list2->setCurrentIndex(0);
    control<QComboBox>("LstJudge3")->setCurrentIndex(0);
    EXPECT_EQ(query(QStringLiteral("SELECT dance_id, result_no, judge_id FROM judges_results_judges "
                                   "ORDER BY result_no")),
              (QStringList{"1|2|2", "1|3|2"}));
    // Once a judge is assigned, the column heading shows forename then surname instead of the
    // placeholder.
    EXPECT_EQ(window_->marks()->judgeHeading(2), QStringLiteral("Alan Brown"));
    // Assigning judges is stored at once and does not count as unsaved marks.
    EXPECT_FALSE(window_->dataChanged());
    control("Cmd2")->click();
    // Judge assignments belong to each dance: dance 2 has none, so its heading falls back to the
    // placeholder.
    EXPECT_EQ(window_->marks()->judgeHeading(2), QStringLiteral("Judge 2"));
    EXPECT_EQ(list2->currentIndex(), -1) << "dance 2 holds no judge";
    control("Cmd1")->click();
    EXPECT_EQ(list2->currentIndex(), 0) << "the list shows the judge dance 1 holds";
    EXPECT_EQ(window_->marks()->judgeHeading(1), QStringLiteral("Judge 1"));
    EXPECT_EQ(window_->marks()->judgeHeading(3), QStringLiteral("Alan Brown"));

    // Enter in a judge list goes to judge 1's first mark.
    ge()->setCurrent(4, 6);
    control<QComboBox>("LstJudge3")->setFocus();
    key(control<QComboBox>("LstJudge3"), Qt::Key_Return);
    EXPECT_EQ(std::pair(ge()->row(), ge()->col()), std::pair(1, 4));
    EXPECT_TRUE(grid()->hasFocus());
}

TEST_F(PremWindow, AScrutineerThatFailsAfterTheMarksKeepsTheStoredMarks) {
    eventWithSix();
    openWindow();
    choose(0);
    // The trigger makes the results insert abort, so the scrutineer run fails after the marks have
    // been written.
    db().execScript(QStringLiteral("CREATE TRIGGER cut AFTER INSERT ON highland_results "
                                   "BEGIN SELECT RAISE(ABORT, 'power cut'); END;"));
    ge()->setText(1, 4, QStringLiteral("12.5"));
    window_->setDataChanged(true);
    control("Cmd_Scrut")->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text,
              QStringLiteral("There was an error when scrutineering! Please try again (exit if required)"));
    // The stored mark is still 99 and not 12.5, so the marks write was not kept once the run
    // failed.
    EXPECT_EQ(query(QStringLiteral("SELECT points_awarded1 FROM judges_results WHERE dance_id = 1 AND "
                                   "competitor_id = 1")),
              QStringList{"99"});
}

TEST_F(PremWindow, AGoodSaveCountsAsSavedWhenTheCrossCheckFileThenFails) {
    eventWithSix();
    app::Setting_Check_Mode = 1;
    app::Setting_Auto_Save = true;
    // A folder where the file should go: the write fails.
    ASSERT_TRUE(QDir().mkpath(tr::crosscheck::Compare_File_Path(folder(), QStringLiteral("10 years Premiership"))));
    openWindow();
    choose(0);
    ge()->setText(1, 4, QStringLiteral("77"));
    window_->setDataChanged(true);
    control("CmdHR")->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    // The message names the folder joined with "Compare." and a CRLF, and only its start is
    // checked. The streamed text shows the full message if the check fails.
    EXPECT_TRUE(messages_.shown()[0].text.startsWith(
        QStringLiteral("The placings are saved, but the cross-check file could not be written into the folder ") +
        folder() + QStringLiteral("Compare.\r\n")))
        << messages_.shown()[0].text.toStdString();
    EXPECT_EQ(query(QStringLiteral("SELECT points_awarded1 FROM judges_results WHERE dance_id = 1 AND "
                                   "competitor_id = 1")),
              QStringList{"77"});
    // The database save succeeded, so the flag is cleared even though the file write failed.
    EXPECT_FALSE(window_->dataChanged()) << "the marks are stored: closing asks nothing";
    messages_.clear();
    EXPECT_TRUE(window_->close());
    EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(PremWindow, ScrutineerWritesTheCrossCheckFileNamedAfterTheListText) {
    // A colon in the category still yields a file named after the full list text "10 years Prem:
    // Open".
    event(QStringLiteral("A"), QStringLiteral("10 years"), QStringLiteral("Prem: Open"), 1);
    dancers(QStringLiteral("A"), 1, 6);
    app::Setting_Check_Mode = 1;
    openWindow();
    choose(0);
    control("Cmd_Scrut")->click();
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_TRUE(QFile::exists(tr::crosscheck::Compare_File_Path(folder(), QStringLiteral("10 years Prem: Open"))));
}

TEST_F(PremWindow, MarksKeysEditMoveAndSearchAsTheSecretaryTypes) {
    event(QStringLiteral("A"), QStringLiteral("10 years"), QStringLiteral("Premiership"), 1);
    // Dancers 1, 2, 3, 7 and 17 fill ge() rows 1 to 5. Row 3 (dancer 3) holds 97, and row 4 is
    // dancer 7, which the search later finds.
    dancers(QStringLiteral("A"), 1, 3);
    dancers(QStringLiteral("A"), 7, 7);
    dancers(QStringLiteral("A"), 17, 17);
    openShown();
    choose(0);
    grid()->setFocus();
    ge()->setCurrent(1, 4);

    // Typing opens the editor over the cell; Enter goes down the column.
    type(grid(), QStringLiteral("5"));
    // The first character both opens the editor and becomes its text, with the cursor after it.
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->text(), QStringLiteral("5"));
    EXPECT_EQ(editor()->cursorPosition(), 1);
    type(editor(), QStringLiteral("5"));
    key(editor(), Qt::Key_Return);
    EXPECT_FALSE(editor()->isVisible());
    // Return commits "55" to row 1 and moves the cursor down to row 2 in the same column.
    EXPECT_EQ(ge()->text(1, 4), QStringLiteral("55"));
    EXPECT_EQ(ge()->row(), 2);
    EXPECT_EQ(ge()->col(), 4);

    // A refused mark keeps the editor open with its message.
    type(grid(), QStringLiteral("x"));
    messages_.clear();
    // "x" fails the entry check, so the editor stays open over row 2.
    key(editor(), Qt::Key_Return);
    ASSERT_TRUE(messages_.last());
    EXPECT_EQ(messages_.last()->text, QString::fromLatin1(kInvalidEntryMessage));
    EXPECT_TRUE(editor()->isVisible());
    // 101 passes the entry check but fails the range check, which has its own message.
    editor()->setText(QStringLiteral("101"));
    key(editor(), Qt::Key_Tab);
    EXPECT_EQ(messages_.last()->text, QString::fromLatin1(kMarkRangeMessage));
    editor()->setText(QStringLiteral("d"));
    // Tab commits "d" and moves down just as Return does, so the cursor reaches row 3.
    key(editor(), Qt::Key_Tab);
    EXPECT_EQ(ge()->text(2, 4), QStringLiteral("d"));
    EXPECT_EQ(ge()->row(), 3);

    // Enter on the last row moves to the next judge's first row; in the last column it stays.
    ge()->setCurrent(5, 4);
    key(grid(), Qt::Key_Return);
    EXPECT_EQ(std::pair(ge()->row(), ge()->col()), std::pair(1, 5));
    ge()->setCurrent(5, 6);
    key(grid(), Qt::Key_Return);
    EXPECT_EQ(std::pair(ge()->row(), ge()->col()), std::pair(1, 6));
    // On row 1, Shift+Tab cannot go higher, so the row stays 1.
    key(grid(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(ge()->row(), 1);
    key(grid(), Qt::Key_Tab);
    EXPECT_EQ(ge()->row(), 2);

    // The cursor never rests on the number or the hidden key columns.
    ge()->setCurrent(2, 2);
    EXPECT_EQ(ge()->col(), 4);
    key(grid(), Qt::Key_Left);
    EXPECT_EQ(ge()->col(), 4);

    // Any printable letter typed without Shift opens the editor with itself,
    // and the mark rule judges it.
    ge()->setCurrent(3, 6);
    // É is a printable key with no Shift, so it opens the editor with itself as the text.
    key(grid(), Qt::Key_Eacute, QStringLiteral("é"));
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->text(), QStringLiteral("é"));
    EXPECT_EQ(editor()->cursorPosition(), 1);
    messages_.clear();
    key(editor(), Qt::Key_Return);
    EXPECT_EQ(messages_.shown().size(), 1u);
    EXPECT_TRUE(editor()->isVisible());
    // The rejected é leaves the cell at its stored 97.
    EXPECT_EQ(ge()->text(3, 6), QStringLiteral("97"));
    editor()->setText(QStringLiteral("97"));
    key(editor(), Qt::Key_Down);
    EXPECT_FALSE(editor()->isVisible());

    // What is typed with Shift opens the editor with itself as typed: a
    // capital D disqualifies as d does; a capital É is refused as é is.
    window_->setDataChanged(false);
    ge()->setCurrent(3, 6);
    // Opening the editor alone marks the window as changed, before anything is committed.
    key(grid(), Qt::Key_D, Qt::ShiftModifier, QStringLiteral("D"));
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->text(), QStringLiteral("D"));
    EXPECT_TRUE(window_->dataChanged());
    key(editor(), Qt::Key_Up);
    // The capital D is stored exactly as typed.
    EXPECT_EQ(ge()->text(3, 6), QStringLiteral("D"));
    key(grid(), Qt::Key_Eacute, Qt::ShiftModifier, QStringLiteral("É"));
    EXPECT_EQ(editor()->text(), QStringLiteral("É"));
    messages_.clear();
    key(editor(), Qt::Key_Return);
    EXPECT_EQ(messages_.shown().size(), 1u);
    editor()->setText(QStringLiteral("97"));
    key(editor(), Qt::Key_Down);
    EXPECT_FALSE(editor()->isVisible());
    ge()->setCurrent(3, 5);
    // Ctrl+X empties the cell, puts the old text on the clipboard and counts as a change.
    key(grid(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(ge()->text(3, 5), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("97"));
    EXPECT_TRUE(window_->dataChanged());
    key(grid(), Qt::Key_V, Qt::ControlModifier);
    // Ctrl+V opens the editor with the clipboard text and puts the cursor after it (position 2 for
    // "97").
    EXPECT_EQ(editor()->text(), QStringLiteral("97"));
    EXPECT_EQ(editor()->cursorPosition(), 2);
    key(editor(), Qt::Key_Up);
    EXPECT_EQ(ge()->text(3, 5), QStringLiteral("97"));
    // Delete opens an empty editor instead of clearing the cell directly.
    key(grid(), Qt::Key_Delete);
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->text(), QString());
    key(editor(), Qt::Key_Down);
    key(grid(), Qt::Key_F2);
    // F2 opens the editor with the cell's whole text selected.
    EXPECT_EQ(editor()->selectedText(), ge()->text(3, 5));
    key(editor(), Qt::Key_Down);

    // The number search: F3 and Shift+8 toggle the box; a search matches the whole number.
    auto *box = window_->marks()->searchFrame();
    auto *search = window_->marks()->searchBox();
    key(grid(), Qt::Key_F3);
    EXPECT_TRUE(box->isVisible());
    search->setText(QStringLiteral("x"));
    // Closing the box with F3 also clears the search text.
    key(grid(), Qt::Key_F3);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(search->text(), QString());
    key(grid(), Qt::Key_Asterisk, Qt::ShiftModifier, QStringLiteral("*"));
    EXPECT_TRUE(box->isVisible());
    // Shift+8 produces "*", which opens the search box and does not open the editor.
    EXPECT_FALSE(editor()->isVisible());
    search->setText(QStringLiteral("7"));
    key(search, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    // The search for 7 lands on row 4 (dancer 7) in the first marks column and keeps the search
    // text.
    EXPECT_EQ(std::pair(ge()->row(), ge()->col()), std::pair(4, 4));
    EXPECT_EQ(search->text(), QStringLiteral("7"));
    key(grid(), Qt::Key_F3);
    // "07" matches no dancer because numbers are compared as text. The search text is cleared and
    // the cursor stays where it was.
    search->setText(QStringLiteral("07"));
    key(search, Qt::Key_Return);
    EXPECT_EQ(search->text(), QString());
    EXPECT_EQ(ge()->row(), 4);

    // The keypad's * opens the box as the start of an edit; Shift+8 only opens it.
    window_->setDataChanged(false);
    key(grid(), Qt::Key_Asterisk, Qt::ShiftModifier, QStringLiteral("*"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(window_->dataChanged());
    key(grid(), Qt::Key_F3);
    // The keypad "*" counts as the start of an edit, which sets the flag; Shift+8 above did not.
    key(grid(), Qt::Key_Asterisk, Qt::KeypadModifier, QStringLiteral("*"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(window_->dataChanged());
}

TEST_F(PremWindow, RandomDrawNumbersTheShownDancersAndDoesNothingWithoutMarks) {
    event(QStringLiteral("A"), QStringLiteral("10 years"), QStringLiteral("Premiership"), 1);
    dancers(QStringLiteral("A"), 1, 10);
    // Dancer 10 becomes unregistered, so the filter below hides that dancer.
    db().exec(QStringLiteral("UPDATE competitors SET registered = NULL WHERE competitor_id = 10"));
    openWindow();
    const QStringList before = query(QStringLiteral("SELECT * FROM judges_results ORDER BY 1, 2, 3, 4"));
    // With no event chosen, the draw shows nothing and changes no stored row.
    control("CmdRand")->click();
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM judges_results ORDER BY 1, 2, 3, 4")), before);

    choose(0);
    // Filter index 1 leaves only the nine registered dancers in the grid.
    control<QComboBox>("lst_filter")->setCurrentIndex(1);
    EXPECT_EQ(window_->marks()->rowCount(), 9);
    // This is an unsaved edit, which the draw's reload is expected to discard.
    window_->marks()->editor()->setText(1, 4, QStringLiteral("12"));
    control("CmdRand")->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    // The draw shows exactly one message, and its text is pinned here.
    EXPECT_EQ(messages_.shown()[0].text, QStringLiteral("10"));
    const QStringList orders = query(QStringLiteral("SELECT orderby FROM judges_results WHERE competitor_id < 10"));
    // Nine shown dancers times four dances gives 36 rows, and every orderby value is different.
    EXPECT_EQ(std::set<QString>(orders.begin(), orders.end()).size(), 36u);
    // The hidden dancer's four rows are left without an order.
    EXPECT_EQ(query(QStringLiteral("SELECT orderby FROM judges_results WHERE competitor_id = 10 AND orderby IS NULL")).size(),
              4);
    // The grid is reloaded from storage, so the unsaved 12 is replaced by the stored 99.
    EXPECT_EQ(window_->marks()->editor()->text(1, 4), QStringLiteral("99"));
}

TEST_F(PremWindow, DanceNameEditorSavesDefaultsAndKeepsTheOldNameOnAFailure) {
    eventWithSix();
    openWindow();
    choose(0);
    // The editing frame opens with the dance names shown on the buttons.
    control("cmd_edit2")->click();
    auto *frame = control<QGroupBox>("frm_edit_dances");
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(control<QLineEdit>("edit_dance1")->text(), QStringLiteral("Highland Fling"));
    control<QLineEdit>("edit_dance1")->setText(QStringLiteral("Fling"));
    control<QLineEdit>("edit_dance2")->setText(QStringLiteral("Gillie Callum's"));
    control("Command2")->click();
    EXPECT_TRUE(frame->isHidden());
    EXPECT_EQ(control("Cmd1")->text(), QStringLiteral("Highland Fling"));
    EXPECT_EQ(control("Cmd2")->text(), QStringLiteral("Gillie Callum's"));
    EXPECT_EQ(control("Cmd2")->toolTip(), QStringLiteral("Display Gillie Callum's"));
    // After this save, only dance 2's name is stored and shown; the first button keeps its name.
    EXPECT_EQ(query(QStringLiteral("SELECT dance_id, name FROM championship_dance_names ORDER BY dance_id")),
              QStringList{"2|Gillie Callum's"});

    // The trigger rejects any insert for dance 2, so the next save fails.
    db().execScript(QStringLiteral("CREATE TRIGGER no_names BEFORE INSERT ON championship_dance_names "
                                   "WHEN NEW.dance_id = 2 BEGIN SELECT RAISE(ABORT, 'locked'); END;"));
    control("cmd_edit1")->click();
    control<QLineEdit>("edit_dance2")->setText(QStringLiteral("Broadswords"));
    control("cmd_edit_save")->click();
    ASSERT_TRUE(messages_.last());
    EXPECT_EQ(messages_.last()->text, QStringLiteral("an error occurred"));
    // The failed save leaves the frame open and the earlier stored name in place.
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(query(QStringLiteral("SELECT name FROM championship_dance_names WHERE dance_id = 2")),
              QStringList{"Gillie Callum's"});

    // The default button empties the stored names, hides the frame, and relabels the buttons and
    // their tooltips.
    control("cmd_edit_default")->click();
    EXPECT_TRUE(frame->isHidden());
    EXPECT_EQ(control("Cmd1")->text(), QStringLiteral("Fling"));
    EXPECT_EQ(control("Cmd1")->toolTip(), QStringLiteral("Display Fling"));
    EXPECT_TRUE(query(QStringLiteral("SELECT * FROM championship_dance_names")).isEmpty());
}

// Escape in the open editor closes the window after its question without
// the open edit: a typed mark is dropped whatever the answer, and a refused
// text can't keep the window open.
TEST_F(PremWindow, EscapeClosesAfterTheQuestionWithoutTheOpenEdit) {
    eventWithSix();
    struct Case {
        const char *typed;
        Answer answer;
    };
    // The three cases cover a valid typed mark answered No, the same mark answered Yes, and a
    // rejected "x" answered Yes.
    for (const Case &c : {Case{"4", Answer::No}, Case{"4", Answer::Yes}, Case{"x", Answer::Yes}}) {
        SCOPED_TRACE(std::string(c.typed) + (c.answer == Answer::Yes ? " Yes" : " No"));
        openShown();
        choose(0);
        grid()->setFocus();
        // Row 2 gets a committed mark first, so each answer has a saved change it can keep or
        // drop.
        ge()->setCurrent(2, 4);
        type(grid(), QStringLiteral("5"));
        key(editor(), Qt::Key_Return); // committed: saved on Yes
        ge()->setCurrent(1, 4);
        type(grid(), QString::fromLatin1(c.typed));
        messages_.clear();
        messages_.answer(c.answer);
        // Escape in the open editor asks once and then hides the window in every case.
        key(editor(), Qt::Key_Escape);
        ASSERT_EQ(messages_.shown().size(), 1u);
        EXPECT_EQ(messages_.shown()[0].text, kSaveQuestion);
        EXPECT_FALSE(window_->isVisible());
        EXPECT_EQ(query(QStringLiteral("SELECT points_awarded1 FROM judges_results WHERE dance_id = 1 AND "
                                       "competitor_id IN (1, 2) ORDER BY competitor_id")),
                  (QStringList{"99", c.answer == Answer::Yes ? "5" : "98"}));
        // Dancer 2's mark is reset so the next case starts from the same stored state.
        db().exec(QStringLiteral("UPDATE judges_results SET points_awarded1 = 98 WHERE competitor_id = 2"));
        // The window is destroyed so that openShown builds a new one for the next case.
        window_.reset();
    }
}

} // namespace

namespace {

TEST_F(PremWindow, ResizingScalesTheGridsButKeepsTheFixedControlsAndSplitsTheMarkColumns) {
    event(QStringLiteral("A"), QStringLiteral("10 years"), QStringLiteral("Premiership"), 1);
    dancers(QStringLiteral("A"), 1, 6);
    auto &w = openShown();
    choose(0);
    // The size the window opens at is the base that all scaling is measured against.
    const QSize designed = w.size();
    std::map<QString, QRect> before;
    for (const char *name : {"Frame1", "Frame6", "Frame2", "Frame9", "Frame11", "lstnodancers", "lst_filter",
                             "Frame5", "Frame7", "Cmd_Scrut", "cmd_edit1", "LstJudge1"})
        before[QLatin1String(name)] = control<QWidget>(name)->geometry();
    w.resize(designed * 2);
    QApplication::processEvents();
    // Frames and lists in this group keep their exact position and size at double window size.
    for (const char *name : {"Frame1", "Frame6", "Frame2", "Frame9", "Frame11", "lstnodancers", "lst_filter"})
        EXPECT_EQ(control<QWidget>(name)->geometry(), before[QLatin1String(name)]) << name;
    const QRect f5 = control<QWidget>("Frame5")->geometry(), was5 = before["Frame5"];
    // Frame5 scales with the window in both width and position.
    EXPECT_EQ(f5.width(), was5.width() * 2);
    EXPECT_EQ(f5.top(), was5.top() * 2);
    EXPECT_EQ(control<QWidget>("Cmd_Scrut")->size(), before["Cmd_Scrut"].size());
    EXPECT_EQ(control<QWidget>("cmd_edit1")->size(), before["cmd_edit1"].size());
    const QRect judge = control<QWidget>("LstJudge1")->geometry();
    EXPECT_EQ(judge.height(), before["LstJudge1"].height());
    // The judge list widens with the window but keeps its height.
    EXPECT_EQ(judge.width(), before["LstJudge1"].width() * 2);
    // The column widths are set after the resize, so events are processed again before they are
    // read.
    QApplication::processEvents();
    // Each marks column gets a third of (grid width × 15 − 1000), rounded. For a 400-wide grid
    // that is (6000 − 1000) / 3 = 1666.67, which rounds to 1667.
    const int each = qRound((grid()->width() * 15 - 1000) / 3.0);
    for (int c = 4; c <= 6; ++c)
        EXPECT_EQ(ge()->colWidth(c), each) << c;
    w.resize(designed);
    QApplication::processEvents();
    // Going back to the opening size restores Frame5 exactly, so scaling does not build up across
    // resizes.
    EXPECT_EQ(control<QWidget>("Frame5")->geometry(), was5);
}

TEST_F(PremWindow, SmallDancesCountForNoTrophyAndFailuresKeepTheWindowUsable) {
    event(QStringLiteral("A"), QStringLiteral("10 years"), QStringLiteral("Premiership"), 1);
    event(QStringLiteral("B"), QStringLiteral("12 years"), QStringLiteral("Premiership"), 2);
    dancers(QStringLiteral("A"), 1, 5);
    dancers(QStringLiteral("B"), 11, 16);
    openWindow();
    choose(0);
    // Event A has only five dancers, so all four of its dances are listed as counting for no
    // trophy.
    EXPECT_EQ(query(QStringLiteral("SELECT dance_id FROM dance_no_dancers WHERE group_id = 'A' ORDER BY 1")),
              (QStringList{"1", "2", "3", "4"}));
    auto *trophies = control<QComboBox>("lstnodancers");
    EXPECT_EQ(trophies->currentText(), QStringLiteral("No"));
    // The trophy choice is fixed at No and cannot be changed for an event this small.
    EXPECT_FALSE(trophies->isEnabled());

    choose(1);
    EXPECT_TRUE(trophies->isEnabled());
    EXPECT_EQ(trophies->currentText(), QStringLiteral("Yes"));
    // Index 1 stores a no-trophy row for dance 1 of event B at once, without marking the window as
    // changed.
    trophies->setCurrentIndex(1);
    EXPECT_EQ(query(QStringLiteral("SELECT dance_id FROM dance_no_dancers WHERE group_id = 'B'")), QStringList{"1"});
    EXPECT_FALSE(window_->dataChanged());

    // A dancer withdrawn leaves five rows in dance 2: the dance counts for no
    // trophy, also while the filter shows nobody (which the window says).
    control("Cmd2")->click();
    db().exec(QStringLiteral("DELETE FROM dance_no_dancers"));
    // Dancer 16 is withdrawn from B, leaving five entries. Clearing every dancer's registration
    // makes the filter below show nobody.
    db().exec(QStringLiteral("DELETE FROM competitor_groups WHERE group_id = 'B' AND competitor_id = 16"));
    db().exec(QStringLiteral("UPDATE competitors SET registered = NULL"));
    control<QComboBox>("lst_filter")->setCurrentIndex(1);
    EXPECT_EQ(window_->marks()->rowCount(), 0);
    // Dance 2 is still recorded for B even with zero rows shown, so the count follows the entries
    // and not the shown rows.
    EXPECT_EQ(query(QStringLiteral("SELECT group_id, dance_id FROM dance_no_dancers")), QStringList{"B|2"});
    control<QComboBox>("lst_filter")->setCurrentIndex(0);
    control("Cmd2")->click();
    EXPECT_EQ(window_->marks()->rowCount(), 5);

    // A placing that fails is reported, and the window shows the chosen event
    // throughout (its marks there to be corrected), never parts of two.
    db().exec(QStringLiteral("DROP TABLE tie_break"));
    messages_.clear();
    choose(0);
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].title, QStringLiteral("Data Error"));
    auto *list = control<QListWidget>("LstGroup");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(app::Current_Group_Id, QStringLiteral("A"));
    // Event A's marks stay on screen in full, with its first dance shown and the scrutineer button
    // enabled.
    EXPECT_EQ(window_->marks()->numbers(), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(control<QGroupBox>("Frame4")->title(), QStringLiteral("Highland Fling Result")) << "its first dance";
    EXPECT_EQ(control<QTableWidget>("GrdODR")->item(0, 1)->text(), QStringLiteral("1"));
    EXPECT_TRUE(control("Cmd_Scrut")->isEnabled());

    // A refused event leaves no event shown at all.
    db().exec(QStringLiteral("DELETE FROM category_dances WHERE dance_id = 4"));
    messages_.clear();
    choose(1);
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].text, QString::fromLatin1(kFourDancesMessage));
    // After a refusal the list has no current row or selection, and the controls return to their
    // empty state.
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(control("Cmd2")->text(), QStringLiteral("Dance2"));
    EXPECT_EQ(control<QGroupBox>("Frame4")->title(), QStringLiteral("Dance Result"));
    EXPECT_EQ(window_->marks()->rowCount(), 0);
    EXPECT_FALSE(control("Cmd_Scrut")->isEnabled());
}

} // namespace

namespace {

TEST_F(PremWindow, InputAndClosingAreHeldOffWhileTheProgressDisplayRuns) {
    event(QStringLiteral("A"), QStringLiteral("10 years"), QStringLiteral("Premiership"), 1);
    event(QStringLiteral("B"), QStringLiteral("12 years"), QStringLiteral("Premiership"), 2);
    dancers(QStringLiteral("A"), 1, 6);
    dancers(QStringLiteral("B"), 11, 16);
    auto &w = openShown();
    auto *list = control<QListWidget>("LstGroup");
    // Delivered during the display's pauses: a key that would choose the
    // next event, and the window's close.
    QCoreApplication::postEvent(list, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QCoreApplication::postEvent(&w, new QCloseEvent);
    choose(0);
    EXPECT_EQ(app::Current_Group_Id, QStringLiteral("A"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(w.isVisible());
    // The progress bar is hidden again once loading ends, and the window is still open on event A.
    EXPECT_FALSE(control<QWidget>("ProgressBar1")->isVisible());
    EXPECT_TRUE(control("Cmd_Scrut")->isEnabled());
    EXPECT_TRUE(messages_.shown().empty());
}

} // namespace

TEST_F(PremWindow, TheEventListChoosesOnlyWhenTheUserChooses) {
    // Small events: loading either would write its placings and trophy rows.
    event(QStringLiteral("A"), QStringLiteral("10 years"), QStringLiteral("Premiership"), 1);
    event(QStringLiteral("B"), QStringLiteral("12 years"), QStringLiteral("Premiership"), 2);
    // Each event has only three dancers.
    dancers(QStringLiteral("A"), 1, 3);
    dancers(QStringLiteral("B"), 11, 13);
    // The fixture's shared checks are run against this window.
    expectOpeningAndTabbingChooseNothing();
    expectFocusKeepsUnsavedMarks(QStringLiteral("B"));
}

// A dancer entered or taken out in the competitors window while the event is
// shown reaches the marks grid at the next dance shown, and a dancer taken
// out keeps no place.
TEST_F(PremWindow, EntriesChangedWhileTheEventIsShownReachTheGridAtTheNextDance) {
    eventWithSix();
    openWindow();
    choose(0);
    // This is the starting list, before the entries change.
    ASSERT_EQ(window_->marks()->numbers(), (QStringList{"1", "2", "3", "4", "5", "6"}));
    // Dancer 7 joins without mark rows, and dancer 2 is removed from the event directly in the
    // database.
    dancers(QStringLiteral("A"), 7, 7, false);
    db().exec(QStringLiteral("DELETE FROM competitor_groups WHERE competition_id = ? AND group_id = 'A' AND "
                             "competitor_id = 2"),
              {comp});
    // Both buttons are tried: moving to another dance and going back to the first dance each
    // refresh the grid.
    for (const char *button : {"Cmd2", "Cmd1"}) {
        SCOPED_TRACE(button);
        control(button)->click();
        EXPECT_EQ(window_->marks()->numbers(), (QStringList{"1", "3", "4", "5", "6", "7"}));
        // ge() row 6 is dancer 7, who has no mark yet.
        EXPECT_EQ(ge()->text(6, 4), QString()) << "the late entry is not marked yet";
        EXPECT_FALSE(gridColumn(control<QTableWidget>("GrdHR"), 6).contains(QStringLiteral("Ann No2")));
    }
    EXPECT_TRUE(messages_.shown().empty());
    // Dancer 7 gets mark rows for all four dances.
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM judges_results WHERE competitor_id = 7")),
              QStringList{"4"});
    // The removed dancer keeps no row in any of the three result tables.
    for (const char *table : {"dance_results", "overall_dance_results", "highland_results"})
        EXPECT_TRUE(query(QStringLiteral("SELECT * FROM %1 WHERE competitor_id = 2").arg(QLatin1String(table)))
                        .isEmpty())
            << table;
}
