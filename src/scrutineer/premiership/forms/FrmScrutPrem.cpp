/*
 * Drives the window where a three-judge event is scrutineered. The user picks an event in LstGroup
 * and one of four dance buttons, then enters the judges' marks in the marks editor, and the window
 * saves, scrutineers and shows the dance and overall results. Every move to another event, dance
 * or filter, every report and the cross-check first passes savePrologue, which may save and
 * scrutineer pending edits; the window reloads only when it lets the step go on. The Current_*
 * globals and Dance_Ids are the state that every load, save, draw and sheet reads. Disable_Buttons
 * and Enable_Buttons gate the controls until a dance's marks are listed.
 */
#include "scrutineer/premiership/forms/FrmScrutPrem.h"

#include "app/CompareFile.h"
#include "app/Helpers.h"
#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "scrutineer/graded/Prizes.h"
#include "scrutineer/premiership/DanceNames.h"
#include "scrutineer/premiership/RandomOrder.h"
#include "scrutineer/premiership/ThreeJudge.h"
#include "scrutineer/premiership/ThreeJudgeMarks.h"
#include "scrutineer/premiership/forms/ThreeJudgeLists.h"
#include "scrutineer/premiership/forms/ThreeJudgeMarksEditor.h"
#include "scrutineer/premiership/forms/ThreeJudgeSheets.h"
#include "scrutineer/premiership/forms/ThreeJudgeWindowParts.h"
#include "ui/forms/ChoiceList.h"
#include "ui/forms/Controls.h"
#include "ui/forms/GridEditor.h"
#include "ui/forms/ScrutineerLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tr::scrut::premiership {

using namespace tr::app;
using tr::ui::px;

namespace {

// A dance id that no event holds; Form_Load sets it so LstGroup_Click finds the previous dance not
// held and falls back to the event's first dance.
constexpr int kNoDance = -99;
// Tooltips of the four dance buttons, indexed by slot 0 to 3, until the dance names editor
// replaces them.
const std::array<const char *, 4> kDesignTips = {"Display Highland Fling", "Display Sword Dance",
                                                 "Display Sean Truibhas", "Display Reel"};

// The bold button marks the dance whose marks are shown.
void setBold(QPushButton *b, bool bold) {
    QFont f = b->font();
    f.setBold(bold);
    b->setFont(f);
}

// Places a captioned group box at a fixed geometry; its object name is what keepFor's rule list
// refers to.
QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, const QRect &at) {
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(at);
    return f;
}

} // namespace

FrmScrutPrem::FrmScrutPrem(QWidget *parent) : ChildWindow(parent) {
    setObjectName(QStringLiteral("FrmScrutPrem"));
    buildControls();
    // progress_ reports through the callback whether it is active; busy_ mirrors it, and
    // Form_Unload refuses to close while it is set.
    progress_ = std::make_unique<BarProgress>(ProgressBar1, Label_progress, [this](bool on) { busy_ = on; });
    // Installed after the grid's own filter, so F3 reaches the window first.
    qApp->installEventFilter(this);
}

// Removes the application-wide filter the constructor installed, so no event reaches a destroyed
// window.
FrmScrutPrem::~FrmScrutPrem() { qApp->removeEventFilter(this); }

