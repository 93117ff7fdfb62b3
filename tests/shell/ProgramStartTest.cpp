/*
 * Checks the program's start: Prepare_Database opens the database, upgrades older versions, reads
 * the settings, stamps last_update, compacts with a backup, finishes an interrupted compaction and
 * sweeps temporary files, while startMainWindow adds the data folder's lock file, the splash, the
 * single message box, the failure log and the exit code. The Startup fixture holds one competition
 * with an old stamp; most tests close its connection before starting and reopen it with
 * db_.emplace when a later step needs it. Databases are compared row by row through contents, and
 * folders by name, size, time and hash through folderState. FullDisk and SmallDisk make writes
 * fail as on a full disk.
 */
#include "EnginesCaseRule.h"
#include "SmallDisk.h"
#include "TestDb.h"

#include "app/DatabaseStartup.h"
#include "app/State.h"
#include "ui/forms/WindowServices.h"
#include "shell/ProgramStart.h"
#include "shell/AboutDialog.h"
#include "shell/SplashWindow.h"
#include "db/Schema.h"
#include "platform/FailureLog.h"
#include "platform/FileLock.h"
#include "platform/Settings.h"
#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace trtest;
using namespace tr::app;
using namespace tr::shell;

namespace {

// The fixture database's key as a QString, for the calls below that take one.
const QString key = QString::fromLatin1(kKey);

// Every row of every table, as text, to compare two files.
QStringList contents(const QString &path) {
    // Opens the file with the test key, takes every table from sqlite_master by name and each row
    // ordered by its first two columns, as "table: cell|cell"; NULL becomes <null>, so it differs
    // from an empty string.
    tr::Database db = tr::Database::open(path, key);
    QStringList out;
    for (const tr::Row &t : db.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        const QString table = t[0].toString();
        for (const tr::Row &r : db.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1, 2").arg(table))) {
            QStringList cells;
            for (const QVariant &v : r.values())
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << table + ": " + cells.join('|');
        }
    }
    return out;
}

} // namespace

class Startup : public TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        // Clears the program's shared state before and after, so the folder, password, settings
        // and current competition of one test never reach another.
        Reset_State();
        addCompetition(db());
        // An old stamp, so a start that stamps the database is visible in last_update.
        db().exec("UPDATE database_info SET last_update = '2001-01-01 00:00:00'");
    }
    void TearDown() override {
        Reset_State();
        TempDb::TearDown();
    }
    // The assignments are pasted into the SQL as given and apply to every row of system_settings.
    void settings(const QString &assignments) {
        db().exec("UPDATE system_settings SET " + assignments);
    }
};

TEST_F(Startup, NoDatabaseGivesTheMessageWithItsFullPathAndCreatesNothing) {
    QTemporaryDir empty;
    const QString dir = empty.path() + "/";
    int calls = 0;
    // The third argument is the splash callback; the count shows the splash is only raised for a
    // database that opens.
    const StartupResult r = Prepare_Database(dir, key, [&] { ++calls; });
    EXPECT_EQ(r.status, StartupStatus::OpenFailed);
    EXPECT_EQ(r.message, "Unable to open database " + dir + "Tallyreel.mdb\nThe file is missing.");
    EXPECT_EQ(calls, 0); // no splash
    // A missing database creates nothing in the folder, neither a database nor a log, when only
    // Prepare_Database runs.
    EXPECT_TRUE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // The window side: one untitled box, a non-zero exit, no main window.
    tr::gui::ScriptedMessages boxes;
    int exitCode = 0;
    bool created = false;
    // The factory is only called once the database is ready, so `created` stays false on any
    // failed start.
    QWidget *main = startMainWindow([&] { created = true; return new QWidget; }, &exitCode, dir, key);
    EXPECT_EQ(main, nullptr);
    EXPECT_NE(exitCode, 0);
    EXPECT_FALSE(created);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Unable to open database " + dir + "Tallyreel.mdb\nThe file is missing.");
    EXPECT_EQ(boxes.shown()[0].title, "Tallyreel");
    // Only the log, telling what was shown.
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Tallyreel.log"});
    EXPECT_EQ(failureLogEntries(dir + "Tallyreel.log"), QStringList{"Prepare database | " + boxes.shown()[0].text});
    // An empty path detaches the failure log from the temporary folder, so later tests don't write
    // into it.
    tr::installFailureLog(QString(), {});
}

TEST_F(Startup, CurrentDatabaseIsReadStampedAndCompacted) {
    // Settings with values that are easy to tell apart, read back below after the start.
    settings("judges_points = 2, check_mode = 1, check_dir = '/x/Compare', show_address = 1, auto_save = 1, "
             "judges_order = 1, locale = NULL");
    db().close();
    // Snapshot of every row before the start, to show no upgrade step changed anything.
    const QStringList before = contents(dbPath());
    int calls = 0;
    const StartupResult r = Prepare_Database(folder(), key, [&] { ++calls; });
    ASSERT_EQ(r.status, StartupStatus::Ready) << r.message.toStdString();
    EXPECT_EQ(calls, 1);
    // No upgrade ran: every row but the stamped one is as it was.
    auto withoutStamp = [](QStringList rows) {
        rows.removeIf([](const QString &row) { return row.startsWith("database_info: "); });
        return rows;
    };
    EXPECT_EQ(withoutStamp(contents(dbPath())), withoutStamp(before));
    EXPECT_EQ(Data_Folder, folder());
    EXPECT_EQ(Db_Password, key);
    // Judges points read true only for 1, so the stored 2 reads false.
    EXPECT_FALSE(Setting_Judges_Points); // 2 is not 1
    EXPECT_EQ(Setting_Check_Mode, 1);
    EXPECT_EQ(Setting_Check_Dir, "/x/Compare");
    EXPECT_TRUE(Setting_Show_Address);
    EXPECT_TRUE(Setting_Auto_Save);
    EXPECT_TRUE(Setting_Judges_Order);
    EXPECT_EQ(Setting_Locale, 1); // NULL is International
    // The start reads settings but makes no competition current.
    EXPECT_EQ(Current_Competition_Id, 0);

    tr::Database now = open();
    EXPECT_EQ(now.scalar("SELECT db_version FROM database_info").toString(), "4.6");
    EXPECT_NE(now.scalar("SELECT last_update FROM database_info").toString(), "2001-01-01 00:00:00");
    now.close();
    // The backup is the database as it was just before the compaction: stamped, same rows.
    EXPECT_EQ(contents(folder() + "Tallyreel.bak"), contents(dbPath()));
    // The temporary copy the compaction writes must be gone once it has taken the database's name.
    EXPECT_FALSE(QFile::exists(folder() + "TallyreelTemp.mdb"));
}

