// A championship goes through the same three-judge calculation, always on its
// four fixed dances.
#include "ThreeJudgeFixture.h"

#include "scrutineer/threejudge/ThreeJudge.h"


using namespace tr::scrut::threejudge;

namespace {

using ChampionshipCalculation = trtest::ThreeJudgeDb;

// The category holds dance 16 as well as the four, listed out of order; only dances 1 to 4 reach
// the result tables below.
TEST_F(ChampionshipCalculation, PlacesDancesOneToFourWhateverItsCategoryHolds) {
    const QString event = QStringLiteral("CH");
    addEvent(event, QStringLiteral("C"), {4, 3, 16, 2, 1});
    EXPECT_EQ(tr::scrut::Dance_Ids_Of_Event(db(), comp, event), (std::vector<int>{1, 2, 3, 4}));

    for (int d : {1, 2, 3, 4, 16}) {
        // Only in dance 16 does judge 3 mark 7 at 50 and 8 at 95, which would reverse that judge's
        // order of 7 and 8 if the dance counted.
        mark(event, d, 7, 90, 85, d == 16 ? 50 : 88);
        mark(event, d, 8, 85, 90, d == 16 ? 95 : 80);
        mark(event, d, 9, 70, 70, 70);
    }
    // One call places every dance and fills the event totals that are read below.
    Recalculate_Event(db(), comp, event, noProgress);

    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT dance_id FROM dance_results ORDER BY 1")),
              (QStringList{"1", "2", "3", "4"}));
    // Each dance: 7 has 137 + 91 + 137 = 365, 8 has 91 + 137 + 91 = 319, 9 has 71 * 3 = 213.
    EXPECT_EQ(rows(QStringLiteral("SELECT competitor_id, placing, tie, points, total_dance_points "
                                  "FROM overall_dance_results WHERE dance_id = 3 ORDER BY competitor_id")),
              (QStringList{"7|1|' '|137|365", "8|2|' '|91|319", "9|3|' '|71|213"}));
    // Event totals are four times one dance's: for 7, dance_points 137 * 4 = 548 and
    // total_dance_points 365 * 4 = 1460, so dance 16 adds nothing.
    EXPECT_EQ(rows(QStringLiteral("SELECT competitor_id, placing, tie, tied, points, dance_points, total_dance_points "
                                  "FROM highland_results WHERE competition_id = ? AND group_id = ? "
                                  "ORDER BY competitor_id"),
                   {comp, event}),
              (QStringList{"7|1|NULL|0|137|548|1460", "8|2|NULL|0|91|364|1276", "9|3|NULL|0|71|284|852"}));
}

} // namespace
