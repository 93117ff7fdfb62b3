// The start and the exit's compaction beside the files a compaction leaves:
// no competition rotated out in favour of a new database, every message
// naming where the database and the last good backup lie, and a disk that
// can't be written told as such.
#include "ModesObeyed.h"
#include "SmallDisk.h"
#include "TestDb.h"

#include "app/DatabaseStartup.h"
#include "app/State.h"
#include "db/Compaction.h"
#include "db/Schema.h"
#include "platform/FailureLog.h"
#include "platform/Settings.h"
#include "platform/gui/MessageBox.h"
#include "shell/ProgramStart.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace trtest;
using namespace tr::app;
using tr::db::CompactStep;
using trtest::ModesObeyed;

namespace {

const QString key = QString::fromLatin1(kKey);

using trtest::setImmutable;

qint64 competitionsIn(const QString &path) {
    tr::Database db = tr::Database::open(path, key);
    return db.scalar(QStringLiteral("SELECT count(*) FROM competitions")).toLongLong();
}

void expectCompetitions(const QString &path, qint64 n) { EXPECT_EQ(competitionsIn(path), n) << path.toStdString(); }

// Every file of the folder with its bytes.
QStringList folderBytes(const QString &folder) {
    QStringList out;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        out << name + QLatin1Char(' ') +
                   QString::fromLatin1(QCryptographicHash::hash(fileBytes(folder + name), QCryptographicHash::Sha256)
                                           .toHex());
    return out;
}

// The one message a start on `folder` shows when it stops (the key from the
// settings when none is given); what happened instead when it doesn't.
QString messageOfAStoppedStart(const QString &folder, const QString &givenKey = QString()) {
    tr::gui::ScriptedMessages boxes;
    int exitCode = 0;
    QWidget *main = tr::shell::startMainWindow([] { return new QWidget; }, &exitCode, folder, givenKey);
    const bool started = main != nullptr;
    delete main;
    tr::installFailureLog(QString(), {});
    if (started)
        return QStringLiteral("<started>");
    return boxes.shown().size() == 1 ? boxes.shown()[0].text
                                     : QStringLiteral("<%1 messages>").arg(boxes.shown().size());
}

} // namespace

class StartBesideBackups : public TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        Reset_State();
        addCompetition(db(), QStringLiteral("Łucja Wiśniewska Trophy"));
        addCompetition(db(), QStringLiteral("A & B Games"));
        db().close();
    }
    void TearDown() override {
        setImmutable(folder(), false);
        Reset_State();
        tr::installFailureLog(QString(), {});
        TempDb::TearDown();
    }
    QString path(const char *name) const { return folder() + QLatin1String(name); }
    bool has(const char *name) const { return QFileInfo(path(name)).isFile(); }
    void copyTo(const char *from, const char *to) {
        QFile::remove(path(to));
        ASSERT_TRUE(QFile::copy(path(from), path(to)));
    }
    // A new database made elsewhere, put in the database's place.
    void newDatabaseInPlace() {
        QTemporaryDir other;
        const QString made = tr::db::createNewDatabase(other.path(), key);
        QFile::remove(dbPath());
        ASSERT_TRUE(QFile::copy(made, dbPath()));
    }
};

// A database tallyreel-newdb made, which the program has never started on,
// beside a backup (or a compaction's copy) that holds competitions: made
// anew in place of one moved away, or between a compaction's renames. The
// start refuses it, names every such file and both ways out, and touches
// nothing.
TEST_F(StartBesideBackups, ANewDatabaseNeverRotatesOutABackupThatHoldsCompetitions) {
    ASSERT_EQ(Prepare_Database(folder(), key).status, StartupStatus::Ready);
    ASSERT_TRUE(has("Tallyreel.bak"));
    const struct {
        const char *what;
        std::function<void()> arrange;
        const char *named; // the file the way on goes from
    } cases[] = {
        {"the database moved away, a new one made", [&] { newDatabaseInPlace(); }, "Tallyreel.bak"},
        {"a new one made between a compaction's renames",
         [&] {
             copyTo("Tallyreel.bak", "TallyreelPrevious.bak");
             copyTo("Tallyreel.mdb", "Tallyreel.bak");
             copyTo("Tallyreel.mdb", "TallyreelTemp.mdb");
             newDatabaseInPlace();
         },
         "Tallyreel.bak"},
        {"only the set-aside backup holds them",
         [&] {
             copyTo("Tallyreel.bak", "TallyreelPrevious.bak");
             QFile::remove(path("Tallyreel.bak"));
             newDatabaseInPlace();
         },
         "TallyreelPrevious.bak"},
        {"only the compaction's copy holds them",
         [&] {
             copyTo("Tallyreel.mdb", "TallyreelTemp.mdb");
             QFile::remove(path("Tallyreel.bak"));
             newDatabaseInPlace();
         },
         "TallyreelTemp.mdb"},
    };
    const QByteArray database = fileBytes(dbPath());
    const QByteArray backup = fileBytes(path("Tallyreel.bak"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *name : {"Tallyreel.mdb", "Tallyreel.bak", "TallyreelPrevious.bak", "TallyreelTemp.mdb"})
            QFile::remove(path(name));
        {
            QFile d(dbPath()), b(path("Tallyreel.bak"));
            ASSERT_TRUE(d.open(QIODevice::WriteOnly) && d.write(database) == database.size());
            ASSERT_TRUE(b.open(QIODevice::WriteOnly) && b.write(backup) == backup.size());
        }
        c.arrange();
        const QStringList before = folderBytes(folder());

        const StartupResult r = Prepare_Database(folder(), key);
        EXPECT_EQ(r.status, StartupStatus::OpenFailed);
        const std::string text = r.message.toStdString();
        // The database opened: it was refused, and is not said to be unopened.
        EXPECT_TRUE(r.message.startsWith("The program does not start on the database " + dbPath() +
                                         ": it is a new database, never started on, but "))
            << text;
        EXPECT_FALSE(r.message.contains("Unable to open")) << text;
        for (const char *name : {"Tallyreel.bak", "TallyreelPrevious.bak", "TallyreelTemp.mdb"})
            EXPECT_EQ(r.message.contains(path(name) + " holds 2 competitions"), has(name)) << name << ": " << text;
        // Every other file goes out of the folder first: the start's
        // compaction would rotate it out.
        QStringList others;
        for (const char *name : {"Tallyreel.bak", "TallyreelPrevious.bak", "TallyreelTemp.mdb"})
            if (has(name) && QLatin1String(name) != QLatin1String(c.named))
                others << path(name);
        const QString moveOut =
            others.isEmpty() ? QString() : "move " + others.join(" and ") + " out of the folder " + folder() + ", ";
        EXPECT_TRUE(r.message.contains("\nTo go on with " + path(c.named) + ", " + moveOut + "remove " + dbPath() +
                                       " and rename " + path(c.named) + " to Tallyreel.mdb.\nTo keep the new "
                                       "database, move "))
            << text;
        EXPECT_EQ(folderBytes(folder()), before);
        EXPECT_EQ(competitionsIn(path(c.named)), 2);
    }
}

