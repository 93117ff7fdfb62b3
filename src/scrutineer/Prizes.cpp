/*
 * Stores prize counts for each dance and marks which dances count for trophies. A row in
 * dance_no_dancers means the dance does not count, and no row means it does. The fewer-than-six
 * rules write those rows for a whole event from its entries, or for one dance from its marks rows,
 * only when the count is below kTrophyMinimumDancers. Every write first deletes the matching rows,
 * so repeated calls do not pile up rows.
 */
#include "scrutineer/Prizes.h"

#include "scrutineer/EventDances.h"

#include <algorithm>

namespace tr::scrut {

namespace {

// The values are in the same order as the three placeholders, competition, group and dance, used
// by every per-dance query here.
Params key(int competitionId, const QString &eventCode, int danceId) { return {competitionId, eventCode, danceId}; }

void deleteNoDancers(Database &db, int competitionId, const QString &eventCode, int danceId) {
    db.exec(QStringLiteral("DELETE FROM dance_no_dancers WHERE competition_id = ? AND group_id = ? AND dance_id = ?"),
            key(competitionId, eventCode, danceId));
}

void insertNoDancers(Database &db, int competitionId, const QString &eventCode, int danceId) {
    db.exec(QStringLiteral("INSERT INTO dance_no_dancers(competition_id, group_id, dance_id) VALUES (?, ?, ?)"),
            key(competitionId, eventCode, danceId));
}

} // namespace

// A stored non-null count wins; with no row, or only NULL rows, the event's count is returned.
int Dance_No_Prizes(Database &db, int competitionId, const QString &eventCode, int danceId, int eventNoPrizes) {
    // A row without a number would leave the dance without prizes: the event's number holds then.
    const QVariant own = db.scalar(QStringLiteral("SELECT no_prizes FROM dance_no_prizes WHERE competition_id = ? "
                                                  "AND group_id = ? AND dance_id = ? AND no_prizes IS NOT NULL"),
                                   key(competitionId, eventCode, danceId));
    return own.isNull() ? eventNoPrizes : own.toInt();
}

void Set_Dance_No_Prizes(Database &db, int competitionId, const QString &eventCode, int danceId, int noPrizes) {
    // Zero or a negative count is refused before anything is written.
    if (noPrizes < 1)
        throw DbError(QStringLiteral("A dance needs at least one prize"));
    Transaction tx(db);
    // Deleting before inserting replaces whatever rows the dance had with this one row, inside a
    // single transaction.
    db.exec(QStringLiteral("DELETE FROM dance_no_prizes WHERE competition_id = ? AND group_id = ? AND dance_id = ?"),
            key(competitionId, eventCode, danceId));
    db.exec(QStringLiteral("INSERT INTO dance_no_prizes(competition_id, group_id, dance_id, no_prizes) "
                           "VALUES (?, ?, ?, ?)"),
            {competitionId, eventCode, danceId, noPrizes});
    tx.commit();
}

bool Dance_Counts_For_Trophies(Database &db, int competitionId, const QString &eventCode, int danceId) {
    // A dance counts exactly when no dance_no_dancers row matches it.
    return !db.queryOne(QStringLiteral("SELECT dance_id FROM dance_no_dancers WHERE competition_id = ? "
                                       "AND group_id = ? AND dance_id = ?"),
                        key(competitionId, eventCode, danceId));
}

void Set_Dance_Counts_For_Trophies(Database &db, int competitionId, const QString &eventCode, int danceId,
                                   bool counts) {
    Transaction tx(db);
    // The row is always deleted first, so setting false twice still leaves one row, and setting
    // true leaves none.
    deleteNoDancers(db, competitionId, eventCode, danceId);
    if (!counts)
        insertNoDancers(db, competitionId, eventCode, danceId);
    tx.commit();
}

bool Apply_Event_Fewer_Than_Six(Database &db, int competitionId, const QString &eventCode) {
    // This overload takes the dances from Dances_Of_Event.
    return Apply_Event_Fewer_Than_Six(db, competitionId, eventCode, Dance_Ids_Of_Event(db, competitionId, eventCode));
}

bool Apply_Event_Fewer_Than_Six(Database &db, int competitionId, const QString &eventCode,
                                const std::vector<int> &danceIds) {
    Transaction tx(db);
    // Every entry counts; registration plays no part.
    const int entries = db.scalar(QStringLiteral("SELECT count(*) FROM competitor_groups WHERE competition_id = ? "
                                                 "AND group_id = ?"),
                                  {competitionId, eventCode})
                            .toInt();
    // With enough entries nothing is written and existing rows stay as they are.
    if (entries >= kTrophyMinimumDancers)
        return false;
    // Clears the event's rows for every dance, including dances not in danceIds, before the listed
    // ones are written again.
    db.exec(QStringLiteral("DELETE FROM dance_no_dancers WHERE competition_id = ? AND group_id = ?"),
            {competitionId, eventCode});
    std::vector<int> listed;
    for (int dance : danceIds) {
        // A dance named twice still gets one row.
        if (std::find(listed.begin(), listed.end(), dance) != listed.end())
            continue;
        listed.push_back(dance);
        insertNoDancers(db, competitionId, eventCode, dance);
    }
    tx.commit();
    return true;
}

bool Apply_Dance_Fewer_Than_Six(Database &db, int competitionId, const QString &eventCode, int danceId,
                                MarksTable marks) {
    Transaction tx(db);
    // Every marks row counts, marked or not.
    const QString count = marks == MarksTable::ThreeJudge
                              ? QStringLiteral("SELECT count(*) FROM judges_results WHERE competition_id = ? "
                                               "AND group_id = ? AND dance_id = ?")
                              : QStringLiteral("SELECT count(*) FROM comp_judges_results WHERE competition_id = ? "
                                               "AND group_id = ? AND dance_id = ?");
    const int rows = db.scalar(count, key(competitionId, eventCode, danceId)).toInt();
    // At or above the minimum, the dance's current row is left as it is and false is returned.
    if (rows >= kTrophyMinimumDancers)
        return false;
    // Delete then insert, so the dance ends with a single row.
    deleteNoDancers(db, competitionId, eventCode, danceId);
    insertNoDancers(db, competitionId, eventCode, danceId);
    tx.commit();
    return true;
}

} // namespace tr::scrut
