// What the premiership window reads and writes: marks rows and their
// write-back, the event list and selection, judge places, the random order
// and the event's own dance names.
#include "ThreeJudgeFixture.h"

#include "scrutineer/threejudge/DanceNames.h"
#include "scrutineer/premiership/JudgeAssignment.h"
#include "scrutineer/premiership/PremiershipEvent.h"
#include "scrutineer/premiership/RandomOrder.h"
#include "scrutineer/threejudge/ThreeJudge.h"
#include "scrutineer/threejudge/ThreeJudgeMarks.h"

#include <cmath>
#include <optional>
#include <set>
#include <tuple>

using namespace tr::scrut::premiership;

using namespace tr::scrut::threejudge;

namespace {

const QString kEvent = QStringLiteral("P1");
const QString kOther = QStringLiteral("P2");

// Each test has event P1 of category PS with dances 1 to 4. Dancers and entries are added only
// where a test asks for them.
class PremiershipLogic : public trtest::ThreeJudgeDb {
protected:
    void SetUp() override {
        ThreeJudgeDb::SetUp();
        addEvent(kEvent, QStringLiteral("PS"));
    }

    // Adds a competitor as Ann No<number>. registered defaults to 1; a null leaves the dancer out
    // of Load_Marks_Rows' filtered list.
    void dancer(int number, const QVariant &registered = 1) {
        db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, "
                                 "registered) VALUES (?, ?, 'Ann', ?, ?)"),
                  {comp, number, QStringLiteral("No%1").arg(number), registered});
    }
    // Enters a competitor in an event. The competitor row is separate, so an entry can exist
    // without one.
    void enter(int number, const QString &event = kEvent) {
        db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                 "VALUES (?, ?, ?)"),
                  {comp, number, event});
    }
    // The three judges' marks of one dance, by competitor, as text joined by | with nulls shown as
    // NULL.
    QStringList marksOf(const QString &event, int dance = 1) {
        return rows(QStringLiteral("SELECT competitor_id, points_awarded1, points_awarded2, points_awarded3 "
                                   "FROM judges_results WHERE competition_id = ? AND group_id = ? AND dance_id = ? "
                                   "ORDER BY competitor_id"),
                    {comp, event, dance});
    }
    // Which dances each competitor has a marks row in, marks aside.
    QStringList keysOf(const QString &event) {
        return rows(QStringLiteral("SELECT dance_id, competitor_id FROM judges_results WHERE competition_id = ? "
                                   "AND group_id = ? ORDER BY dance_id, competitor_id"),
                    {comp, event});
    }
};