// A backup beside a new database that can't be read to count its
// competitions may hold them all the same: named with the reason in plain
// words, never the engine's, never counted as empty, and nothing rotated.
// Only a file whose competitions were counted is offered in the database's
// place.
TEST_F(StartBesideBackups, ABackupThatCantBeCountedBesideANewDatabaseIsToldInPlainWords) {
    const QByteArray full = fileBytes(dbPath());
    const struct {
        const char *what;
        std::function<void(const QString &)> make;
        QString reason;
        bool unreadable = false;
    } cases[] = {
        {"empty", [](const QString &p) { QFile f(p); f.open(QIODevice::WriteOnly); }, "it is empty"},
        {"a text file",
         [](const QString &p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray("1\tCowal Games\t28 Aug\r\n").repeated(400));
         },
         "it does not open with the database password: it is no database, or one made with another password"},
        {"made with another key",
         [](const QString &p) {
             QTemporaryDir other;
             QFile::copy(tr::db::createNewDatabase(other.path(), QStringLiteral("Zq9-another")), p);
         },
         "it does not open with the database password: it is no database, or one made with another password"},
        {"a folder in its place", [](const QString &p) { QDir().mkpath(p); }, "it is a folder, not a file"},
        {"a fifo in its place", [](const QString &p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); },
         "it is not a file but a pipe or a device"},
        {"a link to nowhere", [this](const QString &p) { QFile::link(folder() + "gone.mdb", p); },
         "it is a link to " + folder() + "gone.mdb, which is not there"},
        {"cut short",
         [&](const QString &p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             f.write(full.left(full.size() / 2));
         },
         "it is damaged or cut short"},
        {"unreadable",
         [&](const QString &p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             f.write(full);
             f.setPermissions({});
         },
         "it can't be read (Permission denied)", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *name : {"Tallyreel.mdb", "Tallyreel.bak"}) {
            QFile::remove(path(name));
            QDir(path(name)).removeRecursively();
        }
        newDatabaseInPlace();
        c.make(path("Tallyreel.bak"));
        const QStringList before = folderBytes(folder());
        StartupResult r;
        {
            std::optional<ModesObeyed> obeyed;
            if (c.unreadable)
                obeyed.emplace();
            r = Prepare_Database(folder(), key);
        }
        const std::string text = r.message.toStdString();
        EXPECT_EQ(r.status, StartupStatus::OpenFailed);
        EXPECT_TRUE(r.message.contains(path("Tallyreel.bak") +
                                       " can't be read to tell whether it holds competitions: " + c.reason + ". "))
            << text;
        EXPECT_FALSE(r.message.contains("To go on with")) << text;
        EXPECT_TRUE(r.message.contains("\nTo keep the new database, move " + path("Tallyreel.bak") + " out of the "))
            << text;
        for (const char *engine : {"no such", "not a database", "malformed", "SQL"})
            EXPECT_FALSE(r.message.contains(engine)) << text;
        EXPECT_EQ(folderBytes(folder()), before);
        EXPECT_TRUE(QFileInfo::exists(path("Tallyreel.bak")) || QFileInfo(path("Tallyreel.bak")).isSymLink());
        EXPECT_FALSE(has("TallyreelPrevious.bak"));
    }
}

// A backup beside a new database is only read: one that a write stopped
// midway (its journal beside it) is neither rolled back nor changed.
TEST_F(StartBesideBackups, ABackupBesideANewDatabaseIsOnlyRead) {
    const QString scratch = folder() + "scratch.mdb";
    ASSERT_TRUE(QFile::copy(dbPath(), scratch));
    {
        // A write big enough to spill into the file before its commit, its
        // journal taken at that moment, as a kill leaves both.
        tr::Database writing = tr::Database::open(scratch, key);
        writing.execScript(QStringLiteral("PRAGMA cache_size = 10"));
        tr::Transaction tx(writing);
        writing.execScript(QStringLiteral("CREATE TABLE filler(x); WITH RECURSIVE n(i) AS "
                                          "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                          "INSERT INTO filler SELECT randomblob(2000) FROM n; "
                                          "DELETE FROM competitions;"));
        ASSERT_TRUE(QFileInfo::exists(scratch + "-journal"));
        QFile::remove(path("Tallyreel.bak"));
        ASSERT_TRUE(QFile::copy(scratch, path("Tallyreel.bak")));
        ASSERT_TRUE(QFile::copy(scratch + "-journal", path("Tallyreel.bak-journal")));
    }
    QFile::remove(scratch);
    newDatabaseInPlace();
    const QStringList before = folderBytes(folder());

    const StartupResult r = Prepare_Database(folder(), key);
    EXPECT_EQ(r.status, StartupStatus::OpenFailed);
    EXPECT_TRUE(r.message.contains(path("Tallyreel.bak") +
                                   " can't be read to tell whether it holds competitions: a write to it stopped "
                                   "midway, and its journal " +
                                   path("Tallyreel.bak-journal") + " lies beside it."))
        << r.message.toStdString();
    EXPECT_EQ(folderBytes(folder()), before);
}