// What writes stopped midway in an earlier run left in the data folder's own
// folders is gone after the start; other files and other folders are not touched.
TEST_F(Startup, TemporaryFilesOfStoppedWritesAreRemoved) {
    db().close();
    // Stale names are a dot, the file's name, .tmp and a six-character suffix, in the data folder
    // or its known subfolders; the same name under Other, a plain file, and a .tmp name with no
    // suffix must all survive.
    const QStringList stale{".Tallyreel.lock.tmpa1b2c3", "Backup/.Games.dmp.tmpzzzzzz", "Compare/.U 8.cmp.tmp000000",
                            "Registrations/.R1.txt.tmpqwerty", "Html/A & B Games/.G1.htm.tmpabcdef"};
    const QStringList kept{"Html/A & B Games/G1.htm", "Other/.G1.htm.tmpabcdef", "Compare/.U 8.cmp.tmp"};
    for (const QString &f : stale + kept) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(folder() + f).path()));
        QFile file(folder() + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left behind");
    }
    // No splash callback is passed, as none is needed to sweep the folder.
    const StartupResult r = Prepare_Database(folder(), key);
    ASSERT_EQ(r.status, StartupStatus::Ready) << r.message.toStdString();
    for (const QString &f : stale)
        EXPECT_FALSE(QFileInfo::exists(folder() + f)) << f.toStdString();
    for (const QString &f : kept)
        EXPECT_TRUE(QFileInfo::exists(folder() + f)) << f.toStdString();
}

TEST_F(Startup, SettingsEdgeValues) {
    // Reading rules the cases show: NULL reads as false or 0, show_address 2 as false, locale 2 as
    // 1, and a NULL or empty check_dir as "".
    struct Case {
        const char *sql;
        bool judgesPoints, showAddress;
        int locale, checkMode;
        QString checkDir;
    } cases[] = {
        {"judges_points = 1, show_address = NULL, locale = 0, check_mode = 0, check_dir = NULL", true, false, 0, 0, ""},
        {"judges_points = NULL, show_address = 0, locale = 1, check_mode = NULL, check_dir = ''", false, false, 1, 0, ""},
        {"judges_points = 0, show_address = 2, locale = 2, check_mode = 1, check_dir = 'C'", false, false, 1, 1, "C"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        settings(c.sql);
        // Read directly on the fixture's open connection, so each case sees the row just updated.
        Read_Settings(db());
        EXPECT_EQ(Setting_Judges_Points, c.judgesPoints);
        EXPECT_EQ(Setting_Show_Address, c.showAddress);
        EXPECT_EQ(Setting_Locale, c.locale);
        EXPECT_EQ(Setting_Check_Mode, c.checkMode);
        EXPECT_EQ(Setting_Check_Dir, c.checkDir);
    }
    db().exec("DELETE FROM system_settings");
    // With no settings row, reading throws instead of falling back to defaults.
    EXPECT_THROW(Read_Settings(db()), tr::DbError);
}

TEST_F(Startup, OlderDatabaseIsUpgraded) {
    // Version 4.5: system_settings has no locale column yet.
    const tr::db::TableDef *t = tr::db::findTable("system_settings");
    ASSERT_NE(t, nullptr);
    QStringList keep;
    // Every column of the current definition but locale, so the rebuilt table has the 4.5 layout.
    for (const tr::db::ColumnDef &c : t->columns)
        if (QLatin1String(c.name) != QLatin1String("locale"))
            keep << c.name;
    // The table is set aside, rebuilt from the schema definition with the kept columns, filled
    // from the old one, and the old one dropped.
    db().exec("ALTER TABLE system_settings RENAME TO old_settings");
    db().exec(tr::db::createTableSql(*t, keep));
    db().exec("INSERT INTO system_settings (" + keep.join(',') + ") SELECT " + keep.join(',') + " FROM old_settings");
    db().exec("DROP TABLE old_settings");
    // Marking it 4.5 makes the start run the step that adds locale.
    db().exec("UPDATE database_info SET db_version = '4.5'");
    ASSERT_FALSE(db().columnExists("system_settings", "locale"));
    db().close();

    const StartupResult r = Prepare_Database(folder(), key);
    ASSERT_EQ(r.status, StartupStatus::Ready) << r.message.toStdString();
    tr::Database now = open();
    EXPECT_EQ(now.scalar("SELECT db_version FROM database_info").toString(), "4.6");
    EXPECT_TRUE(now.columnExists("system_settings", "locale"));
    // After the upgrade the locale read is 1, the value the NULL case of the current database also
    // gives.
    EXPECT_EQ(Setting_Locale, 1);
    now.close();
    // The backup holds the upgraded database, not the old one.
    tr::Database bak = tr::Database::open(folder() + "Tallyreel.bak", key);
    EXPECT_EQ(bak.scalar("SELECT db_version FROM database_info").toString(), "4.6");
}

// A database an older program wrote, by the engine's ASCII case rule: its
// two spellings of one event's code in a unique index would stop the
// compaction, and its index of codes finds no code by another case. Started,
// it is one event's row, every code is found in any case, the file checks
// whole, and the backup was made.
TEST_F(Startup, AnOlderDatabasesIndexesOfNamesTakeTheCaseRule) {
    // The rows below are written under the engine's own ASCII case rule, as an older program wrote
    // them.
    takeEnginesOwnCaseRule(db());
    // Resets the application_id in the file header, as a file the older program wrote would have
    // it.
    db().execScript("PRAGMA application_id = 0");
    QStringList codes;
    for (int i = 0; i < 40; ++i) {
        // Forty codes alternating between the upper- and lower-case form of one non-ASCII letter,
        // then two digits: i = 3 gives the upper-case letter followed by 03, i = 4 the lower-case
        // one followed by 04.
        codes << QString::fromUtf8(i % 2 ? "\u0141%1" : "\u0142%1").arg(i, 2, 10, QLatin1Char('0'));
        db().exec("INSERT INTO age_groups (competition_id, competition_group_id, age_group) VALUES (1, ?, ?)",
                  {codes.back(), codes.back()});
    }
    // Two rows whose codes differ only by case; under the ASCII rule a unique index takes both,
    // which the start must resolve to one row.
    db().exec("INSERT INTO dance_no_prizes (competition_id, group_id, dance_id, no_prizes) VALUES (1, ?, 1, 3), "
              "(1, ?, 1, 4)",
              {codes[0], codes[0].toUpper()});
    db().close();

    const StartupResult r = Prepare_Database(folder(), key);
    ASSERT_EQ(r.status, StartupStatus::Ready) << r.message.toStdString();
    EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
    EXPECT_TRUE(QFile::exists(folder() + "Tallyreel.bak"));
    tr::Database now = open();
    EXPECT_EQ(now.scalar("PRAGMA integrity_check").toString(), "ok");
    int found = 0;
    // Each code is looked up in the other case and must find exactly one row; all forty must be
    // found.
    for (const QString &code : codes)
        found += now.scalar("SELECT count(*) FROM age_groups WHERE competition_id = 1 AND competition_group_id = ?",
                            {code.toUpper() == code ? code.toLower() : code.toUpper()})
                     .toInt() == 1;
    EXPECT_EQ(found, 40);
    // The two spellings have become one row, and it is the first one written, with 3 prizes.
    EXPECT_EQ(now.scalar("SELECT group_concat(no_prizes) FROM dance_no_prizes WHERE group_id = ?", {codes[0]})
                  .toString(),
              "3");
}

TEST_F(Startup, FailedPreparationStopsBeforeTheCompaction) {
    // With no settings row, the preparation fails after the open, so there is no stamp, no backup
    // and no temporary copy.
    db().exec("DELETE FROM system_settings");
    db().close();
    const StartupResult r = Prepare_Database(folder(), key);
    EXPECT_EQ(r.status, StartupStatus::Failed);
    EXPECT_TRUE(r.message.contains("system_settings")) << r.message.toStdString();
    EXPECT_FALSE(QFile::exists(folder() + "Tallyreel.bak"));
    EXPECT_FALSE(QFile::exists(folder() + "TallyreelTemp.mdb"));
    EXPECT_EQ(open().scalar("SELECT last_update FROM database_info").toString(), "2001-01-01 00:00:00");

    tr::gui::ScriptedMessages boxes;
    int exitCode = 0;
    // On the window side the same failure gives one critical box and a non-zero exit.
    EXPECT_EQ(startMainWindow([] { return new QWidget; }, &exitCode, folder(), key), nullptr);
    EXPECT_NE(exitCode, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].icon, tr::gui::Icon::Critical);
}

