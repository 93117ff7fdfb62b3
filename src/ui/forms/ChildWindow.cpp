#include "ui/forms/ChildWindow.h"

#include "app/State.h"
#include "platform/gui/KeyGuard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "platform/gui/WidgetTreeWatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace tr::ui {

namespace {

// The frame's states that move the keys about.
constexpr Qt::WindowStates kSized = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// Only plain containers are walked into; a composite control's inner
// widgets are its own business.
bool isContainer(const QWidget *w) {
    const QMetaObject *m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject ||
           m == &QGroupBox::staticMetaObject;
}

void collect(const QWidget *parent, std::vector<QWidget *> &out) {
    if (parent->layout())
        return; // a layout places these itself
    for (QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow())
            continue;
        out.push_back(w);
        if (isContainer(w))
            collect(w, out);
    }
}

// Every window alive, in the order made: the ones showing a competition are
// found here when it goes.
std::vector<ChildWindow *> &liveWindows() {
    static std::vector<ChildWindow *> all;
    return all;
}

} // namespace

ChildWindow::ChildWindow(QWidget *parent) : QWidget(parent) {
    liveWindows().push_back(this);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 255));
    setPalette(pal);
    setAutoFillBackground(true);
    // The window's own widgets only: a key pressed in another window never comes here.
    auto *watch = new gui::WidgetTreeWatch(this, this);
    keys_ = new WindowKeys(*this, *watch);
    // Nothing typed goes unused without a word.
    watch->onUnusedTyping([](const QString &typed) {
        tellOnBottomLine(QStringLiteral("\"") + typed +
                         QStringLiteral("\" typed into a list chose nothing: a list chooses on a click, Enter or "
                                        "an arrow key."));
    });
}

ChildWindow::~ChildWindow() {
    auto &all = liveWindows();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    closeDatabase();
}

tr::Database &ChildWindow::db() {
    if (!db_)
        throw tr::DbError(QStringLiteral("The window's database connection is not open"));
    return *db_;
}

bool ChildWindow::load() {
    if (loadDone_)
        return !loadFailed_;
    loadDone_ = true;
    // Taken once: from here on the window works on this competition, and
    // closes when it is deleted or restored over.
    working_ = {app::Current_Competition_Id, app::Current_Competition_Name, app::Current_Competition_Date};
    competition_ = worksOnItsCompetition() ? working_.id : 0;
    if (!attempt(QStringLiteral("Open window in ") + objectName(), dataError(), [this] { onLoad(); }))
        loadFailed_ = true;
    if (loadFailed_)
        closeDatabase();
    return !loadFailed_;
}


FailureContext ChildWindow::where(const QString &operation, const QString &event) const {
    return {operation, working_.id, event};
}

bool ChildWindow::attempt(const FailureContext &place, const FailureMessage &message,
                          const std::function<void()> &step) {
    return gui::attempt(this, place, message, step);
}

void ChildWindow::tellFailure(const FailureContext &place, const std::exception &e, const FailureMessage &message) {
    gui::tellFailure(this, place, e, message);
}

FailureContext ChildWindow::where(int id, const QString &operation) const { return {operation, id, QString()}; }

FailureContext failurePlace(const QWidget *inside, const QString &operation, const QString &event) {
    for (const QWidget *w = inside; w; w = w->parentWidget())
        if (const auto *window = qobject_cast<const ChildWindow *>(w))
            return window->where(operation, event);
    return {operation, 0, event};
}

void ChildWindow::workOnCompetition(const Competition &c) {
    working_ = c;
    competition_ = c.id;
}

bool ChildWindow::openDatabase() {
    closeDatabase();
    if (attempt(QStringLiteral("Open database in ") + objectName(),
                {QStringLiteral("Unable to open database ") + app::Database_Path(), QString()},
                [this] { db_.emplace(tr::Database::open(app::Database_Path(), app::Db_Password)); }))
        return true;
    loadFailed_ = true;
    return false;
}

void ChildWindow::closeDatabase() { db_.reset(); }

bool ChildWindow::askSaveChanges() {
    // A retired window has nowhere to save to.
    if (!changed_ || retired_)
        return true;
    const gui::Answer a = gui::askSaveChanges(this);
    // Escape keeps the window and its edits; only No throws them away.
    if (a == gui::Answer::Cancel)
        return false;
    if (a != gui::Answer::Yes)
        return true;
    bool saved = false;
    attempt(QStringLiteral("Save changes in ") + objectName(), dataError(), [&] { saved = saveChanges(); });
    return saved;
}

bool ChildWindow::onUnload() {
    if (!askSaveChanges())
        return false;
    closeDatabase();
    return true;
}

