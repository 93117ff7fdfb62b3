#include "ui/forms/Controls.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>

namespace tr::ui {

QString captionText(const QString &stored) {
    QString out = stored;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

NameButton::NameButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

int NameButton::textRoom() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    // A little air at either end, as a caption that fits has.
    return std::max(0, r.width() - 4);
}

QString NameButton::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRoom());
}

QString NameButton::shownToolTip() const {
    if (!elided() || toolTip().contains(text()))
        return toolTip();
    return toolTip().isEmpty() ? text() : text() + QLatin1Char('\n') + toolTip();
}

bool NameButton::event(QEvent *e) {
    switch (e->type()) {
    case QEvent::ToolTip:
        if (elided()) {
            QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), shownToolTip(), this);
            return true;
        }
        break;
    case QEvent::Shortcut:
        return true; // a name's "&" is no access key
    default:
        break;
    }
    return QPushButton::event(e);
}

void NameButton::paintEvent(QPaintEvent *) {
    // Setting the text took its "&" for an access key; a name has none.
    if (!shortcut().isEmpty())
        setShortcut(QKeySequence());
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text = captionText(shownText());
    p.drawControl(QStyle::CE_PushButton, opt);
}

namespace {

// Raises its frame each time the frame is shown.
class OverlayRaiser : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() == QEvent::Show)
            static_cast<QWidget *>(watched)->raise();
        return false;
    }
};

} // namespace

void makeOverlay(QWidget *frame) {
    // A shade lighter than the window, so it reads as lying on top of it.
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Window).lighter(106));
    frame->setPalette(pal);
    frame->setAutoFillBackground(true);
    frame->setProperty(kOverlayProperty, true);
    frame->installEventFilter(new OverlayRaiser(frame));
    if (frame->isVisibleTo(frame->parentWidget()))
        frame->raise();
}

QIcon printerIcon() {
    // Drawn here: the toolkit's own set has no printer.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor edge(60, 60, 60);
    p.setPen(QPen(edge, 1.5));
    // The paper going in, the body, the printed sheet coming out.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9.5, 3.5, 13, 10));
    p.setBrush(QColor(150, 150, 155));
    p.drawRoundedRect(QRectF(3.5, 12.5, 25, 11), 2, 2);
    p.setBrush(QColor(90, 200, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(23, 15, 3, 3));
    p.setPen(QPen(edge, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8.5, 19.5, 15, 9));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(18, 26));
    p.end();
    return QIcon(pm);
}

QPushButton *printButton(QWidget *parent, const char *name, const QString &tip, const QRect &at) {
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    b->setIcon(printerIcon());
    b->setIconSize(QSize(std::min(24, at.height() - 6), std::min(24, at.height() - 6)));
    b->setGeometry(at);
    return b;
}

} // namespace tr::ui
