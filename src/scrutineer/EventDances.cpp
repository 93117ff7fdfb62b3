/*
 * Derives an event's dances from the category on its last age_groups row. Dances_Of_Event is the
 * one reading of them: the id list, the pruning of stale placings and the check that a window's
 * dances still stand all go through it. A championship ignores its category's list and always
 * takes the fixed championship dances; any other category takes category_dances in order.
 */
#include "scrutineer/EventDances.h"

#include "app/EventKind.h"

#include <QStringList>

#include <algorithm>

namespace tr::scrut {

std::optional<QString> Event_Category(Database &db, int competitionId, const QString &eventCode) {
    const std::optional<Row> event =
        db.queryOne(QStringLiteral("SELECT category FROM age_groups WHERE competition_id = ? AND "
                                   "competition_group_id = ? ORDER BY group_id DESC"),
                    {competitionId, eventCode});
    // No row and a NULL category both give none, so the event then has no dances.
    if (!event || (*event)[0].isNull())
        return std::nullopt;
    return (*event)[0].toString();
}

std::vector<EventDance> Dances_Of_Event(Database &db, int competitionId, const QString &eventCode) {
    const std::optional<QString> of = Event_Category(db, competitionId, eventCode);
    if (!of)
        return {};
    const QString &category = *of;
    std::vector<EventDance> dances;
    // A championship takes the ids of kChampionshipDances in their order, whatever category_dances
    // holds, and only their names come from the dances table.
    if (tr::app::Event_Kind(category) == tr::app::EventKind::Championship) {
        for (int id : kChampionshipDances)
            dances.push_back({id, db.scalar(QStringLiteral("SELECT dance FROM dances WHERE dance_id = ?"), {id})
                                      .toString()});
        return dances;
    }
    for (const Row &r : db.query(QStringLiteral("SELECT cd.dance_id, d.dance FROM category_dances cd, dances d "
                                                "WHERE cd.competition_id = ? AND cd.category_id = ? "
                                                "AND cd.dance_id = d.dance_id ORDER BY cd.orderby, cd.dance_id"),
                                 {competitionId, category})) {
        const int id = r[0].toInt();
        // A dance listed twice keeps its first place: rows (orderby 1, id 5) and (orderby 2, id 5)
        // give 5 once, at the first position.
        if (std::none_of(dances.begin(), dances.end(), [id](const EventDance &d) { return d.id == id; }))
            dances.push_back({id, r[1].toString()});
    }
    return dances;
}

std::vector<int> Dance_Ids_Of_Event(Database &db, int competitionId, const QString &eventCode) {
    return Dance_Ids(Dances_Of_Event(db, competitionId, eventCode));
}

std::vector<int> Keep_Category_Placings(Database &db, int competitionId, const QString &eventCode) {
    const std::vector<int> dances = Dance_Ids_Of_Event(db, competitionId, eventCode);
    QStringList marks;
    // The parameters run competition, event, then the dance ids, in the same order as the
    // placeholders in the query.
    Params params{competitionId, eventCode};
    for (int dance : dances) {
        marks << QStringLiteral("?");
        params.push_back(dance);
    }
    const QString others =
        marks.isEmpty() ? QString() : QStringLiteral(" AND dance_id NOT IN (%1)").arg(marks.join(QLatin1Char(',')));
    // Table names are this file's own constants.
    for (const char *table : {"dance_results", "overall_dance_results"})
        db.exec(QStringLiteral("DELETE FROM %1 WHERE competition_id = ? AND group_id = ?%2")
                    .arg(QLatin1String(table), others),
                params);
    return dances;
}

void Clear_Other_Kind_Placings(Database &db, int competitionId, const QString &eventCode, bool threeJudge) {
    // Table names are this file's own constants.
    static const char *const kGradedOnly[] = {"overall_results", "national_results"};
    static const char *const kThreeJudgeOnly[] = {"dance_results", "tie_break"};
    // A three-judge total clears the graded-only tables; any other total clears the
    // three-judge-only ones.
    for (const char *table : threeJudge ? kGradedOnly : kThreeJudgeOnly)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE competition_id = ? AND group_id = ?").arg(QLatin1String(table)),
                {competitionId, eventCode});
}

EventDancesChanged::EventDancesChanged()
    : DanceNotShown(QStringLiteral("The dances of this event's category have changed since the event was chosen. "
                                   "Choose the event again in \"Select Event\" to work on its dances as they are "
                                   "now.")) {}

void Require_Dances_As_Chosen(Database &db, int competitionId, const QString &eventCode,
                              const std::vector<int> &chosen) {
    // The vectors are compared whole, so the same ids in another order also throw.
    if (Dance_Ids_Of_Event(db, competitionId, eventCode) != chosen)
        throw EventDancesChanged();
}

} // namespace tr::scrut
