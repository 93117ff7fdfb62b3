/*
 * Tests graded placing, where each competitor has a single mark per dance, against a temporary
 * database. Fixture helpers insert events, category dances, marks and finished dance results, then
 * read result tables back as '|'-joined strings in insertion order. Each test runs
 * Calculate_Dance_Placings, Scrutineer_Dance, Calculate_Overall_Results or Recalculate_Event and
 * checks the written rows. Tests of failing calculations compare a sorted snapshot of every result
 * table before and after, to show that nothing changed. The expectations give places 1 to 6 the
 * points 137, 91, 71, 53, 37 and 23, and later places 0.
 */
#include "TestDb.h"

#include "platform/NumberFormat.h"
#include "scrutineer/Ranking.h"
#include "scrutineer/graded/GradedPlacing.h"
#include "scrutineer/Prizes.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace tr::scrut::graded;
using tr::scrut::NoProgress;
using tr::scrut::Set_Dance_No_Prizes;
using tr::scrut::RankingOverflow;

namespace {

using Lines = std::vector<std::string>;

// One judge's mark for one competitor. The mark is written to points_awarded1 unchanged, so a null
// QVariant becomes SQL NULL.
struct Mark {
    int competitor;
    QVariant mark; // null: not marked
};

// Records each callback as a string so a test can compare the whole sequence, for example "start
// 20", "step 0" … "step 19", "finish".
class RecordingProgress : public tr::scrut::Progress {
public:
    void start(int maximum) override { calls.push_back("start " + std::to_string(maximum)); }
    void step(int value) override { calls.push_back("step " + std::to_string(value)); }
    void finish() override { calls.push_back("finish"); }
    Lines calls;
};

// Each test starts with a fresh temporary database holding one competition, whose id is kept in
// comp.
class GradedPlacing : public trtest::TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        comp = trtest::addCompetition(db());
    }

    // competition_group_id is set to code, the value the result tables hold in group_id. By
    // default the event is not split, has six overall prizes and includes the flings ("Y").
    void addEvent(int competition, const QString &code, const QString &category, int noPrizes,
                  const QString &split = "N", int overallPrizes = 6, const QString &incTFling = "Y") {
        db().exec("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, no_prizes, "
                  "split_overalls, no_overall_prizes, inc_t_fling) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {competition, code + " name", code, category, noPrizes, split, overallPrizes, incTFling});
    }

    void setDances(int competition, const QString &category, const std::vector<int> &danceIds) {
        // orderby counts from 1 in vector order, so the category's listed order is stored, but
        // SplitGoesByDanceIdNotPosition shows the split ignores it.
        for (size_t i = 0; i < danceIds.size(); ++i)
            db().exec("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) VALUES (?, ?, ?, ?)",
                      {competition, category, danceIds[i], int(i) + 1});
    }

    void setMarks(int competition, const QString &code, int dance, const std::vector<Mark> &marks) {
        // Existing marks for the dance are deleted first, so a second call replaces the marks
        // rather than adding to them.
        db().exec("DELETE FROM comp_judges_results WHERE competition_id = ? AND group_id = ? AND dance_id = ?",
                  {competition, code, dance});
        for (const Mark &m : marks)
            db().exec("INSERT INTO comp_judges_results (competition_id, group_id, dance_id, competitor_id, "
                      "points_awarded1) VALUES (?, ?, ?, ?, ?)",
                      {competition, code, dance, m.competitor, m.mark});
    }

    // Marks for competitors 1, 2, ... in turn.
    void setMarks(int competition, const QString &code, int dance, const std::vector<double> &marks) {
        // Competitor ids follow position: {90, 80} gives competitor 1 a 90 and competitor 2 an 80.
        std::vector<Mark> m;
        for (size_t i = 0; i < marks.size(); ++i)
            m.push_back({int(i) + 1, marks[i]});
        setMarks(competition, code, dance, m);
    }

    // Writes a finished dance result directly, so totals can be tested without placing any dance.
    // Placing and tie are fixed, and only the points vary.
    void addDanceResult(int competition, const QString &code, int dance, int competitor, int points) {
        db().exec("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, competitor_id, points, "
                  "placing, tie) VALUES (?, ?, ?, ?, ?, 1, '')",
                  {competition, code, dance, competitor, points});
    }

    // Each row becomes its columns joined by '|', with NULL for nulls. An empty tie therefore
    // leaves a trailing '|': "1|137|1|" is competitor 1, 137 points, place 1, no tie.
    Lines lines(const QString &sql, const tr::Params &params) {
        Lines out;
        for (const tr::Row &r : db().query(sql, params)) {
            std::string s;
            for (int i = 0; i < r.size(); ++i) {
                if (i)
                    s += '|';
                s += r.isNull(i) ? "NULL" : tr::formatValue(r[i]).toStdString();
            }
            out.push_back(s);
        }
        return out;
    }

    // competitor|points|placing|tie in the order written.
    Lines danceResult(int competition, const QString &code, int dance) {
        // Ordering by rowid checks the order the rows were written, not just which rows exist.
        return lines("SELECT competitor_id, points, placing, tie FROM overall_dance_results WHERE competition_id = ? "
                     "AND group_id = ? AND dance_id = ? ORDER BY rowid",
                     {competition, code, dance});
    }

    // competitor|points|dance points|placing|tie in the order written.
    Lines total(const QString &table, int competition, const QString &code) {
        return lines(QStringLiteral("SELECT competitor_id, points, dance_points, placing, tie FROM %1 "
                                    "WHERE competition_id = ? AND group_id = ? ORDER BY rowid")
                         .arg(table),
                     {competition, code});
    }

    // Every result row of the database, sorted: what a calculation may change.
    Lines snapshot() {
        Lines all;
        // comp_judges_results is included so a calculation is also shown to leave the marks alone.
        for (const char *t : {"overall_dance_results", "dance_results", "overall_results", "highland_results",
                              "national_results", "dance_no_prizes", "dance_no_dancers", "comp_judges_results"}) {
            Lines l = lines(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)), {});
            for (std::string &s : l)
                all.push_back(std::string(t) + ": " + s);
        }
        // Sorting makes the comparison ignore row order, so only the contents of the tables count.
        std::sort(all.begin(), all.end());
        return all;
    }

    int comp = 0;
    // Passed where a test does not check progress calls.
    NoProgress none;
};

} // namespace

