/*
 * Builds the championship scrutineer window by hand in three columns of frames, lists the category
 * "C" events, and drives the three-judge marks editor, judge lists, result grids and reports. The
 * app globals Current_Competition_Id, Current_Group_Id and Current_Dance_Id name the dance shown;
 * the judge lists read them through a callback. Form_Load must run before events are chosen.
 * Choosing an event loads it, then Show_Dance loads the marks, results and trophy choice. Every
 * action that leaves the shown marks passes the save prologue first, and database work runs
 * through guarded.
 */
#include "scrutineer/championship/forms/FrmScrutChamp.h"

#include "app/CompareFile.h"
#include "app/Helpers.h"
#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "scrutineer/championship/ChampionshipEvent.h"
#include "scrutineer/championship/ChampionshipReports.h"
#include "scrutineer/premiership/forms/ThreeJudgeSheets.h"
#include "scrutineer/graded/Prizes.h"
#include "scrutineer/premiership/DanceNames.h"
#include "scrutineer/premiership/ThreeJudge.h"
#include "scrutineer/premiership/ThreeJudgeMarks.h"
#include "scrutineer/premiership/forms/ThreeJudgeLists.h"
#include "scrutineer/premiership/forms/ThreeJudgeMarksEditor.h"
#include "scrutineer/premiership/forms/ThreeJudgeWindowParts.h"
#include "ui/forms/ChoiceList.h"
#include "ui/forms/Controls.h"
#include "ui/forms/GridEditor.h"
#include "ui/forms/ScrutineerLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tr::scrut::championship {

using namespace tr::app;
using namespace tr::scrut::premiership;
using tr::ui::px;

namespace {

// Object name and tooltip of each dance button, in dance order: button k opens dance k + 1.
struct DanceButton {
    const char *name;
    const char *tip;
};
const std::array<DanceButton, 4> kDanceButtons = {{{"Cmd_Fling", "Display Highland Fling"},
                                                   {"Cmd_Swords", "Display Sword Dance"},
                                                   {"Cmd_ST", "Display Sean Truibhas"},
                                                   {"Cmd_Reel", "Display Reel"}}};

// The objectName set here is what keepFor matches to keep a frame's designed place.
QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, const QRect &at) {
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(at);
    return f;
}

// The chosen dance's button carries a bold caption.
void setBold(QPushButton *b, bool bold) {
    // The font is changed on a copy and set back on the button.
    QFont f = b->font();
    f.setBold(bold);
    b->setFont(f);
}

} // namespace

// Controls are built first because the progress display needs ProgressBar1 and Label_progress.
FrmScrutChamp::FrmScrutChamp(QWidget *parent) : ChildWindow(parent) {
    setObjectName(QStringLiteral("FrmScrutChamp"));
    buildControls();
    // The progress reports on and off through the callback; busy_ then blocks Form_Unload and goes
    // to the key handling in eventFilter.
    progress_ = std::make_unique<BarProgress>(ProgressBar1, Label_progress, [this](bool on) { busy_ = on; });
    // Installed after the grid's own filter, so F3 reaches the window first.
    qApp->installEventFilter(this);
}

// The application-wide filter is taken off so no more events are routed to this window once it is
// gone.
FrmScrutChamp::~FrmScrutChamp() { qApp->removeEventFilter(this); }

