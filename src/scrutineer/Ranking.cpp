/*
 * Places rows highest first: rank gives competition places, tied rows sharing one and the next
 * place skipping past them, while rankValue admits only numeric values and Placing_Points maps
 * places 1 to 6 to points.
 */
#include "scrutineer/Ranking.h"

namespace tr::scrut {

int Placing_Points(int place) {
    static const int points[] = {137, 91, 71, 53, 37, 23};
    return (place >= 1 && place <= 6) ? points[place - 1] : 0;
}

double rankValue(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
        return v.toDouble();
    default:
        throw RankingInputError("A value to rank is not a number");
    }
}

std::vector<Placed> rank(const std::vector<RankRow> &rows, int limit, int capacity) {
    std::vector<Placed> out;
    int placeCounter = 1;
    int run = 1;
    bool first = true;
    double previous = 0;
    for (const RankRow &r : rows) {
        Placed p;
        p.competitorId = r.competitorId;
        p.value = r.value;
        // placeCounter minus one is the new place, and run counts the rows sharing the last place.
        // Values 10, 8, 8, 5 give places 1, 2=, 2=, 4; with limit 2 the 5 is dropped, since three
        // rows are already taken.
        if (first || r.value < previous) {
            if (int(out.size()) >= limit)
                break;
            placeCounter += run;
            run = 1;
            previous = r.value;
            p.place = placeCounter - 1;
            first = false;
        } else if (r.value > previous) {
            throw RankingInputError("The rows to rank are not ordered highest first");
        } else {
            // Equal to the previous value: share its place.
            p.place = out.back().place;
            p.tie = QStringLiteral("=");
            out.back().tie = QStringLiteral("=");
            ++run;
        }
        if (capacity > 0 && int(out.size()) >= capacity)
            throw RankingOverflow();
        out.push_back(p);
    }
    return out;
}

} // namespace tr::scrut
