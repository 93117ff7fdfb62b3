#pragma once
// The competition chooser: a click on a competition makes it the current one
// and closes the window.
// Window form "frmSelectCompetition": its objectName, by which the tests find it.

#include "ui/forms/ChildWindow.h"

class QGroupBox;
class QListWidget;
class QListWidgetItem;

class CompetitionChooserWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit CompetitionChooserWindow(QWidget *parent = nullptr);

    // Makes the competition of list row `row` the current one.
    void chooseRow(int row);

protected:
    void onLoad() override;
    // Chooses among all competitions; works on none.
    bool worksOnItsCompetition() const override { return false; }

private:
    void loadCompetitions();

    QGroupBox *competitionFrame_;
    QListWidget *competitionList_;
};