void FrmScrutChamp::buildControls() {
    using tr::ui::textButton;
    resize(px(11655), px(9000));

    // Left column: the dances, trophies, scrutineer, reports, check, filter.
    Frame1 = frame(this, "Frame1", QStringLiteral("Dances"), {5, 5, 160, 170});
    // k is 0-based and the dance id is k + 1; buttons sit 36 apart, so k = 3 lands at y = 130.
    for (int k = 0; k < 4; ++k) {
        QPushButton *b = tr::ui::textButton<tr::ui::NameButton>(Frame1, kDanceButtons[size_t(k)].name, kDefaultDanceNames[size_t(k)],
                                            QString::fromLatin1(kDanceButtons[size_t(k)].tip), {10, 22 + k * 36, 140, 30});
        danceButtons_[size_t(k)] = b;
        connect(b, &QPushButton::clicked, this, [this, k] { danceClick(k + 1); });
    }
    Frame9 = frame(this, "Frame9", QStringLiteral("Include in Trophies"), {5, 180, 160, 52});
    lstnodancers = tr::ui::placed<QComboBox>(Frame9, "lstnodancers",
                                             QStringLiteral("Did more than 6 dancers competet in this dance?"),
                                             {8, 20, 144, 24});
    // Item data Yes = 1 and No = 0.
    lstnodancers->addItem(QStringLiteral("Yes"), 1);
    lstnodancers->addItem(QStringLiteral("No"), 0);
    // Fires on any index change, including ones made in code; lstnodancers_Click stores only while
    // Dancers_List_Ready is set.
    connect(lstnodancers, &QComboBox::currentIndexChanged, this, [this] { lstnodancers_Click(); });
    Cmd_Scrut = textButton(this, "Cmd_Scrut", QStringLiteral("Scrutineer"), QStringLiteral("Save changes and scrutineer"),
                           {5, 238, 160, 34});

    Frame6 = frame(this, "Frame6", QStringLiteral("Reports"), {5, 278, 160, 200});
    // hideSearch closes the marks search first. clearBefore clears the changed flag before filling
    // instead of after a sheet is produced.
    struct Button {
        const char *name, *caption, *tip;
        Sheet sheet;
        bool print, hideSearch, clearBefore;
    };
    const std::vector<Button> buttons = {
        {"CmdHR", "Overall", "Display championship report", Sheet::ResultSheet, false, true, false},
        {"CmdPRHR", nullptr, "Print championship report", Sheet::ResultSheet, true, true, false},
        {"CmdJR", "Judges", "Display judges report", Sheet::Judges, false, true, false},
        {"CmdPRJR", nullptr, "Print judges report", Sheet::Judges, true, true, false},
        {"CmdSOBHD", "SOBHD", "Display Organiser SOBHD Championship Report", Sheet::ReturnForm, false, false, true},
        {"cmdprSOBHD", nullptr, "Print Organiser SOBHD Championship Report", Sheet::ReturnForm, true, true, true},
        {"cmdCallback", "Callbacks", "Display Callback Report", Sheet::Callbacks, false, true, false},
        {"cmdPRCallback", nullptr, "Print Callback Report", Sheet::Callbacks, true, true, false},
        {"Cmd_Top_10", "Top 10", "", Sheet::TopTen, false, false, true},
        {"Cmd_Top_10_Print", nullptr, "", Sheet::TopTen, true, false, true},
    };
    // Buttons come in pairs: the display button at x 8, width 100, and its print button at x 112,
    // width 40, on row i / 2. For i = 5 (cmdprSOBHD) that is row 2, y = 90.
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Button &b = buttons[i];
        const QRect at{b.print ? 112 : 8, 20 + int(i / 2) * 35, b.print ? 40 : 100, 30};
        // A null caption gives a print button.
        QPushButton *p = b.caption ? textButton(Frame6, b.name, QString::fromLatin1(b.caption),
                                                QString::fromLatin1(b.tip), at)
                                   : tr::ui::printButton(Frame6, b.name, QString::fromLatin1(b.tip), at);
        // b is captured by copy because buttons is local and is gone before any click.
        connect(p, &QPushButton::clicked, this, [this, b] { reportClick(b.sheet, b.print, b.hideSearch, b.clearBefore); });
        reportButtons_.push_back(p);
    }
    Frame2 = frame(this, "Frame2", QStringLiteral("Result Checker"), {5, 484, 160, 54});
    CmdCheck = textButton(Frame2, "CmdCheck", QStringLiteral("Check Results"),
                          QStringLiteral("Check results on remote computer"), {8, 18, 144, 30});
    connect(CmdCheck, &QPushButton::clicked, this, [this] { CmdCheck_Click(); });
    Frame11 = frame(this, "Frame11", QStringLiteral("Filter Registered"), {5, 544, 160, 52});
    lst_filter = tr::ui::placed<QComboBox>(Frame11, "lst_filter", QStringLiteral("Filter on registered competitors"),
                                           {8, 20, 144, 24});
    // Item data No = 0 and Yes = 1; Load_Marks treats index 1 as filtering on.
    lst_filter->addItem(QStringLiteral("No"), 0);
    lst_filter->addItem(QStringLiteral("Yes"), 1);
    // filterReady_ stays false until the end of Form_Load, so building and resetting the list
    // opens no prologue.
    connect(lst_filter, &QComboBox::currentIndexChanged, this, [this] {
        if (filterReady_)
            lst_filter_Click();
    });

    // Middle column: the events, the judges and the marks.
    Frame7 = frame(this, "Frame7", QStringLiteral("Select Event"), {170, 5, 300, 150});
    LstGroup = new tr::ui::ChoiceList(Frame7);
    LstGroup->setObjectName(QStringLiteral("LstGroup"));
    LstGroup->setToolTip(QStringLiteral("Select event"));
    (new QVBoxLayout(Frame7))->addWidget(LstGroup);
    // chosen carries the row, which indexes Group_Codes.
    connect(LstGroup, &tr::ui::ChoiceList::chosen, this, [this](int row) { LstGroup_Click(row); });

    Frame3 = frame(this, "Frame3", QStringLiteral("Select Judge"), {170, 160, 300, 125});
    Frame5 = frame(this, "Frame5", QStringLiteral("Judges Results - Fling"), {170, 290, 300, 306});
    marks_ = new ThreeJudgeMarksEditor(Frame5, this);
    marks_->searchFrame()->setGeometry(240, 400, 150, 56);
    // Any edit raises the changed flag, so the next prologue asks about saving.
    connect(marks_, &ThreeJudgeMarksEditor::edited, this, [this] { setChanged(true); });
    // The callback builds the dance from the globals each time it is called, so the lists follow
    // the event and dance now shown. db stays unset while no database is open.
    judges_ = new ThreeJudgeLists(Frame3, marks_, [this] {
        ThreeJudgeLists::Dance d;
        if (isDatabaseOpen())
            d.db = &db();
        d.competitionId = Current_Competition_Id;
        d.eventCode = Current_Group_Id;
        d.danceId = Current_Dance_Id;
        return d;
    });
    const char *judgeTips[3] = {"Select Judge 1", "Select Judge 2", "Select Judge 3"};
    // Lists 1 to 3 sit 33 apart, at y 20, 53 and 86.
    for (int k = 1; k <= 3; ++k) {
        judges_->list(k)->setGeometry(10, 20 + (k - 1) * 33, 280, 26);
        judges_->list(k)->setToolTip(QString::fromLatin1(judgeTips[k - 1]));
    }
    // The failure text is not used; the standard update error is shown instead.
    connect(judges_, &ThreeJudgeLists::failed, this, [this](const QString &) { Show_Update_Error(this); });

    // Right column: the event result, the dance result and the check texts.
    Frame8 = frame(this, "Frame8", QStringLiteral("Overall Result"), {475, 5, 297, 230});
    GrdHR = Result_Grid(Frame8, "GrdHR");
    Frame4 = frame(this, "Frame4", QStringLiteral("Dance Result"), {475, 240, 297, 300});
    GrdODR = Result_Grid(Frame4, "GrdODR");
    Frame10 = frame(this, "Frame10", QStringLiteral("Result Checker"), {475, 545, 297, 51});
    txt_checker1 = tr::ui::placed<QLineEdit>(Frame10, "txt_checker1", QString(), {6, 20, 140, 24});
    txt_checker2 = tr::ui::placed<QLineEdit>(Frame10, "txt_checker2", QString(), {151, 20, 140, 24});

    // The bar and its label stay hidden until the progress display shows them.
    ProgressBar1 = tr::ui::placed<QProgressBar>(this, "ProgressBar1", QString(), {200, 270, 377, 24});
    ProgressBar1->hide();
    Label_progress = tr::ui::label(this, "Label_progress", QStringLiteral("Scrutineering in Progress"),
                                   {200, 245, 377, 22});
    Label_progress->hide();

    connect(Cmd_Scrut, &QPushButton::clicked, this, [this] { Cmd_Scrut_Click(); });
    // Disabled until a dance with marks rows is shown.
    for (QPushButton *b : danceButtons_)
        b->setEnabled(false);
    // Scrutineering, reports and the trophy choice wait until Enable_Buttons, called when marks
    // rows are shown.
    Cmd_Scrut->setEnabled(false);
    for (QWidget *b : reportButtons_)
        b->setEnabled(false);
    lstnodancers->setEnabled(false);
}

