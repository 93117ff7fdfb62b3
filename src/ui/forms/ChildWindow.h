#pragma once
// The base of every window the main window opens: its own connection to the
// competition database for as long as it is open, proportional re-layout of
// its controls, Escape to close, and the save question when it has unsaved
// changes.

#include "platform/Database.h"
#include "platform/FailureLog.h"
#include "platform/gui/KeyPresses.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "ui/LayoutScaler.h"
#include "ui/forms/WindowKeys.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <exception>
#include <type_traits>
#include <utility>
#include <vector>

class QKeyEvent;
class QListWidget;


namespace tr::ui {

// Set to true on a control that handles Escape itself (closing its window
// first where it should): the window leaves that control's Escape alone.
inline constexpr const char *kHandlesEscape = "handlesEscape";

class ChildWindow : public QWidget {
    Q_OBJECT
public:
    // Where a failure happened, for the failure log: `operation` ("Save
    // marks") in this window's own competition, on the event the window
    // shows (failureEvent), or on `event` (empty: none).
    FailureContext where(const QString &operation) const { return where(operation, failureEvent()); }
    FailureContext where(const QString &operation, const QString &event) const;
    FailureContext where(const char *operation) const { return where(QLatin1String(operation)); }
    // The same about competition `id`, one the window acts on without
    // working on it: the one being chosen, copied, deleted or restored over.
    FailureContext where(int id, const QString &operation) const;

    // What the window tells when a handler fails (gui::FailureMessage).
    using FailureMessage = gui::FailureMessage;
    // The failure's own words under "Data Error": what a failed read or
    // write of the window's data has always shown.
    static FailureMessage dataError() { return {QString(), QStringLiteral("Data Error"), gui::Icon::Exclamation}; }
    // The one way a handler reports a failure. Runs `step`; when it throws,
    // the cause is logged under `operation` at the window's place and
    // `message` is told, followed by what stopped a write when the disk is
    // full or the folder can't be written. False when the step failed.
    // Every std::exception is caught here (gui::attempt).
    bool attempt(const QString &operation, const FailureMessage &message, const std::function<void()> &step) {
        return attempt(where(operation), message, step);
    }
    // The same at another place: a competition the window acts on without
    // working on it (where(id, operation)).
    bool attempt(const FailureContext &place, const FailureMessage &message, const std::function<void()> &step);
    // The telling half of attempt, for a handler that caught a failure
    // itself to tell one kind apart from the rest.
    void tellFailure(const QString &operation, const std::exception &e, const FailureMessage &message) {
        tellFailure(where(operation), e, message);
    }
    void tellFailure(const FailureContext &place, const std::exception &e, const FailureMessage &message);

    // The one way a window connects a handler: `handler` runs on `signal` of
    // `sender` under attempt(operation, message), so nothing it meets goes
    // past the window's own message. The handler is a member function of the
    // window or a callable; it takes the signal's arguments or none. Public
    // for the helpers a window owns (its lists, its marks editor), which
    // connect through their window.
    template <typename Sender, typename Signal, typename Handler>
    QMetaObject::Connection on(Sender *sender, Signal signal, const QString &operation, const FailureMessage &message,
                               Handler handler) {
        const auto guard = [this, operation, message](const std::function<void()> &step) {
            attempt(operation, message, step);
        };
        if constexpr (std::is_member_function_pointer_v<Handler>)
            return gui::connectGuarded(sender, signal, this, guard,
                                       [this, handler](auto &...args) { run(handler, args...); });
        else
            return gui::connectGuarded(sender, signal, this, guard, std::move(handler));
    }
    // The same under the failure's own words as a Data Error.
    template <typename Sender, typename Signal, typename Handler>
    QMetaObject::Connection on(Sender *sender, Signal signal, const QString &operation, Handler handler) {
        return on(sender, signal, operation, dataError(), std::move(handler));
    }
    // A button's click.
    template <typename Handler>
    QMetaObject::Connection onClick(QAbstractButton *button, const QString &operation, Handler handler) {
        return on(button, &QAbstractButton::clicked, operation, dataError(), std::move(handler));
    }
    template <typename Handler>
    QMetaObject::Connection onClick(QAbstractButton *button, const QString &operation, const FailureMessage &message,
                                    Handler handler) {
        return on(button, &QAbstractButton::clicked, operation, message, std::move(handler));
    }

    // How the host places the window once it is loaded.
    enum class Placement { AsSized, Maximised, Centred };

    explicit ChildWindow(QWidget *parent = nullptr);
    ~ChildWindow() override;

    // Runs the window's load handler once. False when loading failed (the
    // user has been told); the window should then not be shown.
    bool load();
    bool isLoaded() const { return loadDone_; }
    Placement placement() const { return placement_; }

    // The window's own connection; valid between openDatabase and unload.
    bool isDatabaseOpen() const { return db_.has_value(); }
    tr::Database &db();

    bool changed() const { return changed_; }
    void setChanged(bool on) { changed_ = on; }

