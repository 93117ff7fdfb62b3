/*
 * Wraps a GridEditor as the three-judge marks grid. The constructor gives it a cell rule built on
 * Check_Mark and a hidden number-search overlay. load fills the grid from MarksRow values kept in
 * rows_, and edits reads the mark texts back against those rows' keys for the write-back. Keys
 * reach key() through ThreeJudgeGrid's keyFirst, which sends keys on the grid to gridKey and keys
 * in the open editor to editorKey before GridEditor sees them. The editor's row 0 holds the
 * headings, so data row i is toGridRow(i). Columns 1 to 3 are zero-width, and keepInMarkColumns
 * keeps the cursor out of them.
 */
#include "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.h"

#include "ui/forms/Controls.h"
#include "ui/forms/GridEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace tr::scrut::threejudge {

namespace {

constexpr int kNumColumn = 0;
// Room the heading's frame and margins take from a column's width.
constexpr int kHeadingPadding = 12;

// `text` broken between words into lines no wider than `width`; a word
// wider than that is broken between its letters, so no part is cut off.
QString wrapped(const QString &text, const QFontMetrics &fm, int width) {
    QStringList lines;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word joins the last line only when the joined text still fits. Example: if "Anne
        // Smith" fits but "Anne Smith Jones" does not, "Jones" starts a second line.
        if (!lines.isEmpty() && fm.horizontalAdvance(lines.last() + QLatin1Char(' ') + word) <= width) {
            lines.last() += QLatin1Char(' ') + word;
            continue;
        }
        lines << QString();
        for (const QChar c : word) {
            // A new line starts only before a letter that would overflow a non-empty line, so a
            // single letter wider than `width` still gets a line of its own.
            if (!lines.last().isEmpty() && fm.horizontalAdvance(lines.last() + c) > width)
                lines << QString();
            lines.last() += c;
        }
    }
    return lines.join(QLatin1Char('\n'));
}
// Judge 3's column, 6.
constexpr int kLastMarkColumn = kFirstMarkColumn + 2;
constexpr int kNumWidth = 500;
constexpr int kMarkMargin = 1000; // twips of the grid that aren't mark columns
// Column widths are given to the grid editor in twips; the grid's pixel width is turned into twips
// at this rate.
constexpr int kTwipsPerPixel = 15;

} // namespace

// The marks grid answers every key its own table knows before the grid editor's.
class ThreeJudgeGrid : public tr::ui::GridEditor {
public:
    ThreeJudgeGrid(QWidget *parent, ThreeJudgeMarksEditor *owner) : GridEditor(parent), owner_(owner) {}

protected:
    bool keyFirst(QKeyEvent *e, bool inEditor) override { return owner_->key(e, inEditor); }

private:
    ThreeJudgeMarksEditor *owner_;
};

ThreeJudgeMarksEditor::ThreeJudgeMarksEditor(QWidget *gridParent, QWidget *window) : QObject(gridParent) {
    editor_ = new ThreeJudgeGrid(gridParent, this);
    // A layout is made only when gridParent has none, so a layout the caller set up is kept and
    // the grid is added to it.
    if (!gridParent->layout()) {
        auto *lay = new QVBoxLayout(gridParent);
        lay->setContentsMargins(6, 16, 6, 6);
    }
    gridParent->layout()->addWidget(editor_);
    grid()->setToolTip(QStringLiteral("Use arrow keys to navigate"));

    tr::ui::GridHooks h;
    h.openMarksChanged = true;
    h.escapeDropsEdit = true;
    // The column is ignored: every editable cell is checked as a mark. A refused text shows
    // MarkCheck's own message.
    h.cellRule = [](int, const QString &text) -> std::optional<tr::ui::GridMessage> {
        const MarkCheck c = Check_Mark(text);
        if (c.accepted())
            return std::nullopt;
        return tr::ui::GridMessage{c.message()};
    };
    editor_->setHooks(h);
    editor_->setCols(kMarksColumns);
    // With no data rows yet, the row count is just the rows before data row 0.
    editor_->setRows(editor_->toGridRow(0));

    searchFrame_ = new QGroupBox(QStringLiteral("Enter No"), window);
    searchFrame_->setObjectName(QStringLiteral("frm_no"));
    auto *lay = new QVBoxLayout(searchFrame_);
    searchBox_ = new QLineEdit(searchFrame_);
    searchBox_->setObjectName(QStringLiteral("txt_enter_no"));
    searchBox_->setToolTip(QStringLiteral("Enter the number to search on"));
    lay->addWidget(searchBox_);
    searchFrame_->hide();
    tr::ui::makeOverlay(searchFrame_);
    searchBox_->installEventFilter(this);
    grid()->installEventFilter(this);

    // Only a change of the flag to true emits edited, so clearing the flag does not report a
    // change.
    connect(editor_, &tr::ui::GridEditor::changedChanged, this, [this](bool on) {
        if (on)
            emit edited();
    });
    // After the editor's own handler, so an open edit is committed first.
    connect(grid(), &QTableWidget::currentCellChanged, this, [this] { keepInMarkColumns(); });
}