void FrmScrutPrem::buildControls() {
    using tr::ui::textButton;
    resize(px(11655), px(9000));

    Frame7 = frame(this, "Frame7", QStringLiteral("Select Event"), {255, 5, 250, 130});
    LstGroup = new tr::ui::ChoiceList(Frame7);
    LstGroup->setObjectName(QStringLiteral("LstGroup"));
    LstGroup->setToolTip(QStringLiteral("Select event"));
    (new QVBoxLayout(Frame7))->addWidget(LstGroup);

    // The command column on the left keeps its place and size on resize
    // (buttons and the fixed frames); the lists and grids on the right grow.
    Frame1 = frame(this, "Frame1", QStringLiteral("Dances"), {5, 5, 245, 170});
    for (int k = 0; k < 4; ++k) {
        // Button k shows slot k + 1; danceClick takes the 1-based slot, matching Dance_Ids, whose
        // index 0 stays unused.
        Cmd[size_t(k)] = tr::ui::textButton<tr::ui::NameButton>(Frame1, QStringLiteral("Cmd%1").arg(k + 1).toLatin1().constData(),
                                            QStringLiteral("Dance%1").arg(k + 1),
                                            QString::fromLatin1(kDesignTips[size_t(k)]), {8, 22 + k * 36, 185, 30});
        cmd_edit[size_t(k)] = tr::ui::pictureButton(Frame1, QStringLiteral("cmd_edit%1").arg(k + 1).toLatin1().constData(),
                                                    QStringLiteral("Edit dance names"),
                                                    QStyle::SP_FileDialogDetailedView);
        cmd_edit[size_t(k)]->setGeometry(200, 22 + k * 36, 36, 30);
        connect(Cmd[size_t(k)], &QPushButton::clicked, this, [this, k] { danceClick(k + 1); });
        // Every pencil button opens the same editor, which edits all four names at once.
        connect(cmd_edit[size_t(k)], &QToolButton::clicked, this, [this] { Show_Dance_Names_Editor(); });
    }

    Frame3 = frame(this, "Frame3", QStringLiteral("Select Judge"), {510, 5, 262, 130});
    Cmd_Scrut = textButton(this, "Cmd_Scrut", QStringLiteral("Scrutineer"), QStringLiteral("Save changes and scrutineer"),
                           {5, 477, 120, 34});
    CmdRand = textButton(this, "CmdRand", QStringLiteral("Random Draw"),
                         QStringLiteral("Create a random draw for this event"), {130, 477, 120, 34});

    Frame5 = frame(this, "Frame5", QStringLiteral("Judges Results"), {255, 140, 260, 455});
    marks_ = new ThreeJudgeMarksEditor(Frame5, this);
    marks_->searchFrame()->setGeometry(300, 300, 150, 56);
    // Any edit in the grid sets the window's changed flag, which savePrologue reads to decide
    // whether to offer saving.
    connect(marks_, &ThreeJudgeMarksEditor::edited, this, [this] { setChanged(true); });

    // The lists ask through this callback for the dance being shown each time they need it; db is
    // left unset when no database is open.
    judges_ = new ThreeJudgeLists(Frame3, marks_, [this] {
        ThreeJudgeLists::Dance d;
        if (isDatabaseOpen())
            d.db = &db();
        d.competitionId = Current_Competition_Id;
        d.eventCode = Current_Group_Id;
        d.danceId = Current_Dance_Id;
        return d;
    });
    // Judge positions run from 1 to 3, each list 34 pixels below the previous.
    for (int k = 1; k <= 3; ++k)
        judges_->list(k)->setGeometry(10, 22 + (k - 1) * 34, 242, 26);
    connect(judges_, &ThreeJudgeLists::failed, this, [this](const QString &m) {
        gui::message(m, QStringLiteral("Data Error"), gui::Icon::Exclamation, gui::Buttons::Ok, this);
    });

    Frame4 = frame(this, "Frame4", QStringLiteral("Dance Result"), {520, 140, 252, 220});
    GrdODR = Result_Grid(Frame4, "GrdODR");
    Frame8 = frame(this, "Frame8", QStringLiteral("Overall Result"), {520, 365, 252, 230});
    GrdHR = Result_Grid(Frame8, "GrdHR");

    Frame9 = frame(this, "Frame9", QStringLiteral("Include in Trophies"), {5, 180, 120, 52});
    lstnodancers = tr::ui::placed<QComboBox>(Frame9, "lstnodancers",
                                             QStringLiteral("Did more than 6 dancers competet in this dance?"),
                                             {8, 20, 104, 24});
    lstnodancers->addItem(QStringLiteral("Yes"), 1);
    lstnodancers->addItem(QStringLiteral("No"), 0);
    // This also fires on programmatic changes while a dance loads; lstnodancers_Click stores
    // nothing unless Dancers_List_Ready is set.
    connect(lstnodancers, &QComboBox::currentIndexChanged, this, [this] { lstnodancers_Click(); });

    Frame11 = frame(this, "Frame11", QStringLiteral("Filter Registered"), {130, 180, 120, 52});
    lst_filter = tr::ui::placed<QComboBox>(Frame11, "lst_filter", QStringLiteral("Filter on registered competitors"),
                                           {8, 20, 104, 24});
    lst_filter->addItem(QStringLiteral("No"), 0);
    lst_filter->addItem(QStringLiteral("Yes"), 1);
    // filterReady_ stays false until Form_Load has set the first index, so building the window
    // never runs a save prologue or reload.
    connect(lst_filter, &QComboBox::currentIndexChanged, this, [this] {
        if (filterReady_)
            lst_filter_Click();
    });

    Frame6 = frame(this, "Frame6", QStringLiteral("Reports"), {5, 237, 245, 150});
    // Which buttons hide the number search, and which clear the changed flag
    // before filling rather than after a good output.
    struct Report {
        const char *show, *print, *caption, *showTip, *printTip;
        std::function<bool(bool)> action;
        // For example, SOBHD shows without hiding the search but hides it when printing, and Top
        // 10 hides it on neither.
        bool showHides, printHides, clearBefore;
    };
    const std::vector<Report> reports = {
        {"CmdSOBHD", "cmdprSOBHD", "SOBHD", "Display Organiser SOBHD Championship Report",
         "Print Organiser SOBHD Championship Report", [this](bool p) { return showResultsReturn(p); }, false, true,
         true},
        {"CmdJR", "CmdPRJR", "Judges", "Display judges report", "Print judges report",
         [this](bool p) { return showJudgesResults(p); }, true, true, false},
        {"CmdHR", "CmdPRHR", "Overall", "Display championship report", "Print championship report",
         [this](bool p) { return showResultSheet(p); }, true, true, false},
        {"cmdCallback", "cmdPRCallback", "Callbacks", "Display Callback Report", "Print Callback Report",
         [this](bool p) { return showCallbackSheet(p); }, true, true, false},
        {"Cmd_Top_10", "Cmd_Top_10_Print", "Top 10", "", "", [this](bool p) { return showTopTen(p); }, false, false,
         true},
    };
    for (size_t i = 0; i < reports.size(); ++i) {
        const Report &r = reports[i];
        // Rows are 25 pixels apart: the fifth pair, i = 4, sits at y = 20 + 100 = 120.
        const int y = 20 + int(i) * 25;
        auto *show = textButton(Frame6, r.show, QString::fromLatin1(r.caption), QString::fromLatin1(r.showTip),
                                {8, y, 150, 23});
        auto *print = tr::ui::printButton(Frame6, r.print, QString::fromLatin1(r.printTip), {165, y, 72, 23});
        // r is captured by copy because reports is a local vector destroyed when buildControls
        // returns.
        connect(show, &QPushButton::clicked, this, [this, r] {
            reportClick([r] { return r.action(false); }, kPrologueWithWrite, r.showHides, r.clearBefore);
        });
        connect(print, &QPushButton::clicked, this, [this, r] {
            reportClick([r] { return r.action(true); }, kPrologueWithWrite, r.printHides, r.clearBefore);
        });
        reportButtons_.push_back(show);
        reportButtons_.push_back(print);
    }

    Frame2 = frame(this, "Frame2", QStringLiteral("Result Checker"), {5, 392, 245, 80});
    CmdPrepare = textButton(Frame2, "CmdPrepare", QStringLiteral("Create File"),
                            QStringLiteral("Create a file of results for comparison"), {8, 22, 112, 30});
    CmdCheck = textButton(Frame2, "CmdCheck", QStringLiteral("Check Results"),
                          QStringLiteral("Check results on remote computer"), {125, 22, 112, 30});
    // Both hide the search, and both actions return true, so a prologue that proceeds always ends
    // with the changed flag cleared.
    connect(CmdPrepare, &QPushButton::clicked, this,
            [this] { reportClick([this] { return createCompareFile(); }, kPrologueAlwaysAsks, true, false); });
    connect(CmdCheck, &QPushButton::clicked, this,
            [this] { reportClick([this] { return checkResults(); }, kPrologueNoWrite, true, false); });

    Frame10 = frame(this, "Frame10", QStringLiteral("Result Checker"), {5, 516, 245, 78});
    txt_checker1 = tr::ui::placed<QLineEdit>(Frame10, "txt_checker1", QString(), {8, 20, 229, 24});
    txt_checker2 = tr::ui::placed<QLineEdit>(Frame10, "txt_checker2", QString(), {8, 48, 229, 24});

    ProgressBar1 = tr::ui::placed<QProgressBar>(this, "ProgressBar1", QString(), {395, 150, 0, 0});
    // The geometry given to placed is replaced at once; the bar and its label sit over the lists
    // and start hidden.
    ProgressBar1->setGeometry(300, 270, 377, 24);
    ProgressBar1->hide();
    Label_progress = tr::ui::label(this, "Label_progress", QStringLiteral("Scrutineering in Progress"),
                                   {300, 245, 377, 22});
    Label_progress->hide();

    // The dance names editor overlays the window at its top left; it starts hidden and
    // Show_Dance_Names_Editor raises it over the other controls.
    frm_edit_dances = frame(this, "frm_edit_dances", QStringLiteral("Edit Dance Names"), {5, 5, 300, 250});
    // Two identical Default, Save and Cancel rows, above and below the name fields, are wired to
    // the same three slots.
    auto editButtons = [this](const char *def, const char *save, const char *cancel, int y) {
        auto *d = textButton(frm_edit_dances, def, QStringLiteral("Default"), QString(), {10, y, 85, 28});
        auto *s = textButton(frm_edit_dances, save, QStringLiteral("Save"), QString(), {105, y, 85, 28});
        auto *c = textButton(frm_edit_dances, cancel, QStringLiteral("Cancel"), QString(), {200, y, 85, 28});
        connect(d, &QPushButton::clicked, this, [this] { Default_Dance_Names(); });
        connect(s, &QPushButton::clicked, this, [this] { Save_Dance_Names(); });
        connect(c, &QPushButton::clicked, this, [this] { Hide_Dance_Names_Editor(); });
    };
    editButtons("cmd_edit_default2", "Command2", "Command1", 20);
    for (int k = 0; k < 4; ++k) {
        tr::ui::label(frm_edit_dances, QStringLiteral("Label_dance%1").arg(k + 1).toLatin1().constData(),
                      QStringLiteral("Dance %1").arg(k + 1), {10, 56 + k * 34, 60, 26});
        edit_dance[size_t(k)] = tr::ui::placed<QLineEdit>(
            frm_edit_dances, QStringLiteral("edit_dance%1").arg(k + 1).toLatin1().constData(),
            QStringLiteral("Enter name of dance %1").arg(k + 1), {75, 56 + k * 34, 210, 26});
        // Names are capped at kDanceNameLength characters as they are typed.
        edit_dance[size_t(k)]->setMaxLength(kDanceNameLength);
    }
    editButtons("cmd_edit_default", "cmd_edit_save", "edit_cmd_cancel", 196);
    frm_edit_dances->hide();
    tr::ui::Make_Overlay(frm_edit_dances);

    connect(Cmd_Scrut, &QPushButton::clicked, this, [this] { Cmd_Scrut_Click(); });
    connect(CmdRand, &QPushButton::clicked, this, [this] { CmdRand_Click(); });
    connect(LstGroup, &tr::ui::ChoiceList::chosen, this, [this](int row) { LstGroup_Click(row); });
}

