#pragma once
// The line-up sheets window: the competition's events; choosing one fills the
// line-up sheet for it and shows it.
// Window form "FrmReports": its objectName, by which the tests find it.

#include "platform/Report.h"
#include "publishing/LineupSheet.h"
#include "ui/forms/ChildWindow.h"

#include <vector>

namespace tr::ui {
class ChoiceList;
}

namespace tr::publishing {

class LineupSheetsWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit LineupSheetsWindow(QWidget *parent = nullptr);

    // Shows the chosen event's sheet and hands the event on as the current one.
    void eventChosen();
    void showLineupSheet();
    // The sheet as last filled.
    const report::Report &report() const { return sheet_; }

protected:
    void onLoad() override;

private:
    void loadEvents();

    tr::ui::ChoiceList *eventList_ = nullptr;
    std::vector<LineupEvent> events_;
    report::Report sheet_;
};

} // namespace tr::publishing
