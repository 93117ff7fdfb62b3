#pragma once
// Event filters on one window's own widgets, in place of one on the whole
// application: the filter sees the events of the window and of every widget
// inside it (those there now and those added later), and nothing of another
// window, so one window's key handling can't change another's.
//
// It also keeps the wheel from changing what the user didn't mean, in every
// window it watches: no control takes the focus from the wheel, and a
// control that changes its value on the wheel (a combo box, a spin box, a
// tab bar, a slider) acts on it only while it has the keys the user gave it
// (Tab, a click, a shortcut, a key whose handler moved them): not the keys
// a window opens with or gets back, nor those a list keeps after a choice
// from its popup. Otherwise the wheel goes on to what is under it (the area
// the window scrolls in, a grid). Nor do typed letters and digits choose a
// row of a list or a combo box (the toolkit's search by the rows' text):
// they go nowhere, and a list chooses on a click, Enter or an arrow key;
// the window is told what went unused (onUnusedTyping).
//
// USAGE
//   watch_ = new tr::gui::WidgetTreeWatch(this, this); // in the window's constructor
//   bool MyWindow::eventFilter(QObject *watched, QEvent *event) { ... }

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class QKeyEvent;
class QWidget;

namespace tr::gui {

class WidgetTreeWatch : public QObject {
public:
    // Called once for each window opened inside the watched ones (a dialog,
    // a list's popup), which the watch itself leaves alone.
    using WindowInside = std::function<void(QWidget *)>;

    // Owned by `root`; installs `filter` on `root` and the widgets inside it.
    WidgetTreeWatch(QWidget *root, QObject *filter, WindowInside windowInside = {});

    // Installs the filter again on every widget watched, so that it is asked
    // before the filters installed on them since.
    void askFirst();

    // Who moved the keys to a control.
    enum class Mover {
        Key,     // Tab, Shift+Tab, a shortcut, or a key whose handler moved them
        Click,   // the mouse
        Program, // the window, the toolkit or the frame: none of it the user's
    };
    // Who moved the keys arriving at `to` for `why`; asked as they arrive.
    Mover moverOf(const QWidget *to, Qt::FocusReason why) const;
    // Told each time the keys arrive at a watched widget, who moved them,
    // judged by the watch itself as they arrive: the window's own filter,
    // asked before the watch's or after, is told the same.
    using Arrived = std::function<void(QWidget *to, Mover by)>;
    void onArrived(Arrived arrived) { arrived_ = std::move(arrived); }

    // Told each time a letter, digit or sign typed into a list or a combo box
    // chose nothing there: all typed so since the keys arrived at it (the
    // last 40 characters), a space where another key came between, so the
    // window can say what went unused.
    using UnusedTyping = std::function<void(const QString &typed)>;
    void onUnusedTyping(UnusedTyping told) { unusedTyping_ = std::move(told); }

    // Raised while the program itself moves the keys (gives them back,
    // parks them, opens the window on its first control, the frame changes
    // its state): what they arrive at then is the program's doing.
    bool programMovesKeys() const { return programMovesKeys_; }
    class ProgramMove {
    public:
        explicit ProgramMove(WidgetTreeWatch &watch) : watch_(watch), was_(watch.programMovesKeys_) {
            watch_.programMovesKeys_ = true;
        }
        ~ProgramMove() { watch_.programMovesKeys_ = was_; }
        ProgramMove(const ProgramMove &) = delete;
        ProgramMove &operator=(const ProgramMove &) = delete;

    private:
        WidgetTreeWatch &watch_;
        bool was_;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void add(QWidget *w);
    void addChild(QObject *c);
    bool takesWheel(const QWidget *control) const;
    void noteUnused(const QKeyEvent &e);

    QPointer<QObject> filter_;
    WindowInside windowInside_;
    Arrived arrived_;
    UnusedTyping unusedTyping_;
    QString unusedTyped_;
    bool unusedWordEnded_ = false;
    QSet<QObject *> watched_;
    QSet<QObject *> windowsInside_;
    // The control the keys arrived at last, and who moved them there.
    QPointer<QWidget> focused_;
    Mover focusedBy_ = Mover::Program;
    bool programMovesKeys_ = false;
    // A control that had the keys was hidden or switched off: the toolkit
    // hands them on to the next one, under the Tab key's reason.
    bool toolkitMovesKeys_ = false;
    // A key is down: the window's own move of the keys is that key's. Up
    // again at its release, a click, or the keys going to another window
    // (a box the key opened, where it is released).
    bool keyDown_ = false;
};

} // namespace tr::gui
