#include "KilledCompaction.h"
#include "SmallDisk.h"
#include "TestDb.h"

#include "db/Compaction.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace trtest;
using tr::db::CompactStep;

namespace {

const QString key = QString::fromLatin1(kKey);

// A small competition: a few competitors and results, counters past 1.
void fill(tr::Database &db, int competitors) {
    const int c = addCompetition(db);
    addCompetition(db, "Second Games");
    db.exec("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'Ann', 'O''Hara')", {c});
    for (int i = 1; i <= competitors; ++i) {
        db.exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname) VALUES (?, ?, ?, ?)",
                {c, i, QStringLiteral("F%1").arg(i), QStringLiteral("S%1").arg(i)});
        db.exec("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, competitor_id, points, "
                "placing, tie) VALUES (?, 'U12', 1, ?, 0, ?, '')",
                {c, i, i});
    }
}

// Every step of a compaction, in order.
const CompactStep kSteps[] = {CompactStep::Export,         CompactStep::Verify,         CompactStep::SyncCopy,
                              CompactStep::SetBackupAside, CompactStep::RenameToBackup, CompactStep::RenameToDatabase,
                              CompactStep::SyncFolder,     CompactStep::RemoveOldBackup};

qint64 count(tr::Database &db, const char *table) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
}

} // namespace

class Compaction : public TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        fill(db(), 25);
        db().execScript("PRAGMA user_version = 7");
        db().close();
    }
    QString path(const char *name) const { return folder() + name; }
    bool has(const char *name) const { return QFileInfo(path(name)).isFile(); }
    void copyFile(const char *from, const char *to) {
        QFile::remove(path(to));
        ASSERT_TRUE(QFile::copy(path(from), path(to)));
    }
    // Opens a file with the key and checks it holds every row of the fixture.
    void expectWhole(const char *name, int competitors = 25) {
        SCOPED_TRACE(name);
        tr::Database d = tr::Database::open(path(name), key);
        EXPECT_EQ(d.scalar("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(count(d, "competitors"), competitors);
        EXPECT_EQ(count(d, "overall_dance_results"), competitors);
        EXPECT_EQ(count(d, "competitions"), 2);
        EXPECT_EQ(count(d, "dances"), 17);
    }
    void compact(const tr::db::CompactHook &hook = {}) { tr::db::Compact_Database(folder(), key, hook); }
};

TEST_F(Compaction, FirstRunKeepsTheDatabaseAsBackupAndTheCopyAsDatabase) {
    open().execScript("PRAGMA application_id = 0"); // an older program's file
    const QByteArray before = [&] {
        QFile f(dbPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    compact();
    EXPECT_TRUE(has("Tallyreel.mdb"));
    EXPECT_TRUE(has("Tallyreel.bak"));
    EXPECT_FALSE(has("TallyreelTemp.mdb"));
    QFile bak(path("Tallyreel.bak"));
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
    EXPECT_EQ(bak.readAll(), before); // the backup is the file as it was
    expectWhole("Tallyreel.mdb");

    // The copy is the same database: schema, user version and counters.
    tr::Database d = tr::Database::open(dbPath(), key);
    tr::Database b = tr::Database::open(path("Tallyreel.bak"), key);
    const char *schemaSql = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name";
    auto rows = [&](tr::Database &x, const char *sql) {
        QStringList out;
        for (const tr::Row &r : x.query(sql)) {
            QStringList cells;
            for (const QVariant &v : r.values())
                cells << v.toString();
            out << cells.join('|');
        }
        return out;
    };
    EXPECT_EQ(rows(d, schemaSql), rows(b, schemaSql));
    EXPECT_EQ(rows(d, "SELECT name, seq FROM sqlite_sequence ORDER BY name"),
              rows(b, "SELECT name, seq FROM sqlite_sequence ORDER BY name"));
    EXPECT_EQ(d.scalar("PRAGMA user_version").toInt(), 7);
    // Its indexes were built here, by the case rule, and it says so.
    EXPECT_EQ(d.scalar("PRAGMA application_id").toLongLong(), tr::db::kCaseRuleMark);
    d.exec("INSERT INTO competitions (competition_name) VALUES ('Third')");
    EXPECT_EQ(d.lastInsertId(), 3); // the counter keeps counting
    // Keys survive: a second competitor 1 of competition 1 is refused.
    EXPECT_THROW(d.exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname) "
                        "VALUES (1, 1, 'x', 'y')"),
                 tr::DbError);
}

TEST_F(Compaction, OldBackupIsReplaced) {
    // An old backup with fewer rows than the database.
    {
        QTemporaryDir other;
        tr::Database o = makeDatabase(other.path() + "/");
        o.close();
        ASSERT_TRUE(QFile::copy(other.path() + "/Tallyreel.mdb", path("Tallyreel.bak")));
    }
    compact();
    EXPECT_FALSE(has("TallyreelTemp.mdb"));
    expectWhole("Tallyreel.bak");
    expectWhole("Tallyreel.mdb");
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 2);
}

