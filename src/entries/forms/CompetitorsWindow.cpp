/*
 * Edits the competitors of the current competition in a grid, with two overlays drawn over it: a
 * list of the competition's events, opened by F2 in an event column, and a search panel whose
 * criteria rebuild the query the grid reads with. makeTable turns that query into the grid's table
 * and supplies its insert, update and remove actions. Update writes a stored row back only when
 * its cells differ from what was read or the row carries a marker set by F2. eventCodes_ is filled
 * with the event list, and both the cell checks and the row writes test event codes against it.
 * retotals_ is reset before each save or delete, filled by the writes and reported to the user
 * afterwards.
 */
#include "entries/forms/CompetitorsWindow.h"

#include "ui/forms/Controls.h"

#include "platform/CellRefused.h"
#include "platform/gui/MessageBox.h"
#include "ui/forms/GridEditor.h"
#include "ui/forms/WindowServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

namespace tr::entries {

namespace {

using tr::ui::label;

using tr::ui::pictureButton;
using tr::ui::px;

// Row 0 of the grid shows these as its headings, one per column in order. The grid also reads with
// this list, and setGridHeadings writes it back after an empty read or a delete.
const QStringList kHeadings = {
    QStringLiteral("Competition_id"), QStringLiteral("Num"),     QStringLiteral("Forename"), QStringLiteral("Surname"),
    QStringLiteral("Age"),            QStringLiteral("Address1"), QStringLiteral("Address2"), QStringLiteral("Town"),
    QStringLiteral("ZIP"),            QStringLiteral("Fee"),     QStringLiteral("Date Rcd"), QStringLiteral("Teacher"),
    QStringLiteral("Notes"),          QStringLiteral("Field1"),  QStringLiteral("Field2"),   QStringLiteral("Field3"),
    QStringLiteral("Field4"),         QStringLiteral("GRP1"),    QStringLiteral("GRP2"),     QStringLiteral("GRP3"),
    QStringLiteral("GRP4"),           QStringLiteral("GRP5"),    QStringLiteral("GRP6"),     QStringLiteral("GRP7"),
    QStringLiteral("GRP8")};
// One width per heading, 25 of each. The first is 0, so the Competition_id column takes no room
// while its cells still hold the competition id and the row markers.
const QList<int> kWidths = {0,    500, 1250, 1250, 450, 1000, 1000, 1000, 700, 500, 950, 850, 650,
                            650, 650, 650,  650,  650, 650,  650,  650,  650, 650, 650, 650};

// Marks a row for the write-back; kept on the row's hidden cell so it moves
// with the row when another row is removed.
constexpr int kMarkerRole = Qt::UserRole + 1;

// True for columns from ColGroup1 up to, but not including, GridColumnCount: the columns where F2
// opens the event list.
bool isEventColumn(int col) { return col >= ColGroup1 && col < GridColumnCount; }

// The window's frame, grid and four picture buttons, by name, place and icon. The Own button,
// CmdViewSearch, is fetched by that name in buildControls and wired to the search panel there.
tr::ui::GridWindowLayout windowLayout() {
    using Role = tr::ui::GridWindowLayout::Role;
    tr::ui::GridWindowLayout l;
    l.formName = "frmCompetitors";
    l.title = QStringLiteral(" - Competitors");
    l.size = QSize(px(11520), px(8325));
    l.frameName = "Frame2";
    l.frameCaption = QStringLiteral("Competitors");
    l.frame = QRect(8, 4, 752, 472);
    l.gridAt = QRect(8, 20, 736, 444);
    l.gridTip = QStringLiteral("Use the arrow keys to navigate");
    l.buttons = {{Role::Add, "CmdAdd", QStringLiteral("Add new competitor"), QRect(8, 486, 40, 40),
                  QStyle::SP_FileDialogNewFolder},
                 {Role::Save, "CmdSave", QStringLiteral("Save changes"), QRect(56, 486, 40, 40),
                  QStyle::SP_DialogSaveButton},
                 {Role::Delete, "cmdDel", QStringLiteral("Delete competitor"), QRect(104, 486, 40, 40),
                  QStyle::SP_TrashIcon},
                 {Role::Own, "CmdViewSearch", QStringLiteral("Display search screen"), QRect(152, 486, 40, 40),
                  QStyle::SP_FileDialogContentsView}};
    l.buttonsKeep = tr::ui::KeepLeftAndSize;
    return l;
}

QLineEdit *textBox(QWidget *parent, const char *name, const QString &tip, const QRect &geometry) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setToolTip(tip);
    e->setGeometry(geometry);
    return e;
}

} // namespace

