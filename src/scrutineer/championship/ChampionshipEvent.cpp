/*
 * Lists the championships and prepares a chosen one, reusing the premiership's event listing and
 * the three-judge marks rows.
 */
#include "scrutineer/championship/ChampionshipEvent.h"

#include "scrutineer/championship/ChampionshipReports.h"
#include "scrutineer/EventDances.h"
#include "scrutineer/Prizes.h"
#include "scrutineer/threejudge/ThreeJudgeMarks.h"

namespace tr::scrut::championship {

using namespace tr::scrut::threejudge;

namespace prem = tr::scrut::premiership;

std::vector<prem::PremiershipEvent> Championship_Events(tr::Database &db, int competitionId) {
    return prem::Category_Events(db, competitionId, QStringLiteral("C"));
}

int Prepare_Championship(tr::Database &db, int competitionId, const QString &eventCode) {
    // The same dance ids feed both the marks-row sync and the fewer-than-six rule, so both cover
    // the same dances.
    const std::vector<int> dances = Dance_Ids_Of_Event(db, competitionId, eventCode); // 1 to 4
    tr::Transaction tx(db);
    threejudge::Sync_Marks_Rows(db, competitionId, eventCode, dances);
    tr::scrut::Apply_Event_Fewer_Than_Six(db, competitionId, eventCode, dances);
    const int noOverallPrizes = db.scalar(QStringLiteral("SELECT no_overall_prizes FROM age_groups WHERE "
                                                         "competition_id = ? AND competition_group_id = ?"),
                                          {competitionId, eventCode})
                                    .toInt();
    // Commit comes after the prize count is read, so the sync, the trophy rule and the read run in
    // one transaction.
    tx.commit();
    return noOverallPrizes;
}

} // namespace tr::scrut::championship
