#pragma once
// What every scrutineering window shares: the event list and choosing an
// event (prepared, its dances shown, placed, or no event shown at all when
// it fails), bringing its marks rows in step with late entries, the dance
// buttons' bold caption, the changed flag and the save
// question each handler asks first, the Scrutineer button, the report and
// check buttons' flow, enabling and disabling the controls, the key watch,
// the progress display that holds input off during the Scrutineer pause, and
// opening and closing. The window keeps its own competition, event and
// dance: what another window makes current never redirects its work. Each
// window supplies its marks grid, its placing, its result grids, its sheets
// and its layout through the hooks.

#include "platform/FailureLog.h"
#include "scrutineer/EventAsLoaded.h"
#include "scrutineer/Progress.h"
#include "scrutineer/TypingOver.h"
#include "scrutineer/forms/SavePrologue.h"
#include "ui/forms/ChildWindow.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QKeySequence;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace tr::ui {
class ChoiceList;
class GridEditor;
}

namespace tr::scrut {

class DanceNotShown;

class ScrutineerWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    ~ScrutineerWindow() override;

    // The changed flag; setting it sets the marks grid's too.
    bool dataChanged() const { return changed(); }
    void setDataChanged(bool on);
    // An event is being totalled: the user's input to the window is held
    // off, and the window stays open.
    bool busy() const { return busy_; }

    // The event chosen in this window (empty until one is) and the window's
    // dance. Every read and write of the window uses these with its own
    // competition; what another window makes current changes neither.
    const QString &eventCode() const { return eventCode_; }
    int danceId() const { return danceId_; }
    bool hasEvent() const { return !eventCode_.isEmpty(); }
    // The event whose marks are shown: the chosen one, else the one left
    // current when the window opened, which is shown but never worked on,
    // and forgotten once a choice made here fails.
    const QString &shownEvent() const { return hasEvent() ? eventCode_ : startingEvent_; }

    // The progress display of the window's Scrutineer pause. `whileBusy`
    // runs at each step of the pause, while input is held off (tests use
    // it to click about during the pause).
    Progress &progress();
    void setWhileBusy(std::function<void()> whileBusy);

    // Writes the marks grid back, places the current dance and totals the
    // event; false when it failed (the user has been told).
    virtual bool saveAndScrutineer() = 0;

    // What the scrutineering windows tell when a step fails: `text` as a
    // validation error, and the update error most handlers show.
    static FailureMessage validationError(const char *text);
    static FailureMessage updateError() { return validationError(tr::gui::kUpdateErrorText); }

protected:
    // What a window fixes once.
    struct Kind {
        QString title;   // the caption after the competition's name
        tr::crosscheck::CheckKind compareMode; // of its cross-check files
        // Told when a step of a handler fails: showing a dance, storing a
        // choice, loading the lists.
        FailureMessage failure;
        // Told when the Scrutineer button fails past the save.
        FailureMessage scrutineerFailure;
        // Told when choosing, placing or bringing the event up to date fails.
        FailureMessage eventFailure;
    };
    ScrutineerWindow(const Kind &kind, QWidget *parent);
    const Kind &kind() const { return kind_; }

    static void setBold(QAbstractButton *b, bool bold);

    // ---- building: each window builds its controls in its own order (the
    // order the focus follows) and hands the shared ones over here.
    // The event list; a choice runs eventClicked.
    void setEventList(tr::ui::ChoiceList *list);
    // The dance buttons in order; button k (from 1) runs danceClicked(k).
    void addDanceButton(QPushButton *button);
    // The bar and label shown during the Scrutineer pause.
    void setProgressDisplay(QProgressBar *bar, QLabel *label);
    // A control usable only while a dance with marks rows is shown.
    void addEventControl(QWidget *control) { eventControls_.push_back(control); }
    const std::vector<QWidget *> &eventControls() const { return eventControls_; }
    // The Scrutineer button.
    void setScrutineerButton(QPushButton *button);
    // A report or check button: the save prologue `variant`, then `action`;
    // `hideSearch` closes the number search first.
    void addReportButton(QPushButton *button, const PrologueVariant &variant, std::function<void()> action,
                         bool hideSearch = false);
    // The filter (lst_filter) and trophy (lstnodancers) lists, once built.
    void connectLists();
    // Puts the window's key watch in front of its controls' own filters.
    void watchKeysFirst();
    // A key that presses `control` (a button) or gives it the focus (a list)
    // from anywhere in the window, the marks grid and its open edit
    // included, while the control is shown and enabled. Its tooltip names
    // the key. For the controls whose caption carries no access key: the
    // dance buttons, whose captions are the dances' names, the print
    // buttons, which show a picture, and the lists.
    void addKey(QWidget *control, const QKeySequence &key);
    // The access key of a button's caption ("Scr&utineer") made such a key:
    // it presses the button at once and leaves the keys where they are, as
    // the caption's own would not. The Scrutineer, report and check
    // buttons get theirs when they are handed over.
    void keyFromCaption(QAbstractButton *button);