// Runs a step and turns any std::exception into a Data Error message box, returning false in that
// case instead of letting it escape a slot.
bool FrmScrutPrem::guarded(const std::function<void()> &step) {
    try {
        step();
        return true;
    } catch (const std::exception &e) {
        gui::message(QString::fromUtf8(e.what()), QStringLiteral("Data Error"), gui::Icon::Exclamation,
                     gui::Buttons::Ok, this);
        return false;
    }
}

// Keeps the grid's own changed flag and the window's in step; savePrologue reads the window's.
void FrmScrutPrem::setDataChanged(bool on) {
    marks_->editor()->setChanged(on);
    setChanged(on);
}

// The chosen event's list text, or empty with no current row; the prologue, the compare file and
// the cross-check use it to name the event.
QString FrmScrutPrem::eventText() const {
    const QListWidgetItem *it = LstGroup->currentItem();
    return it ? it->text() : QString();
}

// ---- opening and closing

void FrmScrutPrem::Form_Load() {
    setWindowTitle(Current_Competition_Name + QStringLiteral(" - Scrutineer Premiership"));
    dance_names_ = kDefaultDanceNames;
    setDataChanged(false);
    // Without a database nothing is loaded and the controls stay as built.
    if (!Open_Database())
        return;
    Store_Control_Layout();
    Maximise();
    guarded([this] {
        Load_Groups();
        // Judges load after the events, ordered by Setting_Judges_Order; a failure in either shows
        // one message and skips the rest of the step.
        judges_->load(db(), Current_Competition_Id, Setting_Judges_Order);
    });
    // Controls stay disabled until an event is chosen and its marks are listed.
    Disable_Buttons();
    setDataChanged(false);
    Current_Dance_Id = kNoDance;
    // Slot 1 is bold because the first dance is what the first chosen event falls back to.
    setBold(Cmd[0], true);
    {
        // The blocker keeps this reset from reaching lst_filter_Click and its save prologue.
        QSignalBlocker block(lst_filter);
        lst_filter->setCurrentIndex(0);
    }
    filterReady_ = true;
    guarded([this] { Show_Dance(); });
}

