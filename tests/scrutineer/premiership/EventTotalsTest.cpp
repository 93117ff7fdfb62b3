// The event total of a three-judge event and its tie-break.
#include "ThreeJudgeFixture.h"
#include "TransactionWatch.h"

#include "scrutineer/Ranking.h"
#include "scrutineer/threejudge/ThreeJudge.h"


using namespace tr::scrut::threejudge;

namespace {

const QString kEvent = QStringLiteral("P1");

// A competitor's standing as the dances left it.
struct Standing {
    int id;
    int championshipPoints; // sum of the dance placing points
    int wins;               // dances with 137 points
    double dancePoints;     // sum of the judges' placing points
    int judgesPlacings;     // rows in dance_results
};

using RecordingProgress = trtest::TransactionWatch;

// Each test starts from event P1 of category PS with dances 1 to 4 and 9. The tables are filled
// directly by enter or by marks, and then the calculation under test runs.
class EventTotals : public trtest::ThreeJudgeDb {
protected:
    void SetUp() override {
        ThreeJudgeDb::SetUp();
        // Dance 9 holds each dancer's points past his wins (enter): only the
        // category's dances count, so it is one of them.
        addEvent(kEvent, QStringLiteral("PS"), {1, 2, 3, 4, 9});
    }

    // Replaces every dance result with the given standings. A standing with w wins gets 137 points
    // in dances 1 to w. The rest of its championship points, and all of its dance points, go into
    // dance 9. It also gets judgesPlacings rows of 23 points, three to a dance: row p goes to
    // dance 1 + p / 3 with 1 + p % 3 as the next argument, so 10 rows fill dances 1 to 3 and put
    // one in dance 4.
    void enter(const std::vector<Standing> &standings) {
        // Both tables are emptied for every competition, so each call, and each case of a loop,
        // starts from nothing but the given standings.
        db().exec(QStringLiteral("DELETE FROM overall_dance_results"));
        db().exec(QStringLiteral("DELETE FROM dance_results"));
        for (const Standing &s : standings) {
            for (int w = 1; w <= s.wins; ++w)
                danceResult(kEvent, w, s.id, 137, 0);
            // The championship points left after the wins: 320 with 2 wins leaves 46 for dance 9,
            // and 548 with 4 wins leaves 0.
            const int rest = s.championshipPoints - 137 * s.wins;
            ASSERT_NE(rest, 137) << "would count as another win";
            danceResult(kEvent, 9, s.id, rest, s.dancePoints);
            for (int p = 0; p < s.judgesPlacings; ++p)
                judgePlacing(kEvent, 1 + p / 3, 1 + p % 3, s.id, 23);
        }
    }