// Sees the grid's and the editor's keys before the grid editor does, for the
// event list on F2.
class CompetitorsWindow::KeyFilter : public QObject {
public:
    // Parented to the window; the destructor deletes it before the widgets below are torn down.
    explicit KeyFilter(CompetitorsWindow *owner) : QObject(owner), owner_(owner) {}
    // Returning true stops the event here, so neither the grid nor the editor sees an F2 that
    // opened the event list; every other event passes through.
    bool eventFilter(QObject *watched, QEvent *event) override { return owner_->handleKey(watched, event); }

private:
    CompetitorsWindow *owner_;
};

CompetitorsWindow::CompetitorsWindow(QWidget *parent) : tr::ui::GridWindow(windowLayout(), parent) {
    buildControls();
    buildSearchPanel();
    setupGrid();
    // Installed after the grid editor's filters, so asked before them.
    keys_ = new KeyFilter(this);
    grid()->grid()->installEventFilter(keys_);
    grid()->editor()->installEventFilter(keys_);
    // Both overlays start hidden, and loadGrid hides them again on each load.
    eventFrame_->hide();
    searchFrame_->hide();
}

// The key filter goes first: closing the widgets below still sends them
// events, which must not reach a window already half destroyed.
CompetitorsWindow::~CompetitorsWindow() { delete keys_; }

void CompetitorsWindow::buildControls() {
    grid()->setCols(GridColumnCount);
    grid()->setRows(2);

    // Fetched by the object name given in windowLayout. It stays disabled until afterLoad finds at
    // least one record.
    viewSearchButton_ = button("CmdViewSearch");
    viewSearchButton_->setEnabled(false);

    eventFrame_ = new QGroupBox(QStringLiteral("Select Event"), this);
    eventFrame_->setObjectName(QStringLiteral("FrameAG"));
    // From the window's left edge: the buttons below keep their left as it grows.
    eventFrame_->setGeometry(0, 4, 760, 530);
    tr::ui::makeOverlay(eventFrame_);
    eventHint_ = label(eventFrame_, "Label1", QStringLiteral("Select the required event by clicking on the list"),
                    QRect(12, 22, 500, 20));
    eventList_ = tr::ui::placed<QListWidget>(eventFrame_, "LstAG", QStringLiteral("Select the required event by clicking on list"), QRect(12, 48, 420, 420));
    eventCancelButton_ =
        pictureButton(eventFrame_, "CmdGroupCancel", QStringLiteral("Cancel selection"), QStyle::SP_DialogCancelButton);
    eventCancelButton_->setGeometry(12, 478, 40, 40);

    onClick(viewSearchButton_, QStringLiteral("View competitor search"), [this] { viewSearchClicked(); });
    // A click and an activation both choose, so the keyboard can pick an event as well as the
    // mouse. Each passes the item's row, which loadEventLookup made equal to the item's index into
    // eventCodes_.
    on(eventList_, &QListWidget::itemClicked, QStringLiteral("Choose event"), [this](QListWidgetItem *it) { eventChosen(eventList_->row(it)); });
    on(eventList_, &QListWidget::itemActivated, QStringLiteral("Choose event"), [this](QListWidgetItem *it) { eventChosen(eventList_->row(it)); });
    onClick(eventCancelButton_, QStringLiteral("Cancel event list"), [this] { eventCancelClicked(); });
}

