#pragma once
// The About box of the Help menu.
// Window form "frmAbout": its objectName, by which the tests find it.

#include <QDialog>

class QLabel;

namespace tr::shell {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    QLabel *picLogo;
    QLabel *lblProductName;
    QLabel *lblPlatform;
    QLabel *lblVersion;
};

} // namespace tr::shell
