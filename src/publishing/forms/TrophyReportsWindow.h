#pragma once
// The overall trophies window: the competition's trophies; choosing one fills
// the overall trophy report and shows it.
// Window form "frmtrophies": its objectName, by which the tests find it.

#include "platform/Report.h"
#include "ui/forms/ChildWindow.h"

#include <vector>

namespace tr::ui {
class ChoiceList;
}

namespace tr::publishing {

class TrophyReportsWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TrophyReportsWindow(QWidget *parent = nullptr);

    // Fills and shows the report of the trophy chosen in the list.
    void trophyChosen();
    // The report as last filled.
    const report::Report &report() const { return sheet_; }

protected:
    void onLoad() override;

private:
    tr::ui::ChoiceList *trophyList_ = nullptr;
    std::vector<int> trophyIds_;
    report::Report sheet_;
};

} // namespace tr::publishing
