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
    // Before anything reads the settings file: one that can't be read is
    // told, never taken for one without a password, and never waited on.
    QString unreadable;
    QString password = key;
    try {
        // The password's read checks the files first.
        if (password.isEmpty())
            password = databasePassword();
        else
            checkSettingsFiles();
    } catch (const SettingsError &e) {
        unreadable = e.text();
        // Masked in the log all the same, should it turn up there.
        if (password.isEmpty())
            password = QString::fromLatin1(kDefaultDatabasePassword);
    }
    // Failures are logged beside the database, never with a password in them.
    const auto installLog = [&folder, &password, &unreadable] {
        installFailureLog(folder, {password, unreadable.isEmpty() ? entries::readOnlineService().ftpPassword
                                                                  : QString()});
    };

    // Before any file is looked at: a second copy must not touch the first's
    // files, its log included.
    QString refused;
    bool heldElsewhere = false;
    std::unique_ptr<FileLock> lock = Lock_Data_Folder(folder, &refused, &heldElsewhere);
    if (!lock) {
        if (heldElsewhere) {
            gui::message(refused, QString(), gui::Icon::Exclamation);
        } else {
            installLog();
            tellStartFailure(QStringLiteral("Lock data folder"), refused, gui::Icon::Exclamation);
        }
        return nullptr;
    }
    installLog();
    if (!unreadable.isEmpty()) {
        tellStartFailure(QStringLiteral("Read settings file"),
                         unreadable + QStringLiteral("\nIt may hold the database password, so the program does not start "
                                                     "without it: mend the file, or remove it if the password was "
                                                     "never changed."),
                         gui::Icon::Exclamation);
        return nullptr;
    }

    std::unique_ptr<SplashWindow> splash;
    const StartupResult result = Prepare_Database(folder, password, [&splash] {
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
        tellStartFailure(preparing, result.message,
                         result.status == StartupStatus::OpenFailed ? gui::Icon::None : gui::Icon::Critical);
        return nullptr;
    }
    if (!result.message.isEmpty()) {
        // Started, but without a new backup: say so and why.
        splash.reset();
        tellStartFailure(preparing, result.message, gui::Icon::Exclamation);
    }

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
