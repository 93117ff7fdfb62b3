/*
 * Drives the real main window through its menu items, keys and exit path against a scratch
 * database from the AppDb fixture, with scripted message boxes answering for the user. Stub child
 * windows replace real ones through setWindowFactory where a test only needs to see which window
 * opens, the order windows unload in, or whether a failed save stops exit. Exit tests drop the
 * fixture's own connection before closing, because close compacts and backs up the file, then
 * reopen it to inspect the result. Placement tests write the stored place in twips, 15 to a pixel,
 * and read back pos and size. Layout tests walk each window's widget tree for controls that cover
 * one another.
 */
#include "app/CompetitionChoice.h"
#include "app/State.h"
#include "shell/MainWindow.h"
#include "shell/CompetitionChooserWindow.h"
#include "shell/SplashWindow.h"
#include "setup/forms/CompetitionsWindow.h"
#include "setup/forms/DancesWindow.h"
#include "ui/forms/Controls.h"

#include "SmallDisk.h"
#include "TestDb.h"
#include "UserInput.h"
#include "platform/FailureLog.h"
#include "platform/gui/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

#include <functional>
#include <map>
#include <memory>

#include <sys/stat.h>

using tr::gui::ScriptedMessages;

namespace {

// Stands in for a window that later work builds.
class StubWindow : public tr::ui::ChildWindow {
public:
    // Named as the form it replaces, so openWindow finds it under that name. The line edit gives
    // tests a control inside the window to focus and send keys to, so a key has to travel up from
    // it to reach the window's own handling.
    explicit StubWindow(const QString &name) {
        setObjectName(name);
        resize(300, 200);
        edit = new QLineEdit(this);
        edit->setGeometry(10, 10, 100, 20);
    }
    // What saveChanges reports. A test sets it to false to make the save fail during exit and
    // check that the program stays open.
    bool saveResult = true;
    QLineEdit *edit;

