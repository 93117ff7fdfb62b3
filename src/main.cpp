/*
 * Starts the Qt application, names it, and runs startup with a function that makes the main window
 * when called.
 */
#include "app/forms/Startup.h"
#include "app/forms/frmMain.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Birlwick"));
    QApplication::setApplicationName(QStringLiteral("Tallyreel"));
    // The result of runStartup is the program's exit code.
    return tr::app::runStartup([] { return new frmMain; });
}
