#include "shell/MainWindow.h"

#include "app/CompetitionChoice.h"
#include "app/DatabaseStartup.h"
#include "app/State.h"
#include "shell/MainPlacement.h"
#include "shell/AboutDialog.h"
#include "shell/CompetitionChooserWindow.h"
#include "shell/SplashWindow.h"
#include "shell/SystemSettingsWindow.h"
#include "platform/Database.h"
#include "platform/Settings.h"
#include "platform/gui/FilePickers.h"
#include "platform/gui/KeyGuard.h"
#include "platform/gui/KeyPresses.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "entries/forms/ImportWindow.h"
#include "exchange/forms/BackupWindow.h"
#include "exchange/forms/RestoreWindow.h"
#include "publishing/forms/LineupSheetsWindow.h"
#include "publishing/forms/TeachersTrophy.h"
#include "publishing/forms/TrophyReportsWindow.h"
#include "publishing/forms/TrophyWizardWindow.h"
#include "publishing/forms/ResultsPagesWindow.h"
#include "publishing/forms/ResultsSiteWindow.h"
#include "entries/forms/CompetitorsWindow.h"
#include "entries/forms/CheckInWindow.h"
#include "entries/forms/OnlineEntriesWindow.h"
#include "setup/forms/CompetitionsWindow.h"
#include "setup/forms/CategoriesWindow.h"
#include "setup/forms/SplitAgesWindow.h"
#include "setup/forms/NewCompetitionWizard.h"
#include "setup/forms/EventsWindow.h"
#include "setup/forms/JudgesWindow.h"
#include "setup/forms/DancesWindow.h"
#include "scrutineer/championship/forms/ChampionshipScrutineerWindow.h"
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"
#include "scrutineer/premiership/forms/PremiershipScrutineerWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QSettings>
#include <QStatusBar>
#include <QTime>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace {

using tr::gui::Buttons;
using tr::gui::Icon;

const QString kGateTitle = QStringLiteral("Select Competition");
// What the main window tells when a command fails: the failure's own words
// as a Data Error, as every window tells a failed handler.
const tr::gui::FailureMessage kDataError = tr::ui::ChildWindow::dataError();