ThreeJudgeMarksEditor::~ThreeJudgeMarksEditor() = default;

QTableWidget *ThreeJudgeMarksEditor::grid() const { return editor_->grid(); }
QLineEdit *ThreeJudgeMarksEditor::txtEdit() const { return editor_->editor(); }

// The number and the hidden key are never current, so no edit can reach them.
void ThreeJudgeMarksEditor::keepInMarkColumns() {
    // Reached by a click, or anything else that makes a number or key cell current. Example: a
    // click on row 3's Num makes row 3, column 4 current. The second currentCellChanged this
    // causes finds column 4 and does nothing.
    const int c = grid()->currentColumn();
    if (c >= 0 && c < kFirstMarkColumn && grid()->currentRow() >= 0)
        grid()->setCurrentCell(grid()->currentRow(), kFirstMarkColumn);
}

bool ThreeJudgeMarksEditor::load(const std::vector<MarksRow> &rows) {
    // With no rows, it returns before committing, so the previous rows and any open edit are left
    // as they were.
    if (rows.empty())
        return false;
    {
        // An edit left open is dropped with the rows it belonged to.
        const bool was = editor_->isChanged();
        // The blocker keeps commitEdit's changedChanged from emitting edited, and restoring `was`
        // leaves the changed flag as it was before the commit.
        QSignalBlocker block(editor_);
        editor_->commitEdit();
        editor_->setChanged(was);
    }
    // edits() pairs rows_[i] with grid data row i, so this copy must match the order the rows are
    // written into the grid.
    rows_ = rows;
    grid()->setEnabled(true);
    editor_->setCols(kMarksColumns);
    editor_->setRows(editor_->toGridRow(int(rows.size())));
    const QStringList headings{QStringLiteral("Num"), QString(), QString(), QString(), QStringLiteral("Judge 1"),
                               QStringLiteral("Judge 2"), QStringLiteral("Judge 3")};
    for (int c = 0; c < kMarksColumns; ++c)
        editor_->setText(0, c, headings[c]);
    for (size_t i = 0; i < rows.size(); ++i) {
        const QStringList cells = rows[i].cells();
        for (int c = 0; c < kMarksColumns; ++c)
            editor_->setText(editor_->toGridRow(int(i)), c, cells.value(c));
    }
    editor_->setColWidth(kNumColumn, kNumWidth);
    // Width 0 hides the competition, event and dance key columns.
    for (int c = 1; c < kFirstMarkColumn; ++c)
        editor_->setColWidth(c, 0);
    fitMarkColumns();
    // The blocker stops keepInMarkColumns and the editor's handlers from reacting. A valid current
    // cell in a mark column is kept across reloads.
    if (grid()->currentRow() < 0 || grid()->currentColumn() < kFirstMarkColumn) {
        QSignalBlocker block(grid());
        grid()->setCurrentCell(0, kFirstMarkColumn);
    }
    return true;
}