TEST(MarkCheck, AcceptsEmptyDisqualifiedAndMarksThatRoundTo0To100) {
    using R = MarkCheck::Result;
    struct Case {
        const char *text;
        R result;
        double value; // what is stored
    };
    // Rounding examples: 100.5 rounds to 100 and passes, 100.6 rounds to 101 and fails, and -0.5
    // rounds to 0 and passes. Spaces around a number are allowed, but not before D, and an empty
    // text is Empty, not a mark of 0.
    const std::vector<Case> cases = {
        {"", R::Empty, 0},          {"D", R::Disqualified, -1}, {"d", R::Disqualified, -1},
        {" D", R::NotANumber, 0},   {"DD", R::NotANumber, 0},   {"abc", R::NotANumber, 0},
        {"0", R::Mark, 0},          {"100", R::Mark, 100},      {"75", R::Mark, 75},
        // Only the range check rounds (halves to even); the mark keeps its fraction.
        {"100.5", R::Mark, 100.5},  {"99.5", R::Mark, 99.5},    {"100.6", R::OutOfRange, 0},
        {"-0.4", R::Mark, -0.4},    {"-0.5", R::Mark, -0.5},    {"-0.6", R::OutOfRange, 0},
        {"-1", R::OutOfRange, 0},   {"101", R::OutOfRange, 0},  {"-0", R::Mark, 0},
        {"40000", R::NotANumber, 0}, {"-40000", R::NotANumber, 0}, {"inf", R::NotANumber, 0},
        // Plain decimal text with a point, whatever the user's locale.
        {"89.75", R::Mark, 89.75},  {".5", R::Mark, 0.5},       {" 75 ", R::Mark, 75},
        {"7,5", R::NotANumber, 0},  {"1,000", R::NotANumber, 0}, {"1e2", R::NotANumber, 0},
        {"0x10", R::NotANumber, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const MarkCheck m = Check_Mark(QString::fromLatin1(c.text));
        EXPECT_EQ(m.result, c.result);
        // value is compared only when accepted() holds; the other cases' value is not checked.
        if (m.accepted()) {
            EXPECT_EQ(m.value, c.value);
        }
    }
    // -0 is stored as plain 0, without the sign bit.
    EXPECT_FALSE(std::signbit(Check_Mark(QStringLiteral("-0")).value));
    // message() gives the invalid-entry text for a non-number, the range text for an out-of-range
    // mark, and nothing for a good mark.
    EXPECT_EQ(Check_Mark(QStringLiteral("x")).message(), QString::fromLatin1(kInvalidEntryMessage));
    EXPECT_EQ(Check_Mark(QStringLiteral("101")).message(), QString::fromLatin1(kMarkRangeMessage));
    EXPECT_TRUE(Check_Mark(QStringLiteral("7")).message().isEmpty());
}

// Each text typed as judge 1's mark of the only dancer, written back as the
// grid does and placed: what is stored, and whether the judge places it.
TEST_F(PremiershipLogic, TypedMarksAreStoredAsTypedAndPlacedAsStored) {
    struct Case {
        const char *text;
        const char *stored; // NULL: refused, the earlier mark 50 stays
        bool placed;
    };
    const Case cases[] = {
        {"90.5", "90.5", true}, {"89.75", "89.75", true}, {"100.5", "100.5", true}, {"100.6", nullptr, true},
        {"-0.4", "-0.4", false}, {"0", "0", false},        {"D", "-1", false},        {"d", "-1", false},
    };
    dancer(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from a single row holding 50 from judge 1, so a refused text leaves 50
        // visible.
        db().exec(QStringLiteral("DELETE FROM judges_results"));
        mark(kEvent, 1, 1, 50);
        bool refused = false;
        try {
            // Only judge 1's text is given; the two empty texts store NULL.
            Write_Marks(db(), comp, kEvent, 1, {{1, {QString::fromLatin1(c.text), {}, {}}}});
        } catch (const tr::CellRefused &) {
            refused = true;
        }
        EXPECT_EQ(refused, c.stored == nullptr);
        EXPECT_EQ(marksOf(kEvent), QStringList{QStringLiteral("1|%1|NULL|NULL")
                                                   .arg(c.stored ? QString::fromLatin1(c.stored) : "50")});
        // Judge 1's placing row (result_no 1) appears only for the marks above 0 here. -0.4, 0 and
        // D are stored but not placed, and a refused 100.6 leaves 50, which is placed.
        Calculate_Dance_Placings(db(), comp, kEvent, 1);
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM dance_results WHERE result_no = 1")),
                  QStringList{c.placed ? "1" : "0"});
    }
}

// Half marks apart are places apart: the winner by half a mark in every dance
// wins alone, and half a mark keeps the seventh dancer out of the six prizes.
TEST_F(PremiershipLogic, HalfMarksDecideTheEventsPlacesAndItsLastPrize) {
    // With every judge giving the same mark in all four dances, the order is 90.5, 90, 88.5, 88,
    // 85, 84.5, 84. That places dancers 1, 2, 6, 7, 3 and 4, with 5 seventh.
    const char *typed[] = {"90.5", "90", "85", "84.5", "84", "88.5", "88"};
    for (int n = 1; n <= 7; ++n)
        dancer(n);
    for (int d = 1; d <= 4; ++d) {
        std::vector<MarksEdit> grid;
        for (int n = 1; n <= 7; ++n) {
            // Each dancer's row in the dance is created with no marks before the grid is written
            // into it.
            mark(kEvent, d, n, QVariant());
            const QString m = QString::fromLatin1(typed[n - 1]);
            grid.push_back({n, {m, m, m}});
        }
        ASSERT_NO_THROW(Write_Marks(db(), comp, kEvent, d, grid));
    }
    Recalculate_Event(db(), comp, kEvent);
    // Points follow the place: 137, 91, 71, 53, 37 and 23 for 1st to 6th. Half a mark is enough
    // that no two dancers share a place.
    EXPECT_EQ(rows(QStringLiteral("SELECT competitor_id, placing, tie, points FROM overall_dance_results "
                                  "WHERE dance_id = 1 ORDER BY placing")),
              (QStringList{"1|1|' '|137", "2|2|' '|91", "6|3|' '|71", "7|4|' '|53", "3|5|' '|37", "4|6|' '|23"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT competitor_id, placing, tied, points FROM highland_results "
                                  "ORDER BY placing")),
              (QStringList{"1|1|0|137", "2|2|0|91", "6|3|0|71", "7|4|0|53", "3|5|0|37", "4|6|0|23"}));
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM highland_results WHERE competitor_id = 5")).isEmpty())
        << "the seventh by half a mark wins no prize";
}

