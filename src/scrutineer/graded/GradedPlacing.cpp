/*
 * Places a graded event's dances from the judges' marks and totals them into the event's result
 * tables. Each public entry point opens a Transaction, reads the event's age_groups row, refuses
 * three-judge categories and prize counts below one, then drives a Calculator and commits only
 * after it returns. Calculator.placeDance replaces one dance's rows in overall_dance_results.
 * Calculator.total sums those rows per competitor into overall_results and, for a split event,
 * highland_results and national_results, leaving out the fling dances when the event says so.
 * Totals read whatever overall_dance_results holds, so callers place dances before totalling
 * within the same transaction.
 */
#include "scrutineer/graded/GradedPlacing.h"

#include "app/EventKind.h"
#include "scrutineer/EventDances.h"
#include "scrutineer/Ranking.h"
#include "scrutineer/Prizes.h"

#include <optional>

namespace tr::scrut::graded {

namespace {

// It runs before any delete, so a three-judge event reaches no table here.
void requireGraded(const EventSettings &s) {
    // The totals clear highland_results, which holds a three-judge event's result.
    if (!s.isGraded())
        throw DbError(QStringLiteral("The event %1 is not a graded event").arg(s.code));
}

// A count of 0 or below throws before placeDance deletes anything, with a message naming the dance
// and the event.
void requirePrizes(int noPrizes, const QString &eventCode, int danceId) {
    if (noPrizes < 1)
        throw DbError(QStringLiteral("Dance %1 of the event %2 has no number of prizes").arg(danceId).arg(eventCode));
}

// One event's calculation; statements are prepared once and reused for every row and dance.
class Calculator {
public:
    // Holds the Database by reference, so it must not outlive it; the four statement slots start
    // empty and are prepared on first use.
    Calculator(Database &db, int competitionId, const QString &eventCode)
        : db_(db), competitionId_(competitionId), eventCode_(eventCode) {}

