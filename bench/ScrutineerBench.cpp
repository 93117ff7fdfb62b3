// Timings of the placing calculations on a large competition: 60 events of
// 150 dancers each drawn from 3,000 dancers; graded events have 8 dances,
// premierships and championships 4 dances with three judges.
#include "TestDb.h"

#include "platform/Pause.h"
#include "scrutineer/Progress.h"
#include "scrutineer/graded/GradedPlacing.h"
#include "scrutineer/graded/MarksEntry.h"
#include "scrutineer/premiership/PremiershipEvent.h"
#include "scrutineer/premiership/ThreeJudge.h"
#include "scrutineer/premiership/ThreeJudgeMarks.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int kEvents = 60;
constexpr int kThreeJudgeEvents = 12; // half premierships, half championships
constexpr int kDancers = 3000;
constexpr int kDancersPerEvent = 150;
// Graded dances: Highland and National ones and the Trophy Fling, which the
// events leave out of their totals.
const std::vector<int> kGradedDances = {1, 2, 3, 4, 6, 7, 8, 16};
const std::vector<int> kThreeJudgeDances = {1, 2, 3, 4};

struct Competition {
    QTemporaryDir dir;
    std::optional<tr::Database> db;
    int id = 0;
    std::vector<QString> graded, threeJudge;
};

Competition *big = nullptr;

QString eventCode(int e) { return QStringLiteral("EV%1").arg(e, 2, 10, QLatin1Char('0')); }

void build(Competition &c) {
    c.db.emplace(trtest::makeDatabase(c.dir.path() + QLatin1Char('/')));
    tr::Database &db = *c.db;
    c.id = trtest::addCompetition(db, QStringLiteral("Benchmark Games"));
    std::mt19937 rng(20260601);
    // Marks in half points around each dancer's own standard, as judges give
    // them: good dancers place in most dances, so totals spread out.
    std::normal_distribution<double> standard(78.0, 6.0), noise(0.0, 2.0);
    std::vector<double> ability(kDancers + 1);
    for (double &a : ability)
        a = standard(rng);
    auto mark = [&](int dancerId) { return std::clamp(std::round((ability[dancerId] + noise(rng)) * 2) / 2, 40.0, 100.0); };

    tr::Transaction tx(db);
    tr::Statement dancer(db, QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, "
                                            "surname) VALUES (?, ?, 'Dancer', ?)"));
    for (int d = 1; d <= kDancers; ++d) {
        dancer.reset();
        dancer.bindAll({c.id, d, QStringLiteral("No %1").arg(d)}).run();
    }
    tr::Statement catDance(db, QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, "
                                              "orderby) VALUES (?, ?, ?, ?)"));
    auto addCategory = [&](const QString &cat, const std::vector<int> &dances) {
        for (size_t i = 0; i < dances.size(); ++i) {
            catDance.reset();
            catDance.bindAll({c.id, cat, dances[i], int(i) + 1}).run();
        }
    };
    addCategory(QStringLiteral("G"), kGradedDances);
    addCategory(QStringLiteral("PS"), kThreeJudgeDances);
    addCategory(QStringLiteral("C"), kThreeJudgeDances);

    tr::Statement event(db, QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, "
                                           "category, no_prizes, split_overalls, no_overall_prizes, inc_t_fling, "
                                           "orderby) VALUES (?, ?, ?, ?, 6, 'Y', 6, 'N', ?)"));
    tr::Statement entry(db, QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                           "VALUES (?, ?, ?)"));
    tr::Statement graded(db, QStringLiteral("INSERT INTO comp_judges_results (competition_id, group_id, dance_id, "
                                            "competitor_id, points_awarded1) VALUES (?, ?, ?, ?, ?)"));
    tr::Statement judged(db, QStringLiteral("INSERT INTO judges_results (competition_id, group_id, dance_id, "
                                            "competitor_id, points_awarded1, points_awarded2, points_awarded3) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int e = 0; e < kEvents; ++e) {
        const QString code = eventCode(e);
        const bool threeJudge = e >= kEvents - kThreeJudgeEvents;
        const QString category = !threeJudge ? QStringLiteral("G") : (e % 2 ? QStringLiteral("PS") : QStringLiteral("C"));
        (threeJudge ? c.threeJudge : c.graded).push_back(code);
        event.reset();
        event.bindAll({c.id, QStringLiteral("Event %1").arg(e), code, category, e}).run();
        for (int i = 0; i < kDancersPerEvent; ++i) {
            // Every dancer enters three events.
            const int dancerId = (e * 50 + i) % kDancers + 1;
            entry.reset();
            entry.bindAll({c.id, dancerId, code}).run();
            for (int dance : threeJudge ? kThreeJudgeDances : kGradedDances) {
                if (threeJudge) {
                    judged.reset();
                    judged.bindAll({c.id, code, dance, dancerId, mark(dancerId), mark(dancerId), mark(dancerId)})
                        .run();
                } else {
                    graded.reset();
                    graded.bindAll({c.id, code, dance, dancerId, mark(dancerId)}).run();
                }
            }
        }
    }
    tx.commit();
}