void ThreeJudgeMarksEditor::clear() {
    {
        // Same commit as in load: an open edit is closed without marking the window changed.
        const bool was = editor_->isChanged();
        QSignalBlocker block(editor_);
        editor_->commitEdit();
        editor_->setChanged(was);
    }
    rows_.clear();
    editor_->clearCells();
}

int ThreeJudgeMarksEditor::rowCount() const { return int(rows_.size()); }

void ThreeJudgeMarksEditor::setJudgeHeading(int place, const QString &name) {
    // Places 1 to 3 map to columns 4 to 6. The whole name is stored in heading row 0, and only the
    // drawn header item is wrapped.
    editor_->setText(0, kFirstMarkColumn + place - 1, name);
    wrapJudgeHeadings();
}

void ThreeJudgeMarksEditor::wrapJudgeHeadings() {
    QHeaderView *header = grid()->horizontalHeader();
    const QFontMetrics fm(header->font());
    // The column count is checked because the grid may have fewer columns after clear.
    for (int c = kFirstMarkColumn; c <= kLastMarkColumn && c < grid()->columnCount(); ++c) {
        QTableWidgetItem *item = grid()->horizontalHeaderItem(c);
        if (!item)
            continue;
        // The name itself stays the heading's text; only what is drawn wraps.
        const QString shown = wrapped(editor_->text(0, c), fm, grid()->columnWidth(c) - kHeadingPadding);
        // The header item is rewritten only when its wrapped text differs.
        if (item->text() != shown)
            item->setText(shown);
    }
}

QString ThreeJudgeMarksEditor::judgeHeading(int place) const {
    // Returns the unwrapped name stored by setJudgeHeading, not the wrapped text drawn in the
    // header.
    return editor_->text(0, kFirstMarkColumn + place - 1);
}

QStringList ThreeJudgeMarksEditor::numbers() const {
    QStringList out;
    // Bounded by both the grid's data rows and rows_, so neither can be read past its end.
    for (int i = 0; i < editor_->dataRows() && i < rowCount(); ++i)
        out << editor_->text(editor_->toGridRow(i), kNumColumn);
    return out;
}

std::vector<MarksEdit> ThreeJudgeMarksEditor::edits() const {
    std::vector<MarksEdit> out;
    for (size_t i = 0; i < rows_.size(); ++i) {
        MarksEdit e;
        e.competitorId = rows_[i].competitorId;
        for (int j = 0; j < 3; ++j)
            e.marks[size_t(j)] = editor_->text(editor_->toGridRow(int(i)), kFirstMarkColumn + j);
        out.push_back(e);
    }
    return out;
}

void ThreeJudgeMarksEditor::fitMarkColumns() {
    // Does nothing while the grid is disabled or before all seven columns exist.
    if (!grid()->isEnabled() || editor_->cols() < kMarksColumns)
        return;
    const int width = grid()->width() * kTwipsPerPixel;
    // Example: a 400-pixel grid is 6000 twips; 6000 − 1000 = 5000; 5000 / 3 = 1666.67, which
    // rounds to 1667 twips per column. Below the margin, each column is held at 15 twips, one
    // pixel.
    const int each = int(std::lround(std::lround(double(width - kMarkMargin)) / 3.0));
    for (int c = kFirstMarkColumn; c <= kLastMarkColumn; ++c)
        editor_->setColWidth(c, std::max(each, kTwipsPerPixel));
    wrapJudgeHeadings();
}

void ThreeJudgeMarksEditor::toggleSearch() {
    // The box is emptied both when it is hidden and when it is shown.
    if (searchFrame_->isVisible()) {
        searchFrame_->hide();
        searchBox_->clear();
    } else {
        searchFrame_->show();
        searchFrame_->raise();
        searchBox_->setFocus();
        searchBox_->clear();
    }
}

void ThreeJudgeMarksEditor::hideSearch() { searchFrame_->hide(); }

bool ThreeJudgeMarksEditor::searchShown() const { return searchFrame_->isVisible(); }