TEST_F(Compaction, LeftoverCopyAndItsJournalBesideTheDatabaseAreRemoved) {
    // Half a copy with its hot journal, as a run killed mid-export leaves
    // them: the engine would play that journal back into a new copy.
    const pid_t child = fork();
    if (child == 0) {
        tr::Database copy = tr::Database::create(path("TallyreelTemp.mdb"), key);
        copy.execScript("PRAGMA cache_size = 10; CREATE TABLE t (x); INSERT INTO t VALUES (1)");
        copy.execScript("BEGIN; CREATE TABLE competitions (x)");
        for (int i = 0; i < 2000; ++i)
            copy.exec("INSERT INTO t VALUES (?)", {QString(100, QLatin1Char('x'))});
        ::raise(SIGKILL);
    }
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    ASSERT_TRUE(has("TallyreelTemp.mdb-journal"));
    compact();
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), (QStringList{"Tallyreel.bak", "Tallyreel.mdb"}));
    expectWhole("Tallyreel.mdb");
    expectWhole("Tallyreel.bak");
}

TEST_F(Compaction, RunStoppedBetweenTheRenamesIsFinished) {
    // A failure just before the second rename: the same run puts the
    // database and the backup back, and reports the failure.
    EXPECT_THROW(compact([](CompactStep s) {
                     if (s == CompactStep::RenameToDatabase)
                         throw std::runtime_error("rename refused");
                 }),
                 std::runtime_error);
    EXPECT_FALSE(has("TallyreelTemp.mdb"));
    expectWhole("Tallyreel.mdb");
    EXPECT_FALSE(has("Tallyreel.bak")); // there was none before

    // A power cut between the renames leaves the data under the backup's and
    // the copy's names.
    auto cutPower = [&] {
        compact();
        ASSERT_TRUE(QFile::rename(dbPath(), path("TallyreelTemp.mdb")));
        ASSERT_FALSE(has("Tallyreel.mdb"));
        ASSERT_TRUE(has("Tallyreel.bak"));
    };
    cutPower();
    EXPECT_TRUE(tr::db::Recover_Compaction(folder(), key));
    EXPECT_FALSE(has("TallyreelTemp.mdb"));
    expectWhole("Tallyreel.mdb");
    expectWhole("Tallyreel.bak");

    // The compaction itself finishes the same state before it starts.
    cutPower();
    compact();
    EXPECT_FALSE(has("TallyreelTemp.mdb"));
    expectWhole("Tallyreel.mdb");
    expectWhole("Tallyreel.bak");
}

TEST_F(Compaction, UnknownStatesAreReportedAndLeftAlone) {
    struct Case {
        const char *what;
        bool database, temp, tempWhole, backup;
    } cases[] = {
        {"nothing at all", false, false, false, false},
        {"only a backup", false, false, false, true},
        {"a copy without a backup", false, true, true, false},
        {"a broken copy and a backup", false, true, false, true},
    };
    const QByteArray whole = [&] {
        QFile f(dbPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *n : {"Tallyreel.mdb", "TallyreelTemp.mdb", "Tallyreel.bak"})
            QFile::remove(path(n));
        auto write = [&](const char *name, const QByteArray &bytes) {
            QFile f(path(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        if (c.temp)
            write("TallyreelTemp.mdb", c.tempWhole ? whole : whole.left(1000));
        if (c.backup)
            write("Tallyreel.bak", whole);
        const QStringList before = QDir(folder()).entryList(QDir::Files);
        EXPECT_THROW(compact(), tr::db::CompactionError);
        EXPECT_FALSE(tr::db::Recover_Compaction(folder(), key));
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files), before);
    }
}

// A failure at any step up to the folder's flush, a rename's among them,
// puts every file back: the database and the last good backup byte for byte
// as they were, the copy gone. The backup is never lost to a rotation that
// did not finish.
TEST_F(Compaction, FailureAtAnyStepLeavesTheDatabaseAndTheLastBackupAsTheyWere) {
    const CompactStep steps[] = {CompactStep::Export,         CompactStep::Verify,
                                 CompactStep::SyncCopy,       CompactStep::SetBackupAside,
                                 CompactStep::RenameToBackup, CompactStep::RenameToDatabase,
                                 CompactStep::SyncFolder};
    compact(); // start with a backup in place
    for (CompactStep failAt : steps) {
        SCOPED_TRACE(int(failAt));
        const QByteArray database = fileBytes(path("Tallyreel.mdb"));
        const QByteArray backup = fileBytes(path("Tallyreel.bak"));
        EXPECT_THROW(compact([failAt](CompactStep s) {
                         if (s == failAt)
                             throw std::runtime_error("simulated failure");
                     }),
                     std::runtime_error);
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files), (QStringList{"Tallyreel.bak", "Tallyreel.mdb"}));
        EXPECT_TRUE(fileBytes(path("Tallyreel.mdb")) == database);
        EXPECT_TRUE(fileBytes(path("Tallyreel.bak")) == backup);
        expectWhole("Tallyreel.mdb");
        // The next run puts everything right.
        compact();
        EXPECT_FALSE(has("TallyreelTemp.mdb"));
        expectWhole("Tallyreel.mdb");
        expectWhole("Tallyreel.bak");
    }
}

