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
#include <QStringView>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <iterator>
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

// One line of a backup file, as read: a view into its file's text
// (BackupRecords), valid while that lives.
struct BackupRecord {
    int type = 0;     // 1 to 15; 0 when field 0 is no known code (a reader skips it)
    int lineNo = 0;   // 1-based line number in the file
    QStringView line; // without its line end

    // Fields in the line, the type code included (what older files vary in).
    int fieldCount() const;
    // Field n as text (fields[0] is the type code, field n the n-th after
    // it); empty when the line is shorter. The file can't tell NULL from an
    // empty text: both read as empty.
    QString field(int n) const { return fieldView(n).toString(); }
    QStringView fieldView(int n) const;
    bool isEmpty(int n) const { return fieldView(n).isEmpty(); }
    // Every field, in order.
    QStringList fields() const;
    // A field by its column name (see backupColumns); empty when absent.
    QString value(const QString &column) const;
    // Field n as a number: null QVariant when empty, qlonglong for a whole
    // number, double otherwise. Accepts "," as the decimal separator, as
    // files from computers set up that way have it. *ok false (and an
    // invalid QVariant) when the field is not a number.
    QVariant number(int n, bool *ok = nullptr) const;
};

// A file's records, every line one (empty ones too), in file order. Holds
// the decoded text and where each line starts, so a restore takes a small
// multiple of the file's size whatever its lines are like; a record is made
// as it is read.
class BackupRecords {
public:
    BackupRecords() = default;
    qsizetype size() const { return qsizetype(starts_.size()) - 1; }
    bool empty() const { return size() <= 0; }
    BackupRecord operator[](qsizetype i) const;
    BackupRecord back() const { return (*this)[size() - 1]; }
    // The decoded text's length, in characters.
    qsizetype textSize() const { return text_.size(); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = BackupRecord;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = BackupRecord;
        const_iterator(const BackupRecords *of, qsizetype at) : of_(of), at_(at) {}
        BackupRecord operator*() const { return (*of_)[at_]; }
        // A record made as it is read, held while it is used.
        struct Held {
            BackupRecord record;
            const BackupRecord *operator->() const { return &record; }
        };
        Held operator->() const { return {(*of_)[at_]}; }
        const_iterator &operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++at_;
            return was;
        }
        bool operator==(const const_iterator &o) const { return at_ == o.at_; }
        bool operator!=(const const_iterator &o) const { return at_ != o.at_; }

    private:
        const BackupRecords *of_;
        qsizetype at_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, std::max<qsizetype>(size(), 0)}; }

private:
    friend BackupRecords parseBackup(const QByteArray &bytes);
    QString text_;
    std::vector<quint32> starts_; // each line's first character, then the text's end
    char16_t end_ = u'\n';       // the character that ends a line
};

// Splits a file's bytes into records in file order. Text is decoded by the
// one rule of tr::decodeTextFileExactly (UTF-16 or UTF-32 with a byte-order
// mark too); CR LF, LF or, in a file without LF, CR ends a line. Empty lines
// and unknown codes come back with type 0. Throws BackupError when the last
// line has no line end (the file was cut short) or decodeTextFileExactly
// refuses the file.
BackupRecords parseBackup(const QByteArray &bytes);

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
BackupRecords readBackupFile(const QString &path);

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
