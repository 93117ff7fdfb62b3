#pragma once
// The one way a window reports a failure: the user sees the window's own
// message (text, title and icon as the window has always shown them, through
// the message-box helper, so tests script it like any other box) and the
// failure log gets the cause the message leaves out.

#include "platform/FailureLog.h"
#include "platform/gui/MessageBox.h"

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace tr::gui {

// In a catch (const std::exception &e): logs `e` (type, what(), cause), then
// shows `text`, and after it what stopped `e`'s write when that was a full
// disk or a folder that can't be written (tr::writeStopNote). The log is
// written first, so the entry is there even if the program never gets past
// the box.
void reportFailure(QWidget *parent, const FailureContext &where, const std::exception &e, const QString &text,
                   const QString &title = QString(), Icon icon = Icon::None);

// In a catch (...): the same, the cause logged as "unknown exception".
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

// The one guard of a step run from Qt: runs `step`; when it throws, the
// failure is logged at `where` and `message` told over `parent`. False when
// the step failed. Every exception is caught: every throw of the program is
// a tr::Failure, and the library's (a bad allocation, a range error) are
// std::exceptions too.
bool attempt(QWidget *parent, const FailureContext &where, const FailureMessage &message,
             const std::function<void()> &step);

} // namespace tr::gui