TEST_F(PremiershipLogic, SyncGivesEveryEntrantARowInEveryDanceRemovesWithdrawnAndUnknownDancersAndLeavesOtherEventsAlone) {
    addEvent(kOther, QStringLiteral("PS"));
    for (int n : {1, 2, 3, 5})
        dancer(n);
    enter(1);
    enter(2);           // new: no rows yet
    enter(5);           // already has a row in one dance only: gets one in each of the others
    enter(4);           // entered, but no competitor row: its rows go again
    enter(6);           // the same, with a row already
    mark(kEvent, 3, 6, 40);
    mark(kEvent, 1, 1, 80);
    mark(kEvent, 2, 1, 81);
    mark(kEvent, 3, 1, 82);
    mark(kEvent, 4, 1, 83);
    mark(kEvent, 2, 5, 70);
    mark(kEvent, 1, 3, 60);  // withdrawn: no longer entered
    mark(kOther, 1, 3, 50);  // another event: untouched
    mark(kOther, 1, 9, 50);  // not a competitor, but not this event
    const QStringList other = keysOf(kOther);

    // The outcome: rows for 1, 2 and 5 in every dance, keeping the marks they had, and none left
    // for 3, 4 or 6.
    Sync_Marks_Rows(db(), comp, kEvent, {1, 2, 3, 4});

    EXPECT_EQ(keysOf(kEvent), (QStringList{"1|1", "1|2", "1|5", "2|1", "2|2", "2|5", "3|1", "3|2", "3|5", "4|1",
                                           "4|2", "4|5"}));
    EXPECT_EQ(marksOf(kEvent, 1), (QStringList{"1|80|NULL|NULL", "2|NULL|NULL|NULL", "5|NULL|NULL|NULL"}));
    EXPECT_EQ(marksOf(kEvent, 2), (QStringList{"1|81|NULL|NULL", "2|NULL|NULL|NULL", "5|70|NULL|NULL"}));
    EXPECT_EQ(keysOf(kOther), other);

    // The event's own dances, when its category holds others than 1 to 4.
    enter(3);
    db().exec(QStringLiteral("DELETE FROM judges_results WHERE competitor_id = 3"));
    // Syncing with dances 5 to 8 gives re-entered dancer 3 rows there only, not in dances 1 to 4,
    // which are outside the list.
    Sync_Marks_Rows(db(), comp, kEvent, {5, 6, 7, 8});
    EXPECT_EQ(rows(QStringLiteral("SELECT dance_id FROM judges_results WHERE group_id = ? AND competitor_id = 3 "
                                  "ORDER BY dance_id"),
                   {kEvent}),
              (QStringList{"5", "6", "7", "8"}));
    // The dances no longer the event's keep their rows and marks.
    EXPECT_EQ(marksOf(kEvent, 1), (QStringList{"1|80|NULL|NULL", "2|NULL|NULL|NULL", "5|NULL|NULL|NULL"}));
}

TEST_F(PremiershipLogic, WriteBackStoresDisqualifiedEmptyAndTypedMarksByTheLoadedKey) {
    for (int n : {1, 2, 3})
        dancer(n);
    mark(kEvent, 1, 1, 80, 70, 60);
    mark(kEvent, 1, 2, -1, 55, QVariant());
    mark(kEvent, 1, 3, 10, 20, 30);
    mark(kEvent, 2, 1, 11, 12, 13);

    // Rows of dance 1 only, without the registered filter, so dance 2's row stays out.
    const auto loaded = Load_Marks_Rows(db(), comp, kEvent, 1, false);
    ASSERT_EQ(loaded.size(), 3u);
    // Cells are number, competition, event, dance, then the three marks as text: -1 shows as D and
    // a null mark as empty.
    EXPECT_EQ(loaded[1].cells(), (QStringList{"2", QString::number(comp), "P1", "1", "D", "55", ""}));

    std::vector<MarksEdit> edits;
    for (const MarksRow &r : loaded)
        edits.push_back({r.competitorId, {r.cells()[4], r.cells()[5], r.cells()[6]}});
    edits[0].marks = {QStringLiteral("d"), QString(), QStringLiteral("100.5")};
    edits[1].marks = {QStringLiteral("D"), QStringLiteral("-0.4"), QStringLiteral("42")};
    EXPECT_NO_THROW(Write_Marks(db(), comp, kEvent, 1, edits));

    // d stores -1, an empty text stores NULL, and 100.5 and -0.4 are stored as typed. Dance 2 is
    // untouched.
    EXPECT_EQ(marksOf(kEvent, 1), (QStringList{"1|-1|NULL|100.5", "2|-1|-0.4|42", "3|10|20|30"}));
    EXPECT_EQ(marksOf(kEvent, 2), (QStringList{"1|11|12|13"}));
    // Loaded again, the stored values show the same texts, with D for the typed d.
    EXPECT_EQ(Load_Marks_Rows(db(), comp, kEvent, 1, false)[0].cells().mid(4), (QStringList{"D", "", "100.5"}));
}

