#include "scrutineer/MarksRows.h"

#include "app/Helpers.h"

namespace tr::scrut {

MarksRowsSynced Sync_Event_Marks_Rows(Database &db, MarksTable table, int competitionId, const QString &eventCode,
                                      const std::vector<int> &danceIds) {
    // The table's name is one of two fixed words, never user text.
    const QString name =
        table == MarksTable::ThreeJudge ? QStringLiteral("judges_results") : QStringLiteral("comp_judges_results");
    Transaction tx(db);
    MarksRowsSynced synced;
    const Params event{competitionId, eventCode};
    // Read once and compared here: a correlated look-up per row and dance
    // costs more than the whole event's rows.
    std::set<int> entered;
    for (const Row &r : db.query(QStringLiteral("SELECT DISTINCT cg.competitor_id, c.competitor_id FROM "
                                                "competitor_groups cg LEFT JOIN competitors c ON c.competition_id = "
                                                "cg.competition_id AND c.competitor_id = cg.competitor_id WHERE "
                                                "cg.competition_id = ? AND cg.group_id = ? AND cg.competitor_id IS "
                                                "NOT NULL"),
                                 event)) {
        if (r[1].isNull())
            synced.gone.insert(r[0].toInt()); // the dancer's record was deleted
        else
            entered.insert(r[0].toInt());
    }
    std::set<std::pair<int, int>> present; // (dance, competitor) of a dancer entered
    // A dancer taken out of the event, or whose record is gone, loses the
    // rows of every dance, marks included. Dropped by row: a look-up by
    // dancer would read all the event's rows each time, and an event may
    // hold thousands of such rows (a restored file's).
    std::vector<qint64> dropped;
    for (const Row &r : db.query(QStringLiteral("SELECT dance_id, competitor_id, rowid FROM %1 WHERE competition_id = "
                                                "? AND group_id = ? AND competitor_id IS NOT NULL")
                                     .arg(name),
                                 event)) {
        if (entered.count(r[1].toInt()))
            present.insert({r[0].toInt(), r[1].toInt()});
        else
            dropped.push_back(r[2].toLongLong());
    }
    // Dance by dance: a dancer with rows in some dances still gets one in
    // each of the others.
    Statement add(db, QStringLiteral("INSERT INTO %1 (competition_id, group_id, dance_id, competitor_id) "
                                     "VALUES (?, ?, ?, ?)")
                          .arg(name));
    for (int dance : danceIds)
        for (int dancer : entered)
            if (present.insert({dance, dancer}).second) {
                add.reset();
                add.bindAll({competitionId, eventCode, dance, dancer});
                add.run();
            }
    Statement drop(db, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(name));
    for (const qint64 row : dropped) {
        drop.reset();
        drop.bindAll({row});
        drop.run();
    }
    synced.removed = !dropped.empty();
    tx.commit();
    return synced;
}

QString Marks_Row_Gone_Text(Database &db, int competitionId, int danceId, int competitorId) {
    QString dancer = QStringLiteral("dancer %1").arg(competitorId);
    if (const std::optional<Row> name =
            db.queryOne(QStringLiteral("SELECT forename, surname FROM competitors WHERE competition_id = ? "
                                       "AND competitor_id = ?"),
                        {competitionId, competitorId}))
        dancer += QStringLiteral(" (%1)").arg(tr::app::Full_Name(name->at(0), name->at(1)));
    const QVariant dance =
        db.scalar(QStringLiteral("SELECT dance FROM dances WHERE dance_id = ?"), {danceId});
    const QString danceName =
        dance.isNull() ? QStringLiteral("dance %1").arg(danceId) : QStringLiteral("\"%1\"").arg(dance.toString());
    return QStringLiteral("The marks row of %1 in %2 is no longer stored, so nothing was saved. "
                          "Choose the event again in \"Select Event\" to show its dancers as they are now.")
        .arg(dancer, danceName);
}

} // namespace tr::scrut
