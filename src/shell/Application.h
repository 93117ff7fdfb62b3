#pragma once
// The program's QApplication: every event is delivered through a net that
// catches what a handler let through. It is a last resort, not a way to
// report: a failure that reaches it is a fault to mend in the handler, and
// its log entry says so. The failure is logged with the place of the window
// the receiver belongs to (a timer's through its parents) and told to the
// user once; what fails while that box is up is logged only. The program goes
// on with the next event instead of ending.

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

    bool telling_ = false; // the net's box is up
};

} // namespace tr::shell
