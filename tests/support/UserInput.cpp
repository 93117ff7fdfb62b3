/*
 * Builds the user's keys, clicks and wheel notches and delivers them at several depths: sent
 * straight to a widget (pressKey, clickRow), posted to the window's event queue (postKeys,
 * typeOneByOne, typeAhead), handed to the window system's handler (sendKey, wheelOver, holdKey),
 * or queued with timestamps in the window system's own queue (KeyboardQueue). Posted and queued
 * input only runs when settle() lets events run, so callers check results after it. HandClock puts
 * a hand-moved key clock in place for its lifetime, and holdKey moves it on 33 ms per repeat.
 * Every KeyboardQueue shares one timestamp counter. tabThrough builds on activate and pressKey.
 */
#include "UserInput.h"

#include "platform/gui/KeyPresses.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestkeyboard.h>
#include <qpa/qwindowsysteminterface.h>

#include <map>

namespace trtest {

// Whole words are looked up among the names first, so "Tab" is one stroke, not T, a, b. For
// example, "a7 | Enter" gives A with text "a", 7, a pause stroke of key 0, then Return. An empty
// or all-space script gives no strokes.
QList<Stroke> strokes(const QString &script) {
    static const std::map<QString, Stroke> named = {
        {QStringLiteral("Tab"), {Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")}},
        {QStringLiteral("Shift+Tab"), {Qt::Key_Backtab, Qt::ShiftModifier, QString()}},
        {QStringLiteral("Enter"), {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")}},
        {QStringLiteral("Space"), {Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")}},
        {QStringLiteral("|"), {0, Qt::NoModifier, QString()}},
        {QStringLiteral("Up"), {Qt::Key_Up, Qt::NoModifier, QString()}},
        {QStringLiteral("Down"), {Qt::Key_Down, Qt::NoModifier, QString()}},
        {QStringLiteral("Left"), {Qt::Key_Left, Qt::NoModifier, QString()}},
        {QStringLiteral("Right"), {Qt::Key_Right, Qt::NoModifier, QString()}},
        {QStringLiteral("Home"), {Qt::Key_Home, Qt::NoModifier, QString()}},
        {QStringLiteral("F2"), {Qt::Key_F2, Qt::NoModifier, QString()}},
        {QStringLiteral("F3"), {Qt::Key_F3, Qt::NoModifier, QString()}},
        {QStringLiteral("Delete"), {Qt::Key_Delete, Qt::NoModifier, QString()}},
        {QStringLiteral("Escape"), {Qt::Key_Escape, Qt::NoModifier, QString()}},
    };
    QList<Stroke> out;
    for (const QString &word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (const auto it = named.find(word); it != named.end()) {
            out << it->second;
            continue;
        }
        for (const QChar c : word) {
            // A capital is typed with Shift, as on the keyboard.
            const bool capital = c.isUpper();
            // Letter key codes are the upper-case code, so "b" is Key_B with text "b" and "B" is
            // Key_B with Shift and text "B"; digits and punctuation are never upper, so they carry
            // no Shift.
            out << Stroke{int(c.toUpper().unicode()), capital ? Qt::ShiftModifier : Qt::NoModifier, QString(c)};
        }
    }
    return out;
}

void postKeys(QWidget *w, const QList<Stroke> &keys) {
    // Keys go to the top-level's QWindow, not to `w`, so each reaches whatever widget has the
    // focus when it is handled; the window must have been shown for its handle to exist.
    QWindow *window = w->window()->windowHandle();
    Q_ASSERT(window);
    for (const Stroke &k : keys) {
        // Pauses have no key of their own and are skipped here; only typeAhead and
        // KeyboardQueue::type act on them.
        if (k.key == 0)
            continue;
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, k.key, k.mods, k.text));
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, k.key, k.mods, k.text));
    }
}

void settle() {
    // What a handled event posts (a deferred focus, a deleteLater) is run by the next round.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void typeOneByOne(QWidget *w, const QList<Stroke> &keys) {
    for (const Stroke &k : keys) {
        postKeys(w, {k});
        settle();
    }
}

void typeAhead(QWidget *w, const QList<Stroke> &keys) {
    QList<Stroke> burst;
    for (const Stroke &k : keys) {
        if (k.key != 0) {
            burst << k;
            continue;
        }
        // A pause ends the burst: its keys are posted and run before any later key is posted. Two
        // pauses in a row post nothing and only settle again.
        postKeys(w, burst);
        settle();
        burst.clear();
    }
    postKeys(w, burst);
    settle();
}

void pressKey(QWidget *w, int key, Qt::KeyboardModifiers mods, const QString &text) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
}

void clickRow(QListWidget *list, int row) {
    QListWidgetItem *item = list->item(row);
    if (!item)
        return;
    list->scrollToItem(item);
    const QPointF at = list->visualItemRect(item).center();
    const QPointF global = list->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
}

void wheelOver(QWidget *w, int notches) {
    QWidget *top = w->window();
    // The point is taken in top-level coordinates because the event goes to the top-level's
    // window; 120 is one notch, so -1 scrolls down one step.
    const QPointF at(w->mapTo(top, w->rect().center()));
    QWheelEvent e(at, top->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // Only the window system's own wheel gives the focus and goes on to
    // the parents: the toolkit treats it as such when marked spontaneous.
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(top->windowHandle(), &e);
}

void sendKey(QWidget *w, QEvent::Type type, int key, bool autoRepeat, const QString &text) {
    sendKey(w, type, key, Qt::NoModifier, autoRepeat, text);
}

void sendKey(QWidget *w, QEvent::Type type, int key, Qt::KeyboardModifiers mods, bool autoRepeat,
             const QString &text) {
    // Going through the window system's handler lets shortcuts see the key first, as they do with
    // real input.
    qt_handleKeyEvent(w->window()->windowHandle(), type, key, mods, text, autoRepeat, 1);
}

void holdKey(HandClock &clock, QWidget *on, int key, Qt::KeyboardModifiers mods, const QString &text, bool marked,
             int repeats, const std::function<void()> &after) {
    // With `on` null, the widget is looked up again at each event, so a key follows the focus if a
    // handler moves it.
    const auto send = [&](QEvent::Type type, bool repeat) {
        sendKey(on ? on : QApplication::focusWidget(), type, key, mods, repeat, text);
        QApplication::processEvents();
    };
    const auto look = [&] {
        if (after)
            after();
    };
    send(QEvent::KeyPress, false);
    look();
    for (int i = 0; i < repeats; ++i) {
        // Marked repeats are presses flagged as auto-repeat. Unmarked, each repeat is a release
        // then a press at the same instant. With 5 repeats the final release comes 165 ms after
        // the first press.
        clock.now += 33;
        if (!marked)
            send(QEvent::KeyRelease, false);
        send(QEvent::KeyPress, marked);
        look();
    }
    send(QEvent::KeyRelease, false);
    look();
}

namespace {

// The window system's clock the queued keys carry: one for the whole run,
// so a later key never comes before an earlier one.
ulong &keyboardClock() {
    static ulong at = 1000000;
    return at;
}

} // namespace

KeyboardQueue &KeyboardQueue::send(QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString &text,
                                   bool autoRepeat) {
    QWindow *window = to_ ? to_->window()->windowHandle() : nullptr;
    // The timestamp is read from the shared counter and only wait() moves it on, so sends without
    // a wait between them share one time.
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, keyboardClock(), type, key, mods, text, autoRepeat);
    return *this;
}

KeyboardQueue &KeyboardQueue::wait(int ms) {
    keyboardClock() += ulong(ms);
    return *this;
}

KeyboardQueue &KeyboardQueue::type(const QString &script, int downMs, int gapMs) {
    for (const Stroke &k : strokes(script)) {
        if (k.key == 0) {
            wait(500);
            continue;
        }
        send(QEvent::KeyPress, k.key, k.mods, k.text).wait(downMs);
        send(QEvent::KeyRelease, k.key, k.mods, k.text).wait(gapMs);
    }
    return *this;
}

// For example, with 3 repeats and gapMs 200: press at t, repeats at t+500, t+533 and t+566,
// release at t+599, next key at t+799.
KeyboardQueue &KeyboardQueue::hold(int key, Qt::KeyboardModifiers mods, const QString &text, int repeats, int gapMs) {
    // A keyboard waits half a second before it repeats, then repeats some
    // thirty times a second.
    send(QEvent::KeyPress, key, mods, text).wait(500);
    for (int i = 0; i < repeats; ++i)
        send(QEvent::KeyPress, key, mods, text, true).wait(33);
    return send(QEvent::KeyRelease, key, mods, text).wait(gapMs);
}

HandClock::HandClock() {
    // The lambda reads `now` through `this`, and the destructor removes it again, so the clock
    // must not outlive the object; copying is deleted for the same reason.
    tr::gui::setKeyClock([this] { return now; });
}

HandClock::~HandClock() { tr::gui::setKeyClock(nullptr); }

bool activate(QWidget *window) {
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // Activation is delivered through events, so they run before the active window is checked.
    QApplication::processEvents();
    return QApplication::activeWindow() == window;
}

QList<QWidget *> tabThrough(QWidget *window) {
    QList<QWidget *> visited;
    if (!activate(window))
        return visited;
    QWidget *first = QApplication::focusWidget();
    // When activation gave no widget the focus, this walks the focus chain once round to the first
    // enabled, visible widget that takes Tab.
    for (QWidget *w = window->nextInFocusChain(); !first && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) {
            w->setFocus(Qt::TabFocusReason);
            first = QApplication::focusWidget();
        }
    // The 200 cap stops a chain that never comes back to the first widget. The list is empty when
    // activation fails or no widget takes the focus.
    for (QWidget *w = first; w && visited.size() < 200;) {
        visited << w;
        pressKey(w, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        if (next == first || next == w)
            break;
        w = next;
    }
    return visited;
}

} // namespace trtest