void ThreeJudgeMarksEditor::searchNumber() {
    searchFrame_->hide();
    // Find_Number needs an exact text match. With no match, the box is emptied and the cursor
    // stays put.
    const int at = Find_Number(numbers(), searchBox_->text());
    if (at < 0) {
        searchBox_->clear();
        return;
    }
    grid()->setFocus();
    editor_->setCurrent(editor_->toGridRow(at), kFirstMarkColumn);
    // Table row `at` is data row `at`, since the headings live in the horizontal header. If the
    // cell has no item, the view scrolls to its model index.
    if (QTableWidgetItem *it = grid()->item(at, kFirstMarkColumn))
        grid()->scrollToItem(it, QAbstractItemView::PositionAtTop);
    else
        grid()->scrollTo(grid()->model()->index(at, kFirstMarkColumn), QAbstractItemView::PositionAtTop);
}

void ThreeJudgeMarksEditor::gotoFirstMark() {
    if (rowCount() == 0)
        return;
    grid()->setFocus();
    firstMarkCurrent();
}

void ThreeJudgeMarksEditor::firstMarkCurrent() {
    if (rowCount() == 0)
        return;
    editor_->setCurrent(editor_->toGridRow(0), kFirstMarkColumn);
    grid()->scrollToTop();
}

void ThreeJudgeMarksEditor::startEdit(const QString &text, bool caretAtEnd) {
    // Nothing starts on the heading row.
    if (editor_->toDataRow(editor_->row()) < 0)
        return;
    // "*" never goes into a cell: it counts as a change and opens the search box, even when the
    // box is already shown.
    if (text == QLatin1String("*")) {
        editor_->setChanged(true);
        searchFrame_->show();
        searchFrame_->raise();
        searchBox_->setFocus();
        searchBox_->clear();
        return;
    }
    editor_->startEdit(text, caretAtEnd);
}

// ---- keys

bool ThreeJudgeMarksEditor::key(QKeyEvent *e, bool inEditor) { return inEditor ? editorKey(e) : gridKey(e); }

void ThreeJudgeMarksEditor::moveDown() {
    const int r = editor_->row();
    // moveDown stops at the last row; moveUp below stops at the first data row.
    if (r < editor_->rows() - 1)
        editor_->setCurrent(r + 1, editor_->col());
}

void ThreeJudgeMarksEditor::moveUp() {
    const int r = editor_->row();
    if (r > editor_->toGridRow(0))
        editor_->setCurrent(r - 1, editor_->col());
}

// Enter: down the column; from the last row on to the next judge's first row.
void ThreeJudgeMarksEditor::enterMove() {
    const int r = editor_->row(), c = editor_->col();
    // Example: Enter on the last row in column 5 goes to row 1, column 6. In column 6 it stays in
    // column 6 and goes back to the top.
    if (r >= editor_->rows() - 1) {
        editor_->setCurrent(editor_->toGridRow(0), c < kLastMarkColumn ? c + 1 : c);
        grid()->scrollToTop();
    } else {
        editor_->setCurrent(r + 1, c);
    }
}