void CompetitorsWindow::buildSearchPanel() {
    searchFrame_ = new QGroupBox(QStringLiteral("Search Records"), this);
    searchFrame_->setObjectName(QStringLiteral("FrameSearch"));
    // From the window's left edge: the buttons below keep their left as it grows.
    searchFrame_->setGeometry(0, 4, 760, 530);
    tr::ui::makeOverlay(searchFrame_);
    QWidget *f = searchFrame_;
    label(f, "LabelSearch", QStringLiteral("Enter your Search Criteria and then \"Search\" to continue."),
          QRect(12, 22, 600, 20));
    // The layout of the form: labels at lx, inputs at ix, each row h high and 32 apart.
    const int lx = 12, lw = 110, ix = 130, h = 22;
    label(f, "LabelNo", QStringLiteral("No"), QRect(lx, 56, lw, h));
    searchNumberEdit_ = textBox(f, "SearchNo", QStringLiteral("Search on number"), QRect(ix, 56, 80, h));
    label(f, "LabelForename", QStringLiteral("Forename"), QRect(lx, 88, lw, h));
    searchForenameEdit_ = textBox(f, "SearchForename", QStringLiteral("Search on forename"), QRect(ix, 88, 220, h));
    label(f, "LabelSurname", QStringLiteral("Surname"), QRect(lx, 120, lw, h));
    searchSurnameEdit_ = textBox(f, "SearchSurname", QStringLiteral("Search on surname"), QRect(ix, 120, 220, h));
    label(f, "LabelGroup", QStringLiteral("Event ID"), QRect(lx, 152, lw, h));
    searchEventChoice_ = tr::ui::placed<QComboBox>(f, "Combo1", QStringLiteral("Select age group to search on"), QRect(ix, 152, 320, h));
    label(f, "LabelAge", QStringLiteral("Age"), QRect(lx, 184, lw, h));
    label(f, "LabelAgeFrom", QStringLiteral("From"), QRect(ix, 184, 40, h));
    searchAgeFromEdit_ = textBox(f, "SearchAgeFrom", QStringLiteral("Search on age"), QRect(ix + 42, 184, 50, h));
    label(f, "LabelAgeTo", QStringLiteral("To"), QRect(ix + 104, 184, 30, h));
    searchAgeToEdit_ = textBox(f, "SearchAgeTo", QStringLiteral("Search up to this age"), QRect(ix + 136, 184, 50, h));
    label(f, "Labelteacher", QStringLiteral("Teacher"), QRect(lx, 216, lw, h));
    searchTeacherEdit_ = textBox(f, "SearchTeacher", QStringLiteral("Enter teacher name"), QRect(ix, 216, 220, h));
    label(f, "Label4", QStringLiteral("Registered"), QRect(lx, 248, lw, h));
    registeredChoice_ = tr::ui::placed<QComboBox>(f, "Search_Registered", QStringLiteral("Select registered dancers"), QRect(ix, 248, 160, h));
    // registeredFilterChosen switches on each entry's data, not on its position. All carries 3,
    // which has no case of its own and reaches the default branch.
    registeredChoice_->addItem(QStringLiteral("All"), 3);
    registeredChoice_->addItem(QStringLiteral("Registered"), 1);
    registeredChoice_->addItem(QStringLiteral("Not Registered"), 2);
    registeredChoice_->addItem(QStringLiteral("No Card"), 0);
    label(f, "LabelOrder", QStringLiteral("Order By"), QRect(lx, 280, lw, h));
    orderChoice_ = tr::ui::placed<QComboBox>(f, "SearchOrder", QStringLiteral("Select the display order"), QRect(ix, 280, 180, h));
    // searchOrderChosen switches on these data values. The entry with 2 has no case and falls to
    // NumberDesc; it is entry 0, which showSearchScreen selects.
    orderChoice_->addItem(QStringLiteral("Competitor No Desc"), 2);
    orderChoice_->addItem(QStringLiteral("Competitor No Asc"), 3);
    orderChoice_->addItem(QStringLiteral("Group"), 11);
    orderChoice_->addItem(QStringLiteral("Age"), 5);
    orderChoice_->addItem(QStringLiteral("Surname"), 4);
    label(f, "Label2", QStringLiteral("Show Champ Winners Only"), QRect(lx, 312, lw + 60, h));
    winnersOnlyCheck_ = new QCheckBox(QStringLiteral("Show top 6 in championship only"), f);
    winnersOnlyCheck_->setObjectName(QStringLiteral("chk_winners"));
    winnersOnlyCheck_->setGeometry(ix + 60, 312, 300, h);
    QLabel *l3 = label(f, "Label3",
                       QStringLiteral("Can be used to find top 6 in championship to enable input of address data that "
                                      "appears on SOBHD championship report"),
                       QRect(ix + 60, 340, 420, 40));
    l3->setWordWrap(true);
    searchButton_ =
        pictureButton(f, "CmdSearch", QStringLiteral("Search for competitors"), QStyle::SP_DialogApplyButton);
    searchButton_->setGeometry(12, 400, 40, 40);
    cancelSearchButton_ =
        pictureButton(f, "CmdCancelSearch", QStringLiteral("Cancel Search"), QStyle::SP_DialogCancelButton);
    cancelSearchButton_->setGeometry(60, 400, 40, 40);

    onClick(searchButton_, QStringLiteral("Search competitors"), [this] { searchClicked(); });
    onClick(cancelSearchButton_, QStringLiteral("Cancel competitor search"), [this] { cancelSearchClicked(); });
    on(searchEventChoice_, &QComboBox::currentIndexChanged, QStringLiteral("Choose search event"), [this](int i) { searchEventChosen(i); });
    on(registeredChoice_, &QComboBox::currentIndexChanged, QStringLiteral("Choose registered filter"), [this](int i) { registeredFilterChosen(i); });
    on(orderChoice_, &QComboBox::currentIndexChanged, QStringLiteral("Choose search order"), [this](int i) { searchOrderChosen(i); });
}