    // Names of stubs whose onUnload ran, in the order they ran. It is a function-local static so
    // it outlives each window, and tests clear it just before the step they check.
    static QStringList &unloads() {
        static QStringList log;
        return log;
    }

protected:
    // Loading only opens the database through the base class; the stub has no data of its own to
    // fill.
    void onLoad() override { openDatabase(); }
    bool saveChanges() override { return saveResult; }
    // Logs the name before handing on to ChildWindow, so the log order is the order the main
    // window unloads its children in.
    bool onUnload() override {
        unloads() << objectName();
        return ChildWindow::onUnload();
    }
};

// Each call to the factory builds a fresh stub. The name is captured by value, so the lambda stays
// valid after the argument is gone.
tr::ui::WindowFactory stub(const QString &name) {
    return [name] { return new StubWindow(name); };
}

class MainWindowTest : public trtest::AppDb {
protected:
    // Each test starts with no stored main-window place, so the window opens as on a first start.
    // It also starts with last_update at a fixed old stamp, so a test sees whether a command
    // stamped the database by comparing against that value.
    void SetUp() override {
        AppDb::SetUp();
        QSettings(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel")).remove(QStringLiteral("Settings"));
        db().exec("UPDATE database_info SET last_update = '2000-01-01 00:00:00'");
    }
    // Shown at once, because tests read its position, maximised state and active child windows as
    // a user would see them.
    std::unique_ptr<MainWindow> makeMain() {
        auto m = std::make_unique<MainWindow>();
        m->show();
        return m;
    }
    // Read straight from the database: the stamp that stamping commands overwrite.
    QString lastUpdate() { return db().scalar("SELECT last_update FROM database_info").toString(); }
    // An ASSERT inside a void helper ends only this helper, not the calling test. A missing or
    // disabled item is reported, and the test then goes on without the trigger.
    void trigger(MainWindow &m, const char *item) {
        QAction *a = m.menuItem(QString::fromLatin1(item));
        ASSERT_TRUE(a) << item;
        ASSERT_TRUE(a->isEnabled()) << item;
        a->trigger();
    }
    // Exit closes every window and compacts: the fixture's own connection
    // must go first.
    void exitMain(MainWindow &m) {
        // Dropped first so no second handle is open on the file that exit compacts and backs up.
        // Reopened afterwards so checks after exit read the compacted file.
        db_.reset();
        m.close();
        db_.emplace(open());
    }
};

} // namespace

// Within each menu, and on the menu bar, every item has a letter of its own
// (Alt+A then C opens one window, not a walk between two items), hidden
// items too, and every item has one.
TEST_F(MainWindowTest, EachMenusAccessLettersAreItsOwn) {
    // Letters only need to be unique within one list, so the bar and each menu are checked
    // separately.
    auto m = makeMain();
    QList<QMenu *> menus;
    QList<QAction *> bar = m->menuBar()->actions();
    for (QAction *a : bar)
        if (a->menu())
            menus << a->menu();
    // Six menus on the bar. A menu added without updating the tables in the next test fails here
    // first.
    ASSERT_EQ(menus.size(), 6);
    // Groups each caption by the key its '&' marks (for example "&File" gives F) and flags any key
    // held by two captions. Separators carry no text and are skipped; any other item without a
    // marked letter fails.
    const auto lettersOf = [](const QList<QAction *> &items, const QString &where) {
        std::map<int, QStringList> byLetter;
        for (const QAction *a : items) {
            if (a->isSeparator())
                continue;
            const QKeySequence letter = QKeySequence::mnemonic(a->text());
            EXPECT_FALSE(letter.isEmpty()) << where.toStdString() << ": " << a->text().toStdString() << " has no letter";
            // letter[0].key() drops the Alt, so captions are grouped by the bare key.
            if (!letter.isEmpty())
                byLetter[letter[0].key()] << QString(a->text()).remove(QLatin1Char('&'));
        }
        for (const auto &[letter, captions] : byLetter)
            EXPECT_EQ(captions.size(), 1) << where.toStdString() << ": "
                                          << QKeySequence(letter).toString().toStdString() << " is the letter of "
                                          << captions.join(QStringLiteral(", ")).toStdString();
    };
    lettersOf(bar, QStringLiteral("the menu bar"));
    for (QMenu *menu : menus)
        lettersOf(menu->actions(), menu->title().remove(QLatin1Char('&')));
}

// Checks the menus' object names, captions, shortcuts, membership and order against fixed tables,
// and checks that enabling follows whether a window can be made.
TEST_F(MainWindowTest, MenusHaveTheirCaptionsShortcutsAndNames) {
    auto m = makeMain();
    EXPECT_EQ(m->windowTitle(), "Tallyreel 2017");
    ASSERT_TRUE(m->mdiArea());

    // Menu object name and caption. "Re&gistration" marks its third letter, so its access key is
    // Alt+G.
    const std::pair<const char *, const char *> menus[] = {
        {"mnuFile", "&File"},       {"mnuMain", "&Scrutineer"},   {"mnuAdmin", "&Admin"},
        {"mnuReports", "&Reports"}, {"mnureg", "Re&gistration"}, {"mnuHelp", "&Help"},
    };
    for (const auto &[name, caption] : menus) {
        auto *menu = m->findChild<QMenu *>(name);
        ASSERT_TRUE(menu) << name;
        EXPECT_EQ(menu->title(), caption);
    }

    struct Item {
        const char *menu;
        const char *name;
        const char *caption;
        const char *shortcut;
    };
    // An empty shortcut string means the item must have none, since toString of an empty sequence
    // is empty.
    const Item items[] = {
        {"mnuFile", "mnuFilePageSetup", "Page Set&up...", ""},
        {"mnuFile", "mnuFilePrint", "&Print...", ""},
        {"mnuFile", "mnuFileExit", "E&xit", ""},
        {"mnuMain", "mnuCompetition", "&Competition", "Ctrl+F1"},
        {"mnuMain", "mnuScrutineer", "C&hampionship", "Ctrl+F2"},
        {"mnuMain", "mnuScrutineerPrem", "&Premiership", "Ctrl+F3"},
        {"mnuAdmin", "mnuCompetitionWizard", "&New Competition Wizard", "Shift+F1"},
        {"mnuAdmin", "mnuSelectCompetition", "&Select Competition", "Shift+F2"},
        {"mnuAdmin", "mnuevents", "C&ompetitions", "Shift+F3"},
        {"mnuAdmin", "mnusections", "&Dance Categories", "Shift+F4"},
        {"mnuAdmin", "mnudances", "D&ances", "Shift+F5"},
        {"mnuAdmin", "mnuAgeGroup", "&Events", "Shift+F6"},
        {"mnuAdmin", "mnujudges", "&Judges", "Shift+F7"},
        {"mnuAdmin", "mnucompetitors", "&Competitors", "Shift+F8"},
        {"mnuAdmin", "mnusplit", "S&plit Events by Age", "Shift+F9"},
        {"mnuAdmin", "mnutrophy", "&Trophy Wizard", ""},
        {"mnuAdmin", "mnubackup", "&Backup", "Shift+F11"},
        {"mnuAdmin", "mnurestore", "&Restore", "Shift+F12"},
        {"mnuAdmin", "mnusettings", "S&ystem Settings", "Ctrl+Shift+F1"},
        {"mnuAdmin", "mnuImport", "&Import Delimited Data", "Ctrl+Shift+F2"},
        {"mnuReports", "mnustewards", "&Line up sheets", "Ctrl+Shift+F3"},
        {"mnuReports", "mnuteachers", "&Teachers Trophy", "Ctrl+Shift+F4"},
        {"mnuReports", "mnuoverall", "&Overall Trophies", "Ctrl+Shift+F5"},
        {"mnuReports", "mnuHTML", "&Generate HTML", "Ctrl+Shift+F6"},
        {"mnuReports", "mnuBirlwick", "Generate &Birlwick", ""},
        {"mnureg", "mnuregistration", "&Register Competitors", ""},
        {"mnureg", "mnuonlinereg", "&Check Online Registrations", ""},
        {"mnuHelp", "mnuHelpSearchForHelpOn", "&Search For Help On...", ""},
        {"mnuHelp", "mnuHelpAbout", "&About ", ""},
    };
    // Names in the table, used further down to catch any named action the table leaves out.
    QStringList seen;
    for (const Item &i : items) {
        auto *a = m->findChild<QAction *>(i.name);
        ASSERT_TRUE(a) << i.name;
        EXPECT_EQ(a->text(), i.caption) << i.name;
        EXPECT_EQ(a->shortcut().toString(), i.shortcut) << i.name;
        EXPECT_TRUE(m->findChild<QMenu *>(i.menu)->actions().contains(a)) << i.name;
        seen << i.name;
    }
    // Admin's separators stand where the menu groups its commands.
    QStringList admin;
    // Writes "-" for each separator so the expected string shows where the groups break.
    for (QAction *a : m->findChild<QMenu *>("mnuAdmin")->actions())
        admin << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(admin.join(' '), "mnuCompetitionWizard mnuSelectCompetition - mnuevents - mnusections mnudances - "
                               "mnuAgeGroup mnujudges mnucompetitors mnusplit - mnutrophy - mnubackup mnurestore - "
                               "mnusettings - mnuImport");

    // The menu bar, and every menu item by item with its separators, in order.
    QStringList bar;
    // The bar entries are actions that hold menus, so the menu's object name stands for each.
    for (QAction *a : m->menuBar()->actions())
        bar << (a->menu() ? a->menu()->objectName() : a->objectName());
    EXPECT_EQ(bar.join(' '), "mnuFile mnuMain mnuAdmin mnuReports mnureg mnuHelp");
    const std::pair<const char *, const char *> order[] = {
        {"mnuFile", "mnuFilePageSetup mnuFilePrint mnuFileExit"},
        {"mnuMain", "mnuCompetition mnuScrutineer mnuScrutineerPrem"},
        {"mnuReports", "mnustewards mnuteachers mnuoverall mnuHTML mnuBirlwick"},
        {"mnureg", "mnuregistration mnuonlinereg"},
        {"mnuHelp", "mnuHelpSearchForHelpOn - mnuHelpAbout"},
    };
    for (const auto &[menu, expected] : order) {
        QStringList got;
        for (QAction *a : m->findChild<QMenu *>(menu)->actions())
            got << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        EXPECT_EQ(got.join(' '), expected) << menu;
    }
    // Every item is in the table above, and each access key is the one its caption marks.
    for (QAction *a : m->findChildren<QAction *>()) {
        // Skips separators, actions that hold a submenu and unnamed actions, none of which are
        // commands in the table.
        if (a->isSeparator() || a->menu() || a->objectName().isEmpty())
            continue;
        EXPECT_TRUE(seen.contains(a->objectName())) << a->objectName().toStdString();
    }
    // Two captions whose marked letter is not the first, "Page Set&up..." and "E&xit": Alt+U and
    // Alt+X.
    EXPECT_EQ(QKeySequence::mnemonic(m->menuItem("mnuFilePageSetup")->text()), QKeySequence(Qt::ALT | Qt::Key_U));
    EXPECT_EQ(QKeySequence::mnemonic(m->menuItem("mnuFileExit")->text()), QKeySequence(Qt::ALT | Qt::Key_X));

    // This export item starts hidden and disabled. Giving it a factory must not enable it, unlike
    // every other item checked next.
    auto *birlwick = m->menuItem("mnuBirlwick");
    EXPECT_FALSE(birlwick->isVisible());
    EXPECT_FALSE(birlwick->isEnabled());
    m->setWindowFactory("frmBirlwick", stub("frmBirlwick"));
    EXPECT_FALSE(birlwick->isEnabled()) << "nothing may show it";

    // An item is on while its window can be made, and off without it.
    for (const char *on : {"mnuSelectCompetition", "mnusettings", "mnuHelpAbout", "mnuFileExit", "mnuevents",
                           "mnujudges", "mnudances", "mnusections", "mnuAgeGroup", "mnucompetitors", "mnusplit",
                           "mnuCompetitionWizard", "mnuImport", "mnuregistration", "mnuonlinereg", "mnubackup",
                           "mnurestore", "mnutrophy", "mnustewards", "mnuteachers", "mnuoverall", "mnuCompetition",
                           "mnuScrutineerPrem", "mnuHTML", "mnuScrutineer"})
        EXPECT_TRUE(m->menuItem(on)->isEnabled()) << on;
    // An empty factory turns the trophy item off and a stub turns it back on: enabling follows
    // whether the window can be made.
    m->setWindowFactory("frmwizardtrophies", {});
    for (const char *off : {"mnutrophy"})
        EXPECT_FALSE(m->menuItem(off)->isEnabled()) << off;
    m->setWindowFactory("frmwizardtrophies", stub("frmwizardtrophies"));
    EXPECT_TRUE(m->menuItem("mnutrophy")->isEnabled());
}

// With no competition stored, a gated command shows one Ok warning and opens the competitions list
// instead of its own window. Nothing is stamped.
TEST_F(MainWindowTest, GateWithNoCompetitionsOpensTheCompetitionsList) {
    auto m = makeMain();
    m->setWindowFactory("FrmEvents", stub("FrmEvents"));
    m->setWindowFactory("FrmScrutComp", stub("FrmScrutComp"));
    ScriptedMessages msgs;
    trigger(*m, "mnuCompetition");
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last()->text, "You are required to create a new competition first!");
    EXPECT_EQ(msgs.last()->title, "Select Competition");
    EXPECT_EQ(msgs.last()->icon, tr::gui::Icon::Exclamation);
    EXPECT_EQ(msgs.last()->buttons, tr::gui::Buttons::Ok);
    EXPECT_TRUE(m->openWindow("FrmEvents"));
    EXPECT_FALSE(m->openWindow("FrmScrutComp"));
    EXPECT_FALSE(m->openWindow("frmSelectCompetition"));
    EXPECT_EQ(lastUpdate(), "2000-01-01 00:00:00");
}