TEST_F(PremiershipLogic, RegisteredFilterListsOnlyRegisteredDancersAndTheirWriteBackLeavesTheOthers) {
    dancer(1, 1);
    dancer(2, QVariant());
    dancer(3, 0); // no card shown, but registered
    for (int n : {1, 2, 3})
        mark(kEvent, 1, n, 50, 50, 50);
    // With the filter on, dancers whose registered is 1 or 0 are listed; the null one is not.
    const auto shown = Load_Marks_Rows(db(), comp, kEvent, 1, true);
    std::vector<int> numbers;
    std::vector<MarksEdit> edits;
    for (const MarksRow &r : shown) {
        numbers.push_back(r.competitorId);
        edits.push_back({r.competitorId, {QStringLiteral("90"), QStringLiteral("91"), QStringLiteral("92")}});
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 3}));
    EXPECT_NO_THROW(Write_Marks(db(), comp, kEvent, 1, edits));
    // Dancer 2 was not listed, so it is not in the edits and keeps its 50s.
    EXPECT_EQ(marksOf(kEvent, 1), (QStringList{"1|90|91|92", "2|50|50|50", "3|90|91|92"}));
}

TEST_F(PremiershipLogic, FailedWriteBackStoresNothingAndNamesTheRow) {
    for (int n : {1, 2, 3})
        mark(kEvent, 1, n, 50, 50, 50);
    const QStringList before = marksOf(kEvent, 1);
    // The second edit's second mark, x, is not a number; the first edit is valid.
    std::vector<MarksEdit> edits = {{1, {"60", "60", "60"}}, {2, {"60", "x", "60"}}, {3, {"60", "60", "60"}}};

    // What each save refused: its row, its column and its cause.
    const auto refusal = [&]() -> std::optional<std::tuple<int, int, QString>> {
        try {
            Write_Marks(db(), comp, kEvent, 1, edits);
        } catch (const tr::CellRefused &e) {
            EXPECT_EQ(e.text(), QString::fromLatin1(kWriteBackMessage));
            EXPECT_EQ(e.title(), QString::fromLatin1(kValidationTitle));
            return std::tuple(e.row(), e.column(), e.cause());
        }
        return std::nullopt;
    };

    auto f = refusal();
    ASSERT_TRUE(f);
    EXPECT_EQ(std::get<0>(*f), 1);
    // Row is the edit's index and column the grid column. Marks start at column 4, so the second
    // judge's is 5. The valid first edit is not stored either.
    EXPECT_EQ(std::get<1>(*f), 5);
    EXPECT_EQ(marksOf(kEvent, 1), before);

    edits[1].marks[1] = QStringLiteral("101");
    f = refusal();
    ASSERT_TRUE(f);
    EXPECT_EQ(std::get<2>(*f), QString::fromLatin1(kMarkRangeMessage));
    EXPECT_EQ(marksOf(kEvent, 1), before);

    // The database refusing a later row takes the earlier rows back too.
    edits[1].marks[1] = QStringLiteral("60");
    // A trigger makes the database abort the update for dancer 3, which comes after dancers 1 and
    // 2.
    db().execScript(QStringLiteral("CREATE TRIGGER no3 BEFORE UPDATE ON judges_results WHEN NEW.competitor_id = 3 "
                                   "BEGIN SELECT RAISE(ABORT, 'locked'); END;"));
    f = refusal();
    ASSERT_TRUE(f);
    // The database's refusal names row 2 with column -1, meaning no single mark. Its cause starts
    // with the trigger's message, and both earlier rows are rolled back.
    EXPECT_EQ(std::get<0>(*f), 2);
    EXPECT_EQ(std::get<1>(*f), -1);
    EXPECT_TRUE(std::get<2>(*f).startsWith(QStringLiteral("locked"))) << std::get<2>(*f).toStdString();
    EXPECT_EQ(marksOf(kEvent, 1), before);
}

