#include "setup/forms/SplitAgesWindow.h"

#include "ui/forms/Controls.h"

#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "setup/Categories.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace tr::setup {

namespace {

using tr::ui::label;

QString splitErrorText() {
    return QStringLiteral("There was an error in splitting this group. Please take an export of this "
                          "competition and email it to ") +
           QLatin1String(kSupportEmail) + QStringLiteral(" for help");
}

} // namespace

SplitAgesWindow::SplitAgesWindow(QWidget *parent) : tr::ui::ChildWindow(parent) {
    setObjectName(QStringLiteral("frmSplitAges"));
    setWindowTitle(QStringLiteral("Split Age groups"));
    buildControls();
    centre();

    connect(lstGroups, &QComboBox::currentIndexChanged, this, [this](int) { lstGroups_Click(); });
    connect(CmdAdd, &QPushButton::clicked, this, [this] { addClicked(); });
    connect(CmdReset, &QPushButton::clicked, this, [this] { CmdReset_Click(); });
    connect(CmdCreate, &QPushButton::clicked, this, [this] { CmdCreate_Click(); });
}

void SplitAgesWindow::buildControls() {
    lblTitle_ = label(this, "lblTitle", QStringLiteral("Split Age Groups"), QRect(16, 10, 400, 28));
    QFont big = lblTitle_->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    lblTitle_->setFont(big);
    lblSelect_ = label(this, "lblSelect", QStringLiteral("Select the Age Group to split"), QRect(16, 42, 400, 20));

    lblGroups_ = label(this, "lblGroups", QStringLiteral("Select Age Group"), QRect(16, 72, 300, 20));
    lstGroups = tr::ui::placed<QComboBox>(this, "lstGroups", QStringLiteral("Select age group to be split"), QRect(16, 94, 330, 26));

    lblAges_ = label(this, "lblAges", QStringLiteral("Ages"), QRect(16, 132, 200, 20));
    lstcounts = new QListWidget(this);
    lstcounts->setObjectName(QStringLiteral("lstcounts"));
    lstcounts->setSelectionMode(QAbstractItemView::MultiSelection);
    lstcounts->setGeometry(16, 154, 200, 240);

    CmdAdd = tr::ui::textButton(this, "CmdAdd", QStringLiteral("Add Group >"), QStringLiteral("Add an age group"),
                    QRect(228, 200, 110, 32));
    CmdReset = tr::ui::textButton(this, "CmdReset", QStringLiteral("< Reset >"), QStringLiteral("Reset all selections"),
                      QRect(228, 244, 110, 32));

    lblCreate_ = label(this, "lblCreate", QStringLiteral("Create Age Groups"), QRect(350, 132, 200, 20));
    lstcreategroups = new QListWidget(this);
    lstcreategroups->setObjectName(QStringLiteral("lstcreategroups"));
    lstcreategroups->setGeometry(350, 154, 200, 240);

    CmdCreate = tr::ui::textButton(this, "CmdCreate", QStringLiteral("Save Changes"),
                       QStringLiteral("Save changes and create age groups"), QRect(420, 406, 130, 32));
    CmdCreate->setEnabled(false);

    setFixedSize(566, 452);
}

void SplitAgesWindow::onLoad() {
    agesLoaded_ = false;
    if (!openDatabase())
        return;
    Load_Split_Groups();
}

tr::FailureContext SplitAgesWindow::where(const char *operation) const {
    return ChildWindow::where(QLatin1String(operation), groupCode_);
}

void SplitAgesWindow::Load_Split_Groups() {
    try {
        events_ = splitEvents(db(), competitionId());
    } catch (const tr::DbError &e) {
        tr::gui::reportFailure(this, where("Load events to split"), e, splitErrorText());
        return;
    }
    {
        const QSignalBlocker block(lstGroups);
        lstGroups->clear();
        for (const SplitEvent &e : events_)
            lstGroups->addItem(e.name);
        lstGroups->setCurrentIndex(-1);
    }
    if (!events_.empty())
        lstGroups->setCurrentIndex(0); // runs the choice of an event
}

void SplitAgesWindow::lstGroups_Click() {
    if (agesLoaded_)
        Clear_Split_Lists();
    const int i = lstGroups->currentIndex();
    if (i < 0 || i >= int(events_.size())) {
        groupCode_.clear();
        return;
    }
    groupCode_ = events_[size_t(i)].code;
    tr::app::Current_Group_Id = groupCode_;
    Load_Ages();
}

