/*
 * Shows the current competition's events (age groups) in a grid editor with two heading rows, plus
 * a list of the competition's dance categories that F2 opens over the category cell. The
 * constructor builds the hidden list and installs the grid's hooks. loadGrid cleans the stored
 * split ages, sets widths and headings, reads the category codes into codes_ and reloads the rows.
 * codes_ is shared by the cell rule, the row checks made on insert and update, and the list, whose
 * item data number its entries from 1. A save first checks that codes are unique and cleans up
 * events, then collects in retotals_ the events it could not total and tells them after it
 * succeeds.
 */
#include "setup/forms/EventsWindow.h"

#include "ui/forms/WindowServices.h"
#include "ui/forms/Controls.h"

#include "platform/CellRefused.h"
#include "platform/FailureLog.h"
#include "setup/AgeGroups.h"
#include "setup/Categories.h"
#include "ui/forms/GridEditor.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

namespace tr::setup {

namespace {

using tr::ui::pictureButton;
using tr::ui::px;

namespace G = AgeGroupCol;

// The first heading row; kHeadings2 is the row under it, so each column's title reads down the two
// cells, e.g. "Split" over "H/N". Column 0 is blank in both rows.
const QStringList kHeadings = {QString(),
                               QStringLiteral("Age Group Name"),
                               QStringLiteral("Code"),
                               QStringLiteral("Dance"),
                               QStringLiteral("No"),
                               QStringLiteral("Split"),
                               QStringLiteral("Split"),
                               QStringLiteral("Championship"),
                               QStringLiteral("Open"),
                               QStringLiteral("No O'all"),
                               QStringLiteral("Dancer"),
                               QStringLiteral("Group"),
                               QStringLiteral("Inc T")};
const QStringList kHeadings2 = {QString(),
                                QString(),
                                QString(),
                                QStringLiteral("Category"),
                                QStringLiteral("Prizes"),
                                QStringLiteral("H/N"),
                                QStringLiteral("Ages"),
                                QStringLiteral("Title"),
                                QStringLiteral("Closed"),
                                QStringLiteral("Prizes"),
                                QStringLiteral("Order"),
                                QStringLiteral("Order"),
                                QStringLiteral("Fling")};
// One width per heading column, in the same order; column 0 gets width 0.
const QList<int> kWidths = {0, 4200, 800, 1300, 700, 550, 550, 2000, 750, 850, 750, 750, 750};

// Runs `lost` when the watched control loses the focus.
class FocusLossWatch : public QObject {
public:
    FocusLossWatch(QObject *parent, std::function<void()> lost) : QObject(parent), lost_(std::move(lost)) {}

protected:
    // Returning false passes the focus-out on to the control, so the watch only observes and never
    // swallows the event.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::FocusOut)
            lost_();
        return false;
    }

private:
    std::function<void()> lost_;
};

tr::ui::GridWindowLayout windowLayout() {
    using Role = tr::ui::GridWindowLayout::Role;
    tr::ui::GridWindowLayout l;
    l.formName = "frmgroups";
    l.title = QStringLiteral(" - Events");
    l.size = QSize(px(10965), px(8535));
    l.frameName = "Frame2";
    l.frameCaption = QStringLiteral("Age Groups");
    l.frame = QRect(8, 4, 715, 440);
    l.gridAt = QRect(8, 20, 699, 412);
    l.gridTip = QStringLiteral("Use arrow keys to navigate");
    l.buttons = {{Role::Add, "CmdAdd", QStringLiteral("Add new event"), QRect(8, 456, 40, 40),
                  QStyle::SP_FileDialogNewFolder},
                 {Role::Save, "CmdSave", QStringLiteral("Save changes"), QRect(56, 456, 40, 40),
                  QStyle::SP_DialogSaveButton},
                 {Role::Delete, "cmdDel", QStringLiteral("delete event"), QRect(104, 456, 40, 40),
                  QStyle::SP_TrashIcon}};
    l.buttonsKeep = tr::ui::KeepLeftAndSize;
    return l;
}

} // namespace

// Only widgets and hooks are made here; nothing is read from the database until loadGrid.
EventsWindow::EventsWindow(QWidget *parent) : tr::ui::GridWindow(windowLayout(), parent) {
    buildCategoryList();
    setupGrid();
}

