#include "entries/forms/CompetitorsWindow.h"

#include "ui/forms/Controls.h"

#include "platform/gui/MessageBox.h"
#include "ui/forms/GridEditor.h"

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

const QStringList kHeadings = {
    QStringLiteral("Competition_id"), QStringLiteral("Num"),     QStringLiteral("Forename"), QStringLiteral("Surname"),
    QStringLiteral("Age"),            QStringLiteral("Address1"), QStringLiteral("Address2"), QStringLiteral("Town"),
    QStringLiteral("ZIP"),            QStringLiteral("Fee"),     QStringLiteral("Date Rcd"), QStringLiteral("Teacher"),
    QStringLiteral("Notes"),          QStringLiteral("Field1"),  QStringLiteral("Field2"),   QStringLiteral("Field3"),
    QStringLiteral("Field4"),         QStringLiteral("GRP1"),    QStringLiteral("GRP2"),     QStringLiteral("GRP3"),
    QStringLiteral("GRP4"),           QStringLiteral("GRP5"),    QStringLiteral("GRP6"),     QStringLiteral("GRP7"),
    QStringLiteral("GRP8")};
const QList<int> kWidths = {0,    500, 1250, 1250, 450, 1000, 1000, 1000, 700, 500, 950, 850, 650,
                            650, 650, 650,  650,  650, 650,  650,  650,  650, 650, 650, 650};

// Marks a row for the write-back; kept on the row's hidden cell so it moves
// with the row when another row is removed.
constexpr int kMarkerRole = Qt::UserRole + 1;

bool isEventColumn(int col) { return col >= ColGroup1 && col < GridColumnCount; }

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
    explicit KeyFilter(CompetitorsWindow *owner) : QObject(owner), owner_(owner) {}
    bool eventFilter(QObject *watched, QEvent *event) override { return owner_->handleKey(watched, event); }

private:
    CompetitorsWindow *owner_;
};

CompetitorsWindow::CompetitorsWindow(QWidget *parent) : tr::ui::ChildWindow(parent) {
    setObjectName(QStringLiteral("frmCompetitors"));
    buildControls();
    buildSearchPanel();
    setupGrid();
    // Installed after the grid editor's filters, so asked before them.
    keys_ = new KeyFilter(this);
    Grid_->grid()->installEventFilter(keys_);
    Grid_->editor()->installEventFilter(keys_);
    FrameAG_->hide();
    FrameSearch_->hide();
}

// The key filter goes first: closing the widgets below still sends them
// events, which must not reach a window already half destroyed.
CompetitorsWindow::~CompetitorsWindow() { delete keys_; }

void CompetitorsWindow::buildControls() {
    resize(px(11520), px(8325));

    Frame2_ = new QGroupBox(QStringLiteral("Competitors"), this);
    Frame2_->setObjectName(QStringLiteral("Frame2"));
    Frame2_->setGeometry(8, 4, 752, 472);
    Grid_ = new tr::ui::GridEditor(Frame2_);
    Grid_->setGeometry(8, 20, 736, 444);
    Grid_->grid()->setToolTip(QStringLiteral("Use the arrow keys to navigate"));
    Grid_->setCols(GridColumnCount);
    Grid_->setRows(2);

    CmdAdd_ = pictureButton(this, "CmdAdd", QStringLiteral("Add new competitor"), QStyle::SP_FileDialogNewFolder);
    CmdSave_ = pictureButton(this, "CmdSave", QStringLiteral("Save changes"), QStyle::SP_DialogSaveButton);
    cmdDel_ = pictureButton(this, "cmdDel", QStringLiteral("Delete competitor"), QStyle::SP_TrashIcon);
    CmdViewSearch_ =
        pictureButton(this, "CmdViewSearch", QStringLiteral("Display search screen"), QStyle::SP_FileDialogContentsView);
    int x = 8;
    for (QAbstractButton *b : {CmdAdd_, CmdSave_, cmdDel_, CmdViewSearch_}) {
        b->setGeometry(x, 486, 40, 40);
        x += 48;
    }
    CmdViewSearch_->setEnabled(false);

    FrameAG_ = new QGroupBox(QStringLiteral("Select Event"), this);
    FrameAG_->setObjectName(QStringLiteral("FrameAG"));
    // From the window's left edge: the buttons below keep their left as it grows.
    FrameAG_->setGeometry(0, 4, 760, 530);
    tr::ui::makeOverlay(FrameAG_);
    Label1_ = label(FrameAG_, "Label1", QStringLiteral("Select the required event by clicking on the list"),
                    QRect(12, 22, 500, 20));
    LstAG_ = tr::ui::placed<QListWidget>(FrameAG_, "LstAG", QStringLiteral("Select the required event by clicking on list"), QRect(12, 48, 420, 420));
    CmdGroupCancel_ =
        pictureButton(FrameAG_, "CmdGroupCancel", QStringLiteral("Cancel selection"), QStyle::SP_DialogCancelButton);
    CmdGroupCancel_->setGeometry(12, 478, 40, 40);

    connect(Grid_, &tr::ui::GridEditor::changedChanged, this, [this](bool on) { setChanged(on); });
    connect(CmdAdd_, &QAbstractButton::clicked, this, [this] { addClicked(); });
    connect(CmdSave_, &QAbstractButton::clicked, this, [this] { saveClicked(); });
    connect(cmdDel_, &QAbstractButton::clicked, this, [this] { deleteClicked(); });
    connect(CmdViewSearch_, &QAbstractButton::clicked, this, [this] { CmdViewSearch_Click(); });
    connect(LstAG_, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) { LstAG_Click(LstAG_->row(it)); });
    connect(LstAG_, &QListWidget::itemActivated, this, [this](QListWidgetItem *it) { LstAG_Click(LstAG_->row(it)); });
    connect(CmdGroupCancel_, &QAbstractButton::clicked, this, [this] { CmdGroupCancel_Click(); });

    tr::ui::ScaleRules rules;
    rules.commandButtons = tr::ui::KeepLeftAndSize;
    rules.comboBoxes = tr::ui::KeepHeight;
    setScaleRules(rules);
}

