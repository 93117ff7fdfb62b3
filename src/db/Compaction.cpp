#include "db/Compaction.h"

#include "db/Schema.h"
#include "platform/Database.h"
#include "platform/Failure.h"
#include "platform/Folders.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <future>
#include <optional>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tr::db {

CompactionError::CompactionError(const QString &message, const QString &damage)
    : Failure(message, damage), damage_(damage) {}

QString Find_Damage(Database &db) {
    QStringList found;
    try {
        // One finding a line, in one or more rows.
        for (const Row &r : db.query(QStringLiteral("PRAGMA quick_check")))
            found << r[0].toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    } catch (const DbError &e) {
        if (!e.damaged())
            throw;
        return e.message();
    }
    if (found == QStringList{QStringLiteral("ok")})
        return QString();
    // The first findings say enough; a badly damaged file has hundreds.
    found.removeAll(QStringLiteral("*** in database main ***"));
    if (found.size() > 2)
        found = found.mid(0, 2) << QStringLiteral("...");
    return found.join(QStringLiteral("; "));
}

namespace {

struct Files {
    QString database, temp, backup, previous, folder;
};

Files filesIn(const QString &dataFolder) {
    return {joinPath(dataFolder, QLatin1String(kDatabaseFile)), joinPath(dataFolder, QLatin1String(kTempFile)),
            joinPath(dataFolder, QLatin1String(kBackupFile)), joinPath(dataFolder, QLatin1String(kPreviousBackupFile)),
            dataFolder};
}

bool exists(const QString &path) { return QFileInfo(path).isFile(); }

// A failed system call on `path`, keeping what stopped the write (a full or
// read-only disk) so the message names the disk; read before anything else
// can change errno.
CompactionError systemFailure(const QString &text, const QString &path, int err) {
    CompactionError e(text);
    e.setWriteStop(writeStopOf(err), path);
    return e;
}

void syncPath(const QString &path, bool folder) {
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0) {
        const int err = errno;
        throw systemFailure(QStringLiteral("Unable to open %1 to flush it: %2").arg(path, systemErrorText(err)), path, err);
    }
    const int rc = ::fsync(fd);
    const int errNo = errno;
    const QString err = systemErrorText(errNo);
    ::close(fd);
    if (rc != 0)
        throw systemFailure(QStringLiteral("Unable to flush %1: %2").arg(path, err), path, errNo);
}

void renameFile(const QString &from, const QString &to) {
    if (exists(to))
        throw CompactionError(QStringLiteral("Unable to rename %1: %2 already exists").arg(from, to));
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        const int err = errno;
        // The file that can't be changed: the source when the target's folder
        // takes a real write (the source is immutable, or not ours to move).
        const bool sourceRefused =
            (err == EPERM || err == EACCES) && writeAttemptError(QFileInfo(to).absolutePath()) == 0;
        throw systemFailure(QStringLiteral("Unable to rename %1 to %2: %3").arg(from, to, systemErrorText(err)),
                            sourceRefused ? from : to, err);
    }
}

