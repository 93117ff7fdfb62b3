#pragma once
// The program's start: the data folder, the database prepared behind the
// splash window, then the main window.

#include <QString>

#include <functional>

class QWidget;

namespace tr::shell {

using MainWindowFactory = std::function<QWidget *()>;

// Everything up to the main window shown. Returns the main window (created by
// `createMainWindow` once the database is ready) or nullptr after a message,
// with `exitCode` set non-zero. An empty `dataFolder` means the user's data
// folder; an empty `key` the stored database password.
QWidget *startMainWindow(const MainWindowFactory &createMainWindow, int *exitCode,
                           const QString &dataFolder = QString(), const QString &key = QString());

// startMainWindow, then the event loop. Returns the loop's exit code, or
// non-zero when start-up failed. A QApplication must exist.
int runStartup(const MainWindowFactory &createMainWindow);

} // namespace tr::shell
