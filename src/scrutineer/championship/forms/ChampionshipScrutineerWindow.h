#pragma once
// The championship scrutineering window: the three-judge window over the
// events of category "C", each marked in the four fixed dances (ids 1 to 4)
// under the event's display names, with the championship's own result sheet
// and judges' results.
// Window form "FrmScrutChamp": its objectName, by which the tests find it.

#include "scrutineer/threejudge/forms/ThreeJudgeWindow.h"

#include <QString>

#include <array>
#include <vector>

namespace tr::scrut::championship {

class ChampionshipScrutineerWindow : public tr::scrut::threejudge::ThreeJudgeWindow {
    Q_OBJECT
public:
    explicit ChampionshipScrutineerWindow(QWidget *parent = nullptr);

    const std::array<QString, 4> &danceNames() const { return danceNames_; }

protected:
    bool prepareEvent() override;
    std::vector<int> showEventDances() override;
    void clearEventDances() override;
    int buttonDance(int k) const override { return k; }

private:
    void buildControls();
    // The marks and result frames name the current dance, as the grids show it.
    void showDanceCaptions();

    std::array<QString, 4> danceNames_;
};

} // namespace tr::scrut::championship
