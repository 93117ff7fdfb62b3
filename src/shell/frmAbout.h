#pragma once
// The About box of the Help menu.

#include <QDialog>

class QLabel;

namespace tr::app {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *picLogo;
    QLabel *lblProductName;
    QLabel *lblPlatform;
    QLabel *lblVersion;
};

} // namespace tr::app
