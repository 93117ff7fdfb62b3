#include "shell/ProgramStart.h"
#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Birlwick"));
    QApplication::setApplicationName(QStringLiteral("Tallyreel"));
    return tr::shell::runStartup([] { return new MainWindow; });
}