// A database the program started on is never refused, however empty: every
// competition deleted, then the program killed before its exit, or its exit
// compaction failing, the next start goes on with the empty database. A new
// database loses its mark at its first start.
TEST_F(StartBesideBackups, AnEmptiedDatabaseStartsAsAnyOther) {
    for (const bool exitCompactionFails : {false, true}) {
        SCOPED_TRACE(exitCompactionFails ? "the exit's compaction failed" : "killed before the exit");
        for (const char *name : {"Tallyreel.mdb", "Tallyreel.bak"})
            QFile::remove(path(name));
        tr::db::createNewDatabase(folder(), key);
        ASSERT_EQ(Prepare_Database(folder(), key).status, StartupStatus::Ready);
        {
            tr::Database d = tr::Database::open(dbPath(), key);
            EXPECT_FALSE(tr::db::Never_Started(d));
            addCompetition(d, QStringLiteral("Łucja Wiśniewska Trophy"));
            addCompetition(d, QStringLiteral("A & B Games"));
        }
        QString said;
        ASSERT_EQ(Compact_At_Exit(folder(), key, &said), ExitCompaction::Done) << said.toStdString();
        ASSERT_EQ(Prepare_Database(folder(), key).status, StartupStatus::Ready);
        {
            tr::Database d = tr::Database::open(dbPath(), key);
            d.exec("DELETE FROM competitions");
        }
        if (exitCompactionFails) {
            const ExitCompaction done = Compact_At_Exit(folder(), key, &said, [](CompactStep s) {
                if (s == CompactStep::Export)
                    throw std::runtime_error("the disk is full");
            });
            ASSERT_EQ(done, ExitCompaction::NoBackup);
        }
        ASSERT_EQ(competitionsIn(path("Tallyreel.bak")), 2);
        const StartupResult r = Prepare_Database(folder(), key);
        EXPECT_EQ(r.status, StartupStatus::Ready) << r.message.toStdString();
        EXPECT_EQ(competitionsIn(dbPath()), 0);
    }
}

// A new database's first start that can't record itself (a full disk) is no
// start: the program never runs on a database that still carries the mark
// of a new one. Once there is room it starts, and from then on it is never
// refused as new, even beside a backup of competitions copied in by hand,
// which its start's compaction rotates out.
TEST_F(StartBesideBackups, ADatabaseTheProgramStartedOnIsNeverRefusedWhateverFailedInItsFirstStart) {
    trtest::SmallDisk disk(8 << 20);
    ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
    const QString dir = disk.path() + "data/";
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString database = dir + "Tallyreel.mdb";
    const auto neverStarted = [&] {
        tr::Database d = tr::Database::openForReading(database, key);
        return tr::db::Never_Started(d);
    };
    const struct {
        qint64 free;
        bool stamped; // else the stamp finds the disk full
    } cases[] = {{0, false}, {4096, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.free);
        ASSERT_TRUE(disk.leaveFree(4 << 20)) << disk.error().toStdString();
        for (const QString &name : QDir(dir).entryList(QDir::Files))
            QFile::remove(dir + name);
        tr::db::createNewDatabase(dir, key);
        ASSERT_TRUE(disk.leaveFree(c.free)) << disk.error().toStdString();
        const QByteArray before = fileBytes(database);
        const StartupResult r = Prepare_Database(dir, key);
        tr::installFailureLog(QString(), {});
        // Started on only with its mark gone.
        EXPECT_EQ(r.status == StartupStatus::Ready, c.stamped) << r.message.toStdString();
        EXPECT_EQ(neverStarted(), !c.stamped);
        if (c.stamped)
            continue;
        EXPECT_EQ(r.status, StartupStatus::Failed);
        EXPECT_TRUE(r.message.startsWith("The database " + database +
                                         " is new, and its first start could not be recorded in it: "))
            << r.message.toStdString();
        EXPECT_TRUE(r.message.contains("\nThe disk holding " + dir.chopped(1) + " is full")) << r.message.toStdString();
        EXPECT_TRUE(r.message.endsWith("Make room on the disk, then start the program again; the database is "
                                       "unchanged."))
            << r.message.toStdString();
        EXPECT_EQ(fileBytes(database), before);
    }
    // The first case's database again, with room at last.
    ASSERT_TRUE(disk.leaveFree(4 << 20)) << disk.error().toStdString();
    for (const QString &name : QDir(dir).entryList(QDir::Files))
        QFile::remove(dir + name);
    tr::db::createNewDatabase(dir, key);
    ASSERT_TRUE(disk.leaveFree(0)) << disk.error().toStdString();
    ASSERT_EQ(Prepare_Database(dir, key).status, StartupStatus::Failed);
    ASSERT_TRUE(disk.leaveFree(4 << 20)) << disk.error().toStdString();
    ASSERT_EQ(Prepare_Database(dir, key).status, StartupStatus::Ready);
    EXPECT_FALSE(neverStarted());

    // Still empty, with a backup holding competitions copied in beside it by hand.
    QFile::remove(dir + "Tallyreel.bak");
    ASSERT_TRUE(QFile::copy(dbPath(), dir + "Tallyreel.bak"));
    const StartupResult r = Prepare_Database(dir, key);
    EXPECT_EQ(r.status, StartupStatus::Ready) << r.message.toStdString();
    EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
    expectCompetitions(dir + "Tallyreel.bak", 0);
    EXPECT_FALSE(QFileInfo::exists(dir + "TallyreelPrevious.bak"));
}