// Find_Number returns the index of the entry equal to the whole text, or -1. 1 finds neither 12
// nor 17, 12 does not find 012, and an empty text finds nothing.
TEST(NumberSearch, MatchesTheWholeTextOnly) {
    const QStringList numbers{"12", "17", "7", "012"};
    EXPECT_EQ(Find_Number(numbers, QStringLiteral("7")), 2);
    EXPECT_EQ(Find_Number(numbers, QStringLiteral("12")), 0);
    EXPECT_EQ(Find_Number(numbers, QStringLiteral("012")), 3);
    EXPECT_EQ(Find_Number(numbers, QStringLiteral("1")), -1);
    EXPECT_EQ(Find_Number(numbers, QString()), -1);
}

TEST_F(PremiershipLogic, EventListOrderTextAndTheFourDanceRule) {
    // age_groups is emptied so only the five events below exist.
    db().exec(QStringLiteral("DELETE FROM age_groups"));
    auto event = [&](const char *code, const char *age, const QVariant &title, int order, const char *cat) {
        db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                                 "championship_title, orderby) VALUES (?, ?, ?, ?, ?, ?)"),
                  {comp, age, code, cat, title, order});
    };
    event("A", "12 years", "Premiership", 2, "PS");
    event("B", "10 years", "Premiership", 1, "PS");
    event("C", "8 years", "Junior Prem", 2, "PS");
    event("D", "9 years", QVariant(), 3, "PS");
    event("G", "7 years", "Graded", 0, "G");
    std::vector<QString> texts, codes;
    for (const PremiershipEvent &e : Premiership_Events(db(), comp)) {
        texts.push_back(e.text);
        codes.push_back(e.code);
    }
    // Category G's event is left out. The rest follow orderby (B at 1, D at 3), and C is expected
    // before A though both have 2.
    EXPECT_EQ(codes, (std::vector<QString>{"B", "C", "A", "D"}));
    // The text is the age group, a space and the title; D's null title leaves a trailing space.
    EXPECT_EQ(texts, (std::vector<QString>{"10 years Premiership", "8 years Junior Prem", "12 years Premiership",
                                           "9 years "}));

    // The count is of the category's dances: adding dance 6 to PS makes 5, and dropping 6 and 4
    // makes 3.
    EXPECT_EQ(Event_Dance_Count(db(), comp, QStringLiteral("A")), 4);
    db().exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) "
                             "VALUES (?, 'PS', 6, 5)"),
              {comp});
    EXPECT_EQ(Event_Dance_Count(db(), comp, QStringLiteral("A")), 5);
    db().exec(QStringLiteral("DELETE FROM category_dances WHERE dance_id IN (6, 4)"));
    EXPECT_EQ(Event_Dance_Count(db(), comp, QStringLiteral("A")), 3);
}

TEST_F(PremiershipLogic, PreparingAnEventSyncsItsOwnDancesAndListsThemForASmallEvent) {
    // A category of other dances than 1 to 4, in its own order.
    addEvent(kOther, QStringLiteral("PX"), {8, 6, 5, 7});
    for (int n : {1, 2, 3}) {
        dancer(n);
        enter(n, kOther);
    }
    mark(kOther, 8, 1, 90, 90, 90);
    mark(kOther, 8, 2, 80, 80, 80);
    db().exec(QStringLiteral("UPDATE age_groups SET category = 'PS', no_overall_prizes = 4 WHERE "
                             "competition_group_id = ?"),
              {kOther});
    // Moves PX's dances into PS first. The following delete of dances below 5 then removes only
    // PS's own 1 to 4, leaving 8, 6, 5, 7 in that order.
    db().exec(QStringLiteral("UPDATE category_dances SET category_id = 'PS' WHERE category_id = 'PX'"));
    db().exec(QStringLiteral("DELETE FROM category_dances WHERE category_id = 'PS' AND dance_id < 5"));
    // A stray dance_no_dancers row for dance 1, which is not one of the event's dances.
    db().exec(QStringLiteral("INSERT INTO dance_no_dancers (competition_id, group_id, dance_id) VALUES (?, ?, 1)"),
              {comp, kOther});

    // Prepare_Event gives the dances in category order with their names, along with the age
    // group's no_overall_prizes.
    const LoadedEvent e = Prepare_Event(db(), comp, kOther);
    std::vector<int> ids;
    for (const EventDance &d : e.dances)
        ids.push_back(d.id);
    EXPECT_EQ(ids, (std::vector<int>{8, 6, 5, 7}));
    Recalculate_Event(db(), comp, kOther, ids, noProgress);
    EXPECT_EQ(e.dances[0].name, QStringLiteral("Scottish Lilt"));
    EXPECT_EQ(e.noOverallPrizes, 4);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM judges_results WHERE group_id = ?"), {kOther}),
              QStringList{"12"}); // every dancer has a row in each of the four dances
    // Only dance 8 has marks: 1 first, 2 second, 3 unplaced. An untied place text carries a
    // trailing space.
    EXPECT_EQ(Dance_Result_Rows(db(), comp, kOther, 8),
              (std::vector<QStringList>{{"1 ", "1", "Ann No1"}, {"2 ", "2", "Ann No2"}}));
    // An overall row is place, number, points, three empty columns and the name.
    EXPECT_EQ(Overall_Result_Rows(db(), comp, kOther),
              (std::vector<QStringList>{{"1", "1", "137", "", "", "", "Ann No1"}, {"2", "2", "91", "", "", "", "Ann No2"}}));
    // After preparing and recalculating, dance_no_dancers lists exactly the event's four dances;
    // dance 1's row is gone.
    EXPECT_EQ(rows(QStringLiteral("SELECT dance_id FROM dance_no_dancers WHERE group_id = ? ORDER BY dance_id"),
                   {kOther}),
              (QStringList{"5", "6", "7", "8"}));
}

