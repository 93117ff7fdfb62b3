#pragma once
// Every modal window the program opens (message boxes, the print dialog,
// the folder and file pickers, the cross-check file window) runs through
// here, so that only a key the user pressed once it could be read answers
// it: keys typed ahead for the window under it, and a key held down, never do.
//
// USAGE
//   QFileDialog dialog(owner, title, start);
//   if (tr::gui::execGuarded(dialog) == QDialog::Accepted) ...

#include <QtGlobal>

#include <functional>

class QDialog;
class QWidget;

namespace tr::gui {

// How long a modal window shown ignores every key; off with the pauses,
// unless a test clock is installed.
inline constexpr int kKeyGuardMs = 500;

// No hand releases a key and presses it again this fast; a held key's repeat
// may come unmarked as such a pair. The guard and a window's Escape rule both
// count such a press as a repeat.
inline constexpr int kUnmarkedRepeatMs = 30;

// Test hook: the milliseconds the guard reads; while installed, the guard
// lasts kKeyGuardMs of this clock whatever the pauses, so a test moves time
// on by hand. Empty: the system's steady clock.
using KeyClock = std::function<qint64()>;
void setKeyClock(KeyClock clock);

// Guards the keys of `modal` and of every widget inside it, those added
// later too, from now on, for as long as it lives:
// - every key in its first kKeyGuardMs is dropped;
// - a key pressed then, or held down from before (its repeats, marked or
//   sent as a release and a press at once, and its release), counts only
//   from its next press after that;
// - a key pressed after it counts as usual, its repeats too.
// Lists in it act on the wheel only while they have the focus, as in every
// window (WidgetTreeWatch).
void guardKeys(QWidget &modal);

// The one way a modal dialog is run: guarded from the moment it shows.
int execGuarded(QDialog &dialog);

} // namespace tr::gui
