#include "scrutineer/forms/ScrutineerWindow.h"

#include "crosscheck/forms/CompareFileWriter.h"

#include "app/State.h"
#include "crosscheck/CompareFile.h"
#include "platform/gui/MessageBox.h"
#include "scrutineer/EventDances.h"
#include "scrutineer/MarksRows.h"
#include "scrutineer/forms/ResultGrid.h"
#include "ui/forms/ChoiceList.h"
#include "ui/forms/Controls.h"
#include "ui/forms/GridEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QHelpEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>

namespace tr::scrut {

namespace {

const char *const kChooseEventFirst = "Please choose an event from the list first.";

// The marks grid's key, the same in every scrutineering window.
const QKeyCombination kMarksKey(Qt::AltModifier, Qt::Key_D);

// The bar and its label while an event is totalled. The window's input is
// held off for as long as it shows (holdInput: the window disabled, the keys
// parked on its frame), and its pauses take no user input: the keys and
// clicks made meanwhile wait, and are handled once it is done, so none
// starts a second save or load and typing goes on where it was.
class WindowProgress final : public Progress {
public:
    WindowProgress(ScrutineerWindow &w, std::function<void(bool)> busy) : w_(w), busy_(std::move(busy)) {}
    void setDisplay(QProgressBar *bar, QLabel *label) {
        bar_ = bar;
        label_ = label;
    }
    void setWhileBusy(std::function<void()> f) { whileBusy_ = std::move(f); }

    void start(int maximum) override {
        if (depth_++ == 0) {
            busy_(true);
            w_.holdInput();
        }
        if (bar_) {
            bar_->setRange(0, maximum);
            bar_->setValue(0);
            bar_->show();
        }
        if (label_)
            label_->show();
    }
    void step(int value) override {
        if (bar_)
            bar_->setValue(value);
        if (whileBusy_)
            whileBusy_();
    }
    void finish() override {
        if (bar_) {
            bar_->setValue(bar_->maximum());
            bar_->hide();
        }
        if (label_)
            label_->hide();
        if (depth_ == 0 || --depth_ > 0)
            return;
        w_.releaseInput();
        busy_(false);
    }

private:
    ScrutineerWindow &w_;
    std::function<void(bool)> busy_;
    std::function<void()> whileBusy_;
    QProgressBar *bar_ = nullptr;
    QLabel *label_ = nullptr;
    int depth_ = 0;
};

// Shows a control's tooltip with the key that presses it on a line of its
// own; the tooltip itself stays the control's own text.
class KeyTip final : public QObject {
public:
    KeyTip(QWidget *control, const QKeySequence &key)
        : QObject(control), key_(key.toString(QKeySequence::NativeText)) {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto *control = static_cast<QWidget *>(watched);
        const auto *name = dynamic_cast<const tr::ui::NameButton *>(control);
        const QString tip = name ? name->shownToolTip() : control->toolTip();
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                           tip.isEmpty() ? key_ : tip + QLatin1Char('\n') + key_, control);
        return true;
    }

private:
    QString key_;
};

} // namespace

ScrutineerWindow::ScrutineerWindow(const Kind &kind, QWidget *parent)
    : ChildWindow(parent), kind_(kind),
      progress_(std::make_unique<WindowProgress>(*this, [this](bool on) { setBusy(on); })) {}

Progress &ScrutineerWindow::progress() { return *progress_; }

void ScrutineerWindow::setWhileBusy(std::function<void()> whileBusy) {
    static_cast<WindowProgress &>(*progress_).setWhileBusy(std::move(whileBusy));
}

void ScrutineerWindow::setProgressDisplay(QProgressBar *bar, QLabel *label) {
    static_cast<WindowProgress &>(*progress_).setDisplay(bar, label);
}

ScrutineerWindow::~ScrutineerWindow() = default;

void ScrutineerWindow::setBold(QAbstractButton *b, bool bold) {
    QFont f = b->font();
    f.setBold(bold);
    b->setFont(f);
}

// ---- building

