// The grid editor driven by keys, with a judges-like set of hooks over a real
// database: the editor's and the grid's key tables, the cell rule, the
// changed flag, adding, saving and deleting rows.
#include "BottomLine.h"
#include "TestDb.h"
#include "JudgesGrid.h"

#include "platform/gui/MessageBox.h"
#include "platform/Database.h"
#include "ui/forms/GridEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

using tr::ui::GridEditor;

using uitest::judgesTable;

namespace {

// This text matches the cell rule below, and the tests compare the boxes they get against it.
const QString kRequired =
    QStringLiteral("All fields are required! If you wish to delete this record, enter a value first");

// Both events go through sendEvent, so they are handled at once and reach the widget whether or
// not it has focus; text is what the handler reads as the typed characters.
void press(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString()) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
}

// A printable character as the keyboard sends it.
void typeChar(QWidget *w, char c) {
    // Qt's letter key codes are the capital ASCII codes, so 'a' (97) becomes Key_A (65), while the
    // text keeps the lower case letter.
    const int key = (c >= 'a' && c <= 'z') ? c - 32 : c;
    press(w, key, Qt::NoModifier, QString(QLatin1Char(c)));
}

// Makes the window the active one, so focus changes are delivered.
bool activateHost(QWidget *w) {
    // Both calls are made and then events are processed; some platforms still make no window
    // active, and the tests skip on false.
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
    return QApplication::activeWindow() == w;
}

// Column 0 holds the id and is hidden by a width of 0. Columns 1 and 2 are the names that the
// tests edit.
tr::ui::GridHooks judgesHooks(GridEditor *g) {
    tr::ui::GridHooks h;
    h.loadHeadings = {"Judge_id", "Firstname", "Surname"};
    h.loadWidths = {0, 4000, 4000};
    h.readWidths = {0, 3000, 3000};
    h.openMarksChanged = false;
    // The rule ignores the column: any empty text gets the kRequired message, and any other text
    // is accepted.
    h.cellRule = [](int, const QString &t) -> std::optional<tr::ui::GridMessage> {
        if (t.isEmpty())
            return tr::ui::GridMessage{kRequired};
        return std::nullopt;
    };
    // The error reads column 1 of the failing row when it is asked, so a failure on a row whose
    // first name is "Worse" gives "Saving failed: Worse".
    h.saveError = [g](int row) { return QStringLiteral("Saving failed: ") + g->text(row, 1); };
    h.deleteQuestion = QStringLiteral("Delete?");
    // The heading row is rewritten whatever the outcome; the tests check it after a Yes and after
    // a No.
    h.afterDelete = [](GridEditor &e, tr::ui::DeleteOutcome) {
        e.setText(0, 1, QStringLiteral("forename"));
        e.setText(0, 2, QStringLiteral("surname"));
    };
    return h;
}

// A grid whose window locks one row.
class LockingGrid : public GridEditor {
public:
    using GridEditor::GridEditor;
    // -1 matches no row, so no row is locked until a test sets this.
    int locked = -1;

protected:
    bool rowLocked(int row) const override { return row == locked; }
};

// Each test gets a temporary database with two judges, Ann Smith and Ann Jones, in one
// competition, shown in a three-column grid.
class GridEditorTest : public trtest::TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        comp = trtest::addCompetition(db());
        // The tests read these rows back as judges 1 and 2, in this order.
        for (const char *s : {"Smith", "Jones"})
            db().exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'Ann', ?)"),
                      {comp, QString::fromLatin1(s)});
        host.resize(600, 400);
        g = new LockingGrid(&host);
        g->resize(600, 400);
        // Columns, hooks, table and database are all set before refreshGrid loads the rows.
        g->setCols(3);
        g->setHooks(judgesHooks(g));
        g->setTable(judgesTable(comp));
        g->setDatabase(&db());
        g->refreshGrid();
        host.show();
        host.activateWindow();
        // The grid's inner table and its editor are found by object name. The table's model row 0
        // is grid row 1, because grid row 0 holds the headings.
        grid = host.findChild<QTableWidget *>(QStringLiteral("MSFlexGrid1"));
        edit = host.findChild<QLineEdit *>(QStringLiteral("txtEdit"));
        ASSERT_TRUE(grid && edit);
        // Grid row 1 is the first judge, and column 2 is the surname.
        g->setCurrent(1, 2); // Smith
    }
    void TearDown() override {
        // Deleting g also takes it out of host's children, so host does not delete it a second
        // time. The grid goes before the database it was given.
        delete g;
        TempDb::TearDown();
    }
    QString stored(int judge) {
        return db().scalar(QStringLiteral("SELECT surname FROM judges WHERE judge_id = ?"), {judge}).toString();
    }
    int judgeCount() { return db().scalar(QStringLiteral("SELECT count(*) FROM judges")).toInt(); }

    // msgs records each message box and answers it as scripted; line collects what is written on
    // the bottom line.
    tr::gui::ScriptedMessages msgs;
    trtest::BottomLine line;
    QWidget host;
    LockingGrid *g = nullptr;
    QTableWidget *grid = nullptr;
    QLineEdit *edit = nullptr;
    int comp = 0;
};

} // namespace

