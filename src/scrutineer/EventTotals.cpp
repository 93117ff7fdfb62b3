#include "scrutineer/EventTotals.h"

#include "scrutineer/EventDances.h"

#include "scrutineer/championship/ChampionshipEvent.h"
#include "scrutineer/graded/GradedPlacing.h"
#include "scrutineer/graded/MarksEntry.h"
#include "scrutineer/premiership/PremiershipEvent.h"
#include "scrutineer/threejudge/ThreeJudge.h"

namespace tr::scrut {

namespace {

// Every table an event's placings are stored in. The file's own constants.
const char *const kPlacingTables[] = {"dance_results",    "overall_dance_results", "overall_results",
                                      "highland_results", "national_results",      "tie_break"};

bool hasAny(Database &db, const char *table, int competitionId, const QString &eventCode) {
    return db.queryOne(QStringLiteral("SELECT 1 FROM %1 WHERE competition_id = ? AND group_id = ? LIMIT 1")
                           .arg(QLatin1String(table)),
                       {competitionId, eventCode})
        .has_value();
}

// Nothing to total: the event was never chosen nor placed.
bool untouched(Database &db, int competitionId, const QString &eventCode) {
    if (hasAny(db, "comp_judges_results", competitionId, eventCode) ||
        hasAny(db, "judges_results", competitionId, eventCode))
        return false;
    for (const char *table : kPlacingTables)
        if (hasAny(db, table, competitionId, eventCode))
            return false;
    return true;
}

void clearPlacings(Database &db, int competitionId, const QString &eventCode) {
    for (const char *table : kPlacingTables)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE competition_id = ? AND group_id = ?").arg(QLatin1String(table)),
                {competitionId, eventCode});
}

bool isCategory(const QString &category, const char *code) {
    return category.compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

} // namespace

void Total_Event(Database &db, int competitionId, const QString &eventCode) {
    Transaction tx(db);
    const std::optional<QString> of = Event_Category(db, competitionId, eventCode);
    if (!of || untouched(db, competitionId, eventCode))
        return;
    const QString &category = *of;
    if (isCategory(category, "C")) {
        championship::Prepare_Championship(db, competitionId, eventCode);
        threejudge::Recalculate_Event(db, competitionId, eventCode);
    } else if (isCategory(category, "PS")) {
        if (premiership::Event_Dance_Count(db, competitionId, eventCode) != premiership::kPremiershipDances) {
            // Refused by its window until its category holds four again.
            clearPlacings(db, competitionId, eventCode);
        } else {
            const premiership::LoadedEvent e = premiership::Prepare_Event(db, competitionId, eventCode);
            threejudge::Recalculate_Event(db, competitionId, eventCode, Dance_Ids(e.dances));
        }
    } else {
        graded::Prepare_Event(db, competitionId, eventCode);
        graded::Recalculate_Event(db, competitionId, eventCode);
    }
    tx.commit();
}

void Total_Category_Events(Database &db, int competitionId, const QString &category) {
    Transaction tx(db);
    for (const Row &r : db.query(QStringLiteral("SELECT DISTINCT competition_group_id FROM age_groups "
                                                "WHERE competition_id = ? AND category = ? ORDER BY 1"),
                                 {competitionId, category}))
        Total_Event(db, competitionId, r[0].toString());
    tx.commit();
}

} // namespace tr::scrut
