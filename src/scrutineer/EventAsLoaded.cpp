/*
 * Reads what an event's placings were made from and compares two such readings. Each age_groups
 * row of the event becomes one string of its category and placing settings, in group_id order, and
 * the dancers form the set of entered competitor ids that still have a record. Event_Changed_Since
 * checks the settings first, then whether any dancer went, so a settings change is the reason
 * given even when dancers also changed.
 */
#include "scrutineer/EventAsLoaded.h"

#include <algorithm>

namespace tr::scrut {

EventAsLoaded Read_Event_As_Loaded(Database &db, int competitionId, const QString &eventCode) {
    EventAsLoaded e;
    const Params event{competitionId, eventCode};
    // Ordering by group_id keeps the row strings in a fixed order, so two readings of unchanged
    // rows compare equal as lists.
    for (const Row &r : db.query(QStringLiteral("SELECT category, no_prizes, split_overalls, split_ages, "
                                                "no_overall_prizes, dancer_order, inc_t_fling, championship_type "
                                                "FROM age_groups WHERE competition_id = ? AND "
                                                "competition_group_id = ? ORDER BY group_id"),
                                 event)) {
        QStringList row;
        for (const QVariant &v : r.values())
            row << (v.isNull() ? QStringLiteral("NULL") : QLatin1Char('=') + v.toString());
        e.settings << row.join(QLatin1Char('|'));
    }
    // The join leaves out entries whose competitor record was deleted, so such a dancer reads as
    // no longer entered.
    for (const Row &r : db.query(QStringLiteral("SELECT cg.competitor_id FROM competitor_groups cg JOIN competitors c "
                                                "ON c.competition_id = cg.competition_id AND c.competitor_id = "
                                                "cg.competitor_id WHERE cg.competition_id = ? AND cg.group_id = ?"),
                                 event))
        e.dancers.insert(r[0].toInt());
    return e;
}

EventChange Event_Changed_Since(const EventAsLoaded &loaded, const EventAsLoaded &now) {
    // No rows at all counts as changed even when both readings are empty, since the event is gone
    // or was never found.
    if (loaded.settings != now.settings || loaded.settings.isEmpty())
        return EventChange::Settings;
    // Both sets are sorted, as std::includes needs; loaded {3,7} against now {3,5,7} gives None,
    // against {3} gives Dancers.
    if (!std::includes(now.dancers.begin(), now.dancers.end(), loaded.dancers.begin(), loaded.dancers.end()))
        return EventChange::Dancers;
    return EventChange::None;
}

} // namespace tr::scrut