// A running scrutineer or load keeps the window open.
bool FrmScrutPrem::Form_Unload() {
    if (busy_)
        return false;
    return ChildWindow::Form_Unload();
}

void FrmScrutPrem::Load_Groups() {
    LstGroup->clear();
    // Group_Codes is indexed by row: LstGroup row i is Group_Codes[i], which LstGroup_Click relies
    // on.
    Group_Codes = Premiership_Events(db(), Current_Competition_Id);
    for (const PremiershipEvent &e : Group_Codes)
        LstGroup->addItem(e.text);
}

// ---- the save prologue

bool FrmScrutPrem::savePrologue(const PrologueVariant &variant) {
    // Passes the prologue whether edits are pending, the three-judge compare mode, the event text
    // and Save_And_Scrutineer to call if the user saves; returns whether the caller may go on.
    return Prologue_Proceeds(Save_Prologue(variant, Prologue_Context(changed(), kCompareModeThreeJudge, eventText(),
                                                                     [this] { return Save_And_Scrutineer(); },
                                                                     this)));
}

// ---- choosing an event

void FrmScrutPrem::LstGroup_Click(int index) {
    // Rows outside the loaded events, including -1 for no selection, are ignored.
    if (index < 0 || index >= int(Group_Codes.size()))
        return;
    bool proceed = false;
    // A prologue that throws counts as a refusal: its message is shown and the list returns to the
    // loaded row.
    try {
        proceed = savePrologue(kPrologueAlwaysAsks);
    } catch (const std::exception &e) {
        gui::message(QString::fromUtf8(e.what()), QStringLiteral("Data Error"), gui::Icon::Exclamation,
                     gui::Buttons::Ok, this);
    }
    if (!proceed) {
        // The event shown stays the chosen one, so its text names its files.
        LstGroup->setCurrentRow(loadedRow_);
        return;
    }
    // From here the choice is committed: loadedRow_ and Current_Group_Id name the new event before
    // anything loads.
    setDataChanged(false);
    loadedRow_ = index;
    Current_Group_Id = Group_Codes[size_t(index)].code;
    // Disable_Buttons also clears the marks and both result grids, so a refused or failed load
    // shows nothing of the previous event.
    Disable_Buttons();
    // The dance shown before, kept if the new event holds it too.
    const int previous = Current_Dance_Id;
    guarded([&] {
        // An event without exactly kPremiershipDances dances gets a message and stays blank with
        // its controls disabled.
        if (Event_Dance_Count(db(), Current_Competition_Id, Current_Group_Id) != kPremiershipDances) {
            gui::message(QString::fromLatin1(kFourDancesMessage), QString(), gui::Icon::None, gui::Buttons::Ok, this);
            return;
        }
        const LoadedEvent e = Load_Event(db(), Current_Competition_Id, Current_Group_Id, *progress_);
        Load_Dances(e.dances, previous);
        No_Overall_Prizes = e.noOverallPrizes;
        // A dance this event doesn't hold would leave every button disabled: its first dance instead.
        const bool held = std::any_of(e.dances.begin(), e.dances.end(),
                                      [previous](const EventDance &d) { return d.id == previous; });
        // For example, a previous dance the new event holds stays shown; kNoDance after Form_Load
        // becomes Dance_Ids[1], the first dance.
        Current_Dance_Id = qint16(held ? previous : Dance_Ids[1]);
        Show_Dance();
        judges_->clearSelection();
        lst_filter->setEnabled(true);
    });
}

