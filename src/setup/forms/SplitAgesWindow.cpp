/*
 * Lets the user split one event of the current competition into sub-events by age range. onLoad
 * fills the event box, and choosing an event runs eventChosen, which loads that event's ages into
 * plan_ once the user agrees to replace any earlier split. Each Add passes the selected age rows
 * to plan_, and showLists redraws both lists from plan_, so the list rows always match
 * plan_.remaining(). Create asks for confirmation, then hands plan_.ranges() to splitEvent in one
 * call. All database work runs inside attempt, and a false return stops the handler at that point.
 */
#include "setup/forms/SplitAgesWindow.h"

#include "ui/forms/Controls.h"

#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "setup/Categories.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace tr::setup {

namespace {

using tr::ui::label;

// Shown by every failed database step, and also for a NoSelection result; it ends with the support
// address constant.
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

    // The signal's index is ignored: eventChosen reads currentIndex itself, so a direct call
    // behaves the same as one from the box.
    on(eventList_, &QComboBox::currentIndexChanged, QStringLiteral("Choose event to split"), [this](int) { eventChosen(); });
    onClick(addButton_, QStringLiteral("Add age split"), [this] { addClicked(); });
    onClick(resetButton_, QStringLiteral("Reset age splits"), [this] { resetClicked(); });
    onClick(createButton_, QStringLiteral("Create split events"), [this] { createClicked(); });
}

void SplitAgesWindow::buildControls() {
    titleLabel_ = label(this, "lblTitle", QStringLiteral("Split Age Groups"), QRect(16, 10, 400, 28));
    QFont big = titleLabel_->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    titleLabel_->setFont(big);
    selectLabel_ = label(this, "lblSelect", QStringLiteral("Select the Age Group to split"), QRect(16, 42, 400, 20));

    eventLabel_ = label(this, "lblGroups", QStringLiteral("Select Age Group"), QRect(16, 72, 300, 20));
    eventList_ = tr::ui::placed<QComboBox>(this, "lstGroups", QStringLiteral("Select age group to be split"), QRect(16, 94, 330, 26));

    agesLabel_ = label(this, "lblAges", QStringLiteral("Ages"), QRect(16, 132, 200, 20));
    ageList_ = new QListWidget(this);
    ageList_->setObjectName(QStringLiteral("lstcounts"));
    // Multi-selection lets a click toggle an age without Ctrl, so several ages can go into one
    // range; addClicked gathers every selected row.
    ageList_->setSelectionMode(QAbstractItemView::MultiSelection);
    ageList_->setGeometry(16, 154, 200, 240);

    addButton_ = tr::ui::textButton(this, "CmdAdd", QStringLiteral("Add Group >"), QStringLiteral("Add an age group"),
                    QRect(228, 200, 110, 32));
    resetButton_ = tr::ui::textButton(this, "CmdReset", QStringLiteral("< Reset >"), QStringLiteral("Reset all selections"),
                      QRect(228, 244, 110, 32));

    rangesLabel_ = label(this, "lblCreate", QStringLiteral("Create Age Groups"), QRect(350, 132, 200, 20));
    rangeList_ = new QListWidget(this);
    rangeList_->setObjectName(QStringLiteral("lstcreategroups"));
    rangeList_->setGeometry(350, 154, 200, 240);

    createButton_ = tr::ui::textButton(this, "CmdCreate", QStringLiteral("Save Changes"),
                       QStringLiteral("Save changes and create age groups"), QRect(420, 406, 130, 32));
    // Create stays off until a range is added, and is turned off again whenever the ages are
    // reloaded or the lists are cleared.
    createButton_->setEnabled(false);

    setFixedSize(566, 452);
}

void SplitAgesWindow::onLoad() {
    setWindowTitle(competitionName() + QStringLiteral(" - Split Age groups"));
    agesLoaded_ = false;
    if (!openDatabase())
        return;
    loadSplitEvents();
}

void SplitAgesWindow::loadSplitEvents() {
    // events_ is replaced only when the query succeeds; on failure the box keeps what it listed
    // before.
    if (!attempt(QStringLiteral("Load events to split"), {splitErrorText(), QString()},
                 [&] { events_ = splitEvents(db(), competitionId()); }))
        return;
    {
        // Blocked so that clear, addItem and the reset to -1 do not run eventChosen against a
        // half-filled box. Setting 0 afterwards, unblocked, is always a change from -1, so the
        // first event's ages load even if index 0 was current before the reload.
        const QSignalBlocker block(eventList_);
        eventList_->clear();
        for (const SplitEvent &e : events_)
            eventList_->addItem(e.name);
        eventList_->setCurrentIndex(-1);
    }
    if (!events_.empty())
        eventList_->setCurrentIndex(0); // runs the choice of an event
}

void SplitAgesWindow::eventChosen() {
    if (agesLoaded_)
        clearSplitLists();
    const int i = eventList_->currentIndex();
    // An index of -1 (after a save, or with no events) clears groupCode_, and that makes Reset and
    // Create do nothing.
    if (i < 0 || i >= int(events_.size())) {
        groupCode_.clear();
        return;
    }
    groupCode_ = events_[size_t(i)].code;
    tr::app::Current_Group_Id = groupCode_;
    loadAges();
}

