#pragma once
// Small builders for the controls windows lay out by hand.

#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QToolButton>

namespace tr::ui {

// Window sizes are given in twips: 15 to the pixel at 96 dots an inch.
constexpr int px(int twips) { return twips / 15; }

// A button that shows a picture and says what it does in its tooltip (and
// to a screen reader).
template <class B = QToolButton>
B *pictureButton(QWidget *parent, const char *name, const QString &tip, QStyle::StandardPixmap icon) {
    auto *b = new B(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(24, 24));
    return b;
}

// A named frame with its caption; placed at `at` unless that is empty.
inline QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, const QRect &at = QRect()) {
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    if (!at.isEmpty())
        f->setGeometry(at);
    return f;
}

// Stored text (a name) as the caption of a button, check box or frame: an
// "&" in it is shown, not taken for an access key.
QString captionText(const QString &stored);

// A button whose caption is stored text, a dance's name: "&" shows as
// itself, a caption too long for the button is cut at its end with "…",
// and then the tooltip carries the whole caption. text() stays the name.
class NameButton : public QPushButton {
public:
    NameButton(const QString &text, QWidget *parent);
    // The caption as the button shows it.
    QString shownText() const;
    bool elided() const { return shownText() != text(); }
    // The tooltip as the button shows it.
    QString shownToolTip() const;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    int textRoom() const;
};

// A captioned button at a fixed place; a NameButton where the caption is a name.
template <class B = QPushButton>
B *textButton(QWidget *parent, const char *name, const QString &text, const QString &tip, const QRect &at) {
    auto *b = new B(text, parent);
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

// A frame that opens over other controls (an editor, a search box): it
// paints its own background and comes to the top whenever it is shown, so
// nothing beneath shows through it.
inline const char *const kOverlayProperty = "overlay";
void makeOverlay(QWidget *frame);

// The printer picture of the buttons that print a report.
QIcon printerIcon();
QPushButton *printButton(QWidget *parent, const char *name, const QString &tip, const QRect &at);

} // namespace tr::ui