// Two competitions are added with their names out of order. Row 0 of the chooser later turns out
// to be "A Games", the second one added, so the list is not in the order the rows were added.
TEST_F(MainWindowTest, GateWithCompetitionsOpensTheChooserAndTheChoiceOpensTheWindow) {
    trtest::addCompetition(db(), "B Games", "2016");
    const int a = trtest::addCompetition(db(), "A Games", "2015");
    auto m = makeMain();
    m->setWindowFactory("FrmEvents", stub("FrmEvents"));
    m->setWindowFactory("FrmScrutComp", stub("FrmScrutComp"));
    ScriptedMessages msgs;
    trigger(*m, "mnuCompetition");
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last()->text, "You are required to select an existing competition first!");
    EXPECT_EQ(msgs.last()->title, "Select Competition");
    EXPECT_EQ(msgs.last()->icon, tr::gui::Icon::Exclamation);
    auto *chooser = qobject_cast<CompetitionChooserWindow *>(m->openWindow("frmSelectCompetition"));
    ASSERT_TRUE(chooser);
    EXPECT_FALSE(m->openWindow("FrmScrutComp"));
    EXPECT_FALSE(m->openWindow("FrmEvents"));
    EXPECT_EQ(lastUpdate(), "2000-01-01 00:00:00");
    // The chooser sits in an MDI subwindow and opens maximised there.
    ASSERT_TRUE(chooser->parentWidget()) ;
    ASSERT_STREQ(chooser->parentWidget()->metaObject()->className(), "QMdiSubWindow");
    EXPECT_TRUE(static_cast<QMdiSubWindow *>(chooser->parentWidget())->isMaximized());

    // Asking again only brings the open chooser to the front; its list is
    // not filled again.
    trtest::addCompetition(db(), "C Games", "2017");
    // A third competition was added while the chooser is open. The list still counts 2, so the
    // second request reused the open window without refilling it.
    trigger(*m, "mnuSelectCompetition");
    EXPECT_EQ(m->openWindow("frmSelectCompetition"), chooser);
    EXPECT_EQ(m->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(chooser->findChild<QListWidget *>("LstComp")->count(), 2);

    // Choosing row 0 sets the current-competition globals and closes the chooser. The title stays
    // as it was, without the competition in it.
    chooser->chooseRow(0);
    QApplication::processEvents();
    EXPECT_EQ(tr::app::Current_Competition_Id, a);
    EXPECT_EQ(tr::app::Current_Competition_Name, "A Games");
    EXPECT_EQ(tr::app::Current_Competition_Date, "2015");
    EXPECT_FALSE(m->openWindow("frmSelectCompetition"));
    EXPECT_EQ(m->windowTitle(), "Tallyreel 2017");

    // With a competition chosen, the same command passes the gate silently, opens its window and
    // stamps the database.
    msgs.clear();
    trigger(*m, "mnuCompetition");
    EXPECT_TRUE(msgs.shown().empty());
    EXPECT_TRUE(m->openWindow("FrmScrutComp"));
    EXPECT_NE(lastUpdate(), "2000-01-01 00:00:00");
}

// Settings and competition selection need no competition. Settings stamps the database; selection
// leaves the stamp alone.
TEST_F(MainWindowTest, UngatedCommandsOpenWithoutACompetitionAndStampWhereTheyShould) {
    auto m = makeMain();
    ScriptedMessages msgs;
    trigger(*m, "mnusettings");
    QWidget *config = m->openWindow("frmconfig");
    ASSERT_TRUE(config);
    EXPECT_TRUE(msgs.shown().empty());
    EXPECT_NE(lastUpdate(), "2000-01-01 00:00:00");
    // The settings window has a fixed size, so it opens at that size rather than maximised.
    EXPECT_FALSE(static_cast<QMdiSubWindow *>(config->parentWidget())->isMaximized()) << "fixed size";
    config->parentWidget()->close();

    // Resets the stamp so the next check shows that choosing a competition does not write one.
    db().exec("UPDATE database_info SET last_update = '2000-01-01 00:00:00'");
    trigger(*m, "mnuSelectCompetition");
    EXPECT_TRUE(m->openWindow("frmSelectCompetition"));
    EXPECT_EQ(lastUpdate(), "2000-01-01 00:00:00") << "choosing a competition is not stamped";
}

// Escape closes only the active window, here the one opened last.
TEST_F(MainWindowTest, EscapeClosesTheActiveChildWindow) {
    auto m = makeMain();
    m->setWindowFactory("frmJudges", stub("frmJudges"));
    m->setWindowFactory("frmdances", stub("frmdances"));
    ScriptedMessages msgs;
    // A competition id is set so the judges and dances commands pass the gate. The cast matches
    // the global's 16-bit type.
    tr::app::Current_Competition_Id = qint16(trtest::addCompetition(db()));
    trigger(*m, "mnujudges");
    trigger(*m, "mnudances");
    ASSERT_EQ(m->mdiArea()->subWindowList().size(), 2);
    auto *dances = static_cast<StubWindow *>(m->openWindow("frmdances"));
    // The key goes to the stub's line edit, not to the window, so it has to be handled above the
    // focused control.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dances->edit, &esc);
    QApplication::processEvents();
    EXPECT_FALSE(m->openWindow("frmdances"));
    EXPECT_TRUE(m->openWindow("frmJudges"));
}

