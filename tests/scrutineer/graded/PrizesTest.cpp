/*
 * Tests each dance's own number of prizes and whether it counts for trophies, both kept as rows
 * keyed by competition, event and dance. A dance that does not count is a row in dance_no_dancers,
 * and setting it to count again removes that row. The fewer-than-six rules write such rows. At
 * event level they apply to an event with under six entries, using its category's dances or a
 * given list. At dance level they apply to a dance with under six marks rows in the graded or the
 * three-judge table. Each test reads the stored rows back to check that repeated calls keep one
 * row and that other events' rows stay.
 */
#include "TestDb.h"

#include "scrutineer/Prizes.h"

#include <vector>

using namespace tr::scrut;

namespace {

// Category H is given dances 1 to 4, which the event-level rule uses when no dance list is passed.
class DancePrizes : public trtest::TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        comp = trtest::addCompetition(db());
        for (int dance : {1, 2, 3, 4})
            db().exec("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) VALUES (?, 'H', ?, ?)",
                      {comp, dance, dance});
    }

    // The event, of category H, and its entries.
    void enter(const QString &code, int dancers) {
        // The event row is made only the first time, so calling enter again with the same code
        // just adds entries for competitors 1 upward.
        if (db().scalar("SELECT count(*) FROM age_groups WHERE competition_id = ? AND competition_group_id = ?",
                        {comp, code}).toInt() == 0)
            db().exec("INSERT INTO age_groups (competition_id, competition_group_id, category) VALUES (?, ?, 'H')",
                      {comp, code});
        for (int c = 1; c <= dancers; ++c)
            db().exec("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) VALUES (?, ?, ?)",
                      {comp, c, code});
    }

    // Odd competitors are left unmarked and even ones get 80, so a count that skipped unmarked
    // rows would come out lower.
    void marksRows(const QString &code, int dance, int rows) {
        for (int c = 1; c <= rows; ++c)
            db().exec("INSERT INTO comp_judges_results (competition_id, group_id, dance_id, competitor_id, "
                      "points_awarded1) VALUES (?, ?, ?, ?, ?)",
                      {comp, code, dance, c, c % 2 ? QVariant() : QVariant(80.0)});
    }

    // The event's dances listed as not counting for trophies.
    std::vector<int> notCounting(const QString &code) {
        std::vector<int> ids;
        for (const tr::Row &r : db().query("SELECT dance_id FROM dance_no_dancers WHERE competition_id = ? "
                                           "AND group_id = ? ORDER BY dance_id",
                                           {comp, code}))
            ids.push_back(r[0].toInt());
        return ids;
    }

    int comp = 0;
};

} // namespace

TEST_F(DancePrizes, OwnNumberOfPrizesElseTheEvents) {
    // With no row of its own, the dance takes the number passed in, here 3.
    EXPECT_EQ(Dance_No_Prizes(db(), comp, "U12", 1, 3), 3);
    Set_Dance_No_Prizes(db(), comp, "U12", 1, 4);
    Set_Dance_No_Prizes(db(), comp, "U12", 1, 16); // chosen again: still one row
    EXPECT_EQ(Dance_No_Prizes(db(), comp, "U12", 1, 3), 16);
    EXPECT_EQ(Dance_No_Prizes(db(), comp, "U12", 2, 3), 3);
    EXPECT_EQ(Dance_No_Prizes(db(), comp, "U14", 1, 5), 5);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dance_no_prizes").toInt(), 1);

    // Zero is refused by the database, and the earlier 16 stays.
    EXPECT_THROW(Set_Dance_No_Prizes(db(), comp, "U12", 1, 0), tr::DbError);
    EXPECT_EQ(Dance_No_Prizes(db(), comp, "U12", 1, 3), 16);
}

TEST_F(DancePrizes, TrophyInclusionByHand) {
    EXPECT_TRUE(Dance_Counts_For_Trophies(db(), comp, "U12", 2));
    Set_Dance_Counts_For_Trophies(db(), comp, "U12", 2, false);
    // Setting it twice still leaves one row, as notCounting shows a single 2.
    Set_Dance_Counts_For_Trophies(db(), comp, "U12", 2, false);
    EXPECT_FALSE(Dance_Counts_For_Trophies(db(), comp, "U12", 2));
    EXPECT_TRUE(Dance_Counts_For_Trophies(db(), comp, "U12", 1));
    EXPECT_EQ(notCounting("U12"), (std::vector<int>{2}));
    Set_Dance_Counts_For_Trophies(db(), comp, "U12", 2, true);
    EXPECT_TRUE(notCounting("U12").empty());
}

