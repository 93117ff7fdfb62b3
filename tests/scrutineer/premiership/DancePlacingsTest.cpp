// Each judge's placings and the dance result of a three-judge dance.
#include "ThreeJudgeFixture.h"

#include "scrutineer/Ranking.h"
#include "scrutineer/threejudge/ThreeJudge.h"


using namespace tr::scrut::threejudge;

namespace {

const QString kEvent = QStringLiteral("P1");

// Each test works on event P1, added in SetUp. Marks go in through mark and judgePlacing, and
// results are read back as joined strings.
class DancePlacings : public trtest::ThreeJudgeDb {
protected:
    void SetUp() override {
        ThreeJudgeDb::SetUp();
        addEvent(kEvent, QStringLiteral("PS"));
    }

    // Returns one judge's placings for a dance, choosing the judge by result_no, as
    // "competitor|place|points".
    QStringList judgeRows(int judge, int dance = 1) {
        return rows(QStringLiteral("SELECT competitor_id, placing, points FROM dance_results WHERE competition_id = ? "
                                   "AND group_id = ? AND dance_id = ? AND result_no = ? ORDER BY competitor_id"),
                    {comp, kEvent, dance, judge});
    }
    // Returns the dance result per competitor as "competitor|place|tie|points|total", where tie
    // reads '=' for a shared place and ' ' otherwise.
    QStringList danceRows(int dance = 1) {
        return rows(QStringLiteral("SELECT competitor_id, placing, tie, points, total_dance_points "
                                   "FROM overall_dance_results WHERE competition_id = ? AND group_id = ? "
                                   "AND dance_id = ? ORDER BY competitor_id"),
                    {comp, kEvent, dance});
    }
};

struct JudgeCase {
    const char *name;
    std::vector<QVariant> marks;    // judge 1's marks of competitors 1, 2, 3, ...
    std::vector<int> places;        // expected place of each, 0 = not placed
};

TEST_F(DancePlacings, EachJudgeRanksAboveZeroAndStopsAfterSixKeepingTies) {
    const QVariant none;
    // Marks rank highest first, and a shared mark shares its place while the next place skips: 85,
    // 85 take 2nd and 80 takes 4th. Placing stops once six places are reached but takes in every
    // competitor tied at the last one, so a tie can give seven rows and the next mark is left out.
    const std::vector<JudgeCase> cases = {
        {"ties inside and at sixth", {90, 85, 85, 80, 75, 70, 70, 70, 60}, {1, 2, 2, 4, 5, 6, 6, 6, 0}},
        {"seven share the top mark", {90, 90, 90, 90, 90, 90, 90, 80}, {1, 1, 1, 1, 1, 1, 1, 0}},
        {"a tie that runs past six rows", {95, 85, 85, 85, 85, 85, 85, 80}, {1, 2, 2, 2, 2, 2, 2, 0}},
        {"no mark, 0 and disqualified never placed", {none, 0, -1, 60, 70.5, 70}, {0, 0, 0, 3, 1, 2}},
        {"fewer than six marks", {40, 50}, {2, 1}},
    };
    for (const JudgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("DELETE FROM judges_results"));
        for (std::size_t i = 0; i < c.marks.size(); ++i)
            mark(kEvent, 1, int(i) + 1, c.marks[i]);
        Calculate_Dance_Placings(db(), comp, kEvent, 1);

        QStringList expected;
        for (std::size_t i = 0; i < c.places.size(); ++i)
            if (c.places[i])
                expected << QStringLiteral("%1|%2|%3").arg(i + 1).arg(c.places[i]).arg(tr::scrut::Placing_Points(c.places[i]));
        EXPECT_EQ(judgeRows(1), expected);
        // Only judge 1 was given marks, so judge 2 places nobody.
        EXPECT_TRUE(judgeRows(2).isEmpty());
    }
}

