#pragma once
// Splits an event of the current competition into sub-events by the dancers'
// ages: the user groups the ages into ranges and saves.
// Window form "frmSplitAges": its objectName, by which the tests find it.

#include "platform/FailureLog.h"
#include "setup/SplitAges.h"
#include "ui/forms/ChildWindow.h"

#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace tr::setup {

class SplitAgesWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit SplitAgesWindow(QWidget *parent = nullptr);

    // The handlers, public so they can be driven as the user would.
    void lstGroups_Click();
    void addClicked();
    void CmdReset_Click();
    void CmdCreate_Click();

    const AgePlan &plan() const { return plan_; }

protected:
    void onLoad() override;

private:
    void buildControls();
    void Load_Split_Groups();
    void Load_Ages();
    void Clear_Split_Lists();
    void showLists();
    // Where a failure met in `operation` happened, for the failure log.
    tr::FailureContext where(const char *operation) const;

    QLabel *lblTitle_ = nullptr;
    QLabel *lblSelect_ = nullptr;
    QLabel *lblGroups_ = nullptr;
    QLabel *lblAges_ = nullptr;
    QLabel *lblCreate_ = nullptr;
    QComboBox *lstGroups = nullptr;
    QListWidget *lstcounts = nullptr;
    QListWidget *lstcreategroups = nullptr;
    QPushButton *CmdAdd = nullptr;
    QPushButton *CmdReset = nullptr;
    QPushButton *CmdCreate = nullptr;

    std::vector<SplitEvent> events_;
    QString groupCode_;
    AgePlan plan_;
    bool agesLoaded_ = false;
};

} // namespace tr::setup