// Returns Update_Guarded's result; CmdCheck_Click tests it before clearing the changed flag.
bool FrmScrutChamp::guarded(const std::function<void()> &step) { return Update_Guarded(this, step); }

// The editor's flag and the window's flag are always set together, so they agree.
void FrmScrutChamp::setDataChanged(bool on) {
    marks_->editor()->setChanged(on);
    setChanged(on);
}

// Always dances 1 to 4 under the names loaded with the event; loadedEventText_ is empty until an
// event has loaded.
ReportEvent FrmScrutChamp::reportEvent() const {
    ReportEvent e = Three_Judge_Report_Event(loadedEventText_, No_Overall_Prizes);
    e.danceIds = kDances;
    e.danceNames = dance_names_;
    return e;
}

// ---- opening and closing

void FrmScrutChamp::Form_Load() {
    // Order matters: names reset, the database opened (the window stops here if it fails), the
    // layout recorded at its designed size, and only then maximised.
    setWindowTitle(Current_Competition_Name + QStringLiteral(" - Scrutineer Championship"));
    dance_names_ = kDefaultDanceNames;
    setDataChanged(false);
    if (!Open_Database())
        return;
    Store_Control_Layout();
    Maximise();
    guarded([this] {
        Load_Groups();
        judges_->load(db(), Current_Competition_Id, Setting_Judges_Order);
    });
    Disable_Buttons();
    setDataChanged(false);
    // The window opens on dance 1 with its button in bold.
    Current_Dance_Id = 1;
    setHighlight(1, true);
    // The event an earlier window left current is shown until one is chosen;
    // it is the one whose name the file and the sheets carry meanwhile.
    for (const PremiershipEvent &e : Group_Codes)
        if (!Current_Group_Id.isEmpty() && e.code.compare(Current_Group_Id, Qt::CaseInsensitive) == 0)
            loadedEventText_ = e.text;
    {
        // Signals are blocked so resetting the filter to No calls no handler.
        QSignalBlocker block(lst_filter);
        lst_filter->setCurrentIndex(0);
    }
    filterReady_ = true;
    guarded([this] { Show_Dance(); });
}

