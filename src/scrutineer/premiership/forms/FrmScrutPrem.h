#pragma once
// The premiership scrutineering window: choose an event and one of its four
// dances, assign the three judges, type their marks, and scrutineer (the
// dance placed, the event totalled with its tie-break). Also the random
// dancing order, the event's own dance names and the report buttons.

#include "scrutineer/Progress.h"
#include "scrutineer/forms/SavePrologue.h"
#include "scrutineer/premiership/PremiershipEvent.h"
#include "scrutineer/premiership/PremiershipReports.h"
#include "ui/forms/ChildWindow.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace tr::ui {
class ChoiceList;
}

namespace tr::scrut::premiership {

class ThreeJudgeLists;
class ThreeJudgeMarksEditor;

class FrmScrutPrem : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit FrmScrutPrem(QWidget *parent = nullptr);
    ~FrmScrutPrem() override;

    // The dances of the chosen event: entry k (1 to 4) is dance button k's.
    const std::array<int, 13> &danceIds() const { return Dance_Ids; }
    int noOverallPrizes() const { return No_Overall_Prizes; }
    ThreeJudgeMarksEditor *marks() const { return marks_; }
    // The changed flag; clearing it also clears the marks grid's.
    bool dataChanged() const { return changed(); }
    void setDataChanged(bool on);

    // Saves the grid, places the current dance and totals the event; false
    // after its own message.
    bool Save_And_Scrutineer();
    // The stored names of the event's dances on the buttons (the championship
    // window's event selection; not called here).
    void Load_Dance_Names();

protected:
    void Form_Load() override;
    bool Form_Unload() override;
    bool Save_Changes() override { return Save_And_Scrutineer(); }
    unsigned keepFor(const QWidget *control) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The report and cross-check buttons' actions, run after the save
    // prologue. A sheet is filled and shown (or printed); false when the fill
    // or the output failed (the user has been told).
    bool showResultsReturn(bool print);
    bool showJudgesResults(bool print);
    bool showResultSheet(bool print);
    bool showCallbackSheet(bool print);
    bool showTopTen(bool print);
    // Writes this computer's cross-check file of the event, whatever the setting.
    bool createCompareFile();
    // Compares the event's placings with the other computer's file and fills txt_checker1 and 2.
    bool checkResults();

public:
    // The sheets as the report buttons fill them.
    ReportEvent reportEvent() const;

protected:

private:
    // The shared save prologue in this window's form: cross-check mode 2,
    // the event list's text. False when the handler must stop.
    bool savePrologue(const PrologueVariant &variant);

    void buildControls();
    void Load_Groups();
    void LstGroup_Click(int index);
    void Load_Dances(const std::vector<EventDance> &dances, int previousDance);
    void danceClick(int k);
    void Reset_Dance_Buttons();
    void Show_Dance();
    void Load_Marks();
    void Show_Results();
    void Load_Dance_No_Dancers();
    void Cmd_Scrut_Click();
    void Enable_Buttons();
    void Disable_Buttons();
    void lst_filter_Click();
    void lstnodancers_Click();
    void CmdRand_Click();
    // Hides the number search when asked, runs the prologue, then the
    // action; the changed flag is cleared before the action or, when
    // `clearBefore` is off, only after it succeeded.
    void reportClick(const std::function<bool()> &action, const PrologueVariant &variant, bool hideSearch,
                     bool clearBefore);
    void Show_Dance_Names_Editor();
    void Save_Dance_Names();
    void Default_Dance_Names();
    void Hide_Dance_Names_Editor();
    QString eventText() const;
    // Runs `step`; a failure is shown and the window stays usable. False on failure.
    bool guarded(const std::function<void()> &step);

    // Controls.
    QGroupBox *Frame7 = nullptr, *Frame1 = nullptr, *Frame5 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr,
              *Frame8 = nullptr, *Frame9 = nullptr, *Frame11 = nullptr, *Frame6 = nullptr, *Frame2 = nullptr,
              *Frame10 = nullptr, *frm_edit_dances = nullptr;
    tr::ui::ChoiceList *LstGroup = nullptr;
    std::array<QPushButton *, 4> Cmd{};
    std::array<QToolButton *, 4> cmd_edit{};
    std::array<QLineEdit *, 4> edit_dance{};
    QPushButton *Cmd_Scrut = nullptr, *CmdRand = nullptr, *CmdPrepare = nullptr, *CmdCheck = nullptr;
    QTableWidget *GrdODR = nullptr, *GrdHR = nullptr;
    QComboBox *lstnodancers = nullptr, *lst_filter = nullptr;
    QLineEdit *txt_checker1 = nullptr, *txt_checker2 = nullptr;
    std::vector<QWidget *> reportButtons_;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *Label_progress = nullptr;
    ThreeJudgeMarksEditor *marks_ = nullptr;
    ThreeJudgeLists *judges_ = nullptr;

    // Window state.
    std::vector<PremiershipEvent> Group_Codes;
    std::array<int, 13> Dance_Ids{};
    int No_Overall_Prizes = 0;
    std::array<QString, 4> dance_names_;
    bool Dancers_List_Ready = false;
    bool filterReady_ = false;
    int loadedRow_ = -1; // the LstGroup entry whose event is loaded
    bool busy_ = false; // the progress display is up
    std::unique_ptr<Progress> progress_;
};

} // namespace tr::scrut::premiership
