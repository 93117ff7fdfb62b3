/*
 * Builds and drives the three-judge scrutineering window that the premiership and championship
 * windows share. A subclass constructor calls the protected builders in its own order with its own
 * geometry, then finishControls. buildMarks must come before buildJudgeLists, which hands marks_
 * to the judge lists. After that the ScrutineerWindow hooks carry the flow: readEvents fills
 * events_, openEvent lets the subclass accept the row and records its text, showChosenDance sets
 * the dance, and showDance loads the marks, results and trophy choice. The report and check
 * buttons run a prologue, then produceSheet or checkResults, both working from a fresh reportEvent
 * snapshot.
 */
#include "scrutineer/threejudge/forms/ThreeJudgeWindow.h"

#include "crosscheck/CompareFile.h"
#include "app/State.h"
#include "scrutineer/Prizes.h"
#include "scrutineer/threejudge/ThreeJudge.h"
#include "scrutineer/threejudge/ThreeJudgeMarks.h"
#include "scrutineer/threejudge/forms/ThreeJudgeLists.h"
#include "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.h"
#include "scrutineer/threejudge/forms/ThreeJudgeSheets.h"
#include "scrutineer/threejudge/forms/ThreeJudgeWindowParts.h"
#include "ui/forms/ChoiceList.h"
#include "ui/forms/Controls.h"
#include "ui/forms/GridEditor.h"
#include "scrutineer/forms/ScrutineerScaling.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tr::scrut::threejudge {

using namespace tr::scrut::premiership;

using namespace tr::app;
using tr::ui::px;

namespace {

// Tooltips of the four dance buttons by position, whatever captions the subclass gives the
// buttons.
const std::array<const char *, 4> kDanceTips = {"Display Highland Fling", "Display Sword Dance",
                                                "Display Sean Truibhas", "Display Reel"};

// The report buttons: which sheet, the names and captions, and which of the
// two buttons hides the number search first. The caption's access key with
// Shift prints.
struct ReportButtons {
    const char *show, *print, *caption, *showTip, *printTip;
    bool showHides, printHides;
    Qt::Key key;
};

// The table is indexed by the Sheet enum's value, so its rows must follow the enum's order and
// sheet must be 0 to 4. For example, Sheet::Callbacks is 3 and gives the cmdCallback row, whose
// print key is Alt+Shift+C.
const ReportButtons &reportButtons(int sheet) {
    static const std::array<ReportButtons, 5> buttons = {{
        {"CmdHR", "CmdPRHR", "&Overall", "Display championship report", "Print championship report", true, true,
         Qt::Key_O},
        {"CmdJR", "CmdPRJR", "&Judges", "Display judges report", "Print judges report", true, true, Qt::Key_J},
        {"CmdSOBHD", "cmdprSOBHD", "SO&BHD", "Display Organiser SOBHD Championship Report",
         "Print Organiser SOBHD Championship Report", false, true, Qt::Key_B},
        {"cmdCallback", "cmdPRCallback", "&Callbacks", "Display Callback Report", "Print Callback Report", true, true,
         Qt::Key_C},
        {"Cmd_Top_10", "Cmd_Top_10_Print", "&Top 10", "", "", false, false, Qt::Key_T},
    }};
    return buttons[size_t(sheet)];
}

} // namespace

// The rules are copied into rules_, so the caller's Rules need not outlive the window. The failure
// message is passed to the base window in two places.
ThreeJudgeWindow::ThreeJudgeWindow(const Rules &rules, QWidget *parent)
    : ScrutineerWindow(
          {rules.title, tr::crosscheck::CheckKind::ThreeJudge, rules.failure, updateError(), rules.failure}, parent),
      rules_(rules) {
    resize(px(11655), px(9000));
}

ThreeJudgeWindow::~ThreeJudgeWindow() = default;

// ---- the controls