    // ---- hooks
    virtual tr::ui::GridEditor *marksGrid() const = 0;
    // loadEvents: the texts of the events listed, in order.
    virtual QStringList readEvents() = 0;
    // The loaded event's text: the cross-check file's name. Empty for none.
    virtual QString loadedEventText() const = 0;
    // Choosing an event, once the save question has let it go on: the code
    // of list row `row`; then the event prepared (eventCode() is it by
    // then), false when the window's rules refuse it (the user has been
    // told; errors throw); then its dances shown, the first made current,
    // returning the dances to place.
    virtual QString eventCodeAt(int row) const = 0;
    virtual bool openEvent(int row) = 0;
    virtual std::vector<int> showEventDances() = 0;
    // No event loaded: the window's own state for one dropped, its dance
    // buttons and frames without one.
    virtual void forgetEvent() = 0;
    // Once the chosen event is shown.
    virtual void eventShown() {}
    // The loaded event's marks rows in step with its entries again; true
    // when any changed. Then the event placed and totalled again.
    virtual bool syncMarksRows() = 0;
    virtual void placeEvent() = 0;
    // Makes dance button k's dance current and shows it; the button is bold already.
    virtual void showChosenDance(int k) = 0;
    // The current dance's marks, results and trophy choice.
    virtual void showDance() = 0;
    // The first dancer's first mark made the marks grid's current cell, the
    // keys left where they are; gotoFirstMark gives the grid the keys too.
    virtual void firstMarkCurrent() = 0;
    void gotoFirstMark();
    // Stores the trophy choice of lstnodancers for the current dance.
    virtual void storeTrophyChoice() = 0;
    // Compares this computer's placings with the other computer's file.
    virtual void checkResults() = 0;
    // disableButtons' own part: the marks and result grids emptied.
    virtual void clearShownDance() = 0;
    // The result grids, the event's first: emptied, the first saying why,
    // once the event changed in another window.
    virtual std::vector<QTableWidget *> resultGrids() const = 0;
    // The marks and result frames name no dance.
    virtual void captionNoDance() = 0;
    // Opening: the window's lists (loadEvents among them) and its state once disabled.
    virtual void loadLists() = 0;
    virtual void openingState() {}
    // Before the layout is recorded on opening.
    virtual void prepareLayout() {}
    // The event's controls may be enabled while an event left current by
    // another window is shown: its buttons then say to choose an event.
    virtual bool controlsUsable() const { return true; }
    // An open edit in the marks grid passes its check (the user has been told otherwise).
    virtual bool editPasses() { return true; }
    // The window's own judge lists cleared after a dance is chosen.
    virtual void clearJudgeSelection() {}
    virtual void hideSearch() {}
    // Writes the cross-check file of the window's event under `name`.
    void writeAndTellCompareFile(tr::crosscheck::CheckKind kind, const QString &name) const;
    // The name of the dance shown, as its button shows it; empty for none.
    virtual QString shownDanceName() const = 0;
    // A button's caption as the user reads it, without its access key's mark.
    static QString buttonName(const QAbstractButton *b);
    // A key in the window before its controls see it; a value is the answer.
    virtual std::optional<bool> watchKey(QObject *, QKeyEvent *) { return std::nullopt; }
    // A failure's place names the event shown, chosen here or left current.
    QString failureEvent() const override { return shownEvent(); }