TEST_F(GradedPlacing, DanceEdgeCases) {
    struct Case {
        const char *name;
        std::vector<Mark> marks;
        int prizes;
        Lines expected;
    };
    // Case 1: the 85s tie for place 2 and both fit within three prizes. Case 2: three 85s tie for
    // place 2 with two prizes, and all are kept while 70 is dropped. Case 3: after a three-way tie
    // at 2, the next dancer is placed 5th and gets 37. Case 4: places 7 and 8 get 0 points. Case
    // 5: only marks above 0 are placed, ordered by mark.
    const std::vector<Case> cases = {
        {"tie at the last prize kept",
         {{1, 90}, {2, 85}, {3, 85}, {4, 80}},
         3,
         {"1|137|1|", "2|91|2|=", "3|91|2|="}},
        {"tied run past the limit",
         {{1, 90}, {2, 85}, {3, 85}, {4, 85}, {5, 70}},
         2,
         {"1|137|1|", "2|91|2|=", "3|91|2|=", "4|91|2|="}},
        {"place after a run",
         {{1, 95}, {2, 90}, {3, 90}, {4, 90}, {5, 85}},
         6,
         {"1|137|1|", "2|91|2|=", "3|91|2|=", "4|91|2|=", "5|37|5|"}},
        {"eight prizes",
         {{1, 99}, {2, 98}, {3, 97}, {4, 96}, {5, 95}, {6, 94}, {7, 93}, {8, 92}, {9, 91}},
         8,
         {"1|137|1|", "2|91|2|", "3|71|3|", "4|53|4|", "5|37|5|", "6|23|6|", "7|0|7|", "8|0|8|"}},
        {"marks of 0 or none never placed, highest first whatever the entry order",
         {{1, 0}, {2, QVariant()}, {3, 70}, {4, 80.5}, {5, 0.0}},
         6,
         {"4|137|1|", "3|91|2|"}},
    };
    // Each case gets its own event code (E1, E2, …) so no case sees another's rows.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QStringLiteral("E%1").arg(++n);
        addEvent(comp, code, "H", c.prizes);
        setMarks(comp, code, 1, c.marks);
        // The return value is the number of rows written.
        EXPECT_EQ(Calculate_Dance_Placings(db(), comp, code, 1), int(c.expected.size()));
        EXPECT_EQ(danceResult(comp, code, 1), c.expected);
        // Graded dance results carry no three-judge total.
        EXPECT_EQ(db().scalar("SELECT count(*) FROM overall_dance_results WHERE group_id = ? "
                              "AND total_dance_points IS NOT NULL",
                              {code}).toInt(),
                  0);
    }
}

