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

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace tr::app {

QString Backup_Whereabouts(const QString &dataFolder) {
    const QString database = joinPath(dataFolder, QLatin1String(db::kDatabaseFile));
    const QString backup = joinPath(dataFolder, QLatin1String(db::kBackupFile));
    const QString previous = joinPath(dataFolder, QLatin1String(db::kPreviousBackupFile));
    const QString copy = joinPath(dataFolder, QLatin1String(db::kTempFile));
    const bool hasBackup = QFileInfo(backup).isFile(), hasPrevious = QFileInfo(previous).isFile();
    const bool hasCopy = QFileInfo(copy).isFile();
    const bool hasDatabase = QFileInfo::exists(database);
    // Between a compaction's two renames the backup's name holds the
    // database itself, and its verified copy lies beside it (the first
    // compaction of a folder has no earlier backup to set aside). Without
    // the copy it is no such stop: files brought together by hand.
    if (!hasDatabase && hasBackup && hasCopy) {
        QString text = QStringLiteral("A compaction stopped between its renames: the database as it was is %1, "
                                      "with its compacted copy %2")
                           .arg(backup, copy);
        text += hasPrevious ? QStringLiteral("; the backup made at an earlier start is %1.").arg(previous)
                            : QStringLiteral(".");
        return text;
    }
    // The rotation went through and only the earlier backup is left to go:
    // by the next start's compaction, unless what refused it lasts.
    if (hasDatabase && hasBackup && hasPrevious) {
        const QString kept = QStringLiteral("The backup made at the last compaction is %1; the one before it is kept "
                                            "as %2, ")
                                 .arg(backup, previous);
        if (const QString foreign = db::Not_An_Earlier_Backup(previous, Db_Password); !foreign.isEmpty())
            return kept + QStringLiteral("which is no backup of this database (%1): until it is moved out of the "
                                         "folder, no start or exit makes a backup.")
                              .arg(foreign);
        if (const QString refused = db::Removal_Refused(previous); !refused.isEmpty())
            return kept + QStringLiteral("which can't be removed: %1. Until it can, no start or exit makes a backup.")
                              .arg(refused);
        return kept + QStringLiteral("and the next start removes it.");
    }
    if (hasBackup)
        return QStringLiteral("The backup made at an earlier start is %1.").arg(backup);
    if (hasPrevious)
        return QStringLiteral("The backup made at an earlier start is %1.").arg(previous);
    return QString();
}

QString Open_Failure_Message(const QString &dataFolder, const QString &cause, bool withBackup) {
    QString text = QStringLiteral("Unable to open database ") + joinPath(dataFolder, QLatin1String(db::kDatabaseFile));
    if (!cause.isEmpty())
        text += QLatin1Char('\n') + cause;
    if (withBackup && !cause.isEmpty())
        if (const QString backup = Backup_Whereabouts(dataFolder); !backup.isEmpty())
            text += QLatin1Char('\n') + backup;
    return text;
}

QString Damaged_Database_Message(const QString &dataFolder, const QString &key, const QString &damage, bool atExit) {
    const QString backup = joinPath(dataFolder, QLatin1String(db::kBackupFile));
    bool goodBackup = false;
    if (QFileInfo(backup).isFile()) {
        try {
            Database copy = Database::openForReading(backup, key);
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
// database, and the backups where they are now.
QString keptText(const QString &dataFolder) {
    const QString where = Backup_Whereabouts(dataFolder);
    return QStringLiteral("The database %1 is unchanged.%2")
        .arg(joinPath(dataFolder, QLatin1String(db::kDatabaseFile)),
             where.isEmpty() ? QString() : QLatin1Char(' ') + where);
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
    if (statOf(path, st) != 0)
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
        // Nothing on a read-only disk can be worked on: a backup beside the
        // database is no way out either.
        if (lock->error() == EROFS || onReadOnlyDisk(dataFolder))
            *message = Open_Failure_Message(dataFolder, QStringLiteral("The disk holding the data folder is read-only."),
                                            false);
        else if ((lock->error() == EACCES || lock->error() == EPERM) && !QFileInfo::exists(lock->path()))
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

namespace {

// What a compaction that failed left, judged by the files and not by the step
// that failed: a rename back can fail too.
enum class AfterFailure {
    Untouched, // the database as it was; the previous backup under its name or set aside
    Rotated,   // the rotation went through: the copy is the database, the database the backup
    Moved,     // no database: it lies under the backup's name (and the copy beside it)
};

struct CompactionOutcome {
    AfterFailure state;
    QString text;
};

CompactionOutcome afterFailedCompaction(const QString &dataFolder, const FileStamp &before, const std::exception &e,
                                        bool atExit) {
    const QString database = joinPath(dataFolder, QLatin1String(db::kDatabaseFile));
    const QString backup = joinPath(dataFolder, QLatin1String(db::kBackupFile));
    const QString previous = joinPath(dataFolder, QLatin1String(db::kPreviousBackupFile));
    const QString why = QString::fromUtf8(e.what());
    const QString note = withNote(e);
    if (stampOf(database) == before)
        return {AfterFailure::Untouched,
                (atExit ? QStringLiteral("No backup of the database was made at exit: %1\n%2%3")
                        : QStringLiteral("No backup of the database could be made: %1\n%2%3"))
                    .arg(why, note, keptText(dataFolder))};
    if (QFileInfo(database).isFile() && QFileInfo(backup).isFile()) {
        const QString text = QStringLiteral("The database %1 was compacted and backed up to %2%3, but: %4\n%5%6")
                                 .arg(database, backup, atExit ? QStringLiteral(" at exit") : QString(), why, note,
                                      QFileInfo(previous).isFile() ? Backup_Whereabouts(dataFolder) : QString());
        return {AfterFailure::Rotated, text.trimmed()};
    }
    QString text = QStringLiteral("The database %1 could not be compacted%2: %3\n%4")
                       .arg(database, atExit ? QStringLiteral(" at exit") : QString(), why, note);
    if (const QString where = Backup_Whereabouts(dataFolder); !where.isEmpty())
        text += where + QStringLiteral("\nThe next start puts the database back under its name.");
    return {AfterFailure::Moved, text.trimmed()};
}

// The run's state: where the data are, the key, and this computer's own
// cross-check folder, a choice of the computer kept in the user's settings.
void setRunState(const QString &dataFolder, const QString &key) {
    Setting_Judges_Points = false;
    Db_Password = key;
    Data_Folder = dataFolder;
    Setting_Own_Check_Dir = Read_Own_Check_Dir();
}

// Writes stopped midway in an earlier run left their temporary files; no
// writer of this run exists yet, and a live one elsewhere holds its own.
// A folder linked out of the data folder (a shared one, where another
// computer's lock may not show) is not the start's to clear.
void clearStoppedWrites(const QString &dataFolder) {
    removeStaleTemporaryFiles(dataFolder);
    for (const QString &sub : Own_Data_Subfolders(dataFolder))
        removeStaleTemporaryFiles(joinPath(dataFolder, sub), sub == QLatin1String("Html"));
}

// The competitions a file beside the database holds, or why they could not
// be counted, in plain words: a file that can't be counted may hold them
// all the same.
struct CompetitionsBeside {
    QString path;
    qint64 count = 0;
    QString uncounted; // empty when counted
};

// What an empty file is said to be: it holds nothing at all.
constexpr const char *kEmpty = "it is empty";

bool mightHoldCompetitions(const CompetitionsBeside &b) {
    return b.count > 0 || (!b.uncounted.isEmpty() && b.uncounted != QLatin1String(kEmpty));
}

// Counted without writing to the file: it is opened only for reading, so a
// hot journal beside it is never rolled back into it. Nothing when there is
// no such file.
std::optional<CompetitionsBeside> competitionsBeside(const QString &path, const QString &key) {
    const QFileInfo info(path);
    const auto uncounted = [&](const QString &why) { return CompetitionsBeside{path, 0, why}; };
    if (!info.exists()) {
        if (!info.isSymLink())
            return std::nullopt;
        return uncounted(QStringLiteral("it is a link to %1, which is not there").arg(info.symLinkTarget()));
    }
    if (info.isDir())
        return uncounted(QStringLiteral("it is a folder, not a file"));
    if (!info.isFile())
        return uncounted(QStringLiteral("it is not a file but a pipe or a device"));
    if (QFile file(path); !file.open(QIODevice::ReadOnly))
        return uncounted(QStringLiteral("it can't be read (%1)").arg(file.errorString()));
    if (info.size() == 0)
        return uncounted(QLatin1String(kEmpty));
    const QString journal = path + QStringLiteral("-journal");
    const QString damaged = QStringLiteral("it is damaged or cut short");
    try {
        Database file = Database::openForReading(path, key);
        if (!file.tableExists(QStringLiteral("competitions")))
            return uncounted(QStringLiteral("it is a database, but not one of Tallyreel's"));
        if (!db::Find_Damage(file).isEmpty())
            return uncounted(damaged);
        return CompetitionsBeside{path, file.scalar(QStringLiteral("SELECT count(*) FROM competitions")).toLongLong(),
                                  QString()};
    } catch (const std::exception &e) {
        const auto *d = dynamic_cast<const DbError *>(&e);
        if (d && d->damaged())
            return uncounted(damaged);
        if (QFileInfo::exists(journal))
            return uncounted(QStringLiteral("a write to it stopped midway, and its journal %1 lies beside it")
                                 .arg(journal));
        if (QString::fromUtf8(e.what()).contains(QLatin1String("not a database"), Qt::CaseInsensitive))
            return uncounted(QStringLiteral("it does not open with the database password: it is no database, or "
                                            "one made with another password"));
        return uncounted(QStringLiteral("it could not be read as a database"));
    }
}

// Each file a compaction leaves that lies beside the database, in the order
// of kFilesBesideDatabase.
std::vector<CompetitionsBeside> filesBeside(const QString &dataFolder, const QString &key) {
    std::vector<CompetitionsBeside> found;
    for (const char *name : db::kFilesBesideDatabase)
        if (auto beside = competitionsBeside(joinPath(dataFolder, QLatin1String(name)), key))
            found.push_back(*beside);
    return found;
}

// The file a way on offers to take the database's place: the counted one
// that holds the most competitions (the first of equals). One that holds
// none only while nothing beside it might hold one: the start after it
// would rotate out a file that can't be read, and a new database beside
// one is refused again.
const CompetitionsBeside *fileToGoOnWith(const std::vector<CompetitionsBeside> &files) {
    const CompetitionsBeside *best = nullptr;
    for (const CompetitionsBeside &b : files)
        if (b.uncounted.isEmpty() && (!best || b.count > best->count))
            best = &b;
    if (best && best->count == 0 && std::any_of(files.begin(), files.end(), mightHoldCompetitions))
        return nullptr;
    return best;
}

// Every file beside but `kept`, to be moved out of the folder before `kept`
// takes the database's name: left there, the next start's compaction would
// rotate them out. Empty when there is none.
QString othersToMoveOut(const std::vector<CompetitionsBeside> &files, const CompetitionsBeside &kept,
                        const QString &dataFolder) {
    QStringList others;
    for (const CompetitionsBeside &b : files)
        if (&b != &kept)
            others << b.path;
    if (others.isEmpty())
        return QString();
    return QStringLiteral("move %1 out of the folder %2, ").arg(others.join(QStringLiteral(" and ")), dataFolder);
}

QString competitionsText(qint64 n) {
    if (n == 0)
        return QStringLiteral("no competition");
    return n == 1 ? QStringLiteral("one competition") : QStringLiteral("%1 competitions").arg(n);
}

// A database the program has never started on (tallyreel-newdb's mark)
// beside a backup or a compaction's copy that holds competitions, or that
// can't be counted: the database moved away and a new one made, or one made
// while a compaction had stopped. The start's compaction would rotate them
// out. Told with the ways out that can work, and every file left as it is.
// A database the program has started on never carries the mark (stamp()),
// so it is never refused, empty or not.
std::optional<StartupResult> newDatabaseBesideCompetitions(Database &opened, const QString &dataFolder,
                                                           const QString &key) {
    try {
        if (!db::Never_Started(opened))
            return std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt; // no layout of ours: the preparation says what is wrong
    }
    const QString database = joinPath(dataFolder, QLatin1String(db::kDatabaseFile));
    const std::vector<CompetitionsBeside> beside = filesBeside(dataFolder, key);
    // An empty database beside a new one is no reason to refuse it; but a
    // way out moves it out with the rest, or the start's compaction would
    // rotate it out.
    QStringList said, files;
    for (const CompetitionsBeside &b : beside) {
        files << b.path;
        if (b.count > 0 || !b.uncounted.isEmpty())
            said << (b.uncounted.isEmpty()
                         ? QStringLiteral("%1 holds %2").arg(b.path, competitionsText(b.count))
                         : QStringLiteral("%1 can't be read to tell whether it holds competitions: %2")
                               .arg(b.path, b.uncounted));
    }
    if (said.isEmpty())
        return std::nullopt;
    // A file that holds none is no better than the new database itself.
    const CompetitionsBeside *best = fileToGoOnWith(beside);
    const QString goOn = best && best->count > 0
                             ? QStringLiteral("To go on with %1, %2remove %3 and rename %1 to %4.\n")
                                   .arg(best->path, othersToMoveOut(beside, *best, dataFolder), database,
                                        QLatin1String(db::kDatabaseFile))
                             : QString();
    // The database opened: it is refused, not unopened.
    return StartupResult{
        StartupStatus::OpenFailed,
        QStringLiteral("The program does not start on the database %1: it is a new database, never started on, but "
                       "%2. A new database never takes the place of the competitions beside it; every file was left "
                       "as it is.\n"
                       "%3To keep the new database, move %4 out of the folder %5, then start the program again.")
            .arg(database, said.join(QStringLiteral("; ")), goOn, files.join(QStringLiteral(" and ")), dataFolder)};
}

// What a file a compaction leaves is, as the start names it.
QString besideKind(const QString &path) {
    const QString name = QFileInfo(path).fileName();
    if (name == QLatin1String(db::kTempFile))
        return QStringLiteral("compacted copy");
    if (name == QLatin1String(db::kPreviousBackupFile))
        return QStringLiteral("backup set aside by a compaction");
    return QStringLiteral("backup");
}

// With the database missing, each file beside it that a compaction leaves:
// what it holds, and a way on that works and keeps every file. The file
// fileToGoOnWith picks takes the database's name, the others moved out of
// the folder first; with none picked, they all go out and a new database
// is made (tallyreel-newdb refuses beside any of them; the launcher runs it
// at every start without a database). Empty when there is no such file.
QString wayOnWithoutDatabase(const QString &dataFolder, const QString &key) {
    const std::vector<CompetitionsBeside> found = filesBeside(dataFolder, key);
    const CompetitionsBeside *best = fileToGoOnWith(found);
    QStringList said;
    for (const CompetitionsBeside &b : found) {
        if (!b.uncounted.isEmpty())
            said << QStringLiteral("The %1 %2 can't take its place: %3.").arg(besideKind(b.path), b.path, b.uncounted);
        else if (&b != best && b.count == 0)
            said << QStringLiteral("The %1 %2 holds no competition.").arg(besideKind(b.path), b.path);
    }
    if (best) {
        const QString others = othersToMoveOut(found, *best, dataFolder);
        said << (others.isEmpty()
                     ? QStringLiteral("To go on with the %1 %2 (it holds %3), rename it to %4 in the same folder, "
                                      "then start the program again.")
                           .arg(besideKind(best->path), best->path, competitionsText(best->count),
                                QLatin1String(db::kDatabaseFile))
                     : QStringLiteral("To go on with the %1 %2 (it holds %3), %4then rename %2 to %5 in the same "
                                      "folder, and start the program again.")
                           .arg(besideKind(best->path), best->path, competitionsText(best->count), others,
                                QLatin1String(db::kDatabaseFile)));
    } else if (!found.empty()) {
        QStringList files;
        for (const CompetitionsBeside &b : found)
            files << b.path;
        if (std::any_of(found.begin(), found.end(), mightHoldCompetitions))
            said << QStringLiteral("It may hold competitions all the same: to go on with them, mend that, then start "
                                   "the program again.");
        said << QStringLiteral("To start on a new, empty database instead, move %1 out of the folder %2, then start "
                               "Tallyreel again as usual: with no database there and none of these files, it makes "
                               "a new one (tallyreel-newdb).")
                    .arg(files.join(QStringLiteral(" and ")), dataFolder);
    }
    return said.join(QLatin1Char('\n'));
}

// A compaction that stopped between its two renames left the data under the
// backup's and the copy's names: finished so the open finds them. Left
// unfinished, the files stay as they are; the open reports the missing
// database and the log says why.
void finishStoppedCompaction(const QString &dataFolder, const QString &key) {
    const FailureContext finishing{QStringLiteral("Finish interrupted compaction"), 0, QString()};
    try {
        QString unfinished;
        if (!db::Recover_Compaction(dataFolder, key, &unfinished) && !unfinished.isEmpty())
            logFailure(finishing, unfinished);
    } catch (const std::exception &e) {
        logFailure(finishing, e);
    }
}

// The database opened (never created), or why not.
std::optional<StartupResult> openDatabase(const QString &dataFolder, const QString &key,
                                          std::optional<Database> &opened) {
    const QString path = joinPath(dataFolder, QLatin1String(db::kDatabaseFile));
    try {
        opened.emplace(Database::open(path, key));
    } catch (const std::exception &e) {
        if (const auto *d = dynamic_cast<const DbError *>(&e); d && d->damaged())
            return StartupResult{StartupStatus::Damaged,
                                 Damaged_Database_Message(dataFolder, key, withoutPath(path, d->message()), false)};
        const QString cause = openFailureCause(path, QString::fromUtf8(e.what()));
        QString message = Open_Failure_Message(dataFolder, cause);
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            if (const QString wayOn = wayOnWithoutDatabase(dataFolder, key); !wayOn.isEmpty())
                message += QLatin1Char('\n') + wayOn;
        return StartupResult{StartupStatus::OpenFailed, message, cause == kWrongKeyOrNotADatabase};
    }
    // Read-only, the upgrade, the stamp and the compaction would all fail
    // later. A backup on the same read-only disk is no way out.
    if (opened->isReadOnly()) {
        if (onReadOnlyDisk(path))
            return StartupResult{StartupStatus::OpenFailed,
                                 Open_Failure_Message(dataFolder,
                                                      QStringLiteral("The disk holding it is read-only."), false)};
        return StartupResult{StartupStatus::OpenFailed,
                             Open_Failure_Message(dataFolder, QStringLiteral("The file is read-only."))};
    }
    // An empty file opens as an empty database.
    if (!opened->tableExists(QStringLiteral("database_info")))
        return StartupResult{StartupStatus::OpenFailed, Open_Failure_Message(dataFolder, kWrongKeyOrNotADatabase),
                             true};
    return std::nullopt;
}

// The start stops: the database is as it was, and the backup where it says.
StartupResult notPrepared(const QString &dataFolder, const std::exception &e) {
    return {StartupStatus::Failed,
            QStringLiteral("The database %1 could not be prepared: %2\n%3%4")
                .arg(joinPath(dataFolder, QLatin1String(db::kDatabaseFile)), QString::fromUtf8(e.what()), withNote(e),
                     Backup_Whereabouts(dataFolder))
                .trimmed()};
}

// Every page checked before the first write: a damaged file is left as it
// was found, for whoever mends it, and no one works on it unawares. Then the
// folders its windows write into, the upgrade, the case rule's indexes and the settings.
std::optional<StartupResult> checkAndUpgrade(Database &opened, const QString &dataFolder, const QString &key) {
    try {
        if (const QString damage = db::Find_Damage(opened); !damage.isEmpty())
            return StartupResult{StartupStatus::Damaged, Damaged_Database_Message(dataFolder, key, damage, false)};
    } catch (const std::exception &e) {
        return notPrepared(dataFolder, e);
    }
    Create_Data_Subfolders(dataFolder);
    try {
        db::Upgrade_Schema(opened, db::Get_Db_Version(opened), dataFolder);
        db::Settle_Case_Rule(opened);
        Read_Settings(opened);
    } catch (const std::exception &e) {
        return notPrepared(dataFolder, e);
    }
    return std::nullopt;
}

// On a current database the stamp is the start's only write, and with it
// the mark of a database never started on goes. A full disk
// refuses it and leaves the database as it was, which the program can still
// open and show; a copy of it would not fit either: Ready, with the warning.
// But not on a new database: one the program started on would keep its mark
// and be refused as new at a later start, beside the backup of its own
// competitions. It has nothing to show yet, and waits for room.
std::optional<StartupResult> stamp(Database &opened, const QString &dataFolder) {
    const QString path = joinPath(dataFolder, QLatin1String(db::kDatabaseFile));
    try {
        Transaction tx(opened);
        Stamp_Last_Update(opened);
        db::Clear_Never_Started(opened);
        tx.commit();
    } catch (const DbError &e) {
        if (!e.diskFull())
            return notPrepared(dataFolder, e);
        bool neverStarted = true;
        try {
            neverStarted = db::Never_Started(opened);
        } catch (const std::exception &) {
            // Unknown: taken as new, which only waits for room.
        }
        if (neverStarted)
            return StartupResult{
                StartupStatus::Failed,
                QStringLiteral("The database %1 is new, and its first start could not be recorded in it: the "
                               "database could not be written (%2).\n%3The program starts on a new database only "
                               "once its first start is recorded. Make room on the disk, then start the program "
                               "again; the database is unchanged.")
                    .arg(path, e.message(),
                         e.writeStop() == WriteStop::None
                             ? QStringLiteral("The disk holding %1 is full.\n").arg(dataFolder)
                             : withNote(e))};
        return StartupResult{
            StartupStatus::Ready,
            QStringLiteral("No backup of the database could be made: the database could not be written (%1), "
                           "and changes can't be saved until there is room on the disk.\n%2The database %3 "
                           "is unchanged.")
                .arg(e.message(),
                     e.writeStop() == WriteStop::None ? QStringLiteral("The disk holding %1 is full.\n").arg(dataFolder)
                                                      : withNote(e),
                     path)};
    } catch (const std::exception &e) {
        return notPrepared(dataFolder, e);
    }
    return std::nullopt;
}

// The start's compaction. One that fails without touching the database (a
// full disk, a blocked backup name), or after its rotation went through, is
// no reason not to start.
StartupResult compactAtStart(const QString &dataFolder, const QString &key) {
    const FileStamp before = stampOf(joinPath(dataFolder, QLatin1String(db::kDatabaseFile)));
    try {
        db::Compact_Database(dataFolder, key);
    } catch (const std::exception &e) {
        if (const auto *c = dynamic_cast<const db::CompactionError *>(&e); c && c->databaseDamaged())
            return {StartupStatus::Damaged, Damaged_Database_Message(dataFolder, key, c->damage(), false)};
        const CompactionOutcome outcome = afterFailedCompaction(dataFolder, before, e, false);
        return {outcome.state == AfterFailure::Moved ? StartupStatus::Failed : StartupStatus::Ready, outcome.text};
    }
    return {};
}

} // namespace

StartupResult Prepare_Database(const QString &dataFolder, const QString &key, const std::function<void()> &afterOpen) {
    setRunState(dataFolder, key);
    Make_Data_Folder_Private(dataFolder);
    clearStoppedWrites(dataFolder);
    // An empty key opens only a file with no password at all: it is a setting
    // left blank, and no file of the program's.
    if (key.isEmpty()) {
        const QString file = settingsFileHolding(QLatin1String(kDatabasePasswordKey));
        return {StartupStatus::OpenFailed,
                Open_Failure_Message(dataFolder,
                                     file.isEmpty()
                                         ? QStringLiteral("The database password given is empty.")
                                         : QStringLiteral("The database password setting is empty (section "
                                                          "[Database], key Password in the settings file %1).")
                                               .arg(file),
                                     false)};
    }
    // With no database, a compaction that stopped between its renames is
    // finished first, so the open finds it; beside one, what such a run left
    // is settled only once that database is known to be the one to keep.
    const bool present = QFileInfo::exists(joinPath(dataFolder, QLatin1String(db::kDatabaseFile)));
    if (!present)
        finishStoppedCompaction(dataFolder, key);
    std::optional<Database> db;
    if (auto failed = openDatabase(dataFolder, key, db))
        return *failed;
    if (auto refused = newDatabaseBesideCompetitions(*db, dataFolder, key))
        return *refused;
    if (present)
        finishStoppedCompaction(dataFolder, key);
    if (afterOpen)
        afterOpen();
    if (auto failed = checkAndUpgrade(*db, dataFolder, key))
        return *failed;
    if (auto started = stamp(*db, dataFolder))
        return *started;
    db->close();
    return compactAtStart(dataFolder, key);
}

ExitCompaction Compact_At_Exit(const QString &dataFolder, const QString &key, QString *message,
                               const db::CompactHook &beforeStep) {
    const FileStamp before = stampOf(joinPath(dataFolder, QLatin1String(db::kDatabaseFile)));
    try {
        db::Compact_Database(dataFolder, key, beforeStep);
        *message = QStringLiteral("Database compacted and backed up!");
        return ExitCompaction::Done;
    } catch (const std::exception &e) {
        if (const auto *c = dynamic_cast<const db::CompactionError *>(&e); c && c->databaseDamaged()) {
            *message = Damaged_Database_Message(dataFolder, key, c->damage(), true);
            return ExitCompaction::NoBackup;
        }
        // Worded as at a start: where the data and the backups are is what counts.
        const CompactionOutcome outcome = afterFailedCompaction(dataFolder, before, e, true);
        *message = outcome.text;
        switch (outcome.state) {
        case AfterFailure::Untouched:
            return ExitCompaction::NoBackup;
        case AfterFailure::Rotated:
            return ExitCompaction::BackedUpWithWarning;
        case AfterFailure::Moved:
            break;
        }
        return ExitCompaction::Failed;
    }
}

} // namespace tr::app
