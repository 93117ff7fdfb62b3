#pragma once
// The grid editor every grid window edits its table with.
//
// USAGE
//   auto *g = new tr::ui::GridEditor(frame);          // MSFlexGrid1 + txtEdit inside
//   tr::ui::GridHooks h;                              // the window's differences
//   h.loadHeadings = {"Judge_id", "Firstname", "Surname"};
//   h.loadWidths = {0, 4000, 4000};                   // twips, column 0 first
//   h.cellRule = [](int col, const QString &t) -> std::optional<tr::ui::GridMessage> {...};
//   h.saveError = [g](int row) { return "..." + g->text(row, 1); };
//   h.deleteQuestion = "Are you sure ...? \r\nIt will ...";
//   g->setHooks(h);
//   g->setTable(table);                               // GridTable (GridRecords.h): query, insert, update, remove
//   g->setDatabase(&db());                            // the window's own connection (ChildWindow)
//   g->refreshGrid();                                // load
//   CmdAdd -> g->addClicked(); CmdSave -> g->saveChanges(); cmdDel -> g->deleteClicked();
//   In a ChildWindow: on(g, &GridEditor::changedChanged, operation, &ChildWindow::setChanged)
//   and override saveChanges() to return g->saveChanges(), so the window's
//   save question saves the grid (confirmUnload does the same for other hosts).
// Keys reach the editor through event filters on the grid and txtEdit, so
// Escape in txtEdit closes the ChildWindow (with its question); a window
// that stays open keeps the edit, its editor open as it was. See
// JudgesWindow.
//
// Rows and columns use the grid's own numbering: rows 0 .. fixedRows-1 are the
// headings (shown in the header), data rows follow; column 0 is hidden and
// holds the row id. Data row fixedRows + i shows record i of records(); rows
// after the records are new. A window without a GridTable (the marks grids)
// can use the editing side alone and load and save its cells itself.
// Every hook has a default; the hook API stays stable.

#include "platform/CellRefused.h"
#include "platform/FailureLog.h"
#include "platform/gui/KeyPresses.h"
#include "platform/gui/MessageBox.h"
#include "ui/GridRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QTableWidget;

namespace tr::ui {

struct GridMessage {
    QString text;
    QString title = QStringLiteral("Validation Error");
    gui::Icon icon = gui::Icon::Exclamation;
};

class ChildWindow;
class GridEditor;

// How a delete ended: the user said No, the row went, or the only data row
// was emptied in its place.
enum class DeleteOutcome { Declined, RowRemoved, LastRowCleared };

// Whether a key's text opens the editor on the grid with itself: any
// printable text in any script, not a blank or a control character.
bool startsEdit(const QString &typed);

// A text box outside a grid that takes only what a cell of its field takes,
// however the text comes in (typed, pasted by key or menu, dropped): a
// paste loses the line break a copied cell ends in; a control character,
// which a backup can't carry, or more characters than `column` of `table`
// holds, is refused with the cell's message (the field named `field`), and
// the box keeps the text it had.
void takeOnlyWhatACellTakes(QLineEdit *box, const QString &field, const QString &table, const QString &column);

struct GridHooks {
    // Layout and headings.
    int fixedRows = 1;                // heading rows (age groups: 2)
    QStringList loadHeadings;         // row 0 at load, column 0 first
    QList<int> loadWidths;            // twips, column 0 first
    // Row 0 when records are read: the field names when empty. `readHeadingsSet`
    // false leaves the headings as they are.
    bool readHeadingsSet = true;
    QStringList readHeadings;
    QList<int> readWidths;            // empty: widths left as they are
    bool clearBeforeRead = false;     // the reload clears every cell first
    std::function<void(GridEditor &)> onEmpty; // reading no record; default: nothing

    // Editing.
    bool singleColumn = false;        // Tab and Enter move down
    bool openMarksChanged = true;     // startEdit sets the changed flag
    // Escape in the open editor drops the edit before the window closes, so
    // its save question saves the cells as they stood (the marks grids); a
    // window that stays open gets it back, its editor open as it was.
    bool escapeDropsEdit = false;
    // Empty optional: accepted. May throw: the failure message is shown.
    // Asked of the open cell on every way out of it (a key, a click, a
    // button, a save) and, at a save, of every cell the save would write.
    std::function<std::optional<GridMessage>(int col, const QString &text)> cellRule;
    // What goes into the cell once the rule accepted `text`; default: as typed.
    std::function<QString(int col, const QString &text)> acceptedText;
    // Once the cell rule accepted an edit (row in the grid's numbering),
    // before it goes into its cell: false drops the edit, the cell keeping
    // its text. May ask the user; may throw.
    std::function<bool(int row, int col, const QString &text)> mayCommit;
    GridMessage failure{QStringLiteral("There was an error! Re-enter or Hit <Escape> to exit")};
    // Called after the grid's and the editor's own key handling (F2 lists...).
    std::function<void(int key, Qt::KeyboardModifiers mods, bool inEditor)> extraKey;