// The cell rule reads eventCodes_ each time it runs, so its checks follow whatever loadEventLookup
// last loaded.
void CompetitorsWindow::setupGrid() {
    tr::ui::GridHooks h;
    h.loadHeadings = kHeadings;
    h.loadWidths = kWidths;
    h.readHeadingsSet = true;
    h.readHeadings = kHeadings;
    h.clearBeforeRead = true;
    // An empty read still leaves the headings in row 0.
    h.onEmpty = [this](tr::ui::GridEditor &) { setGridHeadings(); };
    h.openMarksChanged = true;
    // A problem from checkCompetitorCell becomes the grid's message, keeping its text and title
    // and adding an exclamation icon. When no problem comes back, the text stands.
    h.cellRule = [this](int col, const QString &text) -> std::optional<tr::ui::GridMessage> {
        if (const auto p = checkCompetitorCell(col, text, eventCodes_))
            return tr::ui::GridMessage{p->text, p->title, gui::Icon::Exclamation};
        return std::nullopt;
    };
    h.acceptedText = [](int col, const QString &text) { return acceptedCellText(col, text); };
    h.rowHasEmptyCell = [this](int row) { return rowHasEmptyCell(row); };
    // A new row gets this window's competition id in the hidden column, so that cell is never left
    // empty.
    h.newRowDefaults = [this](int row) { grid()->setText(row, ColCompetition, QString::number(competitionId())); };
    // Names the row by its Num cell as it now stands in the grid, which for a row typed over is
    // the new number.
    h.saveError = [this](int row) {
        return tr::ui::saveErrorText(QStringLiteral("There was an error updating Competitor Number: "),
                                     grid()->text(row, ColNumber),
                                     QStringLiteral("\r\nPlease ensure that the Number, Forename and Surname are "
                                                    "entered and that 'Number Field' is unique!'\r\n"));
    };
    h.saveErrorTitle = QString();
    h.deleteQuestion =
        QStringLiteral("Are you sure you want to delete entry? \r\nIt will also delete entry from any results.");
    h.afterDelete = [this](tr::ui::GridEditor &, tr::ui::DeleteOutcome outcome) {
        setGridHeadings();
        // Only once a delete went through: a failed one stored nothing.
        if (outcome != tr::ui::DeleteOutcome::Declined)
            tr::ui::tellNotTotalled(retotals_.text(), this);
    };
    grid()->setHooks(h);
}

