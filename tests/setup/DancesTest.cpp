// The global dance list: built-in dances locked, user dances from id 18 and
// their deletion from every competition; the single-column dances window.
#include "GradedFixture.h"
#include "SetupFixtures.h"
#include "TestDb.h"

#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "scrutineer/Progress.h"
#include "scrutineer/graded/MarksEntry.h"
#include "setup/Dances.h"
#include "setup/forms/DancesWindow.h"
#include "ui/forms/GridEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Sends a press and then a release with sendEvent, so every handler has run before the call
// returns.
void sendKey(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString()) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
}

// Tables that refer to a dance, and one that the deletion leaves alone.
const char *const kDanceTables[] = {"dance_results", "judges_results", "judges_results_judges", "overall_dance_results",
                                    "category_dances"};

// Builds a fixture on a temporary database holding two competitions. TearDown resets the global
// app state so values set by one test cannot leak into the next.
class DancesTest : public trtest::TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        // Two competitions let each test check that a dance deletion reaches every competition,
        // not only one.
        compA = trtest::addCompetition(db(), QStringLiteral("A"));
        compB = trtest::addCompetition(db(), QStringLiteral("B"));
    }
    void TearDown() override {
        tr::app::Reset_State();
        TempDb::TearDown();
    }
    // One row per referring table (and dance_no_prizes) for the dance in a competition.
    void refer(int comp, qint64 dance) {
        db().exec(QStringLiteral("INSERT INTO dance_results (competition_id, group_id, dance_id, result_no, "
                                 "competitor_id) VALUES (?, 'P1', ?, 1, 7)"),
                  {comp, dance});
        db().exec(QStringLiteral("INSERT INTO judges_results (competition_id, group_id, dance_id, competitor_id) "
                                 "VALUES (?, 'P1', ?, 7)"),
                  {comp, dance});
        db().exec(QStringLiteral("INSERT INTO judges_results_judges (competition_id, group_id, dance_id, result_no, "
                                 "judge_id) VALUES (?, 'P1', ?, 1, 3)"),
                  {comp, dance});
        db().exec(QStringLiteral("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, "
                                 "competitor_id) VALUES (?, 'P1', ?, 7)"),
                  {comp, dance});
        db().exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) VALUES "
                                 "(?, 'H', ?, 1)"),
                  {comp, dance});
        db().exec(QStringLiteral("INSERT INTO dance_no_prizes (competition_id, group_id, dance_id, no_prizes) VALUES "
                                 "(?, 'P1', ?, 3)"),
                  {comp, dance});
    }
    // Counts across all competitions. The table name is spliced in with arg because a table name
    // cannot be bound as a parameter.
    int rows(const char *table, qint64 dance) {
        return db()
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE dance_id = ?").arg(QLatin1String(table)), {dance})
            .toInt();
    }
    QString danceName(qint64 id) {
        return db().scalar(QStringLiteral("SELECT dance FROM dances WHERE dance_id = ?"), {id}).toString();
    }
    // Shows the window and fills grid, edit and g, which the tests then use directly.
    std::unique_ptr<tr::setup::DancesWindow> openWindow() {
        return trtest::showGridWindow<tr::setup::DancesWindow>(folder(), grid, edit, g);
    }

    // Answers queued here are used by the message boxes in the order they appear, and every box
    // shown is recorded.
    tr::gui::ScriptedMessages msgs;
    int compA = 0;
    int compB = 0;
    QTableWidget *grid = nullptr;
    QLineEdit *edit = nullptr;
    tr::ui::GridEditor *g = nullptr;
};

} // namespace

TEST_F(DancesTest, UserDancesGetIdsFrom18AndNeverReuseOne) {
    // The first user dance gets id 18, right after the built-in ids.
    EXPECT_EQ(tr::setup::insertDance(db(), QStringLiteral("Dancer's Jig")), 18);
    EXPECT_EQ(danceName(18), QStringLiteral("Dancer's Jig"));
    EXPECT_EQ(tr::setup::insertDance(db(), QStringLiteral("Reel o' Tulloch")), 19);
    ASSERT_TRUE(tr::setup::deleteDance(db(), 19));
    // Deleting 19 and inserting again gives 20, not 19, so a freed id is never handed out a second
    // time.
    EXPECT_EQ(tr::setup::insertDance(db(), QStringLiteral("Another")), 20);
}