void ScrutineerWindow::setEventList(tr::ui::ChoiceList *list) {
    eventList_ = list;
    on(eventList_, &tr::ui::ChoiceList::chosen, QStringLiteral("Choose event"), [this](int row) { eventClicked(row); });
}

void ScrutineerWindow::addDanceButton(QPushButton *button) {
    danceButtons_.push_back(button);
    const int k = int(danceButtons_.size());
    onClick(button, QStringLiteral("Choose dance"), [this, k] { danceClicked(k); });
}

void ScrutineerWindow::setScrutineerButton(QPushButton *button) {
    onClick(button, QStringLiteral("Scrutineer dance"), [this] { scrutineerClicked(); });
    addEventControl(button);
    keyFromCaption(button);
}

void ScrutineerWindow::addReportButton(QPushButton *button, const PrologueVariant &variant,
                                       std::function<void()> action, bool hideSearch) {
    onClick(button, QStringLiteral("Report"), [this, button, variant, action = std::move(action), hideSearch] {
        // The button's caption names what failed in the log.
        QString operation = button->text().remove(QLatin1Char('&'));
        if (operation.isEmpty())
            operation = button->objectName();
        reportClick(operation, variant, action, hideSearch);
    });
    addEventControl(button);
    keyFromCaption(button);
}

void ScrutineerWindow::connectLists() {
    on(filterList_, &QComboBox::currentIndexChanged, QStringLiteral("Choose event filter"), [this] {
        if (filterReady_)
            filterChosen();
    });
    on(trophyList_, &QComboBox::currentIndexChanged, QStringLiteral("Choose trophy choice"), [this] { trophyChoiceChosen(); });
}

void ScrutineerWindow::addKey(QWidget *control, const QKeySequence &key) {
    onKey(control, key);
    new KeyTip(control, key);
}

void ScrutineerWindow::keyFromCaption(QAbstractButton *button) {
    const QKeySequence key = keyOfCaption(button);
    if (!key.isEmpty())
        new KeyTip(button, key);
}

void ScrutineerWindow::watchKeysFirst() {
    // Installed again, after the grid's own filter, so F3 reaches the window first.
    askFirstOnEveryControl();
}

// ---- small pieces

void ScrutineerWindow::setDataChanged(bool on) {
    setChanged(on);
    marksGrid()->setChanged(on);
    // Nothing left unstored: the grid shows the marks as the dance holds them.
    if (!on)
        typingOver_.stored(marksGrid()->gridRows());
}

void ScrutineerWindow::askBeforeTypingOver() {
    tr::ui::GridHooks hooks = marksGrid()->hooks();
    hooks.mayCommit = [this](int row, int col, const QString &text) {
        const tr::ui::GridEditor *grid = marksGrid();
        if (!typingOver_.asks(grid->toDataRow(row), col, text))
            return true;
        const QString dance = shownDanceName();
        const QString which =
            dance.isEmpty() ? QStringLiteral("This dance") : QStringLiteral("The dance \"%1\"").arg(dance);
        int typedOn = 0;
        const bool typeOver =
            tr::gui::askDefaultNo(which + QStringLiteral(" already holds marks, and what you typed changes them.\n"
                                                         "Do you want to type over its marks?"),
                                  QStringLiteral("Marks Already Stored"), tr::gui::Icon::Exclamation, this,
                                  &typedOn) == tr::gui::Answer::Yes;
        typingOver_.answered(typeOver);
        // Keys typed on while the question was up (the marks of the rows
        // below) went nowhere, as its guard tells: the typing goes on from
        // the cell it asked about, the mark typed again, not from a row
        // further down, so no mark lands a row off.
        const bool keysLost = grid->closingByKey() && typedOn > 0;
        if (keysLost)
            tr::ui::tellOnBottomLine(
                QStringLiteral("The keys typed while the question was up went nowhere: type dancer %1's mark again.")
                    .arg(grid->text(row, 0)));
        return typeOver && !keysLost;
    };
    marksGrid()->setHooks(hooks);
}

