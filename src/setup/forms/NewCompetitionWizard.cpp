#include "setup/forms/NewCompetitionWizard.h"

#include "ui/forms/ChoiceList.h"
#include "ui/forms/Controls.h"

#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "setup/Competitions.h"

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

const char *kMoreGroups = "Do you want to create any more age groups? ";
const QString kInternalError = QStringLiteral("There was an internal error. Please close and try again");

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
    explicit Quiet(bool &flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Quiet() { flag_ = was_; }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

private:
    bool &flag_;
    bool was_;
};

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

    LblMain = label(this, QString(), QRect(16, 8, 568, 26), "LblMain");
    QFont big = LblMain->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    LblMain->setFont(big);
    LblInfo = label(this, QString(), QRect(16, 36, 568, 20), "LblInfo");

    const QRect frame(12, 60, 576, 400);
    const QString next = QStringLiteral("Next"), nextTip = QStringLiteral("Click to continue");
    const QString cancel = QStringLiteral("Cancel"), cancelTip = QStringLiteral("Click to exit wizard");
    const QRect nextAt(380, 356, 90, 30), cancelAt(476, 356, 90, 30);

    // Competition page.
    FrmCompetition = new QGroupBox(this);
    FrmCompetition->setObjectName(QStringLiteral("FrmCompetition"));
    FrmCompetition->setGeometry(frame);
    const struct {
        const char *name;
        const char *caption;
        QLineEdit **box;
    } fields[] = {
        {"txtCompetitionName", "Competition Name", &txtCompetitionName},
        {"txtCompetitionDate", "Competition Date", &txtCompetitionDate},
        {"txtcompetitionorganiser", "Organiser Name *", &txtcompetitionorganiser},
        {"txtorganiserrole", "Organiser Role *", &txtorganiserrole},
        {"txtvenue", "Venue *", &txtvenue},
        {"txttown", "Town *", &txttown},
        {"txtaddress", "Organiser Address *", &txtaddress},
    };
    int y = 24;
    for (const auto &f : fields) {
        label(FrmCompetition, QLatin1String(f.caption), QRect(12, y, 170, 24));
        *f.box = textBox(FrmCompetition, f.name, QRect(190, y, 370, 24));
        y += 34;
    }
    label(FrmCompetition, QStringLiteral("* Only used in SOBHD Championship Report Form"), QRect(12, y + 8, 548, 22));
    CmdCompetitionNext = tr::ui::textButton(FrmCompetition, "CmdCompetitionNext", next, nextTip, nextAt);
    CmdCompetitionCancel = tr::ui::textButton(FrmCompetition, "CmdCompetitionCancel", cancel, cancelTip, cancelAt);

    // Event page.
    eventPage = new QGroupBox(this);
    eventPage->setObjectName(QStringLiteral("FrmEvents"));
    eventPage->setGeometry(frame);
    label(eventPage, QStringLiteral("Age Group"), QRect(12, 24, 250, 24));
    txtGroupName = textBox(eventPage, "txtGroupName", QRect(270, 24, 290, 24));
    label(eventPage, QStringLiteral("Age Group Code - Leave blank for system generated code!"),
          QRect(12, 56, 250, 40));
    txtGroupCode = textBox(eventPage, "txtGroupCode", QRect(270, 60, 120, 24));
    label(eventPage, QStringLiteral("Dances Category"), QRect(12, 104, 250, 24));
    lstDances = new tr::ui::ChoiceList(eventPage);
    lstDances->setObjectName(QStringLiteral("lstDances"));
    lstDances->setGeometry(270, 104, 290, 128);
    label(eventPage, QStringLiteral("Split this group by age depending on entries?"), QRect(12, 242, 250, 24));
    lstSplitAge = new QComboBox(eventPage);
    lstSplitAge->setObjectName(QStringLiteral("lstSplitAge"));
    lstSplitAge->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
    lstSplitAge->setGeometry(270, 242, 80, 24);
    label(eventPage, QStringLiteral("Championship Title (will appear on SOBHD Report)"), QRect(12, 276, 250, 36));
    txtchampionshiptitle = textBox(eventPage, "txtchampionshiptitle", QRect(270, 280, 290, 24));
    txtchampionshiptitle->setEnabled(false);
    label(eventPage, QStringLiteral("Open/Closed (for SOBHD Report)"), QRect(12, 318, 250, 24));
    lstopen = new QComboBox(eventPage);
    lstopen->setObjectName(QStringLiteral("lstopen"));
    lstopen->addItems({QStringLiteral("Open"), QStringLiteral("Closed")});
    lstopen->setCurrentIndex(-1);
    lstopen->setEnabled(false);
    lstopen->setGeometry(270, 318, 120, 24);
    CmdGroupNext = tr::ui::textButton(eventPage, "CmdGroupNext", next, nextTip, nextAt);
    CmdGroupCancel = tr::ui::textButton(eventPage, "CmdGroupCancel", cancel, cancelTip, cancelAt);
    eventPage->setVisible(false);

    // Dance page.
    FrmDances = new QGroupBox(this);
    FrmDances->setObjectName(QStringLiteral("FrmDances"));
    FrmDances->setGeometry(frame);
    label(FrmDances, QStringLiteral("Available Dances"), QRect(12, 20, 270, 22));
    label(FrmDances, QStringLiteral("Selected Dances"), QRect(294, 20, 270, 22));
    allDances = tr::ui::placed<QListWidget>(FrmDances, "List1", QStringLiteral("Double click dances to add to selection"), QRect(12, 44, 270, 300));
    chosenDances = tr::ui::placed<QListWidget>(FrmDances, "List2", QStringLiteral("Double click dances to remove from selection"), QRect(294, 44, 270, 300));
    cmdDancesNext = tr::ui::textButton(FrmDances, "cmdDancesNext", next, nextTip, nextAt);
    cmdDancesCancel = tr::ui::textButton(FrmDances, "cmdDancesCancel", cancel, cancelTip, cancelAt);
    FrmDances->setVisible(false);

    setHeading(QStringLiteral("Competition Details"), QStringLiteral("Enter the information for this competition"));
    setDefaultButton(CmdCompetitionNext);

    connect(CmdCompetitionNext, &QPushButton::clicked, this, &NewCompetitionWizard::CmdCompetitionNext_Click);
    connect(CmdGroupNext, &QPushButton::clicked, this, &NewCompetitionWizard::CmdGroupNext_Click);
    connect(cmdDancesNext, &QPushButton::clicked, this, &NewCompetitionWizard::cmdDancesNext_Click);
    for (QPushButton *b : {CmdCompetitionCancel, CmdGroupCancel, cmdDancesCancel})
        connect(b, &QPushButton::clicked, this, &NewCompetitionWizard::Exit_Wizard);
    connect(lstDances, &tr::ui::ChoiceList::chosen, this, [this] { lstDances_Click(); });
    connect(allDances, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        allDances->setCurrentItem(item);
        List1_DblClick();
    });
    connect(chosenDances, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        chosenDances->setCurrentItem(item);
        List2_DblClick();
    });
    connect(qApp, &QApplication::focusChanged, this, &NewCompetitionWizard::onFocusChanged);
}

