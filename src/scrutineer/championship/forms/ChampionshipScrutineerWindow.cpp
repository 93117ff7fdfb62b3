#include "scrutineer/championship/forms/ChampionshipScrutineerWindow.h"

#include "scrutineer/championship/ChampionshipEvent.h"
#include "scrutineer/championship/ChampionshipReports.h"
#include "scrutineer/EventDances.h"
#include "scrutineer/threejudge/DanceNames.h"
#include "scrutineer/threejudge/forms/ThreeJudgeWindowParts.h"

#include <QPushButton>

#include <algorithm>

namespace tr::scrut::championship {

using namespace tr::scrut::premiership;

using namespace tr::scrut::threejudge;

ChampionshipScrutineerWindow::ChampionshipScrutineerWindow(QWidget *parent)
    : ThreeJudgeWindow({QStringLiteral("C"), QStringLiteral(" - Scrutineer Championship"), 1,
                        &championship::Fill_Championship_Result_Sheet, &championship::Fill_Judges_Report,
                        updateError()},
                       parent),
      danceNames_(kDefaultDanceNames) {
    setObjectName(QStringLiteral("FrmScrutChamp"));
    buildControls();
}

// Three columns: on the left the dances, trophies, scrutineer, reports, check
// and filter; in the middle the events, the judges and the marks; on the
// right the event result and the dance result; under the last two, the
// check texts.
void ChampionshipScrutineerWindow::buildControls() {
    buildDanceButtons({5, 5, 160, 170}, {"Cmd_Fling", "Cmd_Swords", "Cmd_ST", "Cmd_Reel"}, kDefaultDanceNames, 10,
                      140);
    buildTrophyList({5, 180, 160, 52}, {8, 20, 144, 24});
    buildScrutineerButton({5, 238, 160, 34});
    buildReports({5, 278, 160, 200},
                 {Sheet::ResultSheet, Sheet::Judges, Sheet::ReturnForm, Sheet::Callbacks, Sheet::TopTen},
                 {8, 100, 112, 40, 35, 30});
    buildChecker({5, 484, 160, 54});
    buildCheckButton({8, 18, 144, 30});
    buildFilter({5, 544, 160, 52}, {8, 20, 144, 24});

    buildEventList({170, 5, 300, 150});
    buildJudgeFrame({170, 160, 300, 125});
    buildMarks({170, 290, 300, 222}, QStringLiteral("Judges Results - Fling"), {240, 400, 150, 56});
    buildJudgeLists(20, 33, 280);

    buildOverallResult({475, 5, 297, 230});
    buildDanceResult({475, 240, 297, 272});
    // Under the marks and the dance result, one above the other, each as wide
    // as both columns: a difference reads whole, up to its number and place,
    // on the smallest screen too.
    buildCheckTexts({170, 517, 602, 79}, {6, 20, 590, 24}, {6, 48, 590, 24});
    buildProgress({200, 270, 377, 24}, {200, 245, 377, 22});
    finishControls();
}

// ---- choosing an event

bool ChampionshipScrutineerWindow::prepareEvent() {
    overallPrizes_ = Prepare_Championship(db(), competitionId(), eventCode());
    return true;
}

std::vector<int> ChampionshipScrutineerWindow::showEventDances() {
    showDanceNames(db(), here(), danceNames_, danceButtons_, *this);
    // An event opens on its first dance.
    setDanceId(1);
    showDanceCaptions();
    return Dance_Ids_Of_Event(db(), competitionId(), eventCode()); // 1 to 4
}

void ChampionshipScrutineerWindow::clearEventDances() {
    danceNames_ = kDefaultDanceNames;
    for (int k = 0; k < 4; ++k)
        danceButtons_[size_t(k)]->setText(danceNames_[size_t(k)]);
    showDanceCaptions();
}

void ChampionshipScrutineerWindow::showDanceCaptions() {
    captionFrames(danceNames_[size_t(std::clamp(danceId(), 1, 4) - 1)]);
}

} // namespace tr::scrut::championship
