#pragma once
// The graded scrutineering window: choose an event, choose a dance, type one
// mark per dancer, scrutineer, and read the placings off the result grids.
// Window form "FrmScrutComp": its objectName, by which the tests find it.

#include "scrutineer/graded/GradedPlacing.h"
#include "scrutineer/graded/MarksEntry.h"
#include "scrutineer/ScrutineerLayout.h"
#include "scrutineer/forms/ScrutineerWindow.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace tr::ui {
class GridEditor;
}

namespace tr::scrut::graded {

class GradedScrutineerWindow : public tr::scrut::ScrutineerWindow {
    Q_OBJECT
public:
    explicit GradedScrutineerWindow(QWidget *parent = nullptr);
    ~GradedScrutineerWindow() override;

    static constexpr int kDanceButtons = 10;
    // Designed size in twips.
    static constexpr int kDesignWidth = 11655;
    static constexpr int kDesignHeight = 9150;

    // What the reports and the cross-check read.
    const QString &eventName() const { return Event_Name; }
    QString eventText() const; // the chosen event list entry's text
    bool eventChosen() const { return settings_.has_value(); }
    const std::vector<int> &danceIds() const { return Dance_Ids; }
    int danceCount() const { return Dance_Count; }
    tr::ui::GridEditor *marksEditor() const { return editor_; }
    bool calculating() const { return busy(); }

    bool Save_And_Scrutineer() override;

protected:
    unsigned keepFor(const QWidget *control) const override;
    tr::ui::GridEditor *marksGrid() const override { return editor_; }
    QStringList readEvents() override;
    QString loadedEventText() const override { return settings_ ? Event_Name : QString(); }
    QString eventCodeAt(int row) const override;
    bool openEvent(int row) override;
    std::vector<int> showEventDances(int previousDance) override;
    void forgetEvent() override;
    void eventShown() override;
    bool syncMarksRows() override;
    void placeEvent() override;
    void showChosenDance(int k) override;
    void Show_Dance() override;
    void storeTrophyChoice() override;
    void checkResults() override;
    void clearShownDance() override;
    void loadLists() override;
    void prepareLayout() override;
    // A leftover event is shown, not worked on: without its settings a
    // scrutineer would place it with none and wipe its results.
    bool controlsUsable() const override { return settings_.has_value(); }
    bool editPasses() override;
    void clearJudgeSelection() override;

private:
    void buildControls();
    void Load_Judges();
    void Load_Marks();
    void Show_Results();
    void showIndicators();

    // Dance buttons.
    void Hide_Dance_Buttons();
    void Load_Dances(const std::vector<EventDance> &dances);
    void Arrange_Dance_Buttons();

    // Marks.
    void Read_Values();
    void LstJudge_Click();

    // Prizes and trophies.
    void showPrizes(int prizes);
    void Load_Dance_No_Prizes();
    void Load_Dance_No_Dancers();
    void LstNoPrizes_Click();

    // Result grids.
    void fillResults(QTableWidget *grid, const std::vector<ResultRow> &rows);

    // Fills and shows (print false) or prints the competition report of the event.
    void showCompetitionReport(bool print);
    // Fills and shows (print false) or prints the call-back sheet of the event.
    void showCallbacks(bool print);
    // Offers the folder in txtfile and writes the event's file through the cross-check file window.
    void createCompareFile();

public:
    // Controls, named as the window's own.
    std::array<QPushButton *, kDanceButtons> Cmd{};
    QPushButton *CmdScrut = nullptr;
    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr, *Frame5 = nullptr,
              *Frame6 = nullptr, *Frame7 = nullptr, *Frame8 = nullptr, *Frame9 = nullptr, *Frame10 = nullptr,
              *Frame11 = nullptr, *Frame12 = nullptr, *Framerpt = nullptr, *Framechk = nullptr;
    QLabel *txtJudge = nullptr;
    QTableWidget *MSFlexGrid1 = nullptr;
    QComboBox *LstJudge = nullptr;
    QTableWidget *GrdODR = nullptr, *GrdOR = nullptr, *GrdHR = nullptr, *GrdNR = nullptr;
    QComboBox *LstNoPrizes = nullptr, *LstNoPrizes_auto = nullptr;
    QLabel *img_save_on = nullptr, *img_save_off = nullptr, *img_write_on = nullptr, *img_write_off = nullptr;
    QLabel *lbl_save = nullptr, *lbl_write = nullptr;
    QPushButton *CmdRpt = nullptr, *CmdPRRpt = nullptr, *cmdCallback = nullptr, *cmdPRCallback = nullptr;
    QPushButton *CmdCheck = nullptr, *CmdPrepare = nullptr;
    QLineEdit *txtfile = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *Label_progress = nullptr;

private:
    tr::ui::GridEditor *editor_ = nullptr;
    tr::scrut::ScrutLayoutRules layoutRules_;

    std::vector<GradedEvent> events_;      // Group_Codes and Group_Categories, same index as LstGroup
    std::vector<JudgeEntry> judges_;
    std::optional<EventSettings> settings_; // the chosen event's; none until one is chosen
    std::vector<EventDance> preparedDances_;
    QString Event_Category;
    QString Event_Name;
    int Event_No_Prizes = 0;
    int Dance_No_Prizes = 0;
    QString Dancer_Order;
    // Every dance of the event in order; the first ten have buttons.
    std::vector<int> Dance_Ids;
    int Dance_Count = 0;
    bool Prizes_List_Ready = false;
    std::vector<MarkRow> marks_; // the rows behind the marks grid, same order
};

} // namespace tr::scrut::graded
