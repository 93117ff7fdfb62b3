#pragma once
// The three-judge calculation of premierships and championships: each judge's
// placings in a dance, the dance result, and the event total with its
// tie-break. Logic only; the windows call it with the competition, event code
// and dance they are showing.
//
// Every calculation runs in one transaction: it replaces its rows whole, or
// throws (tr::DbError, tr::scrut::RankingOverflow) and leaves the rows as they
// were. Inside a caller's transaction it becomes a savepoint. An event that
// is not a premiership or championship (category "PS" or "C") is refused
// with tr::DbError before anything changes.

#include "platform/Database.h"
#include "scrutineer/EventDances.h"
#include "scrutineer/Progress.h"
#include "scrutineer/threejudge/ThreeJudgeMarks.h"

#include <QString>

#include <optional>
#include <vector>

namespace tr::scrut::threejudge {

// Marks above 0 each judge may place before the ranking stops (ties kept).
inline constexpr int kJudgePlaces = 6;
// Rows of an event total before the ranking stops (ties kept).
inline constexpr int kTotalPlaces = 6;
// Placing points of a dance win.
inline constexpr int kWinPoints = 137;

// Rebuilds the dance's `dance_results`: judges 1 to 3 each rank their marks
// above 0 (NULL, 0 and -1 never placed), stopping after six rows with
// everyone tied at the last place kept.
void Calculate_Judges_Placings(tr::Database &db, int competitionId, const QString &eventCode, int danceId);

// Rebuilds the dance's `overall_dance_results` from its `dance_results`:
// every competitor a judge placed, ranked by the sum of the judges' placing
// points (`total_dance_points`), tie "=" or one blank.
void Calculate_Overall_Dance_Results(tr::Database &db, int competitionId, const QString &eventCode, int danceId);

// Both of the above for one dance, in one transaction.
void Calculate_Dance_Placings(tr::Database &db, int competitionId, const QString &eventCode, int danceId);

// One competitor's standing in an event: the championship points of their
// dance places and what breaks a tie on them.
struct Standing {
    int competitorId = 0;
    double points = 0;      // championship points, summed over the dances
    int firsts = 0;         // dances won
    double dancePoints = 0; // the judges' placing points, summed
    int prizes = 0;         // judges' placings
};

// The one order of equal totals: more dances won, then more dance points,
// then more judges' placings first (the total's tie-break); a tie on all
// three stays a tie.
bool Breaks_Tie_Before(const Standing &a, const Standing &b);
bool Same_Tie_Break(const Standing &a, const Standing &b);

// Everyone placed in a dance of the event, best first: by championship
// points, equal points in the tie-break's order (Breaks_Tie_Before), then by
// number. The one order of the event's standings: the total places and
// breaks its ties by it, and Top 10 lists it.
std::vector<Standing> Event_Standings(tr::Database &db, int competitionId, const QString &eventCode);

// Rebuilds the event's `highland_results` and `tie_break` rows from the
// results of the dances its category holds (Keep_Category_Placings clears
// the others' first): the first six (and everyone tied with the sixth) by championship
// points, then ties broken by dance wins, dance points and judges' placings.
// The progress display runs before anything is read, outside the transaction,
// and ends however the total ends.
void Calculate_Overall_Results(tr::Database &db, int competitionId, const QString &eventCode, Progress &progress);
// The same without a display.
void Calculate_Overall_Results(tr::Database &db, int competitionId, const QString &eventCode);

// The calculation behind saving a dance: places the dance and totals the event, as one.
void Scrutineer_Dance(tr::Database &db, int competitionId, const QString &eventCode, int danceId,
                      Progress &progress);
// The same without the display, for a caller's transaction.
void Place_And_Total(tr::Database &db, int competitionId, const QString &eventCode, int danceId);

// Saving a dance: the grid's marks written back (Write_Marks), the dance
// placed and the event totalled in one transaction, so that a failure or a
// crash anywhere leaves the marks and the results as they were, never new
// marks with old placings. The marks are checked first, then the progress
// display runs, outside the transaction. A refused mark, or a marks row the
// database refuses, throws CellRefused with nothing written; a failed
// calculation throws its own failure.
void Save_And_Place_Dance(tr::Database &db, int competitionId, const QString &eventCode, int danceId,
                          const std::vector<MarksEdit> &marks, Progress &progress);

// Places every dance of the event (Dance_Ids_Of_Event) and totals it, as one (the
// load of an event does this). The total clears the placings of a dance no
// longer the event's, so it counts only the event's own dances; its marks stay.
void Recalculate_Event(tr::Database &db, int competitionId, const QString &eventCode, Progress &progress);
// The same without a display (and its pauses).
void Recalculate_Event(tr::Database &db, int competitionId, const QString &eventCode);
// The same with the dances given by the caller.
void Recalculate_Event(tr::Database &db, int competitionId, const QString &eventCode,
                       const std::vector<int> &danceIds, Progress &progress);
void Recalculate_Event(tr::Database &db, int competitionId, const QString &eventCode,
                       const std::vector<int> &danceIds);

} // namespace tr::scrut::threejudge
