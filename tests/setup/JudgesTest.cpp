// Judges: the logic against a real database, and the judges window driven
// by keys and buttons.
#include "BottomLine.h"
#include "SetupFixtures.h"
#include "TestDb.h"
#include "UserInput.h"

#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "setup/Judges.h"
#include "setup/forms/JudgesWindow.h"
#include "ui/forms/GridEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Sends a press and then a release straight to the widget with sendEvent, so the widget handles
// both before this returns and no event loop is needed; text is the character a typed key carries
// and stays empty for control keys.
void keyTo(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString()) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
}

// Typing on the grid: the first character opens the editor, the rest go to it.
void typeText(QWidget *grid, QWidget *editor, const QString &text) {
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Qt's key codes for Latin letters equal their upper-case ASCII codes, so 'm' becomes
        // 0x4D, which is Qt::Key_M. Any character from 0x80 up, such as 'Ł', is sent as
        // Qt::Key_unknown, so only the event text carries it; the test of names in other scripts
        // depends on this.
        const int key = c.unicode() < 0x80 ? c.toUpper().unicode() : int(Qt::Key_unknown);
        keyTo(i == 0 ? grid : editor, key, Qt::NoModifier, QString(c));
    }
}

// Every test gets a temporary database holding two competitions, so each write can be checked
// against the competition it should not touch.
class JudgesTest : public trtest::TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        comp = trtest::addCompetition(db(), QStringLiteral("Cowal Games"));
        other = trtest::addCompetition(db(), QStringLiteral("Braemar"));
    }
    // openWindow sets the app's current-competition globals, so they are reset before the database
    // goes; otherwise the next test would start with them set.
    void TearDown() override {
        tr::app::Reset_State();
        TempDb::TearDown();
    }
    int judges(int competition) {
        return db().scalar(QStringLiteral("SELECT count(*) FROM judges WHERE competition_id = ?"), {competition}).toInt();
    }
    // The group ('P1') and result number (1) are fixed, so calls for the same judge differ only in
    // the dance and each one adds a row.
    void assign(int competition, qint64 judge, int dance) {
        db().exec(QStringLiteral("INSERT INTO judges_results_judges (competition_id, group_id, dance_id, result_no, "
                                 "judge_id) VALUES (?, 'P1', ?, 1, ?)"),
                  {competition, dance, judge});
    }
    // The count filters on both competition and judge id, so the same judge id stored under the
    // other competition is counted apart.
    int assignments(int competition, qint64 judge) {
        return db()
            .scalar(QStringLiteral("SELECT count(*) FROM judges_results_judges WHERE competition_id = ? AND judge_id = ?"),
                    {competition, judge})
            .toInt();
    }
    // Opens the judges window on the current competition.
    std::unique_ptr<tr::setup::JudgesWindow> openWindow() {
        // The window takes its competition and title from these globals, which is why the title
        // checked later reads "Cowal Games - Judges"; the id is narrowed to qint16 to fit the
        // global.
        tr::app::Current_Competition_Id = qint16(comp);
        tr::app::Current_Competition_Name = QStringLiteral("Cowal Games");
        // showGridWindow fills grid, edit and g, which the tests then use to drive the window's
        // grid and its editor.
        return trtest::showGridWindow<tr::setup::JudgesWindow>(folder(), grid, edit, g);
    }

    // msgs records each message box shown and gives the queued answers in order; line records what
    // the window writes to its status line.
    tr::gui::ScriptedMessages msgs;
    trtest::BottomLine line;
    int comp = 0;
    int other = 0;
    QTableWidget *grid = nullptr;
    QLineEdit *edit = nullptr;
    tr::ui::GridEditor *g = nullptr;
};

} // namespace

