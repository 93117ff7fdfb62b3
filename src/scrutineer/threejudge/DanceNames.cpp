/*
 * Keeps an event's own names for its four dances in championship_dance_names, storing a row only
 * for a name that differs from the default. Save_Dance_Name replaces one dance's row in a
 * transaction, Default_Dance_Names deletes all four rows, and Load_Dance_Names starts from the
 * defaults and overlays whatever rows are stored.
 */
#include "scrutineer/threejudge/DanceNames.h"

#include <stdexcept>

namespace tr::scrut::threejudge {

bool Save_Dance_Name(Database &db, int competitionId, const QString &eventCode, int dance, const QString &name) {
    if (dance < 1 || dance > 4)
        throw Failure("dance out of range");
    // The comparison is case-sensitive QString inequality: "fling" for dance 1 is stored as its
    // own name, "Fling" is not.
    const bool own = name != kDefaultDanceNames[size_t(dance - 1)];
    Transaction tx(db);
    // The delete runs in both cases, so saving the default name removes a stored name instead of
    // leaving it in place.
    db.exec(QStringLiteral("DELETE FROM championship_dance_names WHERE competition_id = ? AND group_id = ? "
                           "AND dance_id = ?"),
            {competitionId, eventCode, dance});
    // Only a name other than the default is inserted, so the table never holds a row equal to its
    // default.
    if (own)
        db.exec(QStringLiteral("INSERT INTO championship_dance_names (competition_id, group_id, dance_id, name) "
                               "VALUES (?, ?, ?, ?)"),
                {competitionId, eventCode, dance, name});
    tx.commit();
    return own;
}

void Default_Dance_Names(Database &db, int competitionId, const QString &eventCode) {
    // A single statement, run without its own transaction; dance ids outside 1 to 4 are left
    // alone.
    db.exec(QStringLiteral("DELETE FROM championship_dance_names WHERE competition_id = ? AND group_id = ? "
                           "AND dance_id BETWEEN 1 AND 4"),
            {competitionId, eventCode});
}

void Load_Dance_Names(Database &db, int competitionId, const QString &eventCode, std::array<QString, 4> &names) {
    names = kDefaultDanceNames;
    for (const Row &r : db.query(QStringLiteral("SELECT dance_id, name FROM championship_dance_names "
                                                "WHERE competition_id = ? AND group_id = ? "
                                                "AND dance_id BETWEEN 1 AND 4 ORDER BY dance_id"),
                                 {competitionId, eventCode})) {
        // A NULL name stops the load; dances read before it already hold their stored names.
        if (r.isNull(1))
            throw DbError(QStringLiteral("Dance %1 of the event %2 has no name").arg(r[0].toInt()).arg(eventCode));
        // The query's BETWEEN 1 AND 4 keeps the index within 0 to 3.
        names[size_t(r[0].toInt() - 1)] = r[1].toString();
    }
}

} // namespace tr::scrut::threejudge