// ~QWidget moves the focus off the boxes it deletes after this object is
// gone: the focus checks must not hear of it.
NewCompetitionWizard::~NewCompetitionWizard() { disconnect(qApp, &QApplication::focusChanged, this, nullptr); }

void NewCompetitionWizard::onLoad() {
    // The wizard works on the competition it creates, none until then.
    previous_ = workingCompetition();
    workOnCompetition({});
    if (!openDatabase())
        return;
    centre();
}

// Enter presses the page's Next, or the button that holds the focus.
bool NewCompetitionWizard::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isVisible()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *w = static_cast<QWidget *>(watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (w == this || isAncestorOf(w))) {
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
    LblMain->setText(main);
    LblInfo->setText(info);
}

void NewCompetitionWizard::setDefaultButton(QPushButton *b) {
    for (QPushButton *n : {CmdCompetitionNext, CmdGroupNext, cmdDancesNext})
        n->setDefault(n == b);
    default_ = b;
}

void NewCompetitionWizard::refocus(QWidget *box) {
    const Quiet quiet(quiet_);
    box->setFocus();
}

FailureContext NewCompetitionWizard::where(const char *operation) const {
    return ChildWindow::where(QLatin1String(operation), txtGroupCode->text());
}

// A box is checked when the user moves the focus from it to another control
// of this window. Next checks for itself, and Cancel must stay reachable.
void NewCompetitionWizard::onFocusChanged(QWidget *old, QWidget *now) {
    if (quiet_ || !old || !now || !isVisible() || !isAncestorOf(now))
        return;
    for (QPushButton *b : {CmdCompetitionNext, CmdCompetitionCancel, CmdGroupNext, CmdGroupCancel, cmdDancesNext,
                           cmdDancesCancel})
        if (now == b)
            return;
    const Quiet quiet(quiet_); // the message box takes the focus and gives it back
    if (old == txtCompetitionName && FrmCompetition->isVisible())
        Check_Competition_Name();
    else if (old == txtCompetitionDate && FrmCompetition->isVisible())
        Check_Competition_Date();
    else if (old == txtGroupName && eventPage->isVisible())
        Check_Group_Name();
    else if (old == txtGroupCode && eventPage->isVisible())
        Check_Group_Code();
}