// Wraps the query's SQL and parameters as the grid's table. All three write actions take the
// competition from competitionId() at write time and add what needs retotalling to retotals_.
tr::ui::GridTable CompetitorsWindow::makeTable(const CompetitorQuery &query) {
    tr::ui::GridTable t;
    t.table = QStringLiteral("competitors");
    t.selectSql = query.sql;
    t.selectParams = query.params;
    t.idField = QStringLiteral("competition_id");
    // A code that is no event of the competition would enter the dancer in
    // nothing: refused as its cell refuses it, typed or kept from an event
    // since deleted.
    const auto eventsKnown = [this](const QStringList &cells) {
        // A refused cell is thrown with its column, so the write of that row stops before anything
        // is stored for it.
        if (const std::optional<RefusedCell> r = checkCompetitorEvents(cells, eventCodes_))
            throw tr::CellRefused(r->column, r->problem.text, r->problem.title);
    };
    t.insert = [this, eventsKnown](tr::Database &db, const QStringList &cells) {
        eventsKnown(cells);
        saveCompetitor(db, competitionId(), recordFromNewRow(cells), SaveMode::Insert, &retotals_);
    };
    t.update = [this, eventsKnown](tr::Database &db, const tr::Row &loaded, const QStringList &cells) {
        // The loaded row is matched by address among the grid's records, so the exact record is
        // found even when another row holds the same values.
        const tr::ui::GridRecords &recs = grid()->records();
        int index = -1;
        for (int i = 0; i < recs.count(); ++i)
            if (&recs.record(i) == &loaded) {
                index = i;
                break;
            }
        // Only rows edited since they were read are written back.
        if (index >= 0 && !rowMarked(grid()->toGridRow(index)) && !grid()->records().changed(index, cells))
            return;
        // For example, a row read as 12, Ann, Smith and left alone is skipped. After F2 in one of
        // its event columns the row is marked and written, even when the chosen code equals the
        // one it held. A record not found, index -1, is always written.
        eventsKnown(cells);
        // Keyed by the number the row was read with, loaded[ColNumber], not by the number now in
        // its cells.
        updateCompetitor(db, competitionId(), loaded[ColNumber].toInt(), recordFromStoredRow(cells), &retotals_);
    };
    // A stored row is deleted by the number it was read with, never by a
    // number typed over it.
    t.remove = [this](tr::Database &db, const tr::Row &loaded, const QStringList &) {
        deleteCompetitor(db, competitionId(), loaded[ColNumber].toInt(), &retotals_);
    };
    return t;
}

// ---- loading

void CompetitorsWindow::onLoad() {
    // Each load starts from this competition's full list, dropping any search left from before.
    competitorSql_ = competitorListQuery(competitionId());
    GridWindow::onLoad();
}

// Sets the widths and headings, reads the grid, reloads the event list and then hides it, which
// also drops any open editor. Clearing the changed flag keeps the read itself from counting as an
// edit. The cursor lands on the Num cell of the first data row.
void CompetitorsWindow::loadGrid() {
    for (int c = 0; c < kWidths.size(); ++c)
        grid()->setColWidth(c, kWidths[c]);
    setGridHeadings();
    hideSearchScreen();
    refreshGrid();
    loadEventLookup();
    hideEventLookup();
    grid()->setChanged(false);
    grid()->setCurrent(grid()->toGridRow(0), ColNumber);
}

void CompetitorsWindow::setGridHeadings() {
    for (int c = 0; c < kHeadings.size(); ++c)
        grid()->setText(0, c, kHeadings[c]);
}

// A fresh table is made from competitorSql_ on each refresh, so a new search takes effect here.
void CompetitorsWindow::refreshGrid() {
    grid()->setTable(makeTable(competitorSql_));
    grid()->refreshGrid();
    afterLoad();
}

// The rows now shown are the records as read: no row is pending a write-back.
void CompetitorsWindow::afterLoad() {
    clearMarkers();
    // Only a read that finds at least one record enables the search button and the grid; an empty
    // read leaves both as they were.
    if (grid()->records().count() > 0) {
        viewSearchButton_->setEnabled(true);
        grid()->grid()->setEnabled(true);
    }
}

// True when any cell from ColNumber through ColSurname, both included, is empty.
bool CompetitorsWindow::rowHasEmptyCell(int row) const {
    for (int c = ColNumber; c <= ColSurname; ++c)
        if (grid()->text(row, c).isEmpty())
            return true;
    return false;
}

// ---- row change markers

bool CompetitorsWindow::rowMarked(int row) const {
    // The marker lives on the row's item in the ColCompetition column. A row with no item there,
    // or one whose role holds nothing, reads as unmarked.
    const QTableWidgetItem *it = grid()->grid()->item(grid()->toDataRow(row), ColCompetition);
    return it && it->data(kMarkerRole).toBool();
}

// A row whose data row is negative or past the table's end is ignored. When the cell has no item,
// one is made that is enabled and selectable but not editable, so the marker has somewhere to
// live.
void CompetitorsWindow::markRow(int row) {
    QTableWidget *g = grid()->grid();
    const int dataRow = grid()->toDataRow(row);
    if (dataRow < 0 || dataRow >= g->rowCount())
        return;
    QTableWidgetItem *it = g->item(dataRow, ColCompetition);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        g->setItem(dataRow, ColCompetition, it);
    }
    it->setData(kMarkerRole, true);
}

