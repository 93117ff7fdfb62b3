#pragma once
// The three judges' marks of one dance as the marks grid edits them: what a
// mark cell may hold, the rows the grid shows, keeping an event's marks rows
// in step with its entries, and writing the grid back. Logic only; the
// premiership and championship windows call it with their own event and dances.

#include "platform/CellRefused.h"
#include "platform/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <vector>

namespace tr::scrut::threejudge {

// Stored for a disqualified dancer, shown as "D".
inline constexpr int kDisqualified = -1;
inline constexpr int kLowestMark = 0;
inline constexpr int kHighestMark = 100;

inline const char *const kInvalidEntryMessage = "Invalid Entry! Re-enter or Hit <Escape> to exit";
inline const char *const kMarkRangeMessage =
    "Nunber must be between 0 and 100 or D for disqualify! Re-enter or Hit <Escape> to exit";
inline const char *const kWriteBackMessage = "There was an error during the update!";
inline const char *const kValidationTitle = "Validation Error";

// A mark cell's text, read the way the editor reads it.
struct MarkCheck {
    enum Result { Empty, Disqualified, Mark, NotANumber, OutOfRange };
    Result result = Empty;
    double value = 0; // what is stored: the number as typed, -1 for a disqualification

    bool accepted() const { return result == Empty || result == Disqualified || result == Mark; }
    // The refusal's message; empty for an accepted text.
    QString message() const;
};

// Empty, "D" or "d", or a plain decimal number ("75", "99.5", C-locale
// point) that, rounded to the nearest whole number (halves to even), is a
// 16-bit whole number from 0 to 100. A mark keeps its fraction: only the range
// check rounds, so 100.5 is accepted and stays 100.5.
MarkCheck Check_Mark(const QString &text);

// A stored mark as its cell shows it: NULL empty, -1 as "D".
QString Mark_Text(const QVariant &stored);

// One row of the marks grid: the key it was loaded with and its three marks.
struct MarksRow {
    int competitorId = 0;
    int competitionId = 0;
    QString groupId;
    int danceId = 0;
    std::array<QVariant, 3> marks;

    // The grid's cells: Num, competition, event, dance, judges 1 to 3, each
    // as shown (every "-1" as "D").
    QStringList cells() const;
};

// Number of columns of the marks grid and where the judges' marks start.
inline constexpr int kMarksColumns = 7;
inline constexpr int kFirstMarkColumn = 4;

// The dance's marks rows in competitor-number order; `registeredOnly` leaves
// out competitors whose `registered` is NULL.
std::vector<MarksRow> Load_Marks_Rows(tr::Database &db, int competitionId, const QString &eventCode, int danceId,
                                      bool registeredOnly);

// Brings the event's `judges_results` rows in line with its entries, dance
// by dance (Sync_Event_Marks_Rows): every dancer entered has a row in each of
// `danceIds`, marks NULL where none was typed; rows of dancers no longer
// entered, and of dancers no longer in the competition, are deleted; rows of
// a dance no longer among `danceIds` stay. Other events are never touched.
// True when rows were deleted, so placings stored before may name a dancer
// no longer in the event.
bool Sync_Marks_Rows(tr::Database &db, int competitionId, const QString &eventCode, const std::vector<int> &danceIds);

// Why a dance of the event shows no marks row, naming the dance (empty: "This
// dance"): no dancer entered, none registered while only registered dancers
// are shown, or no rows.
QString No_Marks_Rows_Text(tr::Database &db, int competitionId, const QString &eventCode, const QString &danceName,
                           bool registeredOnly);

// One grid row to write back: the row's loaded key and its three mark texts.
struct MarksEdit {
    int competitorId = 0;
    std::array<QString, 3> marks;
};

// Throws CellRefused for the first text of the rows that Check_Mark refuses,
// naming its row and grid column, told as the write-back error with the
// check's own message as its cause.
void Check_Marks(const std::vector<MarksEdit> &rows);

// Writes the three marks of each row back by its key, all in one
// transaction: empty as NULL, "D"/"d" as -1, a number as typed (a double).
// A text Check_Mark refuses, a row no longer stored (its marks would be
// lost unseen), or any database error, stores nothing and throws CellRefused
// naming the row (and column; -1 for the database's refusal or the missing
// row, the engine's text or what is missing its cause). A missing row is told
// naming its dancer and dance (Marks_Row_Gone_Text).
void Write_Marks(tr::Database &db, int competitionId, const QString &eventCode, int danceId,
                 const std::vector<MarksEdit> &rows);

// The first row (0-based) whose number text is exactly `text`; -1 when none.
int Find_Number(const QStringList &numbers, const QString &text);

} // namespace tr::scrut::threejudge