// ~QWidget takes the focus off the category list after this object is gone:
// the list's focus watch goes first.
EventsWindow::~EventsWindow() { categoryList_->removeEventFilter(lookupFocusWatch_); }

void EventsWindow::buildCategoryList() {
    categoryFrame_ = new QGroupBox(QStringLiteral("Categories"), this);
    categoryFrame_->setObjectName(QStringLiteral("frmCat"));
    categoryFrame_->setGeometry(440, 40, 260, 300);
    categoryList_ = tr::ui::placed<QListWidget>(categoryFrame_, "LstCatLookup", QStringLiteral("Click on dance category to select"), QRect(8, 20, 244, 272));
    // The frame and the list start hidden; showCategoryList shows both, and every path that leaves
    // the list hides both.
    categoryFrame_->hide();
    tr::ui::makeOverlay(categoryFrame_);
    categoryList_->hide();

    // A click and an activation (such as Enter on an entry) both go to categoryChosen with the
    // row, which maps it to a code through the item data.
    on(categoryList_, &QListWidget::itemClicked, QStringLiteral("Choose category"), [this](QListWidgetItem *item) { categoryChosen(categoryList_->row(item)); });
    on(categoryList_, &QListWidget::itemActivated, QStringLiteral("Choose category"), [this](QListWidgetItem *item) { categoryChosen(categoryList_->row(item)); });
    // The watch is parented to the window, so it lives as long as the window does; the destructor
    // only unhooks it from the list.
    lookupFocusWatch_ = new FocusLossWatch(this, [this] { categoryListLeft(); });
    categoryList_->installEventFilter(lookupFocusWatch_);
}

void EventsWindow::setupGrid() {
    tr::ui::GridHooks h;
    // Rows 0 and 1 hold kHeadings and kHeadings2, so data start at grid row 2, the value
    // rememberedRow_ starts with.
    h.fixedRows = 2;
    h.loadHeadings = kHeadings;
    h.loadWidths = kWidths;
    h.readHeadingsSet = false; // data rows start below two heading rows of our own
    h.openMarksChanged = true;
    // Each edited cell is checked against the loaded category codes; a refusal carries its text
    // and title, and an exclamation icon when checkAgeGroupCell asks for one.
    h.cellRule = [this](int col, const QString &text) -> std::optional<tr::ui::GridMessage> {
        const std::optional<AgeGroupRefusal> r = checkAgeGroupCell(col, text, codes_);
        if (!r)
            return std::nullopt;
        return tr::ui::GridMessage{r->text, r->title, r->exclamation ? gui::Icon::Exclamation : gui::Icon::None};
    };
    h.failure = tr::ui::GridMessage{QStringLiteral("Invalid Number! Re-enter or Hit <Escape> to exit")};
    // F2 opens the list only while the editor is open on the Category column; any other key or
    // column does nothing here.
    h.extraKey = [this](int key, Qt::KeyboardModifiers, bool) {
        if (key == Qt::Key_F2 && grid()->isEditing() && grid()->col() == G::Category)
            showCategoryList();
    };
    // A row counts as incomplete when any cell from column Name through column SplitAges is empty;
    // columns after SplitAges may stay blank.
    h.rowHasEmptyCell = [this](int row) {
        for (int c = G::Name; c <= G::SplitAges; ++c)
            if (grid()->text(row, c).isEmpty())
                return true;
        return false;
    };
    h.newRowDefaults = [this](int row) { writeNewRowDefaults(row); };
    // A new event holds nothing to store until it has a name, code or
    // category: its defaults alone are no event.
    h.rowIsBlank = [](const QStringList &cells) { return isBlankAgeGroup(cells); };
    // When two events share a code, the user is told and false is returned.
    h.beforeWrite = [this] { return codesUniqueAndCleanedUp(); };
    h.saveError = [this](int row) {
        return tr::ui::saveErrorText(QStringLiteral("There was an error updating event: "), grid()->text(row, G::Name),
                                     QStringLiteral("\r\nPlease ensure that that all fields have values entered and "
                                                    "that 'Event Code' is unique!'\r\n"),
                                     tr::ui::Spelling::Lose);
    };
    h.saveErrorTitle = QStringLiteral("Data Error");
    h.deleteQuestion = QStringLiteral("Are you sure you want to delete Event? \r\n"
                                      "It will also delete all associated results.");
    // When a delete empties the last row instead of removing it, both heading rows are rewritten,
    // and the remaining blank row gets its defaults again.
    h.afterDelete = [this](tr::ui::GridEditor &, tr::ui::DeleteOutcome outcome) {
        if (outcome == tr::ui::DeleteOutcome::LastRowCleared)
            setGridHeadings(); // and the defaults of the one blank row
    };
    grid()->setCols(G::Count);
    grid()->setHooks(h);
    // The second heading row is written once here; setGridHeadings rewrites both rows on each load
    // and after a delete.
    for (int c = 0; c < kHeadings2.size(); ++c)
        grid()->setText(1, c, kHeadings2[c]);
    // toGridRow(1) counts the two heading rows plus one data row.
    grid()->setRows(grid()->toGridRow(1)); // one blank event
    // The cell the category list writes into is the one the editor was opened over.
    on(grid(), &tr::ui::GridEditor::editorOpened, QStringLiteral("Open event cell"), [this](int row, int col) {
        rememberedRow_ = row;
        rememberedCol_ = col;
    });
}