QString ScrutineerWindow::buttonName(const QAbstractButton *b) {
    // A caption's "&&" is one "&"; a lone "&" marks the access key.
    QString name = b->text();
    name.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    name.remove(QLatin1Char('&'));
    name.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return name;
}

ScrutineerWindow::FailureMessage ScrutineerWindow::validationError(const char *text) {
    return {QString::fromLatin1(text), QString::fromLatin1(tr::gui::kValidationErrorTitle), tr::gui::Icon::Exclamation};
}

void ScrutineerWindow::makeCurrent() const {
    if (hasEvent())
        tr::app::Current_Group_Id = eventCode_;
    tr::app::Current_Dance_Id = qint16(danceId_);
}

bool ScrutineerWindow::eventChosenOrSay() {
    if (hasEvent())
        return true;
    tr::gui::message(QString::fromLatin1(kChooseEventFirst), QString(), tr::gui::Icon::Exclamation,
                     tr::gui::Buttons::Ok, this);
    return false;
}

void ScrutineerWindow::writeAndTellCompareFile(tr::crosscheck::CheckKind kind, const QString &name) const {
    tr::crosscheck::writeAndTellCompareFile(kind, name, competitionId(), eventCode_);
}

// ---- the save prologue

PrologueContext ScrutineerWindow::prologueContext() {
    PrologueContext c = makePrologueContext(changed(), kind_.compareMode, loadedEventText(),
                                            [this] { return saveAndScrutineer(); }, this);
    c.competitionId = competitionId();
    c.eventCode = eventCode_;
    c.writeCompare = [this](tr::crosscheck::CheckKind kind, const QString &name) { writeAndTellCompareFile(kind, name); };
    return c;
}

namespace {

// Without an event chosen here there is no file to name.
PrologueVariant withoutFile(PrologueVariant v, const QString &eventText) {
    if (eventText.isEmpty())
        v.crossCheckWrite = false;
    return v;
}

} // namespace

bool ScrutineerWindow::passPrologue(const PrologueVariant &variant) {
    return editPasses() && prologueProceeds(savePrologue(
                               withoutFile(variant, hasEvent() ? loadedEventText() : QString()), prologueContext()));
}

// ---- opening and closing

void ScrutineerWindow::onLoad() {
    setWindowTitle(competitionName() + kind_.title);
    makeKey(QKeySequence(kMarksKey), marksGrid()->grid(), Qt::WindowShortcut, QStringLiteral("Marks grid"),
            [this] { marksKey(); });
    new KeyTip(marksGrid()->grid(), QKeySequence(kMarksKey));
    // The window sees the open cell's keys before the grid, which closes
    // the window on its Escape itself.
    marksGrid()->editor()->installEventFilter(this);
    // What another window left current is where this one starts: shown
    // until an event is chosen here, never written to.
    startingEvent_ = tr::app::Current_Group_Id;
    danceId_ = tr::app::Current_Dance_Id;
    askBeforeTypingOver();
    setDataChanged(false);
    if (!openDatabase())
        return;
    prepareLayout();
    storeControlLayout();
    maximise();
    loadLists();
    // Another kind's event (a graded one under the premiership window) is
    // none of this window's: it opens showing no event.
    if (!listsEvent(startingEvent_))
        startingEvent_.clear();
    disableButtons();
    setDataChanged(false);
    openingState();
    {
        const QSignalBlocker block(filterList_);
        filterList_->setCurrentIndex(0);
    }
    filterReady_ = true;
    // Shows the event and dance left current by an earlier window, if any.
    showWhole(QStringLiteral("Show dance"), [this] { showDance(); });
}

bool ScrutineerWindow::onUnload() {
    if (busy_)
        return false; // the calculation still needs the connection
    // Asked before its save question, which the Escape's handling outlasts.
    const bool byEscape = escaping_;
    if (!ChildWindow::onUnload())
        return false;
    // The keys typed on go to the window behind it: the bottom line says why.
    if (byEscape)
        tr::ui::tellOnBottomLine(QStringLiteral("Escape closed the window \"%1\".").arg(windowTitle()));
    return true;
}

