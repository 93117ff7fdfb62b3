#pragma once
// The keys of one window and the main window's area it scrolls in: the one
// record of the control to give the keys back to, the window's input held
// off and back on, and the area following the keys only where the user
// moved them.
//
// USAGE (ChildWindow holds one)
//   keys_ = new WindowKeys(*this, watch);  // told by the watch as the keys arrive
//   keys_->hold(frame); ... keys_->release();

#include "platform/gui/WidgetTreeWatch.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tr::ui {

class WindowKeys final : public QObject {
public:
    // Owned by `window`, whose widgets `watch` watches; the watch tells it
    // where the keys arrive and who moved them there (arrived).
    WindowKeys(QWidget &window, gui::WidgetTreeWatch &watch);

    gui::WidgetTreeWatch &watch() { return watch_; }

    // The program gives the keys to `control`, or back to the control that
    // had them, or into the window (that control, else its first that takes
    // them from the keyboard, else the window): the area stays where it is.
    void give(QWidget *control, Qt::FocusReason why = Qt::OtherFocusReason);
    void giveBack();
    void giveInside();

    // Holds the user's input off (a progress display) and back on. The keys
    // wait on `parking` (the window's frame) meanwhile, so no control takes
    // them on the way, and come back to the control that had them.
    void hold(QWidget *parking);
    void release();
    bool held() const { return held_; }

    // The control to give the keys back to, while it is there to take them.
    QWidget *giveBackTo() const;

private:
    // The keys arrived at `control` of the window, moved `by` the user or
    // not: kept as the control to give them back to, and brought into view
    // when a key the user pressed moved them (not a click, the program or
    // the toolkit).
    void arrived(QWidget *control, gui::WidgetTreeWatch::Mover by);

    QWidget &window_;
    gui::WidgetTreeWatch &watch_;
    QPointer<QWidget> giveBackTo_;
    bool held_ = false;
};

// Where the keys go inside `window`: to `last` while it can take them, else
// to its first control that takes them from the keyboard (as the Tab key
// gives them: a text box's text selected), else to the window itself.
struct KeysInside {
    QWidget *to;
    Qt::FocusReason why;
};
KeysInside keysInside(QWidget &window, QWidget *last);

// Scrolls the main window's area that holds `control` just enough to show it
// whole, or as much of it as fits.
void showInArea(QWidget *control);

} // namespace tr::ui
