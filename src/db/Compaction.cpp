#include "db/Compaction.h"

#include "db/Schema.h"
#include "platform/Database.h"
#include "platform/Folders.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tr::db {

CompactionError::CompactionError(const QString &message) : std::runtime_error(message.toStdString()) {}

namespace {

struct Files {
    QString database, temp, backup, folder;
};

Files filesIn(const QString &dataFolder) {
    return {joinPath(dataFolder, QLatin1String(kDatabaseFile)), joinPath(dataFolder, QLatin1String(kTempFile)),
            joinPath(dataFolder, QLatin1String(kBackupFile)), dataFolder};
}

bool exists(const QString &path) { return QFileInfo(path).isFile(); }

QString sysError() { return QString::fromLocal8Bit(std::strerror(errno)); }

void syncPath(const QString &path, bool folder) {
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0)
        throw CompactionError(QStringLiteral("Unable to open %1 to flush it: %2").arg(path, sysError()));
    const int rc = ::fsync(fd);
    const QString err = sysError();
    ::close(fd);
    if (rc != 0)
        throw CompactionError(QStringLiteral("Unable to flush %1: %2").arg(path, err));
}

void renameFile(const QString &from, const QString &to) {
    if (exists(to))
        throw CompactionError(QStringLiteral("Unable to rename %1: %2 already exists").arg(from, to));
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw CompactionError(QStringLiteral("Unable to rename %1 to %2: %3").arg(from, to, sysError()));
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

// True when `path` opens with `key`, passes the integrity check and, when
// `expected` is given, holds the same tables, rows and counters.
bool copyIsComplete(const QString &path, const QString &key, const Snapshot *expected, QString *why) {
    try {
        Database db = Database::open(path, key);
        const QString check = db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (check != QStringLiteral("ok")) {
            *why = QStringLiteral("integrity check: %1").arg(check);
            return false;
        }
        if (expected && !(snapshot(db) == *expected)) {
            *why = QStringLiteral("the copy differs from the database");
            return false;
        }
        if (!expected && db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'database_info'"))
                                 .toInt() == 0) {
            *why = QStringLiteral("the copy holds no competition data");
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        *why = QString::fromUtf8(e.what());
        return false;
    }
}

void exportCopy(const Files &f, const QString &key, Snapshot *source) {
    // The source connection opens without the create flag, and ATTACH inherits
    // it: the keyed, empty copy is made first so ATTACH finds a file.
    Database::create(f.temp, key).close();
    Database db = Database::open(f.database, key);
    *source = snapshot(db);
    db.exec(QStringLiteral("ATTACH DATABASE ? AS compacted KEY ?"), {f.temp, key});
    try {
        db.scalar(QStringLiteral("SELECT sqlcipher_export('compacted')"));
        // The export leaves the header's user version behind.
        db.execScript(QStringLiteral("PRAGMA compacted.user_version = %1").arg(source->userVersion));
        db.execScript(QStringLiteral("DETACH DATABASE compacted"));
    } catch (...) {
        try {
            db.execScript(QStringLiteral("DETACH DATABASE compacted"));
        } catch (...) {
        }
        throw;
    }
    db.close();
}

void run(const CompactHook &hook, CompactStep step) {
    if (hook)
        hook(step);
}

} // namespace

bool Recover_Compaction(const QString &dataFolder, const QString &key) {
    const Files f = filesIn(dataFolder);
    if (exists(f.database) || !exists(f.temp) || !exists(f.backup))
        return false;
    QString why;
    if (!copyIsComplete(f.temp, key, nullptr, &why))
        return false;
    renameFile(f.temp, f.database);
    syncPath(f.folder, true);
    return true;
}

void Compact_Database(const QString &dataFolder, const QString &key, const CompactHook &beforeStep) {
    const Files f = filesIn(dataFolder);

    if (!exists(f.database)) {
        if (exists(f.temp) && exists(f.backup)) {
            QString why;
            if (!copyIsComplete(f.temp, key, nullptr, &why))
                throw CompactionError(
                    QStringLiteral("%1 is missing and %2 is not a complete copy (%3); the files were left as they are")
                        .arg(f.database, f.temp, why));
            renameFile(f.temp, f.database);
            syncPath(f.folder, true);
        } else {
            throw CompactionError(
                QStringLiteral("%1 is missing; the files were left as they are").arg(f.database));
        }
    } else if (exists(f.temp)) {
        // Left by a run that stopped before its first rename: the database is whole.
        if (!QFile::remove(f.temp))
            throw CompactionError(QStringLiteral("Unable to remove the leftover %1").arg(f.temp));
    }

    bool renamed = false;
    try {
        Snapshot source;
        run(beforeStep, CompactStep::Export);
        exportCopy(f, key, &source);
        run(beforeStep, CompactStep::Verify);
        QString why;
        if (!copyIsComplete(f.temp, key, &source, &why))
            throw CompactionError(QStringLiteral("The compacted copy %1 is not complete: %2").arg(f.temp, why));
        run(beforeStep, CompactStep::SyncCopy);
        syncPath(f.temp, false);
        run(beforeStep, CompactStep::DeleteBackup);
        if (exists(f.backup) && !QFile::remove(f.backup))
            throw CompactionError(QStringLiteral("Unable to delete %1").arg(f.backup));
        run(beforeStep, CompactStep::RenameToBackup);
        renameFile(f.database, f.backup);
        renamed = true;
        run(beforeStep, CompactStep::RenameToDatabase);
        renameFile(f.temp, f.database);
        run(beforeStep, CompactStep::SyncFolder);
        syncPath(f.folder, true);
    } catch (...) {
        // Before the first rename the database is whole and the copy is not
        // needed. After it, the verified copy is the newest whole data: the
        // second rename is tried once more so the files are not left half
        // rotated; when that fails too, the next run finishes it.
        if (!renamed) {
            if (exists(f.database))
                QFile::remove(f.temp);
        } else if (!exists(f.database) && exists(f.temp) &&
                   ::rename(QFile::encodeName(f.temp).constData(), QFile::encodeName(f.database).constData()) == 0) {
            try {
                syncPath(f.folder, true);
            } catch (...) {
            }
        }
        throw;
    }
}

} // namespace tr::db