bool ThreeJudgeMarksEditor::gridKey(QKeyEvent *e) {
    // Returning false on the heading row, or with no rows, lets GridEditor handle the key.
    if (editor_->toDataRow(editor_->row()) < 0 || rowCount() == 0)
        return false;
    const int k = e->key();
    // The keypad flag is dropped so keypad keys count the same as the main keys in the comparisons
    // that follow.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool ctrlOnly = mods == Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    // The move happens at once: keys typed ahead are handled after it, in
    // the order typed, each on the cell it was typed on.
    if (k == Qt::Key_Backtab || (k == Qt::Key_Tab && shift)) {
        moveUp();
    } else if (k == Qt::Key_Tab || k == Qt::Key_Return || k == Qt::Key_Enter) {
        enterMove();
    } else if (k == Qt::Key_F2) {
        startEdit(QString(), false);
    } else if ((k == Qt::Key_8 && (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) ||
               k == Qt::Key_Asterisk) {
        // The keypad's * types a character into the grid: it counts as the start of an edit.
        if (k == Qt::Key_Asterisk && (e->modifiers() & Qt::KeypadModifier))
            editor_->setChanged(true);
        toggleSearch();
    } else if (ctrlOnly && k == Qt::Key_V) {
        // The clipboard text opens an edit with the caret at its end; it is only checked when the
        // editor is left.
        startEdit(QGuiApplication::clipboard()->text(), true);
    } else if (ctrlOnly && k == Qt::Key_C) {
        QGuiApplication::clipboard()->setText(editor_->text(editor_->row(), editor_->col()));
    } else if (ctrlOnly && k == Qt::Key_X) {
        // Emptying a cell is a change like any other edit.
        QGuiApplication::clipboard()->setText(editor_->text(editor_->row(), editor_->col()));
        editor_->setText(editor_->row(), editor_->col(), QString());
        editor_->setChanged(true);
        grid()->setFocus();
    } else if (k == Qt::Key_Delete) {
        startEdit(QStringLiteral("DEL"), false);
    } else if (tr::ui::startsEdit(e->text())) {
        // What is typed goes in as typed, with Shift too ("D" disqualifies as
        // "d" does; a keyboard that types digits with Shift types marks);
        // Ctrl and Alt start nothing.
        if (!(mods & (Qt::ControlModifier | Qt::AltModifier)))
            startEdit(e->text(), true);
    } else {
        // Keys not handled here go on to GridEditor.
        return false;
    }
    return true;
}

bool ThreeJudgeMarksEditor::editorKey(QKeyEvent *e) {
    const int k = e->key();
    // Backtab counts as Shift+Tab even when Shift is not reported.
    const bool shift = k == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
    auto leave = [this]() {
        // If the text is refused, the editor stays open, no move happens, and the key is still
        // consumed.
        if (!editor_->validateCell(true))
            return false;
        grid()->setFocus();
        return true;
    };
    QLineEdit *ed = txtEdit();
    switch (k) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab goes on as Enter does: from the last row to the next judge's
        // first, so the next mark typed never lands on the last dancer's.
        if (leave())
            shift ? moveUp() : enterMove();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (leave())
            enterMove();
        return true;
    case Qt::Key_Up:
        if (leave())
            moveUp();
        return true;
    case Qt::Key_Down:
        if (leave())
            moveDown();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int end = ed->hasSelectedText() ? ed->selectionEnd() : ed->cursorPosition();
        // The edge is measured at the selection's end, or at the caret when nothing is selected.
        // Example: with "75" and the caret at 2, Right leaves the cell; with the caret at 1, it
        // moves the caret instead.
        const bool atEdge = k == Qt::Key_Left ? end <= 0 : end >= int(ed->text().size());
        if (!atEdge)
            return false; // the caret moves inside the text
        if (leave()) {
            const int c = editor_->col();
            // Left and Right stop at judge 1's and judge 3's columns.
            if (k == Qt::Key_Left && c > kFirstMarkColumn)
                editor_->setCurrent(editor_->row(), c - 1);
            else if (k == Qt::Key_Right && c < kLastMarkColumn)
                editor_->setCurrent(editor_->row(), c + 1);
        }
        return true;
    }
    default:
        // Other keys go to the line edit as typed.
        return false;
    }
}

bool ThreeJudgeMarksEditor::eventFilter(QObject *watched, QEvent *event) {
    if (watched == searchBox_) {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                searchNumber();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // When focus is lost, the box is hidden but its text is left as it was.
            searchFrame_->hide();
        }
    } else if (watched == grid() && event->type() == QEvent::Resize) {
        // The grid's own size, once its frame has laid it out: right from the first load.
        fitMarkColumns();
    }
    // Every event is also passed on, including the Resize that triggered fitMarkColumns.
    return QObject::eventFilter(watched, event);
}

} // namespace tr::scrut::threejudge