void ThreeJudgeWindow::buildEventList(const QRect &at) {
    eventFrame_ = tr::ui::frame(this, "Frame7", QStringLiteral("Select &Event"), at);
    auto *list = new tr::ui::ChoiceList(eventFrame_);
    list->setObjectName(QStringLiteral("LstGroup"));
    list->setToolTip(QStringLiteral("Select event"));
    (new QVBoxLayout(eventFrame_))->addWidget(list);
    setEventList(list);
}

void ThreeJudgeWindow::buildDanceButtons(const QRect &at, const std::array<const char *, 4> &names,
                                         const std::array<QString, 4> &captions, int x, int width,
                                         const std::function<void(int, int)> &beside) {
    danceFrame_ = tr::ui::frame(this, "Frame1", QStringLiteral("Dances"), at);
    for (int k = 0; k < 4; ++k) {
        // Buttons are 30 high at a 36 pitch, so k = 0 stands at 22 and k = 3 at 130. `beside` gets
        // the same y so that the subclass's extra controls line up with each button.
        const int y = 22 + k * 36;
        QPushButton *b = tr::ui::textButton<tr::ui::NameButton>(danceFrame_, names[size_t(k)], captions[size_t(k)],
                                                                QString::fromLatin1(kDanceTips[size_t(k)]),
                                                                {x, y, width, 30});
        addDanceButton(b);
        // Alt and the dance's number shows it, from the marks grid too.
        addKey(b, QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + k)));
        if (beside)
            beside(k, y);
    }
}

void ThreeJudgeWindow::buildJudgeFrame(const QRect &at) {
    judgeFrame_ = tr::ui::frame(this, "Frame3", QStringLiteral("Select Judge"), at);
}

void ThreeJudgeWindow::buildMarks(const QRect &at, const QString &caption, const QRect &search) {
    marksFrame_ = tr::ui::frame(this, "Frame5", caption, at);
    // marks_ is created here and passed to the judge lists, so this builder must run before
    // buildJudgeLists.
    marks_ = new ThreeJudgeMarksEditor(marksFrame_, this);
    marks_->searchFrame()->setGeometry(search);
    on(marks_, &ThreeJudgeMarksEditor::edited, QStringLiteral("Mark changes"), [this] { setChanged(true); });
}

void ThreeJudgeWindow::buildJudgeLists(int top, int pitch, int width) {
    // The lists call this lambda later, so it reads the window's database, event and dance at that
    // moment. d.db stays null while no database is open, and stores is true only while an event is
    // held.
    judges_ = new ThreeJudgeLists(judgeFrame_, marks_, [this] {
        ThreeJudgeLists::Dance d;
        if (isDatabaseOpen())
            d.db = &db();
        d.competitionId = competitionId();
        d.eventCode = shownEvent();
        d.danceId = danceId();
        d.stores = hasEvent();
        return d;
    });
    for (int k = 1; k <= 3; ++k) {
        // List k stands at top + (k - 1) * pitch. For example, top 20 and pitch 30 place lists 1
        // to 3 at 20, 50 and 80.
        judges_->list(k)->setGeometry(10, top + (k - 1) * pitch, width, 26);
        on(judges_->list(k), &QComboBox::currentIndexChanged, QStringLiteral("Choose judge"), kind().failure,
           [this, k](int index) { judges_->chosen(k, index); });
        // Ctrl with the judge's number, 1 to 3, is bound to list k.
        addKey(judges_->list(k), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + k)));
    }
}

void ThreeJudgeWindow::buildScrutineerButton(const QRect &at) {
    scrutineerButton_ = tr::ui::textButton(this, "Cmd_Scrut", QStringLiteral("Scr&utineer"),
                                   QStringLiteral("Save changes and scrutineer"), at);
    setScrutineerButton(scrutineerButton_);
}

void ThreeJudgeWindow::buildDanceResult(const QRect &at) {
    danceResultFrame_ = tr::ui::frame(this, "Frame4", QStringLiteral("Dance Result"), at);
    danceResult_ = makeResultGrid(danceResultFrame_, "GrdODR");
}