void FrmScrutPrem::Load_Dances(const std::vector<EventDance> &dances, int previousDance) {
    Dance_Ids.fill(0);
    // Up to twelve dance ids go to Dance_Ids[1..12], but only the first four label buttons;
    // buttons past the event's dances keep their earlier text.
    for (size_t i = 0; i < dances.size() && i < 12; ++i) {
        const int k = int(i) + 1;
        Dance_Ids[size_t(k)] = dances[i].id;
        if (k > 4)
            continue;
        QPushButton *b = Cmd[size_t(k - 1)];
        b->setText(dances[i].name);
        b->setEnabled(true);
        b->setVisible(true);
        setBold(b, dances[i].id == previousDance);
        // The frame takes the first dance's caption, then the previous dance's if it comes later,
        // so the held previous dance wins.
        if (k == 1 || dances[i].id == previousDance)
            Frame5->setTitle(tr::ui::Caption_Text(b->text()));
    }
}

// ---- the dance buttons

void FrmScrutPrem::Reset_Dance_Buttons() {
    for (QPushButton *b : Cmd)
        setBold(b, false);
}

void FrmScrutPrem::danceClick(int k) {
    // A refused or failed prologue leaves the current dance and its unsaved marks as they were.
    if (!Prologue_Guarded(this, [this] { return savePrologue(kPrologueWithWrite); }))
        return;
    Reset_Dance_Buttons();
    Current_Dance_Id = qint16(Dance_Ids[size_t(k)]);
    QPushButton *b = Cmd[size_t(k - 1)];
    setBold(b, true);
    guarded([this] { Show_Dance(); });
    // Captions are set after Show_Dance, from the chosen button's text.
    Frame5->setTitle(tr::ui::Caption_Text(QStringLiteral("Judges Results - ") + b->text()));
    Frame4->setTitle(tr::ui::Caption_Text(b->text() + QStringLiteral(" Result")));
    // Freshly loaded marks count as unedited.
    setDataChanged(false);
    judges_->clearSelection();
}

