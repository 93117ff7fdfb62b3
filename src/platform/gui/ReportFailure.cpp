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
    logFailure(where, QStringLiteral("unknown exception"));
    message(text, title, icon, Buttons::Ok, parent);
}

} // namespace tr::gui
