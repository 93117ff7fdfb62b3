#pragma once
// The main window: the frame for every other window, the menus, the
// current-competition gate, the last-update stamp, the bottom line and the
// exit sequence.
// Window form "frmMain": its objectName, by which the tests find it.

#include "platform/gui/KeyPresses.h"
#include "ui/forms/ChildWindow.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QPrinter;

class MainWindow : public QMainWindow, public tr::ui::WindowHost {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // One row per menu item; `window` is the class name of what it opens.
    struct MenuEntry {
        const char *menu;
        const char *item;    // objectName; nullptr for a separator
        const char *caption;
        QKeySequence shortcut;
        const char *window;  // nullptr for the main window's own commands
        bool gate;           // needs a current competition
        bool stamp;          // stamps last_update once the window is shown
        // The main window's own command, for an item that opens no window.
        void (MainWindow::*command)() = nullptr;
    };
    static const std::vector<MenuEntry> &menuTable();

    // Makes `window` openable and enables the menu items that open it. A
    // factory may return nullptr when it has done its work itself (a report).
    void setWindowFactory(const QString &window, tr::ui::WindowFactory create);

    // The windows this main window can open, by class name.
    const std::map<QString, tr::ui::WindowFactory> &factories() const { return factories_; }

    QMdiArea *mdiArea() const { return mdi_; }
    QAction *menuItem(const QString &item) const;
    // The open window of that class name, if any.
    QWidget *openWindow(const QString &name) const;

    QWidget *showWindow(const QString &name, const tr::ui::WindowFactory &create) override;
    void tellOnBottomLine(const QString &text) override;
    // Shows the window by its registered factory.
    QWidget *showWindow(const QString &name);

    // True when a competition is current; otherwise says what to do first,
    // opens the window for it and returns false. `command` names the menu
    // command behind it in the log.
    bool competitionGate(const QString &command);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape while the main window itself has the keys closes the active
    // window, as Escape inside it does.
    void keyPressEvent(QKeyEvent *event) override;
    // Every key event that reaches the main window itself, for its press rule.
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenus();
    // Whether the last press of `key` acts (gui::KeyPresses::lastActs): asked
    // of the window the keys are in, which saw it, else of the main window.
    // Every key of the main window asks here: its menu keys, Ctrl+F4.
    bool keyActs(const QKeySequence &key) const;
    // The command as the menu shows it: "Admin > Competitors".
    QString commandName(const MenuEntry &entry) const;
    // The main window's one guard: runs `step`; a failure is logged under
    // `operation` and told with `message` (gui::attempt).
    bool attempt(const QString &operation, const tr::gui::FailureMessage &message, const std::function<void()> &step);
    // Runs the command under attempt, the command's name as its operation.
    void runCommand(const MenuEntry &entry);
    // When the window `entry` opens is open on another competition than the
    // current one: brings it forward, says so and how to open the current
    // one's, and returns true.
    bool showsAnotherCompetition(const MenuEntry &entry);
    bool host(const QString &name, const tr::ui::WindowFactory &create, QWidget **shown);
    // Makes it the active window, on top, with the keys.
    void bringToFront(QMdiSubWindow *sub);
    void stampLastUpdate(const QString &command);
    void restorePosition();
    void storePosition();
    // What the window system draws round the window; nothing until it is drawn.
    QMargins frameMargins() const;
    // Moves the window, frame and all, onto a screen where its frame hangs off.
    void keepFrameOnScreen();
    // After a move or resize: the normal place noted, the frame kept on screen.
    void placeChanged();
    void compactAndBackup();
    void exitProgram();
    void showHelp();
    void pageSetup();
    void print();
    QPrinter *printer();

    QMdiArea *mdi_;
    QLabel *bottomLine_;
    std::map<QString, tr::ui::WindowFactory> factories_;
    std::map<QString, QAction *> items_;
    // Every window shown, in load order: the frame the user sees.
    std::vector<std::pair<QString, QPointer<QWidget>>> open_;
    std::unique_ptr<QPrinter> printer_;
    // The keys pressed and released while none of its windows had them.
    tr::gui::KeyPresses presses_;
    bool exited_ = false;
    bool frameChecked_ = false;
    // The place the window has, or restores to, in its normal state: the
    // frame's left and top, the inside's size.
    QRect normalPlace_;
    // The normal place the start gave it, before the frame was known.
    QRect restoredPlace_;
};
