#include "ui/forms/GridEditor.h"

#include "app/State.h"
#include "db/ColumnValues.h"
#include "platform/gui/ReportFailure.h"
#include "ui/forms/ChildWindow.h"
#include "ui/forms/WindowServices.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace tr::ui {

namespace {

constexpr int kTwipsPerPixel = 15;

bool isNavigationKey(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

Qt::KeyboardModifiers plainMods(Qt::KeyboardModifiers m) { return m & ~Qt::KeypadModifier; }

const char *kNotOneCell = "Line breaks, tabs and other control characters can't go into a cell! "
                          "Paste the text of one cell at a time.";

// Text pasted into a cell: a copied spreadsheet cell ends in a line break,
// and that one goes. Nothing when a control character is left (several
// cells, a NUL), which the cell would keep out of sight.
std::optional<QString> oneCell(QString text) {
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    if (db::textProblem(text))
        return std::nullopt;
    return text;
}

} // namespace

QString saveErrorText(const QString &failed, const QString &name, const QString &check, Spelling spelling) {
    return failed + name + (check.isEmpty() ? QStringLiteral("\r\n") : check) +
           QStringLiteral("Please fix this record and save again, otherwise you may ") +
           (spelling == Spelling::Lose ? QStringLiteral("lose") : QStringLiteral("loose")) +
           QStringLiteral(" some data!\r\nIf problems persist, try deleting this record or closing this window!");
}

namespace {

// Refuses, for a box outside the grids, what a cell of its field refuses,
// remembering why for the message that follows.
class CellTextValidator : public QValidator {
public:
    CellTextValidator(QLineEdit *box, QString field, QString table, QString column)
        : QValidator(box), field_(std::move(field)), table_(std::move(table)), column_(std::move(column)) {}

    State validate(QString &input, int &) const override {
        if (db::textProblem(input))
            refused_ = QLatin1String(kNotOneCell);
        else if (const std::optional<QString> tooLong = db::lengthProblem(table_, column_, field_, input))
            refused_ = *tooLong;
        else
            return Acceptable;
        return Invalid;
    }
    const QString &refused() const { return refused_; }

private:
    QString field_, table_, column_;
    mutable QString refused_;
};

// The box's paste by key: a copied cell's last line break goes first.
class PasteOneCell : public QObject {
public:
    explicit PasteOneCell(QLineEdit *box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return false;
        if (static_cast<QKeyEvent *>(event)->isAutoRepeat())
            return true; // a held paste pastes once
        if (const std::optional<QString> text = oneCell(QGuiApplication::clipboard()->text()))
            box_->insert(*text); // the validator has its say
        else
            gui::message(QLatin1String(kNotOneCell), QStringLiteral("Validation Error"), gui::Icon::Exclamation,
                         gui::Buttons::Ok, box_);
        return true;
    }

private:
    QLineEdit *box_;
};

} // namespace

void takeOnlyWhatACellTakes(QLineEdit *box, const QString &field, const QString &table, const QString &column) {
    auto *rule = new CellTextValidator(box, field, table, column);
    box->setValidator(rule);
    box->installEventFilter(new PasteOneCell(box));
    QObject::connect(box, &QLineEdit::inputRejected, box, [box, rule] {
        gui::message(rule->refused(), QStringLiteral("Validation Error"), gui::Icon::Exclamation, gui::Buttons::Ok,
                     box);
    });
}

bool startsEdit(const QString &typed) {
    if (typed.isEmpty())
        return false;
    const QList<uint> chars = typed.toUcs4();
    if (QChar::isSpace(chars.front()))
        return false;
    for (uint c : chars)
        if (!QChar::isPrint(c))
            return false;
    return true;
}

GridEditor::GridEditor(QWidget *parent) : QWidget(parent) {
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("MSFlexGrid1"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setTabKeyNavigation(false);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->horizontalHeader()->setSectionsClickable(false);
    grid_->setWordWrap(false);
    lay->addWidget(grid_);

    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("txtEdit"));
    edit_->setFrame(false);
    edit_->hide();

    setCols(2);
    setRows(2);

    // The grid's and the editor's own keys. Escape in the editor closes the
    // window from here, so that a window that stays open keeps the edit.
    grid_->installEventFilter(this);
    edit_->installEventFilter(this);
    edit_->setProperty(kHandlesEscape, true);

    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { cellLeft(); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] {
        if (editable(row()))
            startEdit(QString());
    });
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { gridScrolled(); });
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { gridScrolled(); });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (editing_)
            positionEditor();
    });
}

