#include "platform/gui/WidgetTreeWatch.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QScrollBar>
#include <QTabBar>
#include <QWidget>

namespace tr::gui {

namespace {

// Controls whose value the wheel changes; a scroll bar only scrolls.
bool wheelChangesValue(const QObject *o) {
    return qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSpinBox *>(o) ||
           qobject_cast<const QTabBar *>(o) ||
           (qobject_cast<const QAbstractSlider *>(o) && !qobject_cast<const QScrollBar *>(o));
}

bool hasFocusIn(const QWidget *w) {
    const QWidget *f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

// Tab or a click still give it the focus.
void takeNoFocusFromWheel(QWidget *w) {
    if (w->focusPolicy() == Qt::WheelFocus)
        w->setFocusPolicy(Qt::StrongFocus);
}

} // namespace

WidgetTreeWatch::WidgetTreeWatch(QWidget *root, QObject *filter) : QObject(root), filter_(filter) { add(root); }

void WidgetTreeWatch::add(QWidget *w) {
    if (!filter_ || watched_.contains(w))
        return;
    watched_.insert(w);
    connect(w, &QObject::destroyed, this, [this](QObject *gone) { watched_.remove(gone); });
    w->installEventFilter(this); // for the widgets added to it later
    w->installEventFilter(filter_);
    takeNoFocusFromWheel(w);
    for (QObject *c : w->children())
        if (c->isWidgetType() && !static_cast<QWidget *>(c)->isWindow())
            add(static_cast<QWidget *>(c));
}

void WidgetTreeWatch::askFirst() {
    if (!filter_)
        return;
    for (QObject *w : std::as_const(watched_))
        w->installEventFilter(filter_);
}

bool WidgetTreeWatch::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished: {
        // A widget made with its parent says so as it is made; one moved in
        // from elsewhere once it is polished.
        QObject *c = static_cast<QChildEvent *>(event)->child();
        if (c->isWidgetType() && !static_cast<QWidget *>(c)->isWindow())
            add(static_cast<QWidget *>(c));
        break;
    }
    case QEvent::Polish:
        // A control sets its own focus policy after its parent was told of
        // it: by the time it is polished for showing, that is done.
        takeNoFocusFromWheel(static_cast<QWidget *>(watched));
        break;
    case QEvent::Wheel:
        if (wheelChangesValue(watched) && !hasFocusIn(static_cast<QWidget *>(watched))) {
            // Ignored, so the toolkit passes it on to the parent.
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace tr::gui
