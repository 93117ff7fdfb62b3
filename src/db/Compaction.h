#pragma once
// Compaction and backup of the competition database. A compacted, verified copy
// is written to TallyreelTemp.mdb; then the old backup is set aside, the
// database takes the backup's name and the copy takes the database's name,
// and only then does the old backup go. At every moment one complete copy of
// the data exists under a known name, and the last good backup is never lost.

#include "platform/Failure.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace tr {
class Database;
}

namespace tr::db {

class CompactionError : public Failure {
public:
    // `damage`: what the check found in the database itself.
    explicit CompactionError(const QString &message, const QString &damage = QString());
    QString message() const { return QString::fromStdString(what()); }
    // The database itself (not the copy) failed its check; it was left as it was.
    bool databaseDamaged() const { return !damage_.isEmpty(); }
    const QString &damage() const { return damage_; }

private:
    QString damage_;
};

// Empty when every page of `db` reads and passes its check; else what the
// check found, in the engine's words. Throws DbError for a failure that says
// nothing about the file (no memory, the disk can't be read).
QString Find_Damage(Database &db);

// Why `path` can't be removed now, in plain words: the file is marked
// immutable or append-only, or its folder refuses a real write; empty when
// nothing stands in the way.
QString Removal_Refused(const QString &path);

// Why the file at `path`, which a rotation would replace or remove as the
// database's earlier backup, can't be one: it doesn't open with `key`, or
// holds no database of the program's. Empty when it is one. Such a file
// (copied in from elsewhere, made under another password) is kept.
QString Not_An_Earlier_Backup(const QString &path, const QString &key);

// The steps, in order. A test hook runs before each and may throw to stop
// the compaction there.
enum class CompactStep {
    Export,          // write the compacted copy into TallyreelTemp.mdb
    Verify,          // open the copy with the key, check every page, count every table
    SyncCopy,        // wait for the copy's flush to disk (begun as the check begins)
    SetBackupAside,  // Tallyreel.bak -> TallyreelPrevious.bak
    RenameToBackup,  // Tallyreel.mdb -> Tallyreel.bak
    RenameToDatabase,// TallyreelTemp.mdb -> Tallyreel.mdb
    SyncFolder,      // flush the folder's entries
    RemoveOldBackup, // remove TallyreelPrevious.bak
};
using CompactHook = std::function<void(CompactStep)>;

// Compacts `dataFolder`/Tallyreel.mdb (which no connection may hold open).
// A damaged database is neither copied nor rotated into the backup's place,
// where it would take the last good copy's: CompactionError with
// databaseDamaged(), every file as it was. Before it starts: a leftover TallyreelTemp.mdb (and its journal) beside the
// database is removed; with no database, the recovery Recover_Compaction runs
// finishes an interrupted second rename first. Any other state throws
// CompactionError and leaves the files as they are. A previous backup set
// aside by a run that stopped is put back, or removed once the rotation it
// belonged to is complete; one that stays (its removal or rename refused)
// stops the compaction with CompactionError naming the system's cause. The
// rotation lets go only of an earlier backup of this database: a backup, or
// a previous backup to remove, that doesn't open with `key` as one of the
// program's databases (made under another password, no database at all) is
// kept as it is, and CompactionError says so before anything is written.
// A failure at any step up to the folder's flush
// puts every file back as it was (the database and the old backup byte for
// byte, the copy and its journal removed); should a rename back fail too,
// the data stay under the backup's and the copy's names for the next run to
// finish. Once the flush is done the rotation stays: a previous backup that
// can't be removed is left as TallyreelPrevious.bak for the next run, and
// CompactionError says so.
void Compact_Database(const QString &dataFolder, const QString &key, const CompactHook &beforeStep = {});

// Finishes a compaction that stopped between its two renames (no database,
// a backup, and a complete copy of that backup), and settles a previous
// backup it set aside (an earlier backup only; see Compact_Database).
// Returns true when it finished the renames; leaves every other state
// alone. When that state is found but the copy is not complete,
// `unfinished` (if given) says why it was left.
bool Recover_Compaction(const QString &dataFolder, const QString &key, QString *unfinished = nullptr);

} // namespace tr::db