// Brought to the front after another window changed its event: its results
// say they are out of date before anything is read off them.
bool ScrutineerWindow::event(QEvent *event) {
    // In the main window's area: its frame is made active.
    if (event->type() == QEvent::ParentChange)
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && sub != activatedBy_) {
            activatedBy_ = sub;
            on(sub, &QMdiSubWindow::aboutToActivate, QStringLiteral("Check event"), [this] { eventState(); });
        }
    // A window of its own.
    if (event->type() == QEvent::WindowActivate && isWindow() && isLoaded())
        attempt(QStringLiteral("Check event"), updateError(), [this] { eventState(); });
    return ChildWindow::event(event);
}

bool ScrutineerWindow::listsEvent(const QString &code) const {
    if (code.isEmpty())
        return false;
    for (int row = 0; row < eventList_->count(); ++row)
        if (eventCodeAt(row) == code)
            return true;
    return false;
}

void ScrutineerWindow::loadEvents() {
    const QStringList texts = readEvents();
    const QSignalBlocker block(eventList_);
    eventList_->clear();
    eventList_->addItems(texts);
    eventList_->setCurrentRow(-1);
}

// ---- choosing an event

void ScrutineerWindow::restoreEventRow() {
    // The previous event and its marks stay, and so does its highlight, so
    // its text names its files.
    const QSignalBlocker block(eventList_);
    eventList_->setCurrentRow(loadedRow());
}

void ScrutineerWindow::eventClicked(int row) {
    if (busy_) {
        restoreEventRow();
        return;
    }
    if (row < 0 || row >= eventList_->count())
        return;
    bool proceed = false;
    attempt(QStringLiteral("Choose event"), updateError(), [&] { proceed = passPrologue(kPrologueAlwaysAsks); });
    if (!proceed) {
        restoreEventRow();
        return;
    }
    setDataChanged(false);
    chooseEvent(row);
}

void ScrutineerWindow::chooseEvent(int row) {
    // From here on the window works on this event, whatever is made current elsewhere.
    setEventCode(eventCodeAt(row));
    tr::app::Current_Group_Id = eventCode_;
    loadedRow_ = -1;
    eventDances_.clear();
    asLoaded_.reset();
    outOfDate_ = EventState::AsLoaded;
    disableButtons();
    bool opened = false;
    attempt(QStringLiteral("Choose event"), kind_.eventFailure, [&] { opened = openEvent(row); });
    if (!opened) {
        showNoEvent();
        return;
    }
    loadedRow_ = row;
    attempt(QStringLiteral("Show dances"), kind_.eventFailure, [&] { eventDances_ = showEventDances(); });
    // Its first dance is current: its button carries the bold caption.
    for (size_t n = 0; n < danceButtons_.size(); ++n)
        setBold(danceButtons_[n], n == 0 && !eventDances_.empty());
    disableButtons();
    // A placing that fails is told; the event's marks are still shown, to be corrected.
    attempt(QStringLiteral("Place event"), kind_.eventFailure, [this] { placeEvent(); });
    attempt(QStringLiteral("Choose event"), kind_.eventFailure,
            [this] { asLoaded_ = Read_Event_As_Loaded(db(), competitionId(), eventCode_); });
    makeCurrent();
    // On its first dance, the cursor on the first dancer's first mark.
    if (showWhole(QStringLiteral("Show dance"), [this] { showDance(); }) && marksGrid()->dataRows() > 0)
        firstMarkCurrent();
    eventShown();
    clearJudgeSelection();
    filterList_->setEnabled(true);
}

// The window shows no event at all rather than parts of two, whatever its
// filter or buttons do next, until an event is chosen here: not even the
// one left current when it opened.
void ScrutineerWindow::showNoEvent() {
    danceShown_ = false;
    asLoaded_.reset();
    outOfDate_ = EventState::AsLoaded;
    setEventCode(QString());
    startingEvent_.clear();
    loadedRow_ = -1;
    eventDances_.clear();
    forgetEvent();
    {
        const QSignalBlocker block(eventList_);
        eventList_->setCurrentRow(-1);
        eventList_->clearSelection();
    }
    disableButtons();
}