// The position is stored in twips, as it always has been: 15 to the pixel.
constexpr float kTwipsPerPixel = 15.0f;
constexpr float kDefaultLeft = 1000;
constexpr float kDefaultTop = 1000;
constexpr float kDefaultWidth = 6500;
constexpr float kDefaultHeight = 6500;
const char *const kPlacementKeys[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
// Beside the place: 1 when the window was maximised, the place then being
// the one it restores to.
const char *const kMaximisedKey = "MainMaximised";

int toPixels(float twips) { return int(std::lround(twips / kTwipsPerPixel)); }
QString toTwips(int pixels) { return QString::number(qlonglong(pixels) * qlonglong(kTwipsPerPixel)); }

// The text to store for `pixels`: the stored text itself while it still
// stands for those pixels, so a value that is no whole number of pixels
// (1000 twips, written elsewhere) is kept as it was, run after run.
QString twipsFor(int pixels, const QVariant &stored) {
    bool ok = false;
    const float twips = stored.toString().toFloat(&ok);
    return ok && toPixels(twips) == pixels ? stored.toString() : toTwips(pixels);
}

QKeySequence key(QKeyCombination k) { return QKeySequence(k); }

// The windows this program can open. A menu item whose window has no entry
// here stays disabled until its window is added.
std::map<QString, tr::ui::WindowFactory> windowFactories(MainWindow *main) {
    return {
        {QStringLiteral("frmSelectCompetition"), [] { return new CompetitionChooserWindow; }},
        {QStringLiteral("frmconfig"), [] { return new SystemSettingsWindow; }},
        {QStringLiteral("frmAbout"), [main] { return new tr::shell::AboutDialog(main); }},
        {QStringLiteral("FrmEvents"), [] { return new tr::setup::CompetitionsWindow; }},
        {QStringLiteral("frmJudges"), [] { return new tr::setup::JudgesWindow; }},
        {QStringLiteral("frmdances"), [] { return new tr::setup::DancesWindow; }},
        {QStringLiteral("frmCategories"), [] { return new tr::setup::CategoriesWindow; }},
        {QStringLiteral("frmgroups"), [] { return new tr::setup::EventsWindow; }},
        {QStringLiteral("frmSplitAges"), [] { return new tr::setup::SplitAgesWindow; }},
        {QStringLiteral("frmWizard"), [] { return new tr::setup::NewCompetitionWizard; }},
        {QStringLiteral("frmCompetitors"), [] { return new tr::entries::CompetitorsWindow; }},
        {QStringLiteral("FrmImport"), [] { return new tr::entries::ImportWindow; }},
        {QStringLiteral("frmRegistration"), [] { return new tr::entries::CheckInWindow; }},
        {QStringLiteral("frmonlinereg"), [] { return new tr::entries::OnlineEntriesWindow; }},
        {QStringLiteral("FrmBackup"), [] { return new tr::exchange::BackupWindow; }},
        {QStringLiteral("FrmRestore"), [] { return new tr::exchange::RestoreWindow; }},
        {QStringLiteral("frmwizardtrophies"), [] { return new tr::publishing::TrophyWizardWindow; }},
        {QStringLiteral("frmtrophies"), [] { return new tr::publishing::TrophyReportsWindow; }},
        {QStringLiteral("FrmReports"), [] { return new tr::publishing::LineupSheetsWindow; }},
        {QStringLiteral("Teachers_Trophy_Report"),
         [main]() -> QWidget * {
             // A report, shown by itself, of the competition current now.
             tr::publishing::teachersTrophyReport(main, {tr::app::Current_Competition_Id,
                                                           tr::app::Current_Competition_Name,
                                                           tr::app::Current_Competition_Date});
             return nullptr;
         }},
        {QStringLiteral("FrmScrutComp"), [] { return new tr::scrut::graded::GradedScrutineerWindow; }},
        {QStringLiteral("FrmScrutPrem"), [] { return new tr::scrut::premiership::PremiershipScrutineerWindow; }},
        {QStringLiteral("FrmHTML2"), [] { return new tr::publishing::ResultsPagesWindow; }},
        {QStringLiteral("frmBirlwick"), [] { return new tr::publishing::ResultsSiteWindow; }},
        {QStringLiteral("FrmScrutChamp"), [] { return new tr::scrut::championship::ChampionshipScrutineerWindow; }},
    };
}

QWidget *frameOf(QWidget *w) {
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        return sub;
    return w;
}

bool isOpen(const QPointer<QWidget> &frame) { return frame && (frame->isVisible() || frame->isMinimized()); }

bool fixedSize(const QWidget *w) { return w->minimumSize() == w->maximumSize(); }

// The screens' available areas, the main screen first.
QList<QRect> availableScreens() {
    QList<QRect> screens;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens << screen->availableGeometry();
    return screens;
}

// The windows behind the current-competition gate show that competition.
bool needsCompetition(const QString &window) {
    for (const MainWindow::MenuEntry &e : MainWindow::menuTable())
        if (e.gate && e.window && window == QLatin1String(e.window))
            return true;
    return false;
}

} // namespace