// Closing is refused while a calculation shows its progress.
bool FrmScrutChamp::Form_Unload() {
    if (busy_)
        return false;
    return ChildWindow::Form_Unload();
}

// Group_Codes and the list rows share one order, which LstGroup_Click relies on.
void FrmScrutChamp::Load_Groups() {
    LstGroup->clear();
    Group_Codes = Championship_Events(db(), Current_Competition_Id);
    for (const PremiershipEvent &e : Group_Codes)
        LstGroup->addItem(e.text);
}

// ---- the save prologue

bool FrmScrutChamp::savePrologue(const PrologueVariant &variant) {
    // Works on a copy, so the caller's variant is unchanged.
    PrologueVariant v = variant;
    // Without a loaded event there is no file to name.
    if (loadedEventText_.isEmpty())
        v.crossCheckWrite = false;
    return Prologue_Proceeds(Save_Prologue(v, Prologue_Context(changed(), kCompareModeThreeJudge, loadedEventText_,
                                                               [this] { return Save_And_Scrutineer(); }, this)));
}

// ---- choosing an event

void FrmScrutChamp::LstGroup_Click(int index) {
    // Rows outside the list are ignored.
    if (index < 0 || index >= int(Group_Codes.size()))
        return;
    if (!Prologue_Guarded(this, [this] { return savePrologue(kPrologueAlwaysAsks); })) {
        // The previous event and its marks stay, and so does its highlight.
        LstGroup->setCurrentRow(loadedRow_);
        return;
    }
    setDataChanged(false);
    loadedRow_ = index;
    const PremiershipEvent chosen = Group_Codes[size_t(index)];
    Current_Group_Id = chosen.code;
    loadedEventText_.clear();
    Disable_Buttons();
    // The dance shown is kept, or 1 if it is outside 1 to 4. The load runs with dance 1, then the
    // kept one comes back: with dance 3 shown, the event loads on 1 and reopens on 3.
    const int previous = Current_Dance_Id >= 1 && Current_Dance_Id <= 4 ? Current_Dance_Id : 1;
    Current_Dance_Id = 1;
    guarded([&] {
        // Marks rows, prize count and display names come from one call, which shows the progress
        // display.
        const LoadedChampionship loaded = Load_Championship(db(), Current_Competition_Id, Current_Group_Id, *progress_);
        No_Overall_Prizes = loaded.noOverallPrizes;
        dance_names_ = loaded.danceNames;
        for (int k = 0; k < 4; ++k)
            danceButtons_[size_t(k)]->setText(dance_names_[size_t(k)]);
        loadedEventText_ = chosen.text;
    });
    Current_Dance_Id = qint16(previous);
    if (loadedEventText_.isEmpty())
        return;
    guarded([this] { Show_Dance(); });
    // A new event starts with no judge selected.
    judges_->clearSelection();
    lst_filter->setEnabled(true);
}