// Quotes, doubled quotes included, are stored exactly as given by both insert and update, with
// nothing escaped or unescaped on the way.
TEST_F(JudgesTest, NamesAreStoredAsTyped) {
    const qint64 id = tr::setup::insertJudge(db(), comp, QStringLiteral("Seán"), QStringLiteral("O'Neill"));
    tr::setup::updateJudge(db(), comp, id, QStringLiteral("Sean"), QStringLiteral("O''Neill's"));
    const auto r = db().queryOne(QStringLiteral("SELECT forename, surname FROM judges WHERE judge_id = ?"), {id});
    EXPECT_EQ(r->at(0).toString(), QStringLiteral("Sean"));
    EXPECT_EQ(r->at(1).toString(), QStringLiteral("O''Neill's"));
}

TEST_F(JudgesTest, DeletingAJudgeRemovesOnlyItsOwnAssignments) {
    const qint64 a = tr::setup::insertJudge(db(), comp, QStringLiteral("A"), QStringLiteral("Smith"));
    const qint64 b = tr::setup::insertJudge(db(), comp, QStringLiteral("B"), QStringLiteral("Jones"));
    assign(comp, a, 1);
    assign(comp, a, 2);
    assign(comp, b, 1);
    assign(other, a, 1); // the same id under another competition is that competition's business
    // Deletion is limited to the competition: a's two assignments in comp go, while b's assignment
    // and a's assignment under other stay.
    tr::setup::deleteJudge(db(), comp, a);
    EXPECT_EQ(assignments(comp, a), 0);
    EXPECT_EQ(assignments(comp, b), 1);
    EXPECT_EQ(assignments(other, a), 1);
    EXPECT_EQ(judges(comp), 1);

    // An empty or unsaved id deletes nothing.
    for (const QString &id : {QString(), QStringLiteral("0"), QStringLiteral("x")})
        tr::setup::Delete_Judge_Results(db(), comp, id);
    // b's single assignment is still there after the three calls with an empty, a zero and a
    // non-numeric id.
    EXPECT_EQ(assignments(comp, b), 1);
}

// The judge belongs to other, so update and delete issued under comp must leave its row exactly as
// it was.
TEST_F(JudgesTest, JudgesOfOtherCompetitionsAreNeverWritten) {
    const qint64 theirs = tr::setup::insertJudge(db(), other, QStringLiteral("T"), QStringLiteral("Theirs"));
    tr::setup::updateJudge(db(), comp, theirs, QStringLiteral("X"), QStringLiteral("X"));
    tr::setup::deleteJudge(db(), comp, theirs);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT surname FROM judges WHERE judge_id = ?"), {theirs}).toString(),
              QStringLiteral("Theirs"));
}

TEST_F(JudgesTest, WindowOnACompetitionWithoutJudgesAddsOneThroughTheBlankRow) {
    tr::setup::insertJudge(db(), other, QStringLiteral("T"), QStringLiteral("Theirs"));
    auto w = openWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cowal Games - Judges"));
    EXPECT_EQ(grid->toolTip(), QStringLiteral("Use arrow keys for navigation"));
    EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("CmdAdd"))->text(), QStringLiteral("Add New Judge"));
    // With no judges in comp the grid holds the header row and one blank row, and the other
    // competition's judge is not listed.
    ASSERT_EQ(g->rows(), 2);
    EXPECT_EQ(g->text(0, 1), QStringLiteral("Firstname"));
    EXPECT_EQ(g->text(0, 2), QStringLiteral("Surname"));
    EXPECT_EQ(g->colWidth(2), 4000);

    // Add on the blank row with its cells still empty adds no row; it only puts the cursor on row
    // 1, column 1, without opening the editor.
    w->findChild<QPushButton *>(QStringLiteral("CmdAdd"))->click();
    EXPECT_EQ(g->rows(), 2); // the blank row has empty cells: nothing added
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), 1);
    EXPECT_FALSE(g->isEditing());

    // The first letter opens the editor on the grid and the rest go to it; Tab commits the cell
    // and moves to the surname column.
    typeText(grid, edit, QStringLiteral("Mary"));
    keyTo(edit, Qt::Key_Tab);
    typeText(grid, edit, QStringLiteral("O'Neill"));
    keyTo(edit, Qt::Key_Tab);
    EXPECT_TRUE(w->changed());
    w->findChild<QPushButton *>(QStringLiteral("CmdSave"))->click();

    EXPECT_EQ(judges(comp), 1);
    const auto stored =
        db().queryOne(QStringLiteral("SELECT forename, surname FROM judges WHERE competition_id = ?"), {comp});
    EXPECT_EQ(stored->at(0).toString(), QStringLiteral("Mary"));
    EXPECT_EQ(stored->at(1).toString(), QStringLiteral("O'Neill"));
    EXPECT_TRUE(line.said(QStringLiteral("Changes Saved!")));
    // After saving, the grid is reloaded from the query: the header shows column names, column 0
    // holds the judge id and the surname width goes from 4000 to 3000.
    EXPECT_EQ(g->text(0, 0), QStringLiteral("judge_id"));
    EXPECT_EQ(g->text(0, 2), QStringLiteral("surname"));
    EXPECT_EQ(g->colWidth(2), 3000);
    EXPECT_EQ(g->rows(), 2); // the judge of the other competition is not shown
    EXPECT_FALSE(w->changed());
}