GridEditor::~GridEditor() { editing_ = false; }

void GridEditor::setHooks(GridHooks hooks) {
    hooks_ = std::move(hooks);
    if (hooks_.fixedRows < 1)
        hooks_.fixedRows = 1;
    if (hooks_.fixedRows > 2)
        hooks_.fixedRows = 2;
    applyHeadings(hooks_.loadHeadings, {});
    if (!hooks_.loadWidths.isEmpty())
        applyWidths(hooks_.loadWidths);
}

// ---- the grid in its own numbering

int GridEditor::rows() const { return toGridRow(grid_->rowCount()); }
int GridEditor::cols() const { return grid_->columnCount(); }

void GridEditor::setRows(int n) {
    grid_->setRowCount(std::max(0, toDataRow(n)));
}

void GridEditor::setCols(int n) {
    const int old = grid_->columnCount();
    grid_->setColumnCount(n);
    for (QStringList &h : headings_)
        while (h.size() < n)
            h << QString();
    while (widths_.size() < n)
        widths_ << -1;
    for (int c = old; c < n; ++c)
        setHeading(0, c, headings_[0].value(c));
    if (n > 0)
        grid_->setColumnHidden(0, true);
}

int GridEditor::row() const {
    const int r = grid_->currentRow();
    return r < 0 ? 0 : toGridRow(r);
}

int GridEditor::col() const {
    const int c = grid_->currentColumn();
    return c < 0 ? 0 : c;
}

void GridEditor::setCurrent(int r, int c) {
    if (r < hooks_.fixedRows || r >= rows() || c < 1 || c >= cols())
        return;
    grid_->setCurrentCell(toDataRow(r), c);
}

QString GridEditor::text(int r, int c) const {
    if (c < 0 || c >= cols())
        return QString();
    if (r < hooks_.fixedRows)
        return heading(r, c);
    const QTableWidgetItem *it = grid_->item(toDataRow(r), c);
    return it ? it->text() : QString();
}

void GridEditor::setText(int r, int c, const QString &t) {
    if (c < 0 || c >= cols() || r < 0 || r >= rows())
        return;
    if (r < hooks_.fixedRows) {
        setHeading(r, c, t);
        return;
    }
    QTableWidgetItem *it = grid_->item(toDataRow(r), c);
    if (!it) {
        if (t.isEmpty())
            return;
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid_->setItem(toDataRow(r), c, it);
    }
    it->setText(t);
}

QString GridEditor::heading(int r, int c) const { return headings_[r == 1 ? 1 : 0].value(c); }

void GridEditor::setHeading(int r, int c, const QString &t) {
    QStringList &h = headings_[r == 1 ? 1 : 0];
    while (h.size() <= c)
        h << QString();
    h[c] = t;
    const QString top = headings_[0].value(c), second = headings_[1].value(c);
    const QString label = hooks_.fixedRows > 1 && !second.isEmpty() ? top + QLatin1Char('\n') + second : top;
    if (c < grid_->columnCount())
        grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(label));
}

void GridEditor::applyHeadings(const QStringList &row0, const QStringList &row1) {
    for (int c = 0; c < row0.size() && c < cols(); ++c)
        setHeading(0, c, row0[c]);
    for (int c = 0; c < row1.size() && c < cols(); ++c)
        setHeading(1, c, row1[c]);
}

void GridEditor::setColWidth(int c, int twips) {
    if (c < 0 || c >= cols())
        return;
    while (widths_.size() <= c)
        widths_ << -1;
    widths_[c] = twips;
    if (twips <= 0) {
        grid_->setColumnHidden(c, true);
    } else {
        grid_->setColumnHidden(c, false);
        grid_->setColumnWidth(c, twips / kTwipsPerPixel);
    }
}

int GridEditor::colWidth(int c) const { return widths_.value(c, -1); }

void GridEditor::applyWidths(const QList<int> &widths) {
    for (int c = 0; c < widths.size() && c < cols(); ++c)
        setColWidth(c, widths[c]);
}

void GridEditor::clearCells() {
    for (int r = 0; r < grid_->rowCount(); ++r)
        for (int c = 0; c < grid_->columnCount(); ++c)
            if (QTableWidgetItem *it = grid_->item(r, c))
                it->setText(QString());
    for (int c = 0; c < cols(); ++c) {
        setHeading(0, c, QString());
        setHeading(1, c, QString());
    }
}

