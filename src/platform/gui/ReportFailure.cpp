#include "platform/gui/ReportFailure.h"

namespace tr::gui {

void reportFailure(QWidget *parent, const FailureContext &where, const std::exception &e, const QString &text,
                   const QString &title, Icon icon) {
    logFailure(where, e);
    message(text, title, icon, Buttons::Ok, parent);
}

void reportFailure(QWidget *parent, const FailureContext &where, const QString &text, const QString &title,
                   Icon icon) {
    logFailure(where, QStringLiteral("unknown exception"));
    message(text, title, icon, Buttons::Ok, parent);
}

} // namespace tr::gui
