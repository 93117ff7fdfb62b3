/*
 * Computes three-judge results in stages. Each judge's marks in a dance are ranked into
 * dance_results, their placing points are summed per dance into overall_dance_results, and those
 * dance results are totalled into highland_results, with ties broken from the counts written to
 * tie_break. Each stage checks the event's category with requireThreeJudge, then deletes and
 * rewrites its own rows inside a Transaction. The public entry points nest the stages inside outer
 * transactions, and the Progress overloads wrap them in a ProgressScope. Event_Standings supplies
 * the one order that both the total and its tie-break follow.
 */
#include "scrutineer/threejudge/ThreeJudge.h"

#include "app/EventKind.h"
#include "scrutineer/Ranking.h"

#include <algorithm>
#include <climits>
#include <map>

namespace tr::scrut::threejudge {

namespace {

// Written as the tie of a dance result that is not tied.
const QString kBlankTie = QStringLiteral(" ");
// Written for each row that still shares its place after the tie-break.
const QString kEqualTie = QStringLiteral("=");

// One query per judge column; the column names are fixed, never user text.
const char *const kJudgeMarks[3] = {
    "SELECT competitor_id, points_awarded1 FROM judges_results WHERE competition_id = ? AND group_id = ? "
    "AND dance_id = ? AND points_awarded1 > 0 AND points_awarded1 IS NOT NULL "
    "ORDER BY points_awarded1 DESC, competitor_id",
    "SELECT competitor_id, points_awarded2 FROM judges_results WHERE competition_id = ? AND group_id = ? "
    "AND dance_id = ? AND points_awarded2 > 0 AND points_awarded2 IS NOT NULL "
    "ORDER BY points_awarded2 DESC, competitor_id",
    "SELECT competitor_id, points_awarded3 FROM judges_results WHERE competition_id = ? AND group_id = ? "
    "AND dance_id = ? AND points_awarded3 > 0 AND points_awarded3 IS NOT NULL "
    "ORDER BY points_awarded3 DESC, competitor_id",
};

// Turns query rows into ranking input in their query order: the competitor from idColumn and the
// ranked value, through rankValue, from valueColumn.
std::vector<RankRow> rankRows(const std::vector<tr::Row> &rows, int idColumn, int valueColumn) {
    std::vector<RankRow> out;
    out.reserve(rows.size());
    for (const tr::Row &r : rows)
        out.push_back({int(r[idColumn].toLongLong()), rankValue(r[valueColumn])});
    return out;
}

// The calculation replaces dance results and highland_results, which a graded
// event fills from its own marks: refuse any event but a premiership or championship.
void requireThreeJudge(tr::Database &db, int competitionId, const QString &eventCode) {
    // The event's category, looked up by competition and event code.
    const auto rows = db.query(QStringLiteral("SELECT category FROM age_groups WHERE competition_id = ? "
                                              "AND competition_group_id = ?"),
                               {competitionId, eventCode});
    if (rows.empty())
        throw tr::DbError(QStringLiteral("The competition has no event %1").arg(eventCode));
    // If several rows match, the last one's category decides.
    const QString category = rows.back()[0].toString();
    if (!tr::app::Is_Three_Judge(category))
        throw tr::DbError(QStringLiteral("The event %1 is not a premiership or championship").arg(eventCode));
}

// Fills `tie_break` with the tied competitors' counts and resolves each tied
// group in `highland_results`: better counts first (Breaks_Tie_Before), equal
// counts stay tied. `standings` are the event's, in Event_Standings' order.
void breakTies(tr::Database &db, int competitionId, const QString &eventCode, const std::vector<Standing> &ordered) {
    const tr::Params event{competitionId, eventCode};
    // The event's earlier tie_break rows are removed so that only the groups tied in this total
    // remain.
    db.exec(QStringLiteral("DELETE FROM tie_break WHERE competition_id = ? AND group_id = ?"), event);

    // Lets each tied row find its counts and its position in the standings order.
    std::map<int, std::size_t> standings; // competitor -> index in the order
    for (std::size_t i = 0; i < ordered.size(); ++i)
        standings.emplace(ordered[i].competitorId, i);
    struct Tied {
        int placing = 0;
        Standing counts;
        std::size_t order = 0;
    };
    std::vector<Tied> rows;
    for (const tr::Row &t : db.query(QStringLiteral("SELECT competitor_id, placing FROM highland_results "
                                                    "WHERE competition_id = ? AND group_id = ? AND tied = 1"),
                                     event)) {
        const int competitor = int(t[0].toLongLong());
        const auto found = standings.find(competitor);
        // A tied competitor missing from the standings gets zero counts and an order after
        // everyone else, so it sorts last in its group.
        Tied row{int(t[1].toLongLong()), found != standings.end() ? ordered[found->second] : Standing{competitor},
                 found != standings.end() ? found->second : ordered.size()};
        // The tie_break row records the counts and the tied place before any place is changed.
        db.exec(QStringLiteral("INSERT INTO tie_break(competition_id, group_id, competitor_id, placing, no_firsts, "
                               "no_prizes, dance_points) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {competitionId, eventCode, competitor, row.placing, row.counts.firsts, row.counts.prizes,
                 row.counts.dancePoints});
        rows.push_back(row);
    }
    // A tied group's rows share their points, so the one order puts them
    // in the tie-break's order.
    std::sort(rows.begin(), rows.end(), [](const Tied &a, const Tied &b) {
        if (a.placing != b.placing)
            return a.placing < b.placing;
        return a.order < b.order;
    });

    const QString setCounts = QStringLiteral("UPDATE highland_results SET no_firsts = ?, no_prizes = ? "
                                             "WHERE competition_id = ? AND group_id = ? AND competitor_id = ?");
    const QString setPlace = QStringLiteral("UPDATE highland_results SET placing = ?, no_firsts = ?, no_prizes = ?, "
                                            "tie = ? WHERE competition_id = ? AND group_id = ? AND competitor_id = ?");
    const QString setTie = QStringLiteral("UPDATE highland_results SET tie = ? "
                                          "WHERE competition_id = ? AND group_id = ? AND competitor_id = ?");

    // Points into rows, which is not changed again after the sort, so the pointer stays valid for
    // the loop.
    const Tied *previous = nullptr;
    int previousPlace = 0; // the previous row's place after the tie-break
    int indexInGroup = 0;
    for (const Tied &row : rows) {
        const Standing &c = row.counts;
        // Example: A, B and C tied at place 3, A and B equal on counts, C lower. A opens the group
        // and keeps place 3. B equals A, so B gets place 3 with "=" and A's tie is set to "=". C
        // is below B, so indexInGroup becomes 2 and C gets place 3 + 2 = 5 with a blank tie.
        if (!previous || row.placing != previous->placing) {
            // Opens its group: keeps the tied place and its tie as they are.
            indexInGroup = 0;
            previousPlace = row.placing;
            db.exec(setCounts, {c.firsts, c.prizes, competitionId, eventCode, c.competitorId});
        } else if (!Same_Tie_Break(c, previous->counts)) {
            // Below everyone before it in the group: competition ranking.
            ++indexInGroup;
            previousPlace = row.placing + indexInGroup;
            db.exec(setPlace, {previousPlace, c.firsts, c.prizes, QStringLiteral(""), competitionId, eventCode,
                               c.competitorId});
        } else {
            ++indexInGroup;
            db.exec(setPlace, {previousPlace, c.firsts, c.prizes, kEqualTie, competitionId, eventCode,
                               c.competitorId});
            // The row before is marked equal too, because it may have opened the group or been
            // written with a blank tie.
            db.exec(setTie, {kEqualTie, competitionId, eventCode, previous->counts.competitorId});
        }
        previous = &row;
    }
}

} // namespace

// Compares dances won, then the summed dance points, then judges' placings. Example: two wins and
// 10 dance points against two wins and 12 puts the 12 first; prizes decide only when both of these
// are equal.
bool Breaks_Tie_Before(const Standing &a, const Standing &b) {
    if (a.firsts != b.firsts)
        return a.firsts > b.firsts;
    if (a.dancePoints != b.dancePoints)
        return a.dancePoints > b.dancePoints;
    return a.prizes > b.prizes;
}

bool Same_Tie_Break(const Standing &a, const Standing &b) {
    // True only when neither comes first, which means all three counts are equal.
    return !Breaks_Tie_Before(a, b) && !Breaks_Tie_Before(b, a);
}

std::vector<Standing> Event_Standings(tr::Database &db, int competitionId, const QString &eventCode) {
    std::vector<Standing> out;
    // One row per competitor from the dance results: summed championship points, the number of
    // dances whose points equal kWinPoints (the wins), the summed judges' points, and the count of
    // judges' placings in dance_results. kWinPoints is bound first because its placeholder comes
    // first. Rows with a NULL total_dance_points are left out.
    for (const tr::Row &r : db.query(
             QStringLiteral("SELECT o.competitor_id, SUM(o.points), SUM(CASE WHEN o.points = ? THEN 1 ELSE 0 END), "
                            "SUM(o.total_dance_points), (SELECT count(*) FROM dance_results d "
                            "WHERE d.competition_id = o.competition_id AND d.group_id = o.group_id "
                            "AND d.competitor_id = o.competitor_id) "
                            "FROM overall_dance_results o WHERE o.competition_id = ? AND o.group_id = ? "
                            "AND o.total_dance_points IS NOT NULL GROUP BY o.competitor_id"),
             {kWinPoints, competitionId, eventCode}))
        out.push_back({int(r[0].toLongLong()), r[1].toDouble(), int(r[2].toLongLong()), r[3].toDouble(),
                       int(r[4].toLongLong())});
    // Points first, highest first, then the tie-break, then competitor number. The last step gives
    // every pair a fixed order, so the result is the same on every run.
    std::sort(out.begin(), out.end(), [](const Standing &a, const Standing &b) {
        if (a.points != b.points)
            return a.points > b.points;
        if (!Same_Tie_Break(a, b))
            return Breaks_Tie_Before(a, b);
        return a.competitorId < b.competitorId;
    });
    return out;
}

void Calculate_Judges_Placings(tr::Database &db, int competitionId, const QString &eventCode, int danceId) {
    tr::Transaction tx(db);
    // Checked inside the transaction, before the delete, so a refused event changes nothing.
    requireThreeJudge(db, competitionId, eventCode);
    const tr::Params dance{competitionId, eventCode, danceId};
    db.exec(QStringLiteral("DELETE FROM dance_results WHERE competition_id = ? AND group_id = ? AND dance_id = ?"),
            dance);
    const QString insert = QStringLiteral("INSERT INTO dance_results(competition_id, group_id, dance_id, result_no, "
                                          "competitor_id, points, placing) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // result_no holds the judge, 1 to 3. Each judge's column is read by its own fixed query,
    // already ordered by mark (highest first) and then by competitor.
    for (int judge = 1; judge <= 3; ++judge) {
        const auto marks = db.query(QString::fromLatin1(kJudgeMarks[judge - 1]), dance);
        const auto placed = rank(rankRows(marks, 0, 1), kJudgePlaces);
        for (const Placed &p : placed)
            db.exec(insert, {competitionId, eventCode, danceId, judge, p.competitorId, Placing_Points(p.place),
                             p.place});
    }
    tx.commit();
}

void Calculate_Overall_Dance_Results(tr::Database &db, int competitionId, const QString &eventCode, int danceId) {
    tr::Transaction tx(db);
    requireThreeJudge(db, competitionId, eventCode);
    const tr::Params dance{competitionId, eventCode, danceId};
    db.exec(QStringLiteral("DELETE FROM overall_dance_results WHERE competition_id = ? AND group_id = ? "
                           "AND dance_id = ?"),
            dance);
    // Rows come ordered by summed points, highest first, then by competitor, which is the order
    // the ranking needs. Column 0 is the sum and column 1 the competitor, hence rankRows(sums, 1,
    // 0).
    const auto sums = db.query(QStringLiteral("SELECT SUM(points), competitor_id FROM dance_results "
                                              "WHERE competition_id = ? AND group_id = ? AND dance_id = ? "
                                              "GROUP BY competitor_id ORDER BY 1 DESC, 2"),
                               dance);
    // No stop: everyone a judge placed gets a dance place.
    const auto placed = rank(rankRows(sums, 1, 0), INT_MAX);
    const QString insert = QStringLiteral("INSERT INTO overall_dance_results(competition_id, group_id, dance_id, "
                                          "competitor_id, points, total_dance_points, placing, tie) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const Placed &p : placed)
        db.exec(insert, {competitionId, eventCode, danceId, p.competitorId, Placing_Points(p.place), p.value,
                         p.place, p.tie.isEmpty() ? kBlankTie : p.tie});
    tx.commit();
}

void Calculate_Dance_Placings(tr::Database &db, int competitionId, const QString &eventCode, int danceId) {
    // The outer transaction makes both stages commit together or not at all; the inner
    // transactions become savepoints.
    tr::Transaction tx(db);
    Calculate_Judges_Placings(db, competitionId, eventCode, danceId);
    Calculate_Overall_Dance_Results(db, competitionId, eventCode, danceId);
    tx.commit();
}

namespace {

void totalEvent(tr::Database &db, int competitionId, const QString &eventCode) {
    tr::Transaction tx(db);
    requireThreeJudge(db, competitionId, eventCode);
    // Placings of dances outside the event's category are cleared before the standings are read,
    // so the total counts only the event's own dances.
    Keep_Category_Placings(db, competitionId, eventCode);
    Clear_Other_Kind_Placings(db, competitionId, eventCode, true);
    const tr::Params event{competitionId, eventCode};
    // The event's totals are rebuilt whole; only the rows placed below are inserted again.
    db.exec(QStringLiteral("DELETE FROM highland_results WHERE competition_id = ? AND group_id = ?"), event);
    // The one order of the event's totals, Top 10's too.
    const std::vector<Standing> standings = Event_Standings(db, competitionId, eventCode);
    std::vector<RankRow> sums;
    sums.reserve(standings.size());
    for (const Standing &s : standings)
        sums.push_back({s.competitorId, s.points});
    // Ranks the summed points with the kTotalPlaces cutoff, keeping everyone tied at the last
    // place.
    const auto placed = rank(sums, kTotalPlaces);
    const QString insert = QStringLiteral("INSERT INTO highland_results(competition_id, group_id, competitor_id, "
                                          "points, dance_points, total_dance_points, placing, tied) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // The ranking keeps the rows' order and only cuts the tail, so row i is standings[i].
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed &p = placed[i];
        db.exec(insert, {competitionId, eventCode, p.competitorId, Placing_Points(p.place), p.value,
                         standings[i].dancePoints, p.place, p.tie.isEmpty() ? 0 : 1});
    }
    // Passed the same standings as the ranking, so the tie-break order matches the order the
    // places came from.
    breakTies(db, competitionId, eventCode, standings);
    tx.commit();
}

} // namespace

void Calculate_Overall_Results(tr::Database &db, int competitionId, const QString &eventCode, Progress &progress) {
    // The display starts before totalEvent opens its transaction and ends when the scope is left,
    // on return or on a throw.
    ProgressScope display(progress);
    totalEvent(db, competitionId, eventCode);
}

void Calculate_Overall_Results(tr::Database &db, int competitionId, const QString &eventCode) {
    NoProgress none;
    // The same path with a display that does nothing.
    Calculate_Overall_Results(db, competitionId, eventCode, none);
}

void Place_And_Total(tr::Database &db, int competitionId, const QString &eventCode, int danceId) {
    tr::Transaction tx(db);
    Calculate_Dance_Placings(db, competitionId, eventCode, danceId);
    // The total runs after the dance is placed in the same transaction, so it reads the new dance
    // results.
    totalEvent(db, competitionId, eventCode);
    tx.commit();
}

void Scrutineer_Dance(tr::Database &db, int competitionId, const QString &eventCode, int danceId,
                      Progress &progress) {
    ProgressScope display(progress);
    Place_And_Total(db, competitionId, eventCode, danceId);
}

void Save_And_Place_Dance(tr::Database &db, int competitionId, const QString &eventCode, int danceId,
                          const std::vector<MarksEdit> &marks, Progress &progress) {
    // Runs before the display and the transaction, so a refused mark throws before anything is
    // shown or opened; Write_Marks checks the marks again.
    Check_Marks(marks);
    ProgressScope display(progress); // declared first: the display ends after the transaction
    tr::Transaction tx(db);
    Write_Marks(db, competitionId, eventCode, danceId, marks);
    // Placed in the same transaction as the write, so new marks and their results commit together.
    Place_And_Total(db, competitionId, eventCode, danceId);
    tx.commit();
}

void Recalculate_Event(tr::Database &db, int competitionId, const QString &eventCode, Progress &progress) {
    // The event's dance list is read first, then handed to the overload that takes dances.
    Recalculate_Event(db, competitionId, eventCode, Dance_Ids_Of_Event(db, competitionId, eventCode), progress);
}

void Recalculate_Event(tr::Database &db, int competitionId, const QString &eventCode) {
    Recalculate_Event(db, competitionId, eventCode, Dance_Ids_Of_Event(db, competitionId, eventCode));
}

void Recalculate_Event(tr::Database &db, int competitionId, const QString &eventCode,
                       const std::vector<int> &danceIds, Progress &progress) {
    ProgressScope display(progress);
    Recalculate_Event(db, competitionId, eventCode, danceIds);
}

void Recalculate_Event(tr::Database &db, int competitionId, const QString &eventCode,
                       const std::vector<int> &danceIds) {
    tr::Transaction tx(db);
    // The event is refused before any dance is rewritten; each inner stage checks the event again
    // as well.
    requireThreeJudge(db, competitionId, eventCode);
    // With no dances given, only the event total is rebuilt.
    for (int dance : danceIds)
        Calculate_Dance_Placings(db, competitionId, eventCode, dance);
    totalEvent(db, competitionId, eventCode);
    tx.commit();
}

} // namespace tr::scrut::threejudge