namespace {

using trtest::setImmutable;

} // namespace

// A rename the system refuses names the file that can't be changed: the
// backup being set aside when it is the one that can't be moved, the folder's
// new name when the folder takes no change.
TEST_F(Compaction, ARefusedRenameNamesTheFileThatCantBeChanged) {
    compact(); // a backup to set aside
    const struct {
        const char *what;
        QString fixed;   // made immutable as the backup is set aside
        QString named;   // the file the failure names
    } cases[] = {
        {"the backup can't be moved", path("Tallyreel.bak"), path("Tallyreel.bak")},
        {"the folder takes no change", folder(), path("TallyreelPrevious.bak")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bool fixed = false;
        try {
            compact([&](CompactStep s) {
                if (s == CompactStep::SetBackupAside)
                    fixed = setImmutable(c.fixed, true);
            });
            ADD_FAILURE() << "compacted";
        } catch (const tr::db::CompactionError &e) {
            EXPECT_EQ(e.writeStop(), tr::WriteStop::ReadOnly) << e.what();
            EXPECT_EQ(e.stoppedFile(), c.named) << e.what();
            EXPECT_EQ(tr::writeStopNote(e), c.named + QStringLiteral(" can't be written: the file, its folder or its "
                                                                     "disk is read-only, or you may not change them."));
        }
        ASSERT_TRUE(fixed);
        ASSERT_TRUE(setImmutable(c.fixed, false));
        expectWhole("Tallyreel.mdb");
        expectWhole("Tallyreel.bak");
    }
}

// Once the rotation is on disk, a failure that leaves only the earlier
// backup to remove undoes nothing: the new backup is the database as it
// was, the earlier one is left set aside, and the next run removes it.
TEST_F(Compaction, AFailureAfterTheRotationKeepsItAndLeavesTheEarlierBackupForTheNextRun) {
    compact();
    const QByteArray database = fileBytes(path("Tallyreel.mdb"));
    const QByteArray backup = fileBytes(path("Tallyreel.bak"));
    EXPECT_THROW(compact([](CompactStep s) {
                     if (s == CompactStep::RemoveOldBackup)
                         throw std::runtime_error("simulated failure");
                 }),
                 std::runtime_error);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files),
              (QStringList{"Tallyreel.bak", "Tallyreel.mdb", "TallyreelPrevious.bak"}));
    EXPECT_TRUE(fileBytes(path("Tallyreel.bak")) == database);
    EXPECT_TRUE(fileBytes(path("TallyreelPrevious.bak")) == backup);
    expectWhole("Tallyreel.mdb");
    compact();
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), (QStringList{"Tallyreel.bak", "Tallyreel.mdb"}));
}

