// Equal totals come out in one order on every sheet that lists them: the
// result sheet's placings, Top 10 and the overall grid follow the total's
// tie-break.
#include "ThreeJudgeFixture.h"

#include "platform/Report.h"
#include "scrutineer/premiership/PremiershipEvent.h"
#include "scrutineer/premiership/PremiershipReports.h"
#include "scrutineer/threejudge/ThreeJudge.h"

#include <QRegularExpression>

namespace {

namespace prem = tr::scrut::premiership;
namespace tj = tr::scrut::threejudge;

const QString kEvent = QStringLiteral("P1");

class EqualTotals : public trtest::ThreeJudgeDb {
protected:
    void SetUp() override {
        ThreeJudgeDb::SetUp();
        addEvent(kEvent, QStringLiteral("PS"));
        for (int n = 101; n <= 104; ++n) {
            db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, "
                                     "town) VALUES (?, ?, 'Dancer', ?, 'Oban')"),
                      {comp, n, QStringLiteral("No %1").arg(n)});
            db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                     "VALUES (?, ?, ?)"),
                      {comp, n, kEvent});
        }
    }

    prem::ReportEvent sheet() const {
        prem::ReportEvent e;
        e.competitionId = comp;
        e.eventCode = kEvent;
        e.danceIds = {1, 2, 3, 4};
        return e;
    }

    // The dancers' numbers in the order a caption lists them, one a line.
    static std::vector<int> numbers(const QString &caption, const QRegularExpression &line) {
        std::vector<int> out;
        for (const QString &l : caption.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = line.match(l);
            EXPECT_TRUE(m.hasMatch()) << l.toStdString();
            out.push_back(m.captured(1).toInt());
        }
        return out;
    }
};

TEST_F(EqualTotals, TopTenListsThemInTheResultSheetsOrder) {
    // 102 wins three dances; 101 (91 + 37 + 23 + 23) and 103 (137 + 37) tie
    // on 174, and 103's dance won breaks the tie: second, 101 third.
    struct Row {
        int dance, dancer, points;
        double judges;
    };
    for (const Row &r : {Row{1, 102, 137, 411}, Row{1, 101, 91, 250}, Row{1, 103, 37, 100}, Row{2, 102, 137, 411},
                         Row{2, 101, 37, 100}, Row{3, 102, 137, 411}, Row{3, 101, 23, 60}, Row{4, 103, 137, 411},
                         Row{4, 101, 23, 60}, Row{4, 104, 91, 250}})
        danceResult(kEvent, r.dance, r.dancer, r.points, r.judges);
    tj::Calculate_Overall_Results(db(), comp, kEvent);

    tr::report::Report result(prem::Result_Sheet_Layout());
    prem::Fill_Championship_Report(result, db(), sheet());
    static const QRegularExpression placed(QStringLiteral("^\\S+ (\\d+) "));
    const std::vector<int> sheetOrder = numbers(result.caption(QStringLiteral("winners")), placed);
    EXPECT_EQ(sheetOrder, (std::vector<int>{102, 103, 101, 104}));

    tr::report::Report top(prem::Top_Ten_Layout());
    prem::Fill_Top_Ten_Report(top, db(), sheet());
    static const QRegularExpression listed(QStringLiteral("^(\\d+) "));
    EXPECT_EQ(numbers(top.caption(QStringLiteral("compid")), listed), sheetOrder);

    std::vector<int> grid;
    for (const QStringList &row : prem::Overall_Result_Rows(db(), comp, kEvent))
        grid.push_back(row.value(1).toInt());
    EXPECT_EQ(grid, sheetOrder);
}

} // namespace

namespace {

// Equal on the points and on every count of the tie-break: they share the
// place, and every list prints them by number, the total's Top 10 too.
TEST_F(EqualTotals, EqualOnEveryCountTheyListByNumber) {
    struct Row {
        int dance, dancer, points;
        double judges;
    };
    // 104's rows go in first: no order of the rows decides.
    for (const Row &r : {Row{1, 104, 91, 250}, Row{1, 102, 137, 411}, Row{1, 103, 37, 100}, Row{2, 104, 37, 100},
                         Row{2, 102, 137, 411}, Row{2, 103, 91, 250}})
        danceResult(kEvent, r.dance, r.dancer, r.points, r.judges);
    tj::Calculate_Overall_Results(db(), comp, kEvent);

    std::vector<int> standings;
    for (const tj::Standing &s : tj::Event_Standings(db(), comp, kEvent))
        standings.push_back(s.competitorId);
    EXPECT_EQ(standings, (std::vector<int>{102, 103, 104}));

    tr::report::Report top(prem::Top_Ten_Layout());
    prem::Fill_Top_Ten_Report(top, db(), sheet());
    static const QRegularExpression listed(QStringLiteral("^(\\d+) "));
    EXPECT_EQ(numbers(top.caption(QStringLiteral("compid")), listed), (std::vector<int>{102, 103, 104}));

    std::vector<QStringList> grid = prem::Overall_Result_Rows(db(), comp, kEvent);
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_EQ(grid[1].value(1), QStringLiteral("103"));
    EXPECT_EQ(grid[2].value(1), QStringLiteral("104"));
    EXPECT_EQ(grid[1].value(0), grid[2].value(0)) << "one place shared";
}

} // namespace