void CompetitorsWindow::buildSearchPanel() {
    FrameSearch_ = new QGroupBox(QStringLiteral("Search Records"), this);
    FrameSearch_->setObjectName(QStringLiteral("FrameSearch"));
    // From the window's left edge: the buttons below keep their left as it grows.
    FrameSearch_->setGeometry(0, 4, 760, 530);
    tr::ui::makeOverlay(FrameSearch_);
    QWidget *f = FrameSearch_;
    label(f, "LabelSearch", QStringLiteral("Enter your Search Criteria and then \"Search\" to continue."),
          QRect(12, 22, 600, 20));
    const int lx = 12, lw = 110, ix = 130, h = 22;
    label(f, "LabelNo", QStringLiteral("No"), QRect(lx, 56, lw, h));
    SearchNo_ = textBox(f, "SearchNo", QStringLiteral("Search on number"), QRect(ix, 56, 80, h));
    label(f, "LabelForename", QStringLiteral("Forename"), QRect(lx, 88, lw, h));
    SearchForename_ = textBox(f, "SearchForename", QStringLiteral("Search on forename"), QRect(ix, 88, 220, h));
    label(f, "LabelSurname", QStringLiteral("Surname"), QRect(lx, 120, lw, h));
    SearchSurname_ = textBox(f, "SearchSurname", QStringLiteral("Search on surname"), QRect(ix, 120, 220, h));
    label(f, "LabelGroup", QStringLiteral("Event ID"), QRect(lx, 152, lw, h));
    eventChoice_ = tr::ui::placed<QComboBox>(f, "Combo1", QStringLiteral("Select age group to search on"), QRect(ix, 152, 320, h));
    label(f, "LabelAge", QStringLiteral("Age"), QRect(lx, 184, lw, h));
    label(f, "LabelAgeFrom", QStringLiteral("From"), QRect(ix, 184, 40, h));
    SearchAgeFrom_ = textBox(f, "SearchAgeFrom", QStringLiteral("Search on age"), QRect(ix + 42, 184, 50, h));
    label(f, "LabelAgeTo", QStringLiteral("To"), QRect(ix + 104, 184, 30, h));
    SearchAgeTo_ = textBox(f, "SearchAgeTo", QStringLiteral("Search up to this age"), QRect(ix + 136, 184, 50, h));
    label(f, "Labelteacher", QStringLiteral("Teacher"), QRect(lx, 216, lw, h));
    SearchTeacher_ = textBox(f, "SearchTeacher", QStringLiteral("Enter teacher name"), QRect(ix, 216, 220, h));
    label(f, "Label4", QStringLiteral("Registered"), QRect(lx, 248, lw, h));
    Search_Registered_ = tr::ui::placed<QComboBox>(f, "Search_Registered", QStringLiteral("Select registered dancers"), QRect(ix, 248, 160, h));
    Search_Registered_->addItem(QStringLiteral("All"), 3);
    Search_Registered_->addItem(QStringLiteral("Registered"), 1);
    Search_Registered_->addItem(QStringLiteral("Not Registered"), 2);
    Search_Registered_->addItem(QStringLiteral("No Card"), 0);
    label(f, "LabelOrder", QStringLiteral("Order By"), QRect(lx, 280, lw, h));
    SearchOrder_ = tr::ui::placed<QComboBox>(f, "SearchOrder", QStringLiteral("Select the display order"), QRect(ix, 280, 180, h));
    SearchOrder_->addItem(QStringLiteral("Competitor No Desc"), 2);
    SearchOrder_->addItem(QStringLiteral("Competitor No Asc"), 3);
    SearchOrder_->addItem(QStringLiteral("Group"), 11);
    SearchOrder_->addItem(QStringLiteral("Age"), 5);
    SearchOrder_->addItem(QStringLiteral("Surname"), 4);
    label(f, "Label2", QStringLiteral("Show Champ Winners Only"), QRect(lx, 312, lw + 60, h));
    chk_winners_ = new QCheckBox(QStringLiteral("Show top 6 in championship only"), f);
    chk_winners_->setObjectName(QStringLiteral("chk_winners"));
    chk_winners_->setGeometry(ix + 60, 312, 300, h);
    QLabel *l3 = label(f, "Label3",
                       QStringLiteral("Can be used to find top 6 in championship to enable input of address data that "
                                      "appears on SOBHD championship report"),
                       QRect(ix + 60, 340, 420, 40));
    l3->setWordWrap(true);
    CmdSearch_ = pictureButton(f, "CmdSearch", QStringLiteral("Search for competitors"), QStyle::SP_DialogApplyButton);
    CmdSearch_->setGeometry(12, 400, 40, 40);
    CmdCancelSearch_ = pictureButton(f, "CmdCancelSearch", QStringLiteral("Cancel Search"), QStyle::SP_DialogCancelButton);
    CmdCancelSearch_->setGeometry(60, 400, 40, 40);

    connect(CmdSearch_, &QAbstractButton::clicked, this, [this] { CmdSearch_Click(); });
    connect(CmdCancelSearch_, &QAbstractButton::clicked, this, [this] { CmdCancelSearch_Click(); });
    connect(eventChoice_, &QComboBox::currentIndexChanged, this, [this](int i) { Combo1_Click(i); });
    connect(Search_Registered_, &QComboBox::currentIndexChanged, this, [this](int i) { Search_Registered_Click(i); });
    connect(SearchOrder_, &QComboBox::currentIndexChanged, this, [this](int i) { SearchOrder_Click(i); });
}

