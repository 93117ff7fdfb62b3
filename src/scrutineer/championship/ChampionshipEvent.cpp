#include "scrutineer/championship/ChampionshipEvent.h"

#include "scrutineer/championship/ChampionshipReports.h"
#include "scrutineer/graded/Prizes.h"
#include "scrutineer/premiership/DanceNames.h"
#include "scrutineer/premiership/ThreeJudge.h"
#include "scrutineer/premiership/ThreeJudgeMarks.h"

namespace tr::scrut::championship {

namespace prem = tr::scrut::premiership;

std::vector<prem::PremiershipEvent> Championship_Events(tr::Database &db, int competitionId) {
    return prem::Category_Events(db, competitionId, QStringLiteral("C"));
}

LoadedChampionship Load_Championship(tr::Database &db, int competitionId, const QString &eventCode,
                                     Progress &progress) {
    const std::vector<int> dances(kDances.begin(), kDances.end());
    {
        tr::Transaction tx(db);
        prem::Sync_Marks_Rows(db, competitionId, eventCode, dances);
        tx.commit();
    }
    LoadedChampionship loaded;
    loaded.noOverallPrizes = db.scalar(QStringLiteral("SELECT no_overall_prizes FROM age_groups WHERE "
                                                      "competition_id = ? AND competition_group_id = ?"),
                                       {competitionId, eventCode})
                                 .toInt();
    loaded.danceNames = prem::Load_Dance_Names(db, competitionId, eventCode);
    {
        tr::Transaction tx(db);
        graded::Apply_Event_Fewer_Than_Six(db, competitionId, eventCode, dances);
        tx.commit();
    }
    prem::Recalculate_Event(db, competitionId, eventCode, dances, progress);
    return loaded;
}

} // namespace tr::scrut::championship