// ---- the dance buttons

void FrmScrutChamp::setHighlight(int danceId, bool on) {
    // Ids outside 1 to 4 are ignored.
    if (danceId >= 1 && danceId <= 4)
        setBold(danceButtons_[size_t(danceId - 1)], on);
}

// The prologue may write the file before the shown dance changes.
void FrmScrutChamp::danceClick(int danceId) {
    if (!Prologue_Guarded(this, [this] { return savePrologue(kPrologueWithWrite); }))
        return;
    setHighlight(Current_Dance_Id, false);
    Current_Dance_Id = qint16(danceId);
    setHighlight(danceId, true);
    guarded([this] { Show_Dance(); });
    // Captions follow the display names, e.g. dance 2 gives "Judges Results - " with the second
    // name.
    const QString name = dance_names_[size_t(danceId - 1)];
    Frame5->setTitle(tr::ui::Caption_Text(QStringLiteral("Judges Results - ") + name));
    Frame4->setTitle(tr::ui::Caption_Text(name + QStringLiteral(" Result")));
    // The changed flag is cleared after the new dance is shown, so loading it counts as no edit.
    setDataChanged(false);
    judges_->clearSelection();
}

// ---- showing a dance

void FrmScrutChamp::Show_Dance() {
    // Check texts are cleared first because they belong to the dance shown before.
    txt_checker1->clear();
    txt_checker2->clear();
    // Marks come before the trophy choice: loading the grid can enable lstnodancers, and the
    // fewer-than-six rule then has to disable it again.
    Load_Marks();
    Show_Results();
    Load_Dance_No_Dancers();
    marks_->hideSearch();
}

void FrmScrutChamp::Load_Marks() {
    Load_Marks_Grid(db(), marks_, judges_, lst_filter->currentIndex() == 1,
                    [this](bool on) { on ? Enable_Buttons() : Disable_Buttons(); });
    // Only with an event chosen; with fewer than six marks rows the dance is listed as not
    // counting and its trophy choice is locked.
    if (!Current_Group_Id.isEmpty() &&
        graded::Apply_Dance_Fewer_Than_Six(db(), Current_Competition_Id, Current_Group_Id, Current_Dance_Id,
                                           graded::MarksTable::ThreeJudge))
        lstnodancers->setEnabled(false);
}

void FrmScrutChamp::Load_Dance_No_Dancers() {
    premiership::Load_Dance_No_Dancers(db(), lstnodancers, Dancers_List_Ready);
}

void FrmScrutChamp::lstnodancers_Click() {
    // Changes made while Dancers_List_Ready is false are not stored.
    if (Dancers_List_Ready)
        guarded([this] { Store_Dance_No_Dancers(db(), lstnodancers); });
}

void FrmScrutChamp::lst_filter_Click() {
    // Switching the filter reloads the grid, so unsaved marks go through the prologue first.
    if (!Prologue_Guarded(this, [this] { return savePrologue(kPrologueWithWrite); }))
        return;
    setDataChanged(false);
    guarded([this] { Show_Dance(); });
}

void FrmScrutChamp::Show_Results() { Show_Three_Judge_Results(db(), GrdHR, GrdODR); }

// ---- saving and scrutineering

bool FrmScrutChamp::Save_And_Scrutineer() {
    // Show_Results is passed in so the result grids are refreshed after scrutineering.
    return Save_And_Scrutineer_Dance(db(), marks_, *progress_, [this] { Show_Results(); }, this);
}

void FrmScrutChamp::Cmd_Scrut_Click() {
    // Saves whatever the flag says; the file is written even after a failed save.
    guarded([this] { savePrologue(kPrologueScrutineer); });
    // Cleared whatever the guarded step returned.
    setDataChanged(false);
}