const std::vector<MainWindow::MenuEntry> &MainWindow::menuTable() {
    using Q = Qt::Key;
    const auto ctrl = Qt::ControlModifier;
    const auto shift = Qt::ShiftModifier;
    const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    static const std::vector<MenuEntry> table = {
        {"mnuFile", "mnuFilePageSetup", "Page Set&up...", {}, nullptr, false, false, &MainWindow::pageSetup},
        {"mnuFile", "mnuFilePrint", "&Print...", {}, nullptr, false, false, &MainWindow::print},
        {"mnuFile", "mnuFileExit", "E&xit", {}, nullptr, false, false, &MainWindow::exitProgram},

        {"mnuMain", "mnuCompetition", "&Competition", key(ctrl | Q::Key_F1), "FrmScrutComp", true, true},
        {"mnuMain", "mnuScrutineer", "C&hampionship", key(ctrl | Q::Key_F2), "FrmScrutChamp", true, true},
        {"mnuMain", "mnuScrutineerPrem", "&Premiership", key(ctrl | Q::Key_F3), "FrmScrutPrem", true, true},

        {"mnuAdmin", "mnuCompetitionWizard", "&New Competition Wizard", key(shift | Q::Key_F1), "frmWizard", false,
         true},
        {"mnuAdmin", "mnuSelectCompetition", "&Select Competition", key(shift | Q::Key_F2), "frmSelectCompetition",
         false, false},
        {"mnuAdmin", nullptr, nullptr, {}, nullptr, false, false},
        {"mnuAdmin", "mnuevents", "C&ompetitions", key(shift | Q::Key_F3), "FrmEvents", false, true},
        {"mnuAdmin", nullptr, nullptr, {}, nullptr, false, false},
        {"mnuAdmin", "mnusections", "&Dance Categories", key(shift | Q::Key_F4), "frmCategories", true, true},
        {"mnuAdmin", "mnudances", "D&ances", key(shift | Q::Key_F5), "frmdances", false, true},
        {"mnuAdmin", nullptr, nullptr, {}, nullptr, false, false},
        {"mnuAdmin", "mnuAgeGroup", "&Events", key(shift | Q::Key_F6), "frmgroups", true, true},
        {"mnuAdmin", "mnujudges", "&Judges", key(shift | Q::Key_F7), "frmJudges", true, true},
        {"mnuAdmin", "mnucompetitors", "&Competitors", key(shift | Q::Key_F8), "frmCompetitors", true, true},
        {"mnuAdmin", "mnusplit", "S&plit Events by Age", key(shift | Q::Key_F9), "frmSplitAges", true, true},
        {"mnuAdmin", nullptr, nullptr, {}, nullptr, false, false},
        {"mnuAdmin", "mnutrophy", "&Trophy Wizard", {}, "frmwizardtrophies", true, true},
        {"mnuAdmin", nullptr, nullptr, {}, nullptr, false, false},
        {"mnuAdmin", "mnubackup", "&Backup", key(shift | Q::Key_F11), "FrmBackup", false, true},
        {"mnuAdmin", "mnurestore", "&Restore", key(shift | Q::Key_F12), "FrmRestore", false, true},
        {"mnuAdmin", nullptr, nullptr, {}, nullptr, false, false},
        {"mnuAdmin", "mnusettings", "S&ystem Settings", key(ctrlShift | Q::Key_F1), "frmconfig", false, true},
        {"mnuAdmin", nullptr, nullptr, {}, nullptr, false, false},
        {"mnuAdmin", "mnuImport", "&Import Delimited Data", key(ctrlShift | Q::Key_F2), "FrmImport", false, true},

        {"mnuReports", "mnustewards", "&Line up sheets", key(ctrlShift | Q::Key_F3), "FrmReports", true, true},
        {"mnuReports", "mnuteachers", "&Teachers Trophy", key(ctrlShift | Q::Key_F4), "Teachers_Trophy_Report", true,
         true},
        {"mnuReports", "mnuoverall", "&Overall Trophies", key(ctrlShift | Q::Key_F5), "frmtrophies", true, true},
        {"mnuReports", "mnuHTML", "&Generate HTML", key(ctrlShift | Q::Key_F6), "FrmHTML2", true, true},
        {"mnuReports", "mnuBirlwick", "Generate &Birlwick", {}, "frmBirlwick", true, true},

        {"mnureg", "mnuregistration", "&Register Competitors", {}, "frmRegistration", true, true},
        {"mnureg", "mnuonlinereg", "&Check Online Registrations", {}, "frmonlinereg", true, true},

        {"mnuHelp", "mnuHelpSearchForHelpOn", "&Search For Help On...", {}, nullptr, false, false, &MainWindow::showHelp},
        {"mnuHelp", nullptr, nullptr, {}, nullptr, false, false},
        {"mnuHelp", "mnuHelpAbout", "&About ", {}, "frmAbout", false, false},
    };
    return table;
}

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tallyreel 2017"));
    // The program's own logo, not the toolkit's: every child window takes it.
    setWindowIcon(QIcon(tr::shell::logoPixmap()));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A window opened over a maximised one (the settings, say) must leave it
    // maximised, not restore it behind the new one.
    mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    // A window that closes hands the keys back to the one last active before
    // it (the one it was opened over), not to the next one opened.
    mdi_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdi_);
    // The bottom line is there from the start, so the area above it keeps
    // its height when the first thing is said there.
    bottomLine_ = new QLabel(this);
    bottomLine_->setObjectName(QStringLiteral("lblBottomLine"));
    bottomLine_->setTextFormat(Qt::PlainText);
    bottomLine_->setFocusPolicy(Qt::NoFocus);
    // A long path is cut at the window's edge, never widening the window;
    // the whole line is in its tip.
    bottomLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(bottomLine_, 1);
    factories_ = windowFactories(this);
    buildMenus();
    restorePosition();
    tr::ui::WindowHost::setInstance(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::tellOnBottomLine(const QString &text) {
    // The time tells a press from the one before it that said the same.
    const QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + text;
    bottomLine_->setText(line);
    bottomLine_->setToolTip(line);
}

void MainWindow::buildMenus() {
    static const std::vector<std::pair<const char *, const char *>> menus = {
        {"mnuFile", "&File"},       {"mnuMain", "&Scrutineer"},   {"mnuAdmin", "&Admin"},
        {"mnuReports", "&Reports"}, {"mnureg", "Re&gistration"}, {"mnuHelp", "&Help"},
    };
    std::map<QString, QMenu *> byName;
    for (const auto &[name, caption] : menus) {
        QMenu *m = menuBar()->addMenu(QString::fromLatin1(caption));
        m->setObjectName(QString::fromLatin1(name));
        byName[QString::fromLatin1(name)] = m;
    }
    for (const MenuEntry &e : menuTable()) {
        QMenu *m = byName.at(QString::fromLatin1(e.menu));
        if (!e.item) {
            m->addSeparator();
            continue;
        }
        QAction *a = m->addAction(QString::fromLatin1(e.caption));
        a->setObjectName(QString::fromLatin1(e.item));
        if (!e.shortcut.isEmpty()) {
            const QKeySequence key = e.shortcut;
            tr::gui::setMenuKey(*a, key, [this, key] { return keyActs(key); });
        }
        items_[a->objectName()] = a;
        connect(a, &QAction::triggered, this, [this, &e] { runCommand(e); });
        if (e.window)
            a->setEnabled(factories_.count(QString::fromLatin1(e.window)) > 0);
    }
    // The results web-site export is not offered.
    QAction *birlwick = items_.at(QStringLiteral("mnuBirlwick"));
    birlwick->setVisible(false);
    birlwick->setEnabled(false);

    // Ctrl+F4 closes the window in front, as in other programs whose windows
    // sit inside a main window; it asks its save question as its close
    // button does. Held down, it closes one window: its repeats, marked or
    // not, reach the next window in front, which tells them from a press.
    const QKeySequence closeKey = key(Qt::ControlModifier | Qt::Key_F4);
    QShortcut *closeWindow =
        tr::gui::makeShortcut(closeKey, this, Qt::WindowShortcut, [this, closeKey] { return keyActs(closeKey); });
    connect(closeWindow, &QShortcut::activated, this, [this] {
        attempt(QStringLiteral("Close window"), kDataError, [this] {
            if (QMdiSubWindow *sub = mdi_->activeSubWindow())
                sub->close();
        });
    });
}

bool MainWindow::keyActs(const QKeySequence &key) const {
    // The window the keys are in saw the key's every press and release;
    // none of them has the keys, the main window did.
    for (QWidget *w = QApplication::focusWidget(); w && w != this; w = w->parentWidget()) {
        auto *sub = qobject_cast<QMdiSubWindow *>(w);
        if (auto *child = qobject_cast<tr::ui::ChildWindow *>(sub ? sub->widget() : w))
            return child->lastKeyActs(key);
    }
    return presses_.lastActs(key);
}

bool MainWindow::event(QEvent *event) {
    presses_.see(*event);
    return QMainWindow::event(event);
}

void MainWindow::setWindowFactory(const QString &window, tr::ui::WindowFactory create) {
    const bool enable = bool(create);
    if (enable)
        factories_[window] = std::move(create);
    else
        factories_.erase(window);
    for (const MenuEntry &e : menuTable())
        if (e.item && e.window && window == QLatin1String(e.window) && QLatin1String(e.item) != "mnuBirlwick")
            items_.at(QString::fromLatin1(e.item))->setEnabled(enable);
}

QAction *MainWindow::menuItem(const QString &item) const {
    const auto it = items_.find(item);
    return it == items_.end() ? nullptr : it->second;
}

QWidget *MainWindow::openWindow(const QString &name) const {
    for (const auto &[n, frame] : open_)
        if (n == name && isOpen(frame)) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(frame.data()))
                return sub->widget();
            return frame.data();
        }
    return nullptr;
}

