#include "app/DatabaseStartup.h"

#include "app/DataFolder.h"
#include "app/State.h"
#include "app/SystemSettings.h"
#include "db/Compaction.h"
#include "db/Schema.h"
#include "db/Upgrade.h"
#include "platform/CheckedFile.h"
#include "platform/FailureLog.h"
#include "platform/FileLock.h"
#include "platform/Folders.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <exception>

#include <sys/stat.h>

namespace tr::app {

QString Open_Failure_Message(const QString &dataFolder, const QString &cause, bool withBackup) {
    QString text = QStringLiteral("Unable to open database ") + joinPath(dataFolder, QLatin1String(db::kDatabaseFile));
    if (!cause.isEmpty())
        text += QLatin1Char('\n') + cause;
    const QString backup = joinPath(dataFolder, QLatin1String(db::kBackupFile));
    if (withBackup && !cause.isEmpty() && QFileInfo(backup).isFile())
        text += QStringLiteral("\nThe backup made at an earlier start is %1.").arg(backup);
    return text;
}

QString Damaged_Database_Message(const QString &dataFolder, const QString &key, const QString &damage, bool atExit) {
    const QString backup = joinPath(dataFolder, QLatin1String(db::kBackupFile));
    bool goodBackup = false;
    if (QFileInfo(backup).isFile()) {
        try {
            Database copy = Database::open(backup, key);
            goodBackup = db::Find_Damage(copy).isEmpty();
        } catch (const std::exception &) {
            // Only whether the backup is whole matters here: one that won't
            // open is not offered, and the message already says why the
            // database itself is not used.
        }
    }
    QString text = QStringLiteral("The database %1 is damaged (%2).\n")
                       .arg(joinPath(dataFolder, QLatin1String(db::kDatabaseFile)), damage);
    text += atExit ? QStringLiteral("It was left as it is, and no backup was made at exit.\n")
                   : QStringLiteral("It was left as it is, and the program does not start on it.\n");
    if (goodBackup)
        text += QStringLiteral("The last good copy is the backup %1, the database as it was when the program "
                               "last started or ended.")
                    .arg(backup);
    else if (QFileInfo::exists(backup))
        text += QStringLiteral("There is no good copy: the backup %1 is damaged too, or does not open.").arg(backup);
    else
        text += QStringLiteral("There is no good copy: there is no backup %1.").arg(backup);
    return text;
}

namespace {

// The sentence every write the system stopped ends with (naming the disk),
// on a line of its own; empty when nothing the user can act on stopped it.
QString withNote(const std::exception &e) {
    const QString note = writeStopNote(e);
    return note.isEmpty() ? QString() : note + QLatin1Char('\n');
}

const QString kWrongKeyOrNotADatabase = QStringLiteral("The password is wrong, or the file is not a database.");

// The engine's message without the path it starts with.
QString withoutPath(const QString &path, const QString &error) {
    return error.startsWith(path + QStringLiteral(": ")) ? error.mid(path.size() + 2) : error;
}

// Why the database at `path` did not open. `error` is the engine's message,
// which starts with the path; it never holds the key.
QString openFailureCause(const QString &path, const QString &error) {
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("The file is missing.");
    if (!info.isFile())
        return QStringLiteral("It is not a file.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The file can't be read: %1.").arg(file.errorString());
    if (error.contains(QLatin1String("not a database"), Qt::CaseInsensitive))
        return kWrongKeyOrNotADatabase;
    QString why = error;
    if (why.startsWith(path + QStringLiteral(": ")))
        why = why.mid(path.size() + 2);
    return why.isEmpty() ? kWrongKeyOrNotADatabase : why;
}

// What a compaction that failed without touching the database kept: the
// database, and the previous backup when there is one.
QString keptText(const QString &dataFolder) {
    const QString database = joinPath(dataFolder, QLatin1String(db::kDatabaseFile));
    const QString backup = joinPath(dataFolder, QLatin1String(db::kBackupFile));
    if (!QFileInfo(backup).isFile())
        return QStringLiteral("The database %1 is unchanged.").arg(database);
    return QStringLiteral("The database %1 is unchanged, and the previous backup %2 is kept.").arg(database, backup);
}

// The same file, not written since: a failed compaction left it alone.
struct FileStamp {
    bool ok = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime {};
    bool operator==(const FileStamp &o) const {
        return ok && o.ok && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileStamp stampOf(const QString &path) {
    struct stat st {};
    FileStamp s;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.ok = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    return s;
}

} // namespace

std::unique_ptr<FileLock> Lock_Data_Folder(const QString &dataFolder, QString *message, bool *heldElsewhere) {
    auto lock = std::make_unique<FileLock>(joinPath(dataFolder, QLatin1String(kLockFile)));
    const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                             QSysInfo::machineHostName().toUtf8() + '\n';
    switch (lock->tryLock(owner)) {
    case FileLock::Outcome::Locked:
        return lock;
    case FileLock::Outcome::HeldElsewhere:
        if (heldElsewhere)
            *heldElsewhere = true;
        *message = QStringLiteral("Tallyreel is already running with the data folder %1\n"
                                  "Only one copy of the program can use it at a time; the running copy holds "
                                  "the lock file %2.")
                       .arg(dataFolder, lock->path());
        break;
    case FileLock::Outcome::Failed:
        if ((lock->error() == EACCES || lock->error() == EPERM || lock->error() == EROFS) &&
            !QFileInfo::exists(lock->path()))
            *message = Open_Failure_Message(dataFolder, QStringLiteral("The data folder can't be written."), false);
        else
            *message = Open_Failure_Message(
                dataFolder, QStringLiteral("The lock file %1 can't be used: %2.").arg(lock->path(), lock->errorString()),
                false);
        break;
    }
    return nullptr;
}

void Read_Settings(Database &db) {
    const auto row = db.queryOne(QStringLiteral(
        "SELECT judges_points, check_mode, check_dir, show_address, auto_save, judges_order, locale "
        "FROM system_settings"));
    if (!row)
        throw DbError(QStringLiteral("The settings row of system_settings is missing"));
    auto isOne = [](const QVariant &v) { return !v.isNull() && v.toDouble() == 1.0; };
    const Row &r = *row;
    Setting_Judges_Points = isOne(r["judges_points"]);
    Setting_Show_Address = isOne(r["show_address"]);
    Setting_Auto_Save = isOne(r["auto_save"]);
    Setting_Judges_Order = isOne(r["judges_order"]);
    Setting_Locale = (!r["locale"].isNull() && r["locale"].toDouble() == 0.0) ? 0 : 1;
    // A NULL or non-numeric mode means "no cross-check files".
    bool ok = false;
    const int mode = r["check_mode"].isNull() ? 0 : r["check_mode"].toString().trimmed().toInt(&ok);
    Setting_Check_Mode = qint16(ok ? mode : 0);
    Setting_Check_Dir = r["check_dir"].isNull() ? QString() : r["check_dir"].toString();
}

void Stamp_Last_Update(Database &db) {
    db.exec(QStringLiteral("UPDATE database_info SET last_update = datetime('now','localtime')"));
}

StartupResult Prepare_Database(const QString &dataFolder, const QString &key, const std::function<void()> &afterOpen) {
    Setting_Judges_Points = false;
    Db_Password = key;
    Data_Folder = dataFolder;
    Setting_Own_Check_Dir = Read_Own_Check_Dir();

    Make_Data_Folder_Private(dataFolder);
    // Writes stopped midway in an earlier run left their temporary files; no
    // writer of this run exists yet, and a live one elsewhere holds its own.
    // A folder linked out of the data folder (a shared one, where another
    // computer's lock may not show) is not the start's to clear.
    removeStaleTemporaryFiles(dataFolder);
    for (const QString &sub : Own_Data_Subfolders(dataFolder))
        removeStaleTemporaryFiles(joinPath(dataFolder, sub), sub == QLatin1String("Html"));

    // An empty key opens only a file with no password at all: it is a setting
    // left blank, and no file of the program's.
    if (key.isEmpty())
        return {StartupStatus::OpenFailed,
                Open_Failure_Message(dataFolder,
                                     QStringLiteral("The database password setting is empty (section [Database], "
                                                    "key Password in the settings file %1).")
                                         .arg(settingsFileName()),
                                     false)};

    // A compaction that stopped between its two renames left the data under the
    // backup's and the copy's names: finish it so the open below finds it.
    // Left unfinished, the files stay as they are; the open below reports the
    // missing database and the log says why.
    const FailureContext finishing{QStringLiteral("Finish interrupted compaction"), 0, QString()};
    try {
        QString unfinished;
        if (!db::Recover_Compaction(dataFolder, key, &unfinished) && !unfinished.isEmpty())
            logFailure(finishing, unfinished);
    } catch (const std::exception &e) {
        logFailure(finishing, e);
    }

    const QString path = joinPath(dataFolder, QLatin1String(db::kDatabaseFile));
    std::optional<Database> db;
    try {
        db.emplace(Database::open(path, key));
    } catch (const DbError &e) {
        if (e.damaged())
            return {StartupStatus::Damaged,
                    Damaged_Database_Message(dataFolder, key, withoutPath(path, e.message()), false)};
        return {StartupStatus::OpenFailed,
                Open_Failure_Message(dataFolder, openFailureCause(path, QString::fromUtf8(e.what())))};
    } catch (const std::exception &e) {
        return {StartupStatus::OpenFailed,
                Open_Failure_Message(dataFolder, openFailureCause(path, QString::fromUtf8(e.what())))};
    }
    // Read-only, the upgrade, the stamp and the compaction would all fail
    // later; an empty file opens as an empty database.
    if (db->isReadOnly())
        return {StartupStatus::OpenFailed, Open_Failure_Message(dataFolder, QStringLiteral("The file is read-only."))};
    if (!db->tableExists(QStringLiteral("database_info")))
        return {StartupStatus::OpenFailed, Open_Failure_Message(dataFolder, kWrongKeyOrNotADatabase)};

    if (afterOpen)
        afterOpen();

    auto failed = [&path](const std::exception &e) {
        return StartupResult{StartupStatus::Failed, QStringLiteral("The database %1 could not be prepared: %2")
                                                        .arg(path, QString::fromUtf8(e.what()))};
    };
    // Every page is checked before the first write: a damaged file is left
    // as it was found, for whoever mends it, and no one works on it unawares.
    try {
        if (const QString damage = db::Find_Damage(*db); !damage.isEmpty())
            return {StartupStatus::Damaged, Damaged_Database_Message(dataFolder, key, damage, false)};
    } catch (const std::exception &e) {
        return failed(e);
    }
    // A whole database to work on: the folders its windows write into.
    Create_Data_Subfolders(dataFolder);
    try {
        db::Upgrade_Schema(*db, db::Get_Db_Version(*db), dataFolder);
        Read_Settings(*db);
    } catch (const std::exception &e) {
        return failed(e);
    }
    // On a current database the stamp is the start's only write. A full disk
    // refuses it and leaves the database as it was, which the program can
    // still open and show; a copy of it would not fit either.
    try {
        Stamp_Last_Update(*db);
    } catch (const DbError &e) {
        if (!e.diskFull())
            return failed(e);
        return {StartupStatus::Ready,
                QStringLiteral("No backup of the database could be made: the database could not be written (%1), "
                               "and changes can't be saved until there is room on the disk.\n%2The database %3 "
                               "is unchanged.")
                    .arg(e.message(),
                         e.writeStop() == WriteStop::None
                             ? QStringLiteral("The disk holding %1 is full.\n").arg(dataFolder)
                             : withNote(e),
                         path)};
    } catch (const std::exception &e) {
        return failed(e);
    }
    db->close();

    const FileStamp before = stampOf(path);
    try {
        db::Compact_Database(dataFolder, key);
    } catch (const std::exception &e) {
        if (const auto *c = dynamic_cast<const db::CompactionError *>(&e); c && c->databaseDamaged())
            return {StartupStatus::Damaged, Damaged_Database_Message(dataFolder, key, c->damage(), false)};
        const QString why = QString::fromUtf8(e.what());
        // A full disk or a blocked backup name: the database itself is whole
        // and untouched, and the program can run on it.
        if (stampOf(path) == before)
            return {StartupStatus::Ready,
                    QStringLiteral("No backup of the database could be made: %1\n%2%3")
                        .arg(why, withNote(e), keptText(dataFolder))};
        return {StartupStatus::Failed,
                QStringLiteral("The database %1 could not be compacted: %2\n%3").arg(path, why, withNote(e)).trimmed()};
    }
    return {};
}

ExitCompaction Compact_At_Exit(const QString &dataFolder, const QString &key, QString *message) {
    const QString path = joinPath(dataFolder, QLatin1String(db::kDatabaseFile));
    const FileStamp before = stampOf(path);
    QString why;
    QString note;
    try {
        db::Compact_Database(dataFolder, key);
        *message = QStringLiteral("Database compacted and backed up!");
        return ExitCompaction::Done;
    } catch (const std::exception &e) {
        if (const auto *c = dynamic_cast<const db::CompactionError *>(&e); c && c->databaseDamaged()) {
            *message = Damaged_Database_Message(dataFolder, key, c->damage(), true);
            return ExitCompaction::NoBackup;
        }
        why = QString::fromUtf8(e.what());
        note = withNote(e);
    }
    // Worded as at a start: whether the data are where they were is what counts.
    if (stampOf(path) == before) {
        *message = QStringLiteral("No backup of the database was made at exit: %1\n%2%3")
                       .arg(why, note, keptText(dataFolder));
        return ExitCompaction::NoBackup;
    }
    *message = QStringLiteral("The database %1 could not be compacted at exit: %2\n%3").arg(path, why, note).trimmed();
    return ExitCompaction::Failed;
}

} // namespace tr::app
