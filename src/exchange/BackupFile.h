#pragma once
// The competition backup file (".dmp"): one competition's set-up, entries,
// marks and trophy definitions, one TAB-separated record a line with CR LF:
// Windows-1252 when every character fits and none of it reads as only UTF-8
// writes it, else UTF-8 with a byte-order mark (tr::encodeLinesExactly), so a
// restore gives back every name as stored.
// Written by the backup window, read back by the restore.

#include "platform/Database.h"
#include "platform/Failure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <stdexcept>
#include <vector>

namespace tr::exchange {

// Record type codes, as written at the start of each line.
enum BackupRecordType : int {
    RecCompetition = 1,        // competitions
    RecCategory = 2,           // categories
    RecDance = 3,              // dances (the whole shared list)
    RecCategoryDance = 4,      // category_dances
    RecAgeGroup = 5,           // age_groups
    RecJudge = 6,              // judges
    RecCompetitor = 7,         // competitors
    RecJudgesResultsJudge = 8, // judges_results_judges
    RecJudgesResult = 9,       // judges_results
    RecCompJudgesResult = 10,  // comp_judges_results
    RecDanceNoPrizes = 11,     // dance_no_prizes
    RecTrophy = 12,            // custom_reports
    RecTrophyGroup = 13,       // custom_reports_groups of the trophy above
    RecTrophyField = 14,       // custom_reports_fields of the trophy above
    RecTrophyDance = 15,       // custom_reports_dances (by dance name) of the trophy above
};

// The column names a record of `type` carries after its type code, in file
// order (e.g. type 6: judge_id, surname, forename). Empty for an unknown type.
const QStringList &backupColumns(int type);

// Thrown when a backup can't be written (competition gone, file not written).
class BackupError : public Failure {
public:
    explicit BackupError(const QString &message) : Failure(message) {}
    // Told in its own words, keeping what stopped `cause`'s write.
    BackupError(const QString &message, const std::exception &cause) : Failure(message) { keepWriteStop(cause); }
    QString message() const { return QString::fromStdString(what()); }
};

// ---------------------------------------------------------------- reading

// One line of a backup file, as read.
struct BackupRecord {
    int type = 0;       // 1 to 15; 0 when field 0 is no known code (a reader skips it)
    QStringList fields; // every field: fields[0] is the type code, fields[n] the n-th after it
    int lineNo = 0;     // 1-based line number in the file

    // Fields in the line, the type code included (what older files vary in).
    int fieldCount() const { return int(fields.size()); }
    // Field n as text; empty when the line is shorter. The file can't tell
    // NULL from an empty text: both read as empty.
    QString field(int n) const { return n >= 0 && n < fields.size() ? fields[n] : QString(); }
    bool isEmpty(int n) const { return field(n).isEmpty(); }
    // A field by its column name (see backupColumns); empty when absent.
    QString value(const QString &column) const;
    // Field n as a number: null QVariant when empty, qlonglong for a whole
    // number, double otherwise. Accepts "," as the decimal separator, as
    // files from computers set up that way have it. *ok false (and an
    // invalid QVariant) when the field is not a number.
    QVariant number(int n, bool *ok = nullptr) const;
};

// Splits a file's bytes into records in file order. Text is decoded by the
// one rule of tr::decodeTextFileExactly: UTF-8 with its byte-order mark, else
// Windows-1252 as the older program wrote it, unless a character in it reads
// as only UTF-8 writes it (UTF-16 or UTF-32 with a byte-order mark too); a
// damaged UTF-8 file is refused naming the line; CR LF, LF or, in a file without LF, CR ends a
// line. Empty lines and unknown codes come back with type 0. Throws
// BackupError when the last line has no line end (the file was cut short) or
// the file is in an encoding that can't be read.
std::vector<BackupRecord> parseBackup(const QByteArray &bytes);

// The largest file a restore reads. A backup holds a line a row, and the
// largest competition the program keeps is 65,536 competitors (their
// numbers are 16-bit), each entered in eight events (a competitor line's
// eight event columns); danced in eight dances each, that is some 4.2
// million marks lines of about 40 bytes and 65,536 competitor lines of
// about 600: some 210 MB. A file larger than this is no backup of ours.
inline constexpr qint64 kMaxBackupFileBytes = qint64(256) << 20;

// Reads and parses the file at `path`. Throws BackupError when it can't be
// read or parseBackup refuses it, and, before a byte of it is read, when it
// is no regular file (a folder, a named pipe, a device, a link to one) or
// holds more than kMaxBackupFileBytes, naming it.
std::vector<BackupRecord> readBackupFile(const QString &path);

// ---------------------------------------------------------------- writing

// The file name for what the user typed: the nine characters / \ : * ? " < > |
// (and control characters) removed, then ".dmp". "A&B: Open?" -> "A&B Open.dmp".
QString backupFileName(const QString &typed);
// `folder` + the file name above; always a file directly inside `folder`.
QString backupFilePath(const QString &folder, const QString &typed);

// Called after each of the eleven plain sections (types 1, 2, 4, 5, 7, 8, 9,
// 10, 11, 6, 3, in that order) with 1 to 11; the trophies follow unreported.
using BackupSectionDone = std::function<void(int sectionsDone)>;

// Every line of the competition's backup file, in file order, without line
// ends. Values bound, numbers printed whole without ".0", NULL as empty; a
// control character inside a value (a TAB, CR or LF would break the record)
// becomes a space, so the restore takes back every line.
// Throws BackupError when the competition doesn't exist, DbError on a
// database failure.
std::vector<QString> Backup_Lines(tr::Database &db, qint64 competitionId,
                                  const BackupSectionDone &sectionDone = {});

// Writes the lines (CR LF after each; tr::encodeLinesExactly) to `path` through a
// temporary file renamed into place, so a failure never leaves a partial
// file under that name; an earlier file is replaced. Throws BackupError.
void writeBackupFile(const QString &path, const std::vector<QString> &lines);

// Backup_Lines then writeBackupFile.
void Backup_Competition(tr::Database &db, qint64 competitionId, const QString &path,
                        const BackupSectionDone &sectionDone = {});

} // namespace tr::exchange
