// Timings of the printed competition report and of the result cross-check:
// a graded event of 150 dancers and 8 dances filled and rendered to PDF, and
// 60 such events compared with the other computer's files; and the longest
// sheet to lay out, a line-up of 150 dancers whose names, towns and notes
// all wrap.
#include "TestDb.h"

#include "crosscheck/CompareFile.h"
#include "crosscheck/CompareResults.h"
#include "platform/gui/ReportRender.h"
#include "publishing/LineupSheet.h"
#include "scrutineer/Progress.h"
#include "scrutineer/graded/GradedPlacing.h"
#include "scrutineer/graded/GradedReports.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

// The events share no dancers: event e holds dancers e × 150 + 1 to e × 150 + 150, which is 9,000
// dancers in all.
constexpr int kEvents = 60;
constexpr int kDancersPerEvent = 150;
const std::vector<int> kDances = {1, 2, 3, 4, 6, 7, 8, 16};

// Codes run from R00 to R59. eventName also names each event's cross-check file.
QString code(int e) { return QStringLiteral("R%1").arg(e, 2, 10, QLatin1Char('0')); }
QString eventName(int e) { return QStringLiteral("Graded event %1").arg(e); }

// Fonts need a GUI application; the benchmark program has none of its own.
void ensureGuiApplication() {
    // Returns at once if any application object already exists, so only one is ever made.
    if (QCoreApplication::instance())
        return;
    // Offscreen is set only when the environment names no platform, so a chosen platform still
    // wins and no display is needed.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because a Qt application keeps argc and argv, which must stay valid for its
    // whole life. The function-local static app lives until the program exits.
    static int argc = 1;
    static char name[] = "tallyreel-bench";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// dir comes before db, so the database is closed before its folder is removed.
struct Results {
    QTemporaryDir dir;
    std::optional<tr::Database> db;
    int id = 0;
    QString peerFolder;

    // Marks are written and committed first. Then each event is placed, one at a time outside the
    // transaction, and last the peer files are written from those results.
    Results() {
        db.emplace(trtest::makeDatabase(dir.path() + QLatin1Char('/')));
        tr::Database &d = *db;
        id = trtest::addCompetition(d, QStringLiteral("Report Benchmark Games"));
        std::mt19937 rng(20261214);
        std::normal_distribution<double> mark(78.0, 7.0);
        tr::Transaction tx(d);
        tr::Statement dancer(d, QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, "
                                               "surname, town) VALUES (?, ?, 'Dancer', ?, ?)"));
        // Every seventh dancer (7, 14, …) has a null town.
        for (int n = 1; n <= kDancersPerEvent * kEvents; ++n) {
            dancer.reset();
            dancer.bindAll({id, n, QStringLiteral("Surname %1").arg(n),
                            n % 7 ? QVariant(QStringLiteral("Town %1").arg(n % 40)) : QVariant()})
                .run();
        }
        for (size_t i = 0; i < kDances.size(); ++i)
            d.exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) "
                                  "VALUES (?, 'G', ?, ?)"),
                   {id, kDances[i], int(i) + 1});
        tr::Statement event(d, QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, "
                                              "category, no_prizes, split_overalls, no_overall_prizes, inc_t_fling, "
                                              "orderby) VALUES (?, ?, ?, 'G', 6, 'Y', 6, 'N', ?)"));
        tr::Statement entry(d, QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                              "VALUES (?, ?, ?)"));
        tr::Statement marks(d, QStringLiteral("INSERT INTO comp_judges_results (competition_id, group_id, dance_id, "
                                              "competitor_id, points_awarded1) VALUES (?, ?, ?, ?, ?)"));
        for (int e = 0; e < kEvents; ++e) {
            event.reset();
            event.bindAll({id, eventName(e), code(e), e}).run();
            for (int i = 1; i <= kDancersPerEvent; ++i) {
                // For example, event 1, i = 1 gives dancer 151.
                const int n = e * kDancersPerEvent + i;
                entry.reset();
                entry.bindAll({id, n, code(e)}).run();
                for (int dance : kDances) {
                    marks.reset();
                    // A draw of 83.26 doubles to 166.52, rounds to 167 and halves to 83.5, and is
                    // then clamped to 40 to 100.
                    marks.bindAll({id, code(e), dance, n, std::clamp(std::round(mark(rng) * 2) / 2, 40.0, 100.0)})
                        .run();
                }
            }
        }
        tx.commit();
        tr::scrut::NoProgress none;
        for (int e = 0; e < kEvents; ++e)
            tr::scrut::graded::Recalculate_Event(d, id, code(e), none);
        // The other computer's files: the same results, as its writer wrote them.
        for (int e = 0; e < kEvents; ++e)
            tr::crosscheck::Write_Compare_Lines(dir.path(), eventName(e),
                                         tr::crosscheck::Compare_File_Lines(d, tr::crosscheck::CheckKind::Graded, id, code(e)));
        // The cross-check benchmarks look up the peer files under this folder.
        peerFolder = dir.path() + QStringLiteral("/Compare");
    }
};

