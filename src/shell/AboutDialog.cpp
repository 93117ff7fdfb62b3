/*
 * Builds the About box from the shared logo panel, passing it the platform's product name, and
 * keeps the panel's labels as public members. It then fills in the version, sizes the dialog to
 * its contents, and only after that keeps it on screen, so the fit uses the final size.
 */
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

    const LogoPanel panel = buildLogoPanel(this, QSysInfo::prettyProductName());
    picLogo = panel.picLogo;
    lblProductName = panel.lblProductName;
    lblPlatform = panel.lblPlatform;
    lblVersion = panel.lblVersion;

    // onLoad
    lblVersion->setText(versionText());
    adjustSize();
    tr::gui::keepOnScreen(this);
}

} // namespace tr::shell
