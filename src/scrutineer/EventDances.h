#pragma once
// Which dances count in an event: those its category holds now. What the
// graded and the three-judge totals share, and the check every
// scrutineering window runs before it works on the dances it showed.
// Logic only.

#include "platform/Database.h"
#include "scrutineer/MarksRows.h"

#include <QString>

#include <optional>
#include <vector>

namespace tr::scrut {

// The four fixed dances of a championship.
inline const std::vector<int> kChampionshipDances = {1, 2, 3, 4};

struct EventDance {
    int id = 0;
    QString name; // the dance list's name
};

// The event's category code (its last row, as every reader takes it); none
// for an event the competition doesn't have, or one of no category.
std::optional<QString> Event_Category(tr::Database &db, int competitionId, const QString &eventCode);

// The one reading of an event's dances, for the windows, the totals, the
// checks and the published results alike: the dances its category holds now,
// in the category's order (equal positions by dance id), each once; 1 to 4
// for a championship (category "C") whatever its category lists; none for an
// event the competition doesn't have.
std::vector<EventDance> Dances_Of_Event(tr::Database &db, int competitionId, const QString &eventCode);
// The same, their ids alone.
std::vector<int> Dance_Ids_Of_Event(tr::Database &db, int competitionId, const QString &eventCode);
// The ids of a list of dances, in its order: `id` names the field that holds each one's.
template <class Dance, class Id>
std::vector<Id> Dance_Ids(const std::vector<Dance> &dances, Id Dance::*id) {
    std::vector<Id> ids;
    ids.reserve(dances.size());
    for (const Dance &d : dances)
        ids.push_back(d.*id);
    return ids;
}
inline std::vector<int> Dance_Ids(const std::vector<EventDance> &dances) { return Dance_Ids(dances, &EventDance::id); }

// Before an event is totalled: the placings of every dance its category no
// longer holds go (`dance_results`, `overall_dance_results`), so no total,
// grid or sheet counts them. Its marks stay, placed again should the dance
// come back. Returns the dances that count. Inside the caller's transaction.
std::vector<int> Keep_Category_Placings(tr::Database &db, int competitionId, const QString &eventCode);

// Before an event is totalled: its placings go from every table the total of
// its kind doesn't write (a graded total none of `dance_results` and
// `tie_break`, a three-judge total none of `overall_results` and
// `national_results`), so an event moved from one kind to the other keeps no
// placing of its old kind. Inside the caller's transaction.
void Clear_Other_Kind_Placings(tr::Database &db, int competitionId, const QString &eventCode, bool threeJudge);

// The category's dances are no longer those the window chose the event with.
class EventDancesChanged : public DanceNotShown {
public:
    EventDancesChanged();
};

// Throws EventDancesChanged when the event's category holds other dances,
// or the same in another order, than `chosen`.
void Require_Dances_As_Chosen(tr::Database &db, int competitionId, const QString &eventCode,
                              const std::vector<int> &chosen);

} // namespace tr::scrut
