/*
 * Walks the user through creating a competition on three pages, shown one at a time in the same
 * frame: competition details, then events, then the dances of an event whose category is marked
 * other. Next on the competition page writes the competition only once and makes it current, then
 * loads the category choices. Next on the event page checks the event and writes it with a code
 * numbered from codeNumber_ and the order order_; it then either goes to the dance page or asks
 * for another event. Double-clicks add or remove dances in the database at once. Moving the focus
 * between boxes runs the required-field checks, which Quiet silences while the window moves the
 * focus itself. Cancel can delete the created competition and restore the one that was current
 * before.
 */
#include "setup/forms/NewCompetitionWizard.h"

#include "ui/forms/ChoiceList.h"
#include "ui/forms/Controls.h"

#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "setup/Competitions.h"
#include "ui/forms/GridEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace tr::setup {

namespace {

using gui::Answer;
using gui::Buttons;
using gui::Icon;

// Asked after each event is written, both from the event page and from the dance page.
const char *kMoreGroups = "Do you want to create any more age groups? ";
const char *kMoreGroupsTitle = "More Age Groups";
const QString kInternalError = QStringLiteral("There was an internal error. Please close and try again");

// Every label wraps its words; it gets an objectName only when a name is given.
QLabel *label(QWidget *parent, const QString &text, const QRect &geometry, const char *name = nullptr) {
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setWordWrap(true);
    return l;
}

QLineEdit *textBox(QWidget *parent, const char *name, const QRect &geometry) {
    auto *t = new QLineEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setGeometry(geometry);
    return t;
}

// While the window moves the focus itself, no box is checked.
class Quiet {
public:
    // The earlier flag value is saved and restored, so a nested Quiet, such as refocus inside
    // competitionNextClicked's Quiet, leaves the flag set until the outer one ends.
    explicit Quiet(bool &flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Quiet() { flag_ = was_; }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

private:
    bool &flag_;
    bool was_;
};

// Only Yes counts; No, or closing the box, gives false.
bool yes(const QString &text, const QString &title, QWidget *parent) {
    return gui::message(text, title, Icon::None, Buttons::YesNo, parent) == Answer::Yes;
}

} // namespace

NewCompetitionWizard::NewCompetitionWizard(QWidget *parent) : tr::ui::ChildWindow(parent) {
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(QStringLiteral("Competition Wizard"));
    buildControls();
}

void NewCompetitionWizard::buildControls() {
    resize(600, 470);

    headingLabel_ = label(this, QString(), QRect(16, 8, 568, 26), "LblMain");
    QFont big = headingLabel_->font();
    big.setBold(true);
    // The heading is bold and 1.4 times the default point size.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    headingLabel_->setFont(big);
    infoLabel_ = label(this, QString(), QRect(16, 36, 568, 20), "LblInfo");

    // All three pages share this frame and the Next and Cancel rectangles, and only one page is
    // visible at a time.
    const QRect frame(12, 60, 576, 400);
    const QString next = QStringLiteral("Next"), nextTip = QStringLiteral("Click to continue");
    const QString cancel = QStringLiteral("Cancel"), cancelTip = QStringLiteral("Click to exit wizard");
    const QRect nextAt(380, 356, 90, 30), cancelAt(476, 356, 90, 30);

    // Competition page.
    competitionPage_ = new QGroupBox(this);
    competitionPage_->setObjectName(QStringLiteral("FrmCompetition"));
    competitionPage_->setGeometry(frame);
    // Each row ties a box's objectName and caption to its member pointer and to the competitions
    // column that limits what it takes.
    const struct {
        const char *name;
        const char *caption;
        QLineEdit **box;
        const char *column; // of competitions
    } fields[] = {
        {"txtCompetitionName", "Competition Name", &competitionNameEdit_, "competition_name"},
        {"txtCompetitionDate", "Competition Date", &competitionDateEdit_, "competition_date"},
        {"txtcompetitionorganiser", "Organiser Name *", &organiserEdit_, "competition_organiser"},
        {"txtorganiserrole", "Organiser Role *", &organiserRoleEdit_, "organiser_role"},
        {"txtvenue", "Venue *", &venueEdit_, "competition_venue"},
        {"txttown", "Town *", &townEdit_, "competition_town"},
        {"txtaddress", "Organiser Address *", &addressEdit_, "address"},
    };
    int y = 24;
    for (const auto &f : fields) {
        label(competitionPage_, QLatin1String(f.caption), QRect(12, y, 170, 24));
        *f.box = textBox(competitionPage_, f.name, QRect(190, y, 370, 24));
        // Each box takes what its cell in the competitions list takes.
        // A refusal names the field by its caption, less the mark of one only the championship form uses.
        const QString field = QString::fromLatin1(f.caption).remove(QStringLiteral(" *"));
        tr::ui::takeOnlyWhatACellTakes(*f.box, field, QStringLiteral("competitions"),
                                       QLatin1String(f.column));
        // Rows are 34 apart from y = 24, so after the seven fields y is 262 and the note goes at
        // 270.
        y += 34;
    }
    label(competitionPage_, QStringLiteral("* Only used in SOBHD Championship Report Form"), QRect(12, y + 8, 548, 22));
    competitionNextButton_ = tr::ui::textButton(competitionPage_, "CmdCompetitionNext", next, nextTip, nextAt);
    competitionCancelButton_ = tr::ui::textButton(competitionPage_, "CmdCompetitionCancel", cancel, cancelTip, cancelAt);

    // Event page.
    eventPage_ = new QGroupBox(this);
    eventPage_->setObjectName(QStringLiteral("FrmEvents"));
    eventPage_->setGeometry(frame);
    label(eventPage_, QStringLiteral("Age Group"), QRect(12, 24, 250, 24));
    groupNameEdit_ = textBox(eventPage_, "txtGroupName", QRect(270, 24, 290, 24));
    label(eventPage_, QStringLiteral("Age Group Code - Leave blank for system generated code!"),
          QRect(12, 56, 250, 40));
    groupCodeEdit_ = textBox(eventPage_, "txtGroupCode", QRect(270, 60, 120, 24));
    // The event boxes take only what their age_groups columns take.
    tr::ui::takeOnlyWhatACellTakes(groupNameEdit_, QStringLiteral("Age Group"), QStringLiteral("age_groups"),
                                   QStringLiteral("age_group"));
    tr::ui::takeOnlyWhatACellTakes(groupCodeEdit_, QStringLiteral("Age Group Code"), QStringLiteral("age_groups"),
                                   QStringLiteral("competition_group_id"));
    label(eventPage_, QStringLiteral("Dances Category"), QRect(12, 104, 250, 24));
    categoryList_ = new tr::ui::ChoiceList(eventPage_);
    categoryList_->setObjectName(QStringLiteral("lstDances"));
    categoryList_->setGeometry(270, 104, 290, 128);
    label(eventPage_, QStringLiteral("Split this group by age depending on entries?"), QRect(12, 242, 250, 24));
    splitAgesBox_ = new QComboBox(eventPage_);
    splitAgesBox_->setObjectName(QStringLiteral("lstSplitAge"));
    splitAgesBox_->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
    splitAgesBox_->setGeometry(270, 242, 80, 24);
    label(eventPage_, QStringLiteral("Championship Title (will appear on SOBHD Report)"), QRect(12, 276, 250, 36));
    championshipTitleEdit_ = textBox(eventPage_, "txtchampionshiptitle", QRect(270, 280, 290, 24));
    // The title box and the open/closed box start disabled; categoryChosen enables both for a
    // Premiership or Championship category.
    championshipTitleEdit_->setEnabled(false);
    tr::ui::takeOnlyWhatACellTakes(championshipTitleEdit_, QStringLiteral("Championship Title"),
                                   QStringLiteral("age_groups"), QStringLiteral("championship_title"));
    label(eventPage_, QStringLiteral("Open/Closed (for SOBHD Report)"), QRect(12, 318, 250, 24));
    openClosedBox_ = new QComboBox(eventPage_);
    openClosedBox_->setObjectName(QStringLiteral("lstopen"));
    openClosedBox_->addItems({QStringLiteral("Open"), QStringLiteral("Closed")});
    // Index -1 shows no choice, so typedEvent reads an empty championship type.
    openClosedBox_->setCurrentIndex(-1);
    openClosedBox_->setEnabled(false);
    openClosedBox_->setGeometry(270, 318, 120, 24);
    groupNextButton_ = tr::ui::textButton(eventPage_, "CmdGroupNext", next, nextTip, nextAt);
    groupCancelButton_ = tr::ui::textButton(eventPage_, "CmdGroupCancel", cancel, cancelTip, cancelAt);
    // Only the competition page is visible at the start.
    eventPage_->setVisible(false);

    // Dance page.
    dancePage_ = new QGroupBox(this);
    dancePage_->setObjectName(QStringLiteral("FrmDances"));
    dancePage_->setGeometry(frame);
    label(dancePage_, QStringLiteral("Available Dances"), QRect(12, 20, 270, 22));
    label(dancePage_, QStringLiteral("Selected Dances"), QRect(294, 20, 270, 22));
    availableDances_ = tr::ui::placed<QListWidget>(dancePage_, "List1", QStringLiteral("Double click dances to add to selection"), QRect(12, 44, 270, 300));
    selectedDances_ = tr::ui::placed<QListWidget>(dancePage_, "List2", QStringLiteral("Double click dances to remove from selection"), QRect(294, 44, 270, 300));
    dancesNextButton_ = tr::ui::textButton(dancePage_, "cmdDancesNext", next, nextTip, nextAt);
    dancesCancelButton_ = tr::ui::textButton(dancePage_, "cmdDancesCancel", cancel, cancelTip, cancelAt);
    dancePage_->setVisible(false);

    setHeading(QStringLiteral("Competition Details"), QStringLiteral("Enter the information for this competition"));
    setDefaultButton(competitionNextButton_);

    onClick(competitionNextButton_, QStringLiteral("Wizard competition next"), &NewCompetitionWizard::competitionNextClicked);
    onClick(groupNextButton_, QStringLiteral("Wizard age groups next"), &NewCompetitionWizard::groupNextClicked);
    onClick(dancesNextButton_, QStringLiteral("Wizard dances next"), &NewCompetitionWizard::dancesNextClicked);
    // All three Cancel buttons go to the same handler.
    for (QPushButton *b : {competitionCancelButton_, groupCancelButton_, dancesCancelButton_})
        onClick(b, QStringLiteral("Cancel wizard"), &NewCompetitionWizard::cancelClicked);
    on(categoryList_, &tr::ui::ChoiceList::chosen, QStringLiteral("Choose category"), [this] { categoryChosen(); });
    // The handlers read currentItem, so the double-clicked item is made current first.
    on(availableDances_, &QListWidget::itemDoubleClicked, QStringLiteral("Add dance to category"), [this](QListWidgetItem *item) {
        availableDances_->setCurrentItem(item);
        availableDanceDoubleClicked();
    });
    on(selectedDances_, &QListWidget::itemDoubleClicked, QStringLiteral("Remove dance from category"), [this](QListWidgetItem *item) {
        selectedDances_->setCurrentItem(item);
        selectedDanceDoubleClicked();
    });
    // Follows focus changes across the whole application; onFocusChanged filters out those outside
    // this window, and the destructor disconnects.
    on(qApp, &QApplication::focusChanged, QStringLiteral("Follow focus"), &NewCompetitionWizard::onFocusChanged);
}

// ~QWidget moves the focus off the boxes it deletes after this object is
// gone: the focus checks must not hear of it.
NewCompetitionWizard::~NewCompetitionWizard() { disconnect(qApp, &QApplication::focusChanged, this, nullptr); }

void NewCompetitionWizard::onLoad() {
    // The wizard works on the competition it creates, none until then.
    previous_ = workingCompetition();
    workOnCompetition({});
    // When the database does not open, the window is left uncentred.
    if (!openDatabase())
        return;
    centre();
}

// Enter presses the page's Next, or the button that holds the focus.
bool NewCompetitionWizard::eventFilter(QObject *watched, QEvent *event) {
    // Only key presses on this window or its children are handled, and only while it is visible.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isVisible()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *w = static_cast<QWidget *>(watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (w == this || isAncestorOf(w))) {
            // On a press, not its repeats: a held Enter goes on one page.
            if (!keyActs(*static_cast<QKeyEvent *>(event)))
                return true;
            // A focused push button, such as Cancel, is clicked; otherwise the default Next is
            // clicked if it is visible and enabled. The key is swallowed either way.
            if (auto *b = qobject_cast<QPushButton *>(w))
                b->click();
            else if (default_ && default_->isVisibleTo(this) && default_->isEnabled())
                default_->click();
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

void NewCompetitionWizard::setHeading(const QString &main, const QString &info) {
    headingLabel_->setText(main);
    infoLabel_->setText(info);
}

void NewCompetitionWizard::setDefaultButton(QPushButton *b) {
    // Exactly one Next button is the default: the one passed in, or none for null.
    for (QPushButton *n : {competitionNextButton_, groupNextButton_, dancesNextButton_})
        n->setDefault(n == b);
    default_ = b;
}

QString NewCompetitionWizard::failureEvent() const { return groupCodeEdit_->text(); }

void NewCompetitionWizard::refocus(QWidget *box) {
    // The checks in onFocusChanged stay silent while the box takes the focus.
    const Quiet quiet(quiet_);
    box->setFocus();
}

// A box is checked when the user moves the focus from it to another control
// of this window. Next checks for itself, and Cancel must stay reachable.
void NewCompetitionWizard::onFocusChanged(QWidget *old, QWidget *now) {
    // Changes are ignored while quiet, when either widget is null, while the window is hidden, or
    // when the focus goes outside this window.
    if (quiet_ || !old || !now || !isVisible() || !isAncestorOf(now))
        return;
    for (QPushButton *b : {competitionNextButton_, competitionCancelButton_, groupNextButton_, groupCancelButton_, dancesNextButton_,
                           dancesCancelButton_})
        if (now == b)
            return;
    const Quiet quiet(quiet_); // the message box takes the focus and gives it back
    // Each check runs only while its page is visible, so boxes on a page being hidden raise no
    // message.
    if (old == competitionNameEdit_ && competitionPage_->isVisible())
        checkCompetitionName();
    else if (old == competitionDateEdit_ && competitionPage_->isVisible())
        checkCompetitionDate();
    else if (old == groupNameEdit_ && eventPage_->isVisible())
        checkGroupName();
    else if (old == groupCodeEdit_ && eventPage_->isVisible())
        checkGroupCode();
}

bool NewCompetitionWizard::checkCompetitionName() {
    if (!competitionNameEdit_->text().isEmpty())
        return true;
    gui::message(QStringLiteral("Competition Name is required"), QString(), Icon::None, Buttons::Ok, this);
    refocus(competitionNameEdit_);
    return false;
}

bool NewCompetitionWizard::checkCompetitionDate() {
    if (!competitionDateEdit_->text().isEmpty())
        return true;
    gui::message(QStringLiteral("Competition Date is required"), QString(), Icon::None, Buttons::Ok, this);
    refocus(competitionDateEdit_);
    return false;
}

bool NewCompetitionWizard::checkGroupName() {
    if (!groupNameEdit_->text().isEmpty())
        return true;
    gui::message(QStringLiteral("Age Group Name is required"), QString(), Icon::None, Buttons::Ok, this);
    refocus(groupNameEdit_);
    return false;
}

bool NewCompetitionWizard::checkGroupCode() {
    bool inUse = false;
    try {
        // With no competition yet (id 0), no code can be in use, and the database is not asked.
        inUse = competitionId() != 0 && groupCodeInUse(db(), competitionId(), groupCodeEdit_->text());
    } catch (const DbError &e) {
        // Not told: it can't tell here, and writing the event checks the code
        // again and tells its own failure.
        logFailure(where("Check group code"), e);
        return true;
    }
    if (!inUse)
        return true;
    gui::message(QStringLiteral("Group Code must be unique! Re-enter or leave blank for a system default code"),
                 QString(), Icon::None, Buttons::Ok, this);
    refocus(groupCodeEdit_);
    return false;
}

void NewCompetitionWizard::competitionNextClicked() {
    // Both checks run before returning. With both boxes empty, two messages show and the focus
    // ends on the date box.
    const bool name = checkCompetitionName();
    const bool date = checkCompetitionDate();
    if (!name || !date)
        return;
    // Quiet covers the writes and the page switch, so the focus moves they make run no checks.
    const Quiet quiet(quiet_);
    // Two steps, so that a failure after the competition was made names it.
    const QString operation = QStringLiteral("Create competition");
    // A retry after a failed step must not make a second competition.
    if (competitionId() == 0 && !attempt(operation, {kInternalError, QString()}, [&] { writeCompetition(); }))
        return;
    // Categories are loaded on each pass, including a retry after a failed load.
    if (!attempt(operation, {kInternalError, QString()}, [&] { loadDanceCategories(); }))
        return;
    competitionPage_->setVisible(false);
    showEventPage();
    // Code numbering starts at 1 for the new competition; order_ goes up once for each event page
    // opened.
    codeNumber_ = 1;
    setDefaultButton(groupNextButton_);
    ++order_;
}

void NewCompetitionWizard::showEventPage() {
    eventPage_->setVisible(true);
    setHeading(QStringLiteral("Event Details"), QStringLiteral("Enter the information for this event"));
    splitAgesBox_->setVisible(true);
    // Split ages is reset to "No" for each new event.
    splitAgesBox_->setCurrentIndex(0);
    groupNameEdit_->setFocus();
}

void NewCompetitionWizard::writeCompetition() {
    CompetitionDetails d;
    d.name = competitionNameEdit_->text();
    d.date = competitionDateEdit_->text();
    d.organiser = organiserEdit_->text();
    d.role = organiserRoleEdit_->text();
    d.venue = venueEdit_->text();
    d.town = townEdit_->text();
    d.address = addressEdit_->text();
    const int id = createCompetition(db(), d);
    // The new id becomes the wizard's working competition, so competitionId() is no longer 0, and
    // it is also made the application's current competition.
    workOnCompetition({id, d.name, d.date});
    app::Make_Competition_Current(id, d.name, d.date);
}

void NewCompetitionWizard::loadDanceCategories() {
    choices_ = wizardCategoryChoices(db(), competitionId());
    // Blocking keeps the clearing and refilling from emitting chosen, so categoryChosen does not
    // run.
    const QSignalBlocker block(categoryList_);
    categoryList_->clear();
    for (const CategoryChoice &c : choices_)
        categoryList_->addItem(c.text);
}

void NewCompetitionWizard::categoryChosen() {
    const QList<QListWidgetItem *> chosen = categoryList_->selectedItems();
    if (chosen.isEmpty())
        return;
    const QString text = chosen.first()->text();
    // The match is exact: only the texts "Premiership" or "Championship" turn on the championship
    // fields.
    const bool championship = text == QLatin1String("Premiership") || text == QLatin1String("Championship");
    if (championship) {
        championshipTitleEdit_->setEnabled(true);
        openClosedBox_->setEnabled(true);
        openClosedBox_->setCurrentIndex(0);
    } else {
        // For any other category the title is emptied and no open/closed choice is shown, so
        // neither value goes into the event.
        championshipTitleEdit_->clear();
        openClosedBox_->setCurrentIndex(-1);
        championshipTitleEdit_->setEnabled(false);
        openClosedBox_->setEnabled(false);
    }
}

WizardEvent NewCompetitionWizard::typedEvent() const {
    WizardEvent e;
    e.name = groupNameEdit_->text();
    e.code = groupCodeEdit_->text();
    // left(1) turns "No" into "N" and "Yes" into "Y"; the open/closed box gives "O", "C", or ""
    // when nothing is chosen.
    e.splitAges = splitAgesBox_->currentText().left(1);
    e.championshipTitle = championshipTitleEdit_->text();
    e.championshipType = openClosedBox_->currentText().left(1);
    e.orderby = order_;
    const QList<QListWidgetItem *> chosen = categoryList_->selectedItems();
    const int row = chosen.isEmpty() ? -1 : categoryList_->row(chosen.first());
    // List rows run parallel to choices_; with no row selected, or a row out of range, the
    // category stays empty.
    if (row >= 0 && row < int(choices_.size()))
        e.category = choices_[size_t(row)].code;
    return e;
}

void NewCompetitionWizard::groupNextClicked() {
    if (!checkGroupName())
        return;
    const QList<QListWidgetItem *> chosen = categoryList_->selectedItems();
    const int row = chosen.isEmpty() ? -1 : categoryList_->row(chosen.first());
    // A category must be selected and map to a choice before anything is written.
    if (row < 0 || row >= int(choices_.size())) {
        gui::message(QStringLiteral("You must select a Dance Category"), QString(), Icon::None, Buttons::Ok, this);
        refocus(categoryList_);
        return;
    }
    // Enter can press Next without the code box losing the focus.
    if (!checkGroupCode())
        return;
    // The other flag of the chosen category decides whether the dance page follows.
    const bool other = choices_[size_t(row)].other;

    const Quiet quiet(quiet_);
    // A failure in any step is told with kInternalError, and the event page stays as it was.
    attempt(QStringLiteral("Create event"), {kInternalError, QString()}, [&] {
        if (other) {
            insertOtherGroup();
            loadAvailableDances();
            eventPage_->setVisible(false);
            dancePage_->setVisible(true);
            splitAgesBox_->setVisible(false);
            setHeading(QStringLiteral("Dance Details"), QStringLiteral("Select dances for this event"));
            setDefaultButton(dancesNextButton_);
            availableDances_->setFocus();
            return;
        }
        insertGroup();
        // No closes the wizard; Yes clears the fields, reloads the categories and starts the next
        // event on the same page.
        if (!yes(QLatin1String(kMoreGroups), QLatin1String(kMoreGroupsTitle), this)) {
            closeWindow();
            return;
        }
        clearGroupFields();
        // clearGroupFields empties the category list, so it is filled again here.
        loadDanceCategories();
        splitAgesBox_->setCurrentIndex(0);
        groupNameEdit_->setFocus();
        ++order_;
    });
}

void NewCompetitionWizard::insertGroup() {
    // codeNumber_ is passed in and advanced from the result; a code left blank is shown in the box
    // once it has been generated.
    const WrittenEvent w = insertWizardEvent(db(), competitionId(), typedEvent(), codeNumber_);
    if (groupCodeEdit_->text().isEmpty())
        groupCodeEdit_->setText(w.code);
    codeNumber_ = w.nextCodeNumber;
}

void NewCompetitionWizard::insertOtherGroup() {
    const WrittenEvent w = insertWizardOtherEvent(db(), competitionId(), typedEvent(), codeNumber_);
    if (groupCodeEdit_->text().isEmpty())
        groupCodeEdit_->setText(w.code);
    codeNumber_ = w.nextCodeNumber;
    // newCategory_ is the category that the dance page adds its dances to and removes them from.
    newCategory_ = w.category;
}

void NewCompetitionWizard::clearGroupFields() {
    groupNameEdit_->clear();
    groupCodeEdit_->clear();
    const QSignalBlocker block(categoryList_);
    categoryList_->clear();
    // The next event starts with no championship details: the last event's
    // title left in the box would be taken for this one's, or typed into.
    championshipTitleEdit_->clear();
    openClosedBox_->setCurrentIndex(-1);
    championshipTitleEdit_->setEnabled(false);
    openClosedBox_->setEnabled(false);
}

void NewCompetitionWizard::loadAvailableDances() {
    const auto dances = wizardDances(db());
    availableDances_->clear();
    // The selected list starts empty for each new category; every dance begins on the available
    // side with its id in the item data.
    selectedDances_->clear();
    for (const auto &[id, name] : dances) {
        auto *item = new QListWidgetItem(name);
        item->setData(Qt::UserRole, id);
        availableDances_->addItem(item);
    }
}

void NewCompetitionWizard::availableDanceDoubleClicked() {
    QListWidgetItem *item = availableDances_->currentItem();
    if (!item)
        return;
    const int danceId = item->data(Qt::UserRole).toInt();
    if (!attempt(QStringLiteral("Add dance to event"), {kInternalError, QString()},
                 [&] { addWizardDance(db(), competitionId(), newCategory_, danceId, selectedDances_->count()); }))
        return;
    // The lists change only after the database step succeeds; on a failure both lists stay as they
    // were.
    auto *moved = new QListWidgetItem(item->text());
    moved->setData(Qt::UserRole, danceId);
    selectedDances_->addItem(moved);
    delete availableDances_->takeItem(availableDances_->row(item));
}

void NewCompetitionWizard::selectedDanceDoubleClicked() {
    QListWidgetItem *item = selectedDances_->currentItem();
    if (!item)
        return;
    const int danceId = item->data(Qt::UserRole).toInt();
    if (!attempt(QStringLiteral("Remove dance from event"), {kInternalError, QString()},
                 [&] { removeWizardDance(db(), competitionId(), newCategory_, danceId); }))
        return;
    auto *moved = new QListWidgetItem(item->text());
    moved->setData(Qt::UserRole, danceId);
    // A removed dance goes back to the top of the available list, not to its old place.
    availableDances_->insertItem(0, moved);
    delete selectedDances_->takeItem(selectedDances_->row(item));
}

void NewCompetitionWizard::dancesNextClicked() {
    const Quiet quiet(quiet_);
    attempt(QStringLiteral("Start next event"), {kInternalError, QString()}, [&] {
        // No closes the wizard; Yes goes back to a cleared event page with the categories
        // reloaded.
        if (!yes(QLatin1String(kMoreGroups), QLatin1String(kMoreGroupsTitle), this)) {
            closeWindow();
            return;
        }
        dancePage_->setVisible(false);
        clearGroupFields();
        loadDanceCategories();
        setDefaultButton(groupNextButton_);
        showEventPage();
        ++order_;
    });
}

void NewCompetitionWizard::cancelClicked() {
    const Quiet quiet(quiet_);
    if (!yes(QStringLiteral("Do you want to exit Wizard?"), QStringLiteral("Exit Confirmation"), this))
        return;
    // Before the competition page is left there is nothing of the wizard's to delete.
    if (competitionId() != 0 &&
        yes(QStringLiteral("Do you want to delete all data for this competition '") + competitionNameEdit_->text() +
                QStringLiteral("'?"),
            QStringLiteral("Deletion Confirmation"), this)) {
        // A deletion the user asked for that fails is told, like every step
        // of the wizard: it stays open as it was.
        bool deleted = false;
        // The window stays open if the deletion fails or returns false because a window of the
        // competition would not close.
        if (!attempt(QStringLiteral("Delete competition"), {kInternalError, QString()},
                     [&] { deleted = deleteCreatedCompetition(); }) ||
            !deleted)
            return;
    }
    closeWindow();
}

bool NewCompetitionWizard::deleteCreatedCompetition() {
    const int id = competitionId();
    // When the competition's windows can't all be closed, nothing is deleted.
    if (!closeCompetitionWindows(id, this))
        return false;
    deleteCompetition(db(), id);
    // The wizard stops working on the deleted id, and competitionGone is told of it.
    workOnCompetition({});
    competitionGone(id);
    // A deleted competition can't stay current: give back the one current
    // before the wizard, while it still exists.
    if (app::Current_Competition_Id == id) {
        bool previousExists = false;
        // A previous id of 0 means no competition was current before the wizard, so none is made
        // current now.
        if (previous_.id != 0) {
            try {
                previousExists = findCompetition(db(), previous_.id).has_value();
            } catch (const DbError &e) {
                // Not told: taken as gone, so no competition is current, which
                // the user sees and can choose again.
                logFailure(where(id, QStringLiteral("Find previous competition")), e);
            }
        }
        if (previousExists)
            app::Make_Competition_Current(previous_.id, previous_.name, previous_.date);
        else
            app::Make_Competition_Current(0, QString(), QString());
    }
    return true;
}

} // namespace tr::setup