    // Deletes the dance's one-judge placings, reads the nonzero marks and ranks them against
    // noPrizes, then swaps the dance's overall_dance_results rows for the ranked ones; each row's
    // points come from Placing_Points of its place.
    int placeDance(int danceId, int noPrizes) {
        const Params key{competitionId_, eventCode_, danceId};
        // Graded events keep no one-judge placings.
        run(prepared(deleteJudgePlacings_,
                     "DELETE FROM dance_results WHERE competition_id = ? AND group_id = ? AND dance_id = ?"),
            key);
        // Highest mark first and equal marks by dancer number: marks of 90 for dancer 12, 90 for
        // dancer 7 and 85 for dancer 3 reach rank as 7, 12, 3. Column 0 is the id and column 1 the
        // mark.
        const std::vector<RankRow> marks =
            read(prepared(marks_, "SELECT competitor_id, points_awarded1 FROM comp_judges_results "
                                  "WHERE competition_id = ? AND group_id = ? AND dance_id = ? "
                                  "AND points_awarded1 <> 0 AND points_awarded1 IS NOT NULL "
                                  "ORDER BY points_awarded1 DESC, competitor_id"),
                 key, 0, 1);
        // Ranked before anything is deleted: an overflow leaves the old result standing.
        const std::vector<Placed> placed = rank(marks, noPrizes);
        run(prepared(deleteDanceResult_,
                     "DELETE FROM overall_dance_results WHERE competition_id = ? AND group_id = ? AND dance_id = ?"),
            key);
        Statement &insert =
            prepared(insertDanceResult_, "INSERT INTO overall_dance_results(competition_id, group_id, dance_id, "
                                         "competitor_id, points, placing, tie) VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (const Placed &p : placed)
            run(insert, {competitionId_, eventCode_, danceId, p.competitorId, Placing_Points(p.place), p.place, p.tie});
        // The count of rows rank returned, which can be fewer than the marks read.
        return int(placed.size());
    }

    // Order matters: the category cleanup runs first so the sums see only the dance rows that
    // should count.
    void total(const EventSettings &s, const std::vector<int> &excluded) {
        // A dance taken out of the category counts in no total.
        Keep_Category_Placings(db_, competitionId_, eventCode_);
        Clear_Other_Kind_Placings(db_, competitionId_, eventCode_, false);
        // An empty range counts every dance not excluded.
        totalInto(QStringLiteral("overall_results"), QString(), s.noOverallPrizes, excluded);
        // Both split totals use the event's number of overall prizes; dance 5 counts in Highland
        // and dance 6 in National, and each also counts in overall_results unless excluded.
        if (s.splits()) {
            totalInto(QStringLiteral("highland_results"),
                      QStringLiteral(" AND dance_id <= %1").arg(kLastHighlandDanceId), s.noOverallPrizes, excluded);
            totalInto(QStringLiteral("national_results"),
                      QStringLiteral(" AND dance_id >= %1").arg(kLastHighlandDanceId + 1), s.noOverallPrizes,
                      excluded);
        } else {
            // Rows from a time when the event did split would otherwise still be published.
            clear(QStringLiteral("highland_results"));
            clear(QStringLiteral("national_results"));
        }
    }

private:
    // The SQL is used only on a slot's first call, so each slot must always be passed the same
    // text.
    Statement &prepared(std::optional<Statement> &slot, const char *sql) {
        if (!slot)
            slot.emplace(db_, QString::fromLatin1(sql));
        return *slot;
    }

    // Resetting before binding drops any state from the previous use; resetting after leaves the
    // statement ready for the next call.
    static void run(Statement &st, const Params &params) {
        st.reset();
        st.bindAll(params);
        st.run();
        st.reset();
    }

    // Column positions are parameters because the marks query puts the id first and the sums query
    // puts the sum first; each value goes through rankValue.
    static std::vector<RankRow> read(Statement &st, const Params &params, int idColumn, int valueColumn) {
        std::vector<RankRow> rows;
        st.reset();
        st.bindAll(params);
        while (st.next())
            rows.push_back({st.value(idColumn).toInt(), rankValue(st.value(valueColumn))});
        st.reset();
        return rows;
    }

    // Removes every row of this event in the table, whatever its competitor or dance.
    void clear(const QString &table) {
        // Table names are this file's own constants.
        db_.exec(QStringLiteral("DELETE FROM %1 WHERE competition_id = ? AND group_id = ?").arg(table),
                 {competitionId_, eventCode_});
    }

    // One placeholder is appended per excluded dance, with its id pushed onto params in the same
    // order: excluded {8, 9} gives " AND dance_id <> ? AND dance_id <> ?" with params competition,
    // event, 8, 9. The range text carries no placeholder. These statements are built on each call
    // because their text varies with the table and the exclusions.
    void totalInto(const QString &table, const QString &danceRange, int limit, const std::vector<int> &excluded) {
        Params params{competitionId_, eventCode_};
        QString exclusion;
        for (int id : excluded) {
            exclusion += QStringLiteral(" AND dance_id <> ?");
            params.push_back(id);
        }
        Statement sums(db_, QStringLiteral("SELECT SUM(points) AS points, competitor_id FROM overall_dance_results "
                                           "WHERE competition_id = ? AND group_id = ?%1%2 "
                                           "GROUP BY competitor_id ORDER BY 1 DESC, competitor_id")
                                .arg(exclusion, danceRange));
        // Ranked before clear, as in placeDance; p.value, the summed points, is stored as
        // dance_points, while points comes from the placing.
        const std::vector<Placed> placed = rank(read(sums, params, 1, 0), limit);
        clear(table);
        Statement insert(db_, QStringLiteral("INSERT INTO %1(competition_id, group_id, competitor_id, points, "
                                             "dance_points, placing, tie) VALUES (?, ?, ?, ?, ?, ?, ?)")
                                  .arg(table));
        for (const Placed &p : placed)
            run(insert, {competitionId_, eventCode_, p.competitorId, Placing_Points(p.place), p.value, p.place, p.tie});
    }

    Database &db_;
    const int competitionId_;
    const QString eventCode_;
    // Filled on first use by prepared and reused across placeDance calls, so one Calculator serves
    // every dance of a recalculation.
    std::optional<Statement> deleteJudgePlacings_, marks_, deleteDanceResult_, insertDanceResult_;
};

} // namespace

bool EventSettings::isGraded() const {
    return !tr::app::Is_Three_Judge(category);
}

// Several age_groups rows may share the event code; they are ordered by group_id and the last one
// wins. No row at all throws.
EventSettings Read_Event_Settings(Database &db, int competitionId, const QString &eventCode) {
    const std::vector<Row> rows =
        db.query(QStringLiteral("SELECT competition_group_id, age_group, category, no_prizes, split_overalls, "
                                "no_overall_prizes, dancer_order, inc_t_fling FROM age_groups "
                                "WHERE competition_id = ? AND competition_group_id = ? ORDER BY group_id"),
                 {competitionId, eventCode});
    if (rows.empty())
        throw DbError(QStringLiteral("The competition has no event %1").arg(eventCode));
    const Row &r = rows.back();
    EventSettings s;
    s.code = r[0].toString();
    s.name = r[1].toString();
    s.category = r[2].toString();
    s.noPrizes = r[3].toInt();
    s.splitOveralls = r[4].toString();
    s.noOverallPrizes = r[5].toInt();
    s.dancerOrder = r[6].toString();
    s.incTFling = r[7].toString();
    return s;
}

// Only the exact text "N" excludes; any other value, including "n" or an empty string, returns no
// ids, and every dance counts.
std::vector<int> Fling_Exclusion(Database &db, const QString &incTFling) {
    std::vector<int> ids;
    if (incTFling != QLatin1String("N"))
        return ids;
    for (const Row &r : db.query(QStringLiteral("SELECT dance_id FROM dances WHERE dance = 'Trophy Fling' "
                                                "OR dance = 'Special Fling' ORDER BY dance_id")))
        ids.push_back(r[0].toInt());
    return ids;
}

// The prize count comes from Dance_No_Prizes, with the event's no_prizes as fallback; a throw
// anywhere skips the commit.
int Calculate_Dance_Placings(Database &db, int competitionId, const QString &eventCode, int danceId) {
    Transaction tx(db);
    const EventSettings s = Read_Event_Settings(db, competitionId, eventCode);
    requireGraded(s);
    const int noPrizes = Dance_No_Prizes(db, competitionId, eventCode, danceId, s.noPrizes);
    requirePrizes(noPrizes, eventCode, danceId);
    const int placed = Calculator(db, competitionId, eventCode).placeDance(danceId, noPrizes);
    tx.commit();
    return placed;
}

// Skips Dance_No_Prizes; the caller's count still has to pass requirePrizes.
int Calculate_Dance_Placings(Database &db, int competitionId, const QString &eventCode, int danceId, int noPrizes) {
    Transaction tx(db);
    requireGraded(Read_Event_Settings(db, competitionId, eventCode));
    requirePrizes(noPrizes, eventCode, danceId);
    const int placed = Calculator(db, competitionId, eventCode).placeDance(danceId, noPrizes);
    tx.commit();
    return placed;
}

// The display scope opens before the transaction and closes after it.
void Calculate_Overall_Results(Database &db, int competitionId, const QString &eventCode, Progress &progress) {
    ProgressScope display(progress);
    Transaction tx(db);
    const EventSettings s = Read_Event_Settings(db, competitionId, eventCode);
    requireGraded(s);
    Calculator(db, competitionId, eventCode).total(s, Fling_Exclusion(db, s.incTFling));
    tx.commit();
}

// The transaction belongs to Place_And_Total; this only adds the display around it.
void Scrutineer_Dance(Database &db, int competitionId, const QString &eventCode, int danceId, Progress &progress) {
    ProgressScope display(progress);
    Place_And_Total(db, competitionId, eventCode, danceId);
}

// One Calculator places and then totals, so the total already sees the new dance rows, and both
// land in one commit.
void Place_And_Total(Database &db, int competitionId, const QString &eventCode, int danceId) {
    Transaction tx(db);
    const EventSettings s = Read_Event_Settings(db, competitionId, eventCode);
    requireGraded(s);
    const int noPrizes = Dance_No_Prizes(db, competitionId, eventCode, danceId, s.noPrizes);
    requirePrizes(noPrizes, eventCode, danceId);
    Calculator calc(db, competitionId, eventCode);
    calc.placeDance(danceId, noPrizes);
    calc.total(s, Fling_Exclusion(db, s.incTFling));
    tx.commit();
}

void Recalculate_Event(Database &db, int competitionId, const QString &eventCode, Progress &progress) {
    ProgressScope display(progress);
    Recalculate_Event(db, competitionId, eventCode);
}

void Recalculate_Event(Database &db, int competitionId, const QString &eventCode) {
    Transaction tx(db);
    const EventSettings s = Read_Event_Settings(db, competitionId, eventCode);
    requireGraded(s);
    Calculator calc(db, competitionId, eventCode);
    // Every dance is placed before the single total; a dance whose prizes fail requirePrizes
    // throws after earlier dances were placed, before the commit.
    for (int dance : Dance_Ids_Of_Event(db, competitionId, eventCode)) {
        const int noPrizes = Dance_No_Prizes(db, competitionId, eventCode, dance, s.noPrizes);
        requirePrizes(noPrizes, eventCode, dance);
        calc.placeDance(dance, noPrizes);
    }
    calc.total(s, Fling_Exclusion(db, s.incTFling));
    tx.commit();
}

} // namespace tr::scrut::graded
