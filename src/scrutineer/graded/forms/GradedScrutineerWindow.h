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
    const QString &eventName() const { return eventName_; }
    QString eventText() const; // the chosen event list entry's text
    bool eventChosen() const { return settings_.has_value(); }
    const std::vector<int> &danceIds() const { return danceIds_; }
    int danceCount() const { return danceCount_; }
    tr::ui::GridEditor *marksEditor() const { return editor_; }
    bool calculating() const { return busy(); }

    bool saveAndScrutineer() override;

protected:
    // The Save and Write lights follow a change made in System Settings.
    void onSettingChanged() override { showIndicators(); }
    unsigned keepFor(const QWidget *control) const override;
    tr::ui::GridEditor *marksGrid() const override { return editor_; }
    QStringList readEvents() override;
    QString loadedEventText() const override { return settings_ ? eventName_ : QString(); }
    QString eventCodeAt(int row) const override;
    bool openEvent(int row) override;
    std::vector<int> showEventDances() override;
    void forgetEvent() override;
    void eventShown() override;
    bool syncMarksRows() override;
    void placeEvent() override;
    void showChosenDance(int k) override;
    void showDance() override;
    void firstMarkCurrent() override;
    void storeTrophyChoice() override;
    void checkResults() override;
    void clearShownDance() override;
    std::vector<QTableWidget *> resultGrids() const override;
    void captionNoDance() override;
    void loadLists() override;
    void prepareLayout() override;
    // A leftover event is shown, not worked on: without its settings a
    // scrutineer would place it with none and wipe its results.
    bool controlsUsable() const override { return settings_.has_value(); }
    bool editPasses() override;
    void clearJudgeSelection() override;
    QString shownDanceName() const override;

private:
    void buildControls();
    void loadJudges();
    void loadMarks();
    void showResults();
    void showIndicators();

    // Dance buttons.
    void hideDanceButtons();
    void loadDances(const std::vector<EventDance> &dances);
    void arrangeDanceButtons();

    // Marks.
    void readValues();
    void judgeChosen();

    // Prizes and trophies.
    void showPrizes(int prizes);
    void loadDancePrizes();
    void loadDanceTrophyChoice();
    void prizesChosen();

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
    std::array<QPushButton *, kDanceButtons> danceButton_{};
    QPushButton *scrutineerButton_ = nullptr;
    QGroupBox *danceFrame_ = nullptr, *prizesFrame_ = nullptr, *judgeFrame_ = nullptr, *danceResultFrame_ = nullptr, *marksFrame_ = nullptr,
              *eventFrame_ = nullptr, *overallResultFrame_ = nullptr, *highlandResultFrame_ = nullptr, *nationalResultFrame_ = nullptr, *trophyFrame_ = nullptr,
              *settingsFrame_ = nullptr, *filterFrame_ = nullptr, *reportFrame_ = nullptr, *checkFrame_ = nullptr;
    QLabel *judgeName_ = nullptr;
    QTableWidget *marksTable_ = nullptr;
    QComboBox *judgeList_ = nullptr;
    QTableWidget *danceResult_ = nullptr, *overallResult_ = nullptr, *highlandResult_ = nullptr, *nationalResult_ = nullptr;
    QComboBox *prizesList_ = nullptr, *autoPrizesList_ = nullptr;
    QLabel *saveOn_ = nullptr, *saveOff_ = nullptr, *writeOn_ = nullptr, *writeOff_ = nullptr;
    QLabel *saveLabel_ = nullptr, *writeLabel_ = nullptr;
    QPushButton *reportButton_ = nullptr, *printReportButton_ = nullptr, *callbackButton_ = nullptr, *printCallbackButton_ = nullptr;
    QPushButton *checkButton_ = nullptr, *createFileButton_ = nullptr;
    QLineEdit *compareFolder_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
    QLabel *progressLabel_ = nullptr;

private:
    tr::ui::GridEditor *editor_ = nullptr;
    tr::scrut::ScrutLayoutRules layoutRules_;

    std::vector<GradedEvent> events_;      // Group_Codes and Group_Categories, same index as LstGroup
    std::vector<JudgeEntry> judges_;
    std::optional<EventSettings> settings_; // the chosen event's; none until one is chosen
    std::vector<EventDance> preparedDances_;
    QString eventCategory_;
    QString eventName_;
    int eventPrizes_ = 0;
    int dancePrizes_ = 0;
    QString dancerOrder_;
    // Every dance of the event in order; the first ten have buttons.
    std::vector<int> danceIds_;
    int danceCount_ = 0;
    bool prizesListReady_ = false;
    std::vector<MarkRow> marks_; // the rows behind the marks grid, same order
};

} // namespace tr::scrut::graded
