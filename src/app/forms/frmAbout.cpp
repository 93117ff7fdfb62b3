/*
 * Builds the About dialog in code: a logo on the left, and on the right a column of product name,
 * platform and version labels. The product name is bold at twice the inherited point size, and
 * margins and spacing are 24 pixels each. The version label is created with a fixed text and then
 * overwritten with Version_Text() as the last step of construction, so it shows the running
 * program's version.
 */
#include "app/forms/frmAbout.h"

#include "app/forms/frmSplash.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tr::app {

frmAbout::frmAbout(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Tallyreel"));

    picLogo = new QLabel(this);
    picLogo->setObjectName(QStringLiteral("picLogo"));
    picLogo->setPixmap(Logo_Pixmap());
    lblProductName = new QLabel(QStringLiteral("Tallyreel"), this);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    QFont big = lblProductName->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    lblProductName->setFont(big);
    lblPlatform = new QLabel(QStringLiteral("Windows 2000/ XP/ 7/ 10"), this);
    lblPlatform->setObjectName(QStringLiteral("lblPlatform"));
    lblVersion = new QLabel(QStringLiteral("V1.0"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    // Giving the dialog as parent makes this row its top-level layout; the text column joins it
    // through addLayout.
    auto *row = new QHBoxLayout(this);
    row->addWidget(picLogo);
    auto *texts = new QVBoxLayout;
    texts->addWidget(lblProductName);
    texts->addWidget(lblPlatform);
    texts->addWidget(lblVersion);
    // The stretch keeps the three labels packed at the top of the column beside the logo.
    texts->addStretch();
    row->addLayout(texts);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);

    // Form_Load
    lblVersion->setText(Version_Text());
}

} // namespace tr::app
