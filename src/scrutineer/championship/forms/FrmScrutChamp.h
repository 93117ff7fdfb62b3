#pragma once
// The championship scrutineering window: choose a championship and one of
// its four fixed dances (ids 1 to 4), assign the three judges, type their
// marks, and scrutineer (the dance placed, the event totalled with its
// tie-break); print the championship's sheets and check the placings against
// the other computer's. Built on the premiership window's marks grid, judge
// lists and save prologue.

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

namespace tr::report {
class Report;
}

namespace tr::ui {
class ChoiceList;
}

namespace tr::scrut::premiership {
class ThreeJudgeLists;
class ThreeJudgeMarksEditor;
} // namespace tr::scrut::premiership

namespace tr::scrut::championship {

class FrmScrutChamp : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit FrmScrutChamp(QWidget *parent = nullptr);
    ~FrmScrutChamp() override;

    tr::scrut::premiership::ThreeJudgeMarksEditor *marks() const { return marks_; }
    bool dataChanged() const { return changed(); }
    void setDataChanged(bool on);
    // The text of the event whose marks the window holds: the cross-check
    // file's name and the sheets' event name. Empty while none is loaded.
    const QString &loadedEventText() const { return loadedEventText_; }
    int noOverallPrizes() const { return No_Overall_Prizes; }
    const std::array<QString, 4> &danceNames() const { return dance_names_; }

    // Saves the grid, places the current dance and totals the event; false
    // after its own message.
    bool Save_And_Scrutineer();

    // The sheets as the report buttons fill them.
    tr::scrut::premiership::ReportEvent reportEvent() const;

protected:
    void Form_Load() override;
    bool Form_Unload() override;
    bool Save_Changes() override { return Save_And_Scrutineer(); }
    unsigned keepFor(const QWidget *control) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Sheet { ResultSheet, Judges, ReturnForm, Callbacks, TopTen };

    bool savePrologue(const PrologueVariant &variant);
    void buildControls();
    void Load_Groups();
    void LstGroup_Click(int index);
    void danceClick(int danceId);
    void setHighlight(int danceId, bool on);
    void Show_Dance();
    void Load_Marks();
    void Show_Results();
    void Load_Dance_No_Dancers();
    void Cmd_Scrut_Click();
    void CmdCheck_Click();
    void reportClick(Sheet sheet, bool print, bool hideSearch, bool clearBeforeFilling);
    void Enable_Buttons();
    void Disable_Buttons();
    void lst_filter_Click();
    void lstnodancers_Click();
    // Runs `step`; a failure shows the update error and the window stays usable.
    bool guarded(const std::function<void()> &step);

    // Controls.
    QGroupBox *Frame7 = nullptr, *Frame1 = nullptr, *Frame5 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr,
              *Frame8 = nullptr, *Frame9 = nullptr, *Frame11 = nullptr, *Frame6 = nullptr, *Frame2 = nullptr,
              *Frame10 = nullptr;
    tr::ui::ChoiceList *LstGroup = nullptr;
    std::array<QPushButton *, 4> danceButtons_{}; // Cmd_Fling, Cmd_Swords, Cmd_ST, Cmd_Reel
    QPushButton *Cmd_Scrut = nullptr, *CmdCheck = nullptr;
    QTableWidget *GrdODR = nullptr, *GrdHR = nullptr;
    QComboBox *lstnodancers = nullptr, *lst_filter = nullptr;
    QLineEdit *txt_checker1 = nullptr, *txt_checker2 = nullptr;
    std::vector<QWidget *> reportButtons_;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *Label_progress = nullptr;
    tr::scrut::premiership::ThreeJudgeMarksEditor *marks_ = nullptr;
    tr::scrut::premiership::ThreeJudgeLists *judges_ = nullptr;

    // Window state.
    std::vector<tr::scrut::premiership::PremiershipEvent> Group_Codes;
    QString loadedEventText_;
    int No_Overall_Prizes = 0;
    std::array<QString, 4> dance_names_;
    bool Dancers_List_Ready = false;
    bool filterReady_ = false;
    int loadedRow_ = -1; // the LstGroup entry whose event is loaded
    bool busy_ = false; // the progress display is up
    std::unique_ptr<Progress> progress_;
};

} // namespace tr::scrut::championship
