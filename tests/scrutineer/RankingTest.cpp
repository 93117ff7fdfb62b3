/*
 * Checks rank(), which places rows highest value first using competition ranking. Tied rows share
 * a place and carry a tie mark, and the next place skips past the whole run. A tied run reaching
 * the prize limit is kept whole. Placing_Points turns a place into points. A placed list may hold
 * at most 21 rows unless the bound argument is 0; beyond that RankingOverflow is thrown. Rows out
 * of order, and values rankValue cannot read as numbers, throw RankingInputError.
 */
#include "scrutineer/Ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tr::scrut::Placed;
using tr::scrut::Placing_Points;
using tr::scrut::rank;
using tr::scrut::RankingOverflow;
using tr::scrut::RankRow;

namespace {

// Competitor ids are 1, 2, 3… in input order, so the tests can check that rank() keeps rows in
// their input order.
std::vector<RankRow> rowsOf(const std::vector<double> &values) {
    std::vector<RankRow> rows;
    for (size_t i = 0; i < values.size(); ++i)
        rows.push_back({int(i) + 1, values[i]});
    return rows;
}

// "1 2= 2= 4" style summary of places and tie marks.
std::string summary(const std::vector<Placed> &placed) {
    std::string s;
    for (const Placed &p : placed) {
        if (!s.empty())
            s += ' ';
        s += std::to_string(p.place) + p.tie.toStdString();
    }
    return s;
}

// Points depend on the place alone, so tied rows get equal points.
std::vector<int> pointsOf(const std::vector<Placed> &placed) {
    std::vector<int> pts;
    for (const Placed &p : placed)
        pts.push_back(Placing_Points(p.place));
    return pts;
}

struct RankCase {
    const char *name;
    std::vector<double> values; // highest first
    int limit;
    const char *places;
    std::vector<int> points;
};

} // namespace

TEST(RankingRule, PlacesPointsAndTieMarks) {
    // In {95, 90, 90, 90, 85} the three 90s share 2nd, and the 85 is 5th (2 + 3), worth 37. With
    // limit 3, {90, 85, 85, 80} keeps both 85s as 2= and drops the 80.
    const std::vector<RankCase> cases = {
        {"nothing to rank", {}, 6, "", {}},
        {"lone rows carry no mark", {80, 70}, 6, "1 2", {137, 91}},
        {"tie at the last prize kept, lower mark left out", {90, 85, 85, 80}, 3, "1 2= 2=", {137, 91, 91}},
        {"whole tied run kept past the limit", {90, 85, 85, 85, 70}, 2, "1 2= 2= 2=", {137, 91, 91, 91}},
        {"competition ranking after a run", {95, 90, 90, 90, 85}, 6, "1 2= 2= 2= 5", {137, 91, 91, 91, 37}},
        {"3=, 3=, 3= then 6", {100, 90, 80, 80, 80, 70}, 6, "1 2 3= 3= 3= 6", {137, 91, 71, 71, 71, 23}},
        {"limit reached stops at a lower value", {100, 90, 80, 70}, 2, "1 2", {137, 91}},
        {"tie opening the list", {50, 50, 40}, 1, "1= 1=", {137, 137}},
        {"eight prizes give 0 points to 7th and 8th", {99, 98, 97, 96, 95, 94, 93, 92, 91}, 8,
         "1 2 3 4 5 6 7 8", {137, 91, 71, 53, 37, 23, 0, 0}},
        {"totals 274, 228, 228, 162", {274, 228, 228, 162}, 6, "1 2= 2= 4", {137, 91, 91, 53}},
        {"zero totals share third", {274, 137, 0, 0, 0, 0, 0}, 6, "1 2 3= 3= 3= 3= 3=",
         {137, 91, 71, 71, 71, 71, 71}},
        {"fractional marks compared exactly", {85.5, 85.25, 85.25}, 6, "1 2= 2=", {137, 91, 91}},
        {"limit 0 places nobody", {90, 80}, 0, "", {}},
    };
    for (const RankCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Placed> placed = rank(rowsOf(c.values), c.limit);
        EXPECT_EQ(summary(placed), c.places);
        EXPECT_EQ(pointsOf(placed), c.points);
        // Rows come out in the order they went in, with their own values.
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].competitorId, int(i) + 1);
            EXPECT_EQ(placed[i].value, c.values[i]);
        }
    }
}

