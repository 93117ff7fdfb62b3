// Splitting an event by age: the logic against a real database.
#include "SetupFixtures.h"

#include "setup/SplitAges.h"

#include <tuple>

namespace {

using namespace tr::setup;

// Each test gets a fresh temporary database holding two competitions and, in `comp` only, the U12
// event marked for splitting. The second competition lets tests show that every lookup and write
// stays within one `competition_id`.
class SplitAgesTest : public trtest::TempDb {
protected:
    // The base `SetUp` runs first so that `db()` is usable before any rows are added. Every test
    // starts with exactly one `age_groups` row, the U12 event, and the `age_groups` counts of 1
    // below depend on that.
    void SetUp() override {
        TempDb::SetUp();
        comp = trtest::addCompetition(db(), QStringLiteral("Cowal"));
        other = trtest::addCompetition(db(), QStringLiteral("Braemar"));
        addEvent(comp, QStringLiteral("Under 12 Fling"), QStringLiteral("U12"), QStringLiteral("Y"));
    }
    // Events are inserted with category PRI, 4 prizes and `split_overalls` Y. `split` defaults to
    // "N", so only events given "Y" are offered for splitting. A null `parent` makes a top-level
    // event rather than a sub-event.
    void addEvent(int competition, const QString &name, const QString &code, const QString &split = QStringLiteral("N"),
                  const QVariant &parent = QVariant()) {
        trtest::insertEvent(db(), competition, name, code, QStringLiteral("PRI"),
                            {{QStringLiteral("no_prizes"), 4},
                             {QStringLiteral("split_overalls"), QStringLiteral("Y")},
                             {QStringLiteral("split_ages"), split},
                             {QStringLiteral("parent_group_id"), parent}});
    }
    // A dancer with `events` in group_id1, group_id2, ...
    void addDancer(int number, const QVariant &age, const QStringList &events, int competition = 0) {
        // A `competition` of 0 selects the fixture's `comp`, so tests pass `other` only to put a
        // dancer in the second competition.
        trtest::insertDancer(db(), competition ? competition : comp, number, age, events);
    }
    // Reads a dancer's eight event columns from `comp` as strings. A NULL column becomes an empty
    // QString, which is why tests compare against `QString()`. The dancer must exist in `comp`,
    // since the row is dereferenced without a check.
    QStringList columnsOf(int number) {
        const auto r = db().queryOne(QStringLiteral("SELECT group_id1, group_id2, group_id3, group_id4, group_id5, "
                                                    "group_id6, group_id7, group_id8 FROM competitors WHERE "
                                                    "competition_id = ? AND competitor_id = ?"),
                                     {comp, number});
        QStringList out;
        for (int k = 0; k < 8; ++k)
            out << r->at(k).toString();
        return out;
    }
    // Lists the dancers entered in `code` through `competitor_groups`, sorted ascending so they
    // can be compared with fixed lists.
    QList<int> entered(const QString &code) {
        QList<int> out;
        for (const tr::Row &r : db().query(QStringLiteral("SELECT competitor_id FROM competitor_groups WHERE "
                                                          "competition_id = ? AND group_id = ? ORDER BY 1"),
                                           {comp, code}))
            out << r[0].toInt();
        return out;
    }
    int count(const QString &sql, const tr::Params &p = {}) { return db().scalar(sql, p).toInt(); }

    int comp = 0;
    int other = 0;
};

// "BG" is left out because its flag is N, and "OT" because it belongs to the other competition.
// That leaves AR and the fixture's U12 event, in that order.
TEST_F(SplitAgesTest, OnlyEventsMarkedForSplittingAreOfferedByName) {
    addEvent(comp, QStringLiteral("Adult Reel"), QStringLiteral("AR"), QStringLiteral("Y"));
    addEvent(comp, QStringLiteral("Beginners"), QStringLiteral("BG"), QStringLiteral("N"));
    addEvent(other, QStringLiteral("Other"), QStringLiteral("OT"), QStringLiteral("Y"));
    const auto events = splitEvents(db(), comp);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].code, QStringLiteral("AR"));
    EXPECT_EQ(events[1].name, QStringLiteral("Under 12 Fling"));
}