// The save prologue has already dealt with the marks on screen, and the sync
// never changes a mark of a dancer still entered. Only for the event loaded
// here: one left current by another window is shown, never written to.
void ScrutineerWindow::syncEntries() {
    if (loadedRow_ < 0 || eventDances_.empty())
        return;
    showing("Add late entries");
    // A dancer taken out takes the places stored for them along.
    if (syncMarksRows())
        placeEvent();
}

bool ScrutineerWindow::showWhole(const QString &operation, const std::function<void()> &step) {
    showingPart_.clear();
    try {
        if (loadedRow_ >= 0) {
            showing("Read the event's dances");
            requireDancesAsChosen();
        }
        step();
        // Its rows and placings in step with the entries again.
        if (outOfDate_ == EventState::DancersChanged) {
            asLoaded_ = Read_Event_As_Loaded(db(), competitionId(), eventCode_);
            outOfDate_ = EventState::AsLoaded;
        }
        // With no event at all the grids are empty: no dance is shown.
        danceShown_ = !shownEvent().isEmpty();
        typingOver_.stored(marksGrid()->gridRows());
        return true;
    } catch (const std::exception &e) {
        // Cleared before the box is up: while it is read, the window names
        // no dance over another's marks.
        showNoDance();
        // A dance with nothing to show is a state to tell, not a failure to log.
        if (const auto *notShown = dynamic_cast<const DanceNotShown *>(&e))
            tellNotShown(*notShown);
        else
            tellFailure(showingPart_.isEmpty() ? operation : operation + QStringLiteral(": ") + showingPart_, e,
                        kind_.failure);
    }
    return false;
}

void ScrutineerWindow::tellNotShown(const DanceNotShown &why) {
    tr::gui::message(why.text(), QString(), tr::gui::Icon::Exclamation, tr::gui::Buttons::Ok, this);
}

void ScrutineerWindow::requireDancesAsChosen() {
    if (loadedRow_ >= 0)
        Require_Dances_As_Chosen(db(), competitionId(), eventCode_, eventDances_);
}

bool ScrutineerWindow::dancesAsChosenOrSay(const QString &operation) {
    bool asChosen = false;
    attempt(operation, updateError(), [&] {
        try {
            requireDancesAsChosen();
            asChosen = true;
        } catch (const EventDancesChanged &changed) {
            tellNotShown(changed);
        }
    });
    return asChosen;
}

// What the failed showing left (a grid filled, captions set, a button made
// bold) goes: nothing on screen can be saved under a dance it isn't of. The
// window names no dance either, nor hands one on: the next window opened
// starts on none rather than on the dance that failed.
void ScrutineerWindow::showNoDance() {
    danceShown_ = false;
    danceId_ = 0;
    tr::app::Current_Dance_Id = 0;
    std::vector<bool> usable;
    for (QPushButton *b : danceButtons_)
        usable.push_back(b->isEnabled());
    disableButtons();
    // A dance button shows a dance whole again: every dance of an event
    // loaded here, so one dance that can't be shown never shuts the others.
    for (size_t n = 0; n < danceButtons_.size(); ++n) {
        QPushButton *b = danceButtons_[n];
        b->setEnabled(usable[n] || (loadedRow_ >= 0 && !b->isHidden() && !b->text().isEmpty()));
        setBold(b, false);
    }
    captionNoDance();
    setDataChanged(false);
}

// ---- the dance buttons