// ---- showing a dance

void FrmScrutPrem::Show_Dance() {
    // The cross-check texts are cleared whenever another dance or filter is shown.
    txt_checker1->clear();
    txt_checker2->clear();
    // Marks load first because whether they list rows decides which controls are enabled.
    Load_Marks();
    Show_Results();
    Load_Dance_No_Dancers();
    marks_->hideSearch();
}

void FrmScrutPrem::Load_Marks() {
    // lst_filter index 1 (Yes) lists only registered competitors; the loader calls back with
    // whether to enable or disable the controls.
    const auto rows = Load_Marks_Grid(db(), marks_, judges_, lst_filter->currentIndex() == 1,
                                      [this](bool on) { on ? Enable_Buttons() : Disable_Buttons(); });
    // No rows: no event or dance to list (an event without entries was listed when chosen).
    if (!rows.empty() && graded::Apply_Dance_Fewer_Than_Six(db(), Current_Competition_Id, Current_Group_Id,
                                                            Current_Dance_Id, graded::MarksTable::ThreeJudge))
        lstnodancers->setEnabled(false);
}

void FrmScrutPrem::Load_Dance_No_Dancers() {
    premiership::Load_Dance_No_Dancers(db(), lstnodancers, Dancers_List_Ready);
}

void FrmScrutPrem::lstnodancers_Click() {
    // Changes made while Dancers_List_Ready is false, such as during loading, are not stored.
    if (Dancers_List_Ready)
        guarded([this] { Store_Dance_No_Dancers(db(), lstnodancers); });
}

void FrmScrutPrem::lst_filter_Click() {
    // Changing the filter reloads the dance, so pending edits pass the save prologue first.
    if (!Prologue_Guarded(this, [this] { return savePrologue(kPrologueWithWrite); }))
        return;
    setDataChanged(false);
    guarded([this] { Show_Dance(); });
}

void FrmScrutPrem::Show_Results() { Show_Three_Judge_Results(db(), GrdHR, GrdODR); }

// ---- saving and scrutineering

bool FrmScrutPrem::Save_And_Scrutineer() {
    // Saves the grid's marks and scrutineers the dance, showing progress through progress_, then
    // refreshes both result grids through Show_Results.
    return Save_And_Scrutineer_Dance(db(), marks_, *progress_, [this] { Show_Results(); }, this);
}

void FrmScrutPrem::Cmd_Scrut_Click() {
    // Saves whatever the flag says; the file is written even after a failed save.
    Update_Guarded(this, [this] {
        savePrologue(kPrologueScrutineer);
        // The flag is cleared whatever savePrologue returned.
        setDataChanged(false);
    });
}

void FrmScrutPrem::reportClick(const std::function<bool()> &action, const PrologueVariant &variant,
                               bool hideSearch, bool clearBefore) {
    // Hides the search if asked, then stops if the prologue refuses. Otherwise it clears the
    // changed flag before the action when clearBefore is set, and afterwards only when the action
    // returns true; Update_Guarded wraps the whole step.
    Update_Guarded(this, [&] {
        if (hideSearch)
            marks_->hideSearch();
        if (!savePrologue(variant))
            return;
        if (clearBefore)
            setDataChanged(false);
        if (action())
            setDataChanged(false);
    });
}

// ---- the sheets and the cross-check

ReportEvent FrmScrutPrem::reportEvent() const {
    // Three_Judge_Report_Event fills the settings; slots come from Dance_Ids[1..4] and the
    // buttons' current captions, so renamed dances head the sheets.
    ReportEvent e = Three_Judge_Report_Event(eventText(), No_Overall_Prizes);
    for (int k = 0; k < 4; ++k) {
        e.danceIds[size_t(k)] = Dance_Ids[size_t(k + 1)];
        e.danceNames[size_t(k)] = Cmd[size_t(k)]->text();
    }
    return e;
}