void CompetitorsWindow::clearMarkers() {
    QTableWidget *g = grid()->grid();
    // An empty QVariant removes the role's value, which rowMarked then reads as false.
    for (int r = 0; r < g->rowCount(); ++r)
        if (QTableWidgetItem *it = g->item(r, ColCompetition))
            it->setData(kMarkerRole, QVariant());
}

// ---- saving

bool CompetitorsWindow::saveChanges() {
    // Reset first, so that only what this save's writes add is reported. After a successful save
    // afterLoad drops every marker, since each row now matches what is stored.
    retotals_ = {};
    const bool ok = GridWindow::saveChanges();
    if (ok) {
        afterLoad();
        tr::ui::tellNotTotalled(retotals_.text(), this);
    }
    return ok;
}

void CompetitorsWindow::deleteClicked() {
    // Reset before the base delete; the afterDelete hook reports what was collected unless the
    // user declined.
    retotals_ = {};
    GridWindow::deleteClicked();
}

// ---- the event list

void CompetitorsWindow::loadEventLookup() {
    // Both lists are rebuilt together and kept parallel: list row i shows events[i] and carries i,
    // which eventChosen looks up in eventCodes_. With no open database, both are left empty.
    eventList_->clear();
    eventCodes_.clear();
    if (!isDatabaseOpen())
        return;
    const std::vector<EventChoice> events = eventLookup(db(), competitionId());
    for (int i = 0; i < int(events.size()); ++i) {
        eventCodes_ << events[size_t(i)].code;
        auto *item = new QListWidgetItem(events[size_t(i)].label, eventList_);
        item->setData(Qt::UserRole, i);
    }
}

// Checks the text as the ColGroup1 cell rule would, and is true when no problem comes back.
bool CompetitorsWindow::isValidEvent(const QString &text) const {
    return !checkCompetitorCell(ColGroup1, text, eventCodes_).has_value();
}

void CompetitorsWindow::showEventLookup() {
    eventFrame_->show();
    eventList_->show();
    eventList_->setFocus();
}

void CompetitorsWindow::hideEventLookup() {
    eventList_->hide();
    eventFrame_->hide();
    closeEditorWithoutCommit();
}

// Hides the editor; what was typed into it is dropped.
void CompetitorsWindow::closeEditorWithoutCommit() {
    if (!grid()->isEditing())
        return;
    // The cell's own text is put back before the commit, so the commit stores nothing new and
    // whatever was typed is lost rather than written.
    grid()->editor()->setText(grid()->text(grid()->row(), grid()->col()));
    grid()->commitEdit();
}

void CompetitorsWindow::eventChosen(int index) {
    const QListWidgetItem *item = eventList_->item(index);
    if (!item)
        return;
    // QList::value gives an empty string for an index out of range.
    const QString code = eventCodes_.value(item->data(Qt::UserRole).toInt());
    const int r = grid()->row(), c = grid()->col();
    // The code goes into the grid's current cell, the one F2 was pressed in.
    grid()->setText(r, c, code);
    grid()->grid()->setFocus();
    // Hiding the list also runs closeEditorWithoutCommit, which does nothing unless an editor is
    // still open.
    hideEventLookup();
    // At once: a key typed right after the choice goes to the editor opened here.
    grid()->startEdit(QString());
}

void CompetitorsWindow::eventCancelClicked() {
    hideEventLookup();
    grid()->grid()->setFocus();
}

bool CompetitorsWindow::handleKey(QObject *watched, QEvent *event) {
    // Only F2 key presses are taken; every other event, key releases included, goes on.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F2)
        return false;
    const int r = grid()->row(), c = grid()->col();
    // Outside the event columns, or on a row with no data row, F2 is left to the grid editor.
    if (!isEventColumn(c) || grid()->toDataRow(r) < 0)
        return false;
    // From the grid, the row is marked and the list opens at once. From the editor, and only while
    // it is editing, the typed text is dropped first.
    if (watched == grid()->grid()) {
        markRow(r);
        showEventLookup();
        return true;
    }
    if (watched == grid()->editor() && grid()->isEditing()) {
        markRow(r);
        closeEditorWithoutCommit();
        showEventLookup();
        return true;
    }
    return false;
}