TEST_F(GradedPlacing, UnmarkedDanceLosesItsOldRowsAndThreeJudgeRows) {
    addEvent(comp, "U12", "H", 6);
    setMarks(comp, "U12", 1, std::vector<double>{90, 80});
    setMarks(comp, "U12", 2, std::vector<double>{70, 60});
    Calculate_Dance_Placings(db(), comp, "U12", 1);
    Calculate_Dance_Placings(db(), comp, "U12", 2);
    // dance_results rows are added for both dances so the test can see which ones the placing
    // deletes.
    for (int dance : {1, 2})
        db().exec("INSERT INTO dance_results (competition_id, group_id, dance_id, result_no, competitor_id, points, "
                  "placing) VALUES (?, 'U12', ?, 1, 1, 137, 1)",
                  {comp, dance});

    // With every mark 0 or null, nothing is placed, and the earlier rows for dance 1 must go.
    setMarks(comp, "U12", 1, {Mark{1, 0}, Mark{2, QVariant()}});
    EXPECT_EQ(Calculate_Dance_Placings(db(), comp, "U12", 1), 0);
    EXPECT_TRUE(danceResult(comp, "U12", 1).empty());
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dance_results WHERE dance_id = 1").toInt(), 0);
    // The event's other dance keeps everything.
    EXPECT_EQ(danceResult(comp, "U12", 2), (Lines{"1|137|1|", "2|91|2|"}));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dance_results WHERE dance_id = 2").toInt(), 1);
}

// The event gives two prizes per dance. Set_Dance_No_Prizes overrides this for dances 7 and 1, and
// dance 6 keeps the event's number.
TEST_F(GradedPlacing, EachDancePlacesItsOwnNumberOfPrizes) {
    addEvent(comp, "U10", "PRI", 2);
    setDances(comp, "PRI", {6, 7, 1});
    const std::vector<double> nine = {99, 98, 97, 96, 95, 94, 93, 92, 91};
    for (int dance : {6, 7, 1})
        setMarks(comp, "U10", dance, nine);
    Set_Dance_No_Prizes(db(), comp, "U10", 7, 4);
    Set_Dance_No_Prizes(db(), comp, "U10", 1, 16);

    Recalculate_Event(db(), comp, "U10", none);
    EXPECT_EQ(danceResult(comp, "U10", 6).size(), 2u);
    EXPECT_EQ(danceResult(comp, "U10", 7).size(), 4u);
    EXPECT_EQ(danceResult(comp, "U10", 1).size(), 9u); // 16 prizes, nine marked

    // A dance outside the category is not the event's: its marks stay unplaced.
    setMarks(comp, "U10", 8, nine);
    Recalculate_Event(db(), comp, "U10", none);
    EXPECT_TRUE(danceResult(comp, "U10", 8).empty());

    // Placing one dance alone uses the same numbers.
    Set_Dance_No_Prizes(db(), comp, "U10", 7, 3);
    Calculate_Dance_Placings(db(), comp, "U10", 7);
    EXPECT_EQ(danceResult(comp, "U10", 7).size(), 3u);
    // An explicit fifth argument sets the number placed, here 5 rather than the event's 2. The
    // return value counts the rows written.
    EXPECT_EQ(Calculate_Dance_Placings(db(), comp, "U10", 6, 5), 5);
}