// Delete opens the editor empty, and Return on the empty cell is refused with the required-fields
// message while the editor stays open.
TEST_F(JudgesTest, EscapeAfterARefusedEmptyCellClosesTheWindowWithoutWritingIt) {
    tr::setup::insertJudge(db(), comp, QStringLiteral("John"), QStringLiteral("Smith"));
    auto w = openWindow();
    g->setCurrent(1, 2);
    keyTo(grid, Qt::Key_Delete);
    keyTo(edit, Qt::Key_Return);
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last()->text,
              QStringLiteral("All fields are required! If you wish to delete this record, enter a value first"));
    ASSERT_TRUE(edit->isVisible());

    // The refused edit never reached the grid, so the window is unchanged; Escape closes it with
    // no save question and the surname stays "Smith".
    keyTo(edit, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(msgs.shown().size(), 1u); // unchanged: no save question
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT surname FROM judges")).toString(), QStringLiteral("Smith"));
}

TEST_F(JudgesTest, ClosingWithChangesAsksToSave) {
    // Each case gives the answer to the save question, whether the save is made to fail, whether
    // the window stays open, and the surname expected in the database.
    struct Case {
        tr::gui::Answer answer;
        bool failSave;
        bool staysOpen;
        QString stored;
    };
    const Case cases[] = {{tr::gui::Answer::No, false, false, "Smith"},
                          {tr::gui::Answer::Yes, false, false, "Smythe"},
                          {tr::gui::Answer::Yes, true, true, "Smith"}};
    tr::setup::insertJudge(db(), comp, QStringLiteral("John"), QStringLiteral("Smith"));
    for (const Case &k : cases) {
        SCOPED_TRACE(k.stored.toStdString() + (k.failSave ? " failing" : ""));
        // Each pass starts from "Smith" with no trigger, because an earlier pass may have saved
        // "Smythe" or left the trigger in place.
        db().exec(QStringLiteral("UPDATE judges SET surname = 'Smith'"));
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
        if (k.failSave)
            db().execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON judges BEGIN SELECT RAISE(ABORT, "
                                           "'refused'); END;"));
        msgs.clear();
        auto w = openWindow();
        g->setCurrent(1, 2);
        // F2 opens the editor on row 1's surname; setText and Return commit "Smythe" to the grid,
        // which marks the window changed.
        keyTo(grid, Qt::Key_F2);
        edit->setText(QStringLiteral("Smythe"));
        keyTo(edit, Qt::Key_Return);
        ASSERT_TRUE(w->changed());
        msgs.answer(k.answer);
        w->close();
        ASSERT_FALSE(msgs.shown().empty());
        EXPECT_EQ(msgs.shown()[0].text, QStringLiteral("Do you want to save your changes? "));
        EXPECT_EQ(msgs.shown()[0].title, QStringLiteral("Save Changes Confirmation"));
        EXPECT_EQ(w->isVisible(), k.staysOpen);
        // Only the first line of the error, split at "\r\n", is compared; it names the judge by
        // the forename stored, "John".
        if (k.failSave) {
            EXPECT_EQ(msgs.shown()[1].text.section(QStringLiteral("\r\n"), 0, 0),
                      QStringLiteral("There was an error saving Judge: John"));
            EXPECT_EQ(msgs.shown()[1].title, QStringLiteral("Validation Error"));
        }
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT surname FROM judges")).toString(), k.stored);
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
        // In the failing case the window is still open, so it is closed with No before the next
        // pass opens a new one.
        if (w->isVisible()) {
            msgs.answer(tr::gui::Answer::No);
            w->close();
        }
    }
}