// Dancer 2 is entered as lowercase "u12" in the eighth column and still counts, so the match
// ignores case and reaches every column. Dancer 3 counts through column 2. Dancer 4 has no age,
// dancer 5 is not entered and dancer 6 is in the other competition, so none of them count. The
// result is age 8 with 2 dancers (1 and 2) and age 10 with 1, in ascending age.
TEST_F(SplitAgesTest, AgesCountDancersEnteredInAnyColumnAndSkipThoseWithoutAge) {
    addDancer(1, 8, {QStringLiteral("U12")});
    addDancer(2, 8, {QStringLiteral("X"), QString(), QString(), QString(), QString(), QString(), QString(),
                     QStringLiteral("u12")});
    addDancer(3, 10, {QStringLiteral("X"), QStringLiteral("U12")});
    addDancer(4, QVariant(), {QStringLiteral("U12")});
    addDancer(5, 9, {QStringLiteral("X")});
    addDancer(6, 7, {QStringLiteral("U12")}, other);
    const auto ages = eventAges(db(), comp, QStringLiteral("U12"));
    ASSERT_EQ(ages.size(), 2u);
    EXPECT_EQ(ages[0].age, 8);
    EXPECT_EQ(ages[0].dancers, 2);
    EXPECT_EQ(ages[1].age, 10);
    EXPECT_EQ(ages[1].dancers, 1);
    // The format is "<age> yrs (<n> dancers)".
    EXPECT_EQ(ageText(ages[0]), QStringLiteral("8 yrs (2 dancers)"));
}

// `reset` takes (age, dancers) pairs. Selecting positions 0 and 2 picks ages 8 and 10, and the
// range also takes 9 between them: 3 + 2 + 4 = 9 dancers. Only 11 is left, and it becomes a range
// of its own, so nothing remains.
TEST_F(SplitAgesTest, ARangeTakesEveryAgeBetweenTheSelectedOnesAndTheLastAgeFollows) {
    AgePlan plan;
    plan.reset({{8, 3}, {9, 2}, {10, 4}, {11, 1}});
    ASSERT_EQ(plan.add({0, 2}), AgePlan::Result::Added);
    EXPECT_TRUE(plan.remaining().empty());
    ASSERT_EQ(plan.ranges().size(), 2u);
    EXPECT_EQ(rangeText(plan.ranges()[0]), QStringLiteral("8 - 10 yrs (9 dancers)"));
    EXPECT_EQ(rangeText(plan.ranges()[1]), QStringLiteral("11 yrs (1 dancers)"));
    // With no ages remaining, any selection gets `Empty`.
    EXPECT_EQ(plan.add({0}), AgePlan::Result::Empty);
}

// After 9 - 10 is taken, the remaining ages are 8, 11 and 12 at positions 0, 1 and 2, and each
// case's positions refer to that list.
TEST_F(SplitAgesTest, ARangeEnclosingAnotherIsRefused) {
    struct Case {
        std::vector<int> selected; // positions among 8, 11 (and 12)
        AgePlan::Result result;
    } cases[] = {
        {{0, 1}, AgePlan::Result::Overlap}, // 8 to 11 encloses 9 - 10
        {{1}, AgePlan::Result::Added},      // 11 alone
        {{0}, AgePlan::Result::Added},      // 8 alone
        {{}, AgePlan::Result::NoSelection},
    };
    // Each case builds its own plan, so a range added by one case cannot affect the next.
    for (const Case &c : cases) {
        AgePlan plan;
        plan.reset({{8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}});
        ASSERT_EQ(plan.add({1, 2}), AgePlan::Result::Added); // 9 - 10
        ASSERT_EQ(plan.remaining().size(), 3u);
        EXPECT_EQ(plan.add(c.selected), c.result);
        // A refused selection leaves all three ages and the single range. An accepted one takes a
        // single age, leaving two ages and two ranges; with two ages still remaining, nothing is
        // added on its own as happened with 11 above.
        const size_t left = c.result == AgePlan::Result::Added ? 2u : 3u;
        EXPECT_EQ(plan.remaining().size(), left);
        EXPECT_EQ(plan.ranges().size(), c.result == AgePlan::Result::Added ? 2u : 1u);
    }
}

