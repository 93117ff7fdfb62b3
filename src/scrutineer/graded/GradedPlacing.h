#pragma once
// Placing the dances of a graded event (one mark per dancer and dance) and
// totalling the event. Every calculation runs in one transaction: it replaces
// its result rows whole, or throws and leaves them as they were.

#include "platform/Database.h"
#include "scrutineer/EventDances.h"
#include "scrutineer/Progress.h"

#include <QString>

#include <vector>

namespace tr::scrut::graded {

using tr::scrut::EventDance;

// What the window shows when a calculation throws.
inline const char *const kScrutineerError = "Err2: There was an error while scrutineering! Please try again!";

// Dances with ids up to this count in the Highland total, higher ones in the National total.
inline constexpr int kLastHighlandDanceId = 5;

// An event's settings from age_groups.
struct EventSettings {
    QString code;
    QString name;            // age_group
    QString category;        // its dance category
    int noPrizes = 0;        // prizes per dance
    QString splitOveralls;   // "Y" splits the totals
    int noOverallPrizes = 6;
    QString dancerOrder;     // "A" or "D"
    QString incTFling;       // "N" leaves the trophy and special flings out of every total

    bool splits() const { return splitOveralls == QLatin1String("Y"); }
    // Championships and premierships keep their event result in highland_results.
    bool isGraded() const;
};

// Throws tr::DbError when the competition has no such event.
EventSettings Read_Event_Settings(tr::Database &db, int competitionId, const QString &eventCode);

// The dance ids that count in no total of an event whose inc_t_fling is `incTFling`:
// every dance named Trophy Fling or Special Fling (any case) when it is exactly "N", else none.
std::vector<int> Fling_Exclusion(tr::Database &db, const QString &incTFling);

// Places one dance from its marks into overall_dance_results with the dance's
// own number of prizes (its dance_no_prizes row, else the event's no_prizes).
// Marks of 0 or none are never placed. Returns the number of rows placed.
int Calculate_Dance_Placings(tr::Database &db, int competitionId, const QString &eventCode, int danceId);
// The same with a number of prizes given by the caller.
int Calculate_Dance_Placings(tr::Database &db, int competitionId, const QString &eventCode, int danceId,
                             int noPrizes);

// Totals the event into overall_results and, when it splits, highland_results
// and national_results; an event that does not split has no split rows left.
// Only the dances its category holds count: the placings of any other go
// first (Keep_Category_Placings), its marks kept.
void Calculate_Overall_Results(tr::Database &db, int competitionId, const QString &eventCode, Progress &progress);

// The calculation behind the scrutineer button: places the dance and totals the event, as one.
void Scrutineer_Dance(tr::Database &db, int competitionId, const QString &eventCode, int danceId,
                      Progress &progress);
// The same without the display, for a caller's transaction.
void Place_And_Total(tr::Database &db, int competitionId, const QString &eventCode, int danceId);

// Places every dance of the event (Dances_Of_Event), each with its own number of
// prizes, then totals the event, as one (the load of an event does this).
void Recalculate_Event(tr::Database &db, int competitionId, const QString &eventCode, Progress &progress);
// The same without the display (and its pauses), for a caller's transaction.
void Recalculate_Event(tr::Database &db, int competitionId, const QString &eventCode);

} // namespace tr::scrut::graded
