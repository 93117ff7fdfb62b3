// A change of a category's dances reaches every result at once: right after
// a dance is taken out, put in or replaced, what the results pages, the
// results site, the trophy standings, Top 10, the event's sheet and the
// cross-check file show is what they show once the event is chosen again
// and scrutineered; a premiership left with three dances is not placed.
#include "GradedFixture.h"
#include "PublishingFixture.h"

#include "crosscheck/CompareFile.h"
#include "platform/Report.h"
#include "publishing/HtmlResults.h"
#include "publishing/ResultsSite.h"
#include "publishing/TrophyReports.h"
#include "scrutineer/EventDances.h"
#include "scrutineer/Progress.h"
#include "scrutineer/graded/GradedReports.h"
#include "scrutineer/graded/MarksEntry.h"
#include "scrutineer/premiership/PremiershipEvent.h"
#include "scrutineer/premiership/PremiershipReports.h"
#include "scrutineer/threejudge/ThreeJudge.h"
#include "setup/AgeGroups.h"
#include "setup/Categories.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

namespace graded = tr::scrut::graded;
namespace prem = tr::scrut::premiership;
namespace tj = tr::scrut::threejudge;

const QString kGraded = QStringLiteral("G1");
const QString kPremiership = QStringLiteral("P1");
const QString kGradedCategory = QStringLiteral("G");
const QString kPremCategory = QStringLiteral("PS");
// Dance 6 was each event's before: it holds marks of its own.
const std::vector<int> kMarkedDances = {1, 2, 3, 4, 6};