void ScrutineerWindow::danceClicked(int k) {
    if (busy_ || k < 1 || k > int(danceButtons_.size()) || !danceButtons_[size_t(k - 1)]->isEnabled() ||
        !eventAsLoadedOrSay())
        return;
    bool proceed = false;
    if (!attempt(QStringLiteral("Choose dance"), updateError(), [&] { proceed = passPrologue(kPrologueWithWrite); }) ||
        !proceed)
        return;
    // One button, the current dance's, carries the bold caption.
    for (QPushButton *b : danceButtons_)
        setBold(b, false);
    setBold(danceButtons_[size_t(k - 1)], true);
    if (!showWhole(QStringLiteral("Show dance"), [this, k] { showChosenDance(k); }))
        return;
    setDataChanged(false);
    clearJudgeSelection();
    // The secretary types the dance's marks on at once, without a click into the grid.
    if (marksGrid()->grid()->isEnabled() && marksGrid()->dataRows() > 0)
        gotoFirstMark();
}

void ScrutineerWindow::gotoFirstMark() {
    marksGrid()->grid()->setFocus(Qt::OtherFocusReason);
    firstMarkCurrent();
}

void ScrutineerWindow::marksKey() {
    tr::ui::GridEditor *grid = marksGrid();
    if (busy_ || !grid->grid()->isEnabled() || grid->dataRows() == 0)
        return;
    grid->grid()->setFocus(Qt::ShortcutFocusReason);
    // Where the cursor was left, else on the first mark.
    if (grid->grid()->currentRow() < 0)
        firstMarkCurrent();
}

// ---- the event as it was placed

ScrutineerWindow::EventState ScrutineerWindow::eventState() {
    if (outOfDate_ != EventState::AsLoaded || !asLoaded_ || loadedRow_ < 0 || !isDatabaseOpen())
        return outOfDate_;
    if (Dance_Ids_Of_Event(db(), competitionId(), eventCode_) != eventDances_) {
        outOfDate_ = EventState::DancesChanged;
    } else {
        const EventChange change = Event_Changed_Since(*asLoaded_, Read_Event_As_Loaded(db(), competitionId(), eventCode_));
        if (change == EventChange::Settings)
            outOfDate_ = EventState::Changed;
        else if (change == EventChange::Dancers)
            outOfDate_ = EventState::DancersChanged;
    }
    if (outOfDate_ != EventState::AsLoaded)
        showOutOfDate();
    return outOfDate_;
}

bool ScrutineerWindow::eventAsLoadedOrSay() {
    EventState state = EventState::AsLoaded;
    if (!attempt(QStringLiteral("Check event"), updateError(), [&] { state = eventState(); }))
        return false;
    // Other dances are told by the dances' own check, in its own words.
    if (state != EventState::Changed)
        return true;
    tr::gui::message(QString::fromLatin1(kEventChangedText), QString(), tr::gui::Icon::Exclamation,
                     tr::gui::Buttons::Ok, this);
    return false;
}

// The marks stay, typed or stored, to be saved when the event is chosen
// again; only the placings, which no longer stand, go.
void ScrutineerWindow::showOutOfDate() {
    const std::vector<QTableWidget *> grids = resultGrids();
    for (QTableWidget *g : grids)
        fillResultGrid(g, {}, {});
    if (!grids.empty())
        showResultGridNote(grids.front(), QStringLiteral("Out of date"), QString::fromLatin1(kEventChangedText));
}

// ---- the filter and trophy lists

void ScrutineerWindow::filterChosen() {
    // With no dance shown the filter waits for the next dance shown.
    if (busy_ || !danceShown_ || !eventAsLoadedOrSay())
        return;
    bool proceed = false;
    if (!attempt(QStringLiteral("Filter marks"), updateError(), [&] { proceed = passPrologue(kPrologueWithWrite); }) ||
        !proceed)
        return;
    setDataChanged(false);
    showWhole(QStringLiteral("Filter marks"), [this] { showDance(); });
}

void ScrutineerWindow::trophyChoiceChosen() {
    if (!trophyListReady_ || busy_)
        return;
    attempt(QStringLiteral("Store trophy choice"), kind_.failure, [this] { storeTrophyChoice(); });
}

// ---- scrutineering, reports and checks

