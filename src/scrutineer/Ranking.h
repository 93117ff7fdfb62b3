#pragma once
// The one ranking rule behind every placing: graded dances, three-judge
// dances and event totals.

#include "platform/Failure.h"

#include <QString>
#include <QVariant>

#include <stdexcept>
#include <vector>

namespace tr::scrut {

// Placing points of places 1 to 6; 0 from 7th on.
int Placing_Points(int place);

struct RankRow {
    int competitorId = 0;
    double value = 0; // mark or sum ranked, highest first
};

struct Placed {
    int competitorId = 0;
    double value = 0;
    int place = 0;
    QString tie; // "=" when the place is shared, else empty
};

// The placed list holds 21 rows; a 22nd is an error for the caller.
inline constexpr int kPlacedCapacity = 21;

class RankingOverflow : public Failure {
public:
    RankingOverflow() : Failure("More tied rows than the placed list can hold") {}
};

// Rows that are not ordered highest first, or a value that is not a number:
// a damaged row, which must stop the placing rather than shift every place.
class RankingInputError : public Failure {
public:
    using Failure::Failure;
};

// A mark or sum read from the database as a value to rank. Throws
// RankingInputError for anything but a number (text never ranks as 0).
double rankValue(const QVariant &v);

// Competition ranking of rows already ordered by value, highest first.
// A row lower than the one before opens a new place only while fewer than
// `limit` rows are taken; a row equal to the one before always shares its
// place, so everyone tied at the last place is kept. `capacity` bounds the
// list (0 = no bound); exceeding it throws RankingOverflow. A row higher than
// the one before throws RankingInputError.
std::vector<Placed> rank(const std::vector<RankRow> &rows, int limit, int capacity = kPlacedCapacity);

} // namespace tr::scrut