void CompetitorsWindow::setupGrid() {
    tr::ui::GridHooks h;
    h.loadHeadings = kHeadings;
    h.loadWidths = kWidths;
    h.readHeadingsSet = true;
    h.readHeadings = kHeadings;
    h.clearBeforeRead = true;
    h.onEmpty = [this](tr::ui::GridEditor &) { Set_Grid_Headings(); };
    h.openMarksChanged = true;
    h.cellRule = [this](int col, const QString &text) -> std::optional<tr::ui::GridMessage> {
        if (const auto p = checkCompetitorCell(col, text, eventCodes_))
            return tr::ui::GridMessage{p->text, p->title, gui::Icon::Exclamation};
        const QString accepted = acceptedCellText(col, text);
        if (accepted != text)
            Grid_->editor()->setText(accepted); // the postcode goes in upper-cased
        return std::nullopt;
    };
    h.rowHasEmptyCell = [this](int row) { return rowHasEmptyCell(row); };
    h.newRowDefaults = [this](int row) { Grid_->setText(row, ColCompetition, QString::number(competitionId())); };
    h.commitBeforeSave = true;
    h.saveError = [this](int row) {
        return tr::ui::saveErrorText(QStringLiteral("There was an error updating Competitor Number: "),
                                     Grid_->text(row, ColNumber),
                                     QStringLiteral("\r\nPlease ensure that the Number, Forename and Surname are "
                                                    "entered and that 'Number Field' is unique!'\r\n"));
    };
    h.saveErrorTitle = QString();
    h.deleteQuestion =
        QStringLiteral("Are you sure you want to delete entry? \r\nIt will also delete entry from any results.");
    h.afterDelete = [this](tr::ui::GridEditor &, tr::ui::DeleteOutcome) { Set_Grid_Headings(); };
    Grid_->setHooks(h);
}