void ScrutineerWindow::scrutineerClicked() {
    if (busy_ || !controlsUsable() || !eventChosenOrSay() || !danceShown_ ||
        !dancesAsChosenOrSay(QStringLiteral("Scrutineer dance")) || !eventAsLoadedOrSay())
        return;
    // Saves whatever the flag says; the file is written even after a failed
    // save. A good save clears the flag; a failed one keeps it, so the marks
    // still on screen are not dropped unasked.
    attempt(QStringLiteral("Scrutineer dance"), kind_.scrutineerFailure, [this] {
        savePrologue(withoutFile(kPrologueScrutineer, loadedEventText()), prologueContext());
        makeCurrent();
    });
}

void ScrutineerWindow::reportClick(const QString &operation, const PrologueVariant &variant,
                                   const std::function<void()> &action, bool hideSearch) {
    if (busy_ || !controlsUsable() || !eventChosenOrSay() || !danceShown_ || !dancesAsChosenOrSay(operation) ||
        !eventAsLoadedOrSay())
        return;
    // The flag is left as the prologue left it: cleared by a save, still set
    // after No, as the unsaved marks are still on screen.
    attempt(operation, updateError(), [&] {
        if (hideSearch)
            this->hideSearch();
        if (!passPrologue(variant))
            return;
        makeCurrent();
        action();
    });
}

// ---- enabling

void ScrutineerWindow::enableButtons() {
    filterList_->setEnabled(true);
    // A leftover event the window can't work on is shown, not worked on:
    // its marks and lists stay closed, and its buttons say to choose one.
    if (!controlsUsable())
        return;
    marksGrid()->grid()->setEnabled(hasEvent());
    for (QWidget *w : eventControls_)
        w->setEnabled(hasEvent() || qobject_cast<QAbstractButton *>(w));
}

void ScrutineerWindow::disableButtons() {
    marksGrid()->grid()->setEnabled(false);
    for (QWidget *w : eventControls_)
        w->setEnabled(false);
    clearShownDance();
}

// ---- the key watch

bool ScrutineerWindow::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        !escaping_) {
        // Whoever handles it (the window, the marks grid's open cell), a
        // close it makes comes before the next event.
        escaping_ = true;
        QTimer::singleShot(0, this, [this] { escaping_ = false; });
    }
    if (event->type() == QEvent::KeyPress && watched == eventList_ && returnOnLoadedEvent(*static_cast<QKeyEvent *>(event)))
        return true;
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isVisible()) {
        if (const auto answer = watchKey(watched, static_cast<QKeyEvent *>(event)))
            return *answer;
        if (tabRound(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event)))
            return true;
    }
    return ChildWindow::eventFilter(watched, event);
}

// Return on the event loaded here, as it was placed: nothing to load again
// (its totals would run again while the keys typed on wait), and the marks
// on screen stay as they are. A click still chooses it again.
bool ScrutineerWindow::returnOnLoadedEvent(const QKeyEvent &key) {
    if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) || loadedRow_ < 0 ||
        eventList_->currentRow() != loadedRow_)
        return false;
    bool asPlaced = false;
    attempt(QStringLiteral("Check event"), updateError(), [&] { asPlaced = eventState() == EventState::AsLoaded; });
    return asPlaced;
}

bool ScrutineerWindow::tabRound(QWidget *from, const QKeyEvent *key) {
    const bool back = key->key() == Qt::Key_Backtab ||
                      (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if ((key->key() != Qt::Key_Tab && !back) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // The marks grid keeps Tab for its rows; what has no keys passes nothing on.
    QWidget *marks = marksGrid();
    if (!from->hasFocus() || !isAncestorOf(from) || from == marks || marks->isAncestorOf(from))
        return false;
    // Round the window's own controls, the last to the first and back: the
    // frame around the window would hand the keys back where they came from.
    const auto takes = [this](QWidget *c) {
        return c != this && isAncestorOf(c) && c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) &&
               !c->focusProxy();
    };
    QWidget *c = from;
    for (int guard = 0; guard < 10000; ++guard) {
        c = back ? c->previousInFocusChain() : c->nextInFocusChain();
        if (!c || c == from)
            return false;
        if (takes(c)) {
            c->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace tr::scrut
