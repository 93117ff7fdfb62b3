#pragma once
// A large competition for the timings: 3,000 dancers, 60 events of 150
// dancers each (every dancer enters three); graded events have 8 dances,
// premierships and championships (one event in five) 4 dances with three
// judges, every mark given.

#include "platform/Database.h"

#include <QString>

#include <vector>

namespace trbench {

struct LargeCompetition {
    int id = 0;
    std::vector<QString> graded, threeJudge; // event codes
};

inline constexpr int kLargeCompetitionEvents = 60;

// Adds the competition with its marks, without results; fewer events make a
// smaller one.
LargeCompetition addLargeCompetition(tr::Database &db, const QString &name,
                                     int events = kLargeCompetitionEvents);

// Places every dance and totals every event, as after the last event.
void placeEveryEvent(tr::Database &db, const LargeCompetition &c);

} // namespace trbench