void GridEditor::setChanged(bool on) {
    if (changed_ == on)
        return;
    changed_ = on;
    emit changedChanged(on);
}

bool GridEditor::editable(int r) const {
    if (r < hooks_.fixedRows || r >= rows())
        return false;
    return !rowLocked(r);
}

// ---- editing

void GridEditor::refuseNotOneCell() {
    busy_ = true;
    gui::message(QLatin1String(kNotOneCell), QStringLiteral("Validation Error"), gui::Icon::Exclamation,
                 gui::Buttons::Ok, this);
    busy_ = false;
    if (editing_)
        edit_->setFocus();
}

void GridEditor::startEdit(const QString &typedOrPasted, bool caretAtEnd) {
    if (row() < hooks_.fixedRows || col() < 1)
        return;
    const std::optional<QString> start = oneCell(typedOrPasted);
    if (!start) {
        refuseNotOneCell();
        return;
    }
    const QString &startText = *start;
    if (hooks_.openMarksChanged)
        setChanged(true);
    positionEditor();
    if (startText.isEmpty()) {
        const QString t = text(editRow_, editCol_);
        edit_->setText(t);
        edit_->setSelection(int(t.size()), -int(t.size())); // caret at 0, all selected
    } else if (startText == QLatin1String("DEL")) {
        edit_->setText(QString());
    } else {
        edit_->setText(startText);
        edit_->setCursorPosition(caretAtEnd ? int(startText.size()) : 1);
    }
}

bool GridEditor::holdsTypedText() const {
    return editing_ && !edit_->text().isEmpty() && edit_->text() != text(editRow_, editCol_);
}

void GridEditor::positionEditor() {
    editRow_ = row();
    editCol_ = col();
    QRect r = grid_->visualRect(grid_->model()->index(toDataRow(editRow_), editCol_));
    r.moveTopLeft(grid_->viewport()->mapTo(this, r.topLeft()));
    edit_->setGeometry(r);
    editing_ = true;
    edit_->show();
    edit_->raise();
    edit_->setFocus();
    emit editorOpened(editRow_, editCol_);
}

void GridEditor::commitEdit() {
    if (!editing_)
        return;
    const QString t = edit_->text();
    if (t != text(editRow_, editCol_))
        setChanged(true);
    setText(editRow_, editCol_, t);
    editing_ = false;
    edit_->hide();
}

bool GridEditor::rowIsBlank(const QStringList &cells) const {
    return hooks_.rowIsBlank ? hooks_.rowIsBlank(cells) : GridRecords::isBlankRow(cells);
}

// A new row the edit leaves wholly empty is no record yet: the user may
// leave it for anything (another row, Save, Delete) and the save drops it.
bool GridEditor::blankNewRow() const {
    if (!records_.table().insert || toDataRow(editRow_) < records_.count())
        return false;
    QStringList cells;
    for (int c = 0; c < cols(); ++c)
        cells << (c == editCol_ ? edit_->text() : text(editRow_, c));
    return rowIsBlank(cells);
}

std::optional<GridMessage> GridEditor::cellRefusal(int col, const QString &text) const {
    // Whatever put it there (the editor's own menu pastes too), a cell takes no control character.
    if (db::textProblem(text))
        return GridMessage{QLatin1String(kNotOneCell)};
    if (hooks_.cellRule)
        if (std::optional<GridMessage> refused = hooks_.cellRule(col, text))
            return refused;
    // What the column can't hold, named as its heading names it; the
    // window's own rule, more to the point, goes first.
    QString field = heading(0, col).trimmed();
    if (hooks_.fixedRows > 1 && !heading(1, col).trimmed().isEmpty())
        field += QLatin1Char(' ') + heading(1, col).trimmed();
    if (const std::optional<QString> tooLong =
            db::lengthProblem(records_.table().table, records_.fieldNames().value(col), field, text))
        return GridMessage{*tooLong};
    return std::nullopt;
}