bool NewCompetitionWizard::Check_Competition_Name() {
    if (!txtCompetitionName->text().isEmpty())
        return true;
    gui::message(QStringLiteral("Competition Name is required"), QString(), Icon::None, Buttons::Ok, this);
    refocus(txtCompetitionName);
    return false;
}

bool NewCompetitionWizard::Check_Competition_Date() {
    if (!txtCompetitionDate->text().isEmpty())
        return true;
    gui::message(QStringLiteral("Competition Date is required"), QString(), Icon::None, Buttons::Ok, this);
    refocus(txtCompetitionDate);
    return false;
}

bool NewCompetitionWizard::Check_Group_Name() {
    if (!txtGroupName->text().isEmpty())
        return true;
    gui::message(QStringLiteral("Age Group Name is required"), QString(), Icon::None, Buttons::Ok, this);
    refocus(txtGroupName);
    return false;
}

bool NewCompetitionWizard::Check_Group_Code() {
    bool inUse = false;
    try {
        inUse = competitionId() != 0 && groupCodeInUse(db(), competitionId(), txtGroupCode->text());
    } catch (const DbError &e) {
        logFailure(where("Check group code"), e);
        return true; // can't tell here; writing the event checks again
    }
    if (!inUse)
        return true;
    gui::message(QStringLiteral("Group Code must be unique! Re-enter or leave blank for a system default code"),
                 QString(), Icon::None, Buttons::Ok, this);
    refocus(txtGroupCode);
    return false;
}

void NewCompetitionWizard::CmdCompetitionNext_Click() {
    const bool name = Check_Competition_Name();
    const bool date = Check_Competition_Date();
    if (!name || !date)
        return;
    const Quiet quiet(quiet_);
    try {
        if (competitionId() == 0) // a retry after a failed step must not make a second competition
            Create_Competition();
        Load_Dance_Categories();
    } catch (const std::exception &e) {
        gui::reportFailure(this, where("Create competition"), e, kInternalError);
        return;
    }
    FrmCompetition->setVisible(false);
    showEventPage();
    codeNumber_ = 1;
    setDefaultButton(CmdGroupNext);
    ++order_;
}

void NewCompetitionWizard::showEventPage() {
    eventPage->setVisible(true);
    setHeading(QStringLiteral("Event Details"), QStringLiteral("Enter the information for this event"));
    lstSplitAge->setVisible(true);
    lstSplitAge->setCurrentIndex(0);
    txtGroupName->setFocus();
}

