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

    // The dances of the chosen event in button order: entry k is dance
    // button k + 1's; 0 while no event is shown.
    using DanceIds = std::array<int, kPremiershipDances>;
    const DanceIds &danceIds() const { return danceIds_; }

protected:
    bool prepareEvent() override;
    std::vector<int> showEventDances() override;
    void clearEventDances() override;
    int buttonDance(int k) const override { return danceIds_[size_t(k - 1)]; }

private:
    void buildControls();
    void loadDances(const std::vector<EventDance> &dances);
    void randomDrawClicked();
    void createCompareFile();
    void showDanceNamesEditor();
    void saveDanceNames();
    void defaultDanceNames();
    void hideDanceNamesEditor();

    QGroupBox *danceNamesFrame_ = nullptr;
    std::array<QToolButton *, 4> editNamesButtons_{};
    std::array<QLineEdit *, 4> danceNameEdits_{};
    QPushButton *randomDrawButton_ = nullptr, *createFileButton_ = nullptr;

    DanceIds danceIds_{};
    LoadedEvent event_; // the chosen event as prepared, until its dances are shown
};

} // namespace tr::scrut::premiership