    // Scaling of the controls recorded by storeControlLayout.
    void storeControlLayout();
    void resizeControls();
    bool layoutStored() const { return scaler_.stored(); }
    // The window shrinks no further than its controls stay whole: none drawn
    // over another or cut off by its frame. On a smaller screen its content
    // then scrolls in the main window. Set when the layout is stored; a
    // window that moves the controls that keep their place sets it again.
    void updateMinimumSize();

    // The window or its frame in the main window, whichever the user sees.
    QWidget *frameWindow();
    // Closes the window the way its close button does.
    bool closeWindow();
    // Holds the user's input off (a progress display) and back on. The keys
    // wait on the frame meanwhile, so no control takes them on the way, and
    // come back to the control that had them (WindowKeys).
    void holdInput();
    void releaseInput();
    // The window's keys: where they go back to, and the area following them.
    WindowKeys &keys() { return *keys_; }
    // Whether an Escape that reached the window's frame or the main window,
    // while this is the active window there, is this window's to close it:
    // not when one of its controls has the focus and it leaves its
    // controls' Escape to them.
    bool closesOnEscapeFromOutside() const;
    // Whether a key press that reached the window (its controls, its frame)
    // acts: the user's press, not a held key's repeat (gui::KeyPresses).
    // Every key of the window that acts on a press asks here: its shortcuts
    // (makeKey), its controls' access keys and a button's Enter or Space
    // (the window's filter), its handlers of Escape and of a default button.
    bool keyActs(const QKeyEvent &press) const { return presses_.acts(press); }
    // The same for a shortcut's handler: the last press the window saw, when
    // of `key` (gui::KeyPresses::lastActs).
    bool lastKeyActs(const QKeySequence &key) const { return presses_.lastActs(key); }
    // Whether `press` is a held key's repeat after its press acted as a
    // shortcut or an access key of the window: it types nothing anywhere in
    // the window, though the modifier went up first (Alt+U held, Alt let go,
    // U repeating as "u"). A control that takes keys before the window's
    // filter does (the grid editor) asks here first.
    bool repeatsShortcut(const QKeyEvent &press) const;

    static ControlKind kindOf(const QWidget *w);

    // The competition the window works on for as long as it is open: the
    // current one when it was loaded, unless the window chose its own. A
    // choice made current by another window changes nothing here: every
    // read and write of this window passes these to the logic.
    struct Competition {
        int id = 0; // 0 = none
        QString name;
        QString date;
    };
    const Competition &workingCompetition() const { return working_; }
    int competitionId() const { return working_.id; }
    const QString &competitionName() const { return working_.name; }
    const QString &competitionDate() const { return working_.date; }

    // The competition whose deletion or restore closes the window; 0 for
    // none (a window that works on no one competition). The window binds
    // itself to it when it loads, however it was opened.
    int competition() const { return competition_; }
    // Set once the window's competition has been deleted or replaced: the
    // window can no longer write and closes without a save question.
    bool isRetired() const { return retired_; }

    // Before competition `id` is deleted or replaced: closes every window
    // showing it (but `except`), each after its own save question, while the
    // competition is still there to save into. When one stays open (its save
    // failed, or it is busy) the user is told and the result is false: the
    // competition must then be left as it is.
    static bool closeCompetitionWindows(int id, QWidget *except = nullptr);
    // Once competition `id` is deleted or replaced: any window still showing
    // it is retired and closed, so nothing is written under it again.
    static void competitionGone(int id);
    // After a setting changed (System Settings): every open window shows
    // what depends on it (its onSettingChanged).
    static void tellEveryWindowSettingChanged();

protected:
    // Fill lists and grids here. openDatabase first where the window reads
    // the database. A tr::Failure thrown here is shown and the load fails.
    virtual void onLoad() {}
    // Runs when the window closes; false keeps it open. The default asks to
    // save unsaved changes and closes the connection.
    virtual bool onUnload();
    // Saves the window's changes; false when the save failed (and the user
    // has been told). Called when the save question is answered Yes.
    virtual bool saveChanges() { return true; }
    // The save question, asked when there are unsaved changes before they
    // would be lost. False when the answer was Yes and the save failed, or
    // Escape kept them: the caller then stops and the changes stay.
    bool askSaveChanges();
    // A setting changed while the window is open; show what follows it.
    virtual void onSettingChanged() {}
    // What a control keeps on rescale; by default the window's rules by kind.
    virtual unsigned keepFor(const QWidget *control) const;
    // Whether the window works on the competition it loaded with, and so
    // closes when that one is deleted or restored over. False for a window
    // that serves every competition or none (the competitions list, the
    // chooser, the dances, the settings, restore).
    virtual bool worksOnItsCompetition() const { return true; }
    // The event a failure's place names: none, unless the window shows one.
    virtual QString failureEvent() const { return QString(); }

    // Opens the window's own connection, replacing an earlier one. Tells the
    // user and returns false when the database can't be opened.
    bool openDatabase();
    void closeDatabase();

    // The window chooses competition `c` itself (backup, import, the
    // wizard): it works on it from now on and closes when it goes.
    void workOnCompetition(const Competition &c);
    // Choosing from a list of competitions works on the one chosen.
    friend bool chooseListedCompetition(ChildWindow &window, QListWidget *list, int row, const QString &operation,
                                        const std::function<void()> &refill);