// The category's fourth dance swapped after placing: the event is placed and
// totalled from its own dances' marks only, a dancer's empty marks in the new
// dance placing him nowhere in it; the old dance's marks stay, and swapped
// back it is placed as before.
TEST_F(PremiershipLogic, ADanceSwappedOutOfTheCategoryCountsForNothingAndKeepsItsMarks) {
    for (int n : {1, 2}) {
        dancer(n);
        enter(n);
    }
    // Dancer 2 wins the Reel only; dancer 1 every other dance.
    for (int d = 1; d <= 4; ++d) {
        // In dance 4 dancer 1 gets 70 and dancer 2 gets 90; in the other dances they get 90 and
        // 80.
        mark(kEvent, d, 1, d == 4 ? 70 : 90, d == 4 ? 70 : 90, d == 4 ? 70 : 90);
        mark(kEvent, d, 2, d == 4 ? 90 : 80, d == 4 ? 90 : 80, d == 4 ? 90 : 80);
    }
    const auto placeEvent = [&] {
        const LoadedEvent e = Prepare_Event(db(), comp, kEvent);
        std::vector<int> ids;
        for (const EventDance &d : e.dances)
            ids.push_back(d.id);
        Recalculate_Event(db(), comp, kEvent, ids, noProgress);
    };
    placeEvent();
    const QStringList withReel = resultTables();
    const QStringList totals = rows(QStringLiteral("SELECT competitor_id, dance_points FROM highland_results "
                                                   "ORDER BY competitor_id"));
    // Dancer 1 has 137 × 3 + 91 = 502 championship points and dancer 2 has 91 × 3 + 137 = 410.
    ASSERT_EQ(totals, (QStringList{"1|502", "2|410"}));

    // Dance 6 takes dance 4's place in PS. Its marks rows come out empty, so no one is placed in
    // it.
    db().exec(QStringLiteral("UPDATE category_dances SET dance_id = 6 WHERE category_id = 'PS' AND dance_id = 4"));
    placeEvent();
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT dance_id FROM overall_dance_results ORDER BY 1")),
              (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM dance_results WHERE dance_id = 4")).isEmpty());
    // The totals now count dances 1 to 3 only: 137 × 3 = 411 and 91 × 3 = 273.
    EXPECT_EQ(rows(QStringLiteral("SELECT competitor_id, dance_points FROM highland_results ORDER BY competitor_id")),
              (QStringList{"1|411", "2|273"}));
    EXPECT_EQ(marksOf(kEvent, 4), (QStringList{"1|70|70|70", "2|90|90|90"}));
    EXPECT_EQ(marksOf(kEvent, 6), (QStringList{"1|NULL|NULL|NULL", "2|NULL|NULL|NULL"}));

    db().exec(QStringLiteral("UPDATE category_dances SET dance_id = 4 WHERE category_id = 'PS' AND dance_id = 6"));
    // With dance 4 back, every result table comes out as it was with the Reel.
    placeEvent();
    EXPECT_EQ(resultTables(), withReel);
}

TEST_F(PremiershipLogic, DanceResultRowsShowTiesAndLeaveOutTheUnplaced) {
    for (int n = 1; n <= 8; ++n) {
        dancer(n);
        // Marks fall by 5 per dancer: 85, 80, down to 50.
        mark(kEvent, 1, n, 90 - n * 5, 90 - n * 5, 90 - n * 5);
    }
    // Dancers 2 and 3 both get 80 and tie; dancer 2's own mark was already 80.
    db().exec(QStringLiteral("UPDATE judges_results SET points_awarded1 = 80, points_awarded2 = 80, "
                             "points_awarded3 = 80 WHERE competitor_id IN (2, 3)"));
    tr::scrut::threejudge::Recalculate_Event(db(), comp, kEvent);
    QStringList places;
    for (const QStringList &r : Dance_Result_Rows(db(), comp, kEvent, 1))
        places << r[0] + QLatin1Char('/') + r[1];
    // Tied places show as 2=, others with a trailing space. Place 3 is skipped, and 7 and 8, below
    // sixth, get no row.
    EXPECT_EQ(places, (QStringList{"1 /1", "2=/2", "2=/3", "4 /4", "5 /5", "6 /6"}));
}

TEST_F(PremiershipLogic, JudgeListFollowsTheOrderSettingAndEachPlaceHoldsOneJudge) {
    auto judge = [&](const char *fore, const char *sur) {
        db().exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, ?, ?)"),
                  {comp, fore, sur});
        // The new judge's id, used to check the assignments.
        return int(db().lastInsertId());
    };
    const int mary = judge("Mary", "Young");
    const int alan = judge("Alan", "Brown");
    const int zoe = judge("Zoe", "Brown");
    auto texts = [&](bool surnameFirst) {
        QStringList out;
        for (const JudgeEntry &j : Judge_List(db(), comp, surnameFirst))
            out << j.text;
        return out;
    };
    // Judges are listed by surname, then forename, whichever name comes first in the text.
    EXPECT_EQ(texts(false), (QStringList{"Alan Brown", "Zoe Brown", "Mary Young"}));
    EXPECT_EQ(texts(true), (QStringList{"Brown Alan", "Brown Zoe", "Young Mary"}));

    EXPECT_EQ(Assign_Judge(db(), comp, kEvent, 1, 2, mary), QStringLiteral("Mary Young"));
    // Alan replaces Mary at place 2 of dance 1, one judge to a place, and he can also hold place
    // 3.
    Assign_Judge(db(), comp, kEvent, 1, 2, alan);
    Assign_Judge(db(), comp, kEvent, 1, 3, alan);
    Assign_Judge(db(), comp, kEvent, 2, 2, zoe);
    EXPECT_EQ(rows(QStringLiteral("SELECT dance_id, result_no, judge_id FROM judges_results_judges "
                                  "ORDER BY dance_id, result_no")),
              (QStringList{QStringLiteral("1|2|%1").arg(alan), QStringLiteral("1|3|%1").arg(alan),
                           QStringLiteral("2|2|%1").arg(zoe)}));
    // Names by place, index 0 for result_no 1, empty where no judge is assigned.
    const auto names = Assigned_Judge_Names(db(), comp, kEvent, 1);
    EXPECT_EQ(names[0], QString());
    EXPECT_EQ(names[1], QStringLiteral("Alan Brown"));
    EXPECT_EQ(names[2], QStringLiteral("Alan Brown"));
}

