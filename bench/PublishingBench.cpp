// Timings of the two results exporters writing every page of a large
// competition: 60 events of 150 dancers each drawn from 3,000 dancers, with
// results stored in every table the pages read (graded events with 8
// dances, half of them split; premierships and championships with 4 dances
// and three judges).
#include "TestDb.h"

#include "publishing/HtmlResults.h"
#include "publishing/ResultsSite.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kEvents = 60;
// These are the first twelve events. Even ones are PS and odd ones are C, so there are six of
// each.
constexpr int kThreeJudgeEvents = 12; // half premierships, half championships
constexpr int kDancers = 3000;
constexpr int kDancersPerEvent = 150;

// dir is declared before db, so the database is destroyed before the temporary folder is removed.
// db is optional so it can be created once the folder exists.
struct Site {
    QTemporaryDir dir;
    std::optional<tr::Database> db;
    tr::publishing::Competition comp;
    QStringList codes;
};

QString code(int e) { return QStringLiteral("EV%1").arg(e, 2, 10, QLatin1Char('0')); }
// The dancers of event e: 150 in a row, so each dancer enters three events.
int dancerOf(int e, int k) { return (e * 50 + k) % kDancers + 1; }

// Writes the result tables directly, with made-up placings, and runs no placing calculation. A
// dancer's overall place is their position k + 1 in the event.
void build(Site &s) {
    s.db.emplace(trtest::makeDatabase(s.dir.path() + QLatin1Char('/')));
    tr::Database &db = *s.db;
    const int id = trtest::addCompetition(db, QStringLiteral("Benchmark Games"), QStringLiteral("01/06/2026"));
    s.comp = {id, QStringLiteral("Benchmark Games"), QStringLiteral("01/06/2026")};

    tr::Transaction tx(db);
    // Indexed by dancer id, each dancer's event codes in event order. With 60 events every dancer
    // has exactly three, so group_id4 is always null.
    std::vector<std::vector<QString>> entries(kDancers + 1);
    for (int e = 0; e < kEvents; ++e)
        for (int k = 0; k < kDancersPerEvent; ++k)
            entries[dancerOf(e, k)].push_back(code(e));
    tr::Statement dancer(db, QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, "
                                            "town, group_id1, group_id2, group_id3, group_id4) VALUES (?,?,?,?,?,?,?,?,?)"));
    for (int d = 1; d <= kDancers; ++d) {
        // Towns repeat every 40 dancers.
        tr::Params p{id, d, QStringLiteral("Dancer"), QStringLiteral("Number %1").arg(d), QStringLiteral("Town %1").arg(d % 40)};
        for (int g = 0; g < 4; ++g)
            p.push_back(g < int(entries[d].size()) ? QVariant(entries[d][g]) : QVariant());
        dancer.reset();
        dancer.bindAll(p).run();
    }
    for (int j = 1; j <= 10; ++j)
        db.exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'Judge', ?)"),
                {id, QStringLiteral("Number %1").arg(j)});

    tr::Statement event(db, QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, "
                                           "category, no_prizes, split_overalls, championship_title) "
                                           "VALUES (?, ?, ?, ?, 6, ?, ?)"));
    // Builds an INSERT with n placeholders: n = 5 gives VALUES (?,?,?,?,?). The Statement is
    // returned by value for reuse in the loops below.
    const auto table = [&](const char *name, const char *cols, int n) {
        QStringList marks;
        for (int i = 0; i < n; ++i)
            marks << QStringLiteral("?");
        return tr::Statement(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(QLatin1String(name), QLatin1String(cols), marks.join(',')));
    };
    tr::Statement highland = table("highland_results",
                                   "competition_id, group_id, competitor_id, placing, tie, dance_points, total_dance_points", 7);
    tr::Statement national = table("national_results", "competition_id, group_id, competitor_id, placing, tie", 5);
    tr::Statement overall = table("overall_results", "competition_id, group_id, competitor_id, placing, tie", 5);
    tr::Statement danceResult = table("overall_dance_results",
                                      "competition_id, group_id, dance_id, competitor_id, points, placing, tie", 7);
    tr::Statement judgePlacing = table("dance_results",
                                       "competition_id, group_id, dance_id, result_no, competitor_id, placing, points", 7);
    tr::Statement assign = table("judges_results_judges", "competition_id, group_id, dance_id, result_no, judge_id", 5);
    // Resets before rebinding, so one prepared statement serves every row.
    const auto run = [](tr::Statement &st, const tr::Params &p) {
        st.reset();
        st.bindAll(p).run();
    };

    for (int e = 0; e < kEvents; ++e) {
        const QString c = code(e);
        s.codes << c;
        const bool threeJudge = e < kThreeJudgeEvents;
        const QString category = threeJudge ? (e % 2 ? QStringLiteral("C") : QStringLiteral("PS")) : QStringLiteral("G");
        // Odd-numbered graded events are split: 13, 15 and so on up to 59, which is 24 of the 48
        // graded events.
        const bool split = !threeJudge && e % 2;
        run(event, {id, QStringLiteral("Event %1").arg(e), c, category, split ? "Y" : "N",
                    threeJudge ? QVariant(QStringLiteral("Title %1").arg(e)) : QVariant()});
        const std::vector<int> dances = threeJudge ? std::vector<int>{1, 2, 3, 4} : std::vector<int>{1, 2, 3, 4, 6, 7, 8, 16};
        for (int k = 0; k < kDancersPerEvent; ++k) {
            const int d = dancerOf(e, k);
            const int place = k + 1;
            // Three-judge and split events get highland rows. Points fall 3.5 per place (1000,
            // then 996.5) and the total falls 7 per place.
            if (threeJudge || split)
                run(highland, {id, c, d, place, "", 1000.0 - k * 3.5, 2000.0 - k * 7});
            // Only split events get national rows, and every graded event gets an overall row.
            if (split)
                run(national, {id, c, d, place, ""});
            if (!threeJudge)
                run(overall, {id, c, d, place, ""});
            for (int dance : dances) {
                // Each dance places its own six; the rest get no points.
                const int dancePlace = (k + dance) % kDancersPerEvent + 1;
                run(danceResult, {id, c, dance, d, dancePlace <= 6 ? 7 - dancePlace : 0, dancePlace, ""});
                if (threeJudge)
                    for (int r = 1; r <= 3; ++r)
                        run(judgePlacing, {id, c, dance, r, d, (k + dance * r) % kDancersPerEvent + 1, 0});
            }
        }
        // Assigns a judge_id from 1 to 10 to each of the 4 dances × 3 results, rotated by event.
        if (threeJudge)
            for (int dance = 1; dance <= 4; ++dance)
                for (int r = 1; r <= 3; ++r)
                    run(assign, {id, c, dance, r, (e + dance + r) % 10 + 1});
    }
    tx.commit();
}