namespace {

// The open windows showing competition `id`, latest first.
std::vector<QPointer<ChildWindow>> windowsOf(int id, const QWidget *except) {
    std::vector<QPointer<ChildWindow>> out;
    if (id == 0)
        return out;
    const auto &all = liveWindows();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->competition() == id && *it != except)
            out.emplace_back(*it);
    return out;
}

} // namespace

bool ChildWindow::closeCompetitionWindows(int id, QWidget *except) {
    for (const QPointer<ChildWindow> &w : windowsOf(id, except)) {
        if (!w || w->unloaded_ || !w->loadDone_)
            continue;
        // In front, so that the user sees whose save question comes.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->frameWindow()); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        if (!w->closeWindow()) {
            gui::message(QStringLiteral("This competition is still open in the window \"") +
                             w->frameWindow()->windowTitle() +
                             QStringLiteral("\". Close that window first, then try again."),
                         QString(), gui::Icon::Exclamation, gui::Buttons::Ok, except);
            return false;
        }
    }
    return true;
}

void ChildWindow::tellEveryWindowSettingChanged() {
    std::vector<QPointer<ChildWindow>> open(liveWindows().begin(), liveWindows().end());
    for (const QPointer<ChildWindow> &w : open)
        if (w)
            w->onSettingChanged();
}

void ChildWindow::competitionGone(int id) {
    for (const QPointer<ChildWindow> &w : windowsOf(id, nullptr)) {
        if (!w)
            continue;
        w->retired_ = true;
        // Whatever keeps the window open, its connection writes nothing more.
        // (Closing it instead would leave its grids pointing at nothing.)
        if (w->db_) {
            try {
                w->db_->stopWrites();
            } catch (const tr::DbError &e) {
                // Nothing to show the user: the competition is gone either way.
                logFailure(w->where(id, QStringLiteral("Stop writes of ") + w->objectName()), e);
            }
        }
        if (!w->unloaded_)
            w->closeWindow();
    }
}

ControlKind ChildWindow::kindOf(const QWidget *w) {
    if (qobject_cast<const QComboBox *>(w))
        return ControlKind::ComboBox;
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w) ||
        qobject_cast<const QPlainTextEdit *>(w))
        return ControlKind::TextBox;
    if (qobject_cast<const QAbstractButton *>(w) && !qobject_cast<const QCheckBox *>(w) &&
        !qobject_cast<const QRadioButton *>(w))
        return ControlKind::CommandButton;
    return ControlKind::Other;
}

unsigned ChildWindow::keepFor(const QWidget *control) const { return rules_.keepFor(kindOf(control)); }

std::vector<QWidget *> ChildWindow::controls() const {
    std::vector<QWidget *> out;
    collect(this, out);
    return out;
}

void ChildWindow::storeControlLayout() {
    const std::vector<QWidget *> list = controls();
    std::vector<QRect> rects;
    recorded_.clear();
    for (QWidget *w : list) {
        rects.push_back(w->geometry());
        recorded_.emplace_back(w);
    }
    scaler_.store(rects, width(), height());
    updateMinimumSize();
}

void ChildWindow::updateMinimumSize() {
    if (!scaler_.stored())
        return;
    std::vector<PlacedControl> placed(recorded_.size());
    for (size_t i = 0; i < recorded_.size(); ++i) {
        PlacedControl &p = placed[i];
        QWidget *c = recorded_[i];
        if (!c) {
            p.current = scaler_.recorded(int(i)); // gone: scaling with the window, it limits nothing
            continue;
        }
        p.current = c->geometry();
        p.keep = rules_.rescale ? keepFor(c) : unsigned(KeepAll);
        const auto end = recorded_.begin() + std::ptrdiff_t(i);
        const auto frame = std::find(recorded_.begin(), end, c->parentWidget());
        p.container = frame == end ? -1 : int(frame - recorded_.begin());
    }
    setMinimumSize(scaler_.smallestWhole(placed));
    // A frame already shown takes the new limit at once: a maximised one
    // fills the main window's area, or more with scroll bars to reach it.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && sub->isVisible()) {
        QSize size = sub->size();
        if (sub->isMaximized() && sub->mdiArea())
            size = sub->mdiArea()->viewport()->size();
        const QSize fitted = size.expandedTo(sub->minimumSizeHint());
        if (fitted != sub->size())
            sub->resize(fitted);
    }
}

QWidget *ChildWindow::frameWindow() {
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return this;
}

bool ChildWindow::closeWindow() { return frameWindow()->close(); }

void ChildWindow::resizeControls() {
    if (!scaler_.stored())
        return;
    if (frameWindow()->isMinimized() || window()->isMinimized())
        return;
    const int w = width(), h = height();
    if (!scaler_.canScale(w, h))
        return;
    for (int i = 0; i < scaler_.count(); ++i) {
        QWidget *c = recorded_[size_t(i)];
        if (!c)
            continue;
        c->setGeometry(scaler_.scaled(i, c->geometry(), keepFor(c), w, h));
    }
}

