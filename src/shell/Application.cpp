#include "shell/Application.h"

#include "platform/gui/ReportFailure.h"
#include "ui/forms/ChildWindow.h"

#include <QEvent>
#include <QMetaEnum>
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
    // The receiver's window gives the place; its name and the event say
    // which handler let the failure through.
    const auto *widget = qobject_cast<QWidget *>(receiver);
    const char *type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    const QString operation = QStringLiteral("Handle %1 in %2")
                                  .arg(type ? QLatin1String(type) : QLatin1String("event"),
                                       receiver->objectName().isEmpty()
                                           ? QLatin1String(receiver->metaObject()->className())
                                           : receiver->objectName());
    const FailureContext where = tr::ui::failurePlace(widget, operation);
    QWidget *parent = widget ? widget->window() : nullptr;
    const QString text = QString::fromLatin1(kUncaughtFailureText);
    if (e)
        tr::gui::reportFailure(parent, where, *e, text, QString(), tr::gui::Icon::Critical);
    else
        tr::gui::reportFailure(parent, where, text, QString(), tr::gui::Icon::Critical);
}

} // namespace tr::shell
