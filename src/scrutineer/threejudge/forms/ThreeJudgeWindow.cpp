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
#include "scrutineer/forms/ScrutineerLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tr::scrut::premiership {

using namespace tr::app;
using tr::ui::px;

namespace {

const std::array<const char *, 4> kDanceTips = {"Display Highland Fling", "Display Sword Dance",
                                                "Display Sean Truibhas", "Display Reel"};

// The report buttons: which sheet, the names and captions, and which of the
// two buttons hides the number search first.
struct ReportButtons {
    const char *show, *print, *caption, *showTip, *printTip;
    bool showHides, printHides;
};

const ReportButtons &reportButtons(int sheet) {
    static const std::array<ReportButtons, 5> buttons = {{
        {"CmdHR", "CmdPRHR", "Overall", "Display championship report", "Print championship report", true, true},
        {"CmdJR", "CmdPRJR", "Judges", "Display judges report", "Print judges report", true, true},
        {"CmdSOBHD", "cmdprSOBHD", "SOBHD", "Display Organiser SOBHD Championship Report",
         "Print Organiser SOBHD Championship Report", false, true},
        {"cmdCallback", "cmdPRCallback", "Callbacks", "Display Callback Report", "Print Callback Report", true, true},
        {"Cmd_Top_10", "Cmd_Top_10_Print", "Top 10", "", "", false, false},
    }};
    return buttons[size_t(sheet)];
}

} // namespace

ThreeJudgeWindow::ThreeJudgeWindow(const Rules &rules, QWidget *parent)
    : ScrutineerWindow({rules.title, tr::crosscheck::kCompareModeThreeJudge, gui::kUpdateErrorText}, parent),
      rules_(rules) {
    resize(px(11655), px(9000));
}

ThreeJudgeWindow::~ThreeJudgeWindow() = default;

// ---- the controls

void ThreeJudgeWindow::buildEventList(const QRect &at) {
    Frame7 = frame(this, "Frame7", QStringLiteral("Select Event"), at);
    auto *list = new tr::ui::ChoiceList(Frame7);
    list->setObjectName(QStringLiteral("LstGroup"));
    list->setToolTip(QStringLiteral("Select event"));
    (new QVBoxLayout(Frame7))->addWidget(list);
    setEventList(list);
}

void ThreeJudgeWindow::buildDanceButtons(const QRect &at, const std::array<const char *, 4> &names,
                                         const std::array<QString, 4> &captions, int x, int width,
                                         const std::function<void(int, int)> &beside) {
    Frame1 = frame(this, "Frame1", QStringLiteral("Dances"), at);
    for (int k = 0; k < 4; ++k) {
        const int y = 22 + k * 36;
        QPushButton *b = tr::ui::textButton<tr::ui::NameButton>(Frame1, names[size_t(k)], captions[size_t(k)],
                                                                QString::fromLatin1(kDanceTips[size_t(k)]),
                                                                {x, y, width, 30});
        addDanceButton(b);
        if (beside)
            beside(k, y);
    }
}

void ThreeJudgeWindow::buildJudgeFrame(const QRect &at) {
    Frame3 = frame(this, "Frame3", QStringLiteral("Select Judge"), at);
}

void ThreeJudgeWindow::buildMarks(const QRect &at, const QString &caption, const QRect &search) {
    Frame5 = frame(this, "Frame5", caption, at);
    marks_ = new ThreeJudgeMarksEditor(Frame5, this);
    marks_->searchFrame()->setGeometry(search);
    connect(marks_, &ThreeJudgeMarksEditor::edited, this, [this] { setChanged(true); });
}

void ThreeJudgeWindow::buildJudgeLists(int top, int pitch, int width) {
    judges_ = new ThreeJudgeLists(Frame3, marks_, [this] {
        ThreeJudgeLists::Dance d;
        if (isDatabaseOpen())
            d.db = &db();
        d.competitionId = competitionId();
        d.eventCode = shownEvent();
        d.danceId = danceId();
        d.stores = hasEvent();
        return d;
    }, [this](const std::exception &e) { showFailure(failureContext(QStringLiteral("Choose judge")), e); });
    for (int k = 1; k <= 3; ++k)
        judges_->list(k)->setGeometry(10, top + (k - 1) * pitch, width, 26);
}

void ThreeJudgeWindow::buildScrutineerButton(const QRect &at) {
    Cmd_Scrut = tr::ui::textButton(this, "Cmd_Scrut", QStringLiteral("Scrutineer"),
                                   QStringLiteral("Save changes and scrutineer"), at);
    setScrutineerButton(Cmd_Scrut);
}

void ThreeJudgeWindow::buildDanceResult(const QRect &at) {
    Frame4 = frame(this, "Frame4", QStringLiteral("Dance Result"), at);
    GrdODR = Result_Grid(Frame4, "GrdODR");
}

void ThreeJudgeWindow::buildOverallResult(const QRect &at) {
    Frame8 = frame(this, "Frame8", QStringLiteral("Overall Result"), at);
    GrdHR = Result_Grid(Frame8, "GrdHR");
}