    void setScaleRules(const ScaleRules &rules) { rules_ = rules; }
    void maximise() { placement_ = Placement::Maximised; }
    void centre() { placement_ = Placement::Centred; }
    // Escape closes the window whichever control has the focus; switched off,
    // it closes it only while the window itself has the focus.
    void setEscapeFromControls(bool on) { escapeFromControls_ = on; }
    // The window's event filter is asked again before those its controls
    // installed since (a key the window acts on before its grid does).
    void askFirstOnEveryControl();
    // The one way a window makes a shortcut of its own: `act` runs under
    // `operation` on the key's press, never on its repeats, marked or not
    // (keyActs); a repeat of it types nothing either. `owner` and `context`
    // say where it acts, as for a QShortcut.
    void makeKey(const QKeySequence &key, QWidget *owner, Qt::ShortcutContext context, const QString &operation,
                 std::function<void()> act);
    // The desktop's Save key (Ctrl+S) runs `save` under `operation` while
    // the keys are in this window, which stays open; once a press.
    void onSaveKey(const QString &operation, std::function<void()> save);
    // A key that presses `control` (a button) or gives it the focus (a list)
    // from anywhere in the window while the control is shown and enabled.
    // A button's own access key would move the keys to it for a moment, so
    // what is typed right after would land on the button.
    void onKey(QWidget *control, const QKeySequence &key);
    // The access key of a button's caption ("&Unregister") made such a key.
    // Returns it (empty when the caption has none).
    QKeySequence keyOfCaption(QAbstractButton *button);

    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A window's own class connects its handlers through `on` alone: this
    // hides QObject::connect from every window class.
    template <typename... Args>
    static QMetaObject::Connection connect(Args &&...) = delete;

    template <typename T>
    struct MemberOf;
    template <typename C, typename T>
    struct MemberOf<T C::*> {
        using type = C;
    };
    // Calls the window's member `handler` with the signal's arguments when
    // it takes them, else with none.
    template <typename Handler, typename... Args>
    void run(const Handler &handler, Args &...args) {
        auto *self = static_cast<typename MemberOf<Handler>::type *>(this);
        if constexpr (std::is_invocable_v<const Handler &, decltype(self), Args &...>)
            (self->*handler)(args...);
        else
            (self->*handler)();
    }

    std::vector<QWidget *> controls() const;
    bool ownsEscape(QWidget *target);
    void controlGone(QWidget *control);
    bool holdsFocus(const QWidget *w) const { return w && (w == this || isAncestorOf(w)); }
    // Maximise, restore and minimise, a click on the frame, a window brought
    // back: the keys go back to the control that had them.
    void giveFocusBack();

    std::optional<tr::Database> db_;
    WindowKeys *keys_ = nullptr;
    LayoutScaler scaler_;
    std::vector<QPointer<QWidget>> recorded_;
    ScaleRules rules_;
    Placement placement_ = Placement::AsSized;
    bool loadFailed_ = false;
    bool loadDone_ = false;
    bool changed_ = false;
    bool unloaded_ = false;
    bool shownBefore_ = false;
    bool escapeFromControls_ = true;
    // The keys pressed and released in the window and its frame.
    gui::KeyPresses presses_;
    // The key whose last press acted as a shortcut or an access key: its
    // repeats are swallowed, so a held one types nothing into a box.
    int shortcutKey_ = 0;
    // The keys pressed in this window and not yet released: a repeat of any
    // other was pressed elsewhere (the box it answered, the window before).
    QSet<quint32> pressedHere_;
    // A shortcut or access key of `key` seen: whether it acts (its press).
    bool shortcutActs(const QKeySequence &key);
    QPointer<QWidget> framed_;
    Competition working_;
    int competition_ = 0;
    bool retired_ = false;
};

// Gives the keyboard focus to `window`: to the control that last had it
// there, else its first control that takes the focus, else the window. The
// program's move: the area stays where it is.
void focusInside(QWidget *window);

// Where windows open. The main window registers itself; a window that opens
// another goes through here, so a window already open is only brought to
// the front and every window lands in the main window.
using WindowFactory = std::function<QWidget *()>;

class WindowHost {
public:
    virtual ~WindowHost();
    // Shows the window named `name` (its class name), creating it with
    // `create` unless it is open; returns it, or nullptr when it could not
    // be shown.
    virtual QWidget *showWindow(const QString &name, const WindowFactory &create) = 0;
    // Says `text` on the bottom line: a line under every window that takes
    // no keys and asks nothing, for what a press did that needs no answer.
    virtual void tellOnBottomLine(const QString &text) = 0;

    static WindowHost *instance();
    static void setInstance(WindowHost *host);
};

// Through the registered host; without one the window opens on its own.
QWidget *showChildWindow(const QString &name, const WindowFactory &create);
// The host's bottom line (WindowHost::tellOnBottomLine); nowhere without one.
void tellOnBottomLine(const QString &text);

// The same for a control or helper inside a window: the place its window
// would give (none when it is in no window).
FailureContext failurePlace(const QWidget *inside, const QString &operation, const QString &event = QString());

} // namespace tr::ui