TEST_F(Compaction, RunKilledAtAnyStepIsPutRightByTheNext) {
    // Killed outright: no handler cleans up, the flush may be under way.
    compact();
    for (CompactStep killAt : kSteps) {
        SCOPED_TRACE(int(killAt));
        const QByteArray backup = fileBytes(path("Tallyreel.bak"));
        ASSERT_TRUE(trtest::compactKilledAt(folder(), key, killAt));
        // Whole data under a known name: the database, or between the two
        // renames the backup and the verified copy.
        if (killAt == CompactStep::RenameToDatabase) {
            EXPECT_FALSE(has("Tallyreel.mdb"));
            expectWhole("TallyreelTemp.mdb");
            expectWhole("Tallyreel.bak");
        } else {
            expectWhole("Tallyreel.mdb");
        }
        // Between the two renames the last backup lies set aside, byte for
        // byte; the next run gives it its name back unless the rotation it
        // belonged to is the one it finishes.
        if (killAt >= CompactStep::RenameToBackup) {
            EXPECT_TRUE(fileBytes(path("TallyreelPrevious.bak")) == backup);
        }
        tr::db::Recover_Compaction(folder(), key);
        if (killAt == CompactStep::RenameToBackup) {
            EXPECT_TRUE(fileBytes(path("Tallyreel.bak")) == backup);
            EXPECT_FALSE(has("TallyreelPrevious.bak"));
        }
        compact();
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files), (QStringList{"Tallyreel.bak", "Tallyreel.mdb"}));
        expectWhole("Tallyreel.mdb");
        expectWhole("Tallyreel.bak");
    }
}

// A run killed at any step, then the next run (which finishes what the
// first left) killed too where files lie set aside or missing: the run
// after puts everything right, every row in the database and its backup.
TEST_F(Compaction, ARunKilledAgainWhilePuttingRightLosesNothing) {
    compact();
    for (CompactStep first : kSteps)
        for (CompactStep again : {CompactStep::RenameToDatabase, CompactStep::RemoveOldBackup}) {
            SCOPED_TRACE(QStringLiteral("killed at step %1, then at step %2").arg(int(first)).arg(int(again))
                             .toStdString());
            ASSERT_TRUE(trtest::compactKilledAt(folder(), key, first));
            ASSERT_TRUE(trtest::compactKilledAt(folder(), key, again));
            tr::db::Recover_Compaction(folder(), key);
            compact();
            EXPECT_EQ(QDir(folder()).entryList(QDir::Files), (QStringList{"Tallyreel.bak", "Tallyreel.mdb"}));
            expectWhole("Tallyreel.mdb");
            expectWhole("Tallyreel.bak");
        }
}

TEST_F(Compaction, WrongKeyIsAFailureThatTouchesNothing) {
    EXPECT_THROW(tr::db::Compact_Database(folder(), "not the key"), tr::DbError);
    EXPECT_FALSE(has("TallyreelTemp.mdb"));
    EXPECT_FALSE(has("Tallyreel.bak"));
    expectWhole("Tallyreel.mdb");
}

// A damaged database is never copied nor given the backup's name, where it
// would take the place of the last good copy: also when only an index is
// damaged, which the copy (rebuilding every index from its table) would not show.
TEST_F(Compaction, DamagedDatabaseIsLeftAsItIsAndTheGoodBackupStays) {
    int tablePage = 0, indexPage = 0;
    {
        tr::Database d = tr::Database::open(dbPath(), key);
        tablePage = d.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'competitors'").toInt();
        indexPage = d.scalar("SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = 'competitors' "
                             "AND rootpage > 0")
                        .toInt();
        ASSERT_GT(indexPage, 0);
    }
    copyFile("Tallyreel.mdb", "Tallyreel.bak");
    const QByteArray goodBackup = fileBytes(path("Tallyreel.bak"));
    const QByteArray good = fileBytes(dbPath());
    const struct {
        const char *what;
        QList<int> pages;
    } cases[] = {
        {"a table's page", {tablePage}},
        {"an index's page", {indexPage}},
        {"the list of tables", [this] {
             tr::Database d = tr::Database::open(dbPath(), key);
             return schemaPages(d);
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile f(dbPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(good);
        }
        damagePages(dbPath(), c.pages);
        const QByteArray damaged = fileBytes(dbPath());
        try {
            compact();
            ADD_FAILURE() << "compacted a damaged database";
        } catch (const tr::db::CompactionError &e) {
            EXPECT_TRUE(e.databaseDamaged()) << e.what();
            EXPECT_FALSE(e.damage().isEmpty());
            EXPECT_TRUE(e.message().startsWith("The database " + dbPath() + " is damaged: ")) << e.what();
        }
        EXPECT_EQ(fileBytes(dbPath()), damaged);
        EXPECT_EQ(fileBytes(path("Tallyreel.bak")), goodBackup);
        EXPECT_FALSE(has("TallyreelTemp.mdb"));
    }
}