TEST_F(GridEditorTest, TypingOverACellStartsWithThatCharacterAndEnterMovesToTheNextRow) {
    typeChar(grid, 'a');
    ASSERT_TRUE(g->isEditing());
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
    EXPECT_EQ(edit->cursorPosition(), 1);
    // Typing changes only the editor; the cell is written when Enter commits.
    EXPECT_EQ(g->text(1, 2), QStringLiteral("Smith")); // not written yet
    typeChar(edit, 'b');
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
    press(edit, Qt::Key_Return);
    EXPECT_FALSE(g->isEditing());
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(g->text(1, 2), QStringLiteral("ab"));
    // Enter goes to the next row and to column 1, the first visible column.
    EXPECT_EQ(g->row(), 2);
    EXPECT_EQ(g->col(), 1);
    EXPECT_TRUE(g->isChanged());
}

TEST_F(GridEditorTest, TheEditorCoversExactlyTheCurrentCell) {
    press(grid, Qt::Key_F2);
    // visualRect is in viewport coordinates, so it is mapped into the GridEditor's coordinates;
    // model row 0 is grid row 1.
    const QRect cell = grid->visualRect(grid->model()->index(0, 2));
    EXPECT_EQ(edit->geometry(), QRect(grid->viewport()->mapTo(g, cell.topLeft()), cell.size()));
}

TEST_F(GridEditorTest, F2EditsTheWholeTextSelected) {
    press(grid, Qt::Key_F2);
    ASSERT_TRUE(g->isEditing());
    EXPECT_EQ(edit->text(), QStringLiteral("Smith"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("Smith"));
    EXPECT_EQ(edit->selectionStart(), 0);
    typeChar(edit, 'X');
    EXPECT_EQ(edit->text(), QStringLiteral("X"));
}

TEST_F(GridEditorTest, DeleteOpensAnEmptyEditorThatEnterRefusesAndEscapeAbandons) {
    press(grid, Qt::Key_Delete);
    ASSERT_TRUE(g->isEditing());
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(g->text(1, 2), QStringLiteral("Smith"));

    // Enter runs the cell rule on the empty text, and the refused text keeps both the editor and
    // the row.
    press(edit, Qt::Key_Return);
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last()->text, kRequired);
    EXPECT_EQ(msgs.last()->title, QStringLiteral("Validation Error"));
    EXPECT_EQ(msgs.last()->icon, tr::gui::Icon::Exclamation);
    EXPECT_TRUE(g->isEditing());
    EXPECT_EQ(g->row(), 1);

    press(edit, Qt::Key_Escape);
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(g->text(1, 2), QStringLiteral("Smith"));
    EXPECT_FALSE(g->isChanged());
    EXPECT_EQ(stored(1), QStringLiteral("Smith"));
}