TEST(StartupFirstRun, CreatesTheDataFolderAndEndsWithTheMessage) {
    QTemporaryDir home;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // The data location is resolved under a temporary home, and the variable is put back right
    // after the start.
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    tr::gui::ScriptedMessages boxes;
    int exitCode = 0;
    bool created = false;
    // With no folder or key given, the start uses the default data folder and the password from
    // the settings.
    QWidget *main = startMainWindow([&] { created = true; return new QWidget; }, &exitCode);
    qputenv("XDG_DATA_HOME", saved);

    // The default data folder under the temporary home; the start creates it and writes only its
    // log there.
    const QString dataFolder = home.path() + "/data/Birlwick/Tallyreel2017/";
    EXPECT_EQ(main, nullptr);
    EXPECT_FALSE(created);
    EXPECT_NE(exitCode, 0);
    EXPECT_TRUE(QDir(dataFolder).exists());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Unable to open database " + dataFolder + "Tallyreel.mdb\nThe file is missing.");
    // No database made: only the log, telling what was shown.
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Tallyreel.log"});
    EXPECT_EQ(failureLogEntries(dataFolder + "Tallyreel.log"),
              QStringList{"Prepare database | " + boxes.shown()[0].text});
    // Detaches the log from the temporary folder before it is deleted.
    tr::installFailureLog(QString(), {});
}

// A rotation whose rename is refused (the old backup can't be set aside:
// a folder holds the name it would take) leaves the database and the last
// good backup byte for byte as they were, and says it kept both, at a start
// and at exit alike.
TEST_F(Startup, ARotationThatFailsKeepsTheDatabaseAndThePreviousBackup) {
    db().close();
    // An existing backup, plus a folder at the name the old backup would be moved to, so the
    // rotation's rename is refused.
    ASSERT_TRUE(QFile::copy(dbPath(), folder() + "Tallyreel.bak"));
    ASSERT_TRUE(QDir().mkpath(folder() + "TallyreelPrevious.bak/x"));
    const QString backup = folder() + "Tallyreel.bak";
    const QByteArray backupBytes = fileBytes(backup);
    // The sentence every message about a refused rotation ends with: the database and the earlier
    // backup are both named as kept.
    const QString kept =
        "\nThe database " + dbPath() + " is unchanged. The backup made at an earlier start is " + backup + ".";

    const StartupResult started = Prepare_Database(folder(), key);
    EXPECT_EQ(started.status, StartupStatus::Ready);
    EXPECT_TRUE(started.message.startsWith("No backup of the database could be made: ")) << started.message.toStdString();
    EXPECT_TRUE(started.message.endsWith(kept)) << started.message.toStdString();
    // The old backup is the same byte for byte after the refused rotation.
    EXPECT_TRUE(fileBytes(backup) == backupBytes);

    const QByteArray databaseBytes = fileBytes(dbPath());
    QString said;
    // The exit compaction hits the same refused rename and reports NoBackup, ending with the same
    // sentence.
    EXPECT_EQ(Compact_At_Exit(folder(), key, &said), ExitCompaction::NoBackup);
    EXPECT_TRUE(said.startsWith("No backup of the database was made at exit: ")) << said.toStdString();
    EXPECT_TRUE(said.endsWith(kept)) << said.toStdString();
    EXPECT_TRUE(fileBytes(backup) == backupBytes);
    EXPECT_TRUE(fileBytes(dbPath()) == databaseBytes);
    // Only the database and the one backup remain: no set-aside backup and no temporary copy.
    EXPECT_EQ(QDir(folder()).entryList({"Tallyreel*.mdb", "Tallyreel*.bak"}, QDir::Files), (QStringList{"Tallyreel.bak", "Tallyreel.mdb"}));
    // Reopens the fixture's connection, which the fixture's TearDown uses.
    db_.emplace(open());
}