    // competitor|placing|tie|tied|points|no_firsts|no_prizes
    QStringList results() {
        // Only this competition's rows of the event, by competitor, as text joined by | with nulls
        // shown as NULL.
        return rows(QStringLiteral("SELECT competitor_id, placing, tie, tied, points, no_firsts, no_prizes "
                                   "FROM highland_results WHERE competition_id = ? AND group_id = ? "
                                   "ORDER BY competitor_id"),
                    {comp, kEvent});
    }
};

TEST_F(EventTotals, RanksTheFirstSixByChampionshipPointsKeepingTies) {
    enter({{1, 548, 4, 700, 12},
           {2, 411, 3, 600, 10},
           {3, 411, 3, 600, 10},
           {4, 320, 2, 500, 9},
           {5, 300, 2, 450, 8},
           {6, 250, 1, 400, 7},
           {7, 250, 1, 400, 7},
           {8, 200, 1, 350, 6}});
    Calculate_Overall_Results(db(), comp, kEvent, noProgress);
    // Places follow championship points, and sharers skip the next place (two at 2nd, then 4th).
    // Each row gets the points of its place, 137, 91, 53, 37 and 23, the same for both sharers.
    // Dancer 8, eighth, gets no row. no_firsts and no_prizes, the wins and judges' placings, are
    // filled only for tied rows.
    EXPECT_EQ(rows(QStringLiteral("SELECT competitor_id, placing, tie, tied, points, dance_points, "
                                  "total_dance_points, no_firsts, no_prizes FROM highland_results ORDER BY competitor_id")),
              (QStringList{"1|1|NULL|0|137|548|700|NULL|NULL", "2|2|'='|1|91|411|600|3|10",
                           "3|2|'='|1|91|411|600|3|10", "4|4|NULL|0|53|320|500|NULL|NULL",
                           "5|5|NULL|0|37|300|450|NULL|NULL", "6|6|'='|1|23|250|400|1|7",
                           "7|6|'='|1|23|250|400|1|7"}));
    // tie_break holds only the tied competitors, each with its shared placing and the counts the
    // tie was judged on.
    EXPECT_EQ(rows(QStringLiteral("SELECT competitor_id, placing, no_firsts, no_prizes, dance_points FROM tie_break "
                                  "WHERE competition_id = ? AND group_id = ? ORDER BY competitor_id"),
                   {comp, kEvent}),
              (QStringList{"2|2|3|10|600", "3|2|3|10|600", "6|6|1|7|400", "7|6|1|7|400"}));
}

// One tie-break case: name is traced on failure, standings are entered afresh, and expected is
// what results() must read.
struct TieCase {
    const char *name;
    std::vector<Standing> standings;
    QStringList expected; // competitor|placing|tie|tied|points|no_firsts|no_prizes
};

// tied is 1 for every row whose total was shared, broken or not. tie is '=' when the counts left
// them equal, '' for a dancer the tie-break put below another, and NULL for the one put on top or
// an untied one. Points stay those of the shared place: in the equal-wins case 4, 5 and 6 all keep
// 53 though they are placed 4, 5 and 6.
TEST_F(EventTotals, TieBreakByWinsThenDancePointsThenJudgesPlacings) {
    const Standing first{1, 548, 4, 700, 12};
    const Standing second{2, 411, 3, 600, 10};
    const Standing third{3, 320, 2, 500, 9};
    // In the equal-wins case, 5 beats 6 on dance points, 300 to 280, though 6 has more judges'
    // placings. Dancer 7, seventh on 100 points, gets no row, as does 9 when eight share the top.
    const std::vector<TieCase> cases = {
        {"more wins decide, before dance points",
         {first, {2, 320, 2, 400, 6}, {3, 320, 1, 500, 9}, {4, 200, 0, 300, 4}},
         {"1|1|NULL|0|137|NULL|NULL", "2|2|NULL|1|91|2|6", "3|3|''|1|91|1|9", "4|4|NULL|0|53|NULL|NULL"}},
        {"equal wins: more dance points decide, before judges' placings",
         {first, second, third, {4, 250, 1, 250, 3}, {5, 250, 0, 300, 4}, {6, 250, 0, 280, 6}, {7, 100, 0, 90, 2}},
         {"1|1|NULL|0|137|NULL|NULL", "2|2|NULL|0|91|NULL|NULL", "3|3|NULL|0|71|NULL|NULL", "4|4|NULL|1|53|1|3",
          "5|5|''|1|53|0|4", "6|6|''|1|53|0|6"}},
        {"equal wins and dance points: more judges' placings decide",
         {first, second, third, {4, 250, 0, 300, 5}, {5, 250, 0, 300, 6}},
         {"1|1|NULL|0|137|NULL|NULL", "2|2|NULL|0|91|NULL|NULL", "3|3|NULL|0|71|NULL|NULL", "4|5|''|1|53|0|5",
          "5|4|NULL|1|53|0|6"}},
        {"all equal stays tied",
         {first, {2, 300, 1, 400, 5}, {3, 300, 1, 400, 5}, {4, 200, 0, 300, 4}},
         {"1|1|NULL|0|137|NULL|NULL", "2|2|'='|1|91|1|5", "3|2|'='|1|91|1|5", "4|4|NULL|0|53|NULL|NULL"}},
        {"A = B > C gives p, p, p + 2",
         {first, {2, 300, 1, 400, 5}, {3, 300, 1, 400, 5}, {4, 300, 0, 400, 5}, {5, 100, 0, 90, 1}},
         {"1|1|NULL|0|137|NULL|NULL", "2|2|'='|1|91|1|5", "3|2|'='|1|91|1|5", "4|4|''|1|91|0|5",
          "5|5|NULL|0|37|NULL|NULL"}},
        {"A > B = C gives p, p + 1, p + 1",
         {first, {2, 300, 2, 400, 5}, {3, 300, 1, 400, 5}, {4, 300, 1, 400, 5}, {5, 100, 0, 90, 1}},
         {"1|1|NULL|0|137|NULL|NULL", "2|2|NULL|1|91|2|5", "3|3|'='|1|91|1|5", "4|3|'='|1|91|1|5",
          "5|5|NULL|0|37|NULL|NULL"}},
        {"two tied groups resolve independently",
         {first, {2, 320, 2, 400, 6}, {3, 320, 1, 500, 9}, {4, 250, 1, 300, 4}, {5, 200, 1, 300, 4},
          {6, 200, 1, 300, 4}, {7, 200, 0, 300, 4}},
         {"1|1|NULL|0|137|NULL|NULL", "2|2|NULL|1|91|2|6", "3|3|''|1|91|1|9", "4|4|NULL|0|53|NULL|NULL",
          "5|5|'='|1|37|1|4", "6|5|'='|1|37|1|4", "7|7|''|1|37|0|4"}},
        {"eight share the top",
         {{1, 300, 1, 400, 5}, {2, 300, 1, 400, 5}, {3, 300, 1, 400, 5}, {4, 300, 1, 400, 5}, {5, 300, 1, 400, 5},
          {6, 300, 1, 400, 5}, {7, 300, 1, 400, 5}, {8, 300, 1, 400, 5}, {9, 200, 1, 300, 4}},
         {"1|1|'='|1|137|1|5", "2|1|'='|1|137|1|5", "3|1|'='|1|137|1|5", "4|1|'='|1|137|1|5", "5|1|'='|1|137|1|5",
          "6|1|'='|1|137|1|5", "7|1|'='|1|137|1|5", "8|1|'='|1|137|1|5"}},
    };
    // The cases share one fixture. enter clears only the dance tables, so highland_results still
    // holds the previous case's rows, and each calculation must replace them for results() to
    // match.
    for (const TieCase &c : cases) {
        SCOPED_TRACE(c.name);
        enter(c.standings);
        Calculate_Overall_Results(db(), comp, kEvent, noProgress);
        EXPECT_EQ(results(), c.expected);
    }
}

TEST_F(EventTotals, AFailedTotalKeepsThePreviousResults) {
    enter({{1, 300, 1, 400, 5}, {2, 300, 1, 400, 5}, {3, 200, 0, 300, 4}});
    Calculate_Overall_Results(db(), comp, kEvent, noProgress);
    // The result tables after a good total, kept to compare with after each failing one.
    const QStringList before = resultTables();
    ASSERT_EQ(results().size(), 3);

    // 22 competitors share the top total: more than the ranking can hold.
    std::vector<Standing> crowd;
    // 22 identical standings all share 1st, which the ranking refuses with RankingOverflow.
    for (int c = 1; c <= 22; ++c)
        crowd.push_back({c, 300, 1, 400, 5});
    enter(crowd);
    // enter has just rewritten the dance tables. The failed total must leave overall_dance_results
    // exactly as enter wrote it.
    const QStringList danceRows = table(QStringLiteral("overall_dance_results"));
    EXPECT_THROW(Calculate_Overall_Results(db(), comp, kEvent, noProgress), tr::scrut::RankingOverflow);
    // The entries of resultTables() past the first two must match the snapshot taken before enter
    // rewrote the dance results.
    EXPECT_EQ(resultTables().mid(2), before.mid(2));
    EXPECT_EQ(table(QStringLiteral("overall_dance_results")), danceRows);

    // A statement failing in the tie-break, after the new totals were written.
    enter({{1, 300, 1, 400, 5}, {2, 300, 1, 400, 5}, {3, 250, 0, 300, 4}, {4, 100, 0, 50, 1}});
    // Competitors 1 and 2 tie, so the tie-break runs and its statement on the renamed table fails
    // after the totals were written. The name is restored before the comparison reads the tables.
    db().exec(QStringLiteral("ALTER TABLE tie_break RENAME TO tie_break_gone"));
    EXPECT_THROW(Calculate_Overall_Results(db(), comp, kEvent, noProgress), tr::DbError);
    db().exec(QStringLiteral("ALTER TABLE tie_break_gone RENAME TO tie_break"));
    EXPECT_EQ(resultTables().mid(2), before.mid(2));
}

TEST_F(EventTotals, ScrutineeringADanceReplacesTheDanceAndTheTotalAsOne) {
    // Dancer 2 gets 90 from every judge and dancer 1 gets 80.
    mark(kEvent, 1, 1, 80, 80, 80);
    mark(kEvent, 1, 2, 90, 90, 90);
    // 19 others already have a result of another dance, below the placing points.
    for (int c = 3; c <= 21; ++c)
        danceResult(kEvent, 2, c, 0, 23, 7);
    RecordingProgress progress(db());
    // Places dance 1 and totals the event: 2 first, 1 second, and the 19 with only a dance-2
    // result behind them.
    Scrutineer_Dance(db(), comp, kEvent, 1, progress);
    EXPECT_EQ(rows(QStringLiteral("SELECT competitor_id, placing FROM overall_dance_results WHERE dance_id = 1 "
                                  "ORDER BY competitor_id")),
              (QStringList{"1|2", "2|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT competitor_id, placing, tied FROM highland_results WHERE placing <= 2 "
                                  "ORDER BY competitor_id")),
              (QStringList{"1|2|0", "2|1|0"}));
    const QStringList before = resultTables();

    // A third dancer placed in the dance leaves 19 tied at 4th: 22 rows
    // overfill the total, so the new dance result is not kept either.
    mark(kEvent, 1, 22, 70, 70, 70);
    // The new dance placings and the total are rolled back together.
    EXPECT_THROW(Scrutineer_Dance(db(), comp, kEvent, 1, progress), tr::scrut::RankingOverflow);
    EXPECT_EQ(resultTables(), before);
    // Progress starts and finishes once per Scrutineer_Dance call, the failed one included, and no
    // transaction is open afterwards.
    EXPECT_EQ(progress.starts, 2);
    EXPECT_EQ(progress.finishes, 2);
    EXPECT_FALSE(progress.inTransaction);
}

// Saving a dance stores its marks, its placings and the event total as one:
// a failure after the marks are written keeps the earlier marks with the
// earlier placings, and the display runs outside the transaction.
TEST_F(EventTotals, SavingADanceStoresTheMarksWithTheirPlacingsOrNothing) {
    mark(kEvent, 1, 1, 80, 80, 80);
    mark(kEvent, 1, 2, 90, 90, 90);
    RecordingProgress progress(db());
    // Builds the edits for dancers 1 and 2, each giving all three judges the same text.
    const auto grid = [](const char *first, const char *second) {
        const QString a = QString::fromLatin1(first), b = QString::fromLatin1(second);
        return std::vector<MarksEdit>{{1, {a, a, a}}, {2, {b, b, b}}};
    };
    // Half a mark apart: 95.5 puts dancer 1 first.
    ASSERT_NO_THROW(Save_And_Place_Dance(db(), comp, kEvent, 1, grid("95.5", "95"), progress));
    EXPECT_EQ(rows(QStringLiteral("SELECT competitor_id, placing FROM highland_results ORDER BY placing")),
              (QStringList{"1|1", "2|2"}));
    const QStringList marks = table(QStringLiteral("judges_results"));
    const QStringList results = resultTables();

    // A temporary trigger aborts any insert into highland_results, so the next save fails at the
    // total.
    db().execScript(QStringLiteral("CREATE TEMP TRIGGER cut AFTER INSERT ON highland_results "
                                   "BEGIN SELECT RAISE(ABORT, 'power cut'); END;"));
    // 70 against 99 would swap the places. The throw must leave the marks and results as the first
    // save stored them.
    EXPECT_THROW(Save_And_Place_Dance(db(), comp, kEvent, 1, grid("70", "99"), progress), tr::DbError);
    EXPECT_EQ(table(QStringLiteral("judges_results")), marks);
    EXPECT_EQ(resultTables(), results);
    EXPECT_EQ(progress.starts, 2);
    EXPECT_EQ(progress.finishes, 2);
    EXPECT_FALSE(progress.inTransaction);

    // A refused mark is named before the display, and nothing is written.
    try {
        // 101 is out of range. The refusal names row 1, the second edit, and its first mark
        // column, and progress.starts stays 2.
        Save_And_Place_Dance(db(), comp, kEvent, 1, grid("70", "101"), progress);
        ADD_FAILURE() << "saved";
    } catch (const tr::CellRefused &refused) {
        EXPECT_EQ(std::pair(refused.row(), refused.column()), std::pair(1, kFirstMarkColumn));
    }
    EXPECT_EQ(progress.starts, 2);
    EXPECT_EQ(table(QStringLiteral("judges_results")), marks);
}

TEST_F(EventTotals, ACompetitorWithoutDanceResultsGetsNoRow) {
    enter({{1, 300, 1, 400, 5}, {2, 200, 0, 300, 4}});
    // Graded-style rows (no judges' total) do not count either.
    db().exec(QStringLiteral("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, competitor_id, "
                             "points, placing, tie) VALUES (?, ?, 1, 3, 137, 1, '')"),
              {comp, kEvent});
    Calculate_Overall_Results(db(), comp, kEvent, noProgress);
    // Only 1 and 2 are placed; 3's 137 points in overall_dance_results do not place it first.
    EXPECT_EQ(results(), (QStringList{"1|1|NULL|0|137|NULL|NULL", "2|2|NULL|0|91|NULL|NULL"}));
}

TEST_F(EventTotals, RecalculatingAnEventPlacesItsDancesAndTotalsIt) {
    // Another competition whose premiership dances are not 1 to 4, in their own order.
    const int other = trtest::addCompetition(db(), QStringLiteral("Other Games"));
    const QString p2 = QStringLiteral("P2");
    // The category lists its dances as 8, 6, 7, 5, and Dance_Ids_Of_Event keeps that order rather
    // than sorting by number.
    addEvent(p2, QStringLiteral("PS"), {8, 6, 7, 5}, other);
    EXPECT_EQ(tr::scrut::Dance_Ids_Of_Event(db(), other, p2), (std::vector<int>{8, 6, 7, 5}));
    EXPECT_EQ(tr::scrut::Dance_Ids_Of_Event(db(), comp, kEvent), (std::vector<int>{1, 2, 3, 4, 9}));

    // A null mark. With 0 and -1 from the other judges, dancer 4 is placed by no judge.
    const QVariant none;
    for (int d : {5, 6, 7, 8}) {
        mark(p2, d, 1, 90, 90, 90, other);
        // In dance 5 only, dancers 2 and 3 each get one 85, from different judges.
        mark(p2, d, 2, 80, d == 5 ? 85 : 80, 80, other);
        mark(p2, d, 3, 80, 80, d == 5 ? 85 : 80, other);
        mark(p2, d, 4, none, 0, -1, other); // never placed
        mark(kEvent, d - 4, 1, 50, 50, 50);
        mark(kEvent, d - 4, 2, 40, 40, 40);
    }
    const auto competitionRows = [&](int competition) {
        QStringList all;
        for (const char *t : {"dance_results", "overall_dance_results", "highland_results", "tie_break"})
            all << rows(QStringLiteral("SELECT * FROM %1 WHERE competition_id = ? ORDER BY 1, 2, 3, 4, 5")
                            .arg(QLatin1String(t)),
                        {competition});
        return all;
    };
    Recalculate_Event(db(), comp, kEvent, noProgress);
    const QStringList firstCompetition = competitionRows(comp);
    ASSERT_FALSE(firstCompetition.isEmpty());

    RecordingProgress progress(db());
    Recalculate_Event(db(), other, p2, progress);
    // A single progress run covers placing all four dances and the total.
    EXPECT_EQ(progress.starts, 1);
    EXPECT_EQ(progress.finishes, 1);
    EXPECT_FALSE(progress.inTransaction);

    // Judge 1 puts 2 and 3 level at 2nd, 91 each. Judge 2 puts 2 second (91) and 3 third (71), and
    // judge 3 the reverse, so both sum to 91 + 91 + 71 = 253 and stay tied. In dance 6 each gets
    // 91 three times, 273.
    EXPECT_EQ(rows(QStringLiteral("SELECT dance_id, competitor_id, placing, tie, points, total_dance_points "
                                  "FROM overall_dance_results WHERE competition_id = ? AND dance_id IN (5, 6) "
                                  "ORDER BY dance_id, competitor_id"),
                   {other}),
              (QStringList{"5|1|1|' '|137|411", "5|2|2|'='|91|253", "5|3|2|'='|91|253", "6|1|1|' '|137|411",
                           "6|2|2|'='|91|273", "6|3|2|'='|91|273"}));
    // Dancer 1 has 137 × 4 = 548 and judges' points 411 × 4 = 1644. Dancers 2 and 3 have 91 × 4 =
    // 364 and 253 + 3 × 273 = 1072, with no wins and 12 judges' placings each, so they share 2nd.
    EXPECT_EQ(rows(QStringLiteral("SELECT competitor_id, placing, tie, tied, points, dance_points, total_dance_points, "
                                  "no_firsts, no_prizes FROM highland_results WHERE competition_id = ? "
                                  "ORDER BY competitor_id"),
                   {other}),
              (QStringList{"1|1|NULL|0|137|548|1644|NULL|NULL", "2|2|'='|1|91|364|1072|0|12",
                           "3|2|'='|1|91|364|1072|0|12"}));

    // A second run changes nothing in the other competition, and neither run touched the first
    // competition's rows.
    const QStringList once = competitionRows(other);
    Recalculate_Event(db(), other, p2, noProgress);
    EXPECT_EQ(competitionRows(other), once);
    EXPECT_EQ(competitionRows(comp), firstCompetition);
}

TEST_F(EventTotals, RefusesAGradedEventAndLeavesItsResults) {
    // A graded event keeps its Highland total in highland_results and its
    // dance results from its own marks: a three-judge calculation would wipe both.
    const QString graded = QStringLiteral("G1");
    addEvent(graded, QStringLiteral("H"));
    db().exec(QStringLiteral("INSERT INTO highland_results (competition_id, group_id, competitor_id, points, "
                             "dance_points, placing, tie) VALUES (?, ?, 1, 137, 274, 1, '')"),
              {comp, graded});
    db().exec(QStringLiteral("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, competitor_id, "
                             "points, placing, tie) VALUES (?, ?, 1, 1, 137, 1, '')"),
              {comp, graded});
    mark(graded, 1, 2, 90, 90, 90);
    const QStringList before = resultTables();
    // Every entry point refuses the graded event, and Recalculate_Event refuses an unknown event
    // code. All throw DbError and leave every result table as it was.
    EXPECT_THROW(Calculate_Dance_Placings(db(), comp, graded, 1), tr::DbError);
    EXPECT_THROW(Calculate_Overall_Results(db(), comp, graded, noProgress), tr::DbError);
    EXPECT_THROW(Recalculate_Event(db(), comp, graded, noProgress), tr::DbError);
    EXPECT_THROW(Scrutineer_Dance(db(), comp, graded, 1, noProgress), tr::DbError);
    EXPECT_THROW(Recalculate_Event(db(), comp, QStringLiteral("NONE"), {1}, noProgress), tr::DbError);
    EXPECT_EQ(resultTables(), before);
}

} // namespace
