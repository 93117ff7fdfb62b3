#include "shell/Startup.h"
#include "shell/frmMain.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Birlwick"));
    QApplication::setApplicationName(QStringLiteral("Tallyreel"));
    return tr::app::runStartup([] { return new frmMain; });
}
