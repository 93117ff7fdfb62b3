/*
 * Lists the events of a category, decides whether a premiership can be placed, prepares a chosen
 * event and builds the rows of its two result grids, all by querying the database directly.
 * Premiership_Events is Category_Events fixed to category "PS", and Premiership_Not_Placed
 * combines the event's category with Event_Dance_Count. Prepare_Event is to be called before the
 * window places the dances. It brings the marks rows in line and applies the small-event rule
 * inside one transaction, then reads the no-prizes flag. The grid builders turn each result row
 * into a QStringList of display texts, joining placing with tie and forename with surname.
 */
#include "scrutineer/premiership/PremiershipEvent.h"

#include "app/EventKind.h"
#include "platform/NumberFormat.h"
#include "scrutineer/Prizes.h"
#include "scrutineer/threejudge/ThreeJudge.h"
#include "scrutineer/threejudge/ThreeJudgeMarks.h"

namespace tr::scrut::premiership {

using namespace tr::scrut::threejudge;

namespace {

// NULLs join as empty texts.
QString joined(const QVariant &a, const QString &between, const QVariant &b) {
    // Both sides go through formatValue, so with an empty `between` a placing and a NULL tie give
    // just the placing's text, and a NULL surname leaves a trailing blank after the forename.
    return formatValue(a) + between + formatValue(b);
}

} // namespace

std::vector<PremiershipEvent> Premiership_Events(Database &db, int competitionId) {
    return Category_Events(db, competitionId, QStringLiteral("PS"));
}

std::vector<PremiershipEvent> Category_Events(Database &db, int competitionId, const QString &category) {
    std::vector<PremiershipEvent> out;
    // Each row becomes the event code plus age group and title joined by a blank, in the ORDER
    // BY's order; an empty result gives an empty list.
    for (const Row &r : db.query(QStringLiteral("SELECT competition_group_id, age_group, championship_title "
                                                "FROM age_groups WHERE competition_id = ? AND category = ? "
                                                "ORDER BY orderby, championship_title, age_group"),
                                 {competitionId, category}))
        out.push_back({r[0].toString(), joined(r[1], QStringLiteral(" "), r[2])});
    return out;
}

int Event_Dance_Count(Database &db, int competitionId, const QString &eventCode) {
    return int(Dances_Of_Event(db, competitionId, eventCode).size());
}

bool Premiership_Not_Placed(Database &db, int competitionId, const QString &eventCode) {
    // An event with no category is never reported as not placed; only a Premiership-kind event
    // whose dance count differs from kPremiershipDances, for example 3 or 5 dances, is.
    const std::optional<QString> category = tr::scrut::Event_Category(db, competitionId, eventCode);
    return category && tr::app::Event_Kind(*category) == tr::app::EventKind::Premiership &&
           Event_Dance_Count(db, competitionId, eventCode) != kPremiershipDances;
}

LoadedEvent Prepare_Event(Database &db, int competitionId, const QString &eventCode) {
    LoadedEvent e;
    e.dances = Dances_Of_Event(db, competitionId, eventCode);
    const std::vector<int> ids = tr::scrut::Dance_Ids(e.dances);
    {
        // The commit is reached only after both the marks-row sync and the small-event rule have
        // returned, so the two steps are committed together.
        Transaction tx(db);
        Sync_Marks_Rows(db, competitionId, eventCode, ids);
        tr::scrut::Apply_Event_Fewer_Than_Six(db, competitionId, eventCode, ids);
        tx.commit();
    }
    // A NULL flag reads as 0 through toInt, so such an event is treated as awarding overall
    // prizes.
    e.noOverallPrizes = db.scalar(QStringLiteral("SELECT no_overall_prizes FROM age_groups WHERE competition_id = ? "
                                                 "AND competition_group_id = ?"),
                                  {competitionId, eventCode})
                            .toInt();
    return e;
}

std::vector<QStringList> Overall_Result_Rows(Database &db, int competitionId, const QString &eventCode) {
    // Seven texts per row: placing joined to tie, number, points, three tie-break counts (empty
    // when untied, because the CASE yields NULL), then forename and surname; rows sort by placing,
    // then number.
    std::vector<QStringList> out;
    // The tie-break's counts only where there was a tie to break.
    for (const Row &r : db.query(QStringLiteral("SELECT h.placing, h.tie, h.competitor_id, h.dance_points, "
                                                "CASE WHEN h.tied = 1 THEN h.no_firsts END, "
                                                "CASE WHEN h.tied = 1 THEN h.total_dance_points END, "
                                                "CASE WHEN h.tied = 1 THEN h.no_prizes END, "
                                                "c.forename, c.surname FROM highland_results h, competitors c "
                                                "WHERE h.competition_id = ? AND c.competition_id = h.competition_id "
                                                "AND h.group_id = ? AND c.competitor_id = h.competitor_id "
                                                "ORDER BY h.placing, h.competitor_id"),
                                 {competitionId, eventCode}))
        out.push_back({joined(r[0], QString(), r[1]), formatValue(r[2]), formatValue(r[3]), formatValue(r[4]),
                       formatValue(r[5]), formatValue(r[6]), joined(r[7], QStringLiteral(" "), r[8])});
    return out;
}

std::vector<QStringList> Dance_Result_Rows(Database &db, int competitionId, const QString &eventCode, int danceId) {
    std::vector<QStringList> out;
    // Only rows with points above 0 are listed, so competitors unplaced in the dance don't appear
    // in its grid.
    for (const Row &r : db.query(QStringLiteral("SELECT o.placing, o.tie, o.competitor_id, c.forename, c.surname "
                                                "FROM overall_dance_results o, competitors c "
                                                "WHERE o.competition_id = ? AND c.competition_id = o.competition_id "
                                                "AND o.group_id = ? AND o.dance_id = ? AND o.points > 0 "
                                                "AND o.competitor_id = c.competitor_id "
                                                "ORDER BY o.placing, o.competitor_id"),
                                 {competitionId, eventCode, danceId}))
        out.push_back({joined(r[0], QString(), r[1]), formatValue(r[2]), joined(r[3], QStringLiteral(" "), r[4])});
    return out;
}

} // namespace tr::scrut::premiership