void ThreeJudgeWindow::buildOverallResult(const QRect &at) {
    overallResultFrame_ = tr::ui::frame(this, "Frame8", QStringLiteral("Overall Result"), at);
    overallResult_ = makeResultGrid(overallResultFrame_, "GrdHR");
}

void ThreeJudgeWindow::buildTrophyList(const QRect &at, const QRect &list) {
    trophyFrame_ = tr::ui::frame(this, "Frame9", QStringLiteral("Include in Trophies"), at);
    trophyList_ = tr::ui::placed<QComboBox>(trophyFrame_, "lstnodancers",
                                             QStringLiteral("Did more than 6 dancers competet in this dance?"), list);
    trophyList_->addItem(QStringLiteral("Yes"), 1);
    trophyList_->addItem(QStringLiteral("No"), 0);
}

void ThreeJudgeWindow::buildFilter(const QRect &at, const QRect &list) {
    filterFrame_ = tr::ui::frame(this, "Frame11", QStringLiteral("Filter Registered"), at);
    filterList_ = tr::ui::placed<QComboBox>(filterFrame_, "lst_filter", QStringLiteral("Filter on registered competitors"),
                                           list);
    // loadMarks filters when currentIndex() is 1, so Yes must stay the second item here.
    filterList_->addItem(QStringLiteral("No"), 0);
    filterList_->addItem(QStringLiteral("Yes"), 1);
}

void ThreeJudgeWindow::buildReports(const QRect &at, const std::array<Sheet, 5> &order, const ReportRows &rows) {
    reportFrame_ = tr::ui::frame(this, "Frame6", QStringLiteral("Reports"), at);
    for (size_t i = 0; i < order.size(); ++i) {
        const Sheet sheet = order[i];
        const ReportButtons &r = reportButtons(int(sheet));
        // Rows follow `order`, not the enum: the sheet at order[i] stands at 20 + i * pitch.
        const int y = 20 + int(i) * rows.pitch;
        auto *show = tr::ui::textButton(reportFrame_, r.show, QString::fromLatin1(r.caption), QString::fromLatin1(r.showTip),
                                        {rows.showX, y, rows.showWidth, rows.height});
        auto *print = tr::ui::printButton(reportFrame_, r.print, QString::fromLatin1(r.printTip),
                                          {rows.printX, y, rows.printWidth, rows.height});
        // Both buttons of a sheet run the writing prologue before the sheet. The table's showHides
        // and printHides decide whether each button hides the number search first.
        addReportButton(show, kPrologueWithWrite, [this, sheet] { produceSheet(sheet, false); }, r.showHides);
        addReportButton(print, kPrologueWithWrite, [this, sheet] { produceSheet(sheet, true); }, r.printHides);
        // Only the print button gets Alt+Shift with the table's key; the display button's access
        // key comes from the & in its caption.
        addKey(print, QKeySequence(Qt::ALT | Qt::SHIFT | r.key));
    }
}

void ThreeJudgeWindow::buildChecker(const QRect &at) {
    checkFrame_ = tr::ui::frame(this, "Frame2", QStringLiteral("Result Checker"), at);
}

void ThreeJudgeWindow::buildCheckButton(const QRect &at) {
    checkButton_ = tr::ui::textButton(checkFrame_, "CmdCheck", QStringLiteral("Chec&k Results"),
                                  QStringLiteral("Check results on remote computer"), at);
    // The check runs its prologue with kPrologueNoWrite, where the sheets use kPrologueWithWrite.
    addReportButton(checkButton_, kPrologueNoWrite, [this] { checkResults(); }, true);
}

void ThreeJudgeWindow::buildCheckTexts(const QRect &at, const QRect &local, const QRect &remote) {
    checkerFrame_ = tr::ui::frame(this, "Frame10", QStringLiteral("Result Checker"), at);
    localChecker_ = tr::ui::placed<QLineEdit>(checkerFrame_, "txt_checker1", QString(), local);
    remoteChecker_ = tr::ui::placed<QLineEdit>(checkerFrame_, "txt_checker2", QString(), remote);
}

