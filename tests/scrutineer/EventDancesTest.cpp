// An event's totals count the dances its category holds now, graded and
// three-judge alike, however the total is made (the event chosen, a dance
// scrutineered): a dance taken out or swapped out counts for nothing, its
// marks kept, and put back it counts as before.
#include "scrutineer/EventDances.h"

#include "GradedFixture.h"
#include "TestDb.h"

#include "platform/Report.h"
#include "scrutineer/Progress.h"
#include "scrutineer/Ranking.h"
#include "scrutineer/graded/GradedPlacing.h"
#include "scrutineer/graded/GradedReports.h"
#include "scrutineer/threejudge/ThreeJudge.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <set>

namespace {

namespace graded = tr::scrut::graded;
namespace tj = tr::scrut::threejudge;

// The three axes of the parameterised test: which scrutineering kind owns the event, how the
// category's dances are changed after the first full total, and which path remakes the total
// afterwards.
enum class Kind { Graded, Premiership };
enum class Change { TakenOut, Swapped, PutBack };
enum class Total { EventChosen, DanceScrutineered };

struct Case {
    Kind kind;
    Change change;
    Total total;
};

// Joins one word from each axis into the test name; for example, Graded, Swapped and EventChosen
// give "GradedSwappedEventChosen".
std::string caseName(const testing::TestParamInfo<Case> &info) {
    const Case &c = info.param;
    return std::string(c.kind == Kind::Graded ? "Graded" : "Premiership") +
           (c.change == Change::TakenOut ? "TakenOut" : c.change == Change::Swapped ? "Swapped" : "PutBack") +
           (c.total == Total::EventChosen ? "EventChosen" : "DanceScrutineered");
}

// The one group id, used both for the age_groups row and for each dancer's entry, so every query
// below filters on it with comp.
const QString kEvent = QStringLiteral("E1");
constexpr int kDancers = 6;
// The event's dances, the last of them the one taken out, and the one
// swapped in, which holds marks of its own (it was the event's before).
const std::vector<int> kDances = {1, 2, 3, 4};
// Dance 6 gets marks in SetUp but is not among kDances. Once swapped in, it is placed from marks
// that are already stored rather than from nothing.
constexpr int kSwappedIn = 6;

class CategoryTotals : public trtest::TempDb, public testing::WithParamInterface<Case> {
protected:
    // Builds one event in category G (graded) or PS (premiership) with dances 1 to 4 and six
    // dancers. Marks are stored for dances 1 to 4 and 6 before anything is placed.
    void SetUp() override {
        TempDb::SetUp();
        comp = trtest::addCompetition(db());
        category = kind() == Kind::Graded ? QStringLiteral("G") : QStringLiteral("PS");
        db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                                 "no_prizes, split_overalls, no_overall_prizes, dancer_order, inc_t_fling) "
                                 "VALUES (?, 'Under 12', ?, ?, 6, 'N', 6, 'A', 'Y')"),
                  {comp, kEvent, category});
        trtest::graded::setDances(db(), comp, category, kDances);
        for (int n = 1; n <= kDancers; ++n)
            trtest::graded::addDancer(db(), comp, n, {kEvent});
        // Each dance orders the dancers its own way, so no two dances agree
        // and a dance left in or out moves the totals.
        for (int dance : {1, 2, 3, 4, kSwappedIn})
            for (int n = 1; n <= kDancers; ++n) {
                // Within a dance no two dancers tie. Marks with different residues differ by at
                // least 7, while the +n term differs by at most 5. For dance 1, dancer 1 gets
                // 50+3*7+1=72 and dancer 2 gets 50+5*7+2=87.
                const int mark = 50 + ((n * (dance + 1) + dance) % kDancers) * 7 + n;
                if (kind() == Kind::Graded)
                    trtest::graded::setMark(db(), comp, kEvent, dance, n, mark);
                else
                    db().exec(QStringLiteral("INSERT INTO judges_results (competition_id, group_id, dance_id, "
                                             "competitor_id, points_awarded1, points_awarded2, points_awarded3) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                              {comp, kEvent, dance, n, mark, mark - (n % 3), mark + (dance % 2)});
            }
    }

    Kind kind() const { return GetParam().kind; }

    // Remakes every placing and total of the event the way choosing it does; NoProgress reports
    // nothing.
    void recalculate() {
        tr::scrut::NoProgress none;
        if (kind() == Kind::Graded)
            graded::Recalculate_Event(db(), comp, kEvent, none);
        else
            tj::Recalculate_Event(db(), comp, kEvent, none);
    }
    // EventChosen recalculates the whole event. DanceScrutineered places and totals from dance 1
    // only, which stays in the category under every change, so the shortcut path must still drop a
    // dance no longer held.
    void makeTotal() {
        if (GetParam().total == Total::EventChosen)
            return recalculate();
        if (kind() == Kind::Graded)
            graded::Place_And_Total(db(), comp, kEvent, kDances.front());
        else
            tj::Place_And_Total(db(), comp, kEvent, kDances.front());
    }

    // Dancer to stored total (the sum of his dance placing points).
    std::map<int, int> totals() {
        // Graded totals live in overall_results and premiership totals in highland_results; both
        // store the sum in dance_points.
        std::map<int, int> out;
        const QString table = kind() == Kind::Graded ? QStringLiteral("overall_results")
                                                      : QStringLiteral("highland_results");
        for (const tr::Row &r : db().query(QStringLiteral("SELECT competitor_id, dance_points FROM %1 WHERE "
                                                          "competition_id = ? AND group_id = ?")
                                               .arg(table),
                                           {comp, kEvent}))
            out[r[0].toInt()] = r[1].toInt();
        return out;
    }
    // The same summed from the placings of the dances `counted`.
    std::map<int, int> sums(const std::vector<int> &counted) {
        // std::count serves as a membership test, so placings of dances outside counted are
        // ignored rather than added.
        std::map<int, int> out;
        for (const tr::Row &r : db().query(QStringLiteral("SELECT competitor_id, dance_id, points FROM "
                                                          "overall_dance_results WHERE competition_id = ? AND "
                                                          "group_id = ?"),
                                           {comp, kEvent}))
            if (std::count(counted.begin(), counted.end(), r[1].toInt()))
                out[r[0].toInt()] += r[2].toInt();
        return out;
    }
    // Dances that hold a placing of the event, in any placings table.
    std::set<int> placedDances() {
        // Union over both placings tables, so a dance left placed in either one fails the check
        // that only current dances hold placings.
        std::set<int> out;
        for (const char *table : {"overall_dance_results", "dance_results"})
            for (const tr::Row &r : db().query(QStringLiteral("SELECT DISTINCT dance_id FROM %1 WHERE "
                                                              "competition_id = ? AND group_id = ?")
                                                   .arg(QLatin1String(table)),
                                               {comp, kEvent}))
                out.insert(r[0].toInt());
        return out;
    }
    // Ordered by the first four columns so the before and after lists compare equal whatever order
    // rows come back in.
    QStringList marks() {
        return trtest::graded::lines(
            db(), QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3, 4")
                      .arg(kind() == Kind::Graded ? QStringLiteral("comp_judges_results")
                                                  : QStringLiteral("judges_results")));
    }

    int comp = 0;
    QString category;
};

TEST_P(CategoryTotals, TheTotalsSumTheDancesTheCategoryHoldsNow) {
    // The baseline with all four dances. It must cover all six dancers and equal the sum of those
    // four dances' placing points.
    recalculate();
    const std::map<int, int> before = totals();
    ASSERT_EQ(before.size(), size_t(kDancers));
    ASSERT_EQ(before, sums(kDances));
    const QStringList storedMarks = marks();

    std::vector<int> now = kDances;
    // TakenOut and PutBack leave {1,2,3}; Swapped then appends 6, giving {1,2,3,6}.
    now.pop_back(); // the last dance taken out
    if (GetParam().change == Change::Swapped)
        now.push_back(kSwappedIn);
    trtest::graded::setDances(db(), comp, category, now);
    makeTotal();
    // PutBack restores {1,2,3,4} and recalculates before makeTotal, so dance 4 is placed again
    // from its untouched marks before the total is checked.
    if (GetParam().change == Change::PutBack) {
        now = kDances;
        trtest::graded::setDances(db(), comp, category, now);
        recalculate(); // chosen again: the dance is placed again from its marks
        makeTotal();
    }

    const std::set<int> placed = placedDances();
    // Any placing of a dance outside the current list fails here, naming that dance.
    for (int dance : placed)
        EXPECT_TRUE(std::count(now.begin(), now.end(), dance)) << "dance " << dance << " still placed";
    const std::map<int, int> after = totals();
    EXPECT_EQ(after, sums(now));
    // Putting dance 4 back must restore the exact baseline totals. Taking it out or swapping it
    // must change them, which the tie-free, per-dance orderings make certain.
    if (GetParam().change == Change::PutBack)
        EXPECT_EQ(after, before);
    else
        EXPECT_NE(after, before); // the dance out moved the totals
    EXPECT_EQ(marks(), storedMarks); // marks are never touched
}

// Ten cases: each kind gets all four take-out and swap combinations, plus one put-back case
// (graded via EventChosen, premiership via DanceScrutineered).
INSTANTIATE_TEST_SUITE_P(
    EveryKindAndChange, CategoryTotals,
    testing::Values(Case{Kind::Graded, Change::TakenOut, Total::EventChosen},
                    Case{Kind::Graded, Change::TakenOut, Total::DanceScrutineered},
                    Case{Kind::Graded, Change::Swapped, Total::EventChosen},
                    Case{Kind::Graded, Change::Swapped, Total::DanceScrutineered},
                    Case{Kind::Graded, Change::PutBack, Total::EventChosen},
                    Case{Kind::Premiership, Change::TakenOut, Total::EventChosen},
                    Case{Kind::Premiership, Change::TakenOut, Total::DanceScrutineered},
                    Case{Kind::Premiership, Change::Swapped, Total::EventChosen},
                    Case{Kind::Premiership, Change::Swapped, Total::DanceScrutineered},
                    Case{Kind::Premiership, Change::PutBack, Total::DanceScrutineered}),
    caseName);

// The graded competition report prints the category's dances and the
// totals: each total printed is the placing points of the dances printed.
using CategoryReport = trtest::TempDb;

TEST_F(CategoryReport, ThePrintedTotalsAreThoseOfThePrintedDances) {
    // A graded event with dances 1 to 3 is placed in full, then dance 3 is dropped and the event
    // retotalled from dance 1, so the report must print two dances and totals of those two.
    const int comp = trtest::addCompetition(db());
    trtest::graded::addEvent(db(), comp, {kEvent, QStringLiteral("Under 12")});
    trtest::graded::setDances(db(), comp, QStringLiteral("G"), {1, 2, 3});
    for (int n = 1; n <= kDancers; ++n) {
        trtest::graded::addDancer(db(), comp, n, {kEvent});
        for (int dance = 1; dance <= 3; ++dance)
            trtest::graded::setMark(db(), comp, kEvent, dance, n, dance == 3 ? 50 + n : 50 + ((n * dance) % 7));
    }
    tr::scrut::NoProgress none;
    graded::Recalculate_Event(db(), comp, kEvent, none);
    trtest::graded::setDances(db(), comp, QStringLiteral("G"), {1, 2});
    graded::Place_And_Total(db(), comp, kEvent, 1);

    tr::report::Report report(graded::Competition_Report_Layout());
    graded::Fill_Competition_Report(db(), report, {comp, kEvent, QStringLiteral("Games"), QStringLiteral("Under 12"),
                                                 QStringLiteral("N"), 0, QString()});
    // "place tie number name" a line of each dance column.
    std::map<int, int> printedDances;
    // Group 1 is the place and group 2 the dancer number; the optional non-space token between
    // them matches a tie mark when one is printed.
    static const QRegularExpression danceLine(QStringLiteral("^(\\d+) \\S* ?(\\d+) "));
    int columns = 0;
    // Up to ten dance columns are read. Empty captions are skipped, so columns counts only the
    // dances actually printed.
    for (int column = 1; column <= 10; ++column) {
        const QString lines = report.caption(QStringLiteral("Section2"), QStringLiteral("Dance%1").arg(column));
        if (lines.trimmed().isEmpty())
            continue;
        ++columns;
        for (const QString &line : lines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = danceLine.match(line);
            ASSERT_TRUE(m.hasMatch()) << line.toStdString();
            // Each dancer's placing points are summed across the printed dance columns, building
            // the total the report ought to print.
            printedDances[m.captured(2).toInt()] += tr::scrut::Placing_Points(m.captured(1).toInt());
        }
    }
    EXPECT_EQ(columns, 2);
    // The winners' lines ("1st 3 Dancer No 3") beside their points.
    const QStringList winners =
        report.caption(QStringLiteral("Section5"), QStringLiteral("winners")).split(QStringLiteral("\r\n"));
    const QStringList points =
        report.caption(QStringLiteral("Section5"), QStringLiteral("points")).split(QStringLiteral("\r\n"));
    std::map<int, int> printedTotals;
    // Winners and points lines are paired by index from the second line on. Lines with fewer than
    // two words are skipped, and the second word is the dancer number.
    for (int i = 1; i < winners.size() && i < points.size(); ++i) {
        const QStringList words = winners[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() > 1)
            printedTotals[words[1].toInt()] = points[i].toInt();
    }
    // All six dancers must have a printed total, and each must equal the points of the two printed
    // dances.
    EXPECT_EQ(printedTotals.size(), size_t(kDancers));
    EXPECT_EQ(printedTotals, printedDances);
}

} // namespace