    // Rows.
    QString placeholderId = QStringLiteral("0");
    std::function<bool(int row)> rowHasEmptyCell; // default: any of columns 1.. empty
    std::function<void(int row)> newRowDefaults;  // fills an appended row
    // A new row holding nothing to store (cells indexed by column, the id
    // first): no rule asks about it and the save drops it. Default:
    // GridRecords::isBlankRow.
    std::function<bool(const QStringList &cells)> rowIsBlank;

    // Saving.
    // Once every cell to be written passed its rule, before anything is
    // written: false stops the save (the user has been told). May throw.
    std::function<bool()> beforeWrite;
    std::function<QString(int row)> saveError;    // text naming the row
    QString saveErrorTitle = QStringLiteral("Validation Error");

    // Deleting.
    QString deleteQuestion;
    // After the delete question was answered (and the record deleted).
    std::function<void(GridEditor &, DeleteOutcome)> afterDelete;
};

// What a grid's save says when the disk stopped it (full, read-only): the
// disk is named after it (writeStopNote), never the record.
inline constexpr const char *kNothingSavedText = "Nothing was saved: your changes are still on screen.";

// The message of a grid row that could not be saved: what failed on which
// row (`failed` then `name`), what to check (`check`; empty: a line break),
// then the advice every grid gives. The events grid has always spelt it "lose".
enum class Spelling { Loose, Lose };
QString saveErrorText(const QString &failed, const QString &name, const QString &check = QString(),
                      Spelling spelling = Spelling::Loose);

class GridEditor : public QWidget {
    Q_OBJECT
public:
    explicit GridEditor(QWidget *parent = nullptr);
    ~GridEditor() override;

    void setHooks(GridHooks hooks);
    const GridHooks &hooks() const { return hooks_; }
    void setTable(GridTable table) { records_.setTable(std::move(table)); }
    GridRecords &records() { return records_; }
    // The window's own connection; null or closed: loads and saves say so.
    void setDatabase(Database *db) { db_ = db; }

    QTableWidget *grid() const { return grid_; }
    QLineEdit *editor() const { return edit_; }

    // The grid in its own numbering.
    int rows() const;
    int cols() const;
    void setRows(int rows);
    void setCols(int cols);
    int row() const;
    int col() const;
    void setCurrent(int row, int col);
    QString text(int row, int col) const;
    void setText(int row, int col, const QString &text);
    void setColWidth(int col, int twips);
    int colWidth(int col) const; // twips
    void clearCells();           // every cell, headings included
    int dataRows() const { return toDataRow(rows()); }
    // The one pair that turns the grid's numbering (headings first) into
    // data rows (0-based, as the records and CellRefused count) and back.
    int toDataRow(int gridRow) const { return gridRow - hooks_.fixedRows; }
    int toGridRow(int dataRow) const { return dataRow + hooks_.fixedRows; }

    bool isChanged() const { return changed_; }
    void setChanged(bool changed);
    int addedRows() const { return added_; }
    bool isEditing() const { return editing_; }
    // The cell the editor was last opened over.
    int editRow() const { return editRow_; }
    int editCol() const { return editCol_; }
    // The open editor holds text the user typed over its cell: not yet a
    // change of the grid, but not to be dropped without a question.
    bool holdsTypedText() const;

    // The editing procedures. A pasted text loses the line break a copied
    // cell ends in; one that still holds a control character is refused.
    void startEdit(const QString &typedOrPasted, bool caretAtEnd = false);
    void positionEditor();
    void commitEdit();
    // `byKey`: a key closes the edit and moves on (Tab, Enter, an arrow),
    // and more keys may be on their way.
    bool validateCell(bool byKey = false);
    // Asked from a hook under validateCell: a key is closing the edit.
    bool closingByKey() const { return closingByKey_; }
    // An open edit checked and put into its cell, as leaving the editor for
    // a button does, the grid then holding the keys; false when refused
    // (the user has been told and the edit goes on).
    bool leaveEdit();