QString MainWindow::commandName(const MenuEntry &e) const {
    const QMenu *menu = findChild<QMenu *>(QLatin1String(e.menu));
    const QString command = (menu ? menu->title() + QStringLiteral(" > ") : QString()) + QString::fromLatin1(e.caption);
    return QString(command).remove(QLatin1Char('&'));
}

bool MainWindow::attempt(const QString &operation, const tr::gui::FailureMessage &message,
                         const std::function<void()> &step) {
    return tr::gui::attempt(this, tr::ui::failurePlace(this, operation), message, step);
}

void MainWindow::runCommand(const MenuEntry &e) {
    // Whatever a command or the window it opens meets is told here, under
    // the command's name: nothing goes past the menu to Qt's frames.
    const QString command = commandName(e);
    attempt(command, kDataError, [&] {
        if (e.command) {
            (this->*e.command)();
            return;
        }
        if (!e.window)
            return;
        if (e.gate && !competitionGate(command))
            return;
        const QString window = QString::fromLatin1(e.window);
        const auto it = factories_.find(window);
        if (it == factories_.end())
            return;
        if (showsAnotherCompetition(e))
            return;
        if (host(window, it->second, nullptr) && e.stamp)
            stampLastUpdate(command);
    });
}

bool MainWindow::showsAnotherCompetition(const MenuEntry &e) {
    const QString window = QString::fromLatin1(e.window);
    auto *open = qobject_cast<tr::ui::ChildWindow *>(openWindow(window));
    if (!open || !needsCompetition(window) || open->competitionId() == tr::app::Current_Competition_Id)
        return false;
    // One window of a kind at a time: it stays on its own competition, and
    // the secretary learns why the current one's did not open.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(open->frameWindow()))
        bringToFront(sub);
    tr::gui::message(QStringLiteral("The window \"%1\" is open on the competition %2.\r\n"
                                    "To open it on %3, close that window, then choose %4 again.")
                         .arg(open->frameWindow()->windowTitle(), open->competitionName(),
                              tr::app::Current_Competition_Name, commandName(e)),
                     QStringLiteral("Another Competition"), Icon::Information, Buttons::Ok, this);
    return true;
}

