/*
 * Builds a large competition for the timings: dancers, the dances of each category, events,
 * entries and every mark, all written in one transaction from a fixed random seed.
 * addLargeCompetition returns the competition id and its event codes, split by which placing
 * routine each event needs. placeEveryEvent then recalculates those events, so it must run after
 * addLargeCompetition on the same database. Until then the competition has marks but no results.
 */
#include "LargeCompetition.h"

#include "TestDb.h"
#include "scrutineer/Progress.h"
#include "scrutineer/graded/GradedPlacing.h"
#include "scrutineer/threejudge/ThreeJudge.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace trbench {

namespace {

// With 150 dancers per event and each event starting 50 dancers after the last, 60 events cover
// the 3,000 dancers exactly three times. For example, dancer 101 is in events 0, 1 and 2.
constexpr int kDancers = 3000;
constexpr int kDancersPerEvent = 150;
// Graded dances: Highland and National ones and the Trophy Fling, which the
// events leave out of their totals.
const std::vector<int> kGradedDances = {1, 2, 3, 4, 6, 7, 8, 16};
// The three-judge dances are the first four graded dances.
const std::vector<int> kThreeJudgeDances = {1, 2, 3, 4};

// Pads the number to two digits, so 7 gives EV07 and the codes sort in event order.
QString eventCode(int e) { return QStringLiteral("EV%1").arg(e, 2, 10, QLatin1Char('0')); }

} // namespace

// Three-judge events are the last events / 5, so 60 events give 12 (48 to 59), 7 give 1 and 4 give
// none. Every other event is graded.
LargeCompetition addLargeCompetition(tr::Database &db, const QString &name, int events) {
    LargeCompetition c;
    c.id = trtest::addCompetition(db, name);
    // The generator is seeded afresh on each call, so every competition added gets the same
    // abilities and marks, and so the same size.
    std::mt19937 rng(20260601);
    // Marks in half points around each dancer's own standard, as judges give
    // them: good dancers place in most dances, so totals spread out.
    std::normal_distribution<double> standard(78.0, 6.0), noise(0.0, 2.0);
    // Indexed directly by dancer id from 1 to kDancers, hence one more entry than dancers.
    std::vector<double> ability(kDancers + 1);
    for (double &a : ability)
        a = standard(rng);
    // Each call draws new noise, so a dancer's three judges differ. The mark is doubled, rounded
    // and halved to the nearest half point, then clamped to 40 to 100: 78.3 becomes 156.6, then
    // 157, then 78.5.
    auto mark = [&](int dancerId) { return std::clamp(std::round((ability[dancerId] + noise(rng)) * 2) / 2, 40.0, 100.0); };

    // Nothing is committed until the commit at the end, so every insert below is written together.
    tr::Transaction tx(db);
    tr::Statement dancer(db, QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, "
                                            "surname) VALUES (?, ?, 'Dancer', ?)"));
    for (int d = 1; d <= kDancers; ++d) {
        // Each statement is prepared once and reset before every new binding.
        dancer.reset();
        dancer.bindAll({c.id, d, QStringLiteral("No %1").arg(d)}).run();
    }
    tr::Statement catDance(db, QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, "
                                              "orderby) VALUES (?, ?, ?, ?)"));
    // orderby is the dance's 1-based position in the list given.
    auto addCategory = [&](const QString &cat, const std::vector<int> &dances) {
        for (size_t i = 0; i < dances.size(); ++i) {
            catDance.reset();
            catDance.bindAll({c.id, cat, dances[i], int(i) + 1}).run();
        }
    };
    addCategory(QStringLiteral("G"), kGradedDances);
    addCategory(QStringLiteral("PS"), kThreeJudgeDances);
    addCategory(QStringLiteral("C"), kThreeJudgeDances);

    // Every event gets 6 prizes, 6 overall prizes, split_overalls 'Y' and inc_t_fling 'N'. Its
    // orderby is its number.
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
    // One event in five is a premiership or championship, half of each.
    const int threeJudgeEvents = events / 5;
    for (int e = 0; e < events; ++e) {
        const QString code = eventCode(e);
        const bool threeJudge = e >= events - threeJudgeEvents;
        // Among the three-judge events, odd numbers are PS and even numbers are C. With 60 events,
        // 48 is C, 49 is PS, and so on.
        const QString category = !threeJudge ? QStringLiteral("G") : (e % 2 ? QStringLiteral("PS") : QStringLiteral("C"));
        (threeJudge ? c.threeJudge : c.graded).push_back(code);
        event.reset();
        event.bindAll({c.id, QStringLiteral("Event %1").arg(e), code, category, e}).run();
        for (int i = 0; i < kDancersPerEvent; ++i) {
            // Every dancer enters three events.
            const int dancerId = (e * 50 + i) % kDancers + 1;
            entry.reset();
            entry.bindAll({c.id, dancerId, code}).run();
            // A graded event writes one row with one mark for each of its 8 dances, 1,200 rows in
            // all. A three-judge event writes one row with three marks for each of its 4 dances,
            // 600 rows in all.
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
    // The codes are returned with marks stored but nothing placed.
    tx.commit();
    return c;
}


// Runs the graded events first, then the three-judge ones, each in the order addLargeCompetition
// listed them.
void placeEveryEvent(tr::Database &db, const LargeCompetition &c) {
    // A single static instance is shared by every call.
    static tr::scrut::NoProgress noProgress;
    for (const QString &code : c.graded)
        tr::scrut::graded::Recalculate_Event(db, c.id, code, noProgress);
    for (const QString &code : c.threeJudge)
        tr::scrut::threejudge::Recalculate_Event(db, c.id, code);
}

} // namespace trbench
