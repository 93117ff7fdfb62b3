#pragma once
// Every modal window the program opens (message boxes, the print dialog,
// the folder and file pickers, the cross-check file window) runs through
// here, so that only a key the user pressed once it could be read answers
// it: keys typed ahead for the window under it, and a key held down, never do.
//
// USAGE
//   QFileDialog dialog(owner, title, start);
//   if (tr::gui::execGuarded(dialog) == QDialog::Accepted) ...

#include "platform/gui/KeyPresses.h"

#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace tr::gui {

// How long a modal window shown ignores every key; off with the pauses,
// unless a test clock is installed (setKeyClock, KeyPresses.h).
inline constexpr int kKeyGuardMs = 500;

// The keys of one burst come closer together than a held key waits before
// it repeats: a key the guard drops takes the rest of its burst with it,
// however long the typing runs on. Only a stop this long ends it; in a
// question that caught typing, a stop lets only its own letters answer.
inline constexpr int kRepeatDelayMs = 500;

// Guards the keys of `modal` and of every widget inside it, those added
// later too, from now on, for as long as it lives:
// - every key in its first kKeyGuardMs is dropped, and so is the rest of
//   its burst: each key pressed less than kRepeatDelayMs after the last one
//   dropped, so a burst begun then acts not at all, however long it runs;
//   the first key that acts is one pressed after the typing stopped;
// - a key pressed then, or held down from before (its repeats, marked or
//   sent as a release and a press at once, KeyPresses, and its release),
//   counts only from its next press after that;
// - a key pressed after it counts as usual, its repeats too.
// Lists in it act on the wheel only while they have the focus, as in every
// window (WidgetTreeWatch).
void guardKeys(QWidget &modal);

// A question (a message box), guarded as guardKeys does; besides, only its
// answers answer it. A key that is none (a digit, a letter no button of it
// has for its own) answers nothing and is dropped as the guard's first
// moment is. Once it dropped any key, only a button's own letter (with Alt
// or without) or a click answers it: Enter, Space, Tab and Escape never do,
// however long the typing stopped, nor a letter typed on in the burst.
// Shown to a quiet keyboard, its Enter, Space, Tab and Escape work as
// usual. `tell` runs at each key dropped (keysTaken counts it), to say so
// and how to answer. A button's own letter presses it at once, so the keys
// typed on after the answer go to the window under the question.
void guardQuestion(QWidget &box, std::function<void()> tell);

// The keys the guard of `modal` took since it was shown, none of which
// reached any window: the presses it dropped. 0 for a window it doesn't
// guard.
int keysTaken(const QWidget &modal);
// What those keys typed, word by word: each Enter, Tab, Space or key that
// types nothing ends a word ("12 Enter 14 Enter" is "12", "14").
QStringList wordsTaken(const QWidget &modal);

// The one way a modal dialog is run: guarded from the moment it shows.
int execGuarded(QDialog &dialog);

} // namespace tr::gui
