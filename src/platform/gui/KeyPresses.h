#pragma once
// The one rule for a key that acts: on a press, not on its repeats. A key
// held down repeats, marked as such or sent as a release and a press at
// once (the system's time of both the same, or nearly); only the user's own
// press acts. Every time here is the event's own (the window system's
// clock), never when it is handled, so a press handled late under load is
// judged as it was made.
//
// USAGE (in the owner's event filter, or its key handlers)
//   presses_.see(*event);                       // every key event it sees
//   if (presses_.acts(*key)) closeWindow();     // a press
//   if (presses_.lastActs(QKeySequence::Save))  // in a shortcut's handler

#include <QKeySequence>
#include <utility>
#include <QtGlobal>

#include <functional>
#include <optional>

class QAction;
class QEvent;
class QKeyEvent;
class QShortcut;
class QWidget;

namespace tr::gui {

// A held key's repeat may come unmarked, as a release and a press of the
// same key at the same moment: on X at 60 repeats a second the toolkit
// marked some repeats and left others unmarked, each release and press at
// the same millisecond. A press this long or longer after its release is
// the user's. Keys a program sends faster (xdotool's key with a delay of
// 5 ms or less came 0 to 6 ms apart) may be taken for repeats; xdotool
// typing at 40 ms a key left 11 ms. How it was measured:
// tests/platform/KeyPressesTest.cpp. No scanner or keypad was measured.
inline constexpr int kUnmarkedRepeatMs = 5;

// Test hook: the milliseconds every key event is taken to come at, and the
// key guard's clock; while installed, the guard lasts kKeyGuardMs of this
// clock whatever the pauses, so a test moves time on by hand. Empty: each
// event's own time, and the system's steady clock for the guard.
using KeyClock = std::function<qint64()>;
void setKeyClock(KeyClock clock);

// The key guard's clock: the test clock, else the system's steady clock.
qint64 keyClockNow();
bool keyClockInstalled();
// When the key of `e` was pressed or released: its own time (the test
// clock's now while one is installed); none when the event carries none
// (one a program made).
std::optional<qint64> keyTime(const QKeyEvent &e);
// The key pressed, not what it types: Tab released under Shift comes as
// Backtab, a digit under Shift as its sign. The window system's code of the
// key where it gives one.
quint32 keyOf(const QKeyEvent &e);

// The one place a shortcut is made (tests/layers KeysTest), so none acts on
// a held key's repeats: the toolkit's, marked as such, never reach it, and
// each press of it asks `acts` first (the KeyPresses::lastActs of whoever
// saw the key), which tells the unmarked ones. `key` on `owner` where
// `context` says, as for a QShortcut; its `activated` runs the key.
using PressActs = std::function<bool()>;
QShortcut *makeShortcut(const QKeySequence &key, QWidget *owner, Qt::ShortcutContext context, PressActs acts);
// A menu item's key, made the same way: a click on the item still runs it.
void setMenuKey(QAction &item, const QKeySequence &key, PressActs acts);

class KeyPresses {
public:
    // Every key event the owner sees, as it comes: the presses (and the
    // toolkit's question before one, ShortcutOverride) and the releases.
    // Other events are let pass.
    void see(const QEvent &event);
    // Whether the press `e` acts: the user's own, not a repeat. The same
    // press asked again (its question, then the press; a press passed up to
    // a parent) gets the same answer.
    bool acts(const QKeyEvent &e) const;
    // For a shortcut's handler, which the toolkit runs between a press's
    // question and the press: whether the last press seen, when it was of
    // `key`'s key, acts. True when none of it was seen.
    bool lastActs(const QKeySequence &key) const;

private:
    // The last release seen, while no other key came after it: a held key's
    // repeats come back to back, so a press of another key ends the pair.
    std::optional<std::pair<quint32, qint64>> released_;
    int lastKey_ = 0;
    bool lastActs_ = true;
};

} // namespace tr::gui