QWidget *MainWindow::showWindow(const QString &name, const tr::ui::WindowFactory &create) {
    QWidget *shown = nullptr;
    host(name, create, &shown);
    return shown;
}

QWidget *MainWindow::showWindow(const QString &name) {
    const auto it = factories_.find(name);
    if (it == factories_.end())
        return nullptr;
    return showWindow(name, it->second);
}

bool MainWindow::host(const QString &name, const tr::ui::WindowFactory &create, QWidget **shown) {
    open_.erase(std::remove_if(open_.begin(), open_.end(), [](const auto &o) { return o.second.isNull(); }),
                open_.end());
    if (QWidget *w = openWindow(name)) {
        QWidget *frame = frameOf(w);
        if (auto *sub = qobject_cast<QMdiSubWindow *>(frame)) {
            bringToFront(sub);
        } else {
            frame->raise();
            frame->activateWindow();
        }
        if (shown)
            *shown = w;
        return true;
    }
    if (!create)
        return false;
    QWidget *w = create();
    if (!w)
        return true; // the command did its work itself
    if (w->objectName().isEmpty())
        w->setObjectName(name);
    auto *child = qobject_cast<tr::ui::ChildWindow *>(w);
    if (child && !child->load()) {
        delete w;
        return false;
    }
    w->setAttribute(Qt::WA_DeleteOnClose);

    const bool ownWindow = !child && (qobject_cast<QDialog *>(w) || (w->parentWidget() && w->isWindow()));
    if (ownWindow) {
        // Dialog-style windows (the About box) stand on their own.
        if (!w->parentWidget())
            w->setParent(this, w->windowFlags());
        open_.emplace_back(name, w);
        w->show();
        w->raise();
        w->activateWindow();
    } else {
        const QSize size = w->size();
        Qt::WindowFlags flags = Qt::SubWindow;
        if (fixedSize(w))
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                     Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        QMdiSubWindow *sub = mdi_->addSubWindow(w, flags);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // The frame's menu shows Ctrl+F4 beside Close; the key itself is the
        // main window's, which two frames' menus would otherwise make ambiguous.
        if (QMenu *menu = sub->systemMenu())
            for (QAction *a : menu->actions())
                a->setShortcutContext(Qt::WidgetShortcut);
        sub->setWindowIcon(windowIcon());
        open_.emplace_back(name, sub);
        const auto placement = child ? child->placement() : tr::ui::ChildWindow::Placement::AsSized;
        // The normal geometry comes first, also for a window that opens
        // maximised: restoring it gives back its own size, not a title bar.
        sub->show();
        const QSize frame = sub->size() - sub->contentsRect().size();
        sub->resize(size + frame);
        // The area puts a new window where it overlaps the others least,
        // which can leave it partly out of view: it opens, and restores, whole.
        const QSize area = mdi_->viewport()->size();
        sub->move(std::max(0, std::min(sub->x(), area.width() - sub->width())),
                  std::max(0, std::min(sub->y(), area.height() - sub->height())));
        if (placement == tr::ui::ChildWindow::Placement::Centred) {
            const QSize view = mdi_->viewport()->size();
            sub->move(std::max(0, (view.width() - sub->width()) / 2), std::max(0, (view.height() - sub->height()) / 2));
        }
        if (placement == tr::ui::ChildWindow::Placement::Maximised)
            sub->showMaximized();
        bringToFront(sub);
    }
    if (shown)
        *shown = w;
    return true;
}