void ChildWindow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (rules_.rescale)
        resizeControls();
}

void ChildWindow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A window opens at its top left, though the main window's area may
    // still be scrolled down a window shown before.
    if (!event->spontaneous() && !shownBefore_) {
        shownBefore_ = true;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && sub->mdiArea())
            for (QScrollBar *bar : {sub->mdiArea()->horizontalScrollBar(), sub->mdiArea()->verticalScrollBar()})
                bar->setValue(bar->minimum());
    }
    if (!loadDone_ && !load())
        QTimer::singleShot(0, this, [this] { closeWindow(); });
}

void ChildWindow::closeEvent(QCloseEvent *event) {
    if (unloaded_ || onUnload()) {
        unloaded_ = true;
        event->accept();
    } else {
        event->ignore();
    }
}

bool ChildWindow::ownsEscape(QWidget *w) {
    if (holdsFocus(w)) {
        // Without the controls' keys, a key reaching the window itself may
        // only have been passed up by a control: the window must hold the focus.
        return escapeFromControls_ || (w == this && hasFocus());
    }
    // The key reached the frame or the main window while this is the active
    // window there. A control of this window that has the focus passed it
    // up: that key is the window's only when it takes its controls' keys.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    return sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub && (w == sub || w == window()) &&
           closesOnEscapeFromOutside();
}

void ChildWindow::askFirstOnEveryControl() { keys_->watch().askFirst(); }

bool ChildWindow::shortcutActs(const QKeySequence &key) {
    // A question is up over the window: until it takes the keyboard the
    // toolkit still runs the window's keys (Alt+2 typed on after the Enter
    // that asked would show the next dance under the question, the edit it
    // asks about still open). The key is the question's, as every other key
    // sent to the window it blocks.
    if (const QWidget *modal = QApplication::activeModalWidget();
        modal && modal != window() && !modal->isAncestorOf(this))
        return false;
    if (!presses_.lastActs(key))
        return false;
    shortcutKey_ = key.isEmpty() ? 0 : int(key[0].key());
    return true;
}

bool ChildWindow::repeatsShortcut(const QKeyEvent &press) const {
    return !presses_.acts(press) && shortcutKey_ != 0 && press.key() == shortcutKey_;
}

void ChildWindow::makeKey(const QKeySequence &key, QWidget *owner, Qt::ShortcutContext context,
                          const QString &operation, std::function<void()> act) {
    // Held down, it acts once: the toolkit's repeats, marked as such, never
    // reach it, and those sent unmarked are told by the window's presses.
    QShortcut *shortcut = gui::makeShortcut(key, owner, context, [this, key] { return shortcutActs(key); });
    on(shortcut, &QShortcut::activated, operation, std::move(act));
}

void ChildWindow::onSaveKey(const QString &operation, std::function<void()> save) {
    makeKey(QKeySequence::Save, this, Qt::WidgetWithChildrenShortcut, operation, std::move(save));
}

void ChildWindow::onKey(QWidget *control, const QKeySequence &key) {
    // The shortcut belongs to the control: the toolkit offers it only while
    // the control is shown and enabled, and only in the window that has
    // the keys.
    makeKey(key, control, Qt::WindowShortcut, QStringLiteral("Press key"), [control] {
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->click();
        else
            control->setFocus(Qt::ShortcutFocusReason);
    });
}

QKeySequence ChildWindow::keyOfCaption(QAbstractButton *button) {
    const QKeySequence key = QKeySequence::mnemonic(button->text());
    if (key.isEmpty())
        return key;
    button->setShortcut(QKeySequence());
    onKey(button, key);
    return key;
}

bool ChildWindow::closesOnEscapeFromOutside() const {
    // A control of this window that has the focus passed the key up.
    const QWidget *focus = window()->focusWidget();
    return escapeFromControls_ || !(focus && focus != this && isAncestorOf(focus));
}