TEST_F(PremiershipLogic, RandomOrderNumbersOnlyTheListedDancersWithDistinctNumbers) {
    for (int n = 1; n <= 10; ++n)
        for (int d = 1; d <= 4; ++d)
            mark(kEvent, d, n, QVariant());
    // Dancer 10 has a set order and is not listed, so its orders must stay -5.
    db().exec(QStringLiteral("UPDATE judges_results SET orderby = -5 WHERE competitor_id = 10"));
    std::vector<int> shown{1, 2, 3, 4, 5, 6, 7, 8, 9};
    Draw_Random_Order(db(), comp, kEvent, {1, 2, 3, 4}, shown);
    const QStringList orders = rows(QStringLiteral("SELECT orderby FROM judges_results WHERE competitor_id < 10"));
    // 9 listed dancers × 4 dances = 36 rows, each with a distinct whole number from 1 to
    // kHighestOrder.
    ASSERT_EQ(orders.size(), 36);
    std::set<int> distinct;
    for (const QString &o : orders) {
        const int v = o.toInt();
        EXPECT_TRUE(v >= 1 && v <= kHighestOrder) << v;
        EXPECT_EQ(o, QString::number(v)); // whole numbers
        distinct.insert(v);
    }
    EXPECT_EQ(distinct.size(), 36u);
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT orderby FROM judges_results WHERE competitor_id = 10")),
              QStringList{"-5"});

    const QStringList before = table(QStringLiteral("judges_results"));
    // An empty list writes nothing.
    Draw_Random_Order(db(), comp, kEvent, {1, 2, 3, 4}, {});
    EXPECT_EQ(table(QStringLiteral("judges_results")), before);
    // Random_Order_Limit(4) is 250. A list of 251 dancers for the four dances throws Failure and
    // leaves every row as it was.
    EXPECT_EQ(Random_Order_Limit(4), 250);
    std::vector<int> tooMany(251);
    for (int i = 0; i < 251; ++i)
        tooMany[size_t(i)] = i + 1;
    EXPECT_THROW(Draw_Random_Order(db(), comp, kEvent, {1, 2, 3, 4}, tooMany), tr::Failure);
    EXPECT_EQ(table(QStringLiteral("judges_results")), before);
}