TEST_F(JudgesTest, DeleteButtonAsksThenRemovesTheJudgeAndItsAssignments) {
    const qint64 a = tr::setup::insertJudge(db(), comp, QStringLiteral("A"), QStringLiteral("Smith"));
    const qint64 b = tr::setup::insertJudge(db(), comp, QStringLiteral("B"), QStringLiteral("Jones"));
    assign(comp, a, 1);
    assign(comp, b, 1);
    auto w = openWindow();
    // The grid's row order is not assumed; the row showing a's id in column 0 is the one selected.
    const int rowOfA = g->text(1, 0) == QString::number(a) ? 1 : 2;
    g->setCurrent(rowOfA, 1);
    msgs.answer(tr::gui::Answer::Yes);
    w->findChild<QPushButton *>(QStringLiteral("cmdDel"))->click();
    ASSERT_NE(msgs.last(), nullptr);
    EXPECT_EQ(msgs.last()->text,
              QStringLiteral("Are you sure you want to delete Judge? \r\nIt will also delete judge from any results."));
    EXPECT_EQ(msgs.last()->title, QStringLiteral("Deletion Confirmation"));
    EXPECT_EQ(judges(comp), 1);
    EXPECT_EQ(assignments(comp, a), 0);
    EXPECT_EQ(assignments(comp, b), 1);
    // After the deletion the grid is reloaded: the header shows column names such as "forename"
    // and only b's row remains.
    EXPECT_EQ(g->rows(), 2);
    EXPECT_EQ(g->text(0, 1), QStringLiteral("forename"));
}

