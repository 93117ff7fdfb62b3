#pragma once
// The new-competition wizard: a competition page, then one page per event,
// with a dance page for an event that gets a dance set of its own. Each page
// writes what it holds when it is left.
// Window form "frmWizard": its objectName, by which the tests find it.

#include "platform/FailureLog.h"
#include "setup/Wizard.h"
#include "ui/forms/ChildWindow.h"

#include <QString>

#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tr::ui {
class ChoiceList;
}

namespace tr::setup {

class NewCompetitionWizard : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit NewCompetitionWizard(QWidget *parent = nullptr);
    ~NewCompetitionWizard() override;

    // The button Enter presses.
    QPushButton *defaultButton() const { return default_; }
    int orderCounter() const { return order_; }
    int codeCounter() const { return codeNumber_; }

    void CmdCompetitionNext_Click();
    void CmdGroupNext_Click();
    void cmdDancesNext_Click();
    // Every page's Cancel.
    void Exit_Wizard();
    void lstDances_Click();
    void List1_DblClick();
    void List2_DblClick();

    // Each shows its message and puts the focus back into its box on false.
    bool Check_Competition_Name();
    bool Check_Competition_Date();
    bool Check_Group_Name();
    bool Check_Group_Code();

protected:
    void onLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void Create_Competition();
    void Load_Dance_Categories();
    void Insert_Age_Group();
    void Insert_Other_Age_Group();
    void Clear_Group_Fields();
    void Load_Available_Dances();
    // False when a window showing the competition stays open: it is kept.
    bool Delete_Competition();
    void showEventPage();
    void setHeading(const QString &main, const QString &info);
    void setDefaultButton(QPushButton *button);
    void refocus(QWidget *box);
    // Where a failure met in `operation` happened, for the failure log.
    FailureContext where(const char *operation) const;
    using ChildWindow::where;
    void onFocusChanged(QWidget *old, QWidget *now);
    WizardEvent typedEvent() const;

    QLabel *LblMain = nullptr;
    QLabel *LblInfo = nullptr;

    QGroupBox *FrmCompetition = nullptr;
    QLineEdit *txtCompetitionName = nullptr;
    QLineEdit *txtCompetitionDate = nullptr;
    QLineEdit *txtcompetitionorganiser = nullptr;
    QLineEdit *txtorganiserrole = nullptr;
    QLineEdit *txtvenue = nullptr;
    QLineEdit *txttown = nullptr;
    QLineEdit *txtaddress = nullptr;
    QPushButton *CmdCompetitionNext = nullptr;
    QPushButton *CmdCompetitionCancel = nullptr;

    QGroupBox *eventPage = nullptr;
    QLineEdit *txtGroupName = nullptr;
    QLineEdit *txtGroupCode = nullptr;
    tr::ui::ChoiceList *lstDances = nullptr;
    QComboBox *lstSplitAge = nullptr;
    QLineEdit *txtchampionshiptitle = nullptr;
    QComboBox *lstopen = nullptr;
    QPushButton *CmdGroupNext = nullptr;
    QPushButton *CmdGroupCancel = nullptr;

    QGroupBox *FrmDances = nullptr;
    QListWidget *allDances = nullptr;
    QListWidget *chosenDances = nullptr;
    QPushButton *cmdDancesNext = nullptr;
    QPushButton *cmdDancesCancel = nullptr;

    QPushButton *default_ = nullptr;

    int codeNumber_ = 0;
    int order_ = 0;
    std::vector<CategoryChoice> choices_;
    QString newCategory_;

    // The current competition when the wizard opened, given back if the
    // wizard deletes the competition it made.
    Competition previous_;

    // Set while the window moves the focus itself: no box is checked then.
    bool quiet_ = false;
};

} // namespace tr::setup