// With the database gone and only its backup left, the start's message says
// how to go on with the backup, when the backup holds competitions; doing
// so starts on them.
TEST_F(StartBesideBackups, WithOnlyTheBackupLeftTheStartSaysHowToGoOnWithIt) {
    ASSERT_EQ(Prepare_Database(folder(), key).status, StartupStatus::Ready);
    ASSERT_TRUE(QFile::remove(dbPath()));
    const QString text = messageOfAStoppedStart(folder(), key);
    EXPECT_TRUE(text.startsWith("Unable to open database " + dbPath() + "\nThe file is missing.\n"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("\nTo go on with the backup " + path("Tallyreel.bak") +
                              " (it holds 2 competitions), rename it to Tallyreel.mdb in the same folder, then start "
                              "the program again."))
        << text.toStdString();
    ASSERT_TRUE(QFile::rename(path("Tallyreel.bak"), dbPath()));
    ASSERT_EQ(Prepare_Database(folder(), key).status, StartupStatus::Ready);
    expectCompetitions(dbPath(), 2);

    // A backup that can't take its place is told so, and is offered no rename.
    ASSERT_TRUE(QFile::remove(dbPath()));
    QFile::remove(path("Tallyreel.bak"));
    QFile(path("Tallyreel.bak")).open(QIODevice::WriteOnly);
    const QString empty = messageOfAStoppedStart(folder(), key);
    EXPECT_TRUE(empty.contains("\nThe backup " + path("Tallyreel.bak") + " can't take its place: it is empty.\n"))
        << empty.toStdString();
    EXPECT_FALSE(empty.contains("To go on")) << empty.toStdString();
}

// Whatever single file a compaction leaves is all that is left beside the
// missing database: the start names it, says what it holds and how to go
// on, and doing what it says starts the program, on the competitions where
// the file holds them. tallyreel-newdb makes no database beside any of
// them, so a way on that needs a new database says when one is made.
TEST_F(StartBesideBackups, WithOneFileLeftTheStartNamesItAndAWayOnThatWorks) {
    const QByteArray competitions = fileBytes(dbPath());
    QTemporaryDir away;
    const auto put = [&](const char *name, const QByteArray &bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    const auto renameAsTold = [&](const char *name) {
        return [this, name] { ASSERT_TRUE(QFile::rename(path(name), dbPath())); };
    };
    // Moved out, then the launcher's step at the next start: tallyreel-newdb.
    const auto moveOutAndStartAsUsual = [&](const char *name) {
        return [&, name] {
            ASSERT_TRUE(QFile::rename(path(name), away.path() + QLatin1Char('/') + QLatin1String(name)));
            ASSERT_NO_THROW(tr::db::createNewDatabase(folder(), key));
        };
    };
    const QString newDatabase =
        "To start on a new, empty database instead, move %1 out of the folder " + folder() +
        ", then start Tallyreel again as usual: with no database there and none of these files, it makes a new one "
        "(tallyreel-newdb).";
    const struct {
        const char *what;
        const char *name;
        QByteArray bytes;
        bool unreadable;
        QString told; // the message's end
        std::function<void()> follow;
        qint64 competitions;
    } cases[] = {
        {"the backup holds them", "Tallyreel.bak", competitions, false,
         "\nTo go on with the backup " + path("Tallyreel.bak") +
             " (it holds 2 competitions), rename it to Tallyreel.mdb in the same folder, then start the program again.",
         renameAsTold("Tallyreel.bak"), 2},
        {"the backup set aside holds them", "TallyreelPrevious.bak", competitions, false,
         "\nTo go on with the backup set aside by a compaction " + path("TallyreelPrevious.bak") +
             " (it holds 2 competitions), rename it to Tallyreel.mdb in the same folder, then start the program again.",
         renameAsTold("TallyreelPrevious.bak"), 2},
        {"the compacted copy holds them", "TallyreelTemp.mdb", competitions, false,
         "\nTo go on with the compacted copy " + path("TallyreelTemp.mdb") +
             " (it holds 2 competitions), rename it to Tallyreel.mdb in the same folder, then start the program again.",
         renameAsTold("TallyreelTemp.mdb"), 2},
        {"an empty backup", "Tallyreel.bak", QByteArray(), false,
         "\nThe backup " + path("Tallyreel.bak") + " can't take its place: it is empty.\n" +
             newDatabase.arg(path("Tallyreel.bak")),
         moveOutAndStartAsUsual("Tallyreel.bak"), 0},
        {"an unreadable backup that holds them", "Tallyreel.bak", competitions, true,
         "\nThe backup " + path("Tallyreel.bak") +
             " can't take its place: it can't be read (Permission denied).\nIt may hold competitions all the same: to "
             "go on with them, mend that, then start the program again.\n" +
             newDatabase.arg(path("Tallyreel.bak")),
         [&] {
             ASSERT_TRUE(QFile::setPermissions(path("Tallyreel.bak"), QFile::ReadOwner | QFile::WriteOwner));
             const QString then = messageOfAStoppedStart(folder(), key);
             ASSERT_TRUE(then.endsWith("\nTo go on with the backup " + path("Tallyreel.bak") +
                                       " (it holds 2 competitions), rename it to Tallyreel.mdb in the same folder, "
                                       "then start the program again."))
                 << then.toStdString();
             renameAsTold("Tallyreel.bak")();
         },
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *name : {"Tallyreel.mdb", "Tallyreel.bak", "TallyreelPrevious.bak", "TallyreelTemp.mdb"})
            QFile::remove(path(name));
        put(c.name, c.bytes);
        if (c.unreadable) {
            ASSERT_TRUE(QFile::setPermissions(path(c.name), {}));
        }
        QString told;
        {
            std::optional<ModesObeyed> obeyed;
            if (c.unreadable)
                obeyed.emplace();
            told = messageOfAStoppedStart(folder(), key);
        }
        EXPECT_TRUE(told.startsWith("Unable to open database " + dbPath() + "\nThe file is missing.\n"))
            << told.toStdString();
        EXPECT_TRUE(told.endsWith(c.told)) << told.toStdString();

        c.follow();
        EXPECT_EQ(messageOfAStoppedStart(folder(), key), QStringLiteral("<started>"));
        expectCompetitions(dbPath(), c.competitions);
    }
}

// Several files beside the database, as odd hands leave them: the start's
// way on names the file that holds the most competitions (never one that
// holds none while another might hold some), and doing exactly what each
// message says, starting again as the launcher does, starts the program
// with every other file's bytes still there, in the folder or moved out.
TEST_F(StartBesideBackups, EveryWayOnTheStartGivesKeepsEveryFile) {
    QTemporaryDir made, away;
    int madeCount = 0;
    // A database's bytes: `n` competitions, made with `password`, the
    // program started on it unless `neverStarted`.
    const auto database = [&](int n, const QString &password = key, bool neverStarted = false) {
        const QString dir = made.path() + QStringLiteral("/%1/").arg(++madeCount);
        tr::db::createNewDatabase(dir, password);
        {
            tr::Database d = tr::Database::open(dir + "Tallyreel.mdb", password);
            if (!neverStarted)
                tr::db::Clear_Never_Started(d);
            for (int i = 1; i <= n; ++i)
                addCompetition(d, QStringLiteral("Łucja Wiśniewska Trophy %1").arg(i));
        }
        return fileBytes(dir + "Tallyreel.mdb");
    };
    const QByteArray otherPassword = database(1, QStringLiteral("Zq9-another"));
    const QByteArray emptyStarted = database(0), neverStarted = database(0, key, true);
    const QByteArray one = database(1), two = database(2), three = database(3);
    struct File {
        const char *name;
        QByteArray bytes;
    };
    const struct {
        const char *what;
        std::vector<File> files;
        const char *goesOnWith; // the file named to take the database's place; none: a new database
        qint64 competitions;    // in the database started on
    } cases[] = {
        {"no database; the backup under another password, an empty database set aside",
         {{"Tallyreel.bak", otherPassword}, {"TallyreelPrevious.bak", emptyStarted}}, nullptr, 0},
        {"no database; the backup under another password, a new database set aside",
         {{"Tallyreel.bak", otherPassword}, {"TallyreelPrevious.bak", neverStarted}}, nullptr, 0},
        {"no database; the backup holds them, the one set aside under another password",
         {{"Tallyreel.bak", two}, {"TallyreelPrevious.bak", otherPassword}}, "Tallyreel.bak", 2},
        {"no database; the one set aside holds more than the backup",
         {{"Tallyreel.bak", one}, {"TallyreelPrevious.bak", three}}, "TallyreelPrevious.bak", 3},
        {"no database; the backup holds more than the one set aside",
         {{"Tallyreel.bak", three}, {"TallyreelPrevious.bak", one}}, "Tallyreel.bak", 3},
        {"no database; a copy that is not the backup's",
         {{"Tallyreel.bak", three}, {"TallyreelTemp.mdb", two}}, "Tallyreel.bak", 3},
        {"no database; the copy holds the most",
         {{"Tallyreel.bak", one}, {"TallyreelPrevious.bak", two}, {"TallyreelTemp.mdb", three}},
         "TallyreelTemp.mdb", 3},
        {"no database; an empty backup file beside the one set aside",
         {{"Tallyreel.bak", QByteArray()}, {"TallyreelPrevious.bak", two}}, "TallyreelPrevious.bak", 2},
        {"no database; two empty databases", {{"Tallyreel.bak", emptyStarted}, {"TallyreelPrevious.bak", neverStarted}},
         "Tallyreel.bak", 0},
        {"a new database; the backup under another password, the one set aside holds them",
         {{"Tallyreel.mdb", neverStarted}, {"Tallyreel.bak", otherPassword}, {"TallyreelPrevious.bak", two}},
         "TallyreelPrevious.bak", 2},
        {"a new database; the copy holds more than the backup",
         {{"Tallyreel.mdb", neverStarted}, {"Tallyreel.bak", one}, {"TallyreelTemp.mdb", three}}, "TallyreelTemp.mdb",
         3},
        {"a new database; the backup under another password beside an empty database",
         {{"Tallyreel.mdb", neverStarted}, {"Tallyreel.bak", otherPassword}, {"TallyreelPrevious.bak", emptyStarted}},
         nullptr, 0},
    };
    const QStringList names{"Tallyreel.bak", "TallyreelPrevious.bak", "TallyreelTemp.mdb"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &name : names + QStringList{"Tallyreel.mdb"}) {
            QFile::remove(path(name.toLatin1().constData()));
            QFile::remove(away.path() + QLatin1Char('/') + name);
        }
        for (const File &f : c.files) {
            QFile file(path(f.name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(f.bytes), f.bytes.size());
        }
        QString tookItsPlace;
        QStringList told;
        for (int start = 0; start < 4; ++start) {
            // The launcher makes a database where there is none (tallyreel-newdb
            // refuses beside any of the files).
            if (!QFileInfo::exists(dbPath())) {
                try {
                    tr::db::createNewDatabase(folder(), key);
                } catch (const std::exception &) {
                }
            }
            const QString message = messageOfAStoppedStart(folder(), key);
            if (message == QStringLiteral("<started>"))
                break;
            ASSERT_FALSE(told.contains(message)) << "told again: " << message.toStdString();
            told << message;
            // The way on the message gives, done word for word.
            QString line;
            for (const char *way : {"To go on with ", "To start on a new", "To keep the new database"})
                for (const QString &l : message.split(QLatin1Char('\n')))
                    if (line.isEmpty() && l.startsWith(QLatin1String(way)))
                        line = l;
            ASSERT_FALSE(line.isEmpty()) << "no way on: " << message.toStdString();
            if (const qsizetype move = line.indexOf(" move "); move >= 0) {
                const QString listed = line.mid(move, line.indexOf(" out of the folder ", move) - move);
                for (const QString &name : names) {
                    if (listed.contains(path(name.toLatin1().constData()))) {
                        ASSERT_TRUE(QFile::rename(path(name.toLatin1().constData()),
                                                  away.path() + QLatin1Char('/') + name));
                    }
                }
            }
            if (line.contains(" remove " + dbPath() + " ")) {
                tr::Database d = tr::Database::openForReading(dbPath(), key);
                ASSERT_TRUE(tr::db::Never_Started(d)) << "told to remove a database the program started on";
                d.close();
                ASSERT_TRUE(QFile::remove(dbPath()));
            }
            if (line.startsWith("To go on with ")) {
                qsizetype first = line.size();
                for (const QString &name : names)
                    if (const qsizetype at = line.indexOf(path(name.toLatin1().constData())); at >= 0 && at < first) {
                        first = at;
                        tookItsPlace = name;
                    }
                ASSERT_TRUE(line.contains(QRegularExpression(" rename (it|" +
                                                             QRegularExpression::escape(path(
                                                                 tookItsPlace.toLatin1().constData())) +
                                                             ") to Tallyreel\\.mdb")))
                    << line.toStdString();
                ASSERT_TRUE(QFile::rename(path(tookItsPlace.toLatin1().constData()), dbPath()));
            }
        }
        ASSERT_EQ(messageOfAStoppedStart(folder(), key), QStringLiteral("<started>")) << told.join("\n").toStdString();
        EXPECT_EQ(tookItsPlace.toStdString(), c.goesOnWith ? c.goesOnWith : "") << told.join("\n").toStdString();
        expectCompetitions(dbPath(), c.competitions);
        // Every file but the one started on (and a new database told to go)
        // is there byte for byte.
        QSet<QByteArray> there;
        for (const QString &dir : {folder(), away.path() + QLatin1Char('/')})
            for (const QString &name : QDir(dir).entryList(QDir::Files))
                there << fileBytes(dir + name);
        for (const File &f : c.files) {
            if (QLatin1String(f.name) != tookItsPlace && QLatin1String(f.name) != QLatin1String("Tallyreel.mdb")) {
                EXPECT_TRUE(there.contains(f.bytes)) << f.name << " is gone\n" << told.join("\n").toStdString();
            }
        }
    }
}

// The rotation lets go only of an earlier backup of this database: a file
// in the backup's place, or set aside as the one before it, that doesn't
// open with the password (made elsewhere, no database at all) stays byte
// for byte at every start and exit, which say why no backup is made; once
// it is moved out, the next start backs up again.
TEST_F(StartBesideBackups, TheRotationKeepsAFileThatIsNoEarlierBackup) {
    const QByteArray database = fileBytes(dbPath());
    const QByteArray otherPassword = [] {
        QTemporaryDir other;
        const QString made = tr::db::createNewDatabase(other.path(), QStringLiteral("Zq9-another"));
        {
            tr::Database d = tr::Database::open(made, QStringLiteral("Zq9-another"));
            addCompetition(d, QStringLiteral("Müller Games"));
        }
        return fileBytes(made);
    }();
    const QString noPassword =
        "it does not open with the database password: it is no database, or one made with another password";
    const struct {
        const char *what;
        const char *name;
        QByteArray bytes;
        QString told;
    } cases[] = {
        {"a backup made under another password", "Tallyreel.bak", otherPassword,
         "The backup " + path("Tallyreel.bak") + " was left as it is: " + noPassword},
        {"a text file in the backup's place", "Tallyreel.bak", QByteArray("1\tCowal Games\t28 Aug\r\n").repeated(300),
         "The backup " + path("Tallyreel.bak") + " was left as it is: " + noPassword},
        {"the backup before the last made under another password", "TallyreelPrevious.bak", otherPassword,
         "The backup before the last " + path("TallyreelPrevious.bak") + " was left as it is: " + noPassword},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *name : {"Tallyreel.mdb", "Tallyreel.bak", "TallyreelPrevious.bak"})
            QFile::remove(path(name));
        {
            QFile d(dbPath());
            ASSERT_TRUE(d.open(QIODevice::WriteOnly) && d.write(database) == database.size());
        }
        if (QLatin1String(c.name) == QLatin1String("TallyreelPrevious.bak"))
            copyTo("Tallyreel.mdb", "Tallyreel.bak");
        {
            QFile f(path(c.name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(c.bytes) == c.bytes.size());
        }
        const StartupResult started = Prepare_Database(folder(), key);
        EXPECT_EQ(started.status, StartupStatus::Ready);
        QString atExit;
        EXPECT_EQ(Compact_At_Exit(folder(), key, &atExit), ExitCompaction::NoBackup);
        for (const QString &text : {started.message, atExit}) {
            EXPECT_TRUE(text.contains(c.told + ". No backup is made while it is there: move it out of the folder " +
                                      folder().chopped(1) + ", and the next start or exit makes one.\n"))
                << text.toStdString();
            EXPECT_FALSE(text.contains("next start removes")) << text.toStdString();
        }
        EXPECT_TRUE(fileBytes(path(c.name)) == c.bytes);
        expectCompetitions(dbPath(), 2);

        QTemporaryDir away;
        ASSERT_TRUE(QFile::rename(path(c.name), away.path() + "/kept"));
        const StartupResult next = Prepare_Database(folder(), key);
        EXPECT_EQ(next.status, StartupStatus::Ready);
        EXPECT_TRUE(next.message.isEmpty()) << next.message.toStdString();
        expectCompetitions(path("Tallyreel.bak"), 2);
    }
}

// A previous backup the system won't let go (immutable): every start and
// exit says why no backup is made, and that none will be while it lasts,
// never that the next start removes it. Once it can go, the next start
// removes it and backs up again.
TEST_F(StartBesideBackups, AnImmutablePreviousBackupIsToldWithItsCause) {
    ASSERT_EQ(Prepare_Database(folder(), key).status, StartupStatus::Ready);
    copyTo("Tallyreel.bak", "TallyreelPrevious.bak");
    ASSERT_TRUE(setImmutable(path("TallyreelPrevious.bak"), true));
    const auto mutableAgain = qScopeGuard([this] { setImmutable(path("TallyreelPrevious.bak"), false); });
    const QByteArray backup = fileBytes(path("Tallyreel.bak"));

    const StartupResult started = Prepare_Database(folder(), key);
    EXPECT_EQ(started.status, StartupStatus::Ready);
    QString atExit;
    EXPECT_EQ(Compact_At_Exit(folder(), key, &atExit), ExitCompaction::NoBackup);
    for (const QString &text : {started.message, atExit}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains("Unable to remove " + path("TallyreelPrevious.bak") +
                                  ", the backup before the last: Operation not permitted; it is marked immutable "
                                  "(chattr +i)\n"));
        EXPECT_TRUE(text.endsWith("; the one before it is kept as " + path("TallyreelPrevious.bak") +
                                  ", which can't be removed: it is marked immutable (chattr +i). Until it can, no "
                                  "start or exit makes a backup."));
        EXPECT_FALSE(text.contains("next start removes"));
    }
    EXPECT_TRUE(fileBytes(path("Tallyreel.bak")) == backup) << "a backup was made";

    ASSERT_TRUE(setImmutable(path("TallyreelPrevious.bak"), false));
    const StartupResult next = Prepare_Database(folder(), key);
    EXPECT_EQ(next.status, StartupStatus::Ready);
    EXPECT_TRUE(next.message.isEmpty()) << next.message.toStdString();
    EXPECT_FALSE(has("TallyreelPrevious.bak"));
    expectCompetitions(path("Tallyreel.bak"), 2);
}

// A compaction whose rotation went through, where only the earlier backup
// can't be removed: the new backup stays, and the messages say where both are.
TEST_F(StartBesideBackups, ACompletedRotationStaysWhenOnlyTheOldBackupCantBeRemoved) {
    ASSERT_EQ(Prepare_Database(folder(), key).status, StartupStatus::Ready);
    const QByteArray oldBackup = fileBytes(path("Tallyreel.bak"));
    const QByteArray database = fileBytes(dbPath());
    QString said;
    const ExitCompaction done = Compact_At_Exit(folder(), key, &said, [&](CompactStep s) {
        if (s == CompactStep::RemoveOldBackup) {
            ASSERT_TRUE(setImmutable(path("TallyreelPrevious.bak"), true));
        }
    });
    ASSERT_TRUE(setImmutable(path("TallyreelPrevious.bak"), false));
    EXPECT_EQ(done, ExitCompaction::BackedUpWithWarning);
    EXPECT_TRUE(fileBytes(path("Tallyreel.bak")) == database) << "the exit's backup is the database as it was";
    EXPECT_TRUE(fileBytes(path("TallyreelPrevious.bak")) == oldBackup);
    expectCompetitions(dbPath(), 2);
    EXPECT_EQ(said.toStdString(),
              ("The database " + dbPath() + " was compacted and backed up to " + path("Tallyreel.bak") +
               " at exit, but: Unable to delete " + path("TallyreelPrevious.bak") +
               ": Operation not permitted; it is marked immutable (chattr +i)\n" + path("TallyreelPrevious.bak") +
               " can't be written: the file, its folder or its disk is read-only, or you may not change them.\n"
               "The backup made at the last compaction is " + path("Tallyreel.bak") +
               "; the one before it is kept as " + path("TallyreelPrevious.bak") +
               ", which can't be removed: it is marked immutable (chattr +i). Until it can, no start or exit makes a "
               "backup.")
                  .toStdString());
    // Once it can be removed, the next start removes it.
    ASSERT_EQ(Prepare_Database(folder(), key).status, StartupStatus::Ready);
    EXPECT_FALSE(has("TallyreelPrevious.bak"));
}

// Where the data are when a folder's first compaction stopped between its
// renames (no earlier backup to set aside, only the copy beside): the
// backup's name holds the database itself.
TEST_F(StartBesideBackups, AFirstCompactionStoppedBetweenItsRenamesNamesTheDatabaseUnderTheBackupsName) {
    ASSERT_TRUE(QFile::rename(dbPath(), path("Tallyreel.bak")));
    copyTo("Tallyreel.bak", "TallyreelTemp.mdb");
    EXPECT_EQ(Backup_Whereabouts(folder()).toStdString(),
              ("A compaction stopped between its renames: the database as it was is " + path("Tallyreel.bak") +
               ", with its compacted copy " + path("TallyreelTemp.mdb") + ".")
                  .toStdString());
}

// A compaction at exit that fails at any step, its renames back refused too
// (the folder turned immutable): the exit's and the next start's messages
// name the file the last backup is in now, never call the database the
// backup, and never say "could not be compacted" of a rotation that went
// through. Once the folder can be written again, the next start finds every
// competition.
TEST_F(StartBesideBackups, ARenameBackRefusedAtAnyStepLeavesMessagesNamingTheKeptBackup) {
    const CompactStep steps[] = {CompactStep::Export,         CompactStep::Verify,
                                 CompactStep::SyncCopy,       CompactStep::SetBackupAside,
                                 CompactStep::RenameToBackup, CompactStep::RenameToDatabase,
                                 CompactStep::SyncFolder,     CompactStep::RemoveOldBackup};
    ASSERT_EQ(Prepare_Database(folder(), key).status, StartupStatus::Ready);
    for (CompactStep failAt : steps) {
        SCOPED_TRACE(int(failAt));
        const QByteArray lastBackup = fileBytes(path("Tallyreel.bak"));
        QString said;
        const ExitCompaction done = Compact_At_Exit(folder(), key, &said, [&](CompactStep s) {
            if (s == failAt) {
                ASSERT_TRUE(setImmutable(folder(), true));
                throw std::runtime_error("the disk stopped");
            }
        });
        EXPECT_NE(done, ExitCompaction::Done);
        // Wherever the last backup is now, it is whole and the messages say so.
        QString holder;
        for (const char *name : {"Tallyreel.bak", "TallyreelPrevious.bak"})
            if (has(name) && fileBytes(path(name)) == lastBackup)
                holder = path(name);
        ASSERT_FALSE(holder.isEmpty()) << "the last backup is gone";
        const bool moved = !has("Tallyreel.mdb");
        const bool rotated = !moved && done == ExitCompaction::BackedUpWithWarning;
        const StartupResult next = Prepare_Database(folder(), key);
        // Once the rotation went through, the new backup is the last one.
        const QString named[] = {holder, rotated ? path("Tallyreel.bak") : holder};
        for (int i = 0; i < 2; ++i) {
            const QString text = i == 0 ? said : next.message;
            SCOPED_TRACE(text.toStdString());
            EXPECT_TRUE(text.contains(named[i]));
            if (moved) {
                EXPECT_FALSE(text.contains("The backup made at an earlier start is " + path("Tallyreel.bak")));
            }
        }
        if (rotated) {
            EXPECT_FALSE(said.contains("could not be compacted"));
        }
        EXPECT_EQ(rotated, failAt >= CompactStep::SyncFolder);

        ASSERT_TRUE(setImmutable(folder(), false));
        const StartupResult started = Prepare_Database(folder(), key);
        EXPECT_EQ(started.status, StartupStatus::Ready) << started.message.toStdString();
        EXPECT_EQ(competitionsIn(dbPath()), 2);
        EXPECT_EQ(competitionsIn(path("Tallyreel.bak")), 2);
        EXPECT_FALSE(has("TallyreelPrevious.bak"));
        EXPECT_FALSE(has("TallyreelTemp.mdb"));
    }
}

// A start on a read-only disk says the disk is read-only, and doesn't offer
// the backup beside the database, on the same disk, as the way out.
TEST(StartOnReadOnlyDisk, SaysTheDiskIsReadOnlyAndOffersNoBackupOnIt) {
    Reset_State();
    SmallDisk disk(4 << 20);
    ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
    const QString folder = disk.path() + QStringLiteral("Łucja Wiśniewska/");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        tr::Database db = makeDatabase(folder);
        addCompetition(db, QStringLiteral("A & B Games"));
    }
    ASSERT_TRUE(QFile::copy(folder + "Tallyreel.mdb", folder + "Tallyreel.bak"));
    ASSERT_TRUE(disk.makeReadOnly()) << disk.error().toStdString();

    const StartupResult r = Prepare_Database(folder, key);
    EXPECT_EQ(r.status, StartupStatus::OpenFailed);
    EXPECT_EQ(r.message, "Unable to open database " + folder + "Tallyreel.mdb\nThe disk holding it is read-only.");

    EXPECT_EQ(messageOfAStoppedStart(folder, key),
              "Unable to open database " + folder + "Tallyreel.mdb\nThe disk holding the data folder is read-only.");
    Reset_State();
}