bool FrmScrutPrem::showResultsReturn(bool print) {
    const ReportEvent e = reportEvent();
    // Each sheet builds its ReportEvent once and gives Produce_Sheet a layout and a filler over
    // it; the result says whether a sheet came out.
    return Produce_Sheet(Return_Form_Report(), [&](tr::report::Report &r) { Fill_SOBHD_Report(r, db(), e); }, print,
                         this);
}

bool FrmScrutPrem::showJudgesResults(bool print) {
    const ReportEvent e = reportEvent();
    return Produce_Sheet(Judges_Results_Report(), [&](tr::report::Report &r) { Fill_Judges_Report(r, db(), e); },
                         print, this);
}

bool FrmScrutPrem::showResultSheet(bool print) {
    const ReportEvent e = reportEvent();
    return Produce_Sheet(Result_Sheet_Report(),
                         [&](tr::report::Report &r) { Fill_Championship_Report(r, db(), e); }, print, this);
}

// The callback sheet has its own producer, which takes the database and the event directly.
bool FrmScrutPrem::showCallbackSheet(bool print) { return Produce_Callback_Sheet(db(), reportEvent(), print, this); }

bool FrmScrutPrem::showTopTen(bool print) {
    const ReportEvent e = reportEvent();
    return Produce_Sheet(Top_Ten_Report(), [&](tr::report::Report &r) { Fill_Top_Ten_Report(r, db(), e); }, print,
                         this);
}

bool FrmScrutPrem::createCompareFile() {
    // Always returns true, so reportClick clears the changed flag once the file is written.
    Write_Compare_File(kCompareModeThreeJudge, eventText());
    return true;
}

bool FrmScrutPrem::checkResults() {
    Check_Three_Judge_Results(eventText(), this);
    // Shows the local and remote texts the check compared, one per field.
    txt_checker1->setText(Compare_Local_Text);
    txt_checker2->setText(Compare_Remote_Text);
    return true;
}

// ---- enabling

void FrmScrutPrem::Enable_Buttons() {
    // Enables all four dance buttons, whatever their slots hold.
    for (QPushButton *b : Cmd)
        b->setEnabled(true);
    marks_->grid()->setEnabled(true);
    Cmd_Scrut->setEnabled(true);
    for (QWidget *b : reportButtons_)
        b->setEnabled(true);
    judges_->setEnabled(true);
    lstnodancers->setEnabled(true);
    CmdPrepare->setEnabled(true);
    CmdCheck->setEnabled(true);
    lst_filter->setEnabled(true);
}

// This is not a mirror of Enable_Buttons: it also clears the marks and both result grids, and it
// leaves lst_filter as it is.
void FrmScrutPrem::Disable_Buttons() {
    for (QPushButton *b : Cmd)
        b->setEnabled(false);
    marks_->grid()->setEnabled(false);
    marks_->clear();
    Fill_Result_Grid(GrdODR, {}, {}, {});
    Fill_Result_Grid(GrdHR, {}, {}, {});
    Cmd_Scrut->setEnabled(false);
    for (QWidget *b : reportButtons_)
        b->setEnabled(false);
    judges_->setEnabled(false);
    lstnodancers->setEnabled(false);
    CmdPrepare->setEnabled(false);
    CmdCheck->setEnabled(false);
}

// ---- the random dancing order

void FrmScrutPrem::CmdRand_Click() {
    // Nothing shown, nothing to number.
    if (marks_->rowCount() == 0)
        return;
    // Dances are slots 1 to kPremiershipDances of Dance_Ids, so the draw numbers every dance of
    // the event at once, not only the one shown.
    const std::vector<int> dances(Dance_Ids.begin() + 1, Dance_Ids.begin() + 1 + kPremiershipDances);
    // 1000 divided by the dance count, for example 250 over four dances.
    const int limit = Random_Order_Limit(kPremiershipDances);
    // Checked here so the user gets a message instead of Draw_Random_Order's throw.
    if (marks_->rowCount() > limit) {
        gui::message(QStringLiteral("The random draw can number at most %1 dancers; this dance lists %2.")
                         .arg(limit)
                         .arg(marks_->rowCount()),
                     QStringLiteral("Random Draw"), gui::Icon::Exclamation, gui::Buttons::Ok, this);
        return;
    }
    gui::message(QString::number(marks_->rowCount() + 1), QString(), gui::Icon::None, gui::Buttons::Ok, this);
    std::vector<int> competitors;
    // Competitor ids are the numbers listed in the grid; a number that isn't an integer converts
    // to 0.
    for (const QString &n : marks_->numbers())
        competitors.push_back(n.toInt());
    guarded([&] {
        Draw_Random_Order(db(), Current_Competition_Id, Current_Group_Id, dances, competitors);
        // The changed flag is kept across the reload that brings in the rows with their new order.
        const bool was = changed();
        const auto rows =
            Load_Marks_Rows(db(), Current_Competition_Id, Current_Group_Id, Current_Dance_Id, lst_filter->currentIndex() == 1);
        // Judges' names are shown again only when the grid reports that it loaded.
        if (marks_->load(rows))
            judges_->showNames();
        setDataChanged(was);
    });
}

