#pragma once
// Restoring a competition backup file into the database: the competition is
// matched by name and date (cleared and refilled) or created, and the file's
// set-up, entries, marks and trophies are written under it in one
// transaction. Dances are matched by name in the shared list and judges by
// name within the competition; the file's ids are replaced by ours.

#include "exchange/BackupFile.h"
#include "platform/Database.h"
#include "platform/Failure.h"

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tr::exchange {

// A backup that can't be restored; nothing of it has been stored. lineNo is
// the file line at fault (0 when the fault is the file as a whole, or not the
// file's at all).
class RestoreError : public Failure {
public:
    RestoreError(int lineNo, const QString &message);
    // A file cut short: `text` names the line itself.
    static RestoreError cutShort(int lineNo, const QString &text);
    // The database's disk refused the write (full, or read-only): the file is
    // not at fault, so no line is named, and what stopped the write is kept.
    static RestoreError writeStopped(const tr::Failure &engine);
    int lineNo() const { return lineNo_; }
    QString message() const { return QString::fromStdString(what()); }

private:
    struct Whole {};
    RestoreError(Whole, int lineNo, const QString &text);
    int lineNo_;
};

// True when `path` names an existing folder; never fails.
bool DirExists(const QString &path);

// True when the text after the name's last "." is exactly "dmp"; false when a
// folder separator or ":" comes first or there is no ".".
bool CheckFileExtension(const QString &name);

struct BackupFileEntry {
    QString name; // as listed: the file name with every ".dmp" removed
    QString path; // the file itself
};

// The backup files of a folder, in name order.
std::vector<BackupFileEntry> List_Backup_Files(const QString &folder);

// The file's competition line. Throws RestoreError when the file has none,
// has a record before it, or has a second one.
BackupRecord competitionRecord(const BackupRecords &records);

// The stored competition with the name and date of the file's competition
// line, if any.
std::optional<int> findMatchingCompetition(tr::Database &db, const BackupRecords &records);

// Throws RestoreError (cutShort) when the file stops short of what every
// backup holds: the shared dance list, which every writer puts after the
// marks and the judges, with every built-in dance in it (none is ever
// deleted), the judge line of each
// judge a judge assignment names, and the dance line of each dance an event is
// given. A trophy, the last part, ends at a line end like a file without
// trophies does: what the file holds against what it replaces (below) shows
// that one.
void checkWhole(const BackupRecords &records);

// Throws RestoreError naming the first line a restore would refuse, as the
// restore itself does, writing nothing: the competition line, checkWhole,
// then every line's fields and values. Run before anything is asked.
void checkBackup(const BackupRecords &records);

// What a restore brings and what it replaces, counted alike: competitors,
// events, marks rows (single-judge and three-judge marks together) of a
// dancer entered in the row's event, which the marks windows keep, judges
// and trophies; then the rest a competition holds, so that nothing a file
// lacks goes unseen.
struct CompetitionContents {
    qlonglong competitors = 0;
    qlonglong events = 0;
    qlonglong marksRows = 0;
    qlonglong judges = 0;
    qlonglong trophies = 0;
    qlonglong categories = 0;
    qlonglong categoryDances = 0;
    qlonglong judgeAssignments = 0;
    qlonglong prizeOverrides = 0; // dance_no_prizes rows
    qlonglong trophyDetails = 0;  // a trophy's events, dances and fields
    // Marks rows of a dancer not entered in the row's event (or without a
    // competitor line): stored, but the marks windows drop them.
    qlonglong unkeptMarksRows = 0;
};
// The rows of those kinds the file's lines hold.
CompetitionContents fileContents(const BackupRecords &records);
// The rows of those kinds stored for the competition.
CompetitionContents storedContents(tr::Database &db, int competitionId);

// "40 competitors, 3 events, 240 marks rows, 3 judges and 1 trophy".
QString contentsText(const CompetitionContents &c);
// "6 categories, 24 category dances, 12 judge assignments, 0 prize
// overrides and 5 trophy details".
QString detailsText(const CompetitionContents &c);

// Lines of no type this program knows (a later version's records), which a
// restore skips: how many, and the first one's line number.
struct SkippedLines {
    int count = 0;
    int firstLine = 0;
};
SkippedLines skippedLines(const BackupRecords &records);

// What a restore does to the shared list of dances. A dance line names a
// built-in dance (ids 1 to 17, the same in every database) by its id: its
// rows go to that dance whatever name the line gives it, and a name other
// than the list's (a changed byte) is told. Any other dance is matched by
// name, and one the list lacks is added to it.
struct DanceListChanges {
    struct Line {
        int lineNo = 0;
        qlonglong id = 0;  // the file's dance id
        QString name;      // as the file names it
        QString ours;      // a built-in dance's name in the list
    };
    int added = 0;   // dances added to the list (one for each name)
    Line firstAdded;
    int renamed = 0; // built-in dances the file names otherwise
    Line firstRenamed;
};
// Counted before the restore, on the database it restores into.
DanceListChanges danceListChanges(tr::Database &db, const BackupRecords &records);

// What a backup doesn't carry, which a restore clears: the last line of the
// question and of the closing message alike.
extern const char *const kNotInBackup;

// The question asked before a matched competition is cleared: the name and
// date, then what the file holds against what it replaces, so a file cut
// short at a line end shows before anything goes, the lines it skips, what
// it does to the shared list of dances, and what is cleared without being
// replaced.
QString continueQuestion(const QString &name, const QString &date, const CompetitionContents &inFile,
                         const CompetitionContents &stored, const SkippedLines &skipped = {},
                         const DanceListChanges &dances = {});

// Told when a restore is done, in the question's words: what the competition
// holds now, the lines skipped, when `asNew` that it was made as a new
// competition since none stored had its name and date, and what it did to
// the shared list of dances.
QString restoredMessage(const QString &name, const QString &date, const CompetitionContents &restored,
                        const SkippedLines &skipped = {}, bool asNew = false, const DanceListChanges &dances = {});

// Called after each line with the lines done and the lines in all.
using RestoreProgress = std::function<void(int done, int total)>;

// Restores the records in one transaction and returns the competition's id:
// `matchedId` (cleared first; its competitions row is kept) or, when 0, a new
// competition. Throws RestoreError naming the line at fault (checkBackup's
// first, before anything is cleared), or none when the database's disk
// refused the write; then nothing of the restore is stored.
int Restore_Competition(tr::Database &db, const BackupRecords &records, int matchedId,
                        const RestoreProgress &progress = {});

} // namespace tr::exchange
