#pragma once
// The premiership scrutineering window: the three-judge window over the
// events of category "PS", each with the four dances its category lists
// (under the dances' own names), and with the random dancing order and the
// editor of the event's own dance names.
// Window form "FrmScrutPrem": its objectName, by which the tests find it.

#include "scrutineer/threejudge/forms/ThreeJudgeWindow.h"

#include <array>
#include <vector>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tr::scrut::premiership {

class PremiershipScrutineerWindow : public threejudge::ThreeJudgeWindow {
    Q_OBJECT
public:
    explicit PremiershipScrutineerWindow(QWidget *parent = nullptr);

    // The dances of the chosen event: entry k (1 to 4) is dance button k's.
    const std::array<int, 13> &danceIds() const { return Dance_Ids; }

protected:
    bool prepareEvent() override;
    std::vector<int> showEventDances(int previousDance) override;
    void clearEventDances() override;
    int buttonDance(int k) const override { return Dance_Ids[size_t(k)]; }
    // The exception's own text, as a data error.
    void showFailure(const tr::FailureContext &where, const std::exception &e) override;

private:
    void buildControls();
    void Load_Dances(const std::vector<EventDance> &dances, int previousDance);
    void CmdRand_Click();
    void createCompareFile();
    void Show_Dance_Names_Editor();
    void Save_Dance_Names();
    void Default_Dance_Names();
    void Hide_Dance_Names_Editor();

    QGroupBox *frm_edit_dances = nullptr;
    std::array<QToolButton *, 4> cmd_edit{};
    std::array<QLineEdit *, 4> edit_dance{};
    QPushButton *CmdRand = nullptr, *CmdPrepare = nullptr;

    std::array<int, 13> Dance_Ids{};
    LoadedEvent event_; // the chosen event as prepared, until its dances are shown
};

} // namespace tr::scrut::premiership