// The table is bound to the window's own competition.
tr::ui::GridTable EventsWindow::gridTable() {
    // The placeholder id is reset to the competition id each time the table is asked for, so the
    // hooks follow the window's current competition.
    const int comp = competitionId();
    tr::ui::GridHooks h = grid()->hooks();
    h.placeholderId = QString::number(comp);
    grid()->setHooks(h);

    tr::ui::GridTable t;
    t.table = QStringLiteral("age_groups");
    t.selectSql = QString::fromLatin1(kAgeGroupsQuery);
    t.selectParams = {comp};
    t.idField = QStringLiteral("group_id");
    // New rows get the checks of stored ones: an event with no valid category
    // or flags would otherwise be stored and then block every later save.
    t.insert = [this, comp](tr::Database &db, const QStringList &cells) {
        if (isBlankAgeGroup(cells))
            return;
        // A refused row becomes a CellRefused that names its column, so the save stops at that
        // cell.
        if (const std::optional<AgeGroupRefusal> r = checkAgeGroupRow(cells, codes_))
            throw tr::CellRefused(r->column, r->text, r->title);
        insertAgeGroup(db, comp, cells);
    };
    t.update = [this, comp](tr::Database &db, const tr::Row &loaded, const QStringList &cells) {
        if (const std::optional<AgeGroupRefusal> r = checkAgeGroupRow(cells, codes_))
            throw tr::CellRefused(r->column, r->text, r->title);
        // loaded[0] is the stored group_id; updateAgeGroup adds to retotals_ every event it could
        // not total.
        updateAgeGroup(db, comp, loaded[0].toLongLong(), cells, &retotals_);
    };
    // By the stored record's own code: an edited, unsaved code cell may name another event.
    t.remove = [comp](tr::Database &db, const tr::Row &loaded, const QStringList &) {
        deleteAgeGroup(db, comp, loaded[0].toLongLong());
    };
    return t;
}

void EventsWindow::onLoad() {
    resize(px(10965), px(8535));
    codes_.clear();
    GridWindow::onLoad();
}

void EventsWindow::loadGrid() {
    // Steps run in this order: clean up, set widths, write headings and defaults, load the
    // category codes, and only then reload the rows; refreshGrid cleans up once more.
    cleanUpEvents();
    for (int c = 0; c < kWidths.size(); ++c)
        grid()->setColWidth(c, kWidths[c]);
    setGridHeadings();
    loadCategoryLookup();
    refreshGrid();
}

void EventsWindow::cleanUpEvents() {
    if (!isDatabaseOpen())
        return; // refreshGrid tells the user
    // cleanSplitAges may throw DbError, which codesUniqueAndCleanedUp catches and logs.
    cleanSplitAges(db(), competitionId());
}

void EventsWindow::setGridHeadings() {
    // Starts at column 1 because column 0 is blank in both heading rows.
    for (int c = 1; c < G::Count; ++c) {
        grid()->setText(0, c, kHeadings[c]);
        grid()->setText(1, c, kHeadings2[c]);
    }
    // Defaults go into the first data row only when one exists.
    if (grid()->dataRows() > 0)
        writeNewRowDefaults(grid()->toGridRow(0));
}