// Ctrl+F4 closes the window in front, whatever of it has the keys, after
// its save question; the one behind it stays.
TEST_F(MainWindowTest, CtrlF4ClosesTheActiveChildWindow) {
    auto m = makeMain();
    m->setWindowFactory("frmJudges", stub("frmJudges"));
    m->setWindowFactory("frmdances", stub("frmdances"));
    ScriptedMessages msgs;
    tr::app::Current_Competition_Id = qint16(trtest::addCompetition(db()));
    trigger(*m, "mnujudges");
    trigger(*m, "mnudances");
    ASSERT_EQ(m->mdiArea()->subWindowList().size(), 2);
    // The main window is made active so the key reaches it as it would from a user.
    ASSERT_TRUE(trtest::activate(m.get()));
    auto *dances = static_cast<StubWindow *>(m->openWindow("frmdances"));
    dances->edit->setFocus();
    // Marked changed so closing asks the save question. Answering No closes the window without
    // calling saveChanges.
    dances->setChanged(true);
    msgs.answer(tr::gui::Answer::No);
    QKeyEvent ctrlF4(QEvent::KeyPress, Qt::Key_F4, Qt::ControlModifier);
    QApplication::sendEvent(dances->edit, &ctrlF4);
    QApplication::processEvents();
    EXPECT_TRUE(msgs.sawText(QStringLiteral("Do you want to save your changes? ")));
    EXPECT_FALSE(m->openWindow("frmdances"));
    EXPECT_TRUE(m->openWindow("frmJudges"));
}

// Exit unloads each open window, compacts the database, shows one message, and stores the place
// for the next start.
TEST_F(MainWindowTest, ExitClosesEveryWindowCompactsAndKeepsThePosition) {
    trtest::addCompetition(db(), "A", "2015");
    {
        auto m = makeMain();
        m->setWindowFactory("frmJudges", stub("frmJudges"));
        m->setWindowFactory("frmdances", stub("frmdances"));
        m->setWindowFactory("FrmEvents", stub("FrmEvents"));
        tr::app::Current_Competition_Id = 1;
        trigger(*m, "mnujudges");
        trigger(*m, "mnusettings");
        trigger(*m, "mnuevents");
        trigger(*m, "mnudances");
        // The judges window is already open: it is only brought to the front and is not loaded a
        // second time.
        trigger(*m, "mnujudges"); // already open: only brought to the front
        // Cleared so that only the unloads done by exit are logged.
        StubWindow::unloads().clear();
        m->move(123, 77);
        m->resize(600, 440); // on the screen the tests run on
        ScriptedMessages msgs;
        exitMain(*m);
        EXPECT_FALSE(m->isVisible());
        EXPECT_TRUE(m->mdiArea()->subWindowList().isEmpty());
        // Latest loaded first: dances, then events, then judges, which was loaded first and not
        // again. The settings window is a real form, not a stub, so it does not log.
        EXPECT_EQ(StubWindow::unloads().join(' '), "frmdances FrmEvents frmJudges") << "latest loaded first";
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_EQ(msgs.last()->text, "Database compacted and backed up!");
        EXPECT_EQ(msgs.last()->title, "Tallyreel");
        EXPECT_TRUE(QFile::exists(folder() + "Tallyreel.bak"));
        EXPECT_FALSE(QFile::exists(folder() + "TallyreelTemp.mdb"));
        EXPECT_EQ(tr::app::Count_Competitions(db()), 1) << "the compacted copy holds the data";
    }
    // A new main window reads back the place stored by the first: 123,77 and 600x440 pixels.
    auto again = makeMain();
    EXPECT_EQ(again->pos(), QPoint(123, 77));
    EXPECT_EQ(again->size(), QSize(600, 440));

    // Minimised at exit: the stored position stays.
    again->move(5, 5);
    again->showMinimized();
    ScriptedMessages msgs;
    exitMain(*again);
    QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
    EXPECT_EQ(s.value("Settings/MainLeft").toString(), "1845");
    EXPECT_EQ(s.value("Settings/MainHeight").toString(), "6600");
}