void MainWindow::bringToFront(QMdiSubWindow *sub) {
    // The area activates a window only when it is not the active one already
    // and leaves the focus where it was when nothing in it asks for it: a
    // window opened maximised under a floating one would get neither the top
    // nor the keys, which would still go to the other window.
    mdi_->setActiveSubWindow(sub);
    sub->raise();
    QWidget *w = sub->widget();
    const auto inside = [w](const QWidget *f) { return f && (f == w || w->isAncestorOf(f)); };
    if (!inside(QApplication::focusWidget()) || !inside(focusWidget()))
        tr::ui::focusInside(w);
}

bool MainWindow::competitionGate(const QString &command) {
    if (tr::app::Current_Competition_Id != 0)
        return true;
    int count = 0;
    if (!attempt(command + QStringLiteral(": count competitions"),
                 {QStringLiteral("Unable to open database ") + tr::app::Database_Path(), QString()}, [&] {
                     tr::Database db = tr::Database::open(tr::app::Database_Path(), tr::app::Db_Password);
                     count = tr::app::Count_Competitions(db);
                 }))
        return false;
    if (count < 1) {
        tr::gui::message(QStringLiteral("You are required to create a new competition first!"), kGateTitle,
                         Icon::Exclamation, Buttons::Ok, this);
        showWindow(QStringLiteral("FrmEvents"));
    } else {
        tr::gui::message(QStringLiteral("You are required to select an existing competition first!"), kGateTitle,
                         Icon::Exclamation, Buttons::Ok, this);
        showWindow(QStringLiteral("frmSelectCompetition"));
    }
    return false;
}

