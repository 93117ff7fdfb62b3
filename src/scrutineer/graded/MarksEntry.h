#pragma once
// What the graded scrutineering window reads and writes: its event and judge
// lists, the marks rows kept in step with the entries, the marks of one dance,
// their validation and write-back, the dance's judge and the result rows of
// its grids. No widgets: the window calls these with its own connection.

#include "platform/CellRefused.h"
#include "platform/Database.h"
#include "scrutineer/Progress.h"
#include "scrutineer/graded/GradedPlacing.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>
#include <vector>

namespace tr::scrut::graded {

inline const char *const kInvalidNumber = "Invalid Number! Re-enter or Hit <Escape> to exit";
inline const char *const kMarkOutOfRange = "Nunber must be between 0 and 100! Re-enter or Hit <Escape> to exit";
inline const char *const kUpdateError = "There was an error doing the update!";
inline const char *const kValidationTitle = "Validation Error";

// An entry of the event list.
struct GradedEvent {
    QString code;     // competition_group_id
    QString name;     // age_group, as the list shows it
    QString category; // its dance category
};

// The competition's graded events: every category but "C" and "PS" in any case (an event
// without a category is not listed), by orderby, then name.
std::vector<GradedEvent> Graded_Events(Database &db, int competitionId);

struct JudgeEntry {
    int judgeId = 0;
    QString name; // forename, a blank, surname
};

// The competition's judges, by surname.
std::vector<JudgeEntry> Graded_Judges(Database &db, int competitionId);

// Brings the event's marks rows in line with its entries: an unmarked row for
// every entered dancer and dance; the rows of a dancer no longer entered are
// deleted, and an entry whose dancer no longer exists loses its rows and the
// entry itself. Marks already given are never touched otherwise. One transaction.
// True when rows were deleted, so placings stored before may name a dancer
// no longer in the event.
bool Sync_Marks_Rows(Database &db, int competitionId, const QString &eventCode, const std::vector<int> &danceIds);

// An event as it is loaded: its settings and dances, the fewer-than-six rule
// applied, its marks rows synced, then every dance placed with its own
// number of prizes and the event totalled.
struct LoadedEvent {
    EventSettings settings;
    std::vector<EventDance> dances;
};
// Settings and dances only, with the event-level fewer-than-six rule and the
// sync: the part of loading that comes before any placing.
LoadedEvent Prepare_Event(Database &db, int competitionId, const QString &eventCode);
// The whole load: Prepare_Event, then Recalculate_Event (which shows `progress`).
LoadedEvent Load_Event(Database &db, int competitionId, const QString &eventCode, Progress &progress);

// One marks row as loaded: its key and its mark.
struct MarkRow {
    int competitorId = 0;
    QVariant mark; // NULL when not marked
};

// The marks of a dance, by competitor number (descending for dancer order
// "D"); with `registeredOnly` only dancers whose `registered` is not NULL.
std::vector<MarkRow> Load_Marks(Database &db, int competitionId, const QString &eventCode, int danceId,
                                bool registeredOnly, bool descending);

// The message refusing a mark as typed, or nothing when it may stand: empty
// (no mark), or a number from 0 to 100.
std::optional<QString> Mark_Refusal(const QString &text);

// The marks grid's column of the mark (column 0 is the dancer's number).
inline constexpr int kMarkColumn = 1;

// A mark as stored: NULL for the empty text. A text Mark_Refusal refuses
// throws CellRefused with that refusal (its row not known here).
QVariant Mark_Value(const QString &text);

struct MarkEdit {
    int competitorId = 0; // the loaded key, never written
    QString text;         // the cell as typed
};

// Writes the marks back by their loaded key (competition, event, dance,
// competitor), the mark column only. Every mark is checked first and all are
// written in one transaction: a refused mark, or a row the database refuses
// or that is no longer there, throws CellRefused naming the row (the index
// into the edits) with the update error, and nothing is stored. A row no
// longer there is told naming its dancer and dance (Marks_Row_Gone_Text).
void Save_Marks(Database &db, int competitionId, const QString &eventCode, int danceId,
                const std::vector<MarkEdit> &marks);

// Saving a dance: the marks written back (Save_Marks), the dance placed and
// the event totalled in one transaction, so that a failure or a crash
// anywhere leaves the marks and the results as they were, never new marks
// with old placings. The marks are checked first (CellRefused), then the
// progress display runs, outside the transaction. A failed calculation throws.
void Save_And_Place_Dance(Database &db, int competitionId, const QString &eventCode, int danceId,
                          const std::vector<MarkEdit> &marks, Progress &progress);

// The judge recorded for the dance (forename, a blank, surname; the empty
// text when none).
QString Dance_Judge_Name(Database &db, int competitionId, const QString &eventCode, int danceId);
// Records the dance's one judge (result_no 0), replacing any other; returns
// the judge's name.
QString Set_Dance_Judge(Database &db, int competitionId, const QString &eventCode, int danceId, int judgeId);

// A row of a result grid.
struct ResultRow {
    QString num;   // competitor number
    QString place; // placing and tie mark ("2=")
    QString name;  // forename, a blank, surname
    bool operator==(const ResultRow &) const = default;
};

enum class ResultTable { Overall, Highland, National, Dance };

// The rows of a result table for the event (and for Dance, the dance), in
// order of place; a placed dancer whose competitor row is gone is left out.
std::vector<ResultRow> Result_Rows(Database &db, int competitionId, const QString &eventCode, ResultTable table,
                                   int danceId = 0);

// The grids of an event after a load or a save: overall and dance always;
// Highland and National only for a split event (else left as they are).
struct EventResultRows {
    std::vector<ResultRow> overall, dance;
    std::optional<std::vector<ResultRow>> highland, national;
};
EventResultRows Event_Result_Rows(Database &db, int competitionId, const EventSettings &event, int danceId);

} // namespace tr::scrut::graded
