#pragma once
// The trophy wizard: choose or create a trophy, then pick its events, dances
// and qualifying custom values, one page each. A page is stored when it is
// left by Next, Previous or Finish.
// Window form "frmwizardtrophies": its objectName, by which the tests find it.

#include "publishing/TrophyWizard.h"
#include "ui/forms/ChildWindow.h"

#include <functional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tr::publishing {

class TrophyWizardWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TrophyWizardWindow(QWidget *parent = nullptr);

    // The trophy being edited: -1 for a new one not yet stored.
    int trophyId() const { return Trophy_Id; }

    void lstselect_Click();
    void cmdcreate_Click();
    void cmddelete0_Click();
    void cmdnext0_Click();
    void CmdAdd1_Click();
    void CmdDel1_Click();
    void CmdReset_Click();
    void cmdprev0_Click();
    void CmdNext1_Click();
    void cmdadd2_Click();
    void cmddel2_Click();
    void cmdreset2_Click();
    void cmdprev_Click();
    void cmdnext2_Click();
    void cmdadd3_Click();
    void cmddel3_Click();
    void cmdreset3_Click();
    void cmdprev3_Click();
    void cmdnext3_Click();

protected:
    void onLoad() override;

private:
    enum class Page { Trophies, Groups, Dances, Values };

    void buildControls();
    QGroupBox *buildListPage(const char *frame, const char *availLabel, const char *availCaption,
                             const char *avail, const char *availTip, const char *incLabel, const char *incCaption,
                             const char *inc, QListWidget **availList, QListWidget **incList);
    void Load_Trophies();
    void Load_Trophy_Groups();
    void Load_Trophy_Dances();
    void Load_Custom_Values();
    void showPage(Page page);
    // Runs `step`; on a failure logs it under `operation`, shows the error
    // message and returns false.
    bool guarded(const char *operation, const std::function<void()> &step);
    // Moves the selected entries; false when the source list was empty.
    bool move(QListWidget *source, QListWidget *target);
    bool savePage(Page page);
    void showChangesSaved();

    QLabel *LblMain = nullptr;
    QLabel *LblInfo = nullptr;

    QGroupBox *frmnew = nullptr;
    QComboBox *lstselect = nullptr;
    QLineEdit *TxtName = nullptr;
    QPushButton *cmdcreate = nullptr;
    QPushButton *cmddelete0 = nullptr;
    QPushButton *cmdnext0 = nullptr;

    QGroupBox *eventsPage = nullptr;
    QListWidget *lstgroups = nullptr;
    QListWidget *lstincgroups = nullptr;
    QPushButton *CmdNext1 = nullptr;

    QGroupBox *dancesPage = nullptr;
    QListWidget *lstdances = nullptr;
    QListWidget *lstincdances = nullptr;
    QPushButton *cmdnext2 = nullptr;

    QGroupBox *frmcustom = nullptr;
    QListWidget *lstcustom = nullptr;
    QListWidget *lstinccustom = nullptr;

    int Trophy_Id = 0;
    std::vector<int> Trophy_Ids;
};

} // namespace tr::publishing