// Each dance's points are summed into dance_points, and the points column gets the points for the
// overall place.
TEST_F(GradedPlacing, EventTotals) {
    struct Case {
        const char *name;
        // competitor -> dance points of each dance
        std::vector<std::vector<int>> points;
        int overallPrizes;
        Lines expected;
    };
    // Case 1: 274, 228, 228 and 162 give places 1, 2=, 2= and 4, and the fourth gets 53. Case 2:
    // five dancers with 0 tie for place 3, each getting 71, and all seven are kept although there
    // are six overall prizes. Competitors 5 and 7 have only one dance. Case 3: two overall prizes
    // leave two rows.
    const std::vector<Case> cases = {
        {"274, 228, 228, 162",
         {{137, 137}, {137, 91}, {91, 137}, {91, 71}},
         6,
         {"1|137|274|1|", "2|91|228|2|=", "3|91|228|2|=", "4|53|162|4|"}},
        {"dancers with 0 points are placed too",
         {{137, 137}, {91, 91}, {0, 0}, {0, 0}, {0}, {0, 0}, {0}},
         6,
         {"1|137|274|1|", "2|91|182|2|", "3|71|0|3|=", "4|71|0|3|=", "5|71|0|3|=", "6|71|0|3|=",
          "7|71|0|3|="}},
        {"overall prizes limit the places",
         {{137, 137}, {91, 91}, {71, 71}, {71, 53}},
         2,
         {"1|137|274|1|", "2|91|182|2|"}},
    };
    // The dances the results are of: only the category's count.
    setDances(comp, "H", {1, 2});
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QStringLiteral("T%1").arg(++n);
        addEvent(comp, code, "H", 6, "N", c.overallPrizes);
        for (size_t i = 0; i < c.points.size(); ++i)
            for (size_t d = 0; d < c.points[i].size(); ++d)
                addDanceResult(comp, code, int(d) + 1, int(i) + 1, c.points[i][d]);
        // The totals are built only from the overall_dance_results rows added above, and no marks
        // exist.
        Calculate_Overall_Results(db(), comp, code, none);
        EXPECT_EQ(total("overall_results", comp, code), c.expected);
    }
}

