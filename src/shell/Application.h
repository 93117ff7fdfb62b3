#pragma once
// The program's QApplication: every event is delivered through a net that
// catches what a handler let through. The failure is logged with the place
// of the window that received the event and told to the user, and the
// program goes on with the next event instead of ending.

#include <QApplication>
#include <QString>

namespace tr::shell {

// Told when a handler let a failure through; the cause is in the log.
inline constexpr const char *kUncaughtFailureText =
    "An unexpected error stopped the last action before it finished.\r\n"
    "Please check what it changed; the details are in the log file Tallyreel.log.";

class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void tellUncaught(QObject *receiver, QEvent *event, const std::exception *e);
};

} // namespace tr::shell
