#pragma once
// What the championship window reads and writes when it lists its events and
// one is chosen. A championship is always marked in dances 1 to 4, whatever
// its category lists; the calculation is the three-judge one. Logic only.

#include "platform/Database.h"
#include "scrutineer/Progress.h"
#include "scrutineer/premiership/PremiershipEvent.h"

#include <QString>

#include <array>
#include <vector>

namespace tr::scrut::championship {

// The competition's championships (category "C") by orderby, title and age
// group; each listed as its age group, a blank and its title.
std::vector<tr::scrut::premiership::PremiershipEvent> Championship_Events(tr::Database &db, int competitionId);

struct LoadedChampionship {
    int noOverallPrizes = 0;
    std::array<QString, 4> danceNames; // display names of dances 1 to 4
};

// Choosing an event: its marks rows follow its entries in dances 1 to 4; with
// fewer than six entries none of the four counts for trophies; the four are
// placed and the event totalled (the progress display first). Each step is
// one transaction; a failure throws and leaves that step's rows as they were.
LoadedChampionship Load_Championship(tr::Database &db, int competitionId, const QString &eventCode,
                                     Progress &progress);

} // namespace tr::scrut::championship
