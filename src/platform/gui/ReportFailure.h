#pragma once
// The one way a window reports a failure: the user sees the window's own
// message (text, title and icon as the window has always shown them, through
// the message-box helper, so tests script it like any other box) and the
// failure log gets the cause the message leaves out.

#include "platform/FailureLog.h"
#include "platform/gui/MessageBox.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>

class QWidget;

namespace tr::gui {

// In a catch (const std::exception &e): logs `e` (type, what(), cause), then
// shows `text`, and after it what stopped `e`'s write when that was a full
// disk or a folder that can't be written (tr::writeStopNote). The log is
// written first, so the entry is there even if the program never gets past
// the box.
void reportFailure(QWidget *parent, const FailureContext &where, const std::exception &e, const QString &text,
                   const QString &title = QString(), Icon icon = Icon::None);

// In a catch (...), which only the net at the top of the event loop has:
// the same, the cause logged as "unknown exception".
void reportFailure(QWidget *parent, const FailureContext &where, const QString &text,
                   const QString &title = QString(), Icon icon = Icon::None);

// What a window tells when a step fails: its own text, title and icon, as
// it has always shown them. No text: the failure's own words (what() of the
// exception); its cause still goes to the log alone.
struct FailureMessage {
    QString text;
    QString title;
    Icon icon = Icon::None;
};

// reportFailure with `message`: its text, or the failure's own words.
void tellFailure(QWidget *parent, const FailureContext &where, const std::exception &e,
                 const FailureMessage &message);

// What every guard of the windows' side catches, the one place that says
// so: every std::exception. Every throw of the program is a tr::Failure,
// and the library's (a bad allocation, a range error) are std::exceptions
// too. Runs `step`; a failure goes to `failed`. False when the step failed.
bool guarded(const std::function<void()> &step, const std::function<void(const std::exception &)> &failed);

// The one guard of a step run from Qt: runs `step` (guarded); when it
// throws, the failure is logged at `where` and `message` told over
// `parent`. False when the step failed.
bool attempt(QWidget *parent, const FailureContext &where, const FailureMessage &message,
             const std::function<void()> &step);

// Calls `handler` with a signal's arguments when it takes them, else with none.
template <typename Handler, typename... Args>
void callHandler(const Handler &handler, Args &...args) {
    if constexpr (std::is_invocable_v<const Handler &, Args &...>)
        handler(args...);
    else
        handler();
}

// The one guarded connect: `handler` runs on `signal` of `sender`, for as
// long as `context` lives, as the step of `guard` (a callable taking the
// step, as attempt does), so nothing it meets goes past the guard into
// Qt's frames. The windows' `ChildWindow::on` and the sheet preview's
// connect through here, each with its own guard.
template <typename Sender, typename Signal, typename Guard, typename Handler>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, const QObject *context, Guard guard,
                                       Handler handler) {
    return QObject::connect(sender, signal, context, [guard, handler](auto &&...args) {
        guard([&] { callHandler(handler, args...); });
    });
}

} // namespace tr::gui