TEST_F(Startup, FailedUpgradeEndsInOrderAndFailedCompactionStillStarts) {
    struct Case {
        const char *what;
        std::function<void()> arrange;
        bool starts; // a compaction that leaves the database alone is no reason to stop
    } cases[] = {
        // The step from 4.5 adds a column that is already there.
        {"upgrade", [this] { db().exec("UPDATE database_info SET db_version = '4.5'"); }, false},
        // A folder where the backup should go: the first rename is refused.
        {"compaction",
         [this] { ASSERT_TRUE(QDir().mkpath(folder() + "Tallyreel.bak/x")); },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        db().close();
        tr::gui::ScriptedMessages boxes;
        int exitCode = 0;
        bool created = false;
        QWidget *main = startMainWindow([&] { created = true; return new QWidget; }, &exitCode, folder(), key);
        EXPECT_EQ(main != nullptr, c.starts);
        EXPECT_EQ(created, c.starts);
        EXPECT_EQ(exitCode == 0, c.starts);
        // Deleting a null pointer does nothing, so this holds for both cases.
        delete main;
        ASSERT_EQ(boxes.shown().size(), 1u);
        if (c.starts) {
            EXPECT_EQ(boxes.shown()[0].icon, tr::gui::Icon::Exclamation);
            EXPECT_TRUE(boxes.shown()[0].text.startsWith("No backup of the database could be made: "))
                << boxes.shown()[0].text.toStdString();
            EXPECT_TRUE(boxes.shown()[0].text.contains("Tallyreel.bak")) << boxes.shown()[0].text.toStdString();
        } else {
            EXPECT_EQ(boxes.shown()[0].icon, tr::gui::Icon::Critical);
        }
        EXPECT_TRUE(boxes.shown()[0].text.contains(dbPath())) << boxes.shown()[0].text.toStdString();
        // The database is whole under its own name; no copy is left behind.
        EXPECT_FALSE(QFile::exists(folder() + "TallyreelTemp.mdb"));
        // In the compaction case the folder is still there; in the upgrade case nothing took the
        // backup's name.
        EXPECT_EQ(QFileInfo(folder() + "Tallyreel.bak").isDir(), c.starts);
        // Reopens and undoes the case's change, so the next case starts from a current database
        // with no folder at the backup's name.
        db_.emplace(open());
        EXPECT_EQ(db().scalar("SELECT count(*) FROM competitions").toInt(), 1);
        QDir(folder() + "Tallyreel.bak").removeRecursively();
        db().exec("UPDATE database_info SET db_version = '4.6'");
    }
}

// The database sits only under the temporary copy's name, with a backup beside it, as a compaction
// stopped after its first rename leaves it; the start must put it back and open it.
TEST_F(Startup, InterruptedCompactionIsFinishedBeforeTheOpen) {
    db().close();
    ASSERT_TRUE(QFile::copy(dbPath(), folder() + "Tallyreel.bak"));
    ASSERT_TRUE(QFile::rename(dbPath(), folder() + "TallyreelTemp.mdb"));
    const StartupResult r = Prepare_Database(folder(), key);
    ASSERT_EQ(r.status, StartupStatus::Ready) << r.message.toStdString();
    EXPECT_EQ(open().scalar("SELECT count(*) FROM competitions").toInt(), 1);
}

// A broken copy can't be given the database's name: the files stay as
// they are, the open tells the missing database, and the log says why.
TEST_F(Startup, AnInterruptedCompactionThatCantBeFinishedIsLogged) {
    db().close();
    ASSERT_TRUE(QFile::copy(dbPath(), folder() + "Tallyreel.bak"));
    {
        QFile whole(dbPath()), broken(folder() + "TallyreelTemp.mdb");
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly) && broken.open(QIODevice::WriteOnly));
        // Only the first 1000 bytes are copied, so the temporary copy is not a whole database.
        broken.write(whole.read(1000));
    }
    // With the database gone, only the broken copy could take its name.
    ASSERT_TRUE(QFile::remove(dbPath()));
    // The log is pointed at the folder, so the test can read why the copy was refused.
    tr::installFailureLog(folder(), {});
    const StartupResult r = Prepare_Database(folder(), key);
    tr::installFailureLog(QString(), {});
    EXPECT_EQ(r.status, StartupStatus::OpenFailed);
    EXPECT_TRUE(QFile::exists(folder() + "TallyreelTemp.mdb"));
    EXPECT_TRUE(QFile::exists(folder() + "Tallyreel.bak"));
    QFile log(folder() + "Tallyreel.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains("Finish interrupted compaction")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("is not a complete copy")) << logged.toStdString();
}

TEST_F(Startup, MainWindowIsShownAndTheSplashIsGone) {
    db().close();
    tr::gui::ScriptedMessages boxes;
    // Starts at 1, so the start setting it to 0 is observed.
    int exitCode = 1;
    bool splashSeen = false;
    // The factory runs while the splash is up and records whether it is visible then.
    QWidget *main = startMainWindow(
        [&] {
            // The splash is up while the main window is created.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == "frmSplash" && w->isVisible())
                    splashSeen = true;
            return new QWidget;
        },
        &exitCode, folder(), key);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(splashSeen);
    // Once the main window is shown, no top-level window is the splash.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), "frmSplash");
    EXPECT_TRUE(boxes.shown().empty()); // start-up compacts silently
    delete main;
}

// The start points the failure log at the data folder, with the database key
// and the online service's FTP password among the texts it never writes.
TEST_F(Startup, FailuresAreLoggedInTheDataFolderWithoutThePasswords) {
    db().close();
    // A password holding non-ASCII letters and an ampersand, so masking must match it as written.
    const QString ftpPassword = QStringLiteral("Łucja & Ó-ftp");
    QSettings("Birlwick", "Tallyreel").setValue("OnlineEntries/FtpPassword", ftpPassword);
    tr::gui::ScriptedMessages boxes;
    int exitCode = 1;
    QWidget *main = startMainWindow([] { return new QWidget; }, &exitCode, folder(), key);
    QSettings("Birlwick", "Tallyreel").remove("OnlineEntries");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(tr::failureLogPath(), folder() + "Tallyreel.log");
    // A failure whose text holds both the key and the FTP password; the log must write *** in
    // place of each.
    tr::logFailure({QStringLiteral("Download entries"), 1, QString()},
                   std::runtime_error(("key " + key + ", password " + ftpPassword).toStdString()));
    QFile log(folder() + "Tallyreel.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(" | Download entries | competition 1 | std::runtime_error: key ***, password ***"))
        << text.toStdString();
    delete main;
    tr::installFailureLog(QString(), {});
}

TEST(SplashAndAbout, ShowTheRunningVersion) {
    // The version the labels must show comes from the application's version.
    QCoreApplication::setApplicationVersion("4.6.0");
    SplashWindow splash;
    AboutDialog about;
    EXPECT_EQ(about.windowTitle(), "About Tallyreel");
    for (QWidget *w : {static_cast<QWidget *>(&splash), static_cast<QWidget *>(&about)}) {
        auto *version = w->findChild<QLabel *>("lblVersion");
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->text(), "Version 4.6.0");
        ASSERT_NE(w->findChild<QLabel *>("lblProductName"), nullptr);
        EXPECT_EQ(w->findChild<QLabel *>("lblProductName")->text(), "Tallyreel");
        EXPECT_NE(w->findChild<QLabel *>("picLogo"), nullptr);
    }
    // The splash keeps its fixed platform text; About shows the running system.
    EXPECT_EQ(splash.lblPlatform->text(), "Windows 2000/ XP");
    // The system it runs on, not the ones it once ran on.
    EXPECT_EQ(about.lblPlatform->text(), QSysInfo::prettyProductName());
    EXPECT_FALSE(about.lblPlatform->text().contains("Windows"));
}

namespace {

// Name, size, time and bytes of every file in a folder: what "no file touched" compares.
QStringList folderState(const QString &dir) {
    // Hidden files are included and entries are sorted by name; the SHA-1 of the bytes shows a
    // rewrite even when size and time come out the same.
    QStringList out;
    for (const QFileInfo &fi : QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                       QDir::Name)) {
        QFile f(fi.filePath());
        f.open(QIODevice::ReadOnly);
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(fi.fileName())
                   .arg(fi.size())
                   .arg(fi.lastModified().toMSecsSinceEpoch())
                   .arg(QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex()));
    }
    return out;
}

// The same, the failure log left out: a start that stops or warns writes its
// message there and nothing else.
QStringList besideTheLog(QStringList state) {
    // Drops the log's line, so a start that writes only its log compares equal.
    state.removeIf([](const QString &file) { return file.startsWith("Tallyreel.log "); });
    return state;
}

// The log's last entry, but for its time.
QString lastLogged(const QString &dir) {
    const QStringList entries = failureLogEntries(dir + "Tallyreel.log");
    // A placeholder when nothing was logged, so the failed comparison says so plainly.
    return entries.isEmpty() ? QStringLiteral("<nothing logged>") : entries.back();
}