bool GridEditor::validateCell(bool byKey) {
    if (!editing_)
        return true;
    const QScopedValueRollback<bool> closing(closingByKey_, byKey);
    std::optional<GridMessage> refusal;
    if (!runHook(QStringLiteral("Check cell"), [&] {
            if (!blankNewRow())
                refusal = cellRefusal(editCol_, edit_->text());
            else if (db::textProblem(edit_->text()))
                refusal = GridMessage{QLatin1String(kNotOneCell)};
            if (!refusal && hooks_.acceptedText) {
                const QString accepted = hooks_.acceptedText(editCol_, edit_->text());
                if (accepted != edit_->text())
                    edit_->setText(accepted);
            }
        }))
        return false;
    if (refusal) {
        boxOverEdit([&] { gui::message(refusal->text, refusal->title, refusal->icon, gui::Buttons::Ok, this); });
        return false;
    }
    if (hooks_.mayCommit) {
        bool may = true;
        bool asked = false;
        {
            // A focus change under its box asks for no check of its own.
            const QScopedValueRollback<bool> boxUp(busy_, true);
            asked = runHook(QStringLiteral("Check cell"),
                            [&] { may = hooks_.mayCommit(editRow_, editCol_, edit_->text()); });
        }
        if (!asked)
            return false;
        if (!may) {
            dropEdit();
            return false;
        }
    }
    commitEdit();
    return true;
}

bool GridEditor::leaveEdit() {
    if (!editing_)
        return true;
    // A refusal just shown on a focus change is not shown twice.
    if (refocus_ || !validateCell())
        return false;
    grid_->setFocus();
    return true;
}

// The editor's key table; true when the key is used up here.
bool GridEditor::editorKey(QKeyEvent *e) {
    if (e->matches(QKeySequence::Paste)) {
        if (const std::optional<QString> text = oneCell(QGuiApplication::clipboard()->text()))
            edit_->insert(*text);
        else
            refuseNotOneCell();
        return true;
    }
    const int key = e->key();
    const bool shift = key == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
    bool used = true;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (validateCell(true))
            moveAfterEdit(key, shift);
        break;
    case Qt::Key_Escape:
        dropEdit();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int end = edit_->hasSelectedText() ? edit_->selectionEnd() : edit_->cursorPosition();
        const bool atLimit = key == Qt::Key_Left ? end <= 0 : end >= int(edit_->text().size());
        if (!atLimit) {
            used = false; // the caret moves inside the text
            break;
        }
        if (validateCell(true))
            moveAfterEdit(key, shift);
        break;
    }
    default:
        used = false;
    }
    if (hooks_.extraKey)
        runHook(QStringLiteral("Grid key"), [&] { hooks_.extraKey(key, e->modifiers(), true); });
    return used;
}

std::optional<GridEditor::OpenEdit> GridEditor::openEdit() const {
    if (!editing_)
        return std::nullopt;
    return OpenEdit{editRow_, editCol_, edit_->text(), edit_->cursorPosition(), edit_->selectionStart(),
                    int(edit_->selectedText().size())};
}

void GridEditor::reopen(const OpenEdit &typed) {
    if (editing_ || row() != typed.row || col() != typed.col)
        return;
    positionEditor();
    edit_->setText(typed.text);
    if (typed.selectionLength > 0 && typed.selectionStart >= 0) {
        // The selection from its far end, so the caret is where it was.
        const bool caretAtStart = typed.caret == typed.selectionStart;
        edit_->setSelection(caretAtStart ? typed.selectionStart + typed.selectionLength : typed.selectionStart,
                            caretAtStart ? -typed.selectionLength : typed.selectionLength);
    } else {
        edit_->setCursorPosition(typed.caret);
    }
}

// Closes the editor without touching its cell.
void GridEditor::dropEdit() {
    edit_->clear();
    editing_ = false;
    edit_->hide();
    grid_->setFocus();
}

// Where the current cell goes once an edit closed with `key`.
void GridEditor::moveAfterEdit(int key, bool shift) {
    grid_->setFocus();
    const int r = row(), c = col();
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (tab && hooks_.singleColumn) {
        if (shift) {
            if (r > hooks_.fixedRows)
                setCurrent(r - 1, c);
        } else if (r < rows() - 1) {
            setCurrent(r + 1, c);
        }
    } else if (tab) {
        if (shift) {
            if (c > 1)
                setCurrent(r, c - 1);
        } else if (c < cols() - 1) {
            setCurrent(r, c + 1);
        }
    } else if (enter || key == Qt::Key_Down) {
        if (r < rows() - 1)
            setCurrent(r + 1, enter ? 1 : c);
        else if (addsRowAtEnd())
            addClicked();
    } else if (key == Qt::Key_Up) {
        if (r > hooks_.fixedRows)
            setCurrent(r - 1, c);
    } else if (key == Qt::Key_Left) {
        if (c > 1)
            setCurrent(r, c - 1);
    } else if (key == Qt::Key_Right) {
        if (c < cols() - 1)
            setCurrent(r, c + 1);
    }
}