void SplitAgesWindow::loadAges() {
    const int comp = competitionId();
    // A return only leaves the lambda, so declined tells the code after attempt to skip showing
    // the lists.
    bool declined = false;
    const bool loaded = attempt(QStringLiteral("Load ages"), {splitErrorText(), QString()}, [&] {
        // A new split deletes the marks and results of the earlier one: the
        // question says what goes, and No is the default.
        if (subEventCount(db(), comp, groupCode_) > 0 &&
            tr::gui::askDefaultNo(QStringLiteral("This age group has already been split. Continuing will delete the "
                                                 "split age groups. Do you want to continue?\r\n\r\n") +
                                      resplitLossText(resplitLoss(db(), comp, groupCode_)),
                                  QStringLiteral("Continue Confirmation"), tr::gui::Icon::None,
                                  this) != tr::gui::Answer::Yes) {
            // On No, both lists and the plan are emptied but groupCode_ stays set, so Reset asks
            // the question again.
            ageList_->clear();
            rangeList_->clear();
            plan_.reset({});
            declined = true;
            return;
        }
        plan_.reset(eventAges(db(), comp, groupCode_));
    });
    if (!loaded || declined)
        return;
    showLists();
    agesLoaded_ = true;
    // A freshly loaded plan has no ranges yet, so there is nothing to create.
    createButton_->setEnabled(false);
}

void SplitAgesWindow::showLists() {
    ageList_->clear();
    rangeList_->clear();
    const auto &ages = plan_.remaining();
    for (size_t r = 0; r < ages.size(); ++r) {
        // The row index goes with each item. It equals the list row, because the list is rebuilt
        // in plan_.remaining() order every time.
        auto *item = new QListWidgetItem(ageText(ages[r]));
        item->setData(Qt::UserRole, int(r));
        ageList_->addItem(item);
    }
    for (const AgeRange &range : plan_.ranges())
        rangeList_->addItem(rangeText(range));
}

void SplitAgesWindow::clearSplitLists() {
    rangeList_->clear();
    ageList_->clear();
    plan_.reset({});
    createButton_->setEnabled(false);
}

void SplitAgesWindow::addClicked() {
    // Rows are collected in ascending order. They index plan_.remaining() because showLists built
    // the list from it.
    std::vector<int> selected;
    for (int i = 0; i < ageList_->count(); ++i)
        if (ageList_->item(i)->isSelected())
            selected.push_back(i);
    switch (plan_.add(selected)) {
    // Empty ends without a message; only Added redraws the lists and turns Create on.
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
    createButton_->setEnabled(true);
}

void SplitAgesWindow::resetClicked() {
    ageList_->clear();
    rangeList_->clear();
    // Reloading goes through loadAges, so an event that has already been split is asked about
    // again, and Create is turned off.
    if (!groupCode_.isEmpty())
        loadAges();
}

void SplitAgesWindow::createClicked() {
    const std::vector<AgeRange> ranges = plan_.ranges();
    if (ranges.empty() || groupCode_.isEmpty())
        return;
    const QString name = eventList_->currentText();
    // For example, splitting U12 into 2 ranges asks "Confirm you wish to split U12 into 2 age
    // group(s) and enter competitors based on age?".
    const QString question = QStringLiteral("Confirm you wish to split ") + name + QStringLiteral(" into ") +
                       QString::number(ranges.size()) +
                       QStringLiteral(" age group(s) and enter competitors based on age?");
    QString loss;
    if (!attempt(QStringLiteral("Count what a split deletes"), {splitErrorText(), QString()},
                 [&] { loss = resplitLossText(resplitLoss(db(), competitionId(), groupCode_)); }))
        return;
    // Said again at the save, counted afresh: marks may have come in since.
    const tr::gui::Answer answer =
        loss.isEmpty() ? tr::gui::message(question, QStringLiteral("Split Confirmation"), tr::gui::Icon::None,
                                          tr::gui::Buttons::YesNo, this)
                       : tr::gui::askDefaultNo(question + QStringLiteral("\r\n\r\n") + loss,
                                               QStringLiteral("Split Confirmation"), tr::gui::Icon::None, this);
    // Any answer but Yes ends here, before anything is written.
    if (answer != tr::gui::Answer::Yes)
        return;
    SplitResult result;
    // A split that fails writes nothing.
    if (!attempt(QStringLiteral("Split event"), {splitErrorText(), QString()},
                 [&] { result = splitEvent(db(), competitionId(), groupCode_, name, ranges); }))
        return;
    // When saved is false, splitEvent changed nothing. noRoom holds the competitor numbers that
    // blocked it, so {104, 231} is listed as "104, 231".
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
    // After a success the box goes to -1. That change fires eventChosen, which clears groupCode_,
    // so Reset and Create do nothing until another event is chosen. The box still lists the same
    // events.
    clearSplitLists();
    agesLoaded_ = false;
    eventList_->setCurrentIndex(-1);
}

} // namespace tr::setup