// With these inputs the prefix is the name's first four characters ("Unde"), or the event code
// when the name is "U 9 Reel", empty, or blank.
TEST_F(SplitAgesTest, SubEventCodesFollowTheNamePrefixAndSkipCodesInUse) {
    EXPECT_EQ(subEventPrefix(QStringLiteral("Under 12 Fling"), QStringLiteral("U12")), QStringLiteral("Unde"));
    EXPECT_EQ(subEventPrefix(QStringLiteral("U 9 Reel"), QStringLiteral("U9")), QStringLiteral("U9"));
    EXPECT_EQ(subEventPrefix(QString(), QStringLiteral("U9")), QStringLiteral("U9"));
    EXPECT_EQ(subEventPrefix(QStringLiteral("    "), QStringLiteral("U9")), QStringLiteral("U9"));

    // On an empty table the first candidate is the uppercased code with its last letter advanced
    // by one: "Unde" becomes "UNDE", then "UNDF". UNDF and UNDG now exist in `comp`, so the result
    // moves on to UNDH. UNDH in the other competition does not block it.
    EXPECT_EQ(uniqueGroupCode(db(), comp, QStringLiteral("Unde")), QStringLiteral("UNDF"));
    addEvent(comp, QStringLiteral("x"), QStringLiteral("UNDF"));
    addEvent(comp, QStringLiteral("x"), QStringLiteral("UNDG"));
    addEvent(other, QStringLiteral("x"), QStringLiteral("UNDH"));
    EXPECT_EQ(uniqueGroupCode(db(), comp, QStringLiteral("Unde")), QStringLiteral("UNDH"));
    // The code given is never tested itself.
    EXPECT_EQ(uniqueGroupCode(db(), comp, QStringLiteral("UNDF")), QStringLiteral("UNDH"));
    // Besides `SplitResult::saved`, `splitEvent` signals failure by throwing `tr::DbError`, as
    // here and in the missing-event test.
    EXPECT_THROW(uniqueGroupCode(db(), comp, QString()), tr::DbError) << "an empty code has no next one";
}

// Dancer 4 has no age and dancer 5 is not in U12, so only dancers 1, 2 (age 9) and 3 (age 11) are
// placed.
TEST_F(SplitAgesTest, SavingMakesOneSubEventPerRangeAndEntersItsDancers) {
    addDancer(1, 8, {QStringLiteral("U12")});
    addDancer(2, 9, {QStringLiteral("A"), QStringLiteral("U12")});
    addDancer(3, 11, {QStringLiteral("U12")});
    addDancer(4, QVariant(), {QStringLiteral("U12")});
    addDancer(5, 9, {QStringLiteral("A")});
    const QString name = QStringLiteral("Under 12 Fling");
    // Each range is {first age, last age, dancer count}. The counts match the ages: 8 - 10 holds
    // dancers 1 and 2, and 11 holds dancer 3. Codes are given in range order, UNDF then UNDG.
    const SplitResult r = splitEvent(db(), comp, QStringLiteral("U12"), name, {{8, 10, 2}, {11, 11, 1}});
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(r.codes, (QStringList{QStringLiteral("UNDF"), QStringLiteral("UNDG")}));

    const auto rows = db().query(QStringLiteral("SELECT age_group, competition_group_id, category, no_prizes, "
                                                "split_overalls, split_ages, parent_group_id, no_overall_prizes, "
                                                "dancer_order, inc_t_fling FROM age_groups WHERE competition_id = ? "
                                                "AND parent_group_id IS NOT NULL ORDER BY 2"),
                                 {comp});
    // Sub-event names are the event name followed by the range text without its dancer count.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("Under 12 Fling 8 - 10 yrs"));
    EXPECT_EQ(rows[1][0].toString(), QStringLiteral("Under 12 Fling 11 yrs"));
    // Every sub-event copies the parent's category and points back to U12. It gets 6 prizes and 6
    // overall prizes rather than the parent's 4, is not split further, and has `dancer_order` A
    // and `inc_t_fling` Y.
    for (const tr::Row &row : rows) {
        EXPECT_EQ(row[2].toString(), QStringLiteral("PRI"));
        EXPECT_EQ(row[3].toInt(), 6);
        EXPECT_EQ(row[4].toString(), QStringLiteral("N"));
        EXPECT_EQ(row[5].toString(), QStringLiteral("N"));
        EXPECT_EQ(row[6].toString(), QStringLiteral("U12"));
        EXPECT_EQ(row[7].toInt(), 6);
        EXPECT_EQ(row[8].toString(), QStringLiteral("A"));
        EXPECT_EQ(row[9].toString(), QStringLiteral("Y"));
    }
    // Each placed dancer gets one `competitor_groups` row in their sub-event.
    EXPECT_EQ(entered(QStringLiteral("UNDF")), (QList<int>{1, 2}));
    EXPECT_EQ(entered(QStringLiteral("UNDG")), (QList<int>{3}));
    // The sub-event takes the first free column; the event itself stays.
    EXPECT_EQ(columnsOf(1).mid(0, 2), (QStringList{QStringLiteral("U12"), QStringLiteral("UNDF")}));
    EXPECT_EQ(columnsOf(2).mid(0, 3), (QStringList{QStringLiteral("A"), QStringLiteral("U12"), QStringLiteral("UNDF")}));
    EXPECT_EQ(columnsOf(4).mid(0, 2), (QStringList{QStringLiteral("U12"), QString()})) << "no age, not moved";
    EXPECT_EQ(columnsOf(5).mid(0, 2), (QStringList{QStringLiteral("A"), QString()}));
}

