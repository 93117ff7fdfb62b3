#pragma once
// Prizes per dance and trophy counting: each dance of an event places its own
// number of prizes, and a dance listed in dance_no_dancers counts for no trophy.

#include "platform/Database.h"

#include <QString>

#include <vector>

namespace tr::scrut {

// Small events and dances: fewer dancers than this count for no trophy.
inline constexpr int kTrophyMinimumDancers = 6;

// The dance's own number of prizes (its dance_no_prizes row), else `eventNoPrizes`.
int Dance_No_Prizes(tr::Database &db, int competitionId, const QString &eventCode, int danceId, int eventNoPrizes);

// Stores the dance's own number of prizes (1 or more), replacing any earlier one.
// Nothing is placed: the next placing of the dance uses it.
void Set_Dance_No_Prizes(tr::Database &db, int competitionId, const QString &eventCode, int danceId, int noPrizes);

// True unless the dance is listed in dance_no_dancers.
bool Dance_Counts_For_Trophies(tr::Database &db, int competitionId, const QString &eventCode, int danceId);

// Lists the dance in dance_no_dancers (counts = false) or takes it off the list.
void Set_Dance_Counts_For_Trophies(tr::Database &db, int competitionId, const QString &eventCode, int danceId,
                                   bool counts);

// Event level, when the event is chosen: with fewer than six entries every dance
// of the event (Dances_Of_Event) is listed as not counting for trophies, replacing
// the event's earlier rows. With six or more nothing changes. Returns whether it applied.
bool Apply_Event_Fewer_Than_Six(tr::Database &db, int competitionId, const QString &eventCode);

// The same with the event's dances given.
bool Apply_Event_Fewer_Than_Six(tr::Database &db, int competitionId, const QString &eventCode,
                                const std::vector<int> &danceIds);

// Where a dance's marks rows are kept.
enum class MarksTable {
    Graded,     // comp_judges_results: one judge
    ThreeJudge, // judges_results: premierships and championships
};

// Dance level, when the dance's marks are loaded: with fewer than six marks rows
// (marked or not) the dance is listed as not counting, with exactly one row.
// Returns whether it applied; the window then locks the dance's trophy choice.
bool Apply_Dance_Fewer_Than_Six(tr::Database &db, int competitionId, const QString &eventCode, int danceId,
                                MarksTable marks = MarksTable::Graded);

} // namespace tr::scrut
