#pragma once
// The window premierships and championships are scrutineered in: choose an
// event and one of its four dances, assign the three judges, type their
// marks, and scrutineer (the dance placed, the event totalled with its
// tie-break); the result grids, the report and cross-check buttons, and the
// save step each handler runs first. The premiership and championship
// windows place its controls and supply what their rules make different:
// which events are listed, which dances an event has and what they are
// called, and how two of the sheets are filled.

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
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace tr::ui {
class ChoiceList;
}

namespace tr::scrut::premiership {

class ThreeJudgeLists;
class ThreeJudgeMarksEditor;

// Current_Dance_Id while no dance is chosen.
inline constexpr int kNoDance = -99;

class ThreeJudgeWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    ~ThreeJudgeWindow() override;

    ThreeJudgeMarksEditor *marks() const { return marks_; }
    // The changed flag; clearing it also clears the marks grid's.
    bool dataChanged() const { return changed(); }
    void setDataChanged(bool on);
    // The text of the event whose marks the window holds: the cross-check
    // file's name and the sheets' event name. Empty while none is loaded.
    const QString &loadedEventText() const { return loadedEventText_; }
    int noOverallPrizes() const { return No_Overall_Prizes; }

    // Saves the grid, places the current dance and totals the event; false
    // after its own message.
    bool Save_And_Scrutineer();

    // The sheets as the report buttons fill them.
    ReportEvent reportEvent() const;

protected:
    using SheetFill = void (*)(tr::report::Report &, tr::Database &, const ReportEvent &);
    // What the window's rules fix once.
    struct Rules {
        QString category;      // of the events listed
        QString title;         // the caption after the competition's name
        int openingDance;      // current once opened; kNoDance shows none
        SheetFill resultSheet; // the two sheets each kind fills its own way
        SheetFill judgesSheet;
    };
    enum class Sheet { ResultSheet, Judges, ReturnForm, Callbacks, TopTen };
    // Where the report buttons stand in their frame: a row a sheet, the
    // display button then the print button.
    struct ReportRows {
        int showX, showWidth, printX, printWidth, pitch, height;
    };

    ThreeJudgeWindow(const Rules &rules, QWidget *parent);

    // The builders of the controls, which the windows call in their own
    // order (the order the focus follows) with their own places.
    static QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, const QRect &at);
    void buildEventList(const QRect &at);
    // `beside` adds a window's own controls after each button (k from 0).
    void buildDanceButtons(const QRect &at, const std::array<const char *, 4> &names,
                           const std::array<QString, 4> &captions, int x, int width,
                           const std::function<void(int k, int y)> &beside = {});
    void buildJudgeFrame(const QRect &at);
    void buildMarks(const QRect &at, const QString &caption, const QRect &search);
    void buildJudgeLists(int top, int pitch, int width);
    void buildScrutineerButton(const QRect &at);
    void buildDanceResult(const QRect &at);
    void buildOverallResult(const QRect &at);
    void buildTrophyList(const QRect &at, const QRect &list);
    void buildFilter(const QRect &at, const QRect &list);
    void buildReports(const QRect &at, const std::array<Sheet, 5> &order, const ReportRows &rows);
    void buildChecker(const QRect &at);
    void buildCheckButton(const QRect &at);
    void buildCheckTexts(const QRect &at, const QRect &local, const QRect &remote);
    void buildProgress(const QRect &bar, const QRect &label);
    // After the builders: the progress display, the window's key watch and
    // the controls disabled until a dance with marks rows is shown.
    void finishControls();
    // A window's own button enabled and disabled with the others.
    void addEventButton(QWidget *button) { eventButtons_.push_back(button); }

    // What the window's rules make different.
    // Choosing an event: checks and prepares Current_Group_Id; false when
    // the rules refuse it (the user has been told). Errors throw.
    virtual bool prepareEvent() = 0;
    // Then shows the event's dances and names, makes one current (from
    // `previousDance`, the dance current before) and returns the dances to place.
    virtual std::vector<int> showEventDances(int previousDance) = 0;
    // No event loaded: the buttons and frames without one.
    virtual void clearEventDances() = 0;
    // The dance of dance button k (1 to 4).
    virtual int buttonDance(int k) const = 0;
    // A failed step, told to the user.
    virtual void showFailure(const QString &cause);

    // Runs `step`; a failure is told and the window stays usable. False on failure.
    bool guarded(const std::function<void()> &step);
    // Hides the number search when asked, runs the save prologue, then the action.
    void reportClick(const std::function<void()> &action, const PrologueVariant &variant, bool hideSearch);
    // The marks and result frames name `dance`.
    void captionFrames(const QString &dance);
    static void setBold(QPushButton *b, bool bold);

    void Form_Load() override;
    bool Form_Unload() override;
    bool Save_Changes() override { return Save_And_Scrutineer(); }
    unsigned keepFor(const QWidget *control) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Controls.
    QGroupBox *Frame7 = nullptr, *Frame1 = nullptr, *Frame5 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr,
              *Frame8 = nullptr, *Frame9 = nullptr, *Frame11 = nullptr, *Frame6 = nullptr, *Frame2 = nullptr,
              *Frame10 = nullptr;
    tr::ui::ChoiceList *LstGroup = nullptr;
    std::array<QPushButton *, 4> danceButtons_{};
    QPushButton *Cmd_Scrut = nullptr, *CmdCheck = nullptr;
    QTableWidget *GrdODR = nullptr, *GrdHR = nullptr;
    QComboBox *lstnodancers = nullptr, *lst_filter = nullptr;
    QLineEdit *txt_checker1 = nullptr, *txt_checker2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *Label_progress = nullptr;
    ThreeJudgeMarksEditor *marks_ = nullptr;
    ThreeJudgeLists *judges_ = nullptr;

    // Window state.
    int No_Overall_Prizes = 0;

private:
    // The shared save prologue in this window's form: cross-check mode 2,
    // the loaded event's text. False when the handler must stop.
    bool savePrologue(const PrologueVariant &variant);
    void Load_Groups();
    void LstGroup_Click(int index);
    void showNoEvent();
    void danceClick(int k);
    // Shows the current dance's marks, results and trophy choice.
    void Show_Dance();
    // The event's marks rows brought in line with its entries again.
    void syncEntries();
    void Load_Marks();
    void Show_Results();
    void Cmd_Scrut_Click();
    void lst_filter_Click();
    void lstnodancers_Click();
    void produceSheet(Sheet sheet, bool print);
    void checkResults();
    void Enable_Buttons();
    // Also empties the marks and result grids.
    void Disable_Buttons();
    // The controls that work on the shown dance.
    void setDanceControlsEnabled(bool on);

    Rules rules_;
    std::vector<QWidget *> eventButtons_; // the report and cross-check buttons
    std::vector<PremiershipEvent> Group_Codes;
    QString loadedEventText_;
    int loadedRow_ = -1; // the LstGroup entry whose event is loaded; -1: none (or one left by another window)
    std::vector<int> eventDances_; // the loaded event's dances
    bool Dancers_List_Ready = false;
    bool filterReady_ = false;
    bool busy_ = false; // the progress display is up
    std::unique_ptr<Progress> progress_;
};

} // namespace tr::scrut::premiership
