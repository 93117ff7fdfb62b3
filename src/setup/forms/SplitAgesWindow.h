#pragma once
// Splits an event of the current competition into sub-events by the dancers'
// ages: the user groups the ages into ranges and saves.
// Window form "frmSplitAges": its objectName, by which the tests find it.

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
    void eventChosen();
    void addClicked();
    void resetClicked();
    void createClicked();

    const AgePlan &plan() const { return plan_; }

protected:
    void onLoad() override;
    // A failure names the event being split.
    QString failureEvent() const override { return groupCode_; }

private:
    void buildControls();
    void loadSplitEvents();
    void loadAges();
    void clearSplitLists();
    void showLists();

    QLabel *titleLabel_ = nullptr;
    QLabel *selectLabel_ = nullptr;
    QLabel *eventLabel_ = nullptr;
    QLabel *agesLabel_ = nullptr;
    QLabel *rangesLabel_ = nullptr;
    QComboBox *eventList_ = nullptr;
    QListWidget *ageList_ = nullptr;
    QListWidget *rangeList_ = nullptr;
    QPushButton *addButton_ = nullptr;
    QPushButton *resetButton_ = nullptr;
    QPushButton *createButton_ = nullptr;

    std::vector<SplitEvent> events_;
    QString groupCode_;
    AgePlan plan_;
    bool agesLoaded_ = false;
};

} // namespace tr::setup
