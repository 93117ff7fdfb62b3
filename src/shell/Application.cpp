#include "shell/Application.h"

#include "platform/gui/ReportFailure.h"
#include "ui/forms/ChildWindow.h"

#include <QEvent>
#include <QMetaEnum>
#include <QScopeGuard>
#include <QWidget>

#include <exception>

namespace tr::shell {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        tellUncaught(receiver, event, &e);
    } catch (...) {
        tellUncaught(receiver, event, nullptr);
    }
    // The event counts as handled: nothing else should act on it half done.
    return true;
}

void Application::tellUncaught(QObject *receiver, QEvent *event, const std::exception *e) {
    // The receiver's window gives the place: a widget's own, or for a timer
    // or another helper object the widget it belongs to. Its name and the
    // event say which handler let the failure through.
    QWidget *widget = nullptr;
    for (QObject *o = receiver; o && !widget; o = o->parent())
        widget = qobject_cast<QWidget *>(o);
    const char *type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    const QString operation = QStringLiteral("Handle %1 in %2 (reached the net: a fault to mend)")
                                  .arg(type ? QLatin1String(type) : QLatin1String("event"),
                                       receiver->objectName().isEmpty()
                                           ? QLatin1String(receiver->metaObject()->className())
                                           : receiver->objectName());
    const FailureContext where = tr::ui::failurePlace(widget, operation);
    if (telling_) {
        // A box is up already (this came from its event loop): one is enough.
        if (e)
            tr::logFailure(where, *e);
        else
            tr::logFailure(where, QStringLiteral("unknown exception"));
        return;
    }
    telling_ = true;
    const auto boxDown = qScopeGuard([this] { telling_ = false; });
    QWidget *parent = widget ? widget->window() : nullptr;
    const QString text = QString::fromLatin1(kUncaughtFailureText);
    if (e)
        tr::gui::reportFailure(parent, where, *e, text, QString(), tr::gui::Icon::Critical);
    else
        tr::gui::reportFailure(parent, where, text, QString(), tr::gui::Icon::Critical);
}

} // namespace tr::shell