void ThreeJudgeWindow::buildTrophyList(const QRect &at, const QRect &list) {
    Frame9 = frame(this, "Frame9", QStringLiteral("Include in Trophies"), at);
    lstnodancers = tr::ui::placed<QComboBox>(Frame9, "lstnodancers",
                                             QStringLiteral("Did more than 6 dancers competet in this dance?"), list);
    lstnodancers->addItem(QStringLiteral("Yes"), 1);
    lstnodancers->addItem(QStringLiteral("No"), 0);
}

void ThreeJudgeWindow::buildFilter(const QRect &at, const QRect &list) {
    Frame11 = frame(this, "Frame11", QStringLiteral("Filter Registered"), at);
    lst_filter = tr::ui::placed<QComboBox>(Frame11, "lst_filter", QStringLiteral("Filter on registered competitors"),
                                           list);
    lst_filter->addItem(QStringLiteral("No"), 0);
    lst_filter->addItem(QStringLiteral("Yes"), 1);
}

void ThreeJudgeWindow::buildReports(const QRect &at, const std::array<Sheet, 5> &order, const ReportRows &rows) {
    Frame6 = frame(this, "Frame6", QStringLiteral("Reports"), at);
    for (size_t i = 0; i < order.size(); ++i) {
        const Sheet sheet = order[i];
        const ReportButtons &r = reportButtons(int(sheet));
        const int y = 20 + int(i) * rows.pitch;
        auto *show = tr::ui::textButton(Frame6, r.show, QString::fromLatin1(r.caption), QString::fromLatin1(r.showTip),
                                        {rows.showX, y, rows.showWidth, rows.height});
        auto *print = tr::ui::printButton(Frame6, r.print, QString::fromLatin1(r.printTip),
                                          {rows.printX, y, rows.printWidth, rows.height});
        addReportButton(show, kPrologueWithWrite, [this, sheet] { produceSheet(sheet, false); }, r.showHides);
        addReportButton(print, kPrologueWithWrite, [this, sheet] { produceSheet(sheet, true); }, r.printHides);
    }
}

void ThreeJudgeWindow::buildChecker(const QRect &at) {
    Frame2 = frame(this, "Frame2", QStringLiteral("Result Checker"), at);
}

void ThreeJudgeWindow::buildCheckButton(const QRect &at) {
    CmdCheck = tr::ui::textButton(Frame2, "CmdCheck", QStringLiteral("Check Results"),
                                  QStringLiteral("Check results on remote computer"), at);
    addReportButton(CmdCheck, kPrologueNoWrite, [this] { checkResults(); }, true);
}

void ThreeJudgeWindow::buildCheckTexts(const QRect &at, const QRect &local, const QRect &remote) {
    Frame10 = frame(this, "Frame10", QStringLiteral("Result Checker"), at);
    txt_checker1 = tr::ui::placed<QLineEdit>(Frame10, "txt_checker1", QString(), local);
    txt_checker2 = tr::ui::placed<QLineEdit>(Frame10, "txt_checker2", QString(), remote);
}

void ThreeJudgeWindow::buildProgress(const QRect &bar, const QRect &label) {
    ProgressBar1 = tr::ui::placed<QProgressBar>(this, "ProgressBar1", QString(), bar);
    ProgressBar1->hide();
    Label_progress = tr::ui::label(this, "Label_progress", QStringLiteral("Scrutineering in Progress"), label);
    Label_progress->hide();
}

void ThreeJudgeWindow::finishControls() {
    setProgressDisplay(ProgressBar1, Label_progress);
    connectLists();
    for (QPushButton *b : danceButtons_)
        addEventControl(b);
    addEventControl(lstnodancers);
    // Disabled until a dance with marks rows is shown.
    for (QWidget *w : eventControls())
        w->setEnabled(false);
    for (int k = 1; k <= 3; ++k)
        addEventControl(judges_->list(k));
    watchKeysFirst();
}

// ---- small pieces

tr::ui::GridEditor *ThreeJudgeWindow::marksGrid() const { return marks_->editor(); }

void ThreeJudgeWindow::hideSearch() { marks_->hideSearch(); }

void ThreeJudgeWindow::clearJudgeSelection() { judges_->clearSelection(); }

ReportEvent ThreeJudgeWindow::reportEvent() const {
    ReportEvent e =
        Three_Judge_Report_Event(competitionId(), competitionName(), eventCode(), loadedEventText_, No_Overall_Prizes);
    for (int k = 0; k < 4; ++k) {
        e.danceIds[size_t(k)] = buttonDance(k + 1);
        e.danceNames[size_t(k)] = danceButtons_[size_t(k)]->text();
    }
    return e;
}

void ThreeJudgeWindow::captionFrames(const QString &dance) {
    Frame5->setTitle(tr::ui::Caption_Text(QStringLiteral("Judges Results - ") + dance));
    Frame4->setTitle(tr::ui::Caption_Text(dance + QStringLiteral(" Result")));
}

// ---- opening and closing