// The grid's key table; true when the key is used up here.
bool GridEditor::gridKey(QKeyEvent *e) {
    const int key = e->key();
    const Qt::KeyboardModifiers mods = plainMods(e->modifiers());
    const int r = row();
    if (key == Qt::Key_Escape)
        return false; // the window's
    if (r < hooks_.fixedRows || !editable(r)) {
        // The grid's own movement only; Tab leaves the grid as usual.
        return !(isNavigationKey(key) || key == Qt::Key_Tab || key == Qt::Key_Backtab);
    }
    const bool ctrl = mods == Qt::ControlModifier;
    bool used = true;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        moveAfterEdit(key, key == Qt::Key_Backtab || (mods & Qt::ShiftModifier));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        moveAfterEdit(key, false);
        break;
    case Qt::Key_F2:
        startEdit(QString());
        break;
    case Qt::Key_Delete:
        startEdit(QStringLiteral("DEL"));
        break;
    default:
        if (ctrl && key == Qt::Key_V) {
            startEdit(QGuiApplication::clipboard()->text(), true);
        } else if (ctrl && key == Qt::Key_C) {
            QGuiApplication::clipboard()->setText(text(r, col()));
        } else if (ctrl && key == Qt::Key_X) {
            QGuiApplication::clipboard()->setText(text(r, col()));
            setText(r, col(), QString());
            grid_->setFocus();
        } else if (!(mods & (Qt::ControlModifier | Qt::AltModifier)) && startsEdit(e->text())) {
            // Typing continues after what was typed.
            startEdit(e->text(), true);
        } else {
            used = !isNavigationKey(key);
        }
    }
    if (hooks_.extraKey)
        runHook(QStringLiteral("Grid key"), [&] { hooks_.extraKey(key, e->modifiers(), false); });
    return used;
}

void GridEditor::cellLeft() {
    // Moving to another cell leaves the edit: its text passes the rule, as
    // on any other way out, whether or not the focus moved. A refused edit
    // keeps its cell.
    if (refocus_ || (editing_ && !busy_ && !validateCell())) {
        QSignalBlocker block(grid_);
        grid_->setCurrentCell(toDataRow(editRow_), editCol_);
        return;
    }
    commitEdit();
}

void GridEditor::gridScrolled() {
    if (!editing_ || busy_)
        return;
    if (validateCell()) {
        grid_->setFocus();
    } else {
        QRect r = grid_->visualRect(grid_->model()->index(toDataRow(editRow_), editCol_));
        r.moveTopLeft(grid_->viewport()->mapTo(this, r.topLeft()));
        edit_->setGeometry(r);
        edit_->setFocus();
    }
}

// The focus left the editor for another control of the same window: the
// text is checked, and a refused one keeps the focus in the editor.
void GridEditor::editorFocusLost() {
    if (!editing_ || busy_)
        return;
    QWidget *root = this;
    while (root->parentWidget() && !root->isWindow() && !qobject_cast<ChildWindow *>(root) &&
           !qobject_cast<QMdiSubWindow *>(root->parentWidget()))
        root = root->parentWidget();
    QWidget *to = QApplication::focusWidget();
    if (!to || to == edit_ || !root->isVisible() || !root->isAncestorOf(to))
        return;
    if (!validateCell()) {
        refocus_ = true;
        QTimer::singleShot(0, this, [this] {
            refocus_ = false;
            if (editing_)
                edit_->setFocus();
        });
    }
}

ChildWindow *GridEditor::hostWindow() const {
    for (QWidget *p = parentWidget(); p; p = p->parentWidget())
        if (auto *window = qobject_cast<ChildWindow *>(p))
            return window;
    return nullptr;
}