TEST_F(DancePlacings, ThreeJudgesGiveTheDanceResultBySummedPoints) {
    const QVariant none;
    //            judge 1  judge 2  judge 3
    mark(kEvent, 1, 11, 90, 80, -1);   // 137 + 91        = 228
    mark(kEvent, 1, 12, 80, none, 0);  // 91              =  91
    mark(kEvent, 1, 13, none, 70, -1); // only judge 2, 3rd: 71
    mark(kEvent, 1, 14, 70, 90, none); // 71 + 137        = 208
    mark(kEvent, 1, 15, 0, -1, none);  // nobody placed them
    Calculate_Dance_Placings(db(), comp, kEvent, 1);

    // Judge 1 places 11, 12 and 14 by 90, 80 and 70, worth 137, 91 and 71.
    EXPECT_EQ(judgeRows(1), (QStringList{"11|1|137", "12|2|91", "14|3|71"}));
    EXPECT_EQ(judgeRows(2), (QStringList{"11|2|91", "13|3|71", "14|1|137"}));
    EXPECT_TRUE(judgeRows(3).isEmpty());
    // The sums rank 11 (228), 14 (208), 12 (91) and 13 (71), and each competitor takes the points
    // of their dance place, 53 for 4th. Competitor 15, placed by no judge, gets no row.
    EXPECT_EQ(danceRows(), (QStringList{"11|1|' '|137|228", "12|3|' '|71|91", "13|4|' '|53|71", "14|2|' '|91|208"}));
}

struct SumsCase {
    const char *name;
    std::vector<std::vector<int>> judgePoints; // each competitor's judges' placing points
    QStringList expected;                       // competitor|place|tie|points|total
};

TEST_F(DancePlacings, DanceResultRanksEverySumWithTieMarks) {
    // In shared second, 274 appears twice, both are marked '=' and both get 2nd's 91 points, while
    // 228 takes 4th. With nine competitors everyone is placed, 7th and below get 0 points, and
    // competitors 8 and 9 share 8th with 23 each.
    const std::vector<SumsCase> cases = {
        {"shared second",
         {{137, 137, 91}, {137, 137}, {137, 137}, {137, 91}},
         {"1|1|' '|137|365", "2|2|'='|91|274", "3|2|'='|91|274", "4|4|' '|53|228"}},
        {"nine competitors: no stop, 0 points from seventh",
         {{137, 137, 137}, {91, 91, 91}, {71, 71, 71}, {53, 53, 53}, {37, 37, 37}, {23, 23, 23}, {23, 23}, {23}, {23}},
         {"1|1|' '|137|411", "2|2|' '|91|273", "3|3|' '|71|213", "4|4|' '|53|159", "5|5|' '|37|111",
          "6|6|' '|23|69", "7|7|' '|0|46", "8|8|'='|0|23", "9|8|'='|0|23"}},
        {"a tie at the top", {{137}, {137}, {91}}, {"1|1|'='|137|137", "2|1|'='|137|137", "3|3|' '|71|91"}},
    };
    for (const SumsCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing dance_results lets each case feed judges' placings in directly, without marks.
        db().exec(QStringLiteral("DELETE FROM dance_results"));
        for (std::size_t i = 0; i < c.judgePoints.size(); ++i)
            for (std::size_t j = 0; j < c.judgePoints[i].size(); ++j)
                judgePlacing(kEvent, 1, int(j) + 1, int(i) + 1, c.judgePoints[i][j]);
        Calculate_Overall_Dance_Results(db(), comp, kEvent, 1);
        EXPECT_EQ(danceRows(), c.expected);
    }
}

TEST_F(DancePlacings, NewMarksReplaceTheOldRowsWhole) {
    mark(kEvent, 1, 1, 90, 90, 90);
    mark(kEvent, 1, 2, 80, 80, 80);
    Calculate_Dance_Placings(db(), comp, kEvent, 1);
    ASSERT_EQ(danceRows().size(), 2);

    db().exec(QStringLiteral("UPDATE judges_results SET points_awarded1 = NULL, points_awarded2 = 0, "
                             "points_awarded3 = -1 WHERE competitor_id = 1"));
    // Competitor 1 now has no mark above zero, so their rows go from both tables. Competitor 2,
    // first with every judge, sums 3 × 137 = 411.
    Calculate_Dance_Placings(db(), comp, kEvent, 1);
    EXPECT_EQ(danceRows(), (QStringList{"2|1|' '|137|411"}));
    EXPECT_EQ(judgeRows(1), (QStringList{"2|1|137"}));

    db().exec(QStringLiteral("UPDATE judges_results SET points_awarded1 = 0, points_awarded2 = 0, points_awarded3 = 0"));
    Calculate_Dance_Placings(db(), comp, kEvent, 1);
    // With every mark 0, both tables end up empty.
    EXPECT_TRUE(danceRows().isEmpty());
    EXPECT_TRUE(judgeRows(1).isEmpty());
}