// Puts the database on a nearly full small disk so the exit's copy cannot be written, and checks
// the message and the untouched file.
TEST_F(MainWindowTest, ExitOnAFullDiskSaysNoBackupWasMadeAndTheDatabaseIsUnchanged) {
    trtest::SmallDisk disk;
    ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
    // A folder name with non-ASCII letters, spaces and an ampersand; the message must quote the
    // path exactly as it is.
    const QString dir = disk.path() + "Łucja & Ó Súilleabháin/";
    const QString database = dir + "Tallyreel.mdb";
    ASSERT_TRUE(QDir().mkpath(dir));
    // The fixture's connection is closed before its file is copied onto the small disk.
    db_.reset();
    ASSERT_TRUE(QFile::copy(dbPath(), database));
    // Points the program at the copy on the small disk.
    tr::app::Data_Folder = dir;
    auto m = makeMain();
    // Room for a page or two, not for a copy.
    ASSERT_TRUE(disk.leaveFree(8192)) << disk.error().toStdString();
    // Bytes taken before exit, to prove afterwards that the file was not changed.
    const QByteArray before = trtest::fileBytes(database);
    ScriptedMessages msgs;
    // Closed directly instead of through exitMain because the fixture's connection is already
    // closed.
    m->close();
    db_.emplace(open());
    ASSERT_EQ(msgs.shown().size(), 1u);
    const QString text = msgs.last()->text;
    EXPECT_EQ(msgs.last()->icon, tr::gui::Icon::Exclamation);
    EXPECT_TRUE(text.startsWith("No backup of the database was made at exit: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("full")) << text.toStdString();
    // chopped(1) drops the folder's trailing slash so the path reads as the message writes it.
    EXPECT_TRUE(text.contains("\nThe disk holding " + dir.chopped(1) + " is full: make room on it, then try again.\n"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("\nThe database " + database + " is unchanged.")) << text.toStdString();
    EXPECT_EQ(trtest::fileBytes(database), before);
    // Only the database is left in the folder, hidden files included: no partial backup and no
    // temporary copy.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"Tallyreel.mdb"});
}

// What the exit tells of its compaction, when that failed, it logs as told;
// a compaction that went well logs nothing.
TEST_F(MainWindowTest, ExitCompactionFailuresAreLoggedAsShown) {
    // Root page of the competitions table, which the last case damages so that compaction fails.
    const int tablePage = db().scalar("SELECT rootpage FROM sqlite_master WHERE name = 'competitions'").toInt();
    const QString log = folder() + "Tallyreel.log";
    // Each case breaks compaction in a different way, or not at all, and says whether the failure
    // must be logged.
    const struct Case {
        const char *what;
        std::function<void()> breakIt;
        bool logged;
    } cases[] = {
        {"compacted", [] {}, false},
        {"the backup's name taken by a folder",
         [this] {
             // A folder takes the backup's name, so the backup file cannot be written there.
             QFile::remove(folder() + "Tallyreel.bak");
             ASSERT_TRUE(QDir().mkpath(folder() + "Tallyreel.bak"));
         },
         true},
        // Last: the database stays damaged.
        {"the database damaged",
         [&] {
             // The previous case's folder is removed so that only the damage fails. This case
             // comes last because the damage stays in place.
             QDir(folder() + "Tallyreel.bak").removeRecursively();
             db_.reset();
             trtest::damagePages(dbPath(), {tablePage});
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(log);
        // The failure log is written into the test folder, then switched off again so later tests
        // write none.
        tr::installFailureLog(folder(), {});
        auto m = makeMain();
        ASSERT_NO_FATAL_FAILURE(c.breakIt());
        ScriptedMessages msgs;
        exitMain(*m);
        tr::installFailureLog(QString(), {});
        ASSERT_EQ(msgs.shown().size(), 1u);
        const QStringList entries = trtest::failureLogEntries(log);
        // A logged entry is the step's name and the exact text the user was shown.
        if (c.logged)
            EXPECT_EQ(entries, QStringList{"Compact database at exit | " + msgs.last()->text});
        else
            EXPECT_TRUE(entries.isEmpty()) << entries.join("\n").toStdString();
    }
}

// The settings file left at exit is readable and writable by its owner only, and keeps every value
// it held.
TEST_F(MainWindowTest, TheSettingsFileWrittenAtExitIsReadableByItsUserAlone) {
    QString file;
    {
        QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
        // A stored password value, with an ampersand, that must survive the rewrite.
        s.setValue("OnlineEntries/FtpPassword", "A & B");
        file = s.fileName();
    }
    // As an earlier version left it: readable by every local user.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    auto m = makeMain();
    ScriptedMessages msgs;
    exitMain(*m);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // Masking with 07777 keeps the permission and special bits, which must be exactly owner read
    // and write.
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
    QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
    EXPECT_EQ(s.value("OnlineEntries/FtpPassword").toString(), "A & B");
    EXPECT_TRUE(s.contains("Settings/MainLeft"));
    // Removes the password so no later test finds it.
    s.remove("OnlineEntries");
}

// Answering Yes saves, the save fails, and exit is abandoned: the program stays open with the
// window and makes no backup.
TEST_F(MainWindowTest, AFailedSaveAtExitKeepsTheProgramOpen) {
    auto m = makeMain();
    m->setWindowFactory("frmdances", stub("frmdances"));
    trigger(*m, "mnudances");
    ASSERT_TRUE(trtest::activate(m.get()));
    auto *dances = static_cast<StubWindow *>(m->openWindow("frmdances"));
    dances->edit->setFocus();
    dances->setChanged(true);
    dances->saveResult = false;
    ScriptedMessages msgs;
    msgs.answer(tr::gui::Answer::Yes);
    exitMain(*m);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->openWindow("frmdances"), dances);
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last()->title, "Save Changes Confirmation");
    EXPECT_FALSE(QFile::exists(folder() + "Tallyreel.bak")) << "no compaction";

    // Once the save succeeds, the same exit goes through and compacts.
    dances->saveResult = true;
    msgs.clear();
    exitMain(*m);
    EXPECT_FALSE(m->isVisible());
    EXPECT_TRUE(msgs.sawText("Database compacted and backed up!"));
}

// A missing help file gives one message naming the path it looked for, and the program keeps
// running.
TEST_F(MainWindowTest, AMissingHelpFileIsReportedNotFatal) {
    auto m = makeMain();
    ScriptedMessages msgs;
    trigger(*m, "mnuHelpSearchForHelpOn");
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_TRUE(msgs.last()->text.contains(folder() + "Tallyreel.chm"));
    EXPECT_TRUE(m->isVisible());
}

// Uses the real forms, with no stubs, for the gate and for the ungated list commands.
TEST_F(MainWindowTest, TheRealListsOpenWithoutACompetitionAndTheGateOpensTheCompetitionsList) {
    auto m = makeMain();
    ScriptedMessages msgs;
    // Judges need a competition; with none at all the gate opens the real
    // competitions list so that one can be created.
    trigger(*m, "mnujudges");
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(msgs.last()->text, "You are required to create a new competition first!");
    EXPECT_EQ(msgs.last()->title, "Select Competition");
    EXPECT_TRUE(qobject_cast<tr::setup::CompetitionsWindow *>(m->openWindow("FrmEvents")));
    EXPECT_FALSE(m->openWindow("frmJudges"));
    EXPECT_EQ(lastUpdate(), "2000-01-01 00:00:00");
    m->openWindow("FrmEvents")->parentWidget()->close();
    QApplication::processEvents();
    ASSERT_FALSE(m->openWindow("FrmEvents"));

    // The commands without the gate open their windows and stamp.
    msgs.clear();
    struct Case {
        const char *item;
        const char *window;
    };
    // Each ungated command with the window it must open. The stamp is reset before each one so
    // every command shows its own stamp.
    const Case cases[] = {{"mnuevents", "FrmEvents"}, {"mnudances", "frmdances"}, {"mnusettings", "frmconfig"}};
    for (const Case &c : cases) {
        db().exec("UPDATE database_info SET last_update = '2000-01-01 00:00:00'");
        trigger(*m, c.item);
        EXPECT_TRUE(m->openWindow(c.window)) << c.item;
        EXPECT_NE(lastUpdate(), "2000-01-01 00:00:00") << c.item;
    }
    EXPECT_TRUE(qobject_cast<tr::setup::DancesWindow *>(m->openWindow("frmdances")));
    EXPECT_TRUE(msgs.shown().empty());
}

// On a first start the window opens maximised; its normal place is stored as twips on exit.
TEST_F(MainWindowTest, WithNothingStoredTheWindowOpensMaximisedAndStoresTwips) {
    auto m = makeMain();
    // The first start shows every window it holds whole.
    EXPECT_TRUE(m->isMaximized());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(m->normalGeometry())) << "restoring it keeps it on the screen";
    // The normal geometry must fit within the available screen area.
    EXPECT_GT(m->normalGeometry().width(), 433);
    m->showNormal();
    m->move(100, 50);
    m->resize(800, 600);
    ScriptedMessages msgs;
    exitMain(*m);
    QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
    s.beginGroup(QStringLiteral("Settings"));
    // Pixels times 15: 100 gives 1500, 50 gives 750, 800 gives 12000, 600 gives 9000.
    EXPECT_EQ(s.value("MainLeft").toString(), "1500");
    EXPECT_EQ(s.value("MainTop").toString(), "750");
    EXPECT_EQ(s.value("MainWidth").toString(), "12000");
    EXPECT_EQ(s.value("MainHeight").toString(), "9000");
}

// A place saved on a larger or a second screen is brought onto the screen,
// keeping its size where the screen holds it. It is the whole window, title
// bar and borders included, that comes onto the screen: an inside that just
// fits the screen would hang its frame off it.
TEST_F(MainWindowTest, ASavedPlaceOffTheScreenComesOntoItKeepingItsSize) {
    // A stored place off the screen is brought onto the primary screen's available area with the
    // whole frame on it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // What the window system draws round the window, once it is shown.
    QMargins frame;
    {
        // A plain widget shown once so the frame the window system draws around a window can be
        // measured.
        QWidget probe;
        probe.show();
        QApplication::processEvents();
        const QRect outer = probe.frameGeometry(), inner = probe.geometry();
        // Each margin is the gap between the frame geometry and the inner geometry on that side.
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    }
    ASSERT_FALSE(frame.isNull()) << "the test platform draws no frame";
    // Total frame width and height. The expected inner sizes below are the screen less these.
    const int across = frame.left() + frame.right(), down = frame.top() + frame.bottom();
    struct Case {
        const char *what;
        QRect saved; // pixels
        QRect expected;
    };
    // For "right of the screen", x = screen.right() + 1 - 300 - across, so the frame's right edge
    // meets the screen's right edge.
    const Case cases[] = {
        {"on the screen", QRect(screen.x() + 20, screen.y() + 10, 300, 200),
         QRect(screen.x() + 20, screen.y() + 10, 300, 200)},
        {"right of the screen", QRect(screen.right() + 50, screen.y() + 10, 300, 200),
         QRect(screen.right() + 1 - 300 - across, screen.y() + 10, 300, 200)},
        {"above the screen", QRect(screen.x() + 20, screen.y() - 400, 300, 200),
         QRect(screen.x() + 20, screen.y(), 300, 200)},
        {"wider than the screen", QRect(screen.x(), screen.y(), screen.width() + 200, 300),
         QRect(screen.x(), screen.y(), screen.width() - across, 300)},
        {"partly off the bottom", QRect(screen.x() + 20, screen.bottom() - 100, 300, 200),
         QRect(screen.x() + 20, screen.bottom() + 1 - 200 - down, 300, 200)},
        {"the inside as large as the screen", screen, screen.adjusted(0, 0, -across, -down)},
        {"only the frame off the bottom", QRect(screen.x() + 20, screen.bottom() + 1 - 200, 300, 200),
         QRect(screen.x() + 20, screen.bottom() + 1 - 200 - down, 300, 200)},
    };
    for (const Case &c : cases) {
        QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
        // Stored as twips: pixels times 15.
        s.setValue("Settings/MainLeft", QString::number(c.saved.x() * 15));
        s.setValue("Settings/MainTop", QString::number(c.saved.y() * 15));
        s.setValue("Settings/MainWidth", QString::number(c.saved.width() * 15));
        s.setValue("Settings/MainHeight", QString::number(c.saved.height() * 15));
        s.sync();
        auto m = makeMain();
        QApplication::processEvents();
        // A stored place means the window opens in its normal state, not maximised.
        EXPECT_FALSE(m->isMaximized()) << c.what;
        EXPECT_EQ(QRect(m->pos(), m->size()), c.expected) << c.what;
        EXPECT_TRUE(screen.contains(m->frameGeometry())) << c.what;
    }
}

// A window left maximised opens maximised at the next start and restores to
// the place it had before; run after run that place stays as it was. Left in
// its normal place, it opens there, not maximised.
TEST_F(MainWindowTest, AWindowLeftMaximisedOpensMaximisedAndRestoresToItsPlace) {
    // The five stored values joined by spaces. The last is the maximised flag, 1 or 0.
    const auto stored = [] {
        QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
        s.beginGroup(QStringLiteral("Settings"));
        QStringList out;
        for (const char *k : {"MainLeft", "MainTop", "MainWidth", "MainHeight", "MainMaximised"})
            out << s.value(QLatin1String(k)).toString();
        return out.join(QLatin1Char(' ')).toStdString();
    };
    {
        // Placed normally first, so that maximising leaves that normal place behind to restore to.
        auto m = makeMain();
        m->showNormal();
        m->move(100, 50);
        m->resize(600, 400);
        QApplication::processEvents();
        m->showMaximized();
        QApplication::processEvents();
        ASSERT_TRUE(m->isMaximized());
        ScriptedMessages msgs;
        exitMain(*m);
    }
    // 100,50,600,400 pixels times 15, then 1 for maximised.
    EXPECT_EQ(stored(), "1500 750 9000 6000 1");
    // Two more runs that only open and exit, to check the stored place does not change from run to
    // run.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        auto m = makeMain();
        QApplication::processEvents();
        EXPECT_TRUE(m->isMaximized());
        ScriptedMessages msgs;
        exitMain(*m);
        EXPECT_EQ(stored(), "1500 750 9000 6000 1");
    }
    {
        auto m = makeMain();
        QApplication::processEvents();
        ASSERT_TRUE(m->isMaximized());
        m->showNormal();
        QApplication::processEvents();
        EXPECT_EQ(QRect(m->pos(), m->size()), QRect(100, 50, 600, 400)) << "restored to its place";
        ScriptedMessages msgs;
        exitMain(*m);
    }
    // After a run that restored the window and exited, the flag stores 0 and the place is
    // unchanged.
    EXPECT_EQ(stored(), "1500 750 9000 6000 0");
    auto m = makeMain();
    QApplication::processEvents();
    EXPECT_FALSE(m->isMaximized());
    EXPECT_EQ(QRect(m->pos(), m->size()), QRect(100, 50, 600, 400));
}

// Every command whose window exists opens it inside the main window, on a
// chosen competition, and no window complains while it loads.
TEST_F(MainWindowTest, EveryBuiltWindowOpensFromItsMenuItem) {
    // A competition is set so gated commands open their windows directly, without a gate message.
    const int comp = trtest::addCompetition(db(), "Cowal Games", "2026");
    tr::app::Current_Competition_Id = qint16(comp);
    tr::app::Current_Competition_Name = "Cowal Games";
    tr::app::Current_Competition_Date = "2026";
    // The restore window lists this folder as it opens, so it has to exist first.
    QDir().mkpath(folder() + "Backup"); // the restore lists it as it opens
    auto m = makeMain();
    ScriptedMessages msgs;
    msgs.setDefault(tr::gui::Answer::No);
    int opened = 0;
    for (const MainWindow::MenuEntry &e : MainWindow::menuTable()) {
        if (!e.item || !e.window)
            continue;
        QAction *a = m->menuItem(QString::fromLatin1(e.item));
        // Exit is skipped because it would close the main window in the middle of the loop.
        if (!a || !a->isEnabled() || QString::fromLatin1(e.item) == "mnuFileExit")
            continue;
        a->trigger();
        QApplication::processEvents();
        // The teachers' trophy is a report with no window of its own.
        if (QLatin1String(e.window) != "Teachers_Trophy_Report") {
            EXPECT_TRUE(m->openWindow(QString::fromLatin1(e.window))) << e.item;
        }
        // The streamed text is evaluated only when the check fails, so last() is read only when a
        // message was shown.
        EXPECT_TRUE(msgs.shown().empty()) << e.item << ": " << msgs.last()->text.toStdString();
        msgs.clear();
        ++opened;
    }
    // At least 12 commands opened, so a loop that skips nearly everything still fails.
    EXPECT_GE(opened, 12);
    exitMain(*m);
}

namespace {

// What a user would see wrong in a window's layout: pairs of visible controls
// that cover one another (siblings in the window itself or in a plain
// container: frame, group box, plain widget; the insides of composite
// controls, a grid's cells or a list's scroll bars, are the toolkit's own),
// and a frame that opens over others (an overlay) that lets them show
// through, lies under one of them, or hides a control of its own.
bool isContainer(const QWidget *w) {
    // An exact class match, so subclasses such as grids and lists are treated as whole controls
    // and their insides are not checked.
    const QMetaObject *m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject || m == &QGroupBox::staticMetaObject;
}

// A frame marked as an overlay is meant to open over other controls.
bool isOverlay(const QWidget *w) { return w->property(tr::ui::kOverlayProperty).toBool(); }

// Unnamed widgets are named by class and, for labels, by their text, e.g. "QLabel(Name:)".
QString nameOf(const QWidget *w) {
    if (!w->objectName().isEmpty())
        return w->objectName();
    const auto *l = qobject_cast<const QLabel *>(w);
    return QString::fromLatin1(w->metaObject()->className()) + "(" + (l ? l->text() : QString()) + ")";
}

// Compares each pair of visible children of one parent. Children come in stacking order, so for i
// < j the widget kids[j] is drawn above kids[i].
void collectFaults(QWidget *parent, QWidget *window, QStringList *out) {
    std::vector<QWidget *> kids;
    for (QObject *o : parent->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && w->isVisibleTo(window))
            kids.push_back(w); // in stacking order, the top last
    const QString in = " in " + nameOf(parent);
    for (size_t i = 0; i < kids.size(); ++i)
        for (size_t j = i + 1; j < kids.size(); ++j) {
            // Only children whose rectangles meet can cover one another.
            if (!kids[i]->geometry().intersects(kids[j]->geometry()))
                continue;
            // An overlay above a plain control is allowed, but only if it fills its background;
            // otherwise the control shows through it.
            if (isOverlay(kids[j]) && !isOverlay(kids[i])) {
                if (!kids[j]->autoFillBackground())
                    *out << nameOf(kids[j]) + " lets " + nameOf(kids[i]) + " show through" + in;
                continue;
            }
            // An overlay stacked under a plain control is hidden by it.
            if (isOverlay(kids[i]) && !isOverlay(kids[j])) {
                *out << nameOf(kids[i]) + " lies under " + nameOf(kids[j]) + in;
                continue;
            }
            *out << nameOf(kids[i]) + " / " + nameOf(kids[j]) + in;
        }
    // Every child of an overlay must lie wholly inside it, or part of the child is cut off.
    if (isOverlay(parent))
        for (QWidget *k : kids)
            if (!parent->rect().contains(k->geometry()))
                *out << nameOf(k) + " is cut off" + in;
    // Recurses only into plain containers, with the same window so visibility is judged against
    // the window.
    for (QWidget *k : kids)
        if (isContainer(k))
            collectFaults(k, window, out);
}

// All faults of one window in one string; empty means none.
QString layoutFaults(QWidget *window) {
    QStringList out;
    collectFaults(window, window, &out);
    return out.join("; ");
}

// The frames a window keeps hidden until an action opens them.
std::vector<QWidget *> hiddenFrames(QWidget *window) {
    // Only frames hidden in their own right are taken: their parent is the window or is shown.
    // Frames inside another hidden frame are left out, so each is opened once, with its parent.
    std::vector<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (isContainer(w) && !w->isWindow() && !w->isVisibleTo(window) &&
            (w->parentWidget() == window || w->parentWidget()->isVisibleTo(window)))
            out.push_back(w);
    return out;
}

// The layout as it is, then with each hidden frame opened in turn. A frame
// at exactly the place of a shown one is another page of a wizard: it takes
// that page's place while it is open.
QString faultsWithEachFrameOpen(QWidget *window) {
    // Faults as the window is shown, then each hidden frame's faults with that frame shown.
    QStringList out;
    if (const QString f = layoutFaults(window); !f.isEmpty())
        out << f;
    // Shown frames at the same geometry are other wizard pages. They are hidden while this frame
    // is open and shown again afterwards, so the pages are not reported as covering one another.
    for (QWidget *frame : hiddenFrames(window)) {
        std::vector<QWidget *> pages;
        for (QObject *o : frame->parentWidget()->children())
            if (auto *w = qobject_cast<QWidget *>(o);
                w && w != frame && isContainer(w) && w->isVisibleTo(window) && w->geometry() == frame->geometry())
                pages.push_back(w);
        for (QWidget *p : pages)
            p->hide();
        frame->show();
        QApplication::processEvents();
        if (const QString f = layoutFaults(window); !f.isEmpty())
            out << "with " + nameOf(frame) + " open: " + f;
        frame->hide();
        for (QWidget *p : pages)
            p->show();
    }
    return out.join("; ");
}

// Both icons are drawn at 96x96 in one pixel format, so they can be compared pixel by pixel.
QImage iconImage(const QIcon &icon) { return icon.pixmap(QSize(96, 96)).toImage().convertToFormat(QImage::Format_ARGB32); }

// Events are processed after the change so the window's size has settled before it is read.
void showIn(QMdiSubWindow *sub, Qt::WindowState state) {
    if (state == Qt::WindowMaximized)
        sub->showMaximized();
    else
        sub->showNormal();
    QApplication::processEvents();
}

} // namespace

// Every window the main window makes: restoring it gives its own designed
// size, and at that size, at one between it and maximised, and maximised no
// control covers another, also with each frame it opens over others open.
TEST_F(MainWindowTest, EveryWindowRestoresToItsOwnSizeAndNoControlCoversAnother) {
    // Every factory's window must restore to its designed size, carry the program's logo, and have
    // no covered controls at each size, with each hidden frame opened in turn.
    const int comp = trtest::addCompetition(db(), "Cowal Games", "2026");
    tr::app::Current_Competition_Id = qint16(comp);
    tr::app::Current_Competition_Name = "Cowal Games";
    tr::app::Current_Competition_Date = "2026";
    QDir().mkpath(folder() + "Backup");
    auto m = makeMain();
    // Made large so a maximised child is clearly larger than its designed size.
    m->resize(1400, 1000);
    ScriptedMessages msgs;
    msgs.setDefault(tr::gui::Answer::No);
    // The program's logo as pixels, for comparison with the window icons.
    const QImage logo = tr::shell::logoPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(iconImage(m->windowIcon()), logo) << "the program's logo, not the toolkit's";

    int checked = 0, maximisedAtOpening = 0;
    for (const auto &[name, create] : m->factories()) {
        SCOPED_TRACE(name.toStdString());
        QWidget *w = create();
        // A factory that returns null did its work itself and has no window to check.
        if (!w)
            continue; // a command that did its work itself
        // Loaded first, as the main window does, so the size is the one it gave itself.
        if (auto *child = qobject_cast<tr::ui::ChildWindow *>(w)) {
            // Loaded before the size is taken, because loading can set the window's own size.
            ASSERT_TRUE(child->load());
        }
        const QSize designed = w->size();
        // The factory handed over returns the window already built, so showWindow shows exactly w.
        ASSERT_EQ(m->showWindow(name, [w] { return w; }), w);
        QApplication::processEvents();
        // A top-level window carries the icon itself; an MDI child's icon is on its subwindow.
        EXPECT_EQ(iconImage(w->window() == w ? w->windowIcon() : w->parentWidget()->windowIcon()), logo);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        // A window outside the MDI area is checked only as shown, then closed.
        if (!sub) {
            EXPECT_EQ(faultsWithEachFrameOpen(w).toStdString(), "") << "as shown";
            w->window()->close();
            QApplication::processEvents();
            msgs.clear();
            ++checked;
            continue;
        }
        // A window that opened maximised must still restore to its designed size.
        if (sub->isMaximized()) {
            ++maximisedAtOpening;
            showIn(sub, Qt::WindowNoState);
            EXPECT_EQ(w->size(), designed) << "restored after opening maximised";
        }
        showIn(sub, Qt::WindowMaximized);
        const QSize maximised = w->size();
        showIn(sub, Qt::WindowNoState);
        EXPECT_EQ(w->size(), designed) << "restored after maximising";
        EXPECT_EQ(faultsWithEachFrameOpen(w).toStdString(), "") << "at the designed size";
        // Windows whose minimum and maximum sizes match have a fixed size and are checked only as
        // designed.
        if (w->minimumSize() != w->maximumSize()) {
            EXPECT_GT(maximised.width(), designed.width());
            // Halfway between the two sizes, e.g. 400x300 designed and 1000x700 maximised give
            // 700x500.
            const QSize between = (designed + maximised) / 2;
            // The subwindow's own frame is added, so the inside comes out exactly at the halfway
            // size.
            sub->resize(between + (sub->size() - sub->contentsRect().size()));
            QApplication::processEvents();
            EXPECT_EQ(w->size(), between);
            EXPECT_EQ(faultsWithEachFrameOpen(w).toStdString(), "") << "between designed and maximised";
            showIn(sub, Qt::WindowMaximized);
            EXPECT_EQ(faultsWithEachFrameOpen(w).toStdString(), "") << "maximised";
        }
        sub->close();
        QApplication::processEvents();
        msgs.clear();
        ++checked;
    }
    // Lower bounds so a loop that skips most windows still fails.
    EXPECT_GE(checked, 15);
    EXPECT_GE(maximisedAtOpening, 10);
    exitMain(*m);
}

// The settings opened over a maximised window leave it maximised at its
// size, while they are open and after; restoring it then still gives its
// designed size.
TEST_F(MainWindowTest, AnotherWindowOpenedOverAMaximisedOneLeavesItAlone) {
    // A fixed-size window opened over a maximised one must leave that one maximised at its size,
    // while open and after closing.
    const int comp = trtest::addCompetition(db(), "Cowal Games", "2026");
    tr::app::Current_Competition_Id = qint16(comp);
    tr::app::Current_Competition_Name = "Cowal Games";
    auto m = makeMain();
    m->resize(1400, 1000);
    ScriptedMessages msgs;
    // Three gated commands whose windows open maximised.
    for (const char *item : {"mnuCompetition", "mnuScrutineerPrem", "mnujudges"}) {
        SCOPED_TRACE(item);
        trigger(*m, item);
        QApplication::processEvents();
        QMdiSubWindow *sub = m->mdiArea()->activeSubWindow();
        ASSERT_TRUE(sub);
        ASSERT_TRUE(sub->isMaximized());
        QWidget *w = sub->widget();
        const QSize maximised = w->size();

        trigger(*m, "mnusettings");
        QApplication::processEvents();
        QWidget *config = m->openWindow("frmconfig");
        ASSERT_TRUE(config);
        EXPECT_EQ(m->mdiArea()->activeSubWindow()->widget(), config);
        EXPECT_FALSE(static_cast<QMdiSubWindow *>(config->parentWidget())->isMaximized()) << "at its own size";
        EXPECT_TRUE(sub->isMaximized()) << "while the settings are open";
        EXPECT_EQ(w->size(), maximised);

        config->parentWidget()->close();
        QApplication::processEvents();
        EXPECT_TRUE(sub->isMaximized()) << "after the settings close";
        EXPECT_EQ(w->size(), maximised);

        // Reactivated and restored, the window must come back at a real size, more than 300 pixels
        // each way, not shrink to a title bar.
        m->mdiArea()->setActiveSubWindow(sub);
        showIn(sub, Qt::WindowNoState);
        EXPECT_GT(w->width(), 300) << "its own size, not a title bar";
        EXPECT_GT(w->height(), 300);
        sub->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(msgs.shown().empty());
    exitMain(*m);
}

// Generate HTML opens the results pages window through the gate and stamps;
// the web-site export stays hidden and disabled although its window exists.
TEST_F(MainWindowTest, GenerateHtmlOpensItsWindowAndTheSiteExportStaysHidden) {
    // A competition is set so the HTML command passes the gate.
    const int comp = trtest::addCompetition(db(), "Cowal Games", "2026");
    tr::app::Current_Competition_Id = qint16(comp);
    tr::app::Current_Competition_Name = "Cowal Games";
    ScriptedMessages msgs;
    auto m = makeMain();
    m->resize(1000, 800);
    QAction *html = m->menuItem("mnuHTML");
    EXPECT_TRUE(html->isEnabled());
    EXPECT_EQ(html->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6));
    trigger(*m, "mnuHTML");
    QApplication::processEvents();
    QWidget *w = m->openWindow("FrmHTML2");
    ASSERT_TRUE(w);
    // Maximised as the other windows open, every control of its tool band in view.
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->isMaximized());
    // The MDI viewport is the area in which the window's controls must be fully visible.
    QWidget *area = m->mdiArea()->viewport();
    for (const char *name : {"CmdSel", "CmdRun", "CmdBrowse"}) {
        auto *c = w->findChild<QWidget *>(QLatin1String(name));
        ASSERT_TRUE(c) << name;
        // Each control's rectangle is mapped into the viewport and must lie wholly inside it.
        EXPECT_TRUE(area->rect().contains(QRect(c->mapTo(area, QPoint(0, 0)), c->size()))) << name;
    }
    EXPECT_NE(lastUpdate(), "2000-01-01 00:00:00");
    EXPECT_FALSE(m->menuItem("mnuBirlwick")->isVisible());
    EXPECT_FALSE(m->menuItem("mnuBirlwick")->isEnabled());
    EXPECT_TRUE(msgs.shown().empty());
    exitMain(*m);
}