// A start on a disk the system stopped writing after a disk error, which
// still looks writable (ext4's errors=remount-ro): told as read-only too.
TEST(StartOnReadOnlyDisk, ADiskStoppedAfterAnErrorIsToldReadOnly) {
    Reset_State();
    ErrorDisk disk;
    ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
    const QString folder = disk.path() + QStringLiteral("Łucja Wiśniewska/");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        tr::Database db = makeDatabase(folder);
        addCompetition(db, QStringLiteral("A & B Games"));
    }
    ASSERT_TRUE(disk.failAsOnDiskError()) << disk.error().toStdString();

    const StartupResult r = Prepare_Database(folder, key);
    EXPECT_EQ(r.status, StartupStatus::OpenFailed);
    EXPECT_EQ(r.message, "Unable to open database " + folder + "Tallyreel.mdb\nThe disk holding it is read-only.");
    Reset_State();
}

// A database the key from the settings doesn't open, where no settings file
// holds a password: the message says which file was read and that it holds
// none, beside the usual cause.
TEST(StartWithoutPasswordSetting, SaysWhichSettingsFileWasReadAndThatItHoldsNone) {
    Reset_State();
    QTemporaryDir data;
    const QString folder = data.path() + QStringLiteral("/Łucja Wiśniewska/");
    tr::db::createNewDatabase(folder, QStringLiteral("Zq9-not-the-default"));
    const QString file = tr::settingsFileName();
    const QByteArray saved = QFileInfo(file).isFile() ? fileBytes(file) : QByteArray();
    const auto putBack = qScopeGuard([&] {
        QFile::remove(file);
        QFile f(file);
        if (!saved.isEmpty() && f.open(QIODevice::WriteOnly))
            f.write(saved);
    });
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[OnlineEntries]\nHost=example.org\n");
    }
    ASSERT_TRUE(tr::settingsFileHolding(tr::kDatabasePasswordKey).isEmpty());

    EXPECT_EQ(messageOfAStoppedStart(folder).toStdString(),
              ("Unable to open database " + folder +
               "Tallyreel.mdb\nThe password is wrong, or the file is not a database.\nThe settings file " + file +
               " holds no database password (section [Database], key Password), so the one every new database is "
               "made with was tried.")
                  .toStdString());
    Reset_State();
}

