#pragma once
// Competitors from a delimited text file: reading and splitting its lines,
// the field list shown for mapping, and writing one competitor per line with
// the events it enters, the whole file in one transaction.

#include "platform/Database.h"
#include "platform/Failure.h"
#include "scrutineer/EventTotals.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace tr::entries {

// Import positions 0 to 23, in the order of the database fields list.
inline constexpr int kImportFields = 24;
// More mapping entries than this make an import fail.
inline constexpr int kMaxMappingEntries = 26;
// A line needs at least this many fields to be imported.
inline constexpr int kMinFieldsPerLine = 3;

// Import positions with a meaning of their own.
enum ImportPosition {
    PosNumber = 0,
    PosForename = 1,
    PosSurname = 2,
    PosAge = 3,
    PosAddress1 = 4,
    PosAddress2 = 5,
    PosTown = 6,
    PosPostcode = 7,
    PosFee = 8,
    PosDateReceived = 9,
    PosTeacher = 10,
    PosNotes = 11,
    PosEvent1 = 12, // to PosEvent1 + 7
    PosCustom1 = 20, // to PosCustom1 + 3
};

// A competition the import can write into.
struct CompetitionChoice {
    int id = 0;
    QString name;
};
// Every competition, in ascending order of name.
std::vector<CompetitionChoice> importCompetitions(Database &db);

// The labels of the import positions as the window lists them.
const QStringList &importFieldLabels();
// The file headings recognised when matching on headings, by import position.
const QStringList &importHeadingNames();

// The file's lines: UTF-8 when valid (a BOM is skipped), UTF-16 or UTF-32
// with a byte-order mark, else Windows-1252 (tr::decodeTextFile); CR LF or
// LF ends a line, in a file without LF a CR alone, and a final line end adds
// no line. False when the file can't be read or is in an encoding that
// can't be; `why` then names that encoding (empty when the file couldn't be
// read at all).
bool readImportFile(const QString &path, QStringList &lines, QString *why = nullptr);

// One line's fields, split at the delimiter (letters in it matched without
// regard to case), as spreadsheets write them: a field that opens with a
// double quote runs to its closing quote and may hold the delimiter, a
// doubled quote inside standing for one ("Smith, Jr"). A quote elsewhere is
// kept. Fields are not trimmed. An empty delimiter leaves the line whole.
QStringList splitImportLine(const QString &line, const QString &delimiter);

// One entry of a mapping list: its text and the zero-based file column it
// stands for (-1: none).
struct FieldEntry {
    QString text;
    int column = -1;
    bool operator==(const FieldEntry &) const = default;
};

// The widest line (the first of equally wide ones) and its fields; an empty
// file counts as one empty line.
struct SampleLine {
    int index = 0;
    QStringList fields;
};
SampleLine sampleLine(const QStringList &lines, const QString &delimiter);

// The file's fields for the mapping: 24 entries, "<Field n> text" (or
// "<Field n>" for an empty sample field) for each column of the sample line,
// "<Blank>" after its last column.
std::vector<FieldEntry> fileFieldEntries(const QStringList &lines, const QString &delimiter);

// The mapping taken from the headings of line 0: one entry per import
// position, the column whose heading names it (first one wins; the postcode
// is also found under "ZIP"), with the
// text of that column in line 1; "<Blank>" where no heading matches.
std::vector<FieldEntry> headingMapping(const QStringList &lines, const QString &delimiter);

// Why an import stopped. `line` is the 1-based line of the file (0 when the
// fault is not in a line).
class ImportError : public Failure {
public:
    ImportError(int line, const QString &reason);
    int line() const { return line_; }
    const QString &reason() const { return reason_; }

private:
    int line_;
    QString reason_;
};

struct ImportOptions {
    QString delimiter = QStringLiteral(",");
    bool firstRowHeadings = false;
    // Entry k: the file column feeding import position k, or -1.
    std::vector<int> mapping;
};

struct ImportResult {
    int loaded = 0;              // competitors written
    QList<int> skippedLines;     // 1-based lines with text but too few fields or none with a value
    tr::scrut::Retotals retotals; // the events the dancers joined or left that could not be totalled
};

// Writes one competitor per line of `lines` into the competition, replacing
// a competitor stored under the same number together with its events (its
// desk registration stays). Lines with fewer than three fields, or with only
// empty ones, are skipped (and listed when they hold any text). The first
// faulty line (a number, age or fee outside its column's range, see
// db/ColumnValues.h, or a number on an earlier line too, a text too long for
// its column or holding a control character, an event code over 50
// characters, a statement the database refuses) throws ImportError naming that line and field, and nothing of the
// import is stored. `progress` hears the number of lines done.
ImportResult importCompetitors(Database &db, int competitionId, const QStringList &lines,
                               const ImportOptions &options,
                               const std::function<void(int)> &progress = {});

} // namespace tr::entries