    // Loading, saving, adding and deleting.
    void refreshGrid();
    void readValues();
    std::vector<QStringList> gridRows() const; // data rows' cells, column 0 first
    // Every way a grid is saved comes here: the open cell passes its rule
    // first (refused, it stays open with its text), then every cell the
    // save would change, however it got there; a refused one is told and
    // opened to correct. Nothing is written then, and false. "Changes
    // Saved!" is said only once the rows were written.
    bool saveChanges();
    void showChangesSaved();
    // The one way a refused write is shown in a grid: its text under its
    // title (a row the database refused is also logged under `where`), then
    // the cursor on the refused cell; a refused row puts it in `firstColumn`,
    // as does a column before it.
    void showRefusal(const CellRefused &refusal, const FailureContext &where, int firstColumn = 1);
    bool rowHasEmptyCell(int row) const;
    void addClicked();
    void deleteClicked();
    // The save question before the window closes: true when it may close.
    bool confirmUnload();

signals:
    void changedChanged(bool changed);
    // The editor opened over cell (row, col).
    void editorOpened(int row, int col);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    // What a single window's grid does differently, in a class of its own;
    // the defaults suit every other grid.
    // A locked row can be neither edited nor deleted.
    virtual bool rowLocked(int /*row*/) const { return false; }
    // After Yes to the delete question, before anything is deleted; false
    // leaves the row as it is.
    virtual bool mayDelete(int /*row*/) { return true; }
    // Whether a save inserts the new rows.
    virtual bool savesNewRows() const { return true; }
    // Whether Add enables a grid switched off (as empty).
    virtual bool addEnablesGrid() const { return true; }
    // Whether Enter or Down on the last row adds a row.
    virtual bool addsRowAtEnd() const { return true; }
    // A key before the grid's and the editor's own key tables (after the
    // window's Escape); true when it was used. A grid with a key table of its
    // own answers every key it knows here.
    virtual bool keyFirst(QKeyEvent * /*e*/, bool /*inEditor*/) { return false; }

private:
    bool gridKey(QKeyEvent *e);
    bool editorKey(QKeyEvent *e);
    void refuseNotOneCell();
    // The window the grid sits in, whose keys and save question it shares.
    ChildWindow *hostWindow() const;
    void moveAfterEdit(int key, bool shift);
    void dropEdit();
    // The edit under way, to be opened again over its cell as it was.
    struct OpenEdit {
        int row, col;
        QString text;
        int caret, selectionStart, selectionLength;
    };
    std::optional<OpenEdit> openEdit() const;
    void reopen(const OpenEdit &typed);
    void gridScrolled();
    void editorFocusLost();
    void cellLeft();
    bool editable(int row) const;
    bool blankNewRow() const;
    bool rowIsBlank(const QStringList &cells) const;
    // Why the rule refuses `text` in column `col`: a control character, or
    // the window's cell rule. May throw (the window's rule).
    std::optional<GridMessage> cellRefusal(int col, const QString &text) const;
    // Data row `index` of `rows` holds what a save stores anew: a new row
    // holding something, or a stored one that differs from its record.
    bool rowWritten(const std::vector<QStringList> &rows, int index) const;
    // The cells a save would change, each through its rule (a stored row's
    // cells as read are not the user's to answer for); false when one was
    // refused (told, and its cell opened to correct).
    bool writtenCellsPass(const std::vector<QStringList> &rows);
    bool showLoadError(const QString &what);
    // `operation` named after the window holding the grid, in that window's competition.
    FailureContext failureContext(const QString &operation) const;
    // The grid's guard: runs a window's hook (its key tables, a row's
    // check, a new row's defaults) from inside the grid; what it throws
    // (what gui::guarded catches) is told with the grid's failure message
    // and logged under `operation`, and the edit under way is kept, so
    // nothing goes past the event filter. False when the hook failed.
    bool runHook(const QString &operation, const std::function<void()> &hook);
    // keyFirst under the grid's guard: a key whose handling failed is used up.
    bool guardedKeyFirst(QKeyEvent *e, bool inEditor);
    // Shows a box over the grid (`show`), busy while it is up; the edit under
    // way then gets the keys back, text and all.
    void boxOverEdit(const std::function<void()> &show);
    // Logs `failure` and shows `m`.
    void reportFailure(const QString &operation, const std::exception &failure, const GridMessage &m);
    void setHeading(int row, int col, const QString &text);
    QString heading(int row, int col) const;
    void applyHeadings(const QStringList &row0, const QStringList &row1);
    void applyWidths(const QList<int> &widths);

    GridHooks hooks_;
    GridRecords records_;
    Database *db_ = nullptr;
    QTableWidget *grid_;
    QLineEdit *edit_;
    QStringList headings_[2];
    QList<int> widths_;
    bool changed_ = false;
    bool editing_ = false;
    bool busy_ = false; // a check's or a hook's message box is up
    // The keys pressed and released in the grid and its editor: Escape
    // acts on a press, not its repeats.
    gui::KeyPresses presses_;
    bool refocus_ = false; // a refused edit is taking the focus back
    bool closingByKey_ = false;
    bool usable_ = true;
    int added_ = 0;
    int saves_ = 0; // saveChanges runs: a save under a question took the edit
    int editRow_ = -1;
    int editCol_ = -1;
};

} // namespace tr::ui
