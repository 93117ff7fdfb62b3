#include "ui/forms/WindowKeys.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QWidget>

namespace tr::ui {

using Mover = gui::WidgetTreeWatch::Mover;

WindowKeys::WindowKeys(QWidget &window, gui::WidgetTreeWatch &watch)
    : QObject(&window), window_(window), watch_(watch) {
    watch_.onArrived([this](QWidget *control, Mover by) {
        if (control == &window_ || window_.isAncestorOf(control))
            arrived(control, by);
    });
}

void WindowKeys::arrived(QWidget *control, Mover by) {
    // The toolkit hands the keys from control to control while the window is
    // held off: none of that is the user's.
    if (!window_.isEnabled() || held_)
        return;
    // Where the program moves them it says where itself; the frame's moves
    // while it maximises or restores pass through controls on the way.
    if (!watch_.programMovesKeys())
        giveBackTo_ = control;
    // A click gives the keys where the user points: moving the area then
    // would slide the control from under the mouse. A window or the program
    // coming back to the front leaves the area where the user left it.
    if (by == Mover::Key)
        showInArea(control);
}

QWidget *WindowKeys::giveBackTo() const {
    QWidget *f = giveBackTo_;
    if (!f || !f->isVisible() || !f->isEnabled() || f->focusPolicy() == Qt::NoFocus)
        return nullptr;
    return f;
}

void WindowKeys::give(QWidget *control, Qt::FocusReason why) {
    const gui::WidgetTreeWatch::ProgramMove move(watch_);
    if (control != &window_)
        giveBackTo_ = control;
    control->setFocus(why);
}

void WindowKeys::giveBack() {
    if (QWidget *f = giveBackTo(); f && !f->hasFocus())
        give(f);
}

void WindowKeys::giveInside() {
    const KeysInside inside = keysInside(window_, giveBackTo());
    give(inside.to, inside.why);
}

KeysInside keysInside(QWidget &window, QWidget *last) {
    const auto takes = [&window](QWidget *c) {
        return c && c != &window && window.isAncestorOf(c) && c->isVisibleTo(&window) && c->isEnabled() &&
               c->focusPolicy() != Qt::NoFocus;
    };
    if (takes(last))
        return {last, Qt::OtherFocusReason};
    int guard = 0;
    for (QWidget *c = window.nextInFocusChain(); c && c != &window && guard < 10000;
         c = c->nextInFocusChain(), ++guard)
        if (takes(c) && (c->focusPolicy() & Qt::TabFocus))
            return {c, Qt::TabFocusReason};
    return {&window, Qt::OtherFocusReason};
}

void WindowKeys::hold(QWidget *parking) {
    if (held_)
        return;
    held_ = true;
    // Parked first: a control switched off with the keys would hand them
    // on to the next one, and the area would follow each.
    const gui::WidgetTreeWatch::ProgramMove move(watch_);
    parking->setFocus(Qt::OtherFocusReason);
    window_.setEnabled(false);
}

void WindowKeys::release() {
    if (!held_)
        return;
    window_.setEnabled(true);
    held_ = false;
    giveBack();
}

namespace {

// The least move of a view over [viewStart, viewEnd] that shows [start, end]
// whole, or fills the view with it when it is longer.
int leastMove(int start, int end, int viewStart, int viewEnd) {
    if (end - start <= viewEnd - viewStart) {
        if (start < viewStart)
            return start - viewStart;
        return end > viewEnd ? end - viewEnd : 0;
    }
    if (start > viewStart)
        return start - viewStart;
    return end < viewEnd ? end - viewEnd : 0;
}

} // namespace

void showInArea(QWidget *control) {
    QMdiArea *area = nullptr;
    for (QWidget *w = control; w && !area; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            area = sub->mdiArea();
    if (!area)
        return;
    QWidget *viewport = area->viewport();
    const QRect r(control->mapTo(viewport, QPoint(0, 0)), control->size());
    const QRect v = viewport->rect();
    // Above a window's smallest whole size the bars have no range: nothing moves.
    QScrollBar *h = area->horizontalScrollBar();
    h->setValue(h->value() + leastMove(r.left(), r.right(), v.left(), v.right()));
    QScrollBar *bar = area->verticalScrollBar();
    bar->setValue(bar->value() + leastMove(r.top(), r.bottom(), v.top(), v.bottom()));
}

} // namespace tr::ui
