#pragma once
// The splash window shown while start-up prepares the database.
// Window form "frmSplash": its objectName, by which the tests find it.

#include <QPixmap>
#include <QWidget>

class QFrame;
class QLabel;

namespace tr::shell {

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget *parent = nullptr);

    QFrame *fraMainFrame;
    QLabel *picLogo;
    QLabel *lblProductName;
    QLabel *lblPlatform;
    QLabel *lblVersion;
};

// "Version " and the running program's major.minor.revision.
QString versionText();

// The product's logo, drawn once.
QPixmap logoPixmap();

// The logo beside the product name, platform and version, as the splash and
// About windows both show them; laid out in `host`.
struct LogoPanel {
    QLabel *picLogo;
    QLabel *lblProductName;
    QLabel *lblPlatform;
    QLabel *lblVersion;
};
LogoPanel buildLogoPanel(QWidget *host, const QString &platform);

} // namespace tr::shell