QByteArray bytesOf(const QString &path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Every write to a file whose name ends in `suffix` fails as on a full disk.
class FullDisk {
public:
    // Copies the default VFS, replaces only its open, and registers the copy as the default, so
    // every connection opened while this object lives goes through it.
    explicit FullDisk(const char *suffix) {
        suffix_ = suffix;
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "tallyreel-test-full-disk";
        vfs_.xOpen = &FullDisk::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Unregisters the copy and makes the original VFS the default again.
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    // Opens through the original VFS; only a file whose name ends in the suffix gets a method
    // table whose write always reports a full disk.
    static int open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags) {
        const int rc = base_->xOpen(base_, name, file, flags, outFlags);
        if (rc == SQLITE_OK && name && file->pMethods && QByteArray(name).endsWith(suffix_)) {
            // The engine's own file, with only its write swapped.
            methods_ = *file->pMethods;
            methods_.xWrite = [](sqlite3_file *, const void *, int, sqlite3_int64) { return SQLITE_FULL; };
            file->pMethods = &methods_;
        }
        return rc;
    }
    // Static, since open is a plain function the engine calls, so only one FullDisk can be active
    // at a time.
    static inline sqlite3_vfs *base_ = nullptr;
    static inline sqlite3_io_methods methods_{};
    static inline QByteArray suffix_;
    sqlite3_vfs vfs_{};
};

// The one warning of a start on a full disk: it names the cause and says the
// database is unchanged.
void expectNoBackupWarning(const tr::gui::ScriptedMessages &boxes, const QString &database) {
    // Exactly one box, an exclamation, naming the full disk.
    ASSERT_EQ(boxes.shown().size(), 1u);
    const QString text = boxes.shown()[0].text;
    EXPECT_EQ(boxes.shown()[0].icon, tr::gui::Icon::Exclamation);
    EXPECT_TRUE(text.contains("full")) << text.toStdString();
    // The previous backup, when there is one, is named as kept.
    const QString backup = QFileInfo(database).path() + "/Tallyreel.bak";
    // The expected ending depends on whether a backup file exists beside the database.
    EXPECT_TRUE(text.endsWith(QFileInfo(backup).isFile()
                                  ? "The database " + database +
                                        " is unchanged. The backup made at an earlier start is " + backup + "."
                                  : "The database " + database + " is unchanged."))
        << text.toStdString();
}

} // namespace

TEST_F(Startup, SecondStartOnTheSameFolderIsRefusedAndTouchesNothing) {
    db().close();
    tr::gui::ScriptedMessages boxes;
    int exitCode = 1;
    // The first start holds the lock for as long as its main window lives.
    QWidget *first = startMainWindow([] { return new QWidget; }, &exitCode, folder(), key);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(QFileInfo::exists(folder() + "Tallyreel.lock"));
    // The program's own logo is every window's icon.
    EXPECT_EQ(QApplication::windowIcon().pixmap(96, 96).toImage().convertToFormat(QImage::Format_ARGB32),
              logoPixmap().toImage().convertToFormat(QImage::Format_ARGB32));
    // Snapshot taken after the first start, so the second start must change nothing at all, not
    // even the log.
    const QStringList before = folderState(folder());

    bool created = false;
    exitCode = 0;
    // The second start on the same folder is refused before the factory is called.
    EXPECT_EQ(startMainWindow([&] { created = true; return new QWidget; }, &exitCode, folder(), key), nullptr);
    EXPECT_FALSE(created);
    EXPECT_NE(exitCode, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Tallyreel is already running with the data folder " + folder() +
                                         "\nOnly one copy of the program can use it at a time; the running copy "
                                         "holds the lock file " +
                                         folder() + "Tallyreel.lock.");
    EXPECT_EQ(folderState(folder()), before);

    // The lock lasts as long as the first copy's main window.
    delete first;
    // Deleting the first main window releases and removes the lock, so a third start goes ahead.
    EXPECT_FALSE(QFileInfo::exists(folder() + "Tallyreel.lock"));
    QWidget *third = startMainWindow([] { return new QWidget; }, &exitCode, folder(), key);
    EXPECT_NE(third, nullptr);
    delete third;
}

TEST_F(Startup, LockFileThatNoRunningCopyHoldsIsTakenOverWhateverItSays) {
    db().close();
    const QString lockPath = folder() + "Tallyreel.lock";
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    // The id of a process that has ended, as a copy that was killed leaves it.
    const pid_t child = fork();
    // The child ends at once and is reaped, so its process id names no running process.
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    const struct {
        const char *what;
        QByteArray text;
    } cases[] = {
        {"left by a copy that was killed", QByteArray::number(child) + '\n' + host + '\n'},
        {"empty, after a power cut", QByteArray()},
        {"garbled", QByteArray("\0\x17\xff\xfe#!\n\n", 8)},
        // A running process, but not one that holds the lock.
        {"naming a running process", QByteArray::number(QCoreApplication::applicationPid()) + '\n' + host + '\n'},
    };
    // Each case writes the lock file's text and starts; a lock no running copy holds is taken over
    // without a message.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile lock(lockPath);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
            lock.write(c.text);
        }
        tr::gui::ScriptedMessages boxes;
        int exitCode = 1;
        QWidget *main = startMainWindow([] { return new QWidget; }, &exitCode, folder(), key);
        EXPECT_NE(main, nullptr);
        EXPECT_TRUE(boxes.shown().empty()) << boxes.last()->text.toStdString();
        // The file now says who holds it.
        EXPECT_TRUE(bytesOf(lockPath).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
        delete main;
        // Deleting the main window removes the lock file.
        EXPECT_FALSE(QFileInfo::exists(lockPath));
    }

    // The same garbled file held by a running copy: the lock, not the text, decides.
    tr::FileLock running(lockPath);
    // This process holds the lock with garbled text in it; the start must still be refused and
    // touch nothing.
    ASSERT_EQ(running.tryLock(QByteArray("\xff\xfe", 2)), tr::FileLock::Outcome::Locked);
    const QStringList before = folderState(folder());
    tr::gui::ScriptedMessages boxes;
    int exitCode = 0;
    EXPECT_EQ(startMainWindow([] { return new QWidget; }, &exitCode, folder(), key), nullptr);
    EXPECT_NE(exitCode, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith("Tallyreel is already running with the data folder "))
        << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(boxes.shown()[0].text.contains(lockPath)) << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(folderState(folder()), before);
}

