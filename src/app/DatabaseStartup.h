#pragma once
// Start-up without windows: open the database, bring it to the current
// version, read the settings, stamp it, close it and compact it. The window
// side (src/shell/Startup.h) shows the splash window between the open and
// the upgrade, the messages, and then the main window.

#include "db/Compaction.h"
#include "platform/Database.h"

#include <QString>

#include <functional>
#include <memory>

namespace tr {
class FileLock;
}

namespace tr::app {

// The program's own version, shown by the splash and About windows.
inline constexpr const char *kProgramVersion = TALLYREEL_VERSION; // from the build

// The message for a database that can't be opened: it names the full path,
// then (when given) the cause on the next line, and the backup when there is
// one and `withBackup` (a cause the backup shares makes it no way out).
QString Open_Failure_Message(const QString &dataFolder, const QString &cause = QString(), bool withBackup = true);

// One sentence naming where the last good copies lie beside the database:
// the backup, or the database and the earlier backup under the names a
// compaction stopped between its renames left them; empty when there is none.
QString Backup_Whereabouts(const QString &dataFolder);

// The message for a database whose pages fail their check: it names the
// file and what was found, says that it was left as it is (and that the
// program stops, at a start; that no backup was made, at exit), and names
// the last good copy: the backup, when it opens with `key` and passes the
// check too.
QString Damaged_Database_Message(const QString &dataFolder, const QString &key, const QString &damage, bool atExit);

// The lock file that marks the data folder as in use.
inline constexpr const char *kLockFile = "Tallyreel.lock";

// Locks the data folder for this run: a second copy of the program would
// otherwise rotate the database files under the first. The lock lasts as long
// as the returned object. Only a running copy holds it: a lock file left by a
// copy that ended, whatever it says (empty or garbled after a power cut), is
// taken over. Returns nullptr, with `message` set (naming the lock file) and
// no file changed, when another copy holds the folder (`heldElsewhere` set,
// when given) or the lock can't be made.
std::unique_ptr<FileLock> Lock_Data_Folder(const QString &dataFolder, QString *message,
                                           bool *heldElsewhere = nullptr);

// The settings row of system_settings into the Setting_* state. Throws
// DbError when the row is missing.
void Read_Settings(Database &db);

// last_update of database_info := now (local time).
void Stamp_Last_Update(Database &db);

enum class StartupStatus { Ready, OpenFailed, Damaged, Failed };

struct StartupResult {
    StartupStatus status = StartupStatus::Ready;
    QString message; // what to tell the user when not Ready; when Ready, a warning or empty
    bool keyRefused = false; // the database did not open with the key (or is no database)
};

// Steps in order: the state set from `dataFolder` and `key`; the data folder
// made private (Make_Data_Folder_Private); the temporary files
// of writes stopped midway removed from the data folder's own folders; with
// no database, a compaction stopped between its renames finished; the
// database opened (never created); a new database (never started on) beside a
// backup or a compaction's copy that holds competitions, or can't be read to
// tell, refused (OpenFailed, every file left as it is, the reason in plain
// words); a previous backup a stopped compaction set aside settled;
// `afterOpen` (the splash pause); the check of every page; the data folder's
// own folders that are missing created; the upgrade; the settings; the stamp; the
// connection closed; the compaction. Stops at the first failure, with the
// database and its backup each either untouched or whole. A compaction that
// fails without touching the database is no reason not to start: the result
// is Ready, with a warning that no backup was made and why; so is one whose
// rotation went through before it failed. Nor is a disk too
// full for the stamp: the program starts on the untouched database, without
// trying a compaction, and the warning says the disk is full; but a new
// database, whose mark the stamp clears, is not started on until it can be
// (Failed), so a database the program started on never carries the mark.
// A missing database's message names each file a compaction leaves that is
// beside it, what it holds, and a way on that works.
// A database found damaged, by the open or by the check of every page that
// follows it (before anything is written) or by the compaction's, stops the
// start: Damaged, with the file left as it is.
StartupResult Prepare_Database(const QString &dataFolder, const QString &key,
                               const std::function<void()> &afterOpen = {});

enum class ExitCompaction {
    Done,                // compacted and backed up
    BackedUpWithWarning, // compacted and backed up, and then something failed (see the message)
    NoBackup,            // nothing done: the database is whole and as it was
    Failed,              // see the message
};

// The exit's compaction. `message` is what to tell the user, success
// included; a failure's names where the database and the previous backup
// are now. `beforeStep` as Compact_Database's.
ExitCompaction Compact_At_Exit(const QString &dataFolder, const QString &key, QString *message,
                               const db::CompactHook &beforeStep = {});

} // namespace tr::app
