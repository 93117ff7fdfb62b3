/*
 * Numbers every competitor's dancing order in each dance. It first checks that the draw fits the
 * order range, then asks for one value for each competitor and dance pair. It writes them all to
 * judges_results inside one transaction, which is committed only after every row has been updated.
 */
#include "scrutineer/premiership/RandomOrder.h"

#include "app/Helpers.h"

#include <stdexcept>

namespace tr::scrut::premiership {

// With four dances the limit is 1000 / 4 = 250; zero or negative dance counts give 0, so any
// competitor then exceeds the limit.
int Random_Order_Limit(int dances) { return dances > 0 ? kHighestOrder / dances : 0; }

void Draw_Random_Order(Database &db, int competitionId, const QString &eventCode, const std::vector<int> &danceIds,
                       const std::vector<int> &competitors) {
    if (competitors.empty() || danceIds.empty())
        return;
    // Throws Failure before the transaction opens, so a draw that is too large writes nothing.
    if (int(competitors.size()) > Random_Order_Limit(int(danceIds.size())))
        throw Failure("too many competitors for one draw");
    const int count = int(danceIds.size() * competitors.size());
    const std::vector<int> numbers = app::Random_Values(kHighestOrder, 1, count, true);
    if (int(numbers.size()) != count)
        throw Failure("the draw ran out of numbers");
    Transaction tx(db);
    Statement update(db, QStringLiteral("UPDATE judges_results SET orderby = ? WHERE competition_id = ? "
                                        "AND group_id = ? AND dance_id = ? AND competitor_id = ?"));
    // at walks the drawn values dance by dance: with 3 competitors, values 0 to 2 go to the first
    // dance and 3 to 5 to the second.
    size_t at = 0;
    for (int dance : danceIds)
        for (int competitor : competitors) {
            // The prepared statement is reset before each rebinding so it can run again for the
            // next row.
            update.reset();
            update.bindAll({numbers[at++], competitionId, eventCode, dance, competitor}).run();
        }
    tx.commit();
}

} // namespace tr::scrut::premiership