void ThreeJudgeWindow::buildProgress(const QRect &bar, const QRect &label) {
    progressBar_ = tr::ui::placed<QProgressBar>(this, "ProgressBar1", QString(), bar);
    progressBar_->hide();
    progressLabel_ = tr::ui::label(this, "Label_progress", QStringLiteral("Scrutineering in Progress"), label);
    progressLabel_->hide();
}

void ThreeJudgeWindow::finishControls() {
    setProgressDisplay(progressBar_, progressLabel_);
    connectLists();
    for (QPushButton *b : danceButtons_)
        addEventControl(b);
    addEventControl(trophyList_);
    // Disabled until a dance with marks rows is shown.
    for (QWidget *w : eventControls())
        w->setEnabled(false);
    // The judge lists are added after the disabling loop, so they start enabled while the dance
    // buttons and the trophy list start disabled.
    for (int k = 1; k <= 3; ++k)
        addEventControl(judges_->list(k));
    watchKeysFirst();
}

// ---- small pieces

tr::ui::GridEditor *ThreeJudgeWindow::marksGrid() const { return marks_->editor(); }

void ThreeJudgeWindow::hideSearch() { marks_->hideSearch(); }

QString ThreeJudgeWindow::shownDanceName() const {
    // Buttons count from 1. A danceId of 0 matches no button, and an empty string comes back when
    // no button holds the current dance.
    for (int k = 1; k <= int(danceButtons_.size()); ++k)
        if (danceId() != 0 && buttonDance(k) == danceId())
            return buttonName(danceButtons_[size_t(k - 1)]);
    return QString();
}

void ThreeJudgeWindow::firstMarkCurrent() { marks_->firstMarkCurrent(); }

ReportEvent ThreeJudgeWindow::reportEvent() const {
    // loadedEventText_ is empty while no event is loaded, so the sheets and the cross-check then
    // get an empty event text.
    ReportEvent e =
        threeJudgeReportEvent(competitionId(), competitionName(), eventCode(), loadedEventText_, overallPrizes_);
    for (int k = 0; k < 4; ++k) {
        // buttonDance counts buttons from 1 while the event's arrays count from 0. The names are
        // taken from the buttons' captions.
        e.danceIds[size_t(k)] = buttonDance(k + 1);
        e.danceNames[size_t(k)] = danceButtons_[size_t(k)]->text();
    }
    return e;
}

void ThreeJudgeWindow::captionFrames(const QString &dance) {
    marksFrame_->setTitle(tr::ui::captionText(QStringLiteral("Judges Results - ") + dance));
    danceResultFrame_->setTitle(tr::ui::captionText(dance + QStringLiteral(" Result")));
}

// ---- opening and closing

void ThreeJudgeWindow::loadLists() {
    attempt(QStringLiteral("Load events"), kind().failure, [this] {
        loadEvents();
        // This runs inside the same attempt as the events, so a failure in either is reported
        // under "Load events" with the rules' failure message.
        judges_->load(db(), competitionId(), Setting_Judges_Order);
    });
}

void ThreeJudgeWindow::openingState() {
    // The window opens on its own dance, and hands it on.
    setDanceId(rules_.openingDance);
    makeCurrent();
    setBold(danceButtons_[0], true);
}

QStringList ThreeJudgeWindow::readEvents() {
    // events_ is replaced and the texts are returned in the same order, so a list row indexes
    // events_ directly in eventCodeAt and openEvent.
    events_ = Category_Events(db(), competitionId(), rules_.category);
    QStringList texts;
    for (const PremiershipEvent &e : events_)
        texts << e.text;
    return texts;
}

// ---- choosing an event

QString ThreeJudgeWindow::eventCodeAt(int row) const { return events_[size_t(row)].code; }

