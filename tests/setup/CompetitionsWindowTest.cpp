/*
 * Drives the competitions window through its fixture by clicking named controls, writing grid
 * cells and queuing answers for message boxes, then checks both the database and the app's
 * current-competition id, name and date. Tests set those globals before opening the window and
 * read them back afterwards, because saving, deleting and copying each decide whether the current
 * competition changes. In the grid, row 0 holds the headings and column 0 the competition id. Data
 * rows start at row 1, and a name is in column 1.
 */
#include "setup/forms/CompetitionsWindow.h"

#include "SetupFixtures.h"
#include "ui/forms/GridEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace {

using tr::gui::Answer;
namespace app = tr::app;

// Adds grid and query helpers to a base fixture, which provides window_, db(), control(),
// messages_ and bottomLine_.
class CompetitionsWindowTest : public trtest::WindowFixture<tr::setup::CompetitionsWindow> {
protected:
    // Dereferences window_, so it is only valid after openWindow().
    tr::ui::GridEditor &grid() { return *window_->grid(); }
    // Scans the data rows from 1 upward, skipping the heading row, and compares the name column.
    // On a miss it records a non-fatal failure and returns 1, so the test goes on against the
    // first data row instead of a bad index.
    int rowOf(const QString &name) {
        for (int r = 1; r < grid().rows(); ++r)
            if (grid().text(r, 1) == name)
                return r;
        ADD_FAILURE() << "no row " << name.toStdString();
        return 1;
    }
    // Runs a single-value query and converts the result to int. It is also used to fetch one
    // competition_id, not only counts.
    int count(const char *sql, const tr::Params &p = {}) { return db().scalar(QLatin1String(sql), p).toInt(); }
};

TEST_F(CompetitionsWindowTest, OpensWithTheHeadingsAndOneEmptyRow) {
    // The title is built from the current name, so "Cowal" gives "Cowal - Competitions".
    app::Current_Competition_Name = QStringLiteral("Cowal");
    auto &w = openWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Cowal - Competitions"));
    // With no competitions stored, the grid shows the heading row plus one blank row for typing,
    // which makes 2 rows.
    EXPECT_EQ(grid().rows(), 2);
    const QStringList headings = {QStringLiteral("Name"),   QStringLiteral("Date"),        QStringLiteral("Organiser"),
                                  QStringLiteral("Role"),   QStringLiteral("Venue"),       QStringLiteral("Town"),
                                  QStringLiteral("Org Address"), QStringLiteral("Reg ID"), QStringLiteral("Reg Email"),
                                  QStringLiteral("Reg Key")};
    // Only columns 1 to 10 are checked; column 0 is the id column.
    for (int c = 1; c <= 10; ++c)
        EXPECT_EQ(grid().text(0, c), headings[c - 1]);
    // The copy panel stays hidden until CmdCopy is clicked.
    EXPECT_FALSE(control<QGroupBox>("FrmCopy1")->isVisibleTo(&w));
    EXPECT_FALSE(w.changed());
}