TEST_F(DancePlacings, AnOverfullRankingFailsAndKeepsThePreviousRows) {
    for (int c = 1; c <= 3; ++c)
        mark(kEvent, 1, c, 100 - c, 100 - c, 100 - c);
    // Three placed competitors give the rows that the failed runs must leave as they were.
    Calculate_Dance_Placings(db(), comp, kEvent, 1);
    const QStringList before = resultTables();

    // 22 competitors share judge 2's top mark.
    db().exec(QStringLiteral("DELETE FROM judges_results"));
    for (int c = 1; c <= 22; ++c)
        mark(kEvent, 1, c, 100 - c, 90, 100 - c);
    // The whole calculation is refused, and judges 1 and 3 get no new rows either.
    EXPECT_THROW(Calculate_Dance_Placings(db(), comp, kEvent, 1), tr::scrut::RankingOverflow);
    EXPECT_EQ(resultTables(), before);

    // 21 fit exactly.
    db().exec(QStringLiteral("DELETE FROM judges_results WHERE competitor_id = 22"));
    EXPECT_NO_THROW(Calculate_Dance_Placings(db(), comp, kEvent, 1));
    // Judge 2's 21 rows all share 1st.
    EXPECT_EQ(judgeRows(2).size(), 21);

    // The dance result has no stop, so 22 placed competitors overfill it too.
    const QStringList danceBefore = table(QStringLiteral("overall_dance_results"));
    db().exec(QStringLiteral("DELETE FROM dance_results"));
    for (int c = 1; c <= 22; ++c)
        judgePlacing(kEvent, 1, 1 + c % 3, c, 23);
    EXPECT_THROW(Calculate_Overall_Dance_Results(db(), comp, kEvent, 1), tr::scrut::RankingOverflow);
    EXPECT_EQ(table(QStringLiteral("overall_dance_results")), danceBefore);
}

TEST_F(DancePlacings, RunningTwiceIsIdenticalAndTouchesNothingElse) {
    // The second competition holds its own P1 with four dances, and P2 is a second event in this
    // competition.
    const int other = trtest::addCompetition(db(), QStringLiteral("Other Games"));
    addEvent(QStringLiteral("P2"), QStringLiteral("PS"));
    addEvent(kEvent, QStringLiteral("PS"), {1, 2, 3, 4}, other);
    const QVariant none;
    for (int c = 1; c <= 8; ++c) {
        // Competitor 3 has no first mark in any of the three events.
        const QVariant m1 = c == 3 ? none : QVariant(60 + (c * 7) % 30);
        for (int d = 1; d <= 2; ++d) {
            mark(kEvent, d, c, m1, 50 + (c * 5) % 40, 90 - c);
            mark(QStringLiteral("P2"), d, c, 90 - c, m1, 60 + c);
            mark(kEvent, d, c, 60 + c, 90 - c, m1, other);
        }
    }
    // Every other dance, event and competition already has its results.
    Calculate_Dance_Placings(db(), comp, kEvent, 2);
    Calculate_Dance_Placings(db(), comp, QStringLiteral("P2"), 1);
    Calculate_Dance_Placings(db(), other, kEvent, 1);
    // Collects every row of both result tables outside this competition's P1 dance 1, to check
    // that the runs below leave them alone.
    const auto othersOnly = [&] {
        return rows(QStringLiteral("SELECT * FROM dance_results WHERE NOT (competition_id = ? AND group_id = ? "
                                   "AND dance_id = 1) ORDER BY 1, 2, 3, 4, 5"),
                    {comp, kEvent}) +
               rows(QStringLiteral("SELECT * FROM overall_dance_results WHERE NOT (competition_id = ? AND group_id = ? "
                                   "AND dance_id = 1) ORDER BY 1, 2, 3, 4"),
                    {comp, kEvent});
    };
    const QStringList othersBefore = othersOnly();
    ASSERT_FALSE(othersBefore.isEmpty());

    Calculate_Dance_Placings(db(), comp, kEvent, 1);
    const QStringList first = resultTables();
    // Running again over the same marks must give the same rows, since the old ones are replaced
    // whole.
    Calculate_Dance_Placings(db(), comp, kEvent, 1);
    EXPECT_EQ(resultTables(), first);
    EXPECT_EQ(othersOnly(), othersBefore);
    EXPECT_FALSE(danceRows(1).isEmpty());
}

} // namespace