// A password read from the system-wide settings file: an empty one, and one
// the database refuses, each name that file (never the user's own, which
// isn't there), and never the value.
TEST(StartWithPasswordFromSystemSettings, TheMessageNamesTheFileTheValueCameFrom) {
    Reset_State();
    QTemporaryDir data, system;
    const QString folder = data.path() + QStringLiteral("/Łucja Wiśniewska/");
    tr::db::createNewDatabase(folder, key);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system.path());
    const auto putBack = qScopeGuard([] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           QLibraryInfo::path(QLibraryInfo::SettingsPath));
    });
    // No file of the user's own, which the messages might otherwise name.
    const QString user = tr::settingsFileName();
    const QByteArray saved = QFileInfo(user).isFile() ? fileBytes(user) : QByteArray();
    QFile::remove(user);
    const auto userBack = qScopeGuard([&] {
        QFile f(user);
        if (!saved.isEmpty() && f.open(QIODevice::WriteOnly))
            f.write(saved);
    });
    ASSERT_FALSE(QFileInfo::exists(user));
    const QString file = system.path() + QStringLiteral("/Birlwick/Tallyreel.conf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    const struct {
        const char *what;
        QByteArray password;
        QString said;
    } cases[] = {
        {"empty", "",
         "Unable to open database " + folder +
             "Tallyreel.mdb\nThe database password setting is empty (section [Database], key Password in the "
             "settings file " +
             file + ")."},
        {"wrong", "Zq9-A&B-wrong",
         "Unable to open database " + folder +
             "Tallyreel.mdb\nThe password is wrong, or the file is not a database.\nThe database password was read "
             "from the settings file " +
             file + " (section [Database], key Password)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("[Database]\nPassword=" + c.password + "\n");
        }
        const QString said = messageOfAStoppedStart(folder);
        EXPECT_EQ(said.toStdString(), c.said.toStdString());
        EXPECT_FALSE(said.contains(user));
    }
    Reset_State();
}