TEST_F(CompetitionsWindowTest, AddingACompetitionMakesItCurrentWithItsDefaultsAndRegistration) {
    const int before = trtest::addCompetition(db(), QStringLiteral("Aboyne"), QStringLiteral("5 Aug"));
    // Aboyne is made current first, so the checks below show that the save replaces it with the
    // new competition.
    app::Current_Competition_Id = qint16(before);
    app::Current_Competition_Name = QStringLiteral("Aboyne");
    app::Current_Competition_Date = QStringLiteral("5 Aug");
    openWindow();

    control("CmdAdd")->click();
    ASSERT_EQ(grid().rows(), 3);
    const int r = 2;
    // A freshly added row carries id "0" until it is saved.
    EXPECT_EQ(grid().text(r, 0), QStringLiteral("0"));
    const QStringList typed = {QStringLiteral("Braemar's"), QStringLiteral("6 Sep"), QString(), QString(), QString(),
                               QString(), QString(), QStringLiteral("R9"), QStringLiteral("e@x.org"),
                               QStringLiteral("K2")};
    grid().commitEdit();
    for (int c = 1; c <= 10; ++c)
        grid().setText(r, c, typed[c - 1]);
    control("CmdSave")->click();

    const int id = count("SELECT competition_id FROM competitions WHERE competition_name = ?", {typed[0]});
    ASSERT_GT(id, before);
    EXPECT_EQ(app::Current_Competition_Id, id);
    EXPECT_EQ(app::Current_Competition_Name, QStringLiteral("Braemar's"));
    EXPECT_EQ(app::Current_Competition_Date, QStringLiteral("6 Sep"));
    EXPECT_EQ(count("SELECT count(*) FROM competitions WHERE competition_id = ? AND registration_id = 'R9' AND "
                    "registration_email = 'e@x.org' AND registration_key = 'K2'",
                    {id}),
              1);
    // The 12 category_dances rows are the defaults expected to come with every new competition.
    EXPECT_EQ(count("SELECT count(*) FROM category_dances WHERE competition_id = ?", {id}), 12);
    EXPECT_TRUE(bottomLine_.said(QStringLiteral("Changes Saved!")));
    EXPECT_FALSE(window_->changed());
}

