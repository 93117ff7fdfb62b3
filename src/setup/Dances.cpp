/*
 * Maintains the dance list shared by all competitions. Ids 1 to kFirstUserDanceId - 1 are built
 * in, and updateDance and deleteDance refuse them. insertDance picks ids above both the built-in
 * range and any id handed out before. deleteDance gathers the categories that held the dance,
 * removes its rows through Delete_Dance_Results and the dance row itself, then totals those
 * categories' events again, all in one transaction.
 */
#include "setup/Dances.h"

#include "scrutineer/EventTotals.h"

#include <algorithm>

namespace tr::setup {

const char *const kDancesQuery = "SELECT dance_id, dance FROM dances ORDER BY 1";

// With kFirstUserDanceId at 18, ids 1 to 17 are built in. Id 0 and negative ids are not.
bool isBuiltInDance(qint64 danceId) { return danceId >= 1 && danceId < kFirstUserDanceId; }

// Text that does not parse as a number counts as editable, for example the blank row of an empty
// grid. A parsed id is editable only when it is 0 or a user id.
bool isEditableDanceId(const QString &idText) {
    bool ok = false;
    const qlonglong id = idText.trimmed().toLongLong(&ok);
    if (!ok)
        return true;
    return id == 0 || id >= kFirstUserDanceId;
}

qint64 insertDance(Database &db, const QString &name) {
    // Above the built-in ids and above any id the counter has handed out
    // before, so a deleted dance's id is never given again.
    qint64 last = db.scalar(QStringLiteral("SELECT ifnull(max(dance_id), 0) FROM dances")).toLongLong();
    // The sequence table is only read when it exists, so a database that has none falls back to
    // max(dance_id) alone.
    if (db.tableExists(QStringLiteral("sqlite_sequence")))
        last = std::max(last, db.scalar(QStringLiteral("SELECT ifnull(max(seq), 0) FROM sqlite_sequence WHERE name = "
                                                       "'dances'"))
                                  .toLongLong());
    const qint64 id = std::max<qint64>(last, kFirstUserDanceId - 1) + 1;
    db.exec(QStringLiteral("INSERT INTO dances (dance_id, dance) VALUES (?, ?)"),
            {id, name.isNull() ? QString(QLatin1String("")) : name});
    return id;
}

void updateDance(Database &db, qint64 danceId, const QString &name) {
    if (isBuiltInDance(danceId))
        return;
    db.exec(QStringLiteral("UPDATE dances SET dance = ? WHERE dance_id = ?"),
            {name.isNull() ? QString(QLatin1String("")) : name, danceId});
}

// The id is trimmed and parsed before use. Text such as "5" parses but names a built-in dance, so
// it deletes nothing.
void Delete_Dance_Results(Database &db, const QString &danceId) {
    bool ok = false;
    const qlonglong id = danceId.trimmed().toLongLong(&ok);
    if (danceId.isEmpty() || !ok || isBuiltInDance(id))
        return;
    for (const char *table :
         {"dance_results", "judges_results", "judges_results_judges", "overall_dance_results", "category_dances"})
        db.exec(QStringLiteral("DELETE FROM %1 WHERE dance_id = ?").arg(QLatin1String(table)), {id});
}

bool deleteDance(Database &db, qint64 danceId, tr::scrut::Retotals *told) {
    if (isBuiltInDance(danceId))
        return false;
    Transaction tx(db);
    // Every category that held it, in any competition: their events count one dance fewer.
    const std::vector<Row> held = db.query(QStringLiteral("SELECT DISTINCT competition_id, category_id FROM "
                                                          "category_dances WHERE dance_id = ? ORDER BY 1, 2"),
                                           {danceId});
    Delete_Dance_Results(db, QString::number(danceId));
    db.exec(QStringLiteral("DELETE FROM dances WHERE dance_id = ?"), {danceId});
    // Totalling runs after the dance's rows are gone, so each event is counted with the dances its
    // category holds now.
    for (const Row &r : held)
        tr::scrut::Retotal_Category_Events(db, r[0].toInt(), r[1].toString(), told);
    tx.commit();
    return true;
}

} // namespace tr::setup