TEST_F(PremiershipLogic, DanceNamesSaveDefaultApostropheAndAFailedSaveKeepsTheOldName) {
    addEvent(kOther, QStringLiteral("PS"));
    // Local wrapper that returns the four names instead of filling a caller's array.
    const auto Load_Dance_Names = [](tr::Database &d, int c, const QString &event) {
        std::array<QString, 4> names;
        tr::scrut::threejudge::Load_Dance_Names(d, c, event, names);
        return names;
    };
    // Names are saved per event, so P2's dance 1 is kept apart from P1's.
    EXPECT_TRUE(Save_Dance_Name(db(), comp, kEvent, 1, QStringLiteral("fling")));  // another case: its own name
    EXPECT_TRUE(Save_Dance_Name(db(), comp, kEvent, 2, QStringLiteral("Gillie Callum's")));
    EXPECT_TRUE(Save_Dance_Name(db(), comp, kOther, 1, QStringLiteral("Other")));
    auto names = Load_Dance_Names(db(), comp, kEvent);
    EXPECT_EQ(names[0], QStringLiteral("fling"));
    EXPECT_EQ(names[1], QStringLiteral("Gillie Callum's"));
    // Dance 3 has no saved name and loads the default, Seann Truibhas.
    EXPECT_EQ(names[2], QStringLiteral("Seann Truibhas"));

    // One character over kDanceNameLength throws DbError and keeps the earlier name; exactly
    // kDanceNameLength is saved.
    EXPECT_THROW(Save_Dance_Name(db(), comp, kEvent, 2, QString(kDanceNameLength + 1, QLatin1Char('x'))),
                 tr::DbError);
    EXPECT_EQ(Load_Dance_Names(db(), comp, kEvent)[1], QStringLiteral("Gillie Callum's"));
    EXPECT_TRUE(Save_Dance_Name(db(), comp, kEvent, 2, QString(kDanceNameLength, QLatin1Char('x'))));

    // Saving Fling returns false, yet Fling is what loads afterwards.
    EXPECT_FALSE(Save_Dance_Name(db(), comp, kEvent, 1, QStringLiteral("Fling")));
    EXPECT_EQ(Load_Dance_Names(db(), comp, kEvent)[0], QStringLiteral("Fling"));

    // Resets only P1's names to kDefaultDanceNames; P2's Other stays.
    Default_Dance_Names(db(), comp, kEvent);
    EXPECT_EQ(Load_Dance_Names(db(), comp, kEvent), kDefaultDanceNames);
    EXPECT_EQ(Load_Dance_Names(db(), comp, kOther)[0], QStringLiteral("Other"));
}

TEST_F(PremiershipLogic, LoadingDanceNamesStopsAtTheFirstNameMissingAndKeepsThoseBefore) {
    // Dance 1 gets a name, dance 2 a null one, dance 3 a name and dance 5 a null one; dance 4 has
    // no row.
    db().exec(QStringLiteral("INSERT INTO championship_dance_names (competition_id, group_id, dance_id, name) "
                             "VALUES (?, ?, 3, 'Strathspey'), (?, ?, 1, 'Lilt'), (?, ?, 2, NULL), (?, ?, 5, NULL)"),
              {comp, kEvent, comp, kEvent, comp, kEvent, comp, kEvent});
    std::array<QString, 4> names{"a", "b", "c", "d"};
    // Reading stops with DbError at dance 2's null name.
    EXPECT_THROW(Load_Dance_Names(db(), comp, kEvent, names), tr::DbError);
    // The array comes back with dance 1's stored name and defaults from dance 2 on. None of the
    // caller's a to d remain, and dance 3's Strathspey is not read.
    EXPECT_EQ(names, (std::array<QString, 4>{"Lilt", "Swords", "Seann Truibhas", "Reel"}));
    // A missing name of a dance other than 1 to 4 is no error: that row is not read.
    db().exec(QStringLiteral("UPDATE championship_dance_names SET name = 'Sword' WHERE dance_id = 2"));
    // With dance 2 named, all four load: the stored names for 1 to 3 and the default Reel for 4.
    Load_Dance_Names(db(), comp, kEvent, names);
    EXPECT_EQ(names, (std::array<QString, 4>{"Lilt", "Sword", "Strathspey", "Reel"}));
}

} // namespace
