/*
 * Reports failures from the windows: each path writes the failure log first, then shows the text
 * in a message box. tellFailure uses the window's own text, or the exception's what() when that
 * text is empty. guarded runs a step and passes any std::exception to a callback, and attempt
 * joins guarded to tellFailure.
 */
#include "platform/gui/ReportFailure.h"

#include "platform/Failure.h"

namespace tr::gui {

void reportFailure(QWidget *parent, const FailureContext &where, const std::exception &e, const QString &text,
                   const QString &title, Icon icon) {
    logFailure(where, e);
    // A full disk or a folder that can't be written is the user's to mend:
    // said after the window's own words, whatever they are.
    const QString note = writeStopNote(e);
    message(note.isEmpty() ? text : text + QLatin1Char('\n') + note, title, icon, Buttons::Ok, parent);
}

void reportFailure(QWidget *parent, const FailureContext &where, const QString &text, const QString &title,
                   Icon icon) {
    // No exception object reaches here, so only the fixed cause is logged, and the text goes out
    // with no write-stop note.
    logFailure(where, QStringLiteral("unknown exception"));
    message(text, title, icon, Buttons::Ok, parent);
}

void tellFailure(QWidget *parent, const FailureContext &where, const std::exception &e,
                 const FailureMessage &message) {
    // what() is read as UTF-8.
    const QString text = message.text.isEmpty() ? QString::fromUtf8(e.what()) : message.text;
    reportFailure(parent, where, e, text, message.title, message.icon);
}

bool guarded(const std::function<void()> &step, const std::function<void(const std::exception &)> &failed) {
    try {
        step();
        return true;
    } catch (const std::exception &e) {
        failed(e);
        return false;
    }
}

bool attempt(QWidget *parent, const FailureContext &where, const FailureMessage &message,
             const std::function<void()> &step) {
    return guarded(step, [&](const std::exception &e) { tellFailure(parent, where, e, message); });
}

} // namespace tr::gui