// Dancer 1's only free column is the seventh, which sits before U12 in the eighth. Dancer 2 has
// U12 first and E8 last, so its sub-event goes into column 2. In both cases the event column stays
// where it was.
TEST_F(SplitAgesTest, AnEventInTheEighthColumnIsKept) {
    QStringList six;
    for (int k = 1; k <= 6; ++k)
        six << QStringLiteral("E%1").arg(k);
    addDancer(1, 8, QStringList(six) << QString() << QStringLiteral("U12")); // entered through group_id8
    addDancer(2, 8, QStringList{QStringLiteral("U12"), QString(), QString(), QString(), QString(), QString(),
                                QString(), QStringLiteral("E8")});
    const SplitResult r = splitEvent(db(), comp, QStringLiteral("U12"), QStringLiteral("Under 12"), {{8, 8, 2}});
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(columnsOf(1)[6], QStringLiteral("UNDF"));
    EXPECT_EQ(columnsOf(1)[7], QStringLiteral("U12"));
    EXPECT_EQ(columnsOf(2)[1], QStringLiteral("UNDF"));
    EXPECT_EQ(columnsOf(2)[7], QStringLiteral("E8"));
    EXPECT_EQ(entered(QStringLiteral("UNDF")), (QList<int>{1, 2}));
}

// Dancer 7 has all eight columns filled, so there is nowhere to put the sub-event. The whole save
// is refused, and nothing is written even for dancer 3, who had room.
TEST_F(SplitAgesTest, ADancerInEightEventsStopsTheSaveAndNothingIsWritten) {
    QStringList eight;
    for (int k = 1; k <= 7; ++k)
        eight << QStringLiteral("E%1").arg(k);
    eight << QStringLiteral("U12");
    addDancer(7, 8, eight);
    addDancer(3, 8, {QStringLiteral("U12")});
    const SplitResult r = splitEvent(db(), comp, QStringLiteral("U12"), QStringLiteral("Under 12"), {{8, 8, 2}});
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.noRoom, QList<int>{7});
    // Still only the fixture's event: no sub-event row survives the refused save.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM age_groups")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM competitor_groups")), 0);
    EXPECT_EQ(columnsOf(3)[1], QString());
    EXPECT_EQ(columnsOf(7), eight);
}

