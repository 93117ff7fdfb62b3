#pragma once
// The random dancing order of a three-judge event: each listed competitor gets
// a different whole number from 1 to 1000 in each dance, stored in
// judges_results.orderby.

#include "platform/Database.h"

#include <QString>

#include <vector>

namespace tr::scrut::premiership {

inline constexpr int kHighestOrder = 1000;

// How many competitors one draw can number over `dances` dances.
int Random_Order_Limit(int dances);

// Stores a fresh order number for each of `competitors` in each of `danceIds`,
// all different, in one transaction; rows of other competitors keep theirs.
// Nothing is drawn or written for no competitors; more than the limit throws
// std::length_error before anything is written.
void Draw_Random_Order(tr::Database &db, int competitionId, const QString &eventCode,
                       const std::vector<int> &danceIds, const std::vector<int> &competitors);

} // namespace tr::scrut::premiership