    // ---- what the windows call
    void loadEvents();
    void enableButtons();
    // Also empties the marks and result grids.
    void disableButtons();
    // The edit check, then the save prologue; true when the handler may go on.
    bool passPrologue(const PrologueVariant &variant);
    void setBusy(bool on) { busy_ = on; }
    // The event chosen here (empty: none) and the window's dance.
    void setEventCode(const QString &code) { eventCode_ = code; }
    void setDanceId(int id) { danceId_ = id; }
    // Hands the window's event and dance on to the next window that opens.
    void makeCurrent() const;
    // Tells the user to choose an event; true when one is chosen.
    bool eventChosenOrSay();
    // The list row of the event loaded here; -1 for none (or one left current by another window).
    int loadedRow() const { return loadedRow_; }
    // The loaded event's dances, in order; empty for none.
    const std::vector<int> &eventDances() const { return eventDances_; }
    // Dancers entered or taken out since the event was chosen (a late entry
    // at the desk) reach the grid whenever a dance is shown. A failure
    // throws to the showing, which tells it.
    void syncEntries();
    // Runs `step`, which replaces the dance the window shows (its marks,
    // results, captions): a failure is told once, logged with the part of the
    // showing that failed, and the window then shows no dance at all, its
    // Scrutineer and report buttons disabled, until one is shown whole, so
    // one dance's name never stands over another's marks; the dance buttons
    // of an event loaded here stay usable. A dance that can't be shown
    // (DanceNotShown; the event's dances changed since it was chosen among
    // them) is told in its own words, why, and not logged. False then.
    bool showWhole(const QString &operation, const std::function<void()> &step);
    // The part of a showing under way, named in the log if it fails.
    void showing(const char *part) { showingPart_ = QLatin1String(part); }
    // The one check of the event's dances: for an event chosen here, throws
    // EventDancesChanged when its category holds other dances than those it
    // was chosen with. Every showing runs it first.
    void requireDancesAsChosen();
    // The same before an action on the event's dances (Scrutineer, a sheet,
    // a file): false once the user has been told to choose the event again,
    // or the check failed.
    bool dancesAsChosenOrSay(const QString &operation);
    // A dance that can't be shown, told in its own words and not logged.
    void tellNotShown(const DanceNotShown &why);
    // Whether the event chosen here still stands as its results were placed
    // (its dances as chosen, then EventAsLoaded): once it doesn't, its
    // result grids are emptied, saying so, until it is chosen again. Asked
    // when the window comes to the front and before an action.
    // DancersChanged: a dancer placed is no longer entered; the next dance
    // shown brings the grid and the placings up to date again.
    enum class EventState { AsLoaded, DancesChanged, DancersChanged, Changed };
    EventState eventState();
    // The same before an action: false once the user has been told to
    // choose the event again (other dances are told by their own check).
    bool eventAsLoadedOrSay();

    void onLoad() override;
    bool onUnload() override;
    bool event(QEvent *event) override;
    bool saveChanges() override { return saveAndScrutineer(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The shared controls.
    tr::ui::ChoiceList *eventList_ = nullptr;
    QComboBox *trophyList_ = nullptr, *filterList_ = nullptr;
    std::vector<QPushButton *> danceButtons_;
    bool trophyListReady_ = false;

private:
    PrologueContext prologueContext();
    void eventClicked(int row);
    void chooseEvent(int row);
    // Whether the event list holds event `code`.
    bool listsEvent(const QString &code) const;
    // After a refused or failed choice nothing is loaded.
    void showNoEvent();
    // After a failed showing no dance is shown or current; the dance buttons stay.
    void showNoDance();
    // The list highlights the loaded event again, choosing nothing.
    void restoreEventRow();
    void danceClicked(int k);
    // The marks grid's key: the keys into the grid, on its current mark.
    void marksKey();
    void showOutOfDate();
    void scrutineerClicked();
    void filterChosen();
    void trophyChoiceChosen();
    void reportClick(const QString &operation, const PrologueVariant &variant, const std::function<void()> &action,
                     bool hideSearch);
    // Tab or Shift+Tab on a control outside the marks grid: the keys go on
    // to the next or previous control of the window, round from the last
    // to the first; true when the key was used so.
    bool tabRound(QWidget *from, const QKeyEvent *key);
    // Return on the event list's row of the event loaded here, while that
    // stands as it was placed: used up, choosing nothing.
    bool returnOnLoadedEvent(const QKeyEvent &key);

    Kind kind_;
    QString eventCode_;
    QString startingEvent_;
    int danceId_ = 0;
    int loadedRow_ = -1;
    std::vector<int> eventDances_;
    std::unique_ptr<Progress> progress_;
    std::vector<QWidget *> eventControls_;
    bool busy_ = false;
    bool filterReady_ = false;
    // A dance of an event is shown whole, so its marks may be saved: not
    // before the first showing, after a failed one, or with no event shown.
    bool danceShown_ = false;
    QString showingPart_;
    // What the event's results were placed from, while one is chosen here.
    std::optional<EventAsLoaded> asLoaded_;
    EventState outOfDate_ = EventState::AsLoaded;
    // An Escape the window saw is being handled: the window it closes says so.
    bool escaping_ = false;
    // The frame whose activation checks the event.
    QPointer<QObject> activatedBy_;
    // Asks before typing goes over the marks the dance shown holds.
    TypingOver typingOver_;
    void askBeforeTypingOver();
};

} // namespace tr::scrut