void NewCompetitionWizard::Create_Competition() {
    CompetitionDetails d;
    d.name = txtCompetitionName->text();
    d.date = txtCompetitionDate->text();
    d.organiser = txtcompetitionorganiser->text();
    d.role = txtorganiserrole->text();
    d.venue = txtvenue->text();
    d.town = txttown->text();
    d.address = txtaddress->text();
    const int id = createCompetition(db(), d);
    workOnCompetition({id, d.name, d.date});
    app::Make_Competition_Current(id, d.name, d.date);
}

void NewCompetitionWizard::Load_Dance_Categories() {
    choices_ = wizardCategoryChoices(db(), competitionId());
    const QSignalBlocker block(lstDances);
    lstDances->clear();
    for (const CategoryChoice &c : choices_)
        lstDances->addItem(c.text);
}

void NewCompetitionWizard::lstDances_Click() {
    const QList<QListWidgetItem *> chosen = lstDances->selectedItems();
    if (chosen.isEmpty())
        return;
    const QString text = chosen.first()->text();
    const bool championship = text == QLatin1String("Premiership") || text == QLatin1String("Championship");
    if (championship) {
        txtchampionshiptitle->setEnabled(true);
        lstopen->setEnabled(true);
        lstopen->setCurrentIndex(0);
    } else {
        txtchampionshiptitle->clear();
        lstopen->setCurrentIndex(-1);
        txtchampionshiptitle->setEnabled(false);
        lstopen->setEnabled(false);
    }
}

WizardEvent NewCompetitionWizard::typedEvent() const {
    WizardEvent e;
    e.name = txtGroupName->text();
    e.code = txtGroupCode->text();
    e.splitAges = lstSplitAge->currentText().left(1);
    e.championshipTitle = txtchampionshiptitle->text();
    e.championshipType = lstopen->currentText().left(1);
    e.orderby = order_;
    const QList<QListWidgetItem *> chosen = lstDances->selectedItems();
    const int row = chosen.isEmpty() ? -1 : lstDances->row(chosen.first());
    if (row >= 0 && row < int(choices_.size()))
        e.category = choices_[size_t(row)].code;
    return e;
}

void NewCompetitionWizard::CmdGroupNext_Click() {
    if (!Check_Group_Name())
        return;
    const QList<QListWidgetItem *> chosen = lstDances->selectedItems();
    const int row = chosen.isEmpty() ? -1 : lstDances->row(chosen.first());
    if (row < 0 || row >= int(choices_.size())) {
        gui::message(QStringLiteral("You must select a Dance Category"), QString(), Icon::None, Buttons::Ok, this);
        refocus(lstDances);
        return;
    }
    // Enter can press Next without the code box losing the focus.
    if (!Check_Group_Code())
        return;
    const bool other = choices_[size_t(row)].other;

    const Quiet quiet(quiet_);
    try {
        if (other) {
            Insert_Other_Age_Group();
            Load_Available_Dances();
            eventPage->setVisible(false);
            FrmDances->setVisible(true);
            lstSplitAge->setVisible(false);
            setHeading(QStringLiteral("Dance Details"), QStringLiteral("Select dances for this event"));
            setDefaultButton(cmdDancesNext);
            allDances->setFocus();
            return;
        }
        Insert_Age_Group();
        if (!yes(QLatin1String(kMoreGroups), QStringLiteral("Deletion Confirmation"), this)) {
            closeWindow();
            return;
        }
        Clear_Group_Fields();
        Load_Dance_Categories();
        lstSplitAge->setCurrentIndex(0);
        txtGroupName->setFocus();
        ++order_;
    } catch (const std::exception &e) {
        gui::reportFailure(this, where("Create event"), e, kInternalError);
        return;
    }
}

void NewCompetitionWizard::Insert_Age_Group() {
    const WrittenEvent w = insertWizardEvent(db(), competitionId(), typedEvent(), codeNumber_);
    if (txtGroupCode->text().isEmpty())
        txtGroupCode->setText(w.code);
    codeNumber_ = w.nextCodeNumber;
}