// ---- the dance names editor

void FrmScrutPrem::Show_Dance_Names_Editor() {
    marks_->hideSearch();
    // The editor starts from the buttons' captions, not from the database.
    for (int k = 0; k < 4; ++k)
        edit_dance[size_t(k)]->setText(Cmd[size_t(k)]->text());
    frm_edit_dances->show();
    frm_edit_dances->raise();
}

void FrmScrutPrem::Save_Dance_Names() {
    // n is the 1-based slot that Save_Dance_Name stores; a slot whose save returns false keeps its
    // caption. The first failure stops with the editor open, and earlier slots stay saved.
    for (int n = 1; n <= 4; ++n) {
        const QString name = edit_dance[size_t(n - 1)]->text();
        try {
            if (Save_Dance_Name(db(), Current_Competition_Id, Current_Group_Id, n, name)) {
                QPushButton *b = Cmd[size_t(n - 1)];
                b->setText(name);
                dance_names_[size_t(n - 1)] = name;
                b->setToolTip(QStringLiteral("Display ") + name);
            }
        } catch (const std::exception &) {
            gui::message(QString::fromLatin1(kDanceNameError), QString(), gui::Icon::None, gui::Buttons::Ok, this);
            return;
        }
    }
    frm_edit_dances->hide();
}

void FrmScrutPrem::Default_Dance_Names() {
    try {
        // The database is written first; buttons and names change only after the defaults are
        // stored.
        tr::scrut::premiership::Default_Dance_Names(db(), Current_Competition_Id, Current_Group_Id);
    } catch (const std::exception &) {
        gui::message(QString::fromLatin1(kDanceNameError), QString(), gui::Icon::None, gui::Buttons::Ok, this);
        return;
    }
    for (int n = 0; n < 4; ++n) {
        dance_names_[size_t(n)] = kDefaultDanceNames[size_t(n)];
        Cmd[size_t(n)]->setText(kDefaultDanceNames[size_t(n)]);
        Cmd[size_t(n)]->setToolTip(QStringLiteral("Display ") + kDefaultDanceNames[size_t(n)]);
    }
    frm_edit_dances->hide();
}

void FrmScrutPrem::Hide_Dance_Names_Editor() { frm_edit_dances->hide(); }

void FrmScrutPrem::Load_Dance_Names() {
    try {
        // On failure dance_names_ and the buttons keep what they had.
        dance_names_ = tr::scrut::premiership::Load_Dance_Names(db(), Current_Competition_Id, Current_Group_Id);
    } catch (const std::exception &) {
        gui::message(QString::fromLatin1(kDanceNameError), QString(), gui::Icon::None, gui::Buttons::Ok, this);
        return;
    }
    for (int n = 0; n < 4; ++n)
        Cmd[size_t(n)]->setText(dance_names_[size_t(n)]);
}

// ---- layout and keys

unsigned FrmScrutPrem::keepFor(const QWidget *control) const {
    // The names are object names set in buildControls; those controls keep their place and size on
    // resize.
    static const tr::ui::ScrutLayoutRules rules{
        {"Frame1", "Frame6", "Frame2", "Frame9", "Frame11", "lstnodancers", "lst_filter", "frm_edit_dances"}};
    return tr::ui::Scrut_Keep_For(control, rules);
}

bool FrmScrutPrem::eventFilter(QObject *watched, QEvent *event) {
    // An answer from the three-judge handler, which is given busy_, decides the event; when it
    // gives none, the base filter decides.
    if (const auto answer = Three_Judge_Window_Event(this, marks_, busy_, watched, event))
        return *answer;
    return ChildWindow::eventFilter(watched, event);
}

} // namespace tr::scrut::premiership