void ThreeJudgeWindow::loadLists() {
    guarded(QStringLiteral("Load events"), [this] {
        Load_Groups();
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
    Group_Codes = Category_Events(db(), competitionId(), rules_.category);
    QStringList texts;
    for (const PremiershipEvent &e : Group_Codes)
        texts << e.text;
    return texts;
}

// ---- choosing an event

QString ThreeJudgeWindow::eventCodeAt(int row) const { return Group_Codes[size_t(row)].code; }

bool ThreeJudgeWindow::openEvent(int row) {
    loadedEventText_.clear();
    if (!prepareEvent())
        return false;
    loadedEventText_ = Group_Codes[size_t(row)].text;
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

void ThreeJudgeWindow::showChosenDance(int k) {
    setDanceId(buttonDance(k));
    makeCurrent();
    guarded(QStringLiteral("Show dance"), [this] { Show_Dance(); });
    captionFrames(danceButtons_[size_t(k - 1)]->text());
}

// ---- showing a dance

void ThreeJudgeWindow::Show_Dance() {
    txt_checker1->clear();
    txt_checker2->clear();
    syncEntries();
    Load_Marks();
    Show_Results();
    premiership::Load_Dance_No_Dancers(db(), here(), lstnodancers, Dancers_List_Ready);
    marks_->hideSearch();
}

void ThreeJudgeWindow::Load_Marks() {
    Load_Marks_Grid(db(), here(), marks_, judges_, lst_filter->currentIndex() == 1,
                    [this](bool on) { on ? Enable_Buttons() : Disable_Buttons(); });
    // Only for an event chosen here, counting every row of the dance whatever
    // the filter shows: one left current by another window (a graded event,
    // say) is shown, never written to.
    if (loadedRow() >= 0 && tr::scrut::Apply_Dance_Fewer_Than_Six(db(), competitionId(), eventCode(), danceId(),
                                                               tr::scrut::MarksTable::ThreeJudge))
        lstnodancers->setEnabled(false);
}

void ThreeJudgeWindow::storeTrophyChoice() {
    if (hasEvent())
        Store_Dance_No_Dancers(db(), here(), lstnodancers);
}

void ThreeJudgeWindow::Show_Results() { Show_Three_Judge_Results(db(), here(), GrdHR, GrdODR); }

// ---- saving and scrutineering

bool ThreeJudgeWindow::Save_And_Scrutineer() {
    if (busy() || !eventChosenOrSay())
        return false;
    // Stored: nothing is left to ask about, whatever the handler does next.
    const bool saved = Save_And_Scrutineer_Dance(db(), here(), marks_, progress(), [this] { Show_Results(); }, this);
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
    const auto fill = [&](SheetFill f) { return [&d, &e, f](tr::report::Report &r) { f(r, d, e); }; };
    switch (sheet) {
    case Sheet::ResultSheet:
        Produce_Sheet(Result_Sheet_Report(), fill(rules_.resultSheet), print, this);
        break;
    case Sheet::Judges:
        Produce_Sheet(Judges_Results_Report(), fill(rules_.judgesSheet), print, this);
        break;
    case Sheet::ReturnForm:
        Produce_Sheet(Return_Form_Report(), fill(&Fill_SOBHD_Report), print, this);
        break;
    case Sheet::Callbacks:
        Produce_Callback_Sheet(d, e, print, this);
        break;
    case Sheet::TopTen:
        Produce_Sheet(Top_Ten_Report(), fill(&Fill_Top_Ten_Report), print, this);
        break;
    }
}

void ThreeJudgeWindow::checkResults() {
    Check_Three_Judge_Results(reportEvent(), this);
    txt_checker1->setText(Compare_Local_Text);
    txt_checker2->setText(Compare_Remote_Text);
    // Read from the start, where each names its computer; not scrolled to the end.
    txt_checker1->setCursorPosition(0);
    txt_checker2->setCursorPosition(0);
}

// ---- enabling

void ThreeJudgeWindow::clearShownDance() {
    marks_->clear();
    Fill_Result_Grid(GrdODR, {}, {}, {});
    Fill_Result_Grid(GrdHR, {}, {}, {});
}

// ---- layout and keys

unsigned ThreeJudgeWindow::keepFor(const QWidget *control) const {
    // The command column keeps its place and size on resize (buttons and the
    // fixed frames); the lists and grids grow.
    static const tr::scrut::ScrutLayoutRules rules{
        {"Frame1", "Frame6", "Frame2", "Frame9", "Frame11", "lstnodancers", "lst_filter", "frm_edit_dances"}};
    return tr::scrut::Scrut_Keep_For(control, rules);
}

std::optional<bool> ThreeJudgeWindow::watchKey(QObject *watched, QKeyEvent *event) {
    // Escape in the open editor: the grid closes the window first, and
    // abandons the edit only when the window stays open.
    if (watched == marks_->txtEdit() && event->key() == Qt::Key_Escape)
        return false;
    // F3 anywhere in the window toggles the number search.
    auto *w = static_cast<QWidget *>(watched);
    if ((w == this || isAncestorOf(w)) && event->key() == Qt::Key_F3) {
        marks_->toggleSearch();
        return true;
    }
    return std::nullopt;
}

} // namespace tr::scrut::premiership