// The championship window's title is the competition name followed by " - Scrutineer
// Championship", and opening it stamps the database.
TEST_F(MainWindowTest, ChampionshipWindowOpensFromScrutineerChampionshipAndStamps) {
    auto m = makeMain();
    tr::app::Current_Competition_Id = qint16(trtest::addCompetition(db(), "Braemar"));
    tr::app::Current_Competition_Name = QStringLiteral("Braemar");
    ScriptedMessages msgs;
    trigger(*m, "mnuScrutineer");
    QWidget *w = m->openWindow("FrmScrutChamp");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Braemar - Scrutineer Championship"));
    EXPECT_NE(lastUpdate(), QStringLiteral("2000-01-01 00:00:00"));
    EXPECT_TRUE(msgs.shown().empty());
}

// What a run stores, the next run reads back to the same place, and stores
// again unchanged, also a value that is no whole number of pixels.
TEST_F(MainWindowTest, TheStoredPlaceDoesNotDriftFromRunToRun) {
    {
        // Twip values that are not whole pixels: 1000 / 15 is 66.7 and 7003 / 15 is 466.9.
        QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
        s.setValue("Settings/MainLeft", "1000");
        s.setValue("Settings/MainTop", "1507");
        s.setValue("Settings/MainWidth", "9000");
        s.setValue("Settings/MainHeight", "7003");
    }
    // Three runs, each of which must read back the same pixels and store the same twips.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        auto m = makeMain();
        EXPECT_FALSE(m->isMaximized());
        // Rounded to the nearest pixel: 1000 gives 67, 1507 gives 100, 9000 gives 600 and 7003
        // gives 467.
        EXPECT_EQ(QRect(m->pos(), m->size()), QRect(67, 100, 600, 467));
        ScriptedMessages msgs;
        exitMain(*m);
        QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
        s.beginGroup(QStringLiteral("Settings"));
        // The stored text must be unchanged, so a value that does not divide by 15 is not replaced
        // by its rounded pixels times 15, such as 1005 for 67.
        EXPECT_EQ(s.value("MainLeft").toString(), "1000");
        EXPECT_EQ(s.value("MainTop").toString(), "1507");
        EXPECT_EQ(s.value("MainWidth").toString(), "9000");
        EXPECT_EQ(s.value("MainHeight").toString(), "7003");
    }
}