bool GridEditor::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edit_ || watched == grid_)
        presses_.see(*event);
    // Asked before the window's own filter: a held shortcut's letter, its
    // modifier let go, types nothing into a cell.
    if ((watched == edit_ || watched == grid_) && event->type() == QEvent::KeyPress)
        if (ChildWindow *window = hostWindow(); window && window->repeatsShortcut(*static_cast<QKeyEvent *>(event)))
            return true;
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        if (e->key() == Qt::Key_Escape && !presses_.acts(*e))
            return true; // a held Escape closed its window on its press
        if (e->key() == Qt::Key_Escape) {
            // The window closes first (asking to save). One that stays open
            // (Escape on its question, a save that failed) keeps every edit,
            // the one being typed too, its editor open as it was: the
            // Escape is used up by the question.
            if (ChildWindow *w = hostWindow()) {
                const std::optional<OpenEdit> typed = openEdit();
                if (hooks_.escapeDropsEdit && editing_)
                    dropEdit();
                const int saves = saves_;
                if (w->closeWindow())
                    return true;
                // Not when a save took it (Yes, the save then refused).
                if (typed && saves_ == saves)
                    reopen(*typed);
                return true;
            }
        }
        if (guardedKeyFirst(e, true))
            return true;
        return editorKey(e);
    }
    if (watched == edit_ && event->type() == QEvent::FocusOut) {
        // A menu or another window taking the focus is not leaving the cell:
        // only a control of this window asks for the check.
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason && why != Qt::MenuBarFocusReason)
            editorFocusLost();
        return false;
    }
    if (watched == grid_) {
        if (event->type() == QEvent::InputMethod) {
            // A character composed by an input method or a dead key comes as
            // its text alone: it types like a key that carries that text.
            auto *im = static_cast<QInputMethodEvent *>(event);
            if (im->commitString().isEmpty())
                return false;
            QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, im->commitString());
            if (!guardedKeyFirst(&typed, false))
                gridKey(&typed);
            im->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto *e = static_cast<QKeyEvent *>(event);
            if (e->key() != Qt::Key_Escape && guardedKeyFirst(e, false))
                return true;
            return gridKey(e);
        }
        if (event->type() == QEvent::FocusIn && !refocus_ && !busy_)
            commitEdit();
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- loading, saving, adding and deleting

bool GridEditor::showLoadError(const QString &what) {
    gui::message(what, QStringLiteral("Data Error"), gui::Icon::Exclamation, gui::Buttons::Ok, this);
    return false;
}

FailureContext GridEditor::failureContext(const QString &operation) const {
    // The log names the grid's window: several windows hold grids.
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (const auto *window = qobject_cast<const ChildWindow *>(w))
            return window->where(operation + QStringLiteral(" (") + window->objectName() + QLatin1Char(')'));
    return failurePlace(this, operation);
}

void GridEditor::reportFailure(const QString &operation, const std::exception &failure, const GridMessage &m) {
    gui::reportFailure(this, failureContext(operation), failure, m.text, m.title, m.icon);
}

bool GridEditor::runHook(const QString &operation, const std::function<void()> &hook) {
    return gui::guarded(hook, [&](const std::exception &e) {
        boxOverEdit([&] { reportFailure(operation, e, hooks_.failure); });
    });
}

bool GridEditor::guardedKeyFirst(QKeyEvent *e, bool inEditor) {
    bool used = true;
    runHook(QStringLiteral("Grid key"), [&] { used = keyFirst(e, inEditor); });
    return used;
}

void GridEditor::boxOverEdit(const std::function<void()> &show) {
    {
        const QScopedValueRollback<bool> boxUp(busy_, true);
        show();
    }
    // The box took the focus: the edit under way gets it back, text and all.
    if (editing_)
        edit_->setFocus();
}

void GridEditor::refreshGrid() {
    if (!db_ || !db_->isOpen()) {
        usable_ = false;
        gui::message(QStringLiteral("Unable to open database ") + app::Database_Path(), QString(), gui::Icon::None,
                     gui::Buttons::Ok, this);
        return;
    }
    try {
        records_.load(*db_);
    } catch (const std::exception &e) {
        // Rows shown can no longer be matched with their records: nothing is
        // saved from this grid until it has been read again.
        usable_ = false;
        grid_->setEnabled(false);
        gui::reportFailure(this, failureContext(QStringLiteral("Read records")), e,
                           QStringLiteral("Unable to read the records: ") + QString::fromUtf8(e.what()),
                           QStringLiteral("Data Error"), gui::Icon::Exclamation);
        return;
    }
    usable_ = true;
    if (hooks_.clearBeforeRead)
        clearCells();
    readValues();
}