TEST_F(DancesTest, DeletingAUserDanceClearsItFromEveryCompetition) {
    const qint64 mine = tr::setup::insertDance(db(), QStringLiteral("Mine"));
    const qint64 kept = tr::setup::insertDance(db(), QStringLiteral("Kept"));
    for (int comp : {compA, compB}) {
        refer(comp, mine);
        refer(comp, kept);
    }
    ASSERT_TRUE(tr::setup::deleteDance(db(), mine));
    for (const char *t : kDanceTables) {
        SCOPED_TRACE(t);
        EXPECT_EQ(rows(t, mine), 0);
        EXPECT_EQ(rows(t, kept), 2);
    }
    // After the delete, dance_no_prizes still holds one row per competition for the deleted dance.
    EXPECT_EQ(rows("dance_no_prizes", mine), 2); // not among the tables a dance deletion clears
    EXPECT_TRUE(danceName(mine).isEmpty());
    EXPECT_EQ(danceName(kept), QStringLiteral("Kept"));
}

// For built-in dance 3, the update, deleteDance and Delete_Dance_Results all leave the name and
// every referring row in place.
TEST_F(DancesTest, BuiltInDancesCannotBeChangedOrDeleted) {
    refer(compA, 3);
    tr::setup::updateDance(db(), 3, QStringLiteral("Renamed"));
    EXPECT_FALSE(tr::setup::deleteDance(db(), 3));
    tr::setup::Delete_Dance_Results(db(), QStringLiteral("3"));
    EXPECT_EQ(danceName(3), QStringLiteral("Seann Truibhas"));
    for (const char *t : kDanceTables)
        EXPECT_EQ(rows(t, 3), 1) << t;

    struct Case {
        const char *id;
        bool editable;
    };
    // Of these cases only 1 and 17 are locked. 0, an empty id and non-numeric text all count as
    // editable.
    for (const Case &k : {Case{"1", false}, Case{"17", false}, Case{"18", true}, Case{"0", true}, Case{"", true},
                          Case{"abc", true}})
        EXPECT_EQ(tr::setup::isEditableDanceId(QString::fromLatin1(k.id)), k.editable) << k.id;
}

TEST_F(DancesTest, WindowLocksBuiltInRowsAndEditsUserRows) {
    tr::setup::insertDance(db(), QStringLiteral("Mine"));
    auto w = openWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" - Dances"));
    // 19 rows: the heading, the 17 built-in dances and 'Mine'. Grid row n holds dance id n.
    ASSERT_EQ(g->rows(), 19);
    EXPECT_EQ(g->text(0, 1), QStringLiteral("Dance Name"));
    EXPECT_EQ(g->text(4, 1), QStringLiteral("Reel"));
    EXPECT_EQ(g->colWidth(1), 4000);

    g->setCurrent(4, 1);
    // QTableWidget row 3 is grid row 4, because the grid's rows run one ahead of the table's rows.
    emit grid->cellDoubleClicked(3, 1);
    EXPECT_FALSE(g->isEditing());
    // On a locked row, neither F2 nor Delete opens an editor, and Ctrl+X does not clear the text.
    for (int key : {int(Qt::Key_F2), int(Qt::Key_Delete)}) {
        sendKey(grid, key);
        EXPECT_FALSE(g->isEditing());
    }
    sendKey(grid, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(g->text(4, 1), QStringLiteral("Reel"));
    w->findChild<QPushButton *>(QStringLiteral("cmdDel"))->click();
    // A delete on a locked row asks nothing, and nothing changes.
    EXPECT_TRUE(msgs.shown().empty());
    EXPECT_FALSE(w->changed());

    g->setCurrent(18, 1);
    // Table row 17 is grid row 18, the user dance 'Mine'.
    emit grid->cellDoubleClicked(17, 1);
    EXPECT_TRUE(g->isEditing());
    EXPECT_TRUE(w->changed()); // opening the editor counts as a change here
}