// The first split gives UNDF (age 8) and UNDG (age 12). Rows in the marks, results, dance-name and
// prize tables, plus a trophy, are then tied to those codes to show that a resplit removes them.
TEST_F(SplitAgesTest, SplittingAgainReplacesTheEarlierSubEventsWithEverythingOfTheirs) {
    addDancer(1, 8, {QStringLiteral("U12")});
    addDancer(2, 12, {QStringLiteral("U12")});
    const QString name = QStringLiteral("Under 12");
    ASSERT_TRUE(splitEvent(db(), comp, QStringLiteral("U12"), name, {{8, 8, 1}, {12, 12, 1}}).saved);
    EXPECT_EQ(subEventCount(db(), comp, QStringLiteral("U12")), 2);
    // Marks, results and a trophy on the first split's events.
    db().exec(QStringLiteral("INSERT INTO comp_judges_results (competition_id, group_id, dance_id, competitor_id, "
                             "points_awarded1) VALUES (?, 'UNDF', 1, 1, 80)"),
              {comp});
    db().exec(QStringLiteral("INSERT INTO overall_results (competition_id, group_id, competitor_id, placing) "
                             "VALUES (?, 'UNDG', 2, 1)"),
              {comp});
    db().exec(QStringLiteral("INSERT INTO championship_dance_names (competition_id, group_id, dance_id, name) "
                             "VALUES (?, 'UNDG', 1, 'Fling')"),
              {comp});
    db().exec(QStringLiteral("INSERT INTO dance_no_prizes (competition_id, group_id, dance_id, no_prizes) VALUES "
                             "(?, 'UNDF', 1, 3)"),
              {comp});
    // The trophy itself survives the resplit, as checked below, while its link to the sub-event is
    // removed.
    trtest::insertTrophy(db(), comp, QStringLiteral("Cup"), QStringLiteral("UNDF"));
    // An unrelated event's rows stay.
    db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, group_id, competitor_id) VALUES "
                             "(?, 'U12', 1)"),
              {comp});

    // Now one range for 8 only: dancer 2 leaves the old sub-event.
    const SplitResult r = splitEvent(db(), comp, QStringLiteral("U12"), name, {{8, 8, 1}});
    // Because the old sub-events are deleted first, the single new range reuses the first free
    // code, UNDF.
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(r.codes, QStringList{QStringLiteral("UNDF")});
    EXPECT_EQ(subEventCount(db(), comp, QStringLiteral("U12")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM age_groups WHERE competition_group_id = 'UNDG'")), 0);
    EXPECT_EQ(entered(QStringLiteral("UNDF")), QList<int>{1});
    EXPECT_TRUE(entered(QStringLiteral("UNDG")).isEmpty());
    EXPECT_EQ(entered(QStringLiteral("U12")), QList<int>{1});
    // UNDF is a new sub-event even though it reuses the code, so marks entered under the old UNDF
    // are gone.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM comp_judges_results")), 0) << "old marks must not carry over";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM overall_results")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM custom_reports_groups")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM championship_dance_names")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dance_no_prizes")), 0);
    // The trophy record stays; only its sub-event links were deleted.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM custom_reports")), 1);
    EXPECT_EQ(columnsOf(1).mid(0, 3), (QStringList{QStringLiteral("U12"), QStringLiteral("UNDF"), QString()}));
    // No range covers age 12 now, so dancer 2's old UNDG column is cleared and no new code takes
    // its place.
    EXPECT_EQ(columnsOf(2).mid(0, 2), (QStringList{QStringLiteral("U12"), QString()}));
}

// GONE has no `age_groups` row, so the split throws and writes nothing. Only the fixture event
// remains, and dancer 1's second column stays empty.
TEST_F(SplitAgesTest, AnEventNoLongerStoredIsNotSplit) {
    addDancer(1, 8, {QStringLiteral("GONE")});
    EXPECT_THROW(splitEvent(db(), comp, QStringLiteral("GONE"), QStringLiteral("Gone"), {{8, 8, 1}}), tr::DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM age_groups")), 1);
    EXPECT_EQ(columnsOf(1)[1], QString());
}

TEST_F(SplitAgesTest, ANameWithAnApostropheIsStoredAsTyped) {
    // With no WHERE clause this renames every `age_groups` row, which at this point is only the
    // fixture event.
    db().exec(QStringLiteral("UPDATE age_groups SET age_group = ?"), {QStringLiteral("O'Neil Cup")});
    addDancer(1, 8, {QStringLiteral("U12")});
    const SplitResult r = splitEvent(db(), comp, QStringLiteral("U12"), QStringLiteral("O'Neil Cup"), {{8, 8, 1}});
    ASSERT_TRUE(r.saved);
    // The prefix "O'Ne" is uppercased to "O'NE" and advanced to "O'NF"; the apostrophe is kept in
    // both the code and the name.
    EXPECT_EQ(r.codes, QStringList{QStringLiteral("O'NF")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT age_group FROM age_groups WHERE parent_group_id = 'U12'")).toString(),
              QStringLiteral("O'Neil Cup 8 yrs"));
    EXPECT_EQ(entered(QStringLiteral("O'NF")), QList<int>{1});
}

// Before a new split the user is told what it deletes: each earlier
// sub-event with the marks entered and the dancers placed in it, the
// trophies that count them, and the dancers entered only in a sub-event.
TEST_F(SplitAgesTest, ANewSplitCountsWhatItWillDelete) {
    // The name's non-ASCII letter and ampersand must come through unchanged in the summary text
    // below.
    const QString name = QStringLiteral("Łucja & Co Fling");
    db().exec(QStringLiteral("UPDATE age_groups SET age_group = ?"), {name});
    addDancer(1, 8, {QStringLiteral("U12")});
    addDancer(2, 9, {QStringLiteral("U12")});
    addDancer(3, 12, {QStringLiteral("U12")});
    // Before any split, there are no sub-events to lose and the text is empty.
    EXPECT_TRUE(resplitLossText(resplitLoss(db(), comp, QStringLiteral("U12"))).isEmpty()) << "not split yet";
    const QStringList codes = splitEvent(db(), comp, QStringLiteral("U12"), name, {{8, 9, 2}, {12, 12, 1}}).codes;
    ASSERT_EQ(codes.size(), 2);
    // `young` covers 8 - 9 and `old` covers 12, following the order of the ranges.
    const QString young = codes[0], old = codes[1];
    // Graded marks (one row not marked yet), three-judge marks (one judge to go).
    for (const auto &[dancer, dance, mark] : {std::tuple{1, 1, QVariant(80)}, std::tuple{2, 1, QVariant(75.5)},
                                              std::tuple{1, 2, QVariant(70)}, std::tuple{2, 2, QVariant()}})
        db().exec(QStringLiteral("INSERT INTO comp_judges_results (competition_id, group_id, dance_id, "
                                 "competitor_id, points_awarded1) VALUES (?, ?, ?, ?, ?)"),
                  {comp, young, dance, dancer, mark});
    // Two of the three judges have marked, so this row counts as 2 marks for `old`. In `young`,
    // the NULL mark is not counted, leaving 3.
    db().exec(QStringLiteral("INSERT INTO judges_results (competition_id, group_id, dance_id, competitor_id, "
                             "points_awarded1, points_awarded2, points_awarded3) VALUES (?, ?, 1, 3, 90, 85, NULL)"),
              {comp, old});
    // Results: dancer 1 in two tables counts once.
    for (const char *table : {"overall_results", "highland_results"})
        db().exec(QStringLiteral("INSERT INTO %1 (competition_id, group_id, competitor_id, placing) VALUES "
                                 "(?, ?, 1, 1)")
                      .arg(QLatin1String(table)),
                  {comp, young});
    // Dancer 1 is placed in two tables and counts once, and dancer 2 is placed here, so `young`
    // has results for 2 dancers.
    db().exec(QStringLiteral("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, competitor_id, "
                             "placing) VALUES (?, ?, 1, 2, 2)"),
              {comp, young});
    // Trophies: two count sub-events, one the event itself, one is another competition's.
    const qint64 cup = trtest::insertTrophy(db(), comp, QStringLiteral("A & B Cup"), young);
    // The cup is linked to both sub-events, so the text lists it once with both codes.
    db().exec(QStringLiteral("INSERT INTO custom_reports_groups (id, group_id) VALUES (?, ?)"), {cup, old});
    trtest::insertTrophy(db(), comp, QStringLiteral("Best Fling"), old);
    trtest::insertTrophy(db(), comp, QStringLiteral("Whole Event"), QStringLiteral("U12"));
    trtest::insertTrophy(db(), other, QStringLiteral("Elsewhere"), young);
    // Entered in a sub-event only (a late entry made there directly).
    addDancer(4, 12, {QStringLiteral("X"), old});

    // "Whole Event" counts the parent event and "Elsewhere" belongs to the other competition, so
    // neither appears. Dancers 1 to 3 are also entered in U12, so only dancer 4 counts as entered
    // only in a sub-event.
    const ResplitLoss loss = resplitLoss(db(), comp, QStringLiteral("U12"));
    ASSERT_EQ(loss.subEvents.size(), 2u);
    EXPECT_EQ(loss.subEvents[0].code, young);
    EXPECT_EQ(loss.subEvents[0].marks, 3);
    EXPECT_EQ(loss.subEvents[0].placed, 2);
    EXPECT_EQ(loss.subEvents[1].marks, 2);
    EXPECT_EQ(loss.subEvents[1].placed, 0);
    EXPECT_EQ(loss.enteredOnlyInSubEvents, 1);
    // Lines are joined with "\r\n" and sub-event lines are indented four spaces. A sub-event with
    // no placings reads "no results", and a count of 1 takes the singular "dancer".
    EXPECT_EQ(resplitLossText(loss),
              QStringLiteral("Saving a new split deletes these age groups with their marks and results:\r\n"
                             "    Łucja & Co Fling 8 - 9 yrs (%1): 3 marks, results of 2 dancers\r\n"
                             "    Łucja & Co Fling 12 yrs (%2): 2 marks, no results\r\n"
                             "These trophies lose them: A & B Cup (%1, %2); Best Fling (%2)\r\n"
                             "1 dancer entered only in a split age group will be entered in Łucja & Co Fling and "
                             "placed by age like the others.")
                  .arg(young, old));
}

// A dancer entered only in a sub-event counts as entered in the event: the
// ages list them and a new split places them by age, so no entry is lost.
TEST_F(SplitAgesTest, ADancerEnteredOnlyInASubEventIsPlacedAgainByAge) {
    // Dancer 3 is entered through lowercase "undg" and dancer 4 through both sub-events, yet each
    // counts once at their own age. Dancer 5 has no age and is left out of the ages.
    addDancer(1, 8, {QStringLiteral("U12")});
    addDancer(2, 12, {QStringLiteral("U12")});
    const QString name = QStringLiteral("Under 12");
    ASSERT_TRUE(splitEvent(db(), comp, QStringLiteral("U12"), name, {{8, 8, 1}, {12, 12, 1}}).saved);
    addDancer(3, 12, {QStringLiteral("X"), QStringLiteral("undg")});             // the 12s only
    addDancer(4, 8, {QStringLiteral("UNDF"), QStringLiteral("UNDG")});           // both, oddly
    addDancer(5, QVariant(), {QStringLiteral("UNDF")});                         // no age

    const auto ages = eventAges(db(), comp, QStringLiteral("U12"));
    ASSERT_EQ(ages.size(), 2u);
    EXPECT_EQ(ages[0].dancers, 2); // 1 and 4
    EXPECT_EQ(ages[1].dancers, 2); // 2 and 3

    // One range for everyone: the old codes' places are taken by the event.
    const SplitResult r = splitEvent(db(), comp, QStringLiteral("U12"), name, {{8, 12, 4}});
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(r.codes, QStringList{QStringLiteral("UNDF")});
    EXPECT_EQ(entered(QStringLiteral("UNDF")), (QList<int>{1, 2, 3, 4}));
    // Only the dancers who had been entered through sub-events (3, 4 and 5) gain a U12
    // `competitor_groups` row. Dancers 1 and 2 were entered in U12 only through their columns.
    EXPECT_EQ(entered(QStringLiteral("U12")), (QList<int>{3, 4, 5}));
    EXPECT_EQ(columnsOf(3).mid(0, 3), (QStringList{QStringLiteral("X"), QStringLiteral("U12"), QStringLiteral("UNDF")}));
    EXPECT_EQ(columnsOf(4).mid(0, 3), (QStringList{QStringLiteral("U12"), QStringLiteral("UNDF"), QString()}));
    EXPECT_EQ(columnsOf(5).mid(0, 2), (QStringList{QStringLiteral("U12"), QString()})) << "kept, though not placed";
    // No dancer in `comp` is left with both of their first two columns empty, so no entry is lost.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM competitors WHERE competition_id = ? AND group_id1 IS NULL "
                                   "AND group_id2 IS NULL"),
                    {comp}),
              0);
}

} // namespace
