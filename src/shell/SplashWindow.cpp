/*
 * Builds the splash window shown during start-up and the pieces it shares: a version line, a logo
 * drawn with QPainter, and a panel that lays the logo beside the product name, platform and
 * version. The splash wraps that panel in a boxed frame, then replaces the panel's placeholder
 * version text with versionText.
 */
#include "shell/SplashWindow.h"

#include "app/DatabaseStartup.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QVersionNumber>

namespace tr::shell {

QString versionText() {
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = QString::fromLatin1(app::kProgramVersion);
    // Segments the string lacks read as zero, so "2.5" gives "Version 2.5.0", and a string that
    // doesn't parse gives "Version 0.0.0".
    const QVersionNumber v = QVersionNumber::fromString(version);
    return QStringLiteral("Version %1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

QPixmap logoPixmap() {
    QPixmap pix(96, 96);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1f, 0x4e, 0x79));
    p.setPen(Qt::NoPen);
    // The disc is inset by two pixels so its antialiased edge stays inside the 96-pixel square.
    p.drawEllipse(pix.rect().adjusted(2, 2, -2, -2));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(56);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pix.rect(), Qt::AlignCenter, QStringLiteral("T"));
    return pix;
}

LogoPanel buildLogoPanel(QWidget *host, const QString &platform) {
    LogoPanel p;
    p.picLogo = new QLabel(host);
    p.picLogo->setObjectName(QStringLiteral("picLogo"));
    p.picLogo->setPixmap(logoPixmap());
    p.lblProductName = new QLabel(QStringLiteral("Tallyreel"), host);
    p.lblProductName->setObjectName(QStringLiteral("lblProductName"));
    QFont big = p.lblProductName->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    p.lblProductName->setFont(big);
    p.lblPlatform = new QLabel(platform, host);
    p.lblPlatform->setObjectName(QStringLiteral("lblPlatform"));
    p.lblVersion = new QLabel(QStringLiteral("V1.0"), host);
    p.lblVersion->setObjectName(QStringLiteral("lblVersion"));

    // Passing host installs the row as host's layout, so host must not have one yet; the stretch
    // under the texts keeps them at the top beside the logo.
    auto *row = new QHBoxLayout(host);
    row->addWidget(p.picLogo);
    auto *texts = new QVBoxLayout;
    texts->addWidget(p.lblProductName);
    texts->addWidget(p.lblPlatform);
    texts->addWidget(p.lblVersion);
    texts->addStretch();
    row->addLayout(texts);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);
    return p;
}

SplashWindow::SplashWindow(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    auto *outer = new QVBoxLayout(this);
    fraMainFrame = new QFrame(this);
    fraMainFrame->setObjectName(QStringLiteral("fraMainFrame"));
    fraMainFrame->setFrameShape(QFrame::Box);
    outer->addWidget(fraMainFrame);

    // The panel is laid out inside the frame, not the window, so the box line surrounds the logo
    // and texts.
    const LogoPanel panel = buildLogoPanel(fraMainFrame, QStringLiteral("Windows 2000/ XP"));
    picLogo = panel.picLogo;
    lblProductName = panel.lblProductName;
    lblPlatform = panel.lblPlatform;
    lblVersion = panel.lblVersion;

    // onLoad
    lblVersion->setText(versionText());
}

} // namespace tr::shell