TEST_F(GradedPlacing, FlingsCountInNoTotalWhenExcluded) {
    // Added so Fling_Exclusion can be seen to pick up a dance outside the two checked below.
    db().exec("INSERT INTO dances (dance_id, dance) VALUES (18, 'special fling')");
    // Only exactly "N" excludes: lower-case "n" includes the flings just as "Y" does.
    EXPECT_EQ(Fling_Exclusion(db(), "N"), (std::vector<int>{16, 17, 18}));
    EXPECT_TRUE(Fling_Exclusion(db(), "n").empty());
    EXPECT_TRUE(Fling_Exclusion(db(), "Y").empty());

    setDances(comp, "H", {1, 16, 18});
    struct Case {
        const char *incTFling;
        Lines overall;
    };
    // Dancer 1 wins the Highland Fling; dancer 2 wins both flings.
    const std::vector<Case> cases = {
        {"N", {"1|137|137|1|", "2|91|91|2|"}},
        {"n", {"2|137|365|1|", "1|91|319|2|"}},
        {"Y", {"2|137|365|1|", "1|91|319|2|"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.incTFling);
        // Event codes compare without regard to case, so number them.
        const QString code = QStringLiteral("F%1").arg(++n);
        // The fourth argument sets the number of overall prizes, and the last sets inc_t_fling.
        addEvent(comp, code, "H", 6, "N", 6, c.incTFling);
        setMarks(comp, code, 1, std::vector<double>{90, 80});
        setMarks(comp, code, 16, std::vector<double>{80, 90});
        setMarks(comp, code, 18, std::vector<double>{80, 90});
        Recalculate_Event(db(), comp, code, none);
        // The flings are still placed.
        EXPECT_EQ(danceResult(comp, code, 16), (Lines{"2|137|1|", "1|91|2|"}));
        EXPECT_EQ(danceResult(comp, code, 18), (Lines{"2|137|1|", "1|91|2|"}));
        EXPECT_EQ(total("overall_results", comp, code), c.overall);
    }
}

TEST_F(GradedPlacing, SplitGoesByDanceIdNotPosition) {
    // The category lists National dances first; the Trophy Fling (16) is left out.
    setDances(comp, "PRI", {6, 1, 7, 2, 16});
    addEvent(comp, "S", "PRI", 6, "Y", 6, "N");
    setMarks(comp, "S", 6, std::vector<double>{90, 80, 70});
    setMarks(comp, "S", 7, std::vector<double>{90, 80, 70});
    setMarks(comp, "S", 1, std::vector<double>{70, 80, 90});
    setMarks(comp, "S", 2, std::vector<double>{80, 70, 90});
    setMarks(comp, "S", 16, std::vector<double>{70, 90, 80});
    // Worked totals: Highland uses dances 1 and 2, so competitor 3 has 137+137=274, while
    // competitors 1 and 2 both have 162. National uses 6 and 7, giving 274, 182 and 142. Overall
    // adds both, and dance 16 counts in none, giving 436, 416 and 344.
    Recalculate_Event(db(), comp, "S", none);

    EXPECT_EQ(total("highland_results", comp, "S"), (Lines{"3|137|274|1|", "1|91|162|2|=", "2|91|162|2|="}));
    EXPECT_EQ(total("national_results", comp, "S"), (Lines{"1|137|274|1|", "2|91|182|2|", "3|71|142|3|"}));
    EXPECT_EQ(total("overall_results", comp, "S"), (Lines{"1|137|436|1|", "3|91|416|2|", "2|71|344|3|"}));
}

TEST_F(GradedPlacing, OnlyExactlyYSplitsAndOtherwiseStaleSplitRowsGo) {
    setDances(comp, "H", {1, 6});
    int n = 0;
    // Only "Y" splits. Lower-case "y" behaves like "N" and removes the event's Highland and
    // National rows.
    for (const QString split : {"Y", "y", "N"}) {
        SCOPED_TRACE(split.toStdString());
        const QString code = QStringLiteral("X%1").arg(++n);
        // The event's split setting comes from the loop value.
        addEvent(comp, code, "H", 6, split);
        setMarks(comp, code, 1, std::vector<double>{90, 80});
        setMarks(comp, code, 6, std::vector<double>{80, 90});
        // Rows left from a time when the event split differently, and another event's.
        for (const char *t : {"highland_results", "national_results"})
            for (const QString &g : {code, QStringLiteral("OTHER")})
                db().exec(QStringLiteral("INSERT INTO %1 (competition_id, group_id, competitor_id, points, "
                                         "dance_points, placing, tie) VALUES (?, ?, 9, 137, 999, 1, '')")
                              .arg(QLatin1String(t)),
                          {comp, g});
        Recalculate_Event(db(), comp, code, none);
        if (split == "Y") {
            EXPECT_EQ(total("highland_results", comp, code), (Lines{"1|137|137|1|", "2|91|91|2|"}));
            EXPECT_EQ(total("national_results", comp, code), (Lines{"2|137|137|1|", "1|91|91|2|"}));
        } else {
            EXPECT_TRUE(total("highland_results", comp, code).empty());
            EXPECT_TRUE(total("national_results", comp, code).empty());
        }
        // Dance 1 favours competitor 1 and dance 6 competitor 2, so both have 137+91=228 and tie
        // for first.
        EXPECT_EQ(total("overall_results", comp, code), (Lines{"1|137|228|1|=", "2|137|228|1|="}));
    }
    // "OTHER" collects one planted row per table on each of the three loops, and all three must
    // survive.
    EXPECT_EQ(total("highland_results", comp, "OTHER").size(), 3u);
    EXPECT_EQ(total("national_results", comp, "OTHER").size(), 3u);
}

TEST_F(GradedPlacing, OverflowLeavesPreviousResultsIntact) {
    setDances(comp, "H", {1, 2});
    addEvent(comp, "BIG", "H", 6);
    // spread gives the 23 dancers the distinct marks 90 down to 68, while tiedTop gives all 23 the
    // same mark.
    std::vector<double> spread, tiedTop(23, 95);
    for (int i = 0; i < 23; ++i)
        spread.push_back(90 - i);
    setMarks(comp, "BIG", 1, spread);
    setMarks(comp, "BIG", 2, spread);
    Recalculate_Event(db(), comp, "BIG", none);
    const Lines danceBefore = danceResult(comp, "BIG", 1);
    ASSERT_EQ(danceBefore.size(), 6u);

    // 23 share the top mark: the 22nd row is refused, whichever calculation meets it.
    setMarks(comp, "BIG", 1, tiedTop);
    // A one-judge row the placing deletes first: it must come back too.
    db().exec("INSERT INTO dance_results (competition_id, group_id, dance_id, result_no, competitor_id, points, "
              "placing) VALUES (?, 'BIG', 1, 1, 1, 137, 1)",
              {comp});
    const Lines before = snapshot();
    RecordingProgress progress;
    EXPECT_THROW(Scrutineer_Dance(db(), comp, "BIG", 1, progress), RankingOverflow);
    // Even when the calculation throws, the progress display gets its finish call.
    EXPECT_EQ(progress.calls.back(), "finish"); // the display never stays on show
    EXPECT_THROW(Calculate_Dance_Placings(db(), comp, "BIG", 1), RankingOverflow);
    EXPECT_THROW(Recalculate_Event(db(), comp, "BIG", none), RankingOverflow);
    // The unchanged snapshot includes the planted dance_results row and the old placing of dance
    // 1.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(danceResult(comp, "BIG", 1), danceBefore);

    // A Highland total tied 22 ways overflows too, after the overall total
    // has been rewritten: every total keeps its old rows.
    addEvent(comp, "TIE", "H", 6, "Y");
    for (int c = 1; c <= 22; ++c) {
        addDanceResult(comp, "TIE", 1, c, 23);
        addDanceResult(comp, "TIE", 6, c, c);
    }
    // An earlier overall row that the failing calculation must leave in place.
    db().exec("INSERT INTO overall_results (competition_id, group_id, competitor_id, points, dance_points, placing, "
              "tie) VALUES (?, 'TIE', 5, 137, 23, 1, '')",
              {comp});
    const Lines tieBefore = snapshot();
    // The snapshot taken just before must match afterwards, although the overall total was
    // rewritten before the Highland total overflowed.
    EXPECT_THROW(Calculate_Overall_Results(db(), comp, "TIE", none), RankingOverflow);
    EXPECT_EQ(snapshot(), tieBefore);

    // The database is still usable: a good calculation goes through.
    setMarks(comp, "BIG", 1, spread);
    EXPECT_NO_THROW(Scrutineer_Dance(db(), comp, "BIG", 1, none));
    EXPECT_EQ(danceResult(comp, "BIG", 1), danceBefore);
}

// Two competitions each have events A and B with identical marks, three prizes and a split, so a
// leak across competition or event codes would show.
TEST_F(GradedPlacing, RepeatableAndConfinedToItsDanceEventAndCompetition) {
    const int other = trtest::addCompetition(db(), "Other Games");
    for (int c : {comp, other}) {
        setDances(c, "H", {1, 2, 6});
        for (const QString code : {"A", "B"}) {
            addEvent(c, code, "H", 3, "Y");
            setMarks(c, code, 1, std::vector<double>{70, 80, 90, 80});
            setMarks(c, code, 2, std::vector<double>{90, 85, 85, 60});
            setMarks(c, code, 6, std::vector<double>{60, 75, 80, 85});
            Recalculate_Event(db(), c, code, none);
        }
    }
    const Lines all = snapshot();
    // In dance 2, competitor 1 wins with 90, the two 85s tie at 2, and with three prizes the 60 is
    // not placed.
    EXPECT_EQ(danceResult(comp, "A", 2), (Lines{"1|137|1|", "2|91|2|=", "3|91|2|="}));

    // Same marks again: identical rows.
    Scrutineer_Dance(db(), comp, "A", 1, none);
    Recalculate_Event(db(), comp, "A", none);
    EXPECT_EQ(snapshot(), all);

    // New marks in one dance: only that dance and its event's totals change.
    auto outside = [&] {
        // Collects every dance row except dance 1 of event A in this competition, and every total
        // except event A's. Rows of event A in the other competition are included.
        Lines l = lines("SELECT * FROM overall_dance_results WHERE NOT (competition_id = ? AND group_id = 'A' "
                        "AND dance_id = 1) ORDER BY competition_id, group_id, dance_id, rowid",
                        {comp});
        for (const char *t : {"overall_results", "highland_results", "national_results"})
            for (const std::string &s : lines(QStringLiteral("SELECT * FROM %1 WHERE NOT (competition_id = ? AND "
                                                             "group_id = 'A') ORDER BY rowid")
                                                  .arg(QLatin1String(t)),
                                              {comp}))
                l.push_back(t + std::string(": ") + s);
        return l;
    };
    const Lines untouched = outside();
    // The new marks place competitors 1, 4 and 3 in dance 1 with three prizes.
    setMarks(comp, "A", 1, std::vector<double>{99, 10, 20, 30});
    Scrutineer_Dance(db(), comp, "A", 1, none);
    EXPECT_EQ(outside(), untouched);
    EXPECT_EQ(danceResult(comp, "A", 1), (Lines{"1|137|1|", "4|91|2|", "3|71|3|"}));
    // Scrutineer_Dance also rewrote the totals. Competitor 1 has 137+137+0=274, competitor 3 has
    // 71+91+91=253, competitor 4 has 91+0+137=228 and competitor 2 has 0+91+71=162.
    EXPECT_EQ(total("overall_results", comp, "A"),
              (Lines{"1|137|274|1|", "3|91|253|2|", "4|71|228|3|", "2|53|162|4|"}));
}

TEST_F(GradedPlacing, ProgressRunsAroundEveryTotal) {
    addEvent(comp, "P", "H", 6);
    RecordingProgress progress;
    // The event has no results at all, yet progress still runs.
    Calculate_Overall_Results(db(), comp, "P", progress);
    // The count is 20 even with nothing to total, and the steps run from 0 to 19.
    Lines expected = {"start 20"};
    for (int i = 0; i < 20; ++i)
        expected.push_back("step " + std::to_string(i));
    expected.push_back("finish");
    EXPECT_EQ(progress.calls, expected);
}

TEST_F(GradedPlacing, RefusesThreeJudgeEventsAndUnknownEvents) {
    // These categories must be refused, and an upper-case and a lower-case one are both tried.
    for (const QString cat : {"PS", "c"}) {
        const QString code = "J" + cat;
        addEvent(comp, code, cat, 6, "N");
        db().exec("INSERT INTO highland_results (competition_id, group_id, competitor_id, points, dance_points, "
                  "placing, tie, tied) VALUES (?, ?, 1, 137, 411, 1, '', 0)",
                  {comp, code});
        addDanceResult(comp, code, 1, 1, 137);
        // The snapshot includes the planted Highland and dance rows, which must survive each
        // refusal.
        const Lines before = snapshot();
        EXPECT_THROW(Calculate_Overall_Results(db(), comp, code, none), tr::DbError);
        EXPECT_THROW(Calculate_Dance_Placings(db(), comp, code, 1), tr::DbError);
        EXPECT_THROW(Recalculate_Event(db(), comp, code, none), tr::DbError);
        EXPECT_EQ(snapshot(), before);
    }
    // An event code with no age_groups row is refused in the same way.
    EXPECT_THROW(Recalculate_Event(db(), comp, "NONE", none), tr::DbError);
}

TEST_F(GradedPlacing, AMarkThatIsNotANumberStopsThePlacing) {
    setDances(comp, "H", {1});
    addEvent(comp, "TXT", "H", 6);
    setMarks(comp, "TXT", 1, std::vector<double>{90, 80, 70});
    Recalculate_Event(db(), comp, "TXT", none);
    const Lines before = snapshot();
    // Text in the marks column sorts above every number: ranked as 0 it would
    // take first place and push the real winner into a tie.
    db().exec("UPDATE comp_judges_results SET points_awarded1 = 'abc' WHERE competitor_id = 3");
    const Lines marked = snapshot();
    // The whole dance is refused rather than placing the text as some number.
    EXPECT_THROW(Scrutineer_Dance(db(), comp, "TXT", 1, none), tr::scrut::RankingInputError);
    // The snapshot taken after the text was written must still match, so the earlier placing
    // stays.
    EXPECT_EQ(snapshot(), marked);
    EXPECT_EQ(danceResult(comp, "TXT", 1), (Lines{"1|137|1|", "2|91|2|", "3|71|3|"}));
    // Shows the UPDATE really changed a mark. Without it, the comparisons above could pass without
    // testing anything.
    ASSERT_NE(marked, before);
}