TEST_F(CompetitionsWindowTest, AFailedSaveNamesTheRowAndChangesNothing) {
    app::Current_Competition_Id = 3;
    app::Current_Competition_Name = QStringLiteral("Before");
    openWindow();
    grid().setText(1, 1, QStringLiteral("First"));
    grid().setText(1, 2, QStringLiteral("1 May"));
    control("CmdAdd")->click();
    grid().commitEdit();
    grid().setText(2, 1, QStringLiteral("Second"));
    grid().setText(2, 2, QStringLiteral("2 May"));
    // The trigger refuses only 'Second', so 'First' could have been inserted on its own. The zero
    // counts at 103 and 104 show the whole save, defaults included, was undone.
    db().execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON competitions "
                                   "WHEN NEW.competition_name = 'Second' BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    control("CmdSave")->click();

    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_EQ(messages_.last()->text,
              QStringLiteral("There was an error updating record: Second Ensure all fields are populated!\r\n"
                             "Please fix this record and save again, otherwise you may loose some data!\r\n"
                             "If problems persist, try deleting this record or closing this window!"));
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Data Error"));
    // The failing row becomes the grid's current row so it can be corrected.
    EXPECT_EQ(grid().row(), 2);
    EXPECT_EQ(count("SELECT count(*) FROM competitions"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM categories"), 0);
    EXPECT_EQ(app::Current_Competition_Id, 3);
    EXPECT_EQ(app::Current_Competition_Name, QStringLiteral("Before"));
    // The window stays marked changed, so the unsaved rows are not treated as stored.
    EXPECT_TRUE(window_->changed());
}

TEST_F(CompetitionsWindowTest, DeletingAClearsTheCurrentCompetitionOnlyWhenItWasCurrent) {
    // Both passes share one database, so each pass clears competitions and reopens the window.
    for (bool deleteCurrent : {true, false}) {
        SCOPED_TRACE(deleteCurrent ? "current" : "other");
        db().exec(QStringLiteral("DELETE FROM competitions"));
        const int keep = trtest::addCompetition(db(), QStringLiteral("Keep"), QStringLiteral("1 Jul"));
        const int gone = trtest::addCompetition(db(), QStringLiteral("Gone"), QStringLiteral("2 Jul"));
        // A judge tied to 'Gone' shows that deleting a competition also removes the rows that
        // refer to it.
        db().exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'A', 'B')"), {gone});
        // The first pass deletes the current competition; the second deletes a different one.
        const int current = deleteCurrent ? gone : keep;
        app::Current_Competition_Id = qint16(current);
        app::Current_Competition_Name = deleteCurrent ? QStringLiteral("Gone") : QStringLiteral("Keep");
        app::Current_Competition_Date = QStringLiteral("x");
        openWindow();

        // The row is looked up by name so the test does not depend on the order rows are listed
        // in.
        grid().setCurrent(rowOf(QStringLiteral("Gone")), 1);
        // The answer is queued before the click because the confirmation box is shown while the
        // click is being handled.
        messages_.answer(Answer::Yes);
        control("cmdDel")->click();

        ASSERT_NE(messages_.last(), nullptr);
        EXPECT_EQ(count("SELECT count(*) FROM competitions WHERE competition_id = ?", {gone}), 0);
        EXPECT_EQ(count("SELECT count(*) FROM judges WHERE competition_id = ?", {gone}), 0);
        // After the delete the grid is reloaded as the heading row plus 'Keep'.
        EXPECT_EQ(grid().rows(), 2);
        EXPECT_EQ(grid().text(1, 1), QStringLiteral("Keep"));
        if (deleteCurrent) {
            EXPECT_EQ(app::Current_Competition_Id, 0);
            EXPECT_TRUE(app::Current_Competition_Name.isEmpty());
            EXPECT_TRUE(app::Current_Competition_Date.isEmpty());
        } else {
            EXPECT_EQ(app::Current_Competition_Id, keep);
            EXPECT_EQ(app::Current_Competition_Name, QStringLiteral("Keep"));
        }
    }
}

TEST_F(CompetitionsWindowTest, DeleteAsksFirstAndNoKeepsEverything) {
    const int id = trtest::addCompetition(db(), QStringLiteral("Only"), QStringLiteral("1 Jun"));
    app::Current_Competition_Id = qint16(id);
    openWindow();
    grid().setCurrent(1, 1);
    messages_.answer(Answer::No);
    // No is answered here, so the competition, and the current id that points to it, must both
    // survive.
    control("cmdDel")->click();
    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_EQ(messages_.last()->text,
              QStringLiteral("Are you sure you want to delete Competition? \r\nIt will also delete all associated "
                             "results and entries."));
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Deletion Confirmation"));
    EXPECT_EQ(count("SELECT count(*) FROM competitions"), 1);
    EXPECT_EQ(app::Current_Competition_Id, id);

    // Yes on the only competition leaves one empty row under "Name" and "Date".
    messages_.answer(Answer::Yes);
    control("cmdDel")->click();
    EXPECT_EQ(count("SELECT count(*) FROM competitions"), 0);
    EXPECT_EQ(grid().rows(), 2);
    EXPECT_EQ(grid().text(1, 1), QString());
    EXPECT_EQ(grid().text(0, 1), QStringLiteral("Name"));
    EXPECT_EQ(grid().text(0, 2), QStringLiteral("Date"));
    // Emptying the list leaves the window unchanged, so closing it should not ask to save.
    EXPECT_FALSE(window_->changed());
    EXPECT_EQ(app::Current_Competition_Id, 0);
}

TEST_F(CompetitionsWindowTest, CopyPanelCopiesAndMakesTheSourceCurrent) {
    const int other = trtest::addCompetition(db(), QStringLiteral("Other"), QStringLiteral("9 Sep"));
    const int source = tr::setup::createCompetition(
        db(), tr::setup::CompetitionDetails::fromTexts({QStringLiteral("Luss"), QStringLiteral("20 Jul")}));
    db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, registered) "
                             "VALUES (?, 7, 'A', 'B', 1)"),
              {source});
    app::Current_Competition_Id = qint16(other);
    app::Current_Competition_Name = QStringLiteral("Other");
    app::Current_Competition_Date = QStringLiteral("9 Sep");
    auto &w = openWindow();
    grid().setCurrent(rowOf(QStringLiteral("Luss")), 1);

    control("CmdCopy")->click();
    ASSERT_TRUE(control<QGroupBox>("FrmCopy1")->isVisibleTo(&w));
    EXPECT_EQ(control<QLabel>("lblCopyTxt2")->text(), QStringLiteral("Luss"));
    EXPECT_EQ(control<QComboBox>("LstCopyComp")->currentText(), QStringLiteral("No"));

    // Without a date nothing is written, the panel stays open, and the source is already current.
    control<QLineEdit>("TxtCompname")->setText(QStringLiteral("Luss 2"));
    // The count is taken before the click so a refused create can be shown to have added nothing.
    const int competitions = count("SELECT count(*) FROM competitions");
    control("cmdcreate")->click();
    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_EQ(messages_.last()->text, QStringLiteral("Name and date fields are required!"));
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Validation Error"));
    EXPECT_EQ(count("SELECT count(*) FROM competitions"), competitions);
    EXPECT_TRUE(control<QGroupBox>("FrmCopy1")->isVisibleTo(&w));
    EXPECT_EQ(app::Current_Competition_Id, source);

    control<QLineEdit>("TxtCompDate")->setText(QStringLiteral("19 Jul"));
    control<QComboBox>("LstCopyComp")->setCurrentIndex(1);
    control("cmdcreate")->click();
    const int copy = count("SELECT competition_id FROM competitions WHERE competition_name = 'Luss 2'");
    ASSERT_GT(copy, 0);
    // The copy gets the source's 4 categories, which createCompetition gave it as defaults.
    EXPECT_EQ(count("SELECT count(*) FROM categories WHERE competition_id = ?", {copy}), 4);
    EXPECT_EQ(count("SELECT count(*) FROM competitors WHERE competition_id = ? AND registered IS NULL", {copy}), 1);
    EXPECT_FALSE(control<QGroupBox>("FrmCopy1")->isVisibleTo(&w));
    EXPECT_EQ(app::Current_Competition_Id, source);
    EXPECT_EQ(app::Current_Competition_Name, QStringLiteral("Luss"));
    EXPECT_EQ(app::Current_Competition_Date, QStringLiteral("20 Jul"));
    // 4 rows: the heading, 'Other', 'Luss' and 'Luss 2'.
    EXPECT_EQ(grid().rows(), 4); // listed after a reload
}