class CategoryChange : public trtest::TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        comp = trtest::addCompetition(db(), QStringLiteral("Cowal"), QStringLiteral("01/06/2026"));
        db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                                 "no_prizes, split_overalls, no_overall_prizes, dancer_order, inc_t_fling, "
                                 "championship_title) VALUES (?, 'Under 12', ?, ?, 6, 'N', 6, 'A', 'Y', NULL), "
                                 "(?, 'Open', ?, ?, 6, 'N', 6, 'A', 'Y', 'Premiership')"),
                  {comp, kGraded, kGradedCategory, comp, kPremiership, kPremCategory});
        pubtest::addCategory(db(), comp, kGradedCategory, {1, 2, 3, 4});
        pubtest::addCategory(db(), comp, kPremCategory, {1, 2, 3, 4});
        for (int n = 101; n <= 106; ++n)
            enter(n, kGraded, n % 2 ? "Ann Bell" : "Don Muir");
        for (int n = 111; n <= 116; ++n)
            enter(n, kPremiership, n % 3 ? "Ann Bell" : "Iona Ross");
        // Each dance orders the dancers its own way, so a dance in or out
        // moves the totals.
        for (int dance : kMarkedDances)
            for (int k = 1; k <= 6; ++k) {
                const int mark = 50 + ((k * (dance + 1) + dance) % 6) * 7 + k;
                trtest::graded::setMark(db(), comp, kGraded, dance, 100 + k, mark);
                db().exec(QStringLiteral("INSERT INTO judges_results (competition_id, group_id, dance_id, "
                                         "competitor_id, points_awarded1, points_awarded2, points_awarded3) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          {comp, kPremiership, dance, 110 + k, mark, mark - (k % 3), mark + (dance % 2)});
            }
        trophy = pubtest::addTrophy(db(), comp, QStringLiteral("Overall"), {kGraded, kPremiership}, kMarkedDances);
        chooseAgainAndScrutineer();
    }

    void enter(int number, const QString &event, const char *teacher) {
        pubtest::addDancer(db(), comp, {number, QStringLiteral("Dancer"), QStringLiteral("No %1").arg(number),
                                        QString::fromLatin1(teacher), {}});
        db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                 "VALUES (?, ?, ?)"),
                  {comp, number, event});
    }

    // What the windows do when each event is chosen and its first dance
    // scrutineered; a premiership without four dances is refused.
    void chooseAgainAndScrutineer() {
        tr::scrut::NoProgress none;
        const graded::LoadedEvent g = graded::Load_Event(db(), comp, kGraded, none);
        if (!g.dances.empty())
            graded::Place_And_Total(db(), comp, kGraded, g.dances.front().id);
        if (prem::Event_Dance_Count(db(), comp, kPremiership) != prem::kPremiershipDances)
            return;
        const prem::LoadedEvent p = prem::Prepare_Event(db(), comp, kPremiership);
        std::vector<int> ids;
        for (const auto &d : p.dances)
            ids.push_back(d.id);
        tj::Recalculate_Event(db(), comp, kPremiership, ids, none);
        tj::Place_And_Total(db(), comp, kPremiership, ids.front());
    }

    static QStringList filesUnder(const QString &folder) {
        QStringList out;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            out << path.mid(folder.size()) + QStringLiteral(": ") + QString::fromUtf8(f.readAll());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Every caption but the printing time.
    static QStringList captions(const tr::report::Report &report) {
        QStringList out;
        for (const auto &[name, text] : report.captions())
            if (!text.startsWith(QStringLiteral("Printed: ")))
                out << name + QStringLiteral("=") + text;
        return out;
    }

    tr::scrut::premiership::ReportEvent premiershipSheet() {
        tr::scrut::premiership::ReportEvent e;
        e.competitionId = comp;
        e.competitionName = QStringLiteral("Cowal");
        e.eventCode = kPremiership;
        e.eventText = QStringLiteral("Open Premiership");
        const std::vector<tr::scrut::EventDance> dances = tr::scrut::Dances_Of_Event(db(), comp, kPremiership);
        for (size_t k = 0; k < dances.size() && k < 4; ++k) {
            e.danceIds[k] = dances[k].id;
            e.danceNames[k] = dances[k].name;
        }
        e.machineName = QStringLiteral("pc");
        return e;
    }

    // Everything the readers show of the two events.
    QStringList published() {
        QStringList out;
        const tr::publishing::Competition c{comp, QStringLiteral("Cowal"), QStringLiteral("01/06/2026")};
        const auto letter = [] { return QLatin1Char('x'); };
        QTemporaryDir pages, site;
        tr::publishing::Write_Html_Results(db(), c, {kGraded, kPremiership}, pages.path(), letter);
        tr::publishing::Write_Results_Site(db(), c, {kGraded, kPremiership}, site.path(), letter);
        out << filesUnder(pages.path()) << filesUnder(site.path());
        for (const auto &l : tr::publishing::overallTrophyStandings(db(), comp, trophy))
            out << QStringLiteral("overall trophy: %1 %2").arg(l.who).arg(l.points);
        for (const auto &l : tr::publishing::teachersTrophyStandings(db(), comp))
            out << QStringLiteral("teachers trophy: %1 %2").arg(l.who).arg(l.points);

        tr::report::Report gradedSheet(graded::Competition_Report_Layout());
        graded::Fill_Competition_Report(db(), gradedSheet, {comp, kGraded, QStringLiteral("Cowal"),
                                                            QStringLiteral("Under 12"), QStringLiteral("N"), 0,
                                                            QStringLiteral("pc")});
        out << captions(gradedSheet);
        tr::report::Report resultSheet(prem::Result_Sheet_Layout());
        prem::Fill_Championship_Report(resultSheet, db(), premiershipSheet());
        out << captions(resultSheet);
        tr::report::Report topTen(prem::Top_Ten_Layout());
        prem::Fill_Top_Ten_Report(topTen, db(), premiershipSheet());
        out << captions(topTen);

        out << tr::crosscheck::Compare_File_Lines(db(), tr::crosscheck::CheckKind::Graded, comp, kGraded)
            << tr::crosscheck::Compare_File_Lines(db(), tr::crosscheck::CheckKind::ThreeJudge, comp, kPremiership);
        return out;
    }

    QStringList marks() {
        return trtest::graded::lines(db(), QStringLiteral("SELECT * FROM comp_judges_results ORDER BY 1, 2, 3, 4")) +
               trtest::graded::lines(db(), QStringLiteral("SELECT * FROM judges_results ORDER BY 1, 2, 3, 4"));
    }

    int placings(const QString &event) {
        int n = 0;
        for (const char *table : {"dance_results", "overall_dance_results", "overall_results", "highland_results",
                                  "national_results", "tie_break"})
            n += db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE competition_id = ? AND group_id = ?")
                                 .arg(QLatin1String(table)),
                             {comp, event})
                     .toInt();
        return n;
    }

    int comp = 0;
    int trophy = 0;
};

