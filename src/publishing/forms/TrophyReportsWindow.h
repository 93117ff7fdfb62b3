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

    // Fills and shows the report of the chosen entry of reportList.
    void List1_Click();
    // The report as last filled (DataReport8).
    const report::Report &report() const { return DataReport8; }

protected:
    void onLoad() override;

private:
    tr::ui::ChoiceList *reportList = nullptr;
    std::vector<int> Trophy_Ids;
    report::Report DataReport8;
};

} // namespace tr::publishing