TEST_F(Startup, NearlyFullDiskStartsOnTheUntouchedDatabaseAndSaysWhy) {
    db().close();
    const QStringList rows = contents(dbPath());
    const struct {
        const char *what;
        qint64 freeBytes;
        bool stamped;
        // With two pages free the log's warning fits; with less, no log is written at all.
        bool logged; // the warning, when the log fits
    } cases[] = {
        {"nothing free: not even the lock file's text fits", 0, false, false},
        {"one page free: the lock file's text takes it", 4096, false, false},
        {"two pages free: the stamp fits, then the log, a copy does not", 8192, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh small disk for each case, holding a copy of the fixture's database.
        trtest::SmallDisk disk;
        ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
        const QString dir = disk.path() + "data/";
        const QString database = dir + "Tallyreel.mdb";
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(QFile::copy(dbPath(), database));
        ASSERT_TRUE(disk.leaveFree(c.freeBytes)) << disk.error().toStdString();
        const QByteArray before = bytesOf(database);

        tr::gui::ScriptedMessages boxes;
        int exitCode = 1;
        QWidget *main = startMainWindow([] { return new QWidget; }, &exitCode, dir, key);
        // Detaches the log before the small disk goes away.
        tr::installFailureLog(QString(), {});
        ASSERT_NE(main, nullptr) << (boxes.shown().empty() ? "" : boxes.shown()[0].text.toStdString());
        EXPECT_EQ(exitCode, 0);
        EXPECT_TRUE(QFileInfo::exists(dir + "Tallyreel.lock"));
        delete main;

        // One warning, with the cause: the disk is full, so there is no backup.
        ASSERT_NO_FATAL_FAILURE(expectNoBackupWarning(boxes, database));
        const QString text = boxes.shown()[0].text;
        EXPECT_TRUE(text.contains("No backup of the database could be made")) << text.toStdString();
        EXPECT_FALSE(text.contains("can't be written")) << text.toStdString();
        // The disk named in the sentence every stopped write ends with, at every level.
        EXPECT_TRUE(text.contains("\nThe disk holding " + dir.chopped(1) + " is full: make room on it, then try again.\n"))
            << text.toStdString();
        // The database as it was (but for the stamp, when it fitted), and
        // nothing else left in the folder: no copy, no journal, no lock, no
        // log but one that holds the warning whole.
        if (c.stamped)
            EXPECT_NE(bytesOf(database), before);
        else
            EXPECT_EQ(bytesOf(database), before);
        auto withoutStamp = [](QStringList r) {
            r.removeIf([](const QString &row) { return row.startsWith("database_info: "); });
            return r;
        };
        EXPECT_EQ(withoutStamp(contents(database)), withoutStamp(rows));
        // When the warning fits, the log holds it whole as its only entry; otherwise only the
        // database is left.
        if (c.logged) {
            EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), (QStringList{"Tallyreel.log", "Tallyreel.mdb"}));
            EXPECT_EQ(failureLogEntries(dir + "Tallyreel.log"), QStringList{"Prepare database | " + text});
        } else {
            EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"Tallyreel.mdb"});
        }
    }
}

// What the start tells, it logs as told: a refusal, a database it won't
// start on, a start without a backup (and a full disk, when the log fits:
// above). A start that goes well logs nothing.
TEST_F(Startup, EveryFailureShownAtTheStartIsLoggedAsShown) {
    // The root page of competitions, read before closing, so damagePages can break that table.
    const int tablePage = db().scalar("SELECT rootpage FROM sqlite_master WHERE name = 'competitions'").toInt();
    db().close();
    const struct Case {
        const char *what;
        std::function<void(const QString &dir)> breakIt; // in the data folder, which holds a good database
        bool starts;
        const char *operation; // nullptr: nothing to tell
    } cases[] = {
        {"a good database", [](const QString &) {}, true, nullptr},
        {"a damaged database", [&](const QString &dir) { damagePages(dir + "Tallyreel.mdb", {tablePage}); }, false,
         "Prepare database"},
        {"a file that is no database",
         [](const QString &dir) {
             QFile f(dir + "Tallyreel.mdb");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(4096, 'x'));
         },
         false, "Prepare database"},
        {"the backup's name taken by a folder",
         [](const QString &dir) { ASSERT_TRUE(QDir().mkpath(dir + "Tallyreel.bak")); }, true, "Prepare database"},
        {"a lock file that can't be used",
         [](const QString &dir) { ASSERT_TRUE(QDir().mkpath(dir + "Tallyreel.lock")); }, false, "Lock data folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir temporary;
        // A folder name with non-ASCII letters and an ampersand, so what is shown and logged must
        // carry the path as it is.
        const QString dir = temporary.path() + "/Łucja & Ó Súilleabháin/";
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(QFile::copy(dbPath(), dir + "Tallyreel.mdb"));
        ASSERT_NO_FATAL_FAILURE(c.breakIt(dir));

        tr::gui::ScriptedMessages boxes;
        int exitCode = 1;
        QWidget *main = startMainWindow([] { return new QWidget; }, &exitCode, dir, key);
        // Detaches the log from the temporary folder before that folder is deleted.
        tr::installFailureLog(QString(), {});
        EXPECT_EQ(main != nullptr, c.starts);
        delete main;

        const QStringList logged = failureLogEntries(dir + "Tallyreel.log");
        // A good start shows no box and logs nothing.
        if (!c.operation) {
            EXPECT_TRUE(boxes.shown().empty()) << boxes.last()->text.toStdString();
            EXPECT_TRUE(logged.isEmpty()) << logged.join("\n").toStdString();
            continue;
        }
        ASSERT_EQ(boxes.shown().size(), 1u);
        // Exactly one log entry: the operation's name, " | ", then the box's text.
        EXPECT_EQ(logged, QStringList{QLatin1String(c.operation) + " | " + boxes.shown()[0].text});
    }
}

