#pragma once
// The window premierships and championships are scrutineered in: choose an
// event and one of its four dances, assign the three judges, type their
// marks, and scrutineer (the dance placed, the event totalled with its
// tie-break); the result grids, the report and cross-check buttons, and the
// save step each handler runs first. The premiership and championship
// windows place its controls and supply what their rules make different:
// which events are listed, which dances an event has and what they are
// called, and how two of the sheets are filled.

#include "scrutineer/forms/ScrutineerWindow.h"
#include "scrutineer/premiership/PremiershipEvent.h"
#include "scrutineer/premiership/PremiershipReports.h"
#include "scrutineer/threejudge/forms/ThreeJudgeWindowParts.h"

#include <QString>

#include <array>
#include <functional>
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

namespace tr::scrut::threejudge {

class ThreeJudgeLists;
class ThreeJudgeMarksEditor;

// The window's dance while none is chosen.
inline constexpr int kNoDance = -99;

class ThreeJudgeWindow : public tr::scrut::ScrutineerWindow {
    Q_OBJECT
public:
    ~ThreeJudgeWindow() override;

    ThreeJudgeMarksEditor *marks() const { return marks_; }
    // The text of the event whose marks the window holds: the cross-check
    // file's name and the sheets' event name. Empty while none is loaded.
    QString loadedEventText() const override { return loadedEventText_; }
    int noOverallPrizes() const { return overallPrizes_; }

    bool saveAndScrutineer() override;

    // The sheets as the report buttons fill them.
    premiership::ReportEvent reportEvent() const;

protected:
    using SheetFill = void (*)(tr::report::Report &, tr::Database &, const premiership::ReportEvent &);
    // What the window's rules fix once.
    struct Rules {
        QString category;      // of the events listed
        QString title;         // the caption after the competition's name
        int openingDance;      // current once opened; kNoDance shows none
        SheetFill resultSheet; // the two sheets each kind fills its own way
        SheetFill judgesSheet;
        // Told when a step of a handler fails, choosing an event among them.
        FailureMessage failure;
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

    // What the window's rules make different.
    // Choosing an event: checks and prepares eventCode(); false when
    // the rules refuse it (the user has been told). Errors throw. Then
    // showEventDances shows the event's dances and names.
    virtual bool prepareEvent() = 0;
    // No event loaded: the buttons and frames without one.
    virtual void clearEventDances() = 0;
    // The dance of dance button k (1 to 4).
    virtual int buttonDance(int k) const = 0;

    // The marks and result frames name `dance`.
    void captionFrames(const QString &dance);
    // The window's competition, the event it shows and its dance.
    WindowDance here() const { return {competitionId(), shownEvent(), danceId()}; }

    unsigned keepFor(const QWidget *control) const override;

    // The shared window's hooks.
    tr::ui::GridEditor *marksGrid() const override;
    QStringList readEvents() override;
    QString eventCodeAt(int row) const override;
    bool openEvent(int row) override;
    void forgetEvent() override;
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
    void openingState() override;
    void hideSearch() override;
    std::optional<bool> watchKey(QObject *watched, QKeyEvent *event) override;
    QString shownDanceName() const override;

    // Controls.
    QGroupBox *eventFrame_ = nullptr, *danceFrame_ = nullptr, *marksFrame_ = nullptr, *judgeFrame_ = nullptr, *danceResultFrame_ = nullptr,
              *overallResultFrame_ = nullptr, *trophyFrame_ = nullptr, *filterFrame_ = nullptr, *reportFrame_ = nullptr, *checkFrame_ = nullptr,
              *checkerFrame_ = nullptr;
    QPushButton *scrutineerButton_ = nullptr, *checkButton_ = nullptr;
    QTableWidget *danceResult_ = nullptr, *overallResult_ = nullptr;
    QLineEdit *localChecker_ = nullptr, *remoteChecker_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
    QLabel *progressLabel_ = nullptr;
    ThreeJudgeMarksEditor *marks_ = nullptr;
    ThreeJudgeLists *judges_ = nullptr;

    // Window state.
    int overallPrizes_ = 0;

private:
    void loadMarks();
    void showResults();
    void produceSheet(Sheet sheet, bool print);

    Rules rules_;
    std::vector<premiership::PremiershipEvent> events_;
    QString loadedEventText_;
};

} // namespace tr::scrut::threejudge