TEST_F(CompetitionsWindowTest, FailedCopyIsReportedAndLeavesNoCompetition) {
    const int source = trtest::addCompetition(db(), QStringLiteral("Luss"), QStringLiteral("20 Jul"));
    // Defaults are inserted before the trigger exists, so the source has categories and only the
    // copy's category inserts are refused.
    tr::setup::insertDefaultCategories(db(), source);
    db().execScript(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON categories BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto &w = openWindow();
    grid().setCurrent(1, 1);
    control("CmdCopy")->click();
    control<QLineEdit>("TxtCompname")->setText(QStringLiteral("Copy"));
    // Any non-empty date passes the required-field check.
    control<QLineEdit>("TxtCompDate")->setText(QStringLiteral("Date"));
    control("cmdcreate")->click();

    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_EQ(messages_.last()->text, QStringLiteral("There was an error copying this competition!"));
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Data Error"));
    // Even a failed copy closes the panel.
    EXPECT_FALSE(control<QGroupBox>("FrmCopy1")->isVisibleTo(&w));
    // Only the source remains, so the copy's own competition row was not kept after the failure.
    EXPECT_EQ(count("SELECT count(*) FROM competitions"), 1);
}

// The editor copies each keystroke into the cell and an open edit marks the
// window changed, so Escape always asks: Yes stores the edit, No drops it.
TEST_F(CompetitionsWindowTest, EscapeWhileEditingAsksAndClosesTheWindow) {
    for (Answer answer : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        db().exec(QStringLiteral("DELETE FROM competitions"));
        trtest::addCompetition(db(), QStringLiteral("Luss"), QStringLiteral("20 Jul"));
        messages_.clear();
        auto &w = openWindow();
        w.show();
        grid().setCurrent(1, 1);
        // Sends only a key press, synchronously, so its effect is in place when the call returns.
        auto key = [](QWidget *to, int k, const QString &text = QString()) {
            QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier, text);
            QApplication::sendEvent(to, &down);
        };
        // The first key goes to the grid, which opens an editor holding "L". Later keys go to that
        // editor.
        key(static_cast<QWidget *>(grid().grid()), Qt::Key_L, QStringLiteral("L"));
        EXPECT_EQ(grid().text(1, 1), QStringLiteral("L")); // the cell follows at once
        key(static_cast<QWidget *>(grid().editor()), Qt::Key_O, QStringLiteral("o"));
        EXPECT_EQ(grid().text(1, 1), QStringLiteral("Lo"));
        messages_.answer(answer);
        key(static_cast<QWidget *>(grid().editor()), Qt::Key_Escape);
        ASSERT_FALSE(messages_.shown().empty());
        EXPECT_EQ(messages_.shown()[0].text, QStringLiteral("Do you want to save your changes? "));
        EXPECT_FALSE(w.isVisible());
        // Yes stores the typed "Lo"; No leaves the stored "Luss".
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT competition_name FROM competitions")).toString(),
                  answer == Answer::Yes ? QStringLiteral("Lo") : QStringLiteral("Luss"));
        window_.reset();
    }
}

