#include "shell/ProgramStart.h"

#include "app/DataFolder.h"
#include "app/DatabaseStartup.h"
#include "entries/OnlineEntries.h"
#include "platform/FailureLog.h"
#include "platform/FileLock.h"
#include "platform/Pause.h"
#include "platform/Settings.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "shell/SplashWindow.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>

namespace tr::shell {

using namespace tr::app;

namespace {

// Holds the data folder's lock for as long as the main window lives, so the
// exit compaction still runs under it.
class FolderLock : public QObject {
public:
    FolderLock(std::unique_ptr<FileLock> lock, QObject *owner) : QObject(owner), lock_(std::move(lock)) {
        setObjectName(QStringLiteral("DataFolderLock"));
    }

private:
    std::unique_ptr<FileLock> lock_;
};

// A failure or warning of the start, before any window: logged first, as a
// window's own would be, then shown.
void tellStartFailure(const QString &operation, const QString &text, gui::Icon icon) {
    logFailure({operation, 0, QString()}, text);
    gui::message(text, QString(), icon);
}

// The settings checked before anything reads them: a file that can't be read
// is told, never taken for one without a password, and never waited on.
struct StartSettings {
    QString password;
    QString unreadable;      // why a settings file can't be used; empty when every one can
    bool fromStore = false;  // the password was read from the settings, not given
};

StartSettings checkSettings(const QString &key) {
    StartSettings s{key, QString(), key.isEmpty()};
    try {
        // The files are checked once, before anything reads them: by the
        // password's read, or alone when the password was given.
        if (s.fromStore)
            s.password = databasePassword();
        else
            checkSettingsFiles();
    } catch (const SettingsError &e) {
        s.unreadable = e.text();
        // Masked in the log all the same, should it turn up there.
        if (s.password.isEmpty())
            s.password = QString::fromLatin1(kDefaultDatabasePassword);
    }
    return s;
}

// The data folder locked for this run, before any file is looked at: a
// second copy must not touch the first's files, its log included. Null once
// what stopped it was told.
std::unique_ptr<FileLock> lockFolder(const QString &folder, const std::function<void()> &installLog) {
    QString refused;
    bool heldElsewhere = false;
    std::unique_ptr<FileLock> lock = Lock_Data_Folder(folder, &refused, &heldElsewhere);
    if (lock)
        return lock;
    if (heldElsewhere) {
        gui::message(refused, QString(), gui::Icon::Exclamation);
    } else {
        installLog();
        tellStartFailure(QStringLiteral("Lock data folder"), refused, gui::Icon::Exclamation);
    }
    return nullptr;
}

// A key the database refused, read from the settings: the file it came
// from, or, when none holds one, which files were read, so the user looks
// where the password is or should be. Never the password itself.
QString passwordNote() {
    if (const QString file = settingsFileHolding(QLatin1String(kDatabasePasswordKey)); !file.isEmpty())
        return QStringLiteral("The database password was read from the settings file %1 (section [Database], key "
                              "Password).")
            .arg(file);
    const QStringList read = settingsFilesFound();
    if (read.isEmpty())
        return QStringLiteral("There is no settings file %1 to give the database password, so the one every new "
                              "database is made with was tried.")
            .arg(settingsFileName());
    return QStringLiteral("%1 %2 no database password (section [Database], key Password), so the one every new "
                          "database is made with was tried.")
        .arg(read.size() == 1 ? QStringLiteral("The settings file ") + read.first()
                              : QStringLiteral("The settings files ") + read.join(QStringLiteral(" and ")),
             read.size() == 1 ? QStringLiteral("holds") : QStringLiteral("hold"));
}

// The database prepared under the splash window. False once what stopped
// the start was told; a warning is told and the start goes on.
bool prepareDatabase(const QString &folder, const StartSettings &settings, std::unique_ptr<SplashWindow> &splash) {
    const StartupResult result = Prepare_Database(folder, settings.password, [&splash] {
        splash = std::make_unique<SplashWindow>();
        splash->show();
        splash->repaint();
        // Eleven pauses of 75 ms; events are handled after the first ten.
        for (int i = 0; i < 11; ++i)
            pause(75, i < 10);
    });
    const QString preparing = QStringLiteral("Prepare database");
    if (result.status != StartupStatus::Ready) {
        splash.reset();
        QString text = result.message;
        if (result.keyRefused && settings.fromStore)
            text += QLatin1Char('\n') + passwordNote();
        tellStartFailure(preparing, text,
                         result.status == StartupStatus::OpenFailed ? gui::Icon::None : gui::Icon::Critical);
        return false;
    }
    if (!result.message.isEmpty()) {
        // Started, but without a new backup: say so and why.
        splash.reset();
        tellStartFailure(preparing, result.message, gui::Icon::Exclamation);
    }
    return true;
}

// The main window made and shown, holding the folder's lock for as long as it lives.
QWidget *showMainWindow(const MainWindowFactory &createMainWindow, std::unique_ptr<FileLock> lock,
                        std::unique_ptr<SplashWindow> &splash) {
    QWidget *main = nullptr;
    try {
        main = createMainWindow ? createMainWindow() : nullptr;
    } catch (const std::exception &e) {
        splash.reset();
        // Built here: the window that would place it is the one that failed to open.
        gui::reportFailure(nullptr, {QStringLiteral("Open main window"), 0, QString()}, e, QString::fromUtf8(e.what()),
                           QString(), gui::Icon::Critical);
        return nullptr;
    }
    splash.reset();
    if (!main)
        return nullptr;
    new FolderLock(std::move(lock), main);
    main->show();
    return main;
}

} // namespace

QWidget *startMainWindow(const MainWindowFactory &createMainWindow, int *exitCode, const QString &dataFolder,
                           const QString &key) {
    *exitCode = 1;
    if (QCoreApplication::applicationVersion().isEmpty())
        QCoreApplication::setApplicationVersion(QString::fromLatin1(kProgramVersion));
    // The splash's logo is the program's icon, for every window and box.
    QApplication::setWindowIcon(QIcon(logoPixmap()));

    QString folder = dataFolder;
    if (folder.isEmpty()) {
        try {
            folder = Find_Data_Folder();
        } catch (const std::exception &e) {
            // No window to place it and no log file yet: the entry goes to the logging category only.
            gui::reportFailure(nullptr, {QStringLiteral("Find data folder"), 0, QString()}, e,
                               QString::fromUtf8(e.what()));
            return nullptr;
        }
    }
    const StartSettings settings = checkSettings(key);
    // Failures are logged beside the database, never with a password in them.
    const auto installLog = [&folder, &settings] {
        installFailureLog(folder, {settings.password, settings.unreadable.isEmpty()
                                                          ? entries::readOnlineService().ftpPassword
                                                          : QString()});
    };
    std::unique_ptr<FileLock> lock = lockFolder(folder, installLog);
    if (!lock)
        return nullptr;
    installLog();
    if (!settings.unreadable.isEmpty()) {
        tellStartFailure(QStringLiteral("Read settings file"),
                         settings.unreadable +
                             QStringLiteral("\nIt may hold the database password, so the program does not start "
                                            "without it: mend the file, or remove it if the password was never "
                                            "changed."),
                         gui::Icon::Exclamation);
        return nullptr;
    }
    std::unique_ptr<SplashWindow> splash;
    if (!prepareDatabase(folder, settings, splash))
        return nullptr;
    QWidget *main = showMainWindow(createMainWindow, std::move(lock), splash);
    if (main)
        *exitCode = 0;
    return main;
}

int runStartup(const MainWindowFactory &createMainWindow) {
    int exitCode = 1;
    QPointer<QWidget> main = startMainWindow(createMainWindow, &exitCode);
    if (!main)
        return exitCode;
    const int rc = QApplication::exec();
    delete main.data();
    return rc;
}

} // namespace tr::shell
