#pragma once
// The splash window shown while start-up prepares the database.

#include <QPixmap>
#include <QWidget>

class QFrame;
class QLabel;

namespace tr::app {

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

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

} // namespace tr::app