void MainWindow::stampLastUpdate(const QString &command) {
    // The stamp is the whole database's: no competition of its own.
    attempt(command + QStringLiteral(": stamp last update"), kDataError, [] {
        tr::Database db = tr::Database::open(tr::app::Database_Path(), tr::app::Db_Password);
        tr::app::Stamp_Last_Update(db);
    });
}

void MainWindow::restorePosition() {
    QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
    s.beginGroup(QStringLiteral("Settings"));
    const auto read = [&s](const char *k, float def) {
        bool ok = false;
        const float v = s.value(QString::fromLatin1(k)).toString().toFloat(&ok);
        return ok ? v : def;
    };
    // Nothing saved yet: the first start opens maximised, so every window
    // it holds is shown whole.
    std::optional<QRect> saved;
    if (std::any_of(std::begin(kPlacementKeys), std::end(kPlacementKeys),
                    [&s](const char *k) { return s.contains(QString::fromLatin1(k)); }))
        saved = QRect(toPixels(read("MainLeft", kDefaultLeft)), toPixels(read("MainTop", kDefaultTop)),
                      toPixels(read("MainWidth", kDefaultWidth)), toPixels(read("MainHeight", kDefaultHeight)));
    const bool maximised = s.value(QString::fromLatin1(kMaximisedKey)).toString() == QLatin1String("1");
    // The frame is not drawn yet: its size counts once the window is shown (keepFrameOnScreen).
    const tr::shell::MainPlacement p = tr::shell::placeMainWindow(saved, availableScreens(), maximised);
    move(p.normal.topLeft());
    resize(p.normal.size());
    normalPlace_ = restoredPlace_ = p.normal;
    if (p.maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

QMargins MainWindow::frameMargins() const {
    const QRect outer = frameGeometry(), inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void MainWindow::keepFrameOnScreen() {
    // Once, when first shown in its normal state with the frame round it, at
    // the place restored: a place the user has chosen since is the user's.
    if (frameChecked_ || !isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized |
                                                           Qt::WindowFullScreen)))
        return;
    const QMargins frame = frameMargins();
    const QRect now(pos(), size());
    if (frame.isNull() && now == restoredPlace_)
        return;
    frameChecked_ = true;
    if (now != restoredPlace_)
        return;
    const tr::shell::MainPlacement p = tr::shell::placeMainWindow(now, availableScreens(), false, frame);
    if (p.normal != now) {
        move(p.normal.topLeft());
        resize(p.normal.size());
    }
}

void MainWindow::placeChanged() {
    if (isVisible() && windowState() == Qt::WindowNoState)
        normalPlace_ = QRect(pos(), size());
    keepFrameOnScreen();
}

void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    keepFrameOnScreen();
}

