#include "shell/AboutDialog.h"

#include "shell/SplashWindow.h"

#include "platform/gui/ScreenFit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSysInfo>
#include <QVBoxLayout>

namespace tr::shell {

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Tallyreel"));

    const Logo_Panel panel = Build_Logo_Panel(this, QSysInfo::prettyProductName());
    picLogo = panel.picLogo;
    lblProductName = panel.lblProductName;
    lblPlatform = panel.lblPlatform;
    lblVersion = panel.lblVersion;

    // onLoad
    lblVersion->setText(Version_Text());
    adjustSize();
    tr::gui::keepOnScreen(this);
}

} // namespace tr::shell