void EventsWindow::writeNewRowDefaults(int row) {
    grid()->setText(row, G::SplitOveralls, QStringLiteral("N"));
    grid()->setText(row, G::SplitAges, QStringLiteral("N"));
    grid()->setText(row, G::Prizes, QStringLiteral("6"));
    grid()->setText(row, G::OverallPrizes, QStringLiteral("1"));
    grid()->setText(row, G::DancerOrder, QStringLiteral("A"));
    grid()->setText(row, G::IncTFling, QStringLiteral("Y"));
}

void EventsWindow::refreshGrid() {
    // Stored events are cleaned up first, so the reload shows them cleaned.
    cleanUpEvents();
    grid()->refreshGrid();
}

void EventsWindow::loadCategoryLookup() {
    categoryList_->clear();
    codes_.clear();
    if (!isDatabaseOpen())
        return;
    // By name; entry i of the list holds item data i + 1, the code list's numbering.
    for (const CategoryRow &c : listCategories(db(), competitionId())) {
        auto *item = new QListWidgetItem(c.name, categoryList_);
        // Example: the first category by name gets item data 1 and its code in codes_[0].
        item->setData(Qt::UserRole, int(codes_.size()) + 1);
        codes_ << c.code;
    }
}

bool EventsWindow::isKnownCategory(const QString &code) const { return isValidCategory(code, codes_); }

void EventsWindow::showCategoryList() {
    categoryFrame_->show();
    categoryList_->show();
    // Moving to the list is not leaving the cell: the editor's check waits
    // until a category is chosen or the list is left.
    categoryList_->setFocus(Qt::PopupFocusReason);
}

void EventsWindow::categoryChosen(int index) {
    // A row outside the list, such as -1, does nothing.
    if (index < 0 || index >= categoryList_->count())
        return;
    const int entry = categoryList_->item(index)->data(Qt::UserRole).toInt();
    // Item data outside 1 to codes_.size() is ignored; data 3 reads codes_[2].
    if (entry < 1 || entry > codes_.size())
        return;
    const QString code = codes_[entry - 1];
    // choosing_ stays set while the focus moves back to the grid, so the list's focus-out reaching
    // categoryListLeft does nothing.
    choosing_ = true;
    // The code goes both into the open editor and into the remembered cell.
    grid()->editor()->setText(code);
    grid()->setText(rememberedRow_, rememberedCol_, code);
    categoryList_->hide();
    categoryFrame_->hide();
    grid()->grid()->setFocus();
    grid()->setCurrent(rememberedRow_, rememberedCol_);
    // Marks the grid changed so the next save writes the chosen code.
    grid()->setChanged(true);
    choosing_ = false;
    grid()->startEdit(QString(), false);
}

void EventsWindow::categoryListLeft() {
    // The handler returns when a choice is in progress or the list is already hidden, so a late
    // focus-out does no second hide and refocus.
    if (choosing_ || !categoryList_->isVisible())
        return;
    categoryList_->hide();
    categoryFrame_->hide();
    grid()->grid()->setFocus();
    grid()->setCurrent(rememberedRow_, rememberedCol_);
}

bool EventsWindow::codesUniqueAndCleanedUp() {
    // Duplicates are looked for among the grid rows, given the count of loaded records.
    if (!eventCodesAreUnique(grid()->gridRows(), grid()->records().count())) {
        gui::message(QStringLiteral("You have entered a duplicate group code!. Please re-enter unique ones."),
                     QStringLiteral("Validation Error"), gui::Icon::Exclamation, gui::Buttons::Ok, this);
        return false;
    }
    // The reload that ends the save reads the records cleaned up.
    if (isDatabaseOpen()) {
        try {
            cleanUpEvents();
        } catch (const tr::DbError &e) {
            // The save below goes on and tells its own failure.
            logFailure(where("Clean up events"), e);
        }
    }
    return true;
}

bool EventsWindow::saveChanges() {
    // retotals_ is emptied for each save and only told when the save succeeds.
    retotals_ = {};
    const bool saved = GridWindow::saveChanges();
    if (saved)
        tr::ui::tellNotTotalled(retotals_.text(), this);
    return saved;
}

} // namespace tr::setup