bool ThreeJudgeWindow::openEvent(int row) {
    // The text is cleared before prepareEvent, so a refused or throwing prepare leaves no text of
    // the previous event behind.
    loadedEventText_.clear();
    if (!prepareEvent())
        return false;
    // row is not checked here; it must index events_ as last read.
    loadedEventText_ = events_[size_t(row)].text;
    return true;
}

void ThreeJudgeWindow::forgetEvent() {
    loadedEventText_.clear();
    clearEventDances();
}

bool ThreeJudgeWindow::syncMarksRows() {
    return Sync_Marks_Rows(db(), competitionId(), eventCode(), eventDances());
}

void ThreeJudgeWindow::placeEvent() {
    Recalculate_Event(db(), competitionId(), eventCode(), eventDances(), progress());
}

// ---- the dance buttons

// A failure goes to the dance click, which tells it once and shows no dance.
void ThreeJudgeWindow::showChosenDance(int k) {
    // The dance is set before makeCurrent and showDance so that both work on the new dance. k
    // counts from 1, hence danceButtons_[k - 1].
    setDanceId(buttonDance(k));
    makeCurrent();
    captionFrames(danceButtons_[size_t(k - 1)]->text());
    showDance();
}

// ---- showing a dance

void ThreeJudgeWindow::showDance() {
    // The checker boxes are emptied so that a difference found for another dance does not stay on
    // screen.
    localChecker_->clear();
    remoteChecker_->clear();
    syncEntries();
    showing("Load marks");
    loadMarks();
    showing("Show results");
    showResults();
    showing("Show trophy choice");
    threejudge::showDanceTrophyChoice(db(), here(), trophyList_, trophyListReady_);
    marks_->hideSearch();
}

void ThreeJudgeWindow::loadMarks() {
    // Only for an event chosen here, counting every row of the dance whatever
    // the filter shows, even none: one left current by another window (a
    // graded event, say) is shown, never written to.
    const bool chosenHere = loadedRow() >= 0;
    // Apply_Dance_Fewer_Than_Six is called only for an event chosen here. Otherwise few stays
    // false and the trophy list is left as the load sets it.
    const bool few = chosenHere && tr::scrut::Apply_Dance_Fewer_Than_Six(db(), competitionId(), eventCode(), danceId(),
                                                                          tr::scrut::MarksTable::ThreeJudge);
    // One left current is shown as it stands, rows or none; a dance of one
    // chosen here with none to show says why.
    const QString dance = shownDanceName();
    // The filter applies when the second item, Yes, is chosen. The dance name is passed only for
    // an event chosen here, and its address stays valid until loadMarksGrid returns.
    loadMarksGrid(db(), here(), marks_, judges_, filterList_->currentIndex() == 1,
                  [this](bool on) { on ? enableButtons() : disableButtons(); }, chosenHere ? &dance : nullptr);
    // This is done last, after the load and its enabling callback, so the trophy list of a dance
    // with fewer than six ends disabled.
    if (few)
        trophyList_->setEnabled(false);
}

void ThreeJudgeWindow::storeTrophyChoice() {
    if (hasEvent())
        storeDanceTrophyChoice(db(), here(), trophyList_);
}

void ThreeJudgeWindow::showResults() { showThreeJudgeResults(db(), here(), overallResult_, danceResult_); }

// ---- saving and scrutineering

bool ThreeJudgeWindow::saveAndScrutineer() {
    // A busy window, or one with no chosen event, returns false without saving.
    if (busy() || !eventChosenOrSay())
        return false;
    // Stored: nothing is left to ask about, whatever the handler does next.
    const bool saved = saveAndScrutineerDance(db(), here(), marks_, progress(), [this] { showResults(); }, *this);
    // Only a stored save clears the changed flag and makes the event current; when the save fails,
    // the flag stays set.
    if (saved) {
        setDataChanged(false);
        makeCurrent();
    }
    return saved;
}

// ---- the sheets and the cross-check

