#pragma once
// What the championship window reads and writes when it lists its events and
// one is chosen. A championship is always marked in dances 1 to 4, whatever
// its category lists; the calculation is the three-judge one. Logic only.

#include "platform/Database.h"
#include "scrutineer/premiership/PremiershipEvent.h"

#include <QString>

#include <vector>

namespace tr::scrut::championship {

// The competition's championships (category "C") by orderby, title and age
// group; each listed as its age group, a blank and its title.
std::vector<tr::scrut::premiership::PremiershipEvent> Championship_Events(tr::Database &db, int competitionId);

// Choosing an event, up to its placing: its marks rows follow its entries
// in dances 1 to 4 and, with fewer than six entries, none of the four counts
// for trophies, in one transaction. Returns the event's number of overall
// prizes. The window then places the four and totals the event
// (Recalculate_Event), so that a placing that fails still leaves the
// event's marks to correct.
int Prepare_Championship(tr::Database &db, int competitionId, const QString &eventCode);

} // namespace tr::scrut::championship