void GridEditor::readValues() {
    const int n = records_.count();
    if (n == 0) {
        if (hooks_.onEmpty)
            hooks_.onEmpty(*this);
        return;
    }
    editing_ = false;
    edit_->hide();
    grid_->setEnabled(true);
    const QStringList fields = records_.fieldNames();
    setCols(int(fields.size()));
    setRows(toGridRow(n));
    if (hooks_.readHeadingsSet) {
        const QStringList &h = hooks_.readHeadings.isEmpty() ? fields : hooks_.readHeadings;
        for (int c = 0; c < h.size() && c < cols(); ++c)
            setHeading(0, c, h[c]);
    }
    for (int i = 0; i < n; ++i) {
        const QStringList cells = records_.texts(i);
        for (int c = 0; c < cols(); ++c)
            setText(toGridRow(i), c, cells.value(c));
    }
    if (!hooks_.readWidths.isEmpty())
        applyWidths(hooks_.readWidths);
    else
        grid_->setColumnHidden(0, true);
    if (grid_->currentRow() < 0 || grid_->currentColumn() < 1) {
        QSignalBlocker block(grid_);
        grid_->setCurrentCell(0, 1);
    }
}

std::vector<QStringList> GridEditor::gridRows() const {
    std::vector<QStringList> out;
    for (int r = toGridRow(0); r < rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < cols(); ++c)
            cells << text(r, c);
        out.push_back(cells);
    }
    return out;
}

bool GridEditor::rowWritten(const std::vector<QStringList> &rows, int index) const {
    const QStringList &cells = rows[size_t(index)];
    if (index >= records_.count())
        return savesNewRows() && records_.table().insert && !rowIsBlank(cells);
    return records_.changed(index, cells);
}

bool GridEditor::writtenCellsPass(const std::vector<QStringList> &rows) {
    for (int i = 0; i < int(rows.size()); ++i) {
        if (!rowWritten(rows, i))
            continue;
        const QStringList &cells = rows[size_t(i)];
        const QStringList loaded = i < records_.count() ? records_.texts(i) : QStringList();
        for (int c = 1; c < cells.size(); ++c) {
            // A stored row's cells as read are not the user's to answer for.
            if (i < records_.count() && cells[c] == loaded.value(c))
                continue;
            std::optional<GridMessage> refusal;
            if (!runHook(QStringLiteral("Check cell"), [&] { refusal = cellRefusal(c, cells[c]); }))
                return false;
            if (!refusal)
                continue;
            {
                const QScopedValueRollback<bool> boxUp(busy_, true);
                gui::message(refusal->text, refusal->title, refusal->icon, gui::Buttons::Ok, this);
            }
            grid_->setFocus();
            setCurrent(toGridRow(i), c);
            startEdit(QString());
            return false;
        }
    }
    return true;
}

bool GridEditor::saveChanges() {
    ++saves_;
    if (!leaveEdit())
        return false;
    if (!db_ || !db_->isOpen()) {
        gui::message(QStringLiteral("Unable to open database ") + app::Database_Path(), QString(), gui::Icon::None,
                     gui::Buttons::Ok, this);
        return false;
    }
    if (!usable_) {
        showLoadError(QStringLiteral("The records could not be read, so nothing was saved. Close the window and open "
                                     "it again."));
        return false;
    }
    const std::vector<QStringList> rows = gridRows();
    if (!writtenCellsPass(rows))
        return false;
    if (hooks_.beforeWrite) {
        bool go = false;
        if (!runHook(QStringLiteral("Save records"), [&] { go = hooks_.beforeWrite(); }) || !go)
            return false;
    }
    try {
        records_.save(*db_, rows, savesNewRows());
    } catch (const CellRefused &r) {
        if (r.refusedByDatabase() && r.writeStop() != WriteStop::None) {
            // The disk stopped the write, not the record: the window's words
            // (fix or delete the record) would send the user the wrong way,
            // and the engine's are no one's. The note names the disk.
            showRefusal(r.toldAs(QString::fromLatin1(kNothingSavedText), hooks_.saveErrorTitle),
                        failureContext(QStringLiteral("Save records")));
        } else if (r.refusedByDatabase()) {
            // Told in the window's own words for the row.
            const int at = r.row() >= 0 ? toGridRow(r.row()) : row();
            showRefusal(r.toldAs(hooks_.saveError ? hooks_.saveError(at) : r.text(), hooks_.saveErrorTitle),
                        failureContext(QStringLiteral("Save records")));
        } else {
            // A value refused is the user's to correct: its cell opens.
            showRefusal(r, failureContext(QStringLiteral("Save records")));
            if (editable(row()) && r.column() > 0)
                startEdit(QString());
        }
        return false;
    }
    refreshGrid();
    added_ = 0;
    setChanged(false);
    showChangesSaved();
    grid_->setFocus();
    return true;
}