TEST_F(DancePrizes, EventWithFewerThanSixEntriesCountsForNoTrophy) {
    struct Case {
        int entries;
        bool applies;
    };
    for (const Case c : {Case{0, true}, Case{3, true}, Case{5, true}, Case{6, false}, Case{9, false}}) {
        SCOPED_TRACE(c.entries);
        const QString code = QStringLiteral("E%1").arg(c.entries);
        enter(code, c.entries);
        // A hand-set row for a dance outside the category, and another event's row.
        Set_Dance_Counts_For_Trophies(db(), comp, code, 7, false);
        Set_Dance_Counts_For_Trophies(db(), comp, "OTHER", 1, false);
        // Zero entries also count as fewer than six.
        EXPECT_EQ(Apply_Event_Fewer_Than_Six(db(), comp, code), c.applies);
        // Applying replaces the event's rows with the category's four dances and drops the
        // hand-set 7. Not applying leaves the 7 as it was.
        EXPECT_EQ(notCounting(code), (c.applies ? std::vector<int>{1, 2, 3, 4} : std::vector<int>{7}));
        EXPECT_EQ(notCounting("OTHER"), (std::vector<int>{1}));
    }
    // Entries rising to six keep the rows written earlier.
    enter("E3", 6);
    // Not applying removes nothing, so the four rows written for three entries stay.
    EXPECT_FALSE(Apply_Event_Fewer_Than_Six(db(), comp, "E3"));
    EXPECT_EQ(notCounting("E3"), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(DancePrizes, DanceWithFewerThanSixMarksRowsCountsForNoTrophy) {
    marksRows("U12", 1, 5); // marked or not, every row counts
    marksRows("U12", 2, 6);
    // Running again still returns true and leaves a single row for dance 1.
    EXPECT_TRUE(Apply_Dance_Fewer_Than_Six(db(), comp, "U12", 1));
    EXPECT_TRUE(Apply_Dance_Fewer_Than_Six(db(), comp, "U12", 1));
    EXPECT_FALSE(Apply_Dance_Fewer_Than_Six(db(), comp, "U12", 2));
    EXPECT_TRUE(Apply_Dance_Fewer_Than_Six(db(), comp, "U12", 3)); // no rows at all
    EXPECT_EQ(notCounting("U12"), (std::vector<int>{1, 3}));
}

TEST_F(DancePrizes, ThreeJudgeEventsListTheirOwnDancesAndCountTheirOwnMarksRows) {
    // Event level: the dances given, not the category's (a championship's 1 to 4).
    enter("CH", 5);
    Set_Dance_Counts_For_Trophies(db(), comp, "CH", 9, false);
    // The given list, duplicate 2 included, yields one row per dance, and the hand-set 9 is
    // removed.
    EXPECT_TRUE(Apply_Event_Fewer_Than_Six(db(), comp, "CH", std::vector<int>{1, 2, 3, 4, 2}));
    EXPECT_EQ(notCounting("CH"), (std::vector<int>{1, 2, 3, 4}));
    enter("BIG", 6);
    // Six entries with a list still do not apply, and nothing is written.
    EXPECT_FALSE(Apply_Event_Fewer_Than_Six(db(), comp, "BIG", std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(notCounting("BIG").empty());

    // Dance level: three-judge marks rows live in judges_results, and each
    // table counts only its own rows.
    struct Case {
        int gradedRows;
        int threeJudgeRows;
        bool gradedApplies;
        bool threeJudgeApplies;
    };
    int dance = 10;
    // Dances 10, 11 and 12 are used in turn. Each case fills both tables so that a count reading
    // the wrong table would give the wrong answer.
    for (const Case c : {Case{6, 5, false, true}, Case{5, 6, true, false}, Case{0, 0, true, true}}) {
        SCOPED_TRACE(dance);
        marksRows("TJ", dance, c.gradedRows);
        for (int competitor = 1; competitor <= c.threeJudgeRows; ++competitor)
            db().exec("INSERT INTO judges_results (competition_id, group_id, dance_id, competitor_id) "
                      "VALUES (?, 'TJ', ?, ?)",
                      {comp, dance, competitor});
        EXPECT_EQ(Apply_Dance_Fewer_Than_Six(db(), comp, "TJ", dance, MarksTable::ThreeJudge), c.threeJudgeApplies);
        EXPECT_EQ(!Dance_Counts_For_Trophies(db(), comp, "TJ", dance), c.threeJudgeApplies);
        // Resetting the dance to count lets the graded check start again from no row.
        Set_Dance_Counts_For_Trophies(db(), comp, "TJ", dance, true);
        // Without a table named, the graded marks rows are the ones counted.
        EXPECT_EQ(Apply_Dance_Fewer_Than_Six(db(), comp, "TJ", dance), c.gradedApplies);
        EXPECT_EQ(!Dance_Counts_For_Trophies(db(), comp, "TJ", dance), c.gradedApplies);
        ++dance;
    }
}