TEST_F(CompetitionsWindowTest, TwoNewRowsSavedTogetherEachGetDefaultsAndTheLowerBecomesCurrent) {
    openWindow();
    // Rows 1 and 2 are both unsaved when CmdSave is clicked, so one save inserts two competitions.
    grid().setText(1, 1, QStringLiteral("Upper"));
    grid().setText(1, 2, QStringLiteral("1 May"));
    control("CmdAdd")->click();
    grid().commitEdit();
    grid().setText(2, 1, QStringLiteral("Lower"));
    grid().setText(2, 2, QStringLiteral("2 May"));
    control("CmdSave")->click();

    EXPECT_EQ(count("SELECT count(*) FROM competitions"), 2);
    for (const char *name : {"Upper", "Lower"}) {
        SCOPED_TRACE(name);
        const int id = count("SELECT competition_id FROM competitions WHERE competition_name = ?",
                             {QString::fromLatin1(name)});
        // Each new row gets the same defaults as a single add: 4 categories and 12
        // category_dances.
        EXPECT_EQ(count("SELECT count(*) FROM categories WHERE competition_id = ?", {id}), 4);
        EXPECT_EQ(count("SELECT count(*) FROM category_dances WHERE competition_id = ?", {id}), 12);
    }
    EXPECT_EQ(app::Current_Competition_Id,
              count("SELECT competition_id FROM competitions WHERE competition_name = 'Lower'"));
    EXPECT_EQ(app::Current_Competition_Name, QStringLiteral("Lower"));
    EXPECT_EQ(app::Current_Competition_Date, QStringLiteral("2 May"));
    // Sorting by name puts "Lower" before "Upper", so it is now row 1 even though it was typed
    // into row 2.
    EXPECT_EQ(grid().text(1, 1), QStringLiteral("Lower")); // reloaded in name order
}

} // namespace

// An added row with no name is skipped when saving, and edits to existing rows are still stored.
TEST_F(CompetitionsWindowTest, ANewRowLeftEmptyIsNotStoredWhenClosingAnswersYes) {
    trtest::addCompetition(db(), QStringLiteral("Luss"), QStringLiteral("20 Jul"));
    auto &w = openWindow();
    w.show();
    // A row added, then an edit elsewhere so the window asks on closing.
    control("CmdAdd")->click();
    grid().commitEdit();
    // Column 6 is "Town", and row 1 is the stored 'Luss'.
    grid().setText(1, 6, QStringLiteral("Luss Village"));
    // Marks the window changed directly so that closing always raises the save prompt.
    w.setChanged(true);
    messages_.answer(Answer::Yes);
    // closeWindow returns true once the window has closed after the Yes.
    EXPECT_TRUE(w.closeWindow());
    ASSERT_FALSE(messages_.shown().empty());
    EXPECT_EQ(messages_.shown()[0].text, QStringLiteral("Do you want to save your changes? "));
    EXPECT_EQ(count("SELECT count(*) FROM competitions"), 1) << "no nameless competition";
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT competition_town FROM competitions")).toString(),
              QStringLiteral("Luss Village"));
    window_.reset();
}