void GridEditor::showRefusal(const CellRefused &refusal, const FailureContext &where, int firstColumn) {
    if (refusal.refusedByDatabase())
        gui::reportFailure(this, where, refusal, refusal.text(), refusal.title(), gui::Icon::Exclamation);
    else
        gui::message(refusal.text(), refusal.title(), gui::Icon::Exclamation, gui::Buttons::Ok, this);
    grid_->setFocus();
    setCurrent(refusal.row() >= 0 ? toGridRow(refusal.row()) : row(), std::max(refusal.column(), firstColumn));
}

void GridEditor::showChangesSaved() { tellChangesSaved(); }

bool GridEditor::rowHasEmptyCell(int r) const {
    if (hooks_.rowHasEmptyCell)
        return hooks_.rowHasEmptyCell(r);
    for (int c = 1; c < cols(); ++c)
        if (text(r, c).isEmpty())
            return true;
    return false;
}

void GridEditor::addClicked() {
    // An open edit must pass the window's check before the button acts, as
    // leaving the editor for the button would have asked; a refusal just
    // shown on that focus change is not shown twice.
    if (editing_ && (refocus_ || !validateCell()))
        return;
    const bool single = dataRows() == 1;
    if (addEnablesGrid())
        grid_->setEnabled(true);
    if (single)
        ++added_;
    const int last = rows() - 1;
    bool emptyCell = true;
    if (!runHook(QStringLiteral("Check row"), [&] { emptyCell = rowHasEmptyCell(last); }))
        return;
    if (!emptyCell) {
        setRows(rows() + 1);
        const int r = rows() - 1;
        setText(r, 0, hooks_.placeholderId);
        if (hooks_.newRowDefaults)
            runHook(QStringLiteral("New row defaults"), [&] { hooks_.newRowDefaults(r); });
        setCurrent(r, 1);
        startEdit(QString());
        ++added_;
    } else {
        grid_->setFocus();
        setCurrent(last, 1);
    }
}

void GridEditor::deleteClicked() {
    const int r = row();
    // An edit still open (its row kept) keeps the keys: the grid taking
    // them would put its text into its cell.
    const auto keysBack = [this] {
        if (editing_)
            edit_->setFocus();
        else
            grid_->setFocus();
    };
    // An edit of another row is left first, through its rule, as leaving it
    // for the button by the keys or a click would have asked.
    if (editing_ && editRow_ != r && !leaveEdit())
        return;
    if (r < hooks_.fixedRows || rowLocked(r)) {
        keysBack();
        return;
    }
    const bool yes = gui::message(hooks_.deleteQuestion, QStringLiteral("Deletion Confirmation"), gui::Icon::None,
                                  gui::Buttons::YesNo, this) == gui::Answer::Yes;
    DeleteOutcome outcome = DeleteOutcome::Declined;
    if (yes && !mayDelete(r)) {
        keysBack();
        return;
    }
    if (yes) {
        if (editing_ && editRow_ == r) {
            editing_ = false;
            edit_->hide();
        }
        const int index = toDataRow(r);
        if (index < records_.count()) {
            if (!db_ || !db_->isOpen() || !usable_) {
                showLoadError(QStringLiteral("Unable to delete this record: the database is not open."));
                keysBack();
                return;
            }
            QStringList cells;
            for (int c = 0; c < cols(); ++c)
                cells << text(r, c);
            try {
                records_.remove(*db_, index, cells);
            } catch (const std::exception &e) {
                gui::reportFailure(this, failureContext(QStringLiteral("Delete record")), e,
                                   QStringLiteral("Unable to delete this record: ") + QString::fromUtf8(e.what()),
                                   QStringLiteral("Data Error"), gui::Icon::Exclamation);
                keysBack();
                return;
            }
        }
        if (dataRows() == 1) {
            clearCells();
            setChanged(false);
            outcome = DeleteOutcome::LastRowCleared;
        } else {
            grid_->removeRow(index);
            outcome = DeleteOutcome::RowRemoved;
        }
    }
    if (hooks_.afterDelete)
        hooks_.afterDelete(*this, outcome);
    keysBack();
}

bool GridEditor::confirmUnload() {
    if (!changed_)
        return true;
    const gui::Answer a = gui::askSaveChanges(this);
    if (a == gui::Answer::Cancel)
        return false;
    if (a != gui::Answer::Yes)
        return true;
    return saveChanges();
}

} // namespace tr::ui