// The judges window driven by keys: each case starts a fresh window on the
// judges John Smith (row 1) and Ann Jones (row 2) with one cell current.
TEST_F(JudgesTest, WindowKeysFollowTheEditingRules) {
    // toEditor picks the widget the key goes to; caretBefore, when 0 or more, puts the editor's
    // caret there before the key is sent.
    struct Key {
        bool toEditor;
        int key;
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        QString text = QString();
        int caretBefore = -1; // put the editor's caret here first
    };
    struct Case {
        const char *what;
        int row, col;
        std::vector<Key> keys;
        bool editing;
        QString editorText; // when editing
        int caret;          // when editing; -1: not looked at
        QString startCell;  // the start cell's text afterwards
        int endRow, endCol, rows;
        bool changed;
        QString message; // the one message shown, if any
    };
    const QString required =
        QStringLiteral("All fields are required! If you wish to delete this record, enter a value first");
    // A plain letter sent to the grid, which opens the editor with that letter.
    const Key a{false, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")};
    const Key f2{false, Qt::Key_F2};
    // Return sent to the editor, which commits the edit and moves on.
    const Key enter{true, Qt::Key_Return};
    // For example, "typing then Enter": 'a' opens the editor on (1,2), Return stores "a" there and
    // moves to (2,1). Ctrl+V opens the editor holding the clipboard's "Jones" with the caret at 5.
    // Space opens nothing, while '!' (33) and '~' (126) do. Return on the complete last row adds
    // row 3 with the editor open, making 4 rows. Left at caret 3 moves it to 2; at caret 0 it
    // leaves the editor for column 1.
    const Case cases[] = {
        {"typing over Smith", 1, 2, {a}, true, "a", 1, "Smith", 1, 2, 3, false, {}},
        {"typing then Enter", 1, 2, {a, enter}, false, {}, -1, "a", 2, 1, 3, true, {}},
        {"F2 then typing replaces", 1, 2, {f2, {true, Qt::Key_X, Qt::NoModifier, "X"}}, true, "X", 1, "Smith", 1, 2, 3,
         false, {}},
        {"Delete then Enter is refused", 1, 2, {{false, Qt::Key_Delete}, enter}, true, "", 0, "Smith", 1, 2, 3, false,
         required},
        {"Ctrl+V", 1, 2, {{false, Qt::Key_V, Qt::ControlModifier}}, true, "Jones", 5, "Smith", 1, 2, 3, false, {}},
        {"Ctrl+X", 1, 2, {{false, Qt::Key_X, Qt::ControlModifier}}, false, {}, -1, "", 1, 2, 3, false, {}},
        {"space", 1, 2, {{false, Qt::Key_Space, Qt::NoModifier, " "}}, false, {}, -1, "Smith", 1, 2, 3, false, {}},
        {"character 33", 1, 2, {{false, Qt::Key_Exclam, Qt::ShiftModifier, "!"}}, true, "!", 1, "Smith", 1, 2, 3,
         false, {}},
        {"character 126", 1, 2, {{false, Qt::Key_AsciiTilde, Qt::ShiftModifier, "~"}}, true, "~", 1, "Smith", 1, 2, 3,
         false, {}},
        {"Enter on a complete last row adds", 2, 1, {{false, Qt::Key_Return}}, true, "", 0, "Ann", 3, 1, 4, false, {}},
        {"Enter on an incomplete last row", 2, 2,
         {{false, Qt::Key_X, Qt::ControlModifier}, {false, Qt::Key_Return}}, false, {}, -1, "", 2, 1, 3, false, {}},
        {"Left inside the text", 1, 2, {f2, {true, Qt::Key_Left, Qt::NoModifier, {}, 3}}, true, "Smith", 2, "Smith", 1,
         2, 3, false, {}},
        {"Left at the start", 1, 2, {f2, {true, Qt::Key_Left, Qt::NoModifier, {}, 0}}, false, {}, -1, "Smith", 1, 1, 3,
         false, {}},
        {"Shift+Tab on column 1", 1, 1, {{false, Qt::Key_Backtab, Qt::ShiftModifier}}, false, {}, -1, "John", 1, 1, 3,
         false, {}},
        {"Shift+Tab in the editor on column 1", 1, 1, {f2, {true, Qt::Key_Backtab, Qt::ShiftModifier}}, false, {}, -1,
         "John", 1, 1, 3, false, {}},
        {"an edit closed unchanged", 1, 2, {f2, enter}, false, {}, -1, "Smith", 2, 1, 3, false, {}},
    };
    // The cases expect John in row 1 and Ann in row 2, the order in which the two judges are
    // inserted here.
    tr::setup::insertJudge(db(), comp, QStringLiteral("John"), QStringLiteral("Smith"));
    tr::setup::insertJudge(db(), comp, QStringLiteral("Ann"), QStringLiteral("Jones"));
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        msgs.clear();
        // The clipboard is reset on each pass, so Ctrl+V always pastes "Jones" and what Ctrl+X
        // leaves can be checked.
        QGuiApplication::clipboard()->setText(QStringLiteral("Jones"));
        auto w = openWindow();
        g->setCurrent(k.row, k.col);
        for (const Key &key : k.keys) {
            if (key.caretBefore >= 0)
                edit->setCursorPosition(key.caretBefore);
            // The cast gives both branches one pointer type; QLineEdit* and QTableWidget* have
            // none in common without it.
            keyTo(key.toEditor ? static_cast<QWidget *>(edit) : grid, key.key, key.mods, key.text);
        }
        EXPECT_EQ(g->isEditing(), k.editing);
        EXPECT_EQ(edit->isVisible(), k.editing);
        if (k.editing) {
            EXPECT_EQ(edit->text(), k.editorText);
            if (k.caret >= 0) {
                EXPECT_EQ(edit->cursorPosition(), k.caret);
            }
        }
        // The cell checked is the one the case started on, not the current one, so it shows
        // whether anything was committed there.
        EXPECT_EQ(g->text(k.row, k.col), k.startCell);
        EXPECT_EQ(g->row(), k.endRow);
        EXPECT_EQ(g->col(), k.endCol);
        EXPECT_EQ(g->rows(), k.rows);
        EXPECT_EQ(w->changed(), k.changed);
        if (k.message.isEmpty()) {
            EXPECT_TRUE(msgs.shown().empty());
        } else {
            ASSERT_EQ(msgs.shown().size(), 1u);
            EXPECT_EQ(msgs.last()->text, k.message);
            EXPECT_EQ(msgs.last()->title, QStringLiteral("Validation Error"));
            EXPECT_EQ(msgs.last()->icon, tr::gui::Icon::Exclamation);
        }
        if (QString(QLatin1String(k.what)) == QLatin1String("Ctrl+X")) {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Smith"));
        }
        // No is queued in case the close asks to save, so no pass writes to the database and the
        // next one starts from the same two judges.
        msgs.answer(tr::gui::Answer::No);
        w->close();
    }
}