tr::ui::GridTable CompetitorsWindow::makeTable(const CompetitorQuery &query) {
    tr::ui::GridTable t;
    t.selectSql = query.sql;
    t.selectParams = query.params;
    t.idField = QStringLiteral("competition_id");
    t.insert = [this](tr::Database &db, const QStringList &cells) {
        saveCompetitor(db, competitionId(), recordFromNewRow(cells), SaveMode::Insert);
    };
    t.update = [this](tr::Database &db, const tr::Row &loaded, const QStringList &cells) {
        const tr::ui::GridRecords &recs = Grid_->records();
        int index = -1;
        for (int i = 0; i < recs.count(); ++i)
            if (&recs.record(i) == &loaded) {
                index = i;
                break;
            }
        // Only rows edited since they were read are written back.
        if (index >= 0 && !rowMarked(index + 1) && !storedRowChanged(index, cells))
            return;
        updateCompetitor(db, competitionId(), loaded[ColNumber].toInt(), recordFromStoredRow(cells));
    };
    // A stored row is deleted by the number it was read with, never by a
    // number typed over it.
    t.remove = [this](tr::Database &db, const tr::Row &loaded, const QStringList &) {
        deleteCompetitor(db, competitionId(), loaded[ColNumber].toInt());
    };
    return t;
}

// ---- loading

void CompetitorsWindow::onLoad() {
    setWindowTitle(competitionName() + QStringLiteral(" - Competitors"));
    Grid_->setChanged(false);
    if (!openDatabase())
        return;
    Grid_->setDatabase(&db());
    for (int c = 0; c < kWidths.size(); ++c)
        Grid_->setColWidth(c, kWidths[c]);
    Set_Grid_Headings();
    Hide_Search_Screen();
    storeControlLayout();
    maximise();
    competitorSql_ = competitorListQuery(competitionId());
    refreshGrid();
    Load_Event_Lookup();
    Hide_Event_Lookup();
    Grid_->setChanged(false);
    Grid_->setCurrent(1, ColNumber);
}

bool CompetitorsWindow::onUnload() {
    if (!ChildWindow::onUnload())
        return false;
    Grid_->setDatabase(nullptr);
    return true;
}

void CompetitorsWindow::Set_Grid_Headings() {
    for (int c = 0; c < kHeadings.size(); ++c)
        Grid_->setText(0, c, kHeadings[c]);
}

void CompetitorsWindow::refreshGrid() {
    Grid_->setTable(makeTable(competitorSql_));
    Grid_->refreshGrid();
    afterLoad();
}

// The rows now shown are the records as read: no row is pending a write-back.
void CompetitorsWindow::afterLoad() {
    clearMarkers();
    if (Grid_->records().count() > 0) {
        CmdViewSearch_->setEnabled(true);
        Grid_->grid()->setEnabled(true);
    }
}

bool CompetitorsWindow::rowHasEmptyCell(int row) const {
    for (int c = ColNumber; c <= ColSurname; ++c)
        if (Grid_->text(row, c).isEmpty())
            return true;
    return false;
}

// ---- row change markers

bool CompetitorsWindow::rowMarked(int row) const {
    const QTableWidgetItem *it = Grid_->grid()->item(row - 1, ColCompetition);
    return it && it->data(kMarkerRole).toBool();
}

void CompetitorsWindow::markRow(int row) {
    QTableWidget *g = Grid_->grid();
    if (row < 1 || row - 1 >= g->rowCount())
        return;
    QTableWidgetItem *it = g->item(row - 1, ColCompetition);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        g->setItem(row - 1, ColCompetition, it);
    }
    it->setData(kMarkerRole, true);
}

void CompetitorsWindow::clearMarkers() {
    QTableWidget *g = Grid_->grid();
    for (int r = 0; r < g->rowCount(); ++r)
        if (QTableWidgetItem *it = g->item(r, ColCompetition))
            it->setData(kMarkerRole, QVariant());
}

bool CompetitorsWindow::storedRowChanged(int index, const QStringList &cells) const {
    const QStringList read = Grid_->records().texts(index);
    for (int c = ColNumber; c < GridColumnCount; ++c)
        if (cells.value(c) != read.value(c))
            return true;
    return false;
}

// ---- buttons

void CompetitorsWindow::addClicked() { Grid_->addClicked(); }

bool CompetitorsWindow::saveChanges() {
    const bool ok = Grid_->saveChanges();
    if (ok)
        afterLoad();
    return ok;
}

bool CompetitorsWindow::saveClicked() { return saveChanges(); }

void CompetitorsWindow::deleteClicked() { Grid_->deleteClicked(); }

// ---- the event list

void CompetitorsWindow::Load_Event_Lookup() {
    LstAG_->clear();
    eventCodes_.clear();
    if (!isDatabaseOpen())
        return;
    const std::vector<EventChoice> events = eventLookup(db(), competitionId());
    for (int i = 0; i < int(events.size()); ++i) {
        eventCodes_ << events[size_t(i)].code;
        auto *item = new QListWidgetItem(events[size_t(i)].label, LstAG_);
        item->setData(Qt::UserRole, i);
    }
}