bool ChildWindow::eventFilter(QObject *watched, QEvent *event) {
    // Every key of the window's controls and its frame, for its rule of a
    // press, not its repeats.
    presses_.see(*event);
    // A control's access key (a button's, a frame's or a label's): held, it
    // acts once.
    if (event->type() == QEvent::Shortcut && watched->isWidgetType() &&
        !shortcutActs(static_cast<QShortcutEvent *>(event)->key()))
        return true;
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (presses_.acts(*key)) {
            shortcutKey_ = 0;
            pressedHere_.insert(gui::keyOf(*key));
        } else {
            // A held key's repeat: after its press acted as a shortcut it
            // types nothing (the box the keys are in after a button hid),
            // and it presses no button a second time. Pressed in another
            // window (Y held on the box it answered), it types nothing here.
            const bool pressesButton = qobject_cast<QAbstractButton *>(watched) &&
                                       (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                        key->key() == Qt::Key_Space);
            if (repeatsShortcut(*key) || pressesButton || !pressedHere_.contains(gui::keyOf(*key)))
                return true;
        }
    }
    if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
        pressedHere_.remove(gui::keyOf(*static_cast<QKeyEvent *>(event)));
    // The frame the main window puts around the window passes keys too.
    if (watched == this && event->type() == QEvent::ParentChange)
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && sub != framed_) {
            framed_ = sub;
            sub->installEventFilter(this);
            // The toolkit moves the focus about while it maximises, restores
            // or minimises the frame: the control that had it before takes
            // it back after.
            on(sub, &QMdiSubWindow::windowStateChanged, QStringLiteral("Keep focus"),
               [this](Qt::WindowStates was, Qt::WindowStates now) {
                   // Becoming active or not is the area's business, with its own focus.
                   if ((was & kSized) == (now & kSized))
                       return;
                   giveFocusBack();
               });
        }
    if (watched == framed_ && event->type() == QEvent::WindowStateChange && !keys_->watch().programMovesKeys() &&
        (static_cast<QWindowStateChangeEvent *>(event)->oldState() & kSized) != (framed_->windowState() & kSized)) {
        // The frame maximises, restores or minimises: the keys it moves about
        // meanwhile are its own, and leave the area where it is. Handed on
        // whole under that flag (this filter lets it pass the second time).
        const gui::WidgetTreeWatch::ProgramMove frameMoves(keys_->watch());
        QCoreApplication::sendEvent(framed_, event);
        return true;
    }
    // A click on the frame, or the window made active: its control takes
    // the keys again. Not while the keys wait there on purpose. (The keys
    // arriving at the window's own controls are the watch's to tell.)
    if (event->type() == QEvent::FocusIn && watched == framed_ && watched != this && !keys_->held())
        giveFocusBack();
    if ((event->type() == QEvent::HideToParent || event->type() == QEvent::EnabledChange) && watched != this &&
        watched->isWidgetType() && holdsFocus(static_cast<QWidget *>(watched)))
        controlGone(static_cast<QWidget *>(watched));
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        watched->isWidgetType() && isVisible() && !watched->property(kHandlesEscape).toBool() &&
        ownsEscape(static_cast<QWidget *>(watched))) {
        // On a press, not its repeats: a held Escape closes one window, not
        // each that comes to the front after it.
        if (presses_.acts(*static_cast<QKeyEvent *>(event)))
            closeWindow();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ChildWindow::controlGone(QWidget *control) {
    if (control->isVisible() && control->isEnabled())
        return;
    // The whole window held off: its keys wait on the frame until it is back.
    if (!isEnabled() || keys_->held())
        return;
    if (!isVisible() || !frameWindow()->isVisible())
        return;
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (sub && (!sub->mdiArea() || sub->mdiArea()->activeSubWindow() != sub))
        return;
    // While the main window is not active (a message has just closed) the
    // toolkit passes the focus of a control hidden or switched off to the
    // window's frame, or leaves it on the hidden control, and once active
    // again to whatever it finds first in the main window: the keys stay here.
    QWidget *f = window()->focusWidget();
    if (!f || f == frameWindow() || f == control || control->isAncestorOf(f))
        focusInside(this);
}

void ChildWindow::holdInput() { keys_->hold(frameWindow()); }

void ChildWindow::releaseInput() { keys_->release(); }

void ChildWindow::giveFocusBack() {
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub || sub->isMinimized() || !sub->mdiArea() || sub->mdiArea()->activeSubWindow() != sub || !isEnabled())
        return;
    // The area stays where it is: the user maximised, restored or clicked
    // the frame, and moved no focus.
    keys_->giveBack();
}

void focusInside(QWidget *window) {
    if (auto *child = qobject_cast<ChildWindow *>(window)) {
        child->keys().giveInside();
        return;
    }
    const KeysInside inside = keysInside(*window, window->focusWidget());
    inside.to->setFocus(inside.why);
}

namespace {
WindowHost *gHost = nullptr;
}

WindowHost::~WindowHost() {
    if (gHost == this)
        gHost = nullptr;
}

WindowHost *WindowHost::instance() { return gHost; }

void WindowHost::setInstance(WindowHost *host) { gHost = host; }

void tellOnBottomLine(const QString &text) {
    if (WindowHost *host = WindowHost::instance())
        host->tellOnBottomLine(text);
}

QWidget *showChildWindow(const QString &name, const WindowFactory &create) {
    if (WindowHost *host = WindowHost::instance())
        return host->showWindow(name, create);
    QWidget *w = create ? create() : nullptr;
    if (!w)
        return nullptr;
    if (auto *child = qobject_cast<ChildWindow *>(w); child && !child->load()) {
        delete w;
        return nullptr;
    }
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

} // namespace tr::ui