// ---- the search panel

void CompetitorsWindow::loadSearchEventList() {
    // The chosen event code is reset along with the list, so a search filters by event only after
    // one is picked again.
    search_.eventCode.clear();
    searchEventCodes_.clear();
    // Signals are blocked while the combo is rebuilt. Otherwise, adding the first item would
    // select it and store its code through searchEventChosen.
    QSignalBlocker block(searchEventChoice_);
    searchEventChoice_->clear();
    if (isDatabaseOpen())
        for (const EventChoice &e : searchEventList(db(), competitionId())) {
            searchEventCodes_ << e.code;
            searchEventChoice_->addItem(e.label);
        }
    // No entry is selected, which matches the empty search_.eventCode.
    searchEventChoice_->setCurrentIndex(-1);
}

void CompetitorsWindow::showSearchScreen() {
    // Each choice is set and its handler is also called directly. Setting an index that is already
    // current emits no signal, and search_ would otherwise keep an older value.
    registeredChoice_->setCurrentIndex(0);
    registeredFilterChosen(0);
    for (QLineEdit *e : {searchNumberEdit_, searchForenameEdit_, searchSurnameEdit_, searchAgeFromEdit_,
                         searchAgeToEdit_, searchTeacherEdit_})
        e->clear();
    winnersOnlyCheck_->setChecked(false);
    searchFrame_->show();
    orderChoice_->setCurrentIndex(0);
    searchOrderChosen(0);
}

void CompetitorsWindow::hideSearchScreen() { searchFrame_->hide(); }

void CompetitorsWindow::viewSearchClicked() {
    loadSearchEventList();
    showSearchScreen();
    searchNumberEdit_->setFocus();
}

void CompetitorsWindow::searchEventChosen(int index) {
    // An index of -1, from an emptied combo, or any index past the codes leaves the chosen code as
    // it was.
    if (index >= 0 && index < searchEventCodes_.size())
        search_.eventCode = searchEventCodes_[index];
}

void CompetitorsWindow::registeredFilterChosen(int index) {
    // For example, picking Not Registered, whose data is 2, gives NotRegistered.
    switch (registeredChoice_->itemData(index).toInt()) {
    case 1:
        search_.registered = RegisteredFilter::Registered;
        break;
    case 2:
        search_.registered = RegisteredFilter::NotRegistered;
        break;
    case 0:
        search_.registered = RegisteredFilter::NoCard;
        break;
    default:
        search_.registered = RegisteredFilter::All;
    }
}

void CompetitorsWindow::searchOrderChosen(int index) {
    switch (orderChoice_->itemData(index).toInt()) {
    case 3:
        search_.order = SearchOrder::NumberAsc;
        break;
    case 11:
        search_.order = SearchOrder::Group;
        break;
    case 5:
        search_.order = SearchOrder::Age;
        break;
    case 4:
        search_.order = SearchOrder::Surname;
        break;
    default:
        search_.order = SearchOrder::NumberDesc;
    }
}

void CompetitorsWindow::searchClicked() {
    // The search reloads the grid: unsaved edits are asked about first.
    if (!askSaveChanges())
        return;
    // The text criteria are copied as typed. The event, the registered filter and the order are
    // already in search_, put there by their combo handlers.
    search_.number = searchNumberEdit_->text();
    search_.forename = searchForenameEdit_->text();
    search_.surname = searchSurnameEdit_->text();
    search_.teacher = searchTeacherEdit_->text();
    search_.ageFrom = searchAgeFromEdit_->text();
    search_.ageTo = searchAgeToEdit_->text();
    search_.topSixOnly = winnersOnlyCheck_->isChecked();
    // The new query replaces competitorSql_, so later refreshes keep to this search until onLoad
    // resets it.
    competitorSql_ = competitorSearchQuery(competitionId(), search_);
    hideSearchScreen();
    refreshGrid();
    grid()->setChanged(false); // what is shown is what is stored
}

void CompetitorsWindow::cancelSearchClicked() {
    // Leaves the grid and the current query as they were.
    hideSearchScreen();
    grid()->grid()->setFocus();
}

} // namespace tr::entries
