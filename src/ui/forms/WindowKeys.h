#pragma once
// The keys of one window and the main window's area it scrolls in: the one
// record of the control to give the keys back to, the window's input held
// off and back on, and the area following the keys only where the user
// moved them.
//
// USAGE (ChildWindow holds one)
//   keys_ = new WindowKeys(*this, watch);
//   keys_->arrived(control, reason);   // from the window's FocusIn
//   keys_->hold(frame); ... keys_->release();

#include "platform/gui/WidgetTreeWatch.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tr::ui {

class WindowKeys final : public QObject {
public:
    // Owned by `window`, whose widgets `watch` watches.
    WindowKeys(QWidget &window, gui::WidgetTreeWatch &watch);

    gui::WidgetTreeWatch &watch() { return watch_; }

    // The keys arrived at `control` of the window for `why`: kept as the
    // control to give them back to, and brought into view when a key the
    // user pressed moved them (not a click, the program or the toolkit).
    void arrived(QWidget *control, Qt::FocusReason why);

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
    QWidget &window_;
    gui::WidgetTreeWatch &watch_;
    QPointer<QWidget> giveBackTo_;
    bool held_ = false;
};

// Scrolls the main window's area that holds `control` just enough to show it
// whole, or as much of it as fits.
void showInArea(QWidget *control);

} // namespace tr::ui
