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
QString Version_Text();

// The product's logo, drawn once.
QPixmap Logo_Pixmap();

// The logo beside the product name, platform and version, as the splash and
// About windows both show them; laid out in `host`.
struct Logo_Panel {
    QLabel *picLogo;
    QLabel *lblProductName;
    QLabel *lblPlatform;
    QLabel *lblVersion;
};
Logo_Panel Build_Logo_Panel(QWidget *host, const QString &platform);

} // namespace tr::shell