// Built on the first call and shared by the three benchmarks. The call comes before each timing
// loop, so building is never timed.
Site &site() {
    static std::unique_ptr<Site> s = [] {
        auto made = std::make_unique<Site>();
        build(*made);
        return made;
    }();
    return *s;
}

// Passed as a function to both writers, and always returns 'q'.
QChar letter() { return QLatin1Char('q'); }

// Both exporters, every event ticked: what a secretary publishes after the last event.
void BM_PublishEveryPage(benchmark::State &state) {
    Site &s = site();
    // One output folder, reused by every iteration.
    QTemporaryDir out;
    const QString folder = out.path() + QLatin1Char('/');
    for (auto _ : state) {
        tr::publishing::Write_Html_Results(*s.db, s.comp, s.codes, folder, letter);
        tr::publishing::Write_Results_Site(*s.db, s.comp, s.codes, folder, letter);
    }
}
// Runs exactly five iterations.
BENCHMARK(BM_PublishEveryPage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HtmlResultsPages(benchmark::State &state) {
    Site &s = site();
    QTemporaryDir out;
    for (auto _ : state)
        tr::publishing::Write_Html_Results(*s.db, s.comp, s.codes, out.path() + QLatin1Char('/'), letter);
}
BENCHMARK(BM_HtmlResultsPages)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ResultsSite(benchmark::State &state) {
    Site &s = site();
    QTemporaryDir out;
    for (auto _ : state)
        tr::publishing::Write_Results_Site(*s.db, s.comp, s.codes, out.path() + QLatin1Char('/'), letter);
}
BENCHMARK(BM_ResultsSite)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