void NewCompetitionWizard::Insert_Other_Age_Group() {
    const WrittenEvent w = insertWizardOtherEvent(db(), competitionId(), typedEvent(), codeNumber_);
    if (txtGroupCode->text().isEmpty())
        txtGroupCode->setText(w.code);
    codeNumber_ = w.nextCodeNumber;
    newCategory_ = w.category;
}

void NewCompetitionWizard::Clear_Group_Fields() {
    txtGroupName->clear();
    txtGroupCode->clear();
    const QSignalBlocker block(lstDances);
    lstDances->clear();
}

void NewCompetitionWizard::Load_Available_Dances() {
    const auto dances = wizardDances(db());
    allDances->clear();
    chosenDances->clear();
    for (const auto &[id, name] : dances) {
        auto *item = new QListWidgetItem(name);
        item->setData(Qt::UserRole, id);
        allDances->addItem(item);
    }
}

void NewCompetitionWizard::List1_DblClick() {
    QListWidgetItem *item = allDances->currentItem();
    if (!item)
        return;
    const int danceId = item->data(Qt::UserRole).toInt();
    try {
        addWizardDance(db(), competitionId(), newCategory_, danceId, chosenDances->count());
    } catch (const DbError &e) {
        gui::reportFailure(this, where("Add dance to event"), e, kInternalError);
        return;
    }
    auto *moved = new QListWidgetItem(item->text());
    moved->setData(Qt::UserRole, danceId);
    chosenDances->addItem(moved);
    delete allDances->takeItem(allDances->row(item));
}

void NewCompetitionWizard::List2_DblClick() {
    QListWidgetItem *item = chosenDances->currentItem();
    if (!item)
        return;
    const int danceId = item->data(Qt::UserRole).toInt();
    try {
        removeWizardDance(db(), competitionId(), newCategory_, danceId);
    } catch (const DbError &e) {
        gui::reportFailure(this, where("Remove dance from event"), e, kInternalError);
        return;
    }
    auto *moved = new QListWidgetItem(item->text());
    moved->setData(Qt::UserRole, danceId);
    allDances->insertItem(0, moved);
    delete chosenDances->takeItem(chosenDances->row(item));
}

void NewCompetitionWizard::cmdDancesNext_Click() {
    const Quiet quiet(quiet_);
    try {
        if (!yes(QLatin1String(kMoreGroups), QStringLiteral("Deletion Confirmation"), this)) {
            closeWindow();
            return;
        }
        FrmDances->setVisible(false);
        Clear_Group_Fields();
        Load_Dance_Categories();
        setDefaultButton(CmdGroupNext);
        showEventPage();
        ++order_;
    } catch (const std::exception &e) {
        gui::reportFailure(this, where("Start next event"), e, kInternalError);
        return;
    }
}

void NewCompetitionWizard::Exit_Wizard() {
    const Quiet quiet(quiet_);
    try {
        if (!yes(QStringLiteral("Do you want to exit Wizard?"), QStringLiteral("Exit Confirmation"), this))
            return;
        // Before the competition page is left there is nothing of the wizard's to delete.
        if (competitionId() != 0 &&
            yes(QStringLiteral("Do you want to delete all data for this competition '") +
                    txtCompetitionName->text() + QStringLiteral("'?"),
                QStringLiteral("Deletion Confirmation"), this) &&
            !Delete_Competition())
            return;
    } catch (const std::exception &e) {
        logFailure(where("Delete competition"), e); // the wizard stays open, as it was
        return;
    }
    closeWindow();
}

bool NewCompetitionWizard::Delete_Competition() {
    const int id = competitionId();
    if (!closeCompetitionWindows(id, this))
        return false;
    deleteCompetition(db(), id);
    workOnCompetition({});
    competitionGone(id);
    // A deleted competition can't stay current: give back the one current
    // before the wizard, while it still exists.
    if (app::Current_Competition_Id == id) {
        bool previousExists = false;
        if (previous_.id != 0) {
            try {
                previousExists = findCompetition(db(), previous_.id).has_value();
            } catch (const DbError &e) {
                logFailure(where(id, QStringLiteral("Find previous competition")), e); // taken as gone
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