// Escape in the editor closes the window first, with the save question; a
// failed save keeps the window open, its editor closed and nothing stored.
TEST_F(JudgesTest, EscapeInTheEditorWithAFailingSaveKeepsTheWindowOpen) {
    tr::setup::insertJudge(db(), comp, QStringLiteral("John"), QStringLiteral("Smith"));
    // Every UPDATE on judges now fails, so any save the window tries fails.
    db().execScript(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON judges BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    auto w = openWindow();
    g->setCurrent(1, 1);
    keyTo(grid, Qt::Key_F2);
    edit->setText(QStringLiteral("Jon"));
    // Tab commits "Jon" to the grid, so the window counts as changed; the "Smyth" set next stays
    // uncommitted in the editor.
    keyTo(edit, Qt::Key_Tab); // a change: the window will ask
    keyTo(grid, Qt::Key_F2);
    edit->setText(QStringLiteral("Smyth"));
    msgs.answer(tr::gui::Answer::Yes);
    // Escape in the editor goes to the window's close, which asks first; the failed save leaves
    // the window open, its editor closed and the database unchanged.
    keyTo(edit, Qt::Key_Escape);
    ASSERT_EQ(msgs.shown().size(), 2u);
    EXPECT_EQ(msgs.shown()[0].text, QStringLiteral("Do you want to save your changes? "));
    EXPECT_EQ(msgs.shown()[1].title, QStringLiteral("Validation Error"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(g->isEditing());
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT forename || ' ' || surname FROM judges")).toString(),
              QStringLiteral("John Smith"));

    // With the save going through, the same Escape closes the window.
    db().execScript(QStringLiteral("DROP TRIGGER refuse"));
    // Without the trigger the same Escape saves and closes; the forename committed earlier, "Jon",
    // is now stored.
    keyTo(grid, Qt::Key_F2);
    msgs.answer(tr::gui::Answer::Yes);
    keyTo(edit, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT forename FROM judges")).toString(), QStringLiteral("Jon"));
}

// Names are typed whole in any script: the first letter opens the editor
// with itself.
TEST_F(JudgesTest, NamesTypedInAnyScriptKeepTheirFirstLetter) {
    auto w = openWindow();
    g->setCurrent(1, 1);
    // 'Ł' reaches the grid as Qt::Key_unknown with only the text set, so the grid has to open the
    // editor from the text alone.
    typeText(grid, edit, QStringLiteral("Łucja"));
    keyTo(edit, Qt::Key_Tab);
    typeText(grid, edit, QStringLiteral("Ó Súilleabháin"));
    keyTo(edit, Qt::Key_Tab);
    // saveClicked is called directly and its result is true only when the save goes through.
    ASSERT_TRUE(w->saveClicked());
    const auto stored =
        db().queryOne(QStringLiteral("SELECT forename, surname FROM judges WHERE competition_id = ?"), {comp});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at(0).toString(), QStringLiteral("Łucja"));
    EXPECT_EQ(stored->at(1).toString(), QStringLiteral("Ó Súilleabháin"));
}

// Enter on the last row opens a blank row. Leaving it (Up, Save, Delete) is
// no refusal; Save stores the judges above it and drops it, Delete removes it.
TEST_F(JudgesTest, ABlankRowLeftAtTheEndIsDroppedNotRefused) {
    auto w = openWindow();
    // The test depends on real focus changes between the editor and the buttons, which happen only
    // in an active window.
    ASSERT_TRUE(trtest::activate(w.get())) << "the judges window must take the focus";
    auto *save = w->findChild<QPushButton *>(QStringLiteral("CmdSave"));
    auto *del = w->findChild<QPushButton *>(QStringLiteral("cmdDel"));
    g->setCurrent(1, 1);
    typeText(grid, edit, QStringLiteral("Mary"));
    keyTo(edit, Qt::Key_Tab);
    typeText(grid, edit, QStringLiteral("O'Neill"));
    // Return on the last complete row adds a blank row and opens its editor, where the next name
    // is typed.
    keyTo(edit, Qt::Key_Return); // the last row: a blank one is added
    typeText(grid, edit, QStringLiteral("Sean"));
    keyTo(edit, Qt::Key_Tab);
    typeText(grid, edit, QStringLiteral("A & B"));
    keyTo(edit, Qt::Key_Return);
    // Four rows: the header, the two judges typed and the blank row added by the last Return.
    ASSERT_EQ(g->rows(), 4);
    ASSERT_TRUE(edit->hasFocus());

    // Up leaves the blank row without a word.
    keyTo(edit, Qt::Key_Up);
    EXPECT_TRUE(msgs.shown().empty());
    EXPECT_EQ(g->row(), 2);
    EXPECT_FALSE(g->isEditing());

    // Back into the blank row, then Save as the mouse does it: the focus
    // leaves the editor first.
    g->setCurrent(3, 1);
    keyTo(grid, Qt::Key_F2);
    ASSERT_TRUE(edit->hasFocus());
    // A mouse press takes the focus before the click, so the focus is moved and its events handled
    // first; the editor leaves the blank row before Save runs.
    save->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    save->click();
    EXPECT_FALSE(msgs.sawText(QStringLiteral(
        "All fields are required! If you wish to delete this record, enter a value first")));
    EXPECT_TRUE(line.said(QStringLiteral("Changes Saved!")));
    // group_concat over the judges in id order shows both saved in the order typed, with "&" kept
    // as typed.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(name, ', ') FROM (SELECT forename || ' ' || surname "
                                         "AS name FROM judges WHERE competition_id = ? ORDER BY judge_id)"),
                          {comp})
                  .toString(),
              QStringLiteral("Mary O'Neill, Sean A & B"));
    EXPECT_EQ(g->rows(), 3) << "the blank row is gone";
    EXPECT_FALSE(w->changed());

    // Again, and Delete removes the blank row.
    msgs.clear();
    g->setCurrent(2, 1);
    // Return on row 2, the last complete row, adds the blank row again and opens its editor.
    keyTo(grid, Qt::Key_Return);
    ASSERT_EQ(g->rows(), 4);
    ASSERT_TRUE(edit->hasFocus());
    msgs.answer(tr::gui::Answer::Yes);
    del->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    del->click();
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.shown()[0].title, QStringLiteral("Deletion Confirmation"));
    EXPECT_EQ(g->rows(), 3);
    // Delete removed only the blank row; the two stored judges are still there and the window is
    // unchanged.
    EXPECT_EQ(judges(comp), 2);
    EXPECT_FALSE(w->changed());
}