TEST_F(DancesTest, WindowTabMovesDownAndShiftTabUp) {
    tr::setup::insertDance(db(), QStringLiteral("One"));
    tr::setup::insertDance(db(), QStringLiteral("Two"));
    auto w = openWindow();
    g->setCurrent(18, 1);
    // F2 opens the editor. Tab in the editor moves down a row and Backtab moves up.
    sendKey(grid, Qt::Key_F2);
    sendKey(edit, Qt::Key_Tab);
    EXPECT_EQ(g->row(), 19);
    sendKey(grid, Qt::Key_F2);
    sendKey(edit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(g->row(), 18);
    // Without an open editor, Tab and Backtab on the grid move the current row the same way, and
    // Tab stops at the last row, 19.
    sendKey(grid, Qt::Key_Tab);
    EXPECT_EQ(g->row(), 19);
    sendKey(grid, Qt::Key_Tab); // last row: stays
    EXPECT_EQ(g->row(), 19);
    sendKey(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(g->row(), 18);
    // Closing asks to save because an editor was opened; No discards the change.
    msgs.answer(tr::gui::Answer::No);
    w->close();
}

TEST_F(DancesTest, WindowAddsSavesAndDeletesAUserDance) {
    refer(compA, 18);
    auto w = openWindow();
    w->findChild<QPushButton *>(QStringLiteral("CmdAdd"))->click();
    ASSERT_TRUE(g->isEditing());
    // The new row lands at grid row 18, after the 17 built-in dances.
    EXPECT_EQ(g->row(), 18);
    edit->setText(QStringLiteral("Dancer's Jig"));
    // The save commits the open edit first.
    w->findChild<QPushButton *>(QStringLiteral("CmdSave"))->click();
    EXPECT_EQ(danceName(18), QStringLiteral("Dancer's Jig"));
    // After saving, the id column shows the id the database assigned.
    EXPECT_EQ(g->text(18, 0), QStringLiteral("18"));
    EXPECT_FALSE(w->changed());

    g->setCurrent(18, 1);
    msgs.answer(tr::gui::Answer::Yes);
    w->findChild<QPushButton *>(QStringLiteral("cmdDel"))->click();
    EXPECT_EQ(msgs.last()->text,
              QStringLiteral("Are you sure you want to delete Dance? \r\nIt will also delete all associated results."));
    EXPECT_TRUE(danceName(18).isEmpty());
    EXPECT_EQ(rows("category_dances", 18), 0);
    // The grid is back to the heading plus the 17 built-in dances.
    EXPECT_EQ(g->rows(), 18);
}

TEST_F(DancesTest, WindowAsksToSaveOnEscapeOnceAnEditorHasOpened) {
    tr::setup::insertDance(db(), QStringLiteral("Mine"));
    auto w = openWindow();
    g->setCurrent(18, 1);
    sendKey(grid, Qt::Key_F2);
    msgs.answer(tr::gui::Answer::No);
    // Escape in the editor raises the save prompt. No closes the window without storing anything,
    // so the name stays 'Mine'.
    sendKey(edit, Qt::Key_Escape);
    ASSERT_FALSE(msgs.shown().empty());
    EXPECT_EQ(msgs.shown()[0].text, QStringLiteral("Do you want to save your changes? "));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(danceName(18), QStringLiteral("Mine"));
}

// Deleting a dance totals every event whose category held it, in every
// competition, at once; an old event elsewhere that can't be totalled (its
// number of prizes lost) doesn't stop the deletion: it loses its placings,
// keeps its marks, and the box names it.
TEST_F(DancesTest, DeletingADanceTotalsItsEventsAndOneThatCantBeIsToldNotBlocking) {
    namespace gr = trtest::graded;
    const qint64 mine = tr::setup::insertDance(db(), QStringLiteral("Mine"));
    db().exec(QStringLiteral("UPDATE competitions SET competition_name = 'Luss' WHERE competition_id = ?"), {compB});
    for (int comp : {compA, compB}) {
        // In both competitions, category K holds dance 1 and the new dance, and event E1 uses that
        // category.
        gr::setDances(db(), comp, QStringLiteral("K"), {1, int(mine)});
        gr::addEvent(db(), comp, {QStringLiteral("E1"), QStringLiteral("Under 10"), QStringLiteral("K")});
        for (int n = 1; n <= 6; ++n) {
            gr::addDancer(db(), comp, n, {QStringLiteral("E1")});
            gr::setMark(db(), comp, QStringLiteral("E1"), 1, n, 50 + n);
            gr::setMark(db(), comp, QStringLiteral("E1"), int(mine), n, 90 - n); // the other way round
        }
        tr::scrut::NoProgress none;
        // Totals the event so both competitions start with placings in overall_results.
        tr::scrut::graded::Load_Event(db(), comp, QStringLiteral("E1"), none);
    }
    // Luss's event has since lost its number of prizes: it can't be totalled.
    db().exec(QStringLiteral("UPDATE age_groups SET no_prizes = NULL WHERE competition_id = ?"), {compB});
    // Returns each competitor's placing from the given table, for one competition, ordered by
    // competitor.
    const auto placings = [this](int comp, const char *table) {
        return gr::lines(db(), QStringLiteral("SELECT competitor_id, placing FROM %1 WHERE competition_id = ? "
                                              "ORDER BY 1").arg(QLatin1String(table)),
                         {comp});
    };
    const auto marks = [this] {
        return gr::lines(db(), QStringLiteral("SELECT * FROM comp_judges_results ORDER BY 1, 2, 3, 4"));
    };
    ASSERT_FALSE(placings(compB, "overall_results").isEmpty());
    const QStringList withIt = placings(compA, "overall_results");

    auto w = openWindow();
    // The grid row equals the dance id, so this selects the new dance.
    g->setCurrent(int(mine), 1);
    msgs.answer(tr::gui::Answer::Yes);
    // Yes confirms the delete, and Ok dismisses the information box that names Luss's event.
    msgs.answer(tr::gui::Answer::Ok);
    w->findChild<QPushButton *>(QStringLiteral("cmdDel"))->click();

    EXPECT_TRUE(danceName(mine).isEmpty()) << "the deletion went through";
    // Exactly two boxes appear: the confirmation and the one notice, and neither stops the
    // deletion.
    ASSERT_EQ(msgs.shown().size(), 2u);
    EXPECT_EQ(msgs.last()->icon, tr::gui::Icon::Information);
    EXPECT_EQ(msgs.last()->text.toStdString(),
              QStringLiteral("The event \"Under 10\" (E1) of the competition \"Luss\" could not be totalled: "
                             "Dance 1 of the event E1 has no number of prizes. Its placings have been cleared; its "
                             "marks are kept. Once what stops it is put right, choose the event again in its "
                             "scrutineering window to place it.")
                  .toStdString());
    EXPECT_TRUE(placings(compB, "overall_results").isEmpty());
    EXPECT_TRUE(placings(compB, "overall_dance_results").isEmpty());

    // The other competition's event counts dance 1 alone, at once.
    const QStringList rightAfter = placings(compA, "overall_results");
    EXPECT_NE(rightAfter, withIt);
    const QStringList marksAfter = marks();
    tr::scrut::NoProgress none;
    // Totalling compA again gives the same placings and marks, so the deletion had already
    // totalled it.
    tr::scrut::graded::Load_Event(db(), compA, QStringLiteral("E1"), none);
    EXPECT_EQ(placings(compA, "overall_results"), rightAfter);
    EXPECT_EQ(marks(), marksAfter);
    // Luss's 6 marks for dance 1 remain after its placings were cleared.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM comp_judges_results WHERE competition_id = ? "
                                         "AND dance_id = 1"),
                          {compB})
                  .toInt(),
              6)
        << "Luss's marks stay";
}