void SplitAgesWindow::Load_Ages() {
    const int comp = competitionId();
    try {
        // A new split deletes the marks and results of the earlier one: the
        // question says what goes, and No is the default.
        if (subEventCount(db(), comp, groupCode_) > 0 &&
            tr::gui::askDefaultNo(QStringLiteral("This age group has already been split. Continuing will delete the "
                                                 "split age groups. Do you want to continue?\r\n\r\n") +
                                      resplitLossText(resplitLoss(db(), comp, groupCode_)),
                                  QStringLiteral("Continue Confirmation"), tr::gui::Icon::None,
                                  this) != tr::gui::Answer::Yes) {
            lstcounts->clear();
            lstcreategroups->clear();
            plan_.reset({});
            return;
        }
        plan_.reset(eventAges(db(), comp, groupCode_));
    } catch (const tr::DbError &e) {
        tr::gui::reportFailure(this, where("Load ages"), e, splitErrorText());
        return;
    }
    showLists();
    agesLoaded_ = true;
    CmdCreate->setEnabled(false);
}

void SplitAgesWindow::showLists() {
    lstcounts->clear();
    lstcreategroups->clear();
    const auto &ages = plan_.remaining();
    for (size_t r = 0; r < ages.size(); ++r) {
        auto *item = new QListWidgetItem(ageText(ages[r]));
        item->setData(Qt::UserRole, int(r));
        lstcounts->addItem(item);
    }
    for (const AgeRange &range : plan_.ranges())
        lstcreategroups->addItem(rangeText(range));
}

void SplitAgesWindow::Clear_Split_Lists() {
    lstcreategroups->clear();
    lstcounts->clear();
    plan_.reset({});
    CmdCreate->setEnabled(false);
}

void SplitAgesWindow::addClicked() {
    std::vector<int> selected;
    for (int i = 0; i < lstcounts->count(); ++i)
        if (lstcounts->item(i)->isSelected())
            selected.push_back(i);
    switch (plan_.add(selected)) {
    case AgePlan::Result::Empty:
        return;
    case AgePlan::Result::NoSelection:
        tr::gui::message(splitErrorText(), QString(), tr::gui::Icon::None, tr::gui::Buttons::Ok, this);
        return;
    case AgePlan::Result::Overlap:
        tr::gui::message(QStringLiteral("This age group would overlap another age group!"),
                         QStringLiteral("Validation Error"), tr::gui::Icon::Exclamation, tr::gui::Buttons::Ok, this);
        return;
    case AgePlan::Result::Added:
        break;
    }
    showLists();
    CmdCreate->setEnabled(true);
}

void SplitAgesWindow::CmdReset_Click() {
    lstcounts->clear();
    lstcreategroups->clear();
    if (!groupCode_.isEmpty())
        Load_Ages();
}

void SplitAgesWindow::CmdCreate_Click() {
    const std::vector<AgeRange> ranges = plan_.ranges();
    if (ranges.empty() || groupCode_.isEmpty())
        return;
    const QString name = lstGroups->currentText();
    const QString question = QStringLiteral("Confirm you wish to split ") + name + QStringLiteral(" into ") +
                       QString::number(ranges.size()) +
                       QStringLiteral(" age group(s) and enter competitors based on age?");
    QString loss;
    try {
        loss = resplitLossText(resplitLoss(db(), competitionId(), groupCode_));
    } catch (const tr::DbError &e) {
        tr::gui::reportFailure(this, where("Count what a split deletes"), e, splitErrorText());
        return;
    }
    // Said again at the save, counted afresh: marks may have come in since.
    const tr::gui::Answer answer =
        loss.isEmpty() ? tr::gui::message(question, QStringLiteral("Exit Confirmation"), tr::gui::Icon::None,
                                          tr::gui::Buttons::YesNo, this)
                       : tr::gui::askDefaultNo(question + QStringLiteral("\r\n\r\n") + loss,
                                               QStringLiteral("Exit Confirmation"), tr::gui::Icon::None, this);
    if (answer != tr::gui::Answer::Yes)
        return;
    SplitResult result;
    try {
        result = splitEvent(db(), competitionId(), groupCode_, name, ranges);
    } catch (const tr::DbError &e) {
        tr::gui::reportFailure(this, where("Split event"), e, splitErrorText()); // nothing was written
        return;
    }
    if (!result.saved) {
        QStringList numbers;
        for (int n : result.noRoom)
            numbers << QString::number(n);
        tr::gui::message(QStringLiteral("These competitors are already entered in eight events, so they can't be "
                                        "entered in a split age group: ") +
                             numbers.join(QStringLiteral(", ")) + QStringLiteral("\r\nNothing was changed."),
                         QStringLiteral("Validation Error"), tr::gui::Icon::Exclamation, tr::gui::Buttons::Ok, this);
        return;
    }
    tr::gui::message(QStringLiteral("Age group ") + name + QStringLiteral(" split successfully!"), QString(),
                     tr::gui::Icon::None, tr::gui::Buttons::Ok, this);
    Clear_Split_Lists();
    agesLoaded_ = false;
    lstGroups->setCurrentIndex(-1);
}

} // namespace tr::setup