// Only places 1 to 6 earn points. Place 0, 7 and above, and negative places all give 0.
TEST(RankingRule, PlacingPointsTable) {
    const std::vector<std::pair<int, int>> table = {{0, 0},  {1, 137}, {2, 91}, {3, 71}, {4, 53},
                                                    {5, 37}, {6, 23},  {7, 0},  {21, 0}, {-1, 0}};
    for (auto [place, points] : table)
        EXPECT_EQ(Placing_Points(place), points) << "place " << place;
}

TEST(RankingRule, PlacedListHoldsTwentyOneRows) {
    struct Capacity {
        const char *name;
        std::vector<double> values;
        int limit;
        bool overflows;
    };
    // tied23 is 23 rows tied at 100 plus one row at 50.
    std::vector<double> tied21(21, 90), tied22(22, 90), tied23(23, 100);
    tied23.push_back(50);
    std::vector<double> distinct22;
    for (int i = 0; i < 22; ++i)
        distinct22.push_back(100 - i);
    // 16 prizes with a run from the 16th: 15 distinct rows, then the tie.
    std::vector<double> run16of6, run16of7;
    // 15 distinct rows followed by 6 tied rows make 21 and fit. Followed by 7 tied rows they make
    // 22 and overflow.
    for (int i = 0; i < 15; ++i)
        run16of6.push_back(100 - i);
    run16of7 = run16of6;
    run16of6.insert(run16of6.end(), 6, 50);
    run16of7.insert(run16of7.end(), 7, 50);

    // distinct22 with limit 21 stops at 21 rows. With limit 30 it would place all 22 and overflow.
    const std::vector<Capacity> cases = {
        {"21 tied rows fit", tied21, 6, false},
        {"a 22nd tied row is refused", tied22, 6, true},
        {"23 sharing the top mark", tied23, 6, true},
        {"limit 21 stops before a 22nd lower row", distinct22, 21, false},
        {"a limit above the list still overflows", distinct22, 30, true},
        {"16 prizes with six tied at 16th fit", run16of6, 16, false},
        {"16 prizes with seven tied at 16th overflow", run16of7, 16, true},
    };
    for (const Capacity &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.overflows) {
            EXPECT_THROW(rank(rowsOf(c.values), c.limit), RankingOverflow);
        } else {
            EXPECT_LE(rank(rowsOf(c.values), c.limit).size(), size_t(21));
        }
    }
    // Without a bound the whole run is kept.
    EXPECT_EQ(rank(rowsOf(tied23), 6, 0).size(), size_t(23));
}

TEST(RankingRule, DamagedInputStopsTheRankingInsteadOfShiftingPlaces) {
    using tr::scrut::RankingInputError;
    using tr::scrut::rankValue;
    // A higher row after a lower one would otherwise share the lower one's place.
    EXPECT_THROW(rank(rowsOf({90, 80, 85}), 6), RankingInputError);
    EXPECT_THROW(rank(rowsOf({80, 80, 85}), 6), RankingInputError);
    // After the stop nothing more is looked at.
    EXPECT_EQ(rank(rowsOf({90, 80, 85}), 1).size(), size_t(1));

    EXPECT_EQ(rankValue(QVariant(85.5)), 85.5);
    EXPECT_EQ(rankValue(QVariant(qlonglong(274))), 274.0);
    // Only numeric variants are accepted. Null, non-numeric text, and even numeric text such as
    // "85" all throw.
    for (const QVariant &bad : {QVariant(), QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("85"))})
        EXPECT_THROW(rankValue(bad), RankingInputError) << bad.toString().toStdString();
}
