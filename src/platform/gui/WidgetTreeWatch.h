#pragma once
// Event filters on one window's own widgets, in place of one on the whole
// application: the filter sees the events of the window and of every widget
// inside it (those there now and those added later), and nothing of another
// window, so one window's key handling can't change another's.
//
// It also keeps the wheel from changing what the user didn't mean, in every
// window it watches: no control takes the focus from the wheel, and a list
// that changes its value on the wheel (a combo box, a spin box) acts on it
// only while it has the keyboard's focus; otherwise the wheel goes on to
// what is under it (the area the window scrolls in, a grid).
//
// USAGE
//   watch_ = new tr::gui::WidgetTreeWatch(this, this); // in the window's constructor
//   bool MyWindow::eventFilter(QObject *watched, QEvent *event) { ... }

#include <QObject>
#include <QPointer>
#include <QSet>

class QWidget;

namespace tr::gui {

class WidgetTreeWatch : public QObject {
public:
    // Owned by `root`; installs `filter` on `root` and the widgets inside it.
    WidgetTreeWatch(QWidget *root, QObject *filter);

    // Installs the filter again on every widget watched, so that it is asked
    // before the filters installed on them since.
    void askFirst();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void add(QWidget *w);

    QPointer<QObject> filter_;
    QSet<QObject *> watched_;
};

} // namespace tr::gui