struct Step {
    const char *what;
    QString category;
    std::vector<int> out; // taken out first
    std::vector<int> in;  // then put in
    std::function<void()> other = {}; // or another change of the event's dances
};

TEST_F(CategoryChange, EveryReaderShowsAtOnceWhatTheEventChosenAgainShows) {
    const QStringList storedMarks = marks();
    const Step steps[] = {
        {"graded: a dance taken out", kGradedCategory, {3}, {}},
        {"graded: the dance put back", kGradedCategory, {}, {3}},
        {"graded: a dance replaced", kGradedCategory, {4}, {6}},
        {"premiership: a dance replaced", kPremCategory, {4}, {6}},
        {"premiership: left with three", kPremCategory, {6}, {}},
        {"premiership: four again", kPremCategory, {}, {4}},
        {"graded: the event moved to another category", {}, {}, {},
         [&] {
             pubtest::addCategory(db(), comp, QStringLiteral("K"), {2, 6});
             QStringList row(tr::setup::AgeGroupCol::Count);
             row[tr::setup::AgeGroupCol::Name] = QStringLiteral("Under 12");
             row[tr::setup::AgeGroupCol::Code] = kGraded;
             row[tr::setup::AgeGroupCol::Category] = QStringLiteral("K");
             row[tr::setup::AgeGroupCol::Prizes] = QStringLiteral("6");
             row[tr::setup::AgeGroupCol::SplitOveralls] = QStringLiteral("N");
             row[tr::setup::AgeGroupCol::SplitAges] = QStringLiteral("N");
             row[tr::setup::AgeGroupCol::OverallPrizes] = QStringLiteral("6");
             row[tr::setup::AgeGroupCol::DancerOrder] = QStringLiteral("A");
             row[tr::setup::AgeGroupCol::IncTFling] = QStringLiteral("Y");
             const qint64 id = db().scalar(QStringLiteral("SELECT group_id FROM age_groups WHERE competition_id = ? "
                                                          "AND competition_group_id = ?"),
                                           {comp, kGraded})
                                   .toLongLong();
             tr::setup::updateAgeGroup(db(), comp, id, row);
         }},
        {"graded: its category deleted", {}, {}, {},
         [&] { ASSERT_TRUE(tr::setup::deleteCategory(db(), comp, QStringLiteral("K"))); }},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        const QStringList before = published();
        for (int dance : s.out)
            ASSERT_TRUE(tr::setup::removeCategoryDance(db(), comp, s.category, dance));
        for (int dance : s.in)
            ASSERT_GE(tr::setup::addCategoryDance(db(), comp, s.category, dance), 0);
        if (s.other)
            s.other();
        const QStringList rightAfter = published();
        EXPECT_NE(rightAfter, before) << "the change moves what is shown";
        chooseAgainAndScrutineer();
        EXPECT_EQ(rightAfter, published());
        EXPECT_EQ(marks(), storedMarks) << "a category change keeps every mark";
    }
}

TEST_F(CategoryChange, APremiershipLeftWithThreeDancesIsNotPlacedAnywhere) {
    ASSERT_GT(placings(kPremiership), 0);
    ASSERT_TRUE(tr::setup::removeCategoryDance(db(), comp, kPremCategory, 4));
    EXPECT_EQ(placings(kPremiership), 0) << "no placing claims a four-dance result";
    EXPECT_GT(placings(kGraded), 0);
    const QString notPlaced = QString::fromLatin1(prem::kNotPlacedText);
    const QStringList shown = published();
    EXPECT_EQ(shown.filter(notPlaced).size(), 3) << "the event's page and the index, and the site's page";
    for (const QString &file : shown.filter(QStringLiteral("P1.htm: ")))
        EXPECT_TRUE(file.contains(notPlaced)) << file.toStdString();
    for (const QString &line : shown.filter(QStringLiteral("trophy: ")))
        for (int n = 111; n <= 116; ++n)
            EXPECT_FALSE(line.startsWith(QStringLiteral("overall trophy: %1 ").arg(n))) << line.toStdString();
    EXPECT_TRUE(shown.filter(QStringLiteral("teachers trophy: Iona Ross")).isEmpty())
        << "her dancers are all in the premiership";
}

} // namespace