bool CompetitorsWindow::Is_Valid_Event(const QString &text) const {
    return !checkCompetitorCell(ColGroup1, text, eventCodes_).has_value();
}

void CompetitorsWindow::Show_Event_Lookup() {
    FrameAG_->show();
    LstAG_->show();
    LstAG_->setFocus();
}

void CompetitorsWindow::Hide_Event_Lookup() {
    LstAG_->hide();
    FrameAG_->hide();
    closeEditorWithoutCommit();
}

// Hides the editor; what was typed into it is dropped.
void CompetitorsWindow::closeEditorWithoutCommit() {
    if (!Grid_->isEditing())
        return;
    Grid_->editor()->setText(Grid_->text(Grid_->row(), Grid_->col()));
    Grid_->commitEdit();
}

void CompetitorsWindow::LstAG_Click(int index) {
    const QListWidgetItem *item = LstAG_->item(index);
    if (!item)
        return;
    const QString code = eventCodes_.value(item->data(Qt::UserRole).toInt());
    const int r = Grid_->row(), c = Grid_->col();
    Grid_->setText(r, c, code);
    Grid_->grid()->setFocus();
    Hide_Event_Lookup();
    // At once: a key typed right after the choice goes to the editor opened here.
    Grid_->startEdit(QString());
}

void CompetitorsWindow::CmdGroupCancel_Click() {
    Hide_Event_Lookup();
    Grid_->grid()->setFocus();
}

bool CompetitorsWindow::handleKey(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F2)
        return false;
    const int r = Grid_->row(), c = Grid_->col();
    if (!isEventColumn(c) || r < 1)
        return false;
    if (watched == Grid_->grid()) {
        markRow(r);
        Show_Event_Lookup();
        return true;
    }
    if (watched == Grid_->editor() && Grid_->isEditing()) {
        markRow(r);
        closeEditorWithoutCommit();
        Show_Event_Lookup();
        return true;
    }
    return false;
}

// ---- the search panel

void CompetitorsWindow::Load_Group_Search_List() {
    search_.eventCode.clear();
    searchEventCodes_.clear();
    QSignalBlocker block(eventChoice_);
    eventChoice_->clear();
    if (isDatabaseOpen())
        for (const EventChoice &e : searchEventList(db(), competitionId())) {
            searchEventCodes_ << e.code;
            eventChoice_->addItem(e.label);
        }
    eventChoice_->setCurrentIndex(-1);
}

void CompetitorsWindow::Show_Search_Screen() {
    Search_Registered_->setCurrentIndex(0);
    Search_Registered_Click(0);
    for (QLineEdit *e : {SearchNo_, SearchForename_, SearchSurname_, SearchAgeFrom_, SearchAgeTo_, SearchTeacher_})
        e->clear();
    chk_winners_->setChecked(false);
    FrameSearch_->show();
    SearchOrder_->setCurrentIndex(0);
    SearchOrder_Click(0);
}

void CompetitorsWindow::Hide_Search_Screen() { FrameSearch_->hide(); }

void CompetitorsWindow::CmdViewSearch_Click() {
    Load_Group_Search_List();
    Show_Search_Screen();
    SearchNo_->setFocus();
}

void CompetitorsWindow::Combo1_Click(int index) {
    if (index >= 0 && index < searchEventCodes_.size())
        search_.eventCode = searchEventCodes_[index];
}

void CompetitorsWindow::Search_Registered_Click(int index) {
    switch (Search_Registered_->itemData(index).toInt()) {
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

void CompetitorsWindow::SearchOrder_Click(int index) {
    switch (SearchOrder_->itemData(index).toInt()) {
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

void CompetitorsWindow::CmdSearch_Click() {
    // The search reloads the grid: unsaved edits are asked about first.
    if (!askSaveChanges())
        return;
    search_.number = SearchNo_->text();
    search_.forename = SearchForename_->text();
    search_.surname = SearchSurname_->text();
    search_.teacher = SearchTeacher_->text();
    search_.ageFrom = SearchAgeFrom_->text();
    search_.ageTo = SearchAgeTo_->text();
    search_.topSixOnly = chk_winners_->isChecked();
    competitorSql_ = competitorSearchQuery(competitionId(), search_);
    Hide_Search_Screen();
    refreshGrid();
    Grid_->setChanged(false); // what is shown is what is stored
}

void CompetitorsWindow::CmdCancelSearch_Click() {
    Hide_Search_Screen();
    Grid_->grid()->setFocus();
}

} // namespace tr::entries