TEST_F(GridEditorTest, ClipboardKeys) {
    QGuiApplication::clipboard()->setText(QStringLiteral("Jones"));
    press(grid, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(g->isEditing());
    EXPECT_EQ(edit->text(), QStringLiteral("Jones"));
    // The caret sits after the pasted text: 5 is the length of "Jones".
    EXPECT_EQ(edit->cursorPosition(), 5);
    EXPECT_EQ(g->text(1, 2), QStringLiteral("Smith"));
    press(edit, Qt::Key_Escape);

    press(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Smith"));
    EXPECT_EQ(g->text(1, 2), QStringLiteral("Smith"));

    g->setCurrent(1, 1);
    // Ctrl+X empties the cell directly: no editor opens and the cell rule never runs.
    press(grid, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Ann"));
    EXPECT_EQ(g->text(1, 1), QString());
    EXPECT_FALSE(g->isEditing());
    EXPECT_FALSE(g->isChanged()); // no check, no changed flag
    EXPECT_TRUE(msgs.shown().empty());

    // Ctrl with Shift is not Ctrl alone.
    press(grid, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(g->isEditing());
}

// A copied spreadsheet cell ends in a line break, which must not go into the
// cell out of sight; what still holds a control character is refused.
TEST_F(GridEditorTest, PastingDropsTheCopiedCellsLineBreakAndRefusesControlCharacters) {
    // This is the one message that every refused paste below must give.
    const QString refused = QStringLiteral("Line breaks, tabs and other control characters can't go into a cell! "
                                           "Paste the text of one cell at a time.");
    const struct {
        QString clipboard;
        bool intoOpenEditor; // pasted into the open editor, not onto the grid
        // nullptr marks a refused case.
        const char *stored;  // the cell after Enter; nullptr: refused, the cell as it was
    } cases[] = {
        {QStringLiteral("77\r\n"), false, "77"},
        {QStringLiteral("77\n"), true, "77"},
        {QStringLiteral("Lee"), false, "Lee"},
        {QStringLiteral("1\t2\r\n3\t4\r\n"), false, nullptr},
        {QStringLiteral("7\r\n7"), true, nullptr},
        {QStringLiteral("A") + QChar(0) + QStringLiteral("B"), false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clipboard.toStdString());
        // Each case starts from the same cell text and an empty message list.
        g->setText(1, 2, QStringLiteral("Smith"));
        msgs.clear();
        QGuiApplication::clipboard()->setText(c.clipboard);
        if (c.intoOpenEditor) {
            // Delete first opens an empty editor, so the paste goes into an editor that is already
            // open.
            press(grid, Qt::Key_Delete);
            ASSERT_TRUE(g->isEditing());
            press(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            press(grid, Qt::Key_V, Qt::ControlModifier);
        }
        // A trailing "\r\n" or "\n" is dropped, so "77\r\n" is stored as "77". A break inside the
        // text, as in "7\r\n7", or a NUL is refused.
        if (c.stored) {
            press(edit, Qt::Key_Return);
            EXPECT_TRUE(msgs.shown().empty());
            EXPECT_EQ(g->text(1, 2), QLatin1String(c.stored));
        } else {
            ASSERT_EQ(msgs.shown().size(), 1u);
            EXPECT_EQ(msgs.last()->text, refused);
            EXPECT_EQ(g->isEditing(), c.intoOpenEditor); // an open editor stays open, as it was
            if (c.intoOpenEditor) {
                EXPECT_EQ(edit->text(), QString());
            }
            EXPECT_EQ(g->text(1, 2), QStringLiteral("Smith"));
        }
        // The editor is closed, so the next case starts on a closed grid.
        if (g->isEditing())
            press(edit, Qt::Key_Escape);
        g->setCurrent(1, 2);
    }

    // However the editor came by the text (its own menu pastes as well), a
    // cell takes no control character.
    press(grid, Qt::Key_F2);
    // setText bypasses the paste path, so this checks that the check on Enter refuses the line
    // break as well.
    edit->setText(QStringLiteral("Smi\nth"));
    msgs.clear();
    press(edit, Qt::Key_Return);
    EXPECT_EQ(msgs.last()->text, refused);
    EXPECT_TRUE(g->isEditing());
    EXPECT_EQ(g->text(1, 2), QStringLiteral("Smith"));
}

// Any printable text, in any script, opens the editor holding it with the
// caret after it; blanks and control characters open nothing.
TEST_F(GridEditorTest, OnlyPrintableCharactersOtherThanSpaceStartAnEdit) {
    struct Case {
        int key;
        QString text;
        bool starts;
    };
    // The key code does not decide: Key_A with "\x01" opens nothing, and Key_unknown with a letter
    // opens the editor. Space, a no-break space, DEL and control characters are all refused.
    const Case cases[] = {
        {Qt::Key_Space, QStringLiteral(" "), false},
        {Qt::Key_unknown, QStringLiteral("\u00a0"), false}, // no-break space
        {Qt::Key_unknown, QStringLiteral("\x7f"), false},
        {Qt::Key_A, QStringLiteral("\x01"), false},
        {Qt::Key_Exclam, QStringLiteral("!"), true},
        {Qt::Key_AsciiTilde, QStringLiteral("~"), true},
        {Qt::Key_7, QStringLiteral("7"), true},
        {Qt::Key_Q, QStringLiteral("Q"), true},
        {Qt::Key_Eacute, QStringLiteral("é"), true},
        {Qt::Key_Ooblique, QStringLiteral("Ø"), true},
        {Qt::Key_Oacute, QStringLiteral("Ó"), true},
        {Qt::Key_unknown, QStringLiteral("ł"), true},
        {Qt::Key_unknown, QStringLiteral("Ж"), true},
        {Qt::Key_unknown, QStringLiteral("€"), true},
        {Qt::Key_unknown, QStringLiteral("😀"), true}, // two UTF-16 units
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text.toStdString());
        press(grid, k.key, Qt::NoModifier, k.text);
        EXPECT_EQ(g->isEditing(), k.starts);
        if (k.starts) {
            EXPECT_EQ(edit->text(), k.text);
            // The caret position is counted in UTF-16 units, so the emoji leaves it at 2.
            EXPECT_EQ(edit->cursorPosition(), k.text.size());
            press(edit, Qt::Key_Escape);
        }
    }
    // Typing goes on after the first letter: the whole word is kept.
    press(grid, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"));
    // The remaining letters are all ASCII, so narrowing each one to char is exact.
    for (QChar c : QStringLiteral("lodie"))
        typeChar(edit, char(c.unicode()));
    press(edit, Qt::Key_Return);
    EXPECT_EQ(g->text(1, 2), QStringLiteral("élodie"));

    // A dead key or an input method delivers the composed letter as text.
    g->setCurrent(1, 2);
    // A preedit string alone opens nothing; only the commit string below does.
    QInputMethodEvent preedit(QStringLiteral("´"), {});
    QApplication::sendEvent(grid, &preedit);
    EXPECT_FALSE(g->isEditing());
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("Ó"));
    QApplication::sendEvent(grid, &composed);
    ASSERT_TRUE(g->isEditing());
    EXPECT_EQ(edit->text(), QStringLiteral("Ó"));
    EXPECT_EQ(edit->cursorPosition(), 1);
}

TEST_F(GridEditorTest, EnterOnTheLastRowAddsARowOnlyWhenThatRowIsComplete) {
    // Row 2 is the last and is complete, so Enter adds row 3, opens the editor on column 1, and
    // puts "0" in its hidden id column.
    g->setCurrent(2, 1);
    press(grid, Qt::Key_Return);
    ASSERT_EQ(g->rows(), 4);
    EXPECT_EQ(g->row(), 3);
    EXPECT_EQ(g->col(), 1);
    EXPECT_TRUE(g->isEditing());
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(g->text(3, 0), QStringLiteral("0"));
    EXPECT_EQ(g->addedRows(), 1);

    // The new row is incomplete: Enter goes to its first column, adds nothing.
    press(edit, Qt::Key_Escape);
    // From column 2 of the incomplete new row, Enter goes back to column 1 and adds nothing.
    g->setCurrent(3, 2);
    press(grid, Qt::Key_Return);
    EXPECT_EQ(g->rows(), 4);
    EXPECT_EQ(g->row(), 3);
    EXPECT_EQ(g->col(), 1);
    EXPECT_FALSE(g->isEditing());

    // Enter in the editor on a complete last row commits, then adds.
    typeChar(grid, 'P');
    // Tab commits "P", moves to column 2 and closes the editor, so the next character is typed on
    // the grid.
    press(edit, Qt::Key_Tab);
    typeChar(grid, 'Q');
    press(edit, Qt::Key_Return);
    EXPECT_EQ(g->text(3, 1), QStringLiteral("P"));
    EXPECT_EQ(g->text(3, 2), QStringLiteral("Q"));
    // The committed row 3 is complete, so Enter adds row 4, and with the heading row that makes 5
    // rows.
    EXPECT_EQ(g->rows(), 5);
    EXPECT_TRUE(g->isEditing());
}

TEST_F(GridEditorTest, LeftAndRightMoveTheCaretUntilTheLimitOfTheText) {
    press(grid, Qt::Key_F2);
    edit->setCursorPosition(3);
    press(edit, Qt::Key_Left);
    EXPECT_TRUE(g->isEditing());
    EXPECT_EQ(edit->cursorPosition(), 2);

    edit->setCursorPosition(0);
    // At position 0, Left closes the editor and moves one column left; the text is not written, as
    // "Smith" stays.
    press(edit, Qt::Key_Left);
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(g->col(), 1);
    EXPECT_EQ(g->text(1, 2), QStringLiteral("Smith"));

    press(grid, Qt::Key_F2); // on Ann, all selected: the selection ends at the end
    press(edit, Qt::Key_Right);
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(g->col(), 2);

    press(grid, Qt::Key_F2);
    edit->setCursorPosition(5);
    // 5 is the end of "Smith", and column 2 is the last, so there is nowhere to move.
    press(edit, Qt::Key_Right); // last column: the edit closes, the cell stays
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(g->col(), 2);
}

TEST_F(GridEditorTest, TabMovesAlongTheRowWithoutWrapping) {
    struct Case {
        int startCol;
        bool shift;
        bool inEditor;
        int endCol;
    };
    // Tab stops at column 2 and Backtab at column 1, so the hidden column 0 is never reached; the
    // same holds in the editor, which closes on either key.
    for (const Case &k : {Case{1, false, false, 2}, Case{2, false, false, 2}, Case{2, true, false, 1},
                          Case{1, true, false, 1}, Case{1, false, true, 2}, Case{1, true, true, 1},
                          Case{2, false, true, 2}}) {
        SCOPED_TRACE(testing::Message() << k.startCol << k.shift << k.inEditor);
        g->setCurrent(1, k.startCol);
        QWidget *target = grid;
        if (k.inEditor) {
            press(grid, Qt::Key_F2);
            target = edit;
        }
        press(target, k.shift ? Qt::Key_Backtab : Qt::Key_Tab, k.shift ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_FALSE(g->isEditing());
        EXPECT_EQ(g->row(), 1);
        EXPECT_EQ(g->col(), k.endCol);
    }
}

TEST_F(GridEditorTest, UpStopsAtTheFirstRowAndDownOnTheLastRowAdds) {
    press(grid, Qt::Key_F2);
    // Up stops at row 1, because row 0 holds the headings.
    press(edit, Qt::Key_Up);
    EXPECT_EQ(g->row(), 1);
    g->setCurrent(2, 2);
    press(grid, Qt::Key_F2);
    // Down on the last row adds row 3 and keeps the editor open there.
    press(edit, Qt::Key_Down);
    EXPECT_EQ(g->rows(), 4);
    EXPECT_EQ(g->row(), 3);
    EXPECT_TRUE(g->isEditing());
}

TEST_F(GridEditorTest, OnlyACommitThatChangesTheTextMarksTheGridChanged) {
    press(grid, Qt::Key_F2);
    // The text is committed unchanged, so the changed flag stays clear.
    press(edit, Qt::Key_Return);
    EXPECT_FALSE(g->isChanged());
    g->setCurrent(1, 2);
    // "S" replaces "Smith", so the commit below changes the text.
    typeChar(grid, 'S');
    EXPECT_FALSE(g->isChanged()); // opening does not count here
    press(edit, Qt::Key_Return);
    EXPECT_TRUE(g->isChanged());
}

TEST_F(GridEditorTest, OpeningMarksChangedWhenTheWindowSaysSo) {
    tr::ui::GridHooks h = judgesHooks(g);
    // With this hook set, merely opening the editor marks the grid changed.
    h.openMarksChanged = true;
    g->setHooks(h);
    press(grid, Qt::Key_F2);
    EXPECT_TRUE(g->isChanged());
}

TEST_F(GridEditorTest, RowsTheWindowLocksIgnoreEditingKeysButStillMove) {
    g->locked = 1;
    // On the locked row 1, none of F2, Delete or Enter opens the editor.
    for (int key : {int(Qt::Key_F2), int(Qt::Key_Delete), int(Qt::Key_Return)}) {
        press(grid, key);
        EXPECT_FALSE(g->isEditing());
    }
    typeChar(grid, 'a');
    EXPECT_FALSE(g->isEditing());
    // Model row 0 is the locked grid row 1; model row 1 below is grid row 2, which opens.
    emit grid->cellDoubleClicked(0, 2);
    EXPECT_FALSE(g->isEditing());
    // Moving is still allowed from a locked row.
    press(grid, Qt::Key_Down);
    EXPECT_EQ(g->row(), 2);
    emit grid->cellDoubleClicked(1, 2);
    EXPECT_TRUE(g->isEditing());
}

TEST_F(GridEditorTest, SaveInsertsNewRowsOnceAndTellsItOnTheBottomLine) {
    g->addClicked();
    typeChar(grid, 'N');
    press(edit, Qt::Key_Tab);
    typeChar(grid, 'O');
    // The apostrophe is typed like any other character and must reach the database unchanged.
    for (char c : std::string("'Neill"))
        typeChar(edit, c);
    press(edit, Qt::Key_Tab);
    ASSERT_TRUE(g->saveChanges());
    EXPECT_EQ(line.lines, QStringList{QStringLiteral("Changes Saved!")});
    EXPECT_EQ(msgs.last(), nullptr) << "told on the bottom line, not in a box";
    EXPECT_FALSE(g->isChanged());
    EXPECT_EQ(g->addedRows(), 0);
    EXPECT_EQ(g->text(0, 1), QStringLiteral("forename")); // the field names once read
    EXPECT_EQ(g->colWidth(1), 3000);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM judges WHERE surname = ?"), {QStringLiteral("O'Neill")})
                  .toInt(),
              1);
    // A second save inserts nothing more: 2 stored judges plus 1 new makes 3.
    ASSERT_TRUE(g->saveChanges());
    EXPECT_EQ(judgeCount(), 3);
}

TEST_F(GridEditorTest, AFailedSaveKeepsTheGridAndNamesTheRow) {
    // The trigger aborts only inserts whose surname is "Bad".
    db().execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON judges WHEN NEW.surname = 'Bad' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    g->addClicked();
    edit->setText(QStringLiteral("Good"));
    press(edit, Qt::Key_Tab);
    typeChar(grid, 'Z');
    // Row 3 now holds Good and Z; row 4 will hold Worse and Bad.
    press(edit, Qt::Key_Return); // adds a fourth row
    edit->setText(QStringLiteral("Worse"));
    press(edit, Qt::Key_Tab);
    press(grid, Qt::Key_F2);
    edit->setText(QStringLiteral("Bad"));
    press(edit, Qt::Key_Tab);
    g->setCurrent(1, 1);

    // The failure is reported on row 4, and the count stays at 2, so the good row 3 is not kept
    // either.
    EXPECT_FALSE(g->saveChanges());
    ASSERT_NE(msgs.last(), nullptr);
    EXPECT_EQ(msgs.last()->text, QStringLiteral("Saving failed: Worse"));
    EXPECT_EQ(msgs.last()->title, QStringLiteral("Validation Error"));
    EXPECT_EQ(g->row(), 4);
    EXPECT_EQ(g->col(), 1);
    EXPECT_TRUE(g->isChanged());
    EXPECT_EQ(judgeCount(), 2);

    // With row 4 fixed, both new rows are stored: 4 judges, plus the heading row makes 5 grid
    // rows.
    g->setText(4, 2, QStringLiteral("Fine"));
    ASSERT_TRUE(g->saveChanges());
    EXPECT_EQ(judgeCount(), 4);
    EXPECT_EQ(g->rows(), 5);
}

TEST_F(GridEditorTest, DeletingGoesByKeyAndKeepsTheGridInStep) {
    msgs.answer(tr::gui::Answer::Yes);
    // The current row is Smith's; after Yes, Jones moves up to row 1.
    g->deleteClicked();
    EXPECT_EQ(msgs.last()->title, QStringLiteral("Deletion Confirmation"));
    EXPECT_EQ(msgs.last()->buttons, tr::gui::Buttons::YesNo);
    EXPECT_EQ(judgeCount(), 1);
    ASSERT_EQ(g->rows(), 2);
    EXPECT_EQ(g->text(1, 2), QStringLiteral("Jones"));
    EXPECT_EQ(g->text(0, 1), QStringLiteral("forename"));

    g->setText(1, 2, QStringLiteral("Jonas"));
    ASSERT_TRUE(g->saveChanges());
    EXPECT_EQ(stored(2), QStringLiteral("Jonas"));

    // The last row: the grid keeps one blank row and counts as unchanged.
    g->setChanged(true);
    msgs.answer(tr::gui::Answer::Yes);
    g->deleteClicked();
    EXPECT_EQ(judgeCount(), 0);
    EXPECT_EQ(g->rows(), 2);
    EXPECT_EQ(g->text(1, 2), QString());
    // The hidden id cell of the heading row is empty as well.
    EXPECT_EQ(g->text(0, 0), QString());
    EXPECT_FALSE(g->isChanged());
}

TEST_F(GridEditorTest, DeletingANewRowOnlyRemovesItFromTheGrid) {
    g->addClicked();
    // The new row is left blank and was never saved.
    press(edit, Qt::Key_Escape);
    ASSERT_EQ(g->rows(), 4);
    msgs.answer(tr::gui::Answer::Yes);
    g->deleteClicked();
    EXPECT_EQ(g->rows(), 3);
    // The database still holds both judges: only the grid row went.
    EXPECT_EQ(judgeCount(), 2);

    msgs.answer(tr::gui::Answer::No);
    // The heading is spoiled first, so the check below shows that afterDelete ran even after No.
    g->setText(0, 1, QStringLiteral("x"));
    g->deleteClicked();
    EXPECT_EQ(g->rows(), 3);
    EXPECT_EQ(g->text(0, 1), QStringLiteral("forename")); // written after No too
}

TEST_F(GridEditorTest, AFailingReloadIsReportedAndBlocksSavingStaleRows) {
    tr::ui::GridTable t = judgesTable(comp);
    // A select on a table that does not exist makes the reload fail.
    t.selectSql = QStringLiteral("SELECT judge_id FROM no_such_table");
    g->setTable(t);
    g->refreshGrid();
    ASSERT_NE(msgs.last(), nullptr);
    EXPECT_EQ(msgs.last()->title, QStringLiteral("Data Error"));
    // After the failed load, a save is refused, and both stored judges stay as they were.
    EXPECT_FALSE(g->saveChanges());
    EXPECT_EQ(judgeCount(), 2);
}

TEST_F(GridEditorTest, WithoutAnOpenConnectionTheWindowIsToldAndNothingEnds) {
    // With no database, refreshGrid reports the failure and returns; the test goes on to try a
    // save.
    g->setDatabase(nullptr);
    g->refreshGrid();
    ASSERT_NE(msgs.last(), nullptr);
    EXPECT_TRUE(msgs.last()->text.startsWith(QStringLiteral("Unable to open database ")));
    EXPECT_FALSE(g->saveChanges());
}

TEST_F(GridEditorTest, LeavingTheEditorForAnotherControlChecksTheText) {
    auto *button = new QPushButton(QStringLiteral("Save"), &host);
    button->show();
    if (!activateHost(&host))
        GTEST_SKIP() << "the platform gives no window the focus";
    press(grid, Qt::Key_Delete);
    ASSERT_TRUE(edit->hasFocus());
    // Moving the focus away runs the cell rule on the empty text. One box is shown, the editor
    // stays open, and the focus comes back to it once events are processed.
    button->setFocus();
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last()->text, kRequired);
    EXPECT_TRUE(g->isEditing());
    QApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());

    edit->setText(QStringLiteral("Smythe"));
    // Valid text is committed when the focus leaves, and no further box is shown.
    button->setFocus();
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(g->text(1, 2), QStringLiteral("Smythe"));
    EXPECT_EQ(msgs.shown().size(), 1u);
}

// Opening a menu or switching to another window is not leaving the cell: an
// empty new row can stay open in the editor while the user reaches File, Exit.
TEST_F(GridEditorTest, MenusAndOtherWindowsTakingTheFocusAskNoCheck) {
    if (!activateHost(&host))
        GTEST_SKIP() << "the platform gives no window the focus";
    press(grid, Qt::Key_Delete);
    ASSERT_TRUE(edit->hasFocus());
    // None of these three focus reasons runs the check, so no box appears and the editor stays
    // open.
    for (Qt::FocusReason why : {Qt::PopupFocusReason, Qt::MenuBarFocusReason, Qt::ActiveWindowFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, why);
        QApplication::sendEvent(edit, &out);
        EXPECT_TRUE(msgs.shown().empty()) << why;
        EXPECT_TRUE(g->isEditing()) << why;
    }
}

// Adding a row while an edit is open checks that edit first: a refused text
// is never committed and no row is added.
TEST_F(GridEditorTest, AddingARowChecksTheOpenEditFirst) {
    g->setCurrent(2, 2);
    // Delete opens an empty editor on Jones's surname.
    press(grid, Qt::Key_Delete);
    // The refused text blocks the add: the grid keeps 3 rows and Jones stays.
    g->addClicked();
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last()->text, kRequired);
    EXPECT_EQ(g->rows(), 3);
    EXPECT_TRUE(g->isEditing());
    EXPECT_EQ(g->text(2, 2), QStringLiteral("Jones"));

    edit->setText(QStringLiteral("Jonas"));
    // Now the text is valid, so it is committed first, and then row 3 is added with its editor
    // open.
    g->addClicked();
    EXPECT_EQ(g->text(2, 2), QStringLiteral("Jonas"));
    EXPECT_EQ(g->rows(), 4);
    EXPECT_EQ(g->row(), 3);
    EXPECT_TRUE(g->isEditing());
}

// A window's hook that fails inside the grid's key handling is the grid's to
// tell: one box with its failure message, and the edit under way stays open
// with its text.
TEST_F(GridEditorTest, AHookThatFailsIsToldByTheGridAndTheEditIsKept) {
    // Every case throws the same DbError from a different hook.
    const auto fail = [] { throw tr::DbError(QStringLiteral("no such table: dancers"), 1); };
    const struct {
        const char *name;
        std::function<void(tr::ui::GridHooks &)> breakHook;
        std::function<void()> act;
        QString editText;
        int row;
    } cases[] = {
        {"a key in the open editor",
         [&](tr::ui::GridHooks &h) { h.extraKey = [&](int key, Qt::KeyboardModifiers, bool inEditor) {
             if (inEditor && key == Qt::Key_B)
                 fail();
         }; },
         [this] {
             typeChar(grid, 'a');
             typeChar(edit, 'b');
         },
         QStringLiteral("ab"), 1},
        {"a key on the grid",
         [&](tr::ui::GridHooks &h) { h.extraKey = [&](int key, Qt::KeyboardModifiers, bool inEditor) {
             if (!inEditor && key == Qt::Key_F2)
                 fail();
         }; },
         [this] { press(grid, Qt::Key_F2); }, QStringLiteral("Smith"), 1},
        {"the new row's defaults", [&](tr::ui::GridHooks &h) { h.newRowDefaults = [&](int) { fail(); }; },
         [this] { g->addClicked(); }, QString(), 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Reloading removes any row added by an earlier case and resets the current cell.
        g->refreshGrid();
        g->setCurrent(1, 2);
        tr::ui::GridHooks h = judgesHooks(g);
        c.breakHook(h);
        g->setHooks(h);
        msgs.clear();
        c.act();
        ASSERT_EQ(msgs.shown().size(), 1u);
        // The box shows the hooks' own failure text, not the error that was thrown.
        EXPECT_EQ(msgs.last()->text, g->hooks().failure.text);
        EXPECT_TRUE(g->isEditing());
        EXPECT_EQ(edit->text(), c.editText);
        // In the add case, the new row 3 stays current with its empty editor open.
        EXPECT_EQ(g->row(), c.row);
        press(edit, Qt::Key_Escape);
    }
}