QString quoteIdent(const QString &s) {
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// What a complete copy must match: the schema, the row count of every table,
// the counters and the user version.
struct Snapshot {
    QStringList schema;
    QMap<QString, qint64> counts;
    QStringList sequence;
    qint64 userVersion = 0;

    bool operator==(const Snapshot &o) const {
        return schema == o.schema && counts == o.counts && sequence == o.sequence && userVersion == o.userVersion;
    }
};

Snapshot snapshot(Database &db, const QString &schemaName = QStringLiteral("main")) {
    Snapshot s;
    const QString master = quoteIdent(schemaName) + QStringLiteral(".sqlite_master");
    for (const Row &r : db.query(QStringLiteral("SELECT type, name, tbl_name, sql FROM %1 ORDER BY type, name").arg(master)))
        s.schema << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()}.join(
            QLatin1Char('\x1f'));
    for (const Row &r : db.query(QStringLiteral("SELECT name FROM %1 WHERE type = 'table'").arg(master))) {
        const QString t = r[0].toString();
        s.counts[t.toLower()] = db.scalar(QStringLiteral("SELECT count(*) FROM %1.%2")
                                              .arg(quoteIdent(schemaName), quoteIdent(t)))
                                    .toLongLong();
    }
    if (db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE name = 'sqlite_sequence'").arg(master)).toInt() > 0)
        for (const Row &r : db.query(QStringLiteral("SELECT name, seq FROM %1.sqlite_sequence ORDER BY name")
                                         .arg(quoteIdent(schemaName))))
            s.sequence << r[0].toString() + QLatin1Char('=') + r[1].toString();
    s.userVersion = db.scalar(QStringLiteral("PRAGMA %1.user_version").arg(quoteIdent(schemaName))).toLongLong();
    return s;
}

// A page cache (in pages) with room for every page of the open database, so
// that each page is read from the file, decrypted and checked only once.
// Capped; the engine takes the memory only as pages come in.
qint64 everyPage(Database &db) {
    const qint64 pages = db.scalar(QStringLiteral("PRAGMA main.page_count")).toLongLong();
    return std::clamp<qint64>(pages + 64, 2000, 1 << 20);
}

// True when `path` opens with `key`, every page passes its check and it
// holds `expected`'s tables, rows and counters.
// quick_check reads every page of every table and index, and each page read
// is decrypted and its HMAC checked: a page the key does not open or a
// damaged page fails here. What it leaves out (that each index matches its
// table) is the engine's own bookkeeping of a file it has just written; the
// row counts of every table against the source stand in for it.
bool copyIsComplete(const QString &path, const QString &key, const Snapshot &expected, QString *why) {
    try {
        Database db = Database::open(path, key);
        db.execScript(QStringLiteral("PRAGMA main.cache_size = %1; BEGIN").arg(everyPage(db)));
        const QString check = db.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        if (check != QStringLiteral("ok")) {
            *why = QStringLiteral("integrity check: %1").arg(check);
            return false;
        }
        if (!(snapshot(db) == expected)) {
            *why = QStringLiteral("the copy differs from the database");
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        *why = QString::fromUtf8(e.what());
        return false;
    }
}

// An empty file is an empty database: the source connection opens without
// the create flag, and ATTACH inherits it, so the copy's file is made first,
// the user's alone as the database is.
void createEmptyFile(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        throw systemFailure(QStringLiteral("Unable to create %1: %2").arg(path, systemErrorText(err)), path, err);
    }
    ::close(fd);
}

// The copy is seen by nobody until it is verified and synced, and a failed
// run throws it away: it is written without a rollback journal and without
// syncs, in one transaction, with the whole file in the page cache, so each
// page is written once. Attached without a key, it takes the source's key as
// the engine has already derived it (the slow part of keying a file); the
// check that follows opens it with the password itself. The source's rows
// are counted in the same read transaction, so the counts are those of the
// data exported.
void exportCopy(const Files &f, const QString &key, Snapshot *source) {
    auto damaged = [&f](const QString &why) {
        return CompactionError(QStringLiteral("The database %1 is damaged: %2").arg(f.database, why), why);
    };
    std::optional<Database> opened;
    try {
        opened.emplace(Database::open(f.database, key));
    } catch (const DbError &e) {
        if (!e.damaged())
            throw;
        QString why = e.message();
        if (why.startsWith(f.database + QStringLiteral(": ")))
            why = why.mid(f.database.size() + 2);
        throw damaged(why);
    }
    Database &db = *opened;
    createEmptyFile(f.temp);
    const qint64 cache = everyPage(db);
    db.exec(QStringLiteral("ATTACH DATABASE ? AS compacted"), {f.temp});
    try {
        db.execScript(QStringLiteral("PRAGMA main.cache_size = %1; PRAGMA compacted.cache_size = %1; "
                                     "PRAGMA compacted.journal_mode = OFF; PRAGMA compacted.synchronous = OFF; "
                                     "BEGIN")
                          .arg(cache));
        // The export reads only the tables' pages; the check reads every
        // page, into the cache the export then reads from.
        if (const QString why = Find_Damage(db); !why.isEmpty())
            throw damaged(why);
        *source = snapshot(db);
        db.scalar(QStringLiteral("SELECT sqlcipher_export('compacted')"));
        // The export leaves the header's user version behind. Its indexes
        // were built here, by the one case rule.
        db.execScript(QStringLiteral("PRAGMA compacted.user_version = %1; PRAGMA compacted.application_id = %2; COMMIT")
                          .arg(source->userVersion)
                          .arg(kCaseRuleMark));
        db.execScript(QStringLiteral("DETACH DATABASE compacted"));
    } catch (...) {
        // Tidying after the failure that is rethrown below: a tidy step that
        // fails too (no transaction left, nothing attached) adds nothing to it.
        try {
            db.execScript(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        try {
            db.execScript(QStringLiteral("DETACH DATABASE compacted"));
        } catch (...) {
        }
        throw;
    }
    db.close();
}

// Removes the copy and a rollback journal an older run may have left beside
// it (which the engine would otherwise play back into a new copy). True when
// neither is left.
bool removeCopy(const Files &f) {
    const QString journal = f.temp + QStringLiteral("-journal");
    for (const QString &path : {f.temp, journal})
        if (exists(path))
            QFile::remove(path);
    return !exists(f.temp) && !exists(journal);
}

void run(const CompactHook &hook, CompactStep step) {
    if (hook)
        hook(step);
}

bool renameBack(const QString &from, const QString &to) {
    return !exists(to) && ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

QString Not_An_Earlier_Backup(const QString &path, const QString &key) {
    try {
        Database file = Database::openForReading(path, key);
        if (!file.tableExists(QStringLiteral("database_info")))
            return QStringLiteral("it is a database, but not one of Tallyreel's");
        return QString();
    } catch (const std::exception &) {
        return QStringLiteral("it does not open with the database password: it is no database, or one made with "
                              "another password");
    }
}

namespace {

// A file the rotation won't let go of, and why.
CompactionError keptAsItIs(const QString &what, const QString &path, const QString &why) {
    return CompactionError(QStringLiteral("%1 %2 was left as it is: %3. No backup is made while it is there: move "
                                          "it out of the folder %4, and the next start or exit makes one.")
                               .arg(what, path, why, QFileInfo(path).absolutePath()));
}

// A previous backup set aside by a run that stopped: with the database and
// a new backup in place the rotation was complete and it goes, unless it is
// no earlier backup of this database; without a new backup it is the backup
// still, and takes its name back.
struct Settled {
    int err = 0;     // the system's error when that was refused
    QString foreign; // why the file is no earlier backup, when it is none
};
Settled settlePreviousBackup(const Files &f, const QString &key) {
    if (!exists(f.previous) || !exists(f.database))
        return {};
    const QByteArray previous = QFile::encodeName(f.previous);
    if (exists(f.backup)) {
        Settled settled{0, Not_An_Earlier_Backup(f.previous, key)};
        if (settled.foreign.isEmpty() && ::unlink(previous.constData()) != 0)
            settled.err = errno;
        return settled;
    }
    return {::rename(previous.constData(), QFile::encodeName(f.backup).constData()) == 0 ? 0 : errno, {}};
}

// A previous backup that stays where it was set aside, told with the
// system's words and, where it can be told, why.
CompactionError previousBackupStays(const Files &f, const QString &what, int err) {
    QString text = QStringLiteral("%1: %2").arg(what, err != 0 ? systemErrorText(err) : QStringLiteral("it is still there"));
    if (const QString why = Removal_Refused(f.previous); !why.isEmpty())
        text += QStringLiteral("; ") + why;
    return systemFailure(text, f.previous, err);
}

} // namespace

namespace {

// No database, a complete copy and a backup: a run stopped between its two
// renames. Finishes the second. False, with `unfinished` saying why, when the
// copy is not complete; false alone for every other state.
bool finishRenames(const Files &f, const QString &key, QString *unfinished) {
    if (exists(f.database) || !exists(f.temp) || !exists(f.backup))
        return false;
    // The copy takes the database's place only as the copy of what the
    // backup's name holds now: the database the run had set there.
    QString why;
    std::optional<Snapshot> moved;
    try {
        Database backup = Database::openForReading(f.backup, key);
        moved = snapshot(backup);
    } catch (const std::exception &e) {
        why = QString::fromUtf8(e.what());
    }
    if (!moved || !copyIsComplete(f.temp, key, *moved, &why)) {
        *unfinished = QStringLiteral("%1 is missing and %2 is not a complete copy of %3 (%4); the files were left as "
                                     "they are")
                          .arg(f.database, f.temp, f.backup, why);
        return false;
    }
    renameFile(f.temp, f.database);
    syncPath(f.folder, true);
    return true;
}

} // namespace

QString Removal_Refused(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        int flags = 0;
        const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        ::close(fd);
        if (known && (flags & FS_IMMUTABLE_FL))
            return QStringLiteral("it is marked immutable (chattr +i)");
        if (known && (flags & FS_APPEND_FL))
            return QStringLiteral("it is marked append-only (chattr +a)");
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (const int err = writeAttemptError(folder); err != 0)
        return QStringLiteral("its folder %1 can't be written: %2").arg(folder, systemErrorText(err));
    return QString();
}

bool Recover_Compaction(const QString &dataFolder, const QString &key, QString *unfinished) {
    const Files f = filesIn(dataFolder);
    QString why;
    const bool finished = finishRenames(f, key, &why);
    if (unfinished)
        *unfinished = why;
    settlePreviousBackup(f, key);
    return finished;
}

void Compact_Database(const QString &dataFolder, const QString &key, const CompactHook &beforeStep) {
    const Files f = filesIn(dataFolder);

    if (!exists(f.database)) {
        QString unfinished;
        if (!finishRenames(f, key, &unfinished))
            throw CompactionError(unfinished.isEmpty()
                                      ? QStringLiteral("%1 is missing; the files were left as they are").arg(f.database)
                                      : unfinished);
    } else if (!removeCopy(f)) {
        // Left by a run that stopped before its first rename: the database is whole.
        throw CompactionError(QStringLiteral("Unable to remove the leftover %1").arg(f.temp));
    }
    if (const Settled settled = settlePreviousBackup(f, key); exists(f.previous)) {
        if (!settled.foreign.isEmpty())
            throw keptAsItIs(QStringLiteral("The backup before the last"), f.previous, settled.foreign);
        const QString what = exists(f.backup)
                                 ? QStringLiteral("Unable to remove %1, the backup before the last").arg(f.previous)
                                 : QStringLiteral("Unable to rename %1 back to %2").arg(f.previous, f.backup);
        throw previousBackupStays(f, what, settled.err);
    }

    // The backup goes at the end of the rotation: only as an earlier one.
    if (exists(f.backup))
        if (const QString why = Not_An_Earlier_Backup(f.backup, key); !why.isEmpty())
            throw keptAsItIs(QStringLiteral("The backup"), f.backup, why);

    // How far the rotation got, to put back what it did on a failure.
    bool setAside = false, renamed = false, replaced = false, rotated = false;
    try {
        Snapshot source;
        run(beforeStep, CompactStep::Export);
        exportCopy(f, key, &source);
        // The copy goes to disk while it is checked; both only read it. Should
        // the check fail, the future waits for the flush before the copy goes.
        std::future<void> flushed = std::async(std::launch::async, [path = f.temp] { syncPath(path, false); });
        run(beforeStep, CompactStep::Verify);
        QString why;
        if (!copyIsComplete(f.temp, key, source, &why))
            throw CompactionError(QStringLiteral("The compacted copy %1 is not complete: %2").arg(f.temp, why));
        run(beforeStep, CompactStep::SyncCopy);
        flushed.get();
        // The old backup is only set aside: it stays the last good copy
        // until the new one is in place.
        run(beforeStep, CompactStep::SetBackupAside);
        if (exists(f.backup)) {
            renameFile(f.backup, f.previous);
            setAside = true;
        }
        run(beforeStep, CompactStep::RenameToBackup);
        renameFile(f.database, f.backup);
        renamed = true;
        run(beforeStep, CompactStep::RenameToDatabase);
        renameFile(f.temp, f.database);
        replaced = true;
        run(beforeStep, CompactStep::SyncFolder);
        syncPath(f.folder, true);
        rotated = true;
        run(beforeStep, CompactStep::RemoveOldBackup);
        if (setAside && ::unlink(QFile::encodeName(f.previous).constData()) != 0)
            throw previousBackupStays(f, QStringLiteral("Unable to delete %1").arg(f.previous), errno);
    } catch (...) {
        // The rotation is complete and on disk: the new backup stays, and the
        // earlier one, set aside, goes at the next run (settlePreviousBackup).
        if (rotated)
            throw;
        // Every file back as it was, in the reverse order of the renames:
        // the database under its name, the old backup under its own, the
        // copy gone. A rename back that fails stops there: the data stay
        // under known names, which the next run finishes from.
        const bool back = (!replaced || renameBack(f.database, f.temp)) &&
                          (!renamed || renameBack(f.backup, f.database)) &&
                          (!setAside || renameBack(f.previous, f.backup));
        if (back && exists(f.database))
            removeCopy(f);
        if (replaced || renamed || setAside) {
            try {
                syncPath(f.folder, true);
            } catch (...) {
                // The names stand as they are now; the failure rethrown below is the one to tell.
            }
        }
        throw;
    }
}

} // namespace tr::db
