// Timings of the placing calculations on a large competition: 60 events of
// 150 dancers each drawn from 3,000 dancers; graded events have 8 dances,
// premierships and championships 4 dances with three judges.
#include "LargeCompetition.h"
#include "TestDb.h"

#include "platform/Pause.h"
#include "scrutineer/EventDances.h"
#include "scrutineer/MarksRows.h"
#include "scrutineer/Progress.h"
#include "scrutineer/graded/GradedPlacing.h"
#include "scrutineer/graded/MarksEntry.h"
#include "scrutineer/premiership/PremiershipEvent.h"
#include "scrutineer/threejudge/ThreeJudge.h"
#include "scrutineer/threejudge/ThreeJudgeMarks.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Competition {
    QTemporaryDir dir;
    std::optional<tr::Database> db;
    trbench::LargeCompetition comp;
};

// Built at first use, every event placed before anything is timed.
Competition *big() {
    static std::unique_ptr<Competition> c = [] {
        auto made = std::make_unique<Competition>();
        made->db.emplace(trtest::makeDatabase(made->dir.path() + QLatin1Char('/')));
        made->comp = trbench::addLargeCompetition(*made->db, QStringLiteral("Benchmark Games"));
        trbench::placeEveryEvent(*made->db, made->comp);
        return made;
    }();
    return c.get();
}

tr::scrut::NoProgress noProgress;

void recalculateAll() { trbench::placeEveryEvent(*big()->db, big()->comp); }

void BM_GradedPlaceOneDance(benchmark::State &state) {
    for (auto _ : state)
        tr::scrut::graded::Calculate_Dance_Placings(*big()->db, big()->comp.id, big()->comp.graded.front(), 1);
}
BENCHMARK(BM_GradedPlaceOneDance)->Unit(benchmark::kMillisecond);

void BM_GradedTotalOneEvent(benchmark::State &state) {
    for (auto _ : state)
        tr::scrut::graded::Calculate_Overall_Results(*big()->db, big()->comp.id, big()->comp.graded.front(), noProgress);
}
BENCHMARK(BM_GradedTotalOneEvent)->Unit(benchmark::kMillisecond);

// What the scrutineer button asks for: one dance and its event total, as one.
void BM_GradedScrutineerDance(benchmark::State &state) {
    for (auto _ : state)
        tr::scrut::graded::Scrutineer_Dance(*big()->db, big()->comp.id, big()->comp.graded.front(), 1, noProgress);
}
BENCHMARK(BM_GradedScrutineerDance)->Unit(benchmark::kMillisecond);

void BM_GradedRecalculateEvent(benchmark::State &state) {
    for (auto _ : state)
        tr::scrut::graded::Recalculate_Event(*big()->db, big()->comp.id, big()->comp.graded.front(), noProgress);
}
BENCHMARK(BM_GradedRecalculateEvent)->Unit(benchmark::kMillisecond);

// Choosing a graded event in the scrutineering window, less its fixed
// progress pause: the marks rows synced with the entries, every dance placed,
// the totals, then the rows of the marks grid and the four result grids.
void BM_GradedChooseEvent(benchmark::State &state) {
    tr::Database &db = *big()->db;
    const QString code = big()->comp.graded.front();
    for (auto _ : state) {
        const auto loaded = tr::scrut::graded::Load_Event(db, big()->comp.id, code, noProgress);
        const int dance = loaded.dances.front().id;
        benchmark::DoNotOptimize(tr::scrut::graded::Load_Marks(db, big()->comp.id, code, dance, false, false));
        benchmark::DoNotOptimize(tr::scrut::graded::Event_Result_Rows(db, big()->comp.id, loaded.settings, dance));
    }
}
BENCHMARK(BM_GradedChooseEvent)->Unit(benchmark::kMillisecond);

void BM_ThreeJudgeRecalculateEvent(benchmark::State &state) {
    for (auto _ : state)
        tr::scrut::threejudge::Recalculate_Event(*big()->db, big()->comp.id, big()->comp.threeJudge.front());
}
BENCHMARK(BM_ThreeJudgeRecalculateEvent)->Unit(benchmark::kMillisecond);

// Choosing a premiership of 150 dancers in its window, without the fixed
// pause: the four-dance rule, the marks rows synced, the four dances placed
// with three judges, the total with its tie-break, and the grids' rows read.
void BM_PremiershipChooseEvent(benchmark::State &state) {
    namespace prem = tr::scrut::premiership;
    tr::Database &db = *big()->db;
    // The three-judge events alternate championship, premiership.
    const QString code = big()->comp.threeJudge.at(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(prem::Event_Dance_Count(db, big()->comp.id, code));
        const prem::LoadedEvent e = prem::Prepare_Event(db, big()->comp.id, code);
        std::vector<int> ids;
        for (const prem::EventDance &d : e.dances)
            ids.push_back(d.id);
        tr::scrut::threejudge::Recalculate_Event(db, big()->comp.id, code, ids, noProgress);
        benchmark::DoNotOptimize(tr::scrut::threejudge::Load_Marks_Rows(db, big()->comp.id, code, e.dances.front().id, false));
        benchmark::DoNotOptimize(prem::Overall_Result_Rows(db, big()->comp.id, code));
        benchmark::DoNotOptimize(prem::Dance_Result_Rows(db, big()->comp.id, code, e.dances.front().id));
    }
}
BENCHMARK(BM_PremiershipChooseEvent)->Unit(benchmark::kMillisecond);

// Choosing an event that holds `n` marks rows of dancers not entered in it
// (a restored file's): the sync drops them all. Its time should grow with n.
void BM_SyncDropsRowsOfDancersNotEntered(benchmark::State &state) {
    tr::Database &db = *big()->db;
    const QString code = big()->comp.graded.back();
    const std::vector<int> dances = tr::scrut::Dance_Ids(tr::scrut::Dances_Of_Event(db, big()->comp.id, code));
    for (auto _ : state) {
        state.PauseTiming();
        {
            tr::Transaction tx(db);
            tr::Statement add(db, QStringLiteral("INSERT INTO comp_judges_results (competition_id, group_id, dance_id, "
                                                 "competitor_id) VALUES (?, ?, ?, ?)"));
            for (int n = 0; n < state.range(0); ++n) {
                add.reset();
                add.bindAll({big()->comp.id, code, dances.front(), 20000 + n});
                add.run();
            }
            tx.commit();
        }
        state.ResumeTiming();
        tr::scrut::Sync_Event_Marks_Rows(db, tr::scrut::MarksTable::Graded, big()->comp.id, code, dances);
    }
}
BENCHMARK(BM_SyncDropsRowsOfDancersNotEntered)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