void FrmScrutChamp::CmdCheck_Click() {
    marks_->hideSearch();
    // Checking writes no file of its own.
    if (!Prologue_Guarded(this, [this] { return savePrologue(kPrologueNoWrite); }))
        return;
    // The flag is cleared only when the comparison went through.
    if (!guarded([this] {
            Check_Three_Judge_Results(loadedEventText_, this);
            txt_checker1->setText(Compare_Local_Text);
            txt_checker2->setText(Compare_Remote_Text);
        }))
        return;
    setDataChanged(false);
}

// With clearBeforeFilling the flag is cleared even if the sheet then fails, e.g. the SOBHD
// display; otherwise only a produced sheet clears it.
void FrmScrutChamp::reportClick(Sheet sheet, bool print, bool hideSearch, bool clearBeforeFilling) {
    if (hideSearch)
        marks_->hideSearch();
    if (!Prologue_Guarded(this, [this] { return savePrologue(kPrologueWithWrite); }))
        return;
    if (clearBeforeFilling)
        setDataChanged(false);
    bool produced = false;
    guarded([&] {
        const ReportEvent e = reportEvent();
        tr::Database &d = db();
        // Every sheet is filled from reportEvent, so it always covers dances 1 to 4.
        switch (sheet) {
        case Sheet::ResultSheet:
            produced = Produce_Sheet(
                Result_Sheet_Report(), [&](tr::report::Report &r) { championship::Fill_Championship_Report(r, d, e); },
                print, this);
            break;
        case Sheet::Judges:
            produced = Produce_Sheet(
                Judges_Results_Report(), [&](tr::report::Report &r) { championship::Fill_Judges_Report(r, d, e); },
                print, this);
            break;
        case Sheet::ReturnForm:
            produced = Produce_Sheet(Return_Form_Report(), [&](tr::report::Report &r) { Fill_SOBHD_Report(r, d, e); },
                                     print, this);
            break;
        case Sheet::Callbacks:
            produced = Produce_Callback_Sheet(d, e, print, this);
            break;
        case Sheet::TopTen:
            produced = Produce_Sheet(Top_Ten_Report(), [&](tr::report::Report &r) { Fill_Top_Ten_Report(r, d, e); },
                                     print, this);
            break;
        }
    });
    if (produced && !clearBeforeFilling)
        setDataChanged(false);
}

// ---- enabling

void FrmScrutChamp::Enable_Buttons() {
    for (QPushButton *b : danceButtons_)
        b->setEnabled(true);
    marks_->grid()->setEnabled(true);
    Cmd_Scrut->setEnabled(true);
    for (QWidget *b : reportButtons_)
        b->setEnabled(true);
    judges_->setEnabled(true);
    lstnodancers->setEnabled(true);
    CmdCheck->setEnabled(true);
    // Disable_Buttons leaves lst_filter alone, so the filter stays usable once an event has been
    // chosen.
    lst_filter->setEnabled(true);
}

void FrmScrutChamp::Disable_Buttons() {
    for (QPushButton *b : danceButtons_)
        b->setEnabled(false);
    marks_->grid()->setEnabled(false);
    // Disabling also empties the marks and both result grids, so nothing from an event that was
    // left stays on show.
    marks_->clear();
    Fill_Result_Grid(GrdODR, {}, {}, {});
    Fill_Result_Grid(GrdHR, {}, {}, {});
    Cmd_Scrut->setEnabled(false);
    for (QWidget *b : reportButtons_)
        b->setEnabled(false);
    judges_->setEnabled(false);
    lstnodancers->setEnabled(false);
    CmdCheck->setEnabled(false);
}

// ---- layout and keys

unsigned FrmScrutChamp::keepFor(const QWidget *control) const {
    // Built once. The named frames and lists keep their designed place, so the left column
    // survives resizing.
    static const tr::ui::ScrutLayoutRules rules{
        {"Frame1", "Frame2", "Frame6", "Frame9", "Frame11", "lstnodancers", "lst_filter"}};
    return tr::ui::Scrut_Keep_For(control, rules);
}

bool FrmScrutChamp::eventFilter(QObject *watched, QEvent *event) {
    // A value from the three-judge handler is the final answer; without one the event goes on to
    // the base window.
    if (const auto answer = Three_Judge_Window_Event(this, marks_, busy_, watched, event))
        return *answer;
    return ChildWindow::eventFilter(watched, event);
}

} // namespace tr::scrut::championship