void MainWindow::moveEvent(QMoveEvent *event) {
    QMainWindow::moveEvent(event);
    placeChanged();
}

void MainWindow::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    placeChanged();
}

void MainWindow::storePosition() {
    tr::SettingsStore s;
    s.beginGroup(QStringLiteral("Settings"));
    const bool maximised = isMaximized();
    // Maximised, the place kept is the one it restores to.
    const QRect place = maximised ? normalPlace_ : QRect(pos(), size());
    const int pixels[] = {place.x(), place.y(), place.width(), place.height()};
    for (int i = 0; i < 4; ++i) {
        const QString k = QString::fromLatin1(kPlacementKeys[i]);
        s.setValue(k, twipsFor(pixels[i], s.value(k)));
    }
    s.setValue(QString::fromLatin1(kMaximisedKey), maximised ? QStringLiteral("1") : QStringLiteral("0"));
}

void MainWindow::exitProgram() { close(); }

void MainWindow::compactAndBackup() {
    QString text;
    const tr::app::ExitCompaction done = tr::app::Compact_At_Exit(tr::app::Data_Folder, tr::app::Db_Password, &text);
    const Icon icon = done == tr::app::ExitCompaction::Done       ? Icon::None
                      : done == tr::app::ExitCompaction::NoBackup ||
                              done == tr::app::ExitCompaction::BackedUpWithWarning
                          ? Icon::Exclamation
                          : Icon::Critical;
    // The last thing the program says: kept in the log too, for whoever
    // looks at the database files afterwards.
    if (done != tr::app::ExitCompaction::Done)
        tr::logFailure(tr::ui::failurePlace(this, QStringLiteral("Compact database at exit")), text);
    tr::gui::message(text, QString(), icon, Buttons::Ok, this);
}

void MainWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && mdi_->activeSubWindow())
        if (auto *w = qobject_cast<tr::ui::ChildWindow *>(mdi_->activeSubWindow()->widget()); w && w->isVisible()) {
            // Passed up by a control of a window that leaves it to them (the
            // desk): it stays open. A held Escape's repeats close nothing:
            // the window saw the key's every press and release.
            if (w->closesOnEscapeFromOutside() && w->keyActs(*event))
                w->closeWindow();
            return;
        }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event) {
    if (exited_) {
        event->accept();
        return;
    }
    // Most recently opened first; any window may refuse (a failed save), and
    // then the program stays open.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        QPointer<QWidget> frame = it->second;
        if (!isOpen(frame))
            continue;
        if (!frame->close()) {
            event->ignore();
            return;
        }
        delete frame.data(); // its connection must be gone before the compaction
    }
    open_.clear();
    if (!isMinimized())
        storePosition();
    compactAndBackup();
    exited_ = true;
    if (tr::ui::WindowHost::instance() == this)
        tr::ui::WindowHost::setInstance(nullptr);
    event->accept();
}

void MainWindow::showHelp() {
    const QString path = tr::app::Data_Folder + QStringLiteral("Tallyreel.chm");
    if (!QFileInfo(path).isFile() || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        tr::gui::message(QStringLiteral("Unable to open the help file ") + path, QString(), Icon::None, Buttons::Ok,
                         this);
}

QPrinter *MainWindow::printer() {
    // Made on first use: finding the printers can take a while.
    if (!printer_)
        printer_ = std::make_unique<QPrinter>();
    return printer_.get();
}

void MainWindow::pageSetup() {
    QPageSetupDialog dlg(printer(), this);
    dlg.setWindowTitle(QStringLiteral("Page Setup"));
    tr::gui::execGuarded(dlg);
}

void MainWindow::print() {
    if (!mdi_->activeSubWindow())
        return;
    // No window offers text to print: the dialog only chooses the printer.
    QPrintDialog dlg(printer(), this);
    dlg.setWindowTitle(QStringLiteral("Print"));
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    tr::gui::execChoosingOnly(dlg);
}