// A function-local static, built on first use and shared by every benchmark below.
Results &results() {
    static Results r;
    return r;
}

void BM_CompetitionReportToPdf(benchmark::State &state) {
    // The application must exist before any report is filled or rendered.
    ensureGuiApplication();
    Results &r = results();
    // The report is built once from its layout and refilled on every iteration. Both filling and
    // rendering are timed.
    tr::report::Report report(tr::scrut::graded::Competition_Report_Layout());
    const QString pdf = r.dir.path() + QStringLiteral("/report.pdf");
    const tr::scrut::graded::CompetitionReportInputs in{r.id, code(0), QStringLiteral("Report Benchmark Games"),
                                                        eventName(0), QStringLiteral("Y"), 0, QStringLiteral("BENCH")};
    // Each iteration writes the PDF to the same path.
    for (auto _ : state) {
        tr::scrut::graded::Fill_Competition_Report(*r.db, report, in);
        tr::report::renderPdf(report, pdf);
    }
}
BENCHMARK(BM_CompetitionReportToPdf)->Unit(benchmark::kMillisecond);

void BM_CallbackSheetToPdf(benchmark::State &state) {
    ensureGuiApplication();
    Results &r = results();
    tr::report::Report report(tr::scrut::graded::Callback_Report_Layout());
    const QString pdf = r.dir.path() + QStringLiteral("/callbacks.pdf");
    const tr::scrut::graded::CallbackInputs in{r.id, code(0), QStringLiteral("Report Benchmark Games"), eventName(0),
                                               false, QStringLiteral("BENCH")};
    for (auto _ : state) {
        tr::scrut::graded::Fill_Callback_Report(*r.db, report, in);
        tr::report::renderPdf(report, pdf);
    }
}
BENCHMARK(BM_CallbackSheetToPdf)->Unit(benchmark::kMillisecond);

// Uses its own database, not the shared Results, with every dancer given the same long strings so
// each line wraps.
void BM_LongLineupSheetToPdf(benchmark::State &state) {
    ensureGuiApplication();
    QTemporaryDir dir;
    tr::Database db = trtest::makeDatabase(dir.path() + QLatin1Char('/'));
    const int id = trtest::addCompetition(db, QStringLiteral("Royal Highland Gathering of Strathspey and Badenoch"));
    db.exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category) "
                           "VALUES (?, 'Under 14 Years Girls and Boys Open to All Comers', 'U14', 'G')"),
            {id});
    // Competitor ids run from 101 to 250.
    for (int n = 1; n <= kDancersPerEvent; ++n) {
        db.exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, town, notes, "
                               "registered) VALUES (?, ?, 'Alexandrina-Josephine', 'Macdonald-Fitzgerald "
                               "Abercrombie-Smythe', 'Kirkcudbright and the Stewartry of Galloway by Castle Douglas', "
                               "'Arrived late; to dance last in the Fling', 1)"),
                {id, 100 + n});
        db.exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                               "VALUES (?, ?, 'U14')"),
                {id, 100 + n});
    }
    tr::report::Report report(tr::publishing::lineupSheetLayout());
    const QString pdf = dir.path() + QStringLiteral("/lineup.pdf");
    for (auto _ : state) {
        tr::publishing::fillLineupSheet(report, db, id, QStringLiteral("Royal Highland Gathering"),
                                        {QStringLiteral("U14"), QStringLiteral("Under 14 Years Girls and Boys")});
        tr::report::renderPdf(report, pdf);
    }
}
BENCHMARK(BM_LongLineupSheetToPdf)->Unit(benchmark::kMillisecond);

// One check as the button runs it: this computer's lines from the database,
// the other computer's file read and the walk.
void BM_CrossCheckOneEvent(benchmark::State &state) {
    Results &r = results();
    // The peer path is found once outside the loop, so only the comparison is timed.
    const QString peer = tr::crosscheck::Peer_Compare_File({}, r.peerFolder, eventName(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            tr::crosscheck::Compare_Results(*r.db, r.id, code(0), peer, tr::crosscheck::CheckKind::Graded, {}));
}
BENCHMARK(BM_CrossCheckOneEvent)->Unit(benchmark::kMillisecond);

void BM_CrossCheckSixtyEvents(benchmark::State &state) {
    Results &r = results();
    // Here the peer path lookup for each of the 60 events is inside the timed loop.
    for (auto _ : state)
        for (int e = 0; e < kEvents; ++e) {
            const QString peer = tr::crosscheck::Peer_Compare_File({}, r.peerFolder, eventName(e));
            const auto result =
                tr::crosscheck::Compare_Results(*r.db, r.id, code(e), peer, tr::crosscheck::CheckKind::Graded, {});
            // A mismatch marks the benchmark as failed, but the inner loop still runs its
            // remaining events.
            if (result.outcome != tr::crosscheck::CompareResult::Outcome::Match)
                state.SkipWithError("the files should match");
        }
}
BENCHMARK(BM_CrossCheckSixtyEvents)->Unit(benchmark::kMillisecond);

} // namespace