TEST_F(Startup, OpenFailuresNameTheirCauseAndNeverTheKey) {
    db().close();
    const QByteArray database = bytesOf(dbPath());
    // Writes the given bytes over the file, creating it if needed.
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const QString wrongKey = QStringLiteral("Zq9-not-the-key");
    struct Case {
        const char *what;
        QByteArray file;     // the database file's bytes; empty with `missing`
        bool missing, readOnly, backup;
        QString keyUsed;
        QString cause;
    } cases[] = {
        {"missing, with a backup", {}, true, false, true, key, "The file is missing."},
        {"wrong password", database, false, false, false, wrongKey,
         "The password is wrong, or the file is not a database."},
        {"not a database", QByteArray("Name,Town\r\nAnn,Perth\r\n").repeated(200), false, false, true, key,
         "The password is wrong, or the file is not a database."},
        {"empty file", QByteArray(), false, false, false, key, "The password is wrong, or the file is not a database."},
        {"read-only", database, false, true, false, key, "The file is read-only."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both files removed, so each case starts from what it writes.
        QFile::remove(dbPath());
        QFile::remove(folder() + "Tallyreel.bak");
        if (!c.missing)
            write(dbPath(), c.file);
        if (c.backup)
            write(folder() + "Tallyreel.bak", database);
        const QStringList before = folderState(folder());

        StartupResult r;
        if (c.readOnly) {
            // The database file is made read-only; the folder keeps write for its owner only.
            ASSERT_TRUE(QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            // Permissions don't bind the superuser: look at the file as nobody.
            ASSERT_TRUE(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                                            QFile::ReadOther | QFile::ExeOther));
            // The effective user is changed only around the call, and put back before any ASSERT
            // could end the test as another user.
            const bool root = geteuid() == 0;
            if (root) {
                ASSERT_EQ(seteuid(65534), 0);
            }
            r = Prepare_Database(folder(), c.keyUsed);
            if (root) {
                ASSERT_EQ(seteuid(0), 0);
            }
            // Write permission put back, so the next case can remove the file.
            QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
        } else {
            r = Prepare_Database(folder(), c.keyUsed);
        }
        EXPECT_EQ(r.status, StartupStatus::OpenFailed);
        // The message is the open line, then the cause, then the backup line when a backup exists,
        // then how to go on from it when the database is missing.
        QString expected = "Unable to open database " + dbPath() + "\n" + c.cause;
        if (c.backup)
            expected += "\nThe backup made at an earlier start is " + folder() + "Tallyreel.bak.";
        if (c.missing)
            expected += "\nTo go on with the backup " + folder() +
                        "Tallyreel.bak (it holds one competition), rename it to Tallyreel.mdb in the same folder, "
                        "then start the program again.";
        EXPECT_EQ(r.message.toStdString(), expected.toStdString());
        // Neither the right nor the wrong key may appear in the message.
        EXPECT_FALSE(r.message.contains(key));
        EXPECT_FALSE(r.message.contains(wrongKey));
        if (!c.readOnly) {
            EXPECT_EQ(folderState(folder()), before);
        }
    }
}

TEST_F(Startup, FullDiskStartsWithoutANewBackupAndKeepsTheOldOne) {
    db().close();
    ASSERT_TRUE(QFile::copy(dbPath(), folder() + "Tallyreel.bak"));
    const QByteArray oldBackup = bytesOf(folder() + "Tallyreel.bak");
    const QStringList before = contents(dbPath());

    tr::gui::ScriptedMessages boxes;
    int exitCode = 1;
    QWidget *main = nullptr;
    {
        // The full disk lasts only through the start: the block's end restores the default VFS
        // before the checks open the files.
        FullDisk full("TallyreelTemp.mdb");
        main = startMainWindow([] { return new QWidget; }, &exitCode, folder(), key);
    }
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(exitCode, 0);
    delete main;
    ASSERT_NO_FATAL_FAILURE(expectNoBackupWarning(boxes, dbPath()));
    const QString text = boxes.shown()[0].text;
    EXPECT_TRUE(text.startsWith("No backup of the database could be made: ")) << text.toStdString();
    // The cause is named as the full disk, not as an unknown error.
    EXPECT_FALSE(text.contains("Unknown error", Qt::CaseInsensitive)) << text.toStdString();

    // Only the stamp changed; the earlier backup is still there, no copy is left.
    auto withoutStamp = [](QStringList rows) {
        rows.removeIf([](const QString &row) { return row.startsWith("database_info: "); });
        return rows;
    };
    // Only the stamp changed; every other row is as it was.
    EXPECT_EQ(withoutStamp(contents(dbPath())), withoutStamp(before));
    EXPECT_EQ(bytesOf(folder() + "Tallyreel.bak"), oldBackup);
    EXPECT_FALSE(QFile::exists(folder() + "TallyreelTemp.mdb"));
}

TEST_F(Startup, AFolderOrLockFileThatCantBeWrittenIsNamedAsTheCause) {
    db().close();
    const QString lockPath = folder() + "Tallyreel.lock";
    const struct {
        const char *what;
        bool lockFile; // one left read-only, as a run by the superuser may leave it
        QString cause;
    } cases[] = {
        {"folder", false, "The data folder can't be written."},
        {"lock file", true,
         "The lock file " + lockPath + " can't be used: " + QString::fromLocal8Bit(std::strerror(EACCES)) + "."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(lockPath);
        if (c.lockFile) {
            QFile lock(lockPath);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            // A lock file left read-only by another user stops the start with its own cause.
            ASSERT_TRUE(lock.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        // The folder is the superuser's and closed to writing; look at it as nobody.
        ASSERT_TRUE(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                        QFile::ExeOther));
        ASSERT_TRUE(QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QStringList before = folderState(folder());
        tr::gui::ScriptedMessages boxes;
        int exitCode = 0;
        QWidget *main = nullptr;
        const bool root = geteuid() == 0;
        // As the superuser, the effective user is switched; otherwise the owner's write permission
        // on the folder is removed.
        if (root) {
            ASSERT_EQ(seteuid(65534), 0);
        }
        if (!root) {
            ASSERT_TRUE(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner));
        }
        main = startMainWindow([] { return new QWidget; }, &exitCode, folder(), key);
        if (root) {
            ASSERT_EQ(seteuid(0), 0);
        }
        // Permissions put back, so the next case and the teardown can write.
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(main, nullptr);
        EXPECT_NE(exitCode, 0);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text.toStdString(),
                  ("Unable to open database " + dbPath() + "\n" + c.cause).toStdString());
        EXPECT_EQ(folderState(folder()), before);
    }
}

TEST_F(Startup, DamagedDatabaseIsNamedAndLeftAsItIsAndTheStartStops) {
    const int tablePage = db().scalar("SELECT rootpage FROM sqlite_master WHERE name = 'competitions'").toInt();
    // The pages holding the list of tables; damaging them makes the open itself fail.
    const QList<int> schema = schemaPages(db());
    ASSERT_FALSE(schema.isEmpty());
    db().close();
    const QByteArray good = bytesOf(dbPath());
    const QString backup = folder() + "Tallyreel.bak";
    // Whether a backup exists, and whether it is damaged too, chooses the message's last line.
    enum Backup { None, Good, Damaged };
    const struct Case {
        const char *what;
        QList<int> pages;
        Backup backup;
        QString lastLine;
    } cases[] = {
        // Found by the check of every page: the open reads only the list of tables.
        {"a table's page, with a good backup", {tablePage}, Good,
         "The last good copy is the backup " + backup +
             ", the database as it was when the program last started or ended."},
        // Found by the open itself.
        {"the list of tables, no backup", schema, None, "There is no good copy: there is no backup " + backup + "."},
        {"a table's page, the backup damaged too", {tablePage}, Damaged,
         "There is no good copy: the backup " + backup + " is damaged too, or does not open."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(backup);
        QFile::remove(dbPath());
        {
            QFile f(dbPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(good);
        }
        damagePages(dbPath(), c.pages);
        if (c.backup != None) {
            QFile f(backup);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(good);
            f.close();
            if (c.backup == Damaged)
                damagePages(backup, {tablePage});
        }
        // Snapshot without the log, which the start writes with its message.
        const QStringList before = besideTheLog(folderState(folder()));

        // Prepare_Database alone reports Damaged; startMainWindow then runs the same start and
        // shows the box.
        EXPECT_EQ(Prepare_Database(folder(), key).status, StartupStatus::Damaged);
        tr::gui::ScriptedMessages boxes;
        int exitCode = 0;
        bool created = false;
        EXPECT_EQ(startMainWindow([&] { created = true; return new QWidget; }, &exitCode, folder(), key), nullptr);
        EXPECT_FALSE(created);
        EXPECT_NE(exitCode, 0);
        ASSERT_EQ(boxes.shown().size(), 1u);
        const QString text = boxes.shown()[0].text;
        EXPECT_EQ(boxes.shown()[0].icon, tr::gui::Icon::Critical);
        EXPECT_TRUE(text.startsWith("The database " + dbPath() + " is damaged (")) << text.toStdString();
        EXPECT_TRUE(text.contains(").\nIt was left as it is, and the program does not start on it.\n" + c.lastLine))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(c.lastLine)) << text.toStdString();
        // Three lines, whatever the damage text in the parentheses holds.
        EXPECT_EQ(text.count('\n'), 2) << "three plain lines, however much is damaged: " << text.toStdString();
        // Not a byte written, no copy made, no backup replaced; the log tells what was shown.
        EXPECT_EQ(besideTheLog(folderState(folder())), before);
        EXPECT_EQ(lastLogged(folder()), "Prepare database | " + text);
    }
}

TEST_F(Startup, LockFileThatIsALinkIsRefusedAndWhatItPointsAtIsUntouched) {
    db().close();
    const QString lockPath = folder() + "Tallyreel.lock";
    const QString target = folder() + "Łucja Wiśniewska & Ó Súilleabháin.txt";
    const QByteArray precious("Reel 1st\r\n");
    ASSERT_TRUE(QFile::copy(dbPath(), folder() + "Tallyreel.bak")); // no way round the lock: not named
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(precious);
    }
    // The lock file's name is a symbolic link to a file the start must never write.
    ASSERT_TRUE(QFile::link(target, lockPath));
    const QStringList before = besideTheLog(folderState(folder()));

    tr::gui::ScriptedMessages boxes;
    int exitCode = 0;
    EXPECT_EQ(startMainWindow([] { return new QWidget; }, &exitCode, folder(), key), nullptr);
    EXPECT_NE(exitCode, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text.toStdString(),
              ("Unable to open database " + dbPath() + "\nThe lock file " + lockPath +
               " can't be used: it is a symbolic link to " + target + ", which the program does not follow.")
                  .toStdString());
    EXPECT_EQ(bytesOf(target), precious);
    EXPECT_TRUE(QFileInfo(lockPath).isSymLink());
    EXPECT_EQ(besideTheLog(folderState(folder())), before);
    // The refusal is logged under the folder-locking operation, with the box's text.
    EXPECT_EQ(lastLogged(folder()), "Lock data folder | " + boxes.shown()[0].text);
}

TEST_F(Startup, EmptyPasswordSettingIsNamedAsTheCause) {
    db().close();
    ASSERT_TRUE(QFile::copy(dbPath(), folder() + "Tallyreel.bak")); // no way out: it has the same password
    const QStringList before = besideTheLog(folderState(folder()));
    QString settingsFile;
    {
        QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
        // An empty password setting is named as the cause, not read as no setting.
        s.setValue("Database/Password", "");
        settingsFile = s.fileName();
    }
    tr::gui::ScriptedMessages boxes;
    int exitCode = 0;
    // No key is given, so the start reads the password from the settings.
    QWidget *main = startMainWindow([] { return new QWidget; }, &exitCode, folder());
    // The setting is removed right after the start, before any check could end the test.
    QSettings(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel")).remove("Database/Password");
    EXPECT_EQ(main, nullptr);
    delete main;
    EXPECT_NE(exitCode, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text.toStdString(),
              ("Unable to open database " + dbPath() +
               "\nThe database password setting is empty (section [Database], key Password in the settings file " +
               settingsFile + ").")
                  .toStdString());
    EXPECT_EQ(besideTheLog(folderState(folder())), before);
    EXPECT_EQ(lastLogged(folder()), "Prepare database | " + boxes.shown()[0].text);
}

// A settings file that can't be read holds the database password for all
// the program knows: the start says which file and why, logs it, and ends,
// rather than open the database on the default password or blame the
// database. A named pipe or a folder is never opened, so nothing waits.
TEST_F(Startup, ASettingsFileThatCantBeReadIsToldAndLoggedAndNeverWaitedOn) {
    db().close();
    const QString file = tr::settingsFileName();
    ASSERT_EQ(file, QSettings(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel")).fileName());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    // The run's own settings, put back at the end.
    const QByteArray saved = QFileInfo(file).isFile() ? bytesOf(file) : QByteArray();
    // Removes whatever is at the settings path, file or folder, so each case makes its own.
    const auto clear = [&file] {
        QFile::remove(file);
        QDir(file).removeRecursively();
    };
    // Puts the saved settings back however the test ends, ASSERT failures included.
    const auto putBack = qScopeGuard([&] {
        clear();
        QFile f(file);
        if (!saved.isEmpty() && f.open(QIODevice::WriteOnly))
            f.write(saved);
    });
    // The path as the operating system's calls take it.
    const QByteArray name = QFile::encodeName(file);
    const struct {
        const char *what;
        std::function<bool()> make;
        QString reason;
    } cases[] = {
        {"a folder", [&] { return QDir().mkpath(file + "/Tallyreel"); }, "it is a folder, not a file"},
        {"random bytes",
         [&] {
             QFile f(file);
             return f.open(QIODevice::WriteOnly) && f.write(QByteArray("\x8f\x00\xd3[Dat\x01\xff\xfe=", 12)) == 12;
         },
         "it is not text"},
        {"a link to itself, which no one can read",
         [&] { return ::symlink(name.constData(), name.constData()) == 0; },
         "it can't be read: " + QString::fromLocal8Bit(std::strerror(ELOOP))},
        {"a named pipe", [&] { return ::mkfifo(name.constData(), 0600) == 0; },
         "it is not a regular file (a named pipe or a device)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        ASSERT_TRUE(c.make());
        // Started both with no key and with the key given, the start still ends on the unreadable
        // settings file.
        for (const QString &given : {QString(), key}) {
            tr::gui::ScriptedMessages boxes;
            int exitCode = 0;
            bool created = false;
            QWidget *main =
                startMainWindow([&] { created = true; return new QWidget; }, &exitCode, folder(), given);
            EXPECT_EQ(main, nullptr);
            delete main;
            EXPECT_FALSE(created);
            EXPECT_NE(exitCode, 0);
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_TRUE(boxes.shown()[0].text.startsWith("The settings file " + file + " can't be used: " + c.reason +
                                                         ".\nIt may hold the database password"))
                << boxes.shown()[0].text.toStdString();
            EXPECT_EQ(lastLogged(folder()), "Read settings file | " + boxes.shown()[0].text);
            // Reading the password directly throws too, instead of giving the default.
            EXPECT_THROW(tr::databasePassword(), tr::SettingsError);
        }
    }
    // Holding no password, or no file at all: the default one.
    clear();
    // With no settings file, or one holding other keys but no password, the password is the
    // default one.
    EXPECT_EQ(tr::databasePassword(), QString::fromLatin1(tr::kDefaultDatabasePassword));
    QSettings(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel")).setValue("OnlineEntries/Host", "example.org");
    EXPECT_EQ(tr::databasePassword(), QString::fromLatin1(tr::kDefaultDatabasePassword));
    tr::installFailureLog(QString(), {});
    // Reopens the fixture's connection, which the teardown uses.
    db_.emplace(open());
}