void ThreeJudgeWindow::produceSheet(Sheet sheet, bool print) {
    const ReportEvent e = reportEvent();
    tr::Database &d = db();
    const tr::FailureContext at = where(QString());
    // fill turns a SheetFill into a Report callback. It captures d and e by reference, so the
    // callback must not outlive this call.
    const auto fill = [&](SheetFill f) { return [&d, &e, f](tr::report::Report &r) { f(r, d, e); }; };
    switch (sheet) {
    // The result and judges sheets are filled by the rules' functions; the other three are fixed
    // for every window. The results of showOrPrintSheet are discarded.
    case Sheet::ResultSheet:
        showOrPrintSheet(Result_Sheet_Layout(), fill(rules_.resultSheet), print, this, at, e.eventText);
        break;
    case Sheet::Judges:
        showOrPrintSheet(Judges_Report_Layout(), fill(rules_.judgesSheet), print, this, at, e.eventText);
        break;
    case Sheet::ReturnForm:
        showOrPrintSheet(Return_Form_Layout(), fill(&Fill_SOBHD_Report), print, this, at, e.eventText);
        break;
    case Sheet::Callbacks:
        showOrPrintCallbackSheet(d, e, print, this, at);
        break;
    case Sheet::TopTen:
        showOrPrintSheet(Top_Ten_Layout(), fill(&Fill_Top_Ten_Report), print, this, at, e.eventText);
        break;
    }
}

// The event is rebuilt at each click, so the check uses the dance captions and event text shown at
// that moment.
void ThreeJudgeWindow::checkResults() {
    // What this check found and nothing else: one that compared nothing
    // (no file, a failure) or found a match leaves the boxes empty.
    const tr::crosscheck::CheckFound found = checkThreeJudgeResults(reportEvent(), this);
    localChecker_->setText(found.localText);
    remoteChecker_->setText(found.remoteText);
    // Read from the start, where each names its computer; not scrolled to the end.
    localChecker_->setCursorPosition(0);
    remoteChecker_->setCursorPosition(0);
}

// ---- enabling

void ThreeJudgeWindow::clearShownDance() {
    // Clears the marks, the judge choice and both result grids. The grids are cleared by filling
    // them from two empty inputs.
    marks_->clear();
    // No dance, no judges of one: the lists name none until a dance is shown.
    judges_->clearSelection();
    fillResultGrid(danceResult_, {}, {});
    fillResultGrid(overallResult_, {}, {});
}

std::vector<QTableWidget *> ThreeJudgeWindow::resultGrids() const { return {overallResult_, danceResult_}; }

void ThreeJudgeWindow::captionNoDance() {
    marksFrame_->setTitle(QStringLiteral("Judges Results"));
    danceResultFrame_->setTitle(QStringLiteral("Dance Result"));
}

// ---- layout and keys

unsigned ThreeJudgeWindow::keepFor(const QWidget *control) const {
    // The command column keeps its place and size on resize (buttons and the
    // fixed frames); the lists and grids grow.
    static const tr::scrut::ScrutLayoutRules rules{
        {"Frame1", "Frame6", "Frame2", "Frame9", "Frame11", "lstnodancers", "lst_filter", "frm_edit_dances"}};
    return tr::scrut::scrutineerKeepFor(control, rules);
}

// Returns false for Escape in the open editor, true for F3, and nullopt for every other key.
std::optional<bool> ThreeJudgeWindow::watchKey(QObject *watched, QKeyEvent *event) {
    // Escape in the open editor: the grid closes the window, after its
    // question; a window that stays open keeps the edit.
    if (watched == marks_->txtEdit() && event->key() == Qt::Key_Escape)
        return false;
    // F3 anywhere in the window toggles the number search.
    auto *w = static_cast<QWidget *>(watched);
    // watched must be a QWidget for the cast above. isAncestorOf extends the F3 test to every
    // child of the window.
    if ((w == this || isAncestorOf(w)) && event->key() == Qt::Key_F3) {
        marks_->toggleSearch();
        return true;
    }
    return std::nullopt;
}

} // namespace tr::scrut::threejudge