tr::scrut::NoProgress noProgress;

void recalculateAll() {
    tr::Database &db = *big->db;
    for (const QString &code : big->graded)
        tr::scrut::graded::Recalculate_Event(db, big->id, code, noProgress);
    for (const QString &code : big->threeJudge)
        tr::scrut::premiership::Recalculate_Event(db, big->id, code);
}

void BM_GradedPlaceOneDance(benchmark::State &state) {
    for (auto _ : state)
        tr::scrut::graded::Calculate_Dance_Placings(*big->db, big->id, big->graded.front(), 1);
}
BENCHMARK(BM_GradedPlaceOneDance)->Unit(benchmark::kMillisecond);

void BM_GradedTotalOneEvent(benchmark::State &state) {
    for (auto _ : state)
        tr::scrut::graded::Calculate_Overall_Results(*big->db, big->id, big->graded.front(), noProgress);
}
BENCHMARK(BM_GradedTotalOneEvent)->Unit(benchmark::kMillisecond);

// What the scrutineer button asks for: one dance and its event total, as one.
void BM_GradedScrutineerDance(benchmark::State &state) {
    for (auto _ : state)
        tr::scrut::graded::Scrutineer_Dance(*big->db, big->id, big->graded.front(), 1, noProgress);
}
BENCHMARK(BM_GradedScrutineerDance)->Unit(benchmark::kMillisecond);

void BM_GradedRecalculateEvent(benchmark::State &state) {
    for (auto _ : state)
        tr::scrut::graded::Recalculate_Event(*big->db, big->id, big->graded.front(), noProgress);
}
BENCHMARK(BM_GradedRecalculateEvent)->Unit(benchmark::kMillisecond);

// Choosing a graded event in the scrutineering window, less its fixed
// progress pause: the marks rows synced with the entries, every dance placed,
// the totals, then the rows of the marks grid and the four result grids.
void BM_GradedChooseEvent(benchmark::State &state) {
    tr::Database &db = *big->db;
    const QString code = big->graded.front();
    for (auto _ : state) {
        const auto loaded = tr::scrut::graded::Load_Event(db, big->id, code, noProgress);
        const int dance = loaded.dances.front().danceId;
        benchmark::DoNotOptimize(tr::scrut::graded::Load_Marks(db, big->id, code, dance, false, false));
        benchmark::DoNotOptimize(tr::scrut::graded::Event_Result_Rows(db, big->id, loaded.settings, dance));
    }
}
BENCHMARK(BM_GradedChooseEvent)->Unit(benchmark::kMillisecond);

void BM_ThreeJudgeRecalculateEvent(benchmark::State &state) {
    for (auto _ : state)
        tr::scrut::premiership::Recalculate_Event(*big->db, big->id, big->threeJudge.front());
}
BENCHMARK(BM_ThreeJudgeRecalculateEvent)->Unit(benchmark::kMillisecond);

// Choosing a premiership of 150 dancers in its window, without the fixed
// pause: the four-dance rule, the marks rows synced, the four dances placed
// with three judges, the total with its tie-break, and the grids' rows read.
void BM_PremiershipChooseEvent(benchmark::State &state) {
    namespace prem = tr::scrut::premiership;
    tr::Database &db = *big->db;
    // The three-judge events alternate championship, premiership.
    const QString code = big->threeJudge.at(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(prem::Event_Dance_Count(db, big->id, code));
        const prem::LoadedEvent e = prem::Prepare_Event(db, big->id, code);
        std::vector<int> ids;
        for (const prem::EventDance &d : e.dances)
            ids.push_back(d.id);
        prem::Recalculate_Event(db, big->id, code, ids, noProgress);
        benchmark::DoNotOptimize(prem::Load_Marks_Rows(db, big->id, code, e.dances.front().id, false));
        benchmark::DoNotOptimize(prem::Overall_Result_Rows(db, big->id, code));
        benchmark::DoNotOptimize(prem::Dance_Result_Rows(db, big->id, code, e.dances.front().id));
    }
}
BENCHMARK(BM_PremiershipChooseEvent)->Unit(benchmark::kMillisecond);

void BM_RecalculateCompetition(benchmark::State &state) {
    for (auto _ : state)
        recalculateAll();
}
BENCHMARK(BM_RecalculateCompetition)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) {
    tr::setPausesEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Competition c;
    if (!c.dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    build(c);
    big = &c;
    recalculateAll(); // every event has its results before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    big = nullptr;
    return 0;
}
