#include "platform/gui/WidgetTreeWatch.h"

#include <QChildEvent>
#include <QWidget>

namespace tr::gui {

WidgetTreeWatch::WidgetTreeWatch(QWidget *root, QObject *filter) : QObject(root), filter_(filter) { add(root); }

void WidgetTreeWatch::add(QWidget *w) {
    if (!filter_ || watched_.contains(w))
        return;
    watched_.insert(w);
    connect(w, &QObject::destroyed, this, [this](QObject *gone) { watched_.remove(gone); });
    w->installEventFilter(this); // for the widgets added to it later
    w->installEventFilter(filter_);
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

bool WidgetTreeWatch::eventFilter(QObject *, QEvent *event) {
    // A widget made with its parent says so as it is made; one moved in from
    // elsewhere once it is polished.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
        QObject *c = static_cast<QChildEvent *>(event)->child();
        if (c->isWidgetType() && !static_cast<QWidget *>(c)->isWindow())
            add(static_cast<QWidget *>(c));
    }
    return false;
}

} // namespace tr::gui
