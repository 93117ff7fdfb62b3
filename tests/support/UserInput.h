#pragma once
// The user's keys and clicks, delivered to widgets as the toolkit delivers
// them, so windows are tested the way they are worked.
#include <QEvent>
#include <QList>
#include <QString>
#include <Qt>

#include <functional>

class QListWidget;
class QWidget;

namespace trtest {

// One key pressed and released on `w`.
void pressKey(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString());

// A left click on `row` of `list`: press and release on the row.
void clickRow(QListWidget *list, int row);

// Notches of the mouse wheel (up > 0, down < 0) with the pointer over the
// middle of `w`, as the window system sends them: to the widget under the
// pointer in w's window, which takes the focus if it takes it from the
// wheel, and on to its parents while they pass it on.
void wheelOver(QWidget *w, int notches);

// A key as the window system sends it to the window `w` is in, its
// shortcuts asked first: a press or a release, the key's auto-repeat or not.
void sendKey(QWidget *w, QEvent::Type type, int key, bool autoRepeat = false, const QString &text = QString());
// The same with the modifiers held (Alt for a button's letter).
void sendKey(QWidget *w, QEvent::Type type, int key, Qt::KeyboardModifiers mods, bool autoRepeat = false,
             const QString &text = QString());

// The program's key clock (gui::setKeyClock) while it lives, at `now` ms: the
// time of every key event and of the key guard, which the test moves on by
// hand (`clock.now += 200`).
struct HandClock {
    qint64 now = 5000;
    HandClock();
    ~HandClock();
    HandClock(const HandClock &) = delete;
    HandClock &operator=(const HandClock &) = delete;
};

// Shows `window` and makes it the active one, so focus changes are delivered.
// False when the platform would not activate it.
bool activate(QWidget *window);

// One key of what the user types: the key, its modifiers and its text.
struct Stroke {
    int key = 0;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    QString text;
};

// The keys of `script`, word by word: a key's name is that key (Tab,
// Shift+Tab, Enter, Space, Up, Down, Left, Right, Home, F2, F3, Delete,
// Escape); "|" is a pause (a stroke of key 0), after which the keys arrive
// only once those before it were handled; any other word types its
// characters one after the other ("71" is 7 then 1, a capital with Shift).
QList<Stroke> strokes(const QString &script);

// Keys that arrive together: every press and release is posted to the
// window `w` is in before any of them is handled, as the window system
// queues them. Each then goes to the widget that has the focus when it is
// handled. They run when the caller lets events run (settle()).
void postKeys(QWidget *w, const QList<Stroke> &keys);

// The same keys typed one at a time: each is handled, and what it set off
// has run, before the next one comes.
void typeOneByOne(QWidget *w, const QList<Stroke> &keys);

// Keys typed ahead: each burst between pauses posted whole, then let run.
void typeAhead(QWidget *w, const QList<Stroke> &keys);

// Runs the events posted so far and those they post in turn.
void settle();

// Keys as a keyboard queues them: into the window system's own queue (not
// posted to a window, not sent), each with its own time on the window
// system's clock, for the window `to` is in (nullptr: the window that has
// the keys when it is handled). The program takes them only where it takes
// the user's input, never in one of its pauses; settle() lets them run.
class KeyboardQueue {
public:
    explicit KeyboardQueue(QWidget *to = nullptr) : to_(to) {}
    // The keys of `script` (strokes()), each down `downMs`, the next pressed
    // `gapMs` after the release: 20 and 20 are 25 keys a second, as a
    // keypad's macro or a scanner types.
    KeyboardQueue &type(const QString &script, int downMs = 20, int gapMs = 20);
    // One key held down: its press, `repeats` repeats the keyboard marks as
    // such, its release; then `gapMs` to the next key.
    KeyboardQueue &hold(int key, Qt::KeyboardModifiers mods, const QString &text, int repeats, int gapMs = 200);
    // A press or a release alone, now.
    KeyboardQueue &send(QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                        const QString &text = QString(), bool autoRepeat = false);
    // Time goes on before the next key.
    KeyboardQueue &wait(int ms);

private:
    QWidget *to_;
};

// One key held down as the window system sends it, on `on` (nullptr: the
// widget with the focus at each event): its press, `repeats` repeats 33 ms
// apart on `clock` (marked as the keyboard's, or else each a release and a
// press at the same instant), its release. Each event is handled, then
// `after` runs, before the next.
void holdKey(HandClock &clock, QWidget *on, int key, Qt::KeyboardModifiers mods, const QString &text, bool marked,
             int repeats = 5, const std::function<void()> &after = {});

// Shows and activates `window`, then presses Tab on the widget with the focus
// until the focus comes round again (or stops moving). Returns the widgets
// that had the focus, in order, the first included.
QList<QWidget *> tabThrough(QWidget *window);

} // namespace trtest
