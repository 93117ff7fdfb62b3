#pragma once
// Small builders for the controls windows lay out by hand.

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QToolButton>

namespace tr::ui {

// Window sizes are given in twips: 15 to the pixel at 96 dots an inch.
constexpr int px(int twips) { return twips / 15; }

// A button that shows a picture and says what it does in its tooltip.
inline QToolButton *pictureButton(QWidget *parent, const char *name, const QString &tip, QStyle::StandardPixmap icon) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(false);
    return b;
}

// A captioned button at a fixed place.
inline QPushButton *textButton(QWidget *parent, const char *name, const QString &text, const QString &tip,
                               const QRect &at) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    b->setGeometry(at);
    return b;
}

// A label at a fixed place.
inline QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &at) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(at);
    return l;
}

// Any control at a fixed place, named and with its tooltip.
template <class T> T *placed(QWidget *parent, const char *name, const QString &tip, const QRect &at) {
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    w->setToolTip(tip);
    w->setGeometry(at);
    return w;
}

} // namespace tr::ui
