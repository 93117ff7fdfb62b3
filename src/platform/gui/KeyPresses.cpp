/*
 * Tells a user's own key press from a held key's repeat, and makes shortcuts and menu items that
 * act only on the user's presses. One lazily made clock serves as both the guard's now and each
 * event's time while a test installs it. KeyPresses remembers the last unmarked release, so it
 * must see every key event in the order they come.
 */
#include "platform/gui/KeyPresses.h"

#include <QAction>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace tr::gui {

namespace {

KeyClock &keyClock() {
    static KeyClock c;
    return c;
}

// Qt key values stay below this bit, so a scan code marked with it never equals a key code taken
// from an event that carries no scan code.
constexpr quint32 kScanCode = 0x80000000u;

// On a shortcut or a menu item: its key's press goes on to it only when the
// press rule says the press is the user's.
class PressRule final : public QObject {
public:
    PressRule(QObject *made, PressActs acts) : QObject(made), acts_(std::move(acts)) { made->installEventFilter(this); }
    // Swallowing the Shortcut event keeps the shortcut or item from activating on a press the rule
    // rejects.
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Shortcut && !acts_(); }

private:
    PressActs acts_;
};

} // namespace

QShortcut *makeShortcut(const QKeySequence &key, QWidget *owner, Qt::ShortcutContext context, PressActs acts) {
    auto *shortcut = new QShortcut(key, owner);
    shortcut->setContext(context);
    shortcut->setAutoRepeat(false);
    new PressRule(shortcut, std::move(acts));
    return shortcut;
}

void setMenuKey(QAction &item, const QKeySequence &key, PressActs acts) {
    item.setShortcut(key);
    item.setAutoRepeat(false);
    new PressRule(&item, std::move(acts));
}

void setKeyClock(KeyClock clock) { keyClock() = std::move(clock); }

bool keyClockInstalled() { return bool(keyClock()); }

qint64 keyClockNow() {
    if (keyClock())
        return keyClock()();
    // Started on the first call made with no test clock installed, so the guard's times count from
    // then.
    static const QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return since.elapsed();
}

std::optional<qint64> keyTime(const QKeyEvent &e) {
    if (keyClock())
        return keyClock()();
    if (e.timestamp() == 0)
        return std::nullopt;
    return qint64(e.timestamp());
}

quint32 keyOf(const QKeyEvent &e) {
    if (e.nativeScanCode() != 0)
        return e.nativeScanCode() | kScanCode;
    // Shift+Tab is folded into Tab so that a press and its release map to the same key.
    return e.key() == Qt::Key_Backtab ? quint32(Qt::Key_Tab) : quint32(e.key());
}

void KeyPresses::see(const QEvent &event) {
    switch (event.type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const auto &e = static_cast<const QKeyEvent &>(event);
        lastKey_ = e.key();
        lastActs_ = acts(e);
        // A press of any other key breaks the release-then-press pair that a repeat would form.
        if (released_ && released_->first != keyOf(e))
            released_.reset();
        break;
    }
    case QEvent::KeyRelease: {
        const auto &e = static_cast<const QKeyEvent &>(event);
        if (e.isAutoRepeat())
            break;
        if (const std::optional<qint64> at = keyTime(e))
            released_.emplace(keyOf(e), *at);
        else
            released_.reset();
        break;
    }
    default:
        break;
    }
}

bool KeyPresses::acts(const QKeyEvent &e) const {
    if (e.isAutoRepeat())
        return false;
    const std::optional<qint64> at = keyTime(e);
    if (!released_ || released_->first != keyOf(e) || !at)
        return true;
    // Pressed again with its release, as no hand can: the system's repeat.
    const qint64 since = *at - released_->second;
    // A release at 100 ms and a press at 103 ms give 3, under 5, so the press is a repeat; a press
    // at 106 ms acts. A press timed before its release also acts.
    return since < 0 || since >= kUnmarkedRepeatMs;
}

bool KeyPresses::lastActs(const QKeySequence &key) const {
    return key.isEmpty() || lastKey_ != int(key[0].key()) || lastActs_;
}

} // namespace tr::gui
