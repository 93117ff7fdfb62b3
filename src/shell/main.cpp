/*
 * Starts the GUI program: creates the application, sets the organisation and application names
 * that QSettings files are stored under, then hands a main-window factory to the startup routine.
 */
#include "shell/ProgramStart.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"

int main(int argc, char **argv) {
    tr::shell::Application app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Birlwick"));
    QApplication::setApplicationName(QStringLiteral("Tallyreel"));
    return tr::shell::runStartup([] { return new MainWindow; });
}
