#include "scrutineer/graded/forms/GradedScrutineerWindow.h"

#include "crosscheck/CompareFile.h"
#include "app/State.h"
#include "platform/NumberFormat.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "scrutineer/forms/ResultGrid.h"
#include "scrutineer/forms/SavePrologue.h"
#include "scrutineer/Prizes.h"
#include "ui/forms/ChoiceList.h"
#include "ui/forms/Controls.h"
#include "ui/forms/GridEditor.h"
#include "scrutineer/forms/ScrutineerLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace tr::scrut::graded {

namespace {

namespace app = tr::app;
using tr::ui::px;

const char *const kScrutFailed = "Err1: There has been an error udating this result. Please retry!";
constexpr int kPrizeEntries = 16;

QRect tw(int left, int top, int width, int height) { return QRect(px(left), px(top), px(width), px(height)); }

QComboBox *combo(QWidget *parent, const char *name, const QString &tip, const QRect &at,
                 const std::vector<std::pair<QString, QVariant>> &items) {
    auto *c = tr::ui::placed<QComboBox>(parent, name, tip, at);
    for (const auto &[text, data] : items)
        c->addItem(text, data);
    return c;
}

QTableWidget *resultGrid(QWidget *parent, const char *name, const QRect &at) {
    QTableWidget *g = tr::scrut::Result_Grid(parent, name, at);
    g->verticalHeader()->setDefaultSectionSize(px(300));
    g->setWordWrap(false);
    g->setColumnCount(3); // Num, Place and Name
    return g;
}

QLabel *indicator(QWidget *parent, const char *name, const QColor &colour, const QRect &at) {
    QPixmap pm(at.size());
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colour);
        p.setPen(Qt::darkGray);
        p.drawEllipse(pm.rect().adjusted(1, 1, -2, -2));
    }
    auto *l = tr::ui::placed<QLabel>(parent, name, QString(), at);
    l->setPixmap(pm);
    l->setProperty(tr::scrut::kImageProperty, true);
    return l;
}

} // namespace

GradedScrutineerWindow::GradedScrutineerWindow(QWidget *parent)
    : ScrutineerWindow({QStringLiteral(" - Scrutineer Competition"), tr::crosscheck::kCompareModeGraded, kScrutFailed,
                        kScrutineerError},
                       parent),
      layoutRules_(tr::scrut::Graded_Layout_Rules()) {
    setObjectName(QStringLiteral("FrmScrutComp"));
    buildControls();
    resize(px(kDesignWidth), px(kDesignHeight));

    setEventList(LstGroup);
    setProgressDisplay(ProgressBar1, Label_progress);
    for (QPushButton *b : Cmd)
        addDanceButton(b);
    connectLists();
    connect(LstJudge, &QComboBox::currentIndexChanged, this, [this](int) { LstJudge_Click(); });
    connect(LstNoPrizes, &QComboBox::currentIndexChanged, this, [this](int) { LstNoPrizes_Click(); });
    // In the order the old Enable_Buttons listed them.
    setScrutineerButton(CmdScrut);
    addReportButton(CmdRpt, kPrologueWithWrite, [this] { showCompetitionReport(false); });
    addReportButton(CmdPRRpt, kPrologueWithWrite, [this] { showCompetitionReport(true); });
    addReportButton(cmdCallback, kPrologueWithWrite, [this] { showCallbacks(false); });
    addReportButton(cmdPRCallback, kPrologueWithWrite, [this] { showCallbacks(true); });
    for (QWidget *w : std::initializer_list<QWidget *>{LstJudge, LstNoPrizes, lstnodancers})
        addEventControl(w);
    addReportButton(CmdPrepare, kPrologueAlwaysAsks, [this] { createCompareFile(); });
    addReportButton(CmdCheck, kPrologueNoWrite, [this] { checkResults(); });
    connect(editor_, &tr::ui::GridEditor::changedChanged, this, [this](bool on) {
        if (on)
            setChanged(true);
    });
}

GradedScrutineerWindow::~GradedScrutineerWindow() = default;

void GradedScrutineerWindow::buildControls() {
    // The command column: the dance buttons over their frame, then the
    // scrutineer button and the Reports and Check Results frames, which
    // Arrange_Dance_Buttons stacks below the frame.
    Frame1 = frame(this, "Frame1", QStringLiteral("Dances"), tw(120, 0, 1935, 6100));
    for (int k = 0; k < kDanceButtons; ++k) {
        const QByteArray name = "Cmd" + QByteArray::number(k + 1);
        Cmd[size_t(k)] = tr::ui::textButton<tr::ui::NameButton>(this, name.constData(), QString(),
                                            k == 0 ? QStringLiteral("Display dance") : QString(),
                                            tw(240, 240 + 480 * k, 1695, 375));
    }
    CmdScrut = tr::ui::textButton(this, "CmdScrut", QStringLiteral("Scrutineer"),
                                  QStringLiteral("Save changes and scrutineer"), tw(120, 6300, 1935, 495));
    Framerpt = frame(this, "Framerpt", QStringLiteral("Reports"), tw(120, 6845, 1935, 1150));
    CmdRpt = tr::ui::textButton(Framerpt, "CmdRpt", QStringLiteral("Overall"),
                                QStringLiteral("Display competition report"), tw(120, 250, 1200, 375));
    CmdPRRpt = tr::ui::printButton(Framerpt, "CmdPRRpt", QStringLiteral("Print competition report"),
                                   tw(1380, 250, 435, 375));
    cmdCallback = tr::ui::textButton(Framerpt, "cmdCallback", QStringLiteral("Callbacks"),
                                     QStringLiteral("Display callback report"), tw(120, 675, 1200, 375));
    cmdPRCallback = tr::ui::printButton(Framerpt, "cmdPRCallback", QStringLiteral("Print callback report"),
                                        tw(1380, 675, 435, 375));
    Framechk = frame(this, "Framechk", QStringLiteral("Check Results"), tw(120, 8045, 1935, 1000));
    CmdCheck = tr::ui::textButton(Framechk, "CmdCheck", QStringLiteral("Check File"),
                                  QStringLiteral("Read a file of results for comparison"), tw(120, 250, 1695, 330));
    CmdPrepare = tr::ui::textButton(Framechk, "CmdPrepare", QStringLiteral("Create File"),
                                    QStringLiteral("Create a file of results for comparison"),
                                    tw(120, 620, 1695, 330));

    // The event list and the marks of the current dance, below the filter and
    // settings frames: those keep their place on resize, so they sit where no
    // growing control can reach them.
    Frame6 = frame(this, "Frame6", QStringLiteral("Select Event"), tw(2160, 1400, 3240, 2200));
    LstGroup = tr::ui::placed<tr::ui::ChoiceList>(Frame6, "LstGroup", QStringLiteral("Select event"),
                                           tw(120, 250, 3000, 1830));
    Frame5 = frame(this, "Frame5", QString(), tw(2160, 3650, 3240, 5400));
    txtJudge = tr::ui::label(Frame5, "txtJudge", QString(), tw(120, 250, 3000, 300));
    editor_ = new tr::ui::GridEditor(Frame5);
    editor_->setObjectName(QStringLiteral("MarksEditor"));
    editor_->setGeometry(tw(120, 600, 3000, 4650));
    MSFlexGrid1 = editor_->grid();
    MSFlexGrid1->setToolTip(QStringLiteral("Use arrow keys to navigate"));
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(px(300));
    tr::ui::GridHooks hooks;
    hooks.singleColumn = true;
    hooks.addRowAtEnd = false; // the rows are the entries: none is ever added here
    hooks.escapeDropsEdit = true;
    hooks.readHeadingsSet = false;
    hooks.cellRule = [](int, const QString &text) -> std::optional<tr::ui::GridMessage> {
        if (const std::optional<QString> refusal = Mark_Refusal(text))
            return tr::ui::GridMessage{*refusal};
        return std::nullopt;
    };
    hooks.extraKey = [this](int key, Qt::KeyboardModifiers mods, bool inEditor) {
        // A cut mark is a change: the next save stores the empty cell, and
        // closing asks first.
        if (!inEditor && key == Qt::Key_X && (mods & ~Qt::KeypadModifier) == Qt::ControlModifier &&
            editor_->row() >= 1)
            setChanged(true);
    };
    editor_->setHooks(hooks);

    // Judge, prizes, trophies, filter and settings.
    Frame3 = frame(this, "Frame3", QStringLiteral("Select Judge"), tw(5520, 0, 2900, 700));
    LstJudge = combo(Frame3, "LstJudge", QStringLiteral("Select Judge for this dance"), tw(120, 250, 2660, 330), {});
    Frame2 = frame(this, "Frame2", QStringLiteral("No of Prizes"), tw(5520, 750, 2900, 700));
    std::vector<std::pair<QString, QVariant>> prizes;
    for (int n = 1; n <= kPrizeEntries; ++n)
        prizes.emplace_back(QString::number(n), n);
    LstNoPrizes = combo(Frame2, "LstNoPrizes", QStringLiteral("Select no of prizes for this dance"),
                        tw(120, 250, 1300, 330), prizes);
    LstNoPrizes_auto = combo(Frame2, "LstNoPrizes_auto", QString(), tw(1540, 250, 1240, 330),
                             {{QStringLiteral("AUTO"), QVariant()}});
    Frame10 = frame(this, "Frame10", QStringLiteral("Inc in Trophies"), tw(5520, 1500, 2900, 700));
    lstnodancers = combo(Frame10, "lstnodancers", QStringLiteral("Did 6 or more dancers compete in this dance?"),
                         tw(120, 250, 2660, 330), {{QStringLiteral("Yes"), 1}, {QStringLiteral("No"), 0}});
    Frame12 = frame(this, "Frame12", QStringLiteral("Filter Registered"), tw(2160, 0, 3240, 650));
    lst_filter = combo(Frame12, "lst_filter", QStringLiteral("Filter on registered competitors"),
                       tw(120, 250, 2660, 330), {{QStringLiteral("No"), 0}, {QStringLiteral("Yes"), 1}});
    Frame11 = frame(this, "Frame11", QStringLiteral("Settings"), tw(2160, 700, 3240, 650));
    img_save_on = indicator(Frame11, "img_save_on", QColor(0, 176, 80), tw(120, 300, 240, 240));
    img_save_off = indicator(Frame11, "img_save_off", QColor(200, 200, 200), tw(120, 300, 240, 240));
    lbl_save = tr::ui::label(Frame11, "lbl_save", QStringLiteral("Save"), tw(420, 300, 900, 240));
    img_write_on = indicator(Frame11, "img_write_on", QColor(0, 176, 80), tw(1440, 300, 240, 240));
    img_write_off = indicator(Frame11, "img_write_off", QColor(200, 200, 200), tw(1440, 300, 240, 240));
    lbl_write = tr::ui::label(Frame11, "lbl_write", QStringLiteral("Write"), tw(1740, 300, 900, 240));
    for (QLabel *off : {img_save_on, img_write_on})
        off->hide();

    Label_progress = tr::ui::label(this, "Label_progress", QStringLiteral("Scrutineering in Progress"),
                                   tw(5520, 2250, 2900, 250));
    ProgressBar1 = tr::ui::placed<QProgressBar>(this, "ProgressBar1", QString(), tw(5520, 2520, 2900, 250));
    Label_progress->hide();
    ProgressBar1->hide();

    // The result grids.
    Frame4 = frame(this, "Frame4", QStringLiteral("Dance Result"), tw(5520, 2850, 2900, 6150));
    GrdODR = resultGrid(Frame4, "GrdODR", tw(120, 250, 2660, 5780));
    Frame7 = frame(this, "Frame7", QStringLiteral("Overall Result"), tw(8540, 0, 3000, 3000));
    GrdOR = resultGrid(Frame7, "GrdOR", tw(120, 250, 2760, 2630));
    Frame8 = frame(this, "Frame8", QStringLiteral("Highland Result"), tw(8540, 3050, 3000, 2950));
    GrdHR = resultGrid(Frame8, "GrdHR", tw(120, 250, 2760, 2580));
    Frame9 = frame(this, "Frame9", QStringLiteral("National Result"), tw(8540, 6050, 3000, 2950));
    GrdNR = resultGrid(Frame9, "GrdNR", tw(120, 250, 2760, 2580));

    // The folder of a hand-made cross-check file; never shown.
    txtfile = new QLineEdit(this);
    txtfile->setObjectName(QStringLiteral("txtfile"));
    txtfile->hide();

    for (QTableWidget *g : {GrdOR, GrdHR, GrdNR, GrdODR})
        fillResults(g, {});
}

unsigned GradedScrutineerWindow::keepFor(const QWidget *control) const {
    return tr::scrut::Scrut_Keep_For(control, layoutRules_);
}

QString GradedScrutineerWindow::eventText() const {
    // The event loaded, which is the chosen entry unless a failed save kept
    // the previous event: files are named after what the window holds.
    if (settings_)
        return Event_Name;
    return LstGroup->currentItem() ? LstGroup->currentItem()->text() : QString();
}

bool GradedScrutineerWindow::editPasses() { return !editor_->isEditing() || editor_->Validate_Cell(); }

// ---- opening and closing

void GradedScrutineerWindow::prepareLayout() {
    Prizes_List_Ready = false;
    Dancers_List_Ready = false;
    resize(px(kDesignWidth), px(kDesignHeight));
    Hide_Dance_Buttons();
    Arrange_Dance_Buttons();
}

void GradedScrutineerWindow::loadLists() {
    Load_Groups();
    Load_Judges();
}

QStringList GradedScrutineerWindow::readEvents() {
    events_ = Graded_Events(db(), competitionId());
    QStringList texts;
    for (const GradedEvent &e : events_)
        texts << e.name;
    return texts;
}

void GradedScrutineerWindow::Load_Judges() {
    judges_ = Graded_Judges(db(), competitionId());
    const QSignalBlocker block(LstJudge);
    LstJudge->clear();
    for (const JudgeEntry &j : judges_)
        LstJudge->addItem(j.name, j.judgeId);
    LstJudge->setCurrentIndex(-1);
}

// ---- choosing an event

QString GradedScrutineerWindow::eventCodeAt(int row) const { return events_[size_t(row)].code; }

bool GradedScrutineerWindow::openEvent(int row) {
    const GradedEvent &chosen = events_[size_t(row)];
    Event_Category = chosen.category;
    Event_Name = chosen.name;
    settings_.reset();
    Prizes_List_Ready = false;
    Dancers_List_Ready = false;
    // Settings, the fewer-than-six rule, the dances and the marks rows in
    // step with the entries, before any dance is placed.
    LoadedEvent loaded = Prepare_Event(db(), competitionId(), chosen.code);
    settings_ = loaded.settings;
    preparedDances_ = std::move(loaded.dances);
    Event_No_Prizes = settings_->noPrizes;
    Dance_No_Prizes = Event_No_Prizes;
    Dancer_Order = settings_->dancerOrder == QLatin1String("D") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    showPrizes(Event_No_Prizes);
    lstnodancers->setCurrentIndex(0);
    return true;
}

std::vector<int> GradedScrutineerWindow::showEventDances(int) {
    Hide_Dance_Buttons();
    Load_Dances(preparedDances_);
    return Dance_Ids;
}

void GradedScrutineerWindow::forgetEvent() {
    settings_.reset();
    Hide_Dance_Buttons();
    Dance_Ids.clear();
    Dance_Count = 0;
    Arrange_Dance_Buttons();
    Frame5->setTitle(QString());
    Frame4->setTitle(QStringLiteral("Dance Result"));
}

void GradedScrutineerWindow::eventShown() {
    Prizes_List_Ready = true;
    Dancers_List_Ready = true;
    showIndicators();
}

bool GradedScrutineerWindow::syncMarksRows() {
    return Sync_Marks_Rows(db(), competitionId(), eventCode(), eventDances());
}

void GradedScrutineerWindow::placeEvent() { Recalculate_Event(db(), competitionId(), eventCode(), progress()); }

void GradedScrutineerWindow::showIndicators() {
    img_save_on->setVisible(app::Setting_Auto_Save);
    img_save_off->setVisible(!app::Setting_Auto_Save);
    img_write_on->setVisible(app::Setting_Check_Mode == 1);
    img_write_off->setVisible(app::Setting_Check_Mode != 1);
}

void GradedScrutineerWindow::Show_Dance() {
    syncEntries();
    Load_Marks();
    Show_Results();
}

void GradedScrutineerWindow::clearJudgeSelection() { LstJudge->setCurrentIndex(-1); }

void GradedScrutineerWindow::clearShownDance() {
    editor_->Commit_Edit(); // closes an open edit; its cell goes with the rest
    editor_->clearCells();
    editor_->setRows(1);
    marks_.clear();
    for (QTableWidget *g : {GrdODR, GrdHR, GrdNR})
        fillResults(g, {});
    txtJudge->clear();
}

// ---- saving and scrutineering

bool GradedScrutineerWindow::Save_And_Scrutineer() {
    if (!settings_ || busy())
        return false;
    if (!editPasses())
        return false;
    makeCurrent();
    // Told, and the cursor put on the row that was not written.
    const auto writeFailed = [this](int row, const std::exception *e) {
        if (e)
            tellFailure(QStringLiteral("Save marks"), *e, kUpdateError);
        else
            tr::gui::message(QString::fromLatin1(kUpdateError), QString::fromLatin1(kValidationTitle),
                             tr::gui::Icon::Exclamation, tr::gui::Buttons::Ok, this);
        MSFlexGrid1->setFocus();
        editor_->setCurrent(row + 1, 1);
        return false;
    };
    if (editor_->dataRows() != int(marks_.size()))
        return writeFailed(0, nullptr);
    std::vector<MarkEdit> edits;
    edits.reserve(marks_.size());
    for (size_t n = 0; n < marks_.size(); ++n)
        edits.push_back({marks_[n].competitorId, editor_->text(int(n) + 1, 1)});
    bool saved = false;
    guarded(QStringLiteral("Scrutineer dance"), kScrutineerError, [&] {
        try {
            Save_And_Place_Dance(db(), competitionId(), eventCode(), danceId(), edits, progress());
        } catch (const MarksNotSaved &e) {
            writeFailed(e.row(), &e);
            return;
        }
        // Stored: nothing is left to ask about, whatever the handler does next.
        setDataChanged(false);
        Show_Results();
        saved = true;
    });
    return saved;
}

// ---- the dance buttons

void GradedScrutineerWindow::Hide_Dance_Buttons() {
    for (QPushButton *b : Cmd)
        b->setText(QString());
    for (QPushButton *b : Cmd)
        b->setEnabled(false);
    for (QPushButton *b : Cmd)
        b->hide();
}

void GradedScrutineerWindow::Load_Dances(const std::vector<EventDance> &dances) {
    const int remembered = danceId(); // an event without dances leaves the dance as it was
    int found = 0;
    int first = 0;
    Dance_Ids.clear();
    for (size_t i = 0; i < dances.size(); ++i) {
        const int k = int(i) + 1;
        const EventDance &d = dances[i];
        if (k <= kDanceButtons) {
            QPushButton *b = Cmd[i];
            b->setText(d.name);
            b->setEnabled(true);
            b->show();
            setBold(b, false);
            if (k == 1) {
                first = d.danceId;
                Frame5->setTitle(tr::ui::Caption_Text(b->text()));
            }
            if (d.danceId == remembered && !found) {
                found = k;
                Frame5->setTitle(tr::ui::Caption_Text(b->text()));
                setBold(b, true);
            }
        }
        // Every dance is kept and placed; only the first ten get buttons.
        Dance_Ids.push_back(d.danceId);
    }
    if (!dances.empty()) {
        setDanceId(found ? remembered : first);
        makeCurrent();
        Load_Dance_No_Prizes();
        Load_Dance_No_Dancers();
        Prizes_List_Ready = false;
        Dancers_List_Ready = false;
    }
    Dance_Count = int(dances.size());
    // The frames name the dance whose marks and places are shown, or none.
    if (dances.empty())
        Frame5->setTitle(QString());
    Frame4->setTitle(dances.empty() ? QStringLiteral("Dance Result") : Frame5->title() + QStringLiteral(" Result"));
    CmdScrut->setEnabled(true);
    Arrange_Dance_Buttons();
}

void GradedScrutineerWindow::Arrange_Dance_Buttons() {
    // The frame frames the visible buttons; the column below follows it.
    const int n = std::min(Dance_Count, int(kDanceButtons));
    // Never lower than its caption, which an event without dances would cut.
    const int height = std::max(px(7300 - (12 - n) * 600), Frame1->minimumSizeHint().height());
    Frame1->setGeometry(Frame1->x(), Frame1->y(), Frame1->width(), height);
    CmdScrut->move(CmdScrut->x(), Frame1->y() + height + px(200));
    Framerpt->move(Framerpt->x(), CmdScrut->y() + CmdScrut->height() + px(50));
    Framechk->move(Framechk->x(), Framerpt->y() + Framerpt->height() + px(50));
    for (QPushButton *b : Cmd)
        b->raise();
}

void GradedScrutineerWindow::showChosenDance(int k) {
    if (k > int(Dance_Ids.size()))
        return;
    setDanceId(Dance_Ids[size_t(k - 1)]);
    makeCurrent();
    QPushButton *b = Cmd[size_t(k - 1)];
    Load_Dance_No_Prizes();
    Load_Dance_No_Dancers();
    Frame5->setTitle(tr::ui::Caption_Text(b->text()));
    Frame4->setTitle(tr::ui::Caption_Text(b->text() + QStringLiteral(" Result")));
    Show_Dance();
}

// ---- marks

void GradedScrutineerWindow::Load_Marks() {
    const QString code = shownEvent();
    const int comp = competitionId();
    const int dance = danceId();
    marks_ = tr::scrut::graded::Load_Marks(db(), comp, code, dance, lst_filter->currentIndex() == 1,
                                           Dancer_Order == QLatin1String("DESC"));
    Read_Values();
    if (code.isEmpty())
        return; // no event has been current in this run
    // Only for the event this window loaded: an event left current by another
    // window is shown, never written to.
    if (settings_ && Apply_Dance_Fewer_Than_Six(db(), comp, code, dance)) {
        const bool ready = Dancers_List_Ready;
        Dancers_List_Ready = false;
        lstnodancers->setCurrentIndex(1);
        Dancers_List_Ready = ready;
        lstnodancers->setEnabled(false);
    }
    txtJudge->setText(Dance_Judge_Name(db(), comp, code, dance));
}

void GradedScrutineerWindow::Read_Values() {
    if (marks_.empty()) {
        Disable_Buttons();
        return;
    }
    const std::vector<MarkRow> rows = marks_;
    Enable_Buttons();
    editor_->Commit_Edit();
    editor_->setCols(2);
    editor_->setRows(int(rows.size()) + 1);
    editor_->setText(0, 0, QStringLiteral("Num"));
    editor_->setText(0, 1, QStringLiteral("Mark"));
    for (size_t n = 0; n < rows.size(); ++n) {
        const int r = int(n) + 1;
        editor_->setText(r, 0, QString::number(rows[n].competitorId));
        editor_->setText(r, 1, rows[n].mark.isNull() ? QString() : tr::formatValue(rows[n].mark));
        // The number column is fixed: the current cell is always a mark.
        if (QTableWidgetItem *it = MSFlexGrid1->item(int(n), 0))
            it->setFlags(Qt::NoItemFlags);
        if (rows[n].mark.isNull() && !MSFlexGrid1->item(int(n), 1)) {
            auto *it = new QTableWidgetItem;
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            MSFlexGrid1->setItem(int(n), 1, it);
        }
    }
    editor_->setColWidth(0, 500);
    editor_->setColWidth(1, 750);
    const QSignalBlocker block(MSFlexGrid1);
    MSFlexGrid1->setCurrentCell(0, 1);
}

void GradedScrutineerWindow::LstJudge_Click() {
    const int i = LstJudge->currentIndex();
    if (i < 0 || !settings_ || busy())
        return;
    updateGuarded(QStringLiteral("Choose judge"), [this, i] {
        txtJudge->setText(
            Set_Dance_Judge(db(), competitionId(), eventCode(), danceId(), LstJudge->itemData(i).toInt()));
    });
}

// ---- prizes and trophies

void GradedScrutineerWindow::showPrizes(int prizes) {
    // A stored number the list does not offer shows as an entry of its own.
    while (LstNoPrizes->count() > kPrizeEntries)
        LstNoPrizes->removeItem(LstNoPrizes->count() - 1);
    if (prizes >= 1 && prizes <= kPrizeEntries) {
        LstNoPrizes->setCurrentIndex(prizes - 1);
    } else {
        LstNoPrizes->addItem(QString::number(prizes), prizes);
        LstNoPrizes->setCurrentIndex(LstNoPrizes->count() - 1);
    }
}

void GradedScrutineerWindow::Load_Dance_No_Prizes() {
    Dance_No_Prizes = tr::scrut::Dance_No_Prizes(db(), competitionId(), shownEvent(), danceId(), Event_No_Prizes);
    Prizes_List_Ready = false;
    showPrizes(Dance_No_Prizes);
    Prizes_List_Ready = true;
}

void GradedScrutineerWindow::Load_Dance_No_Dancers() {
    Dancers_List_Ready = false;
    lstnodancers->setCurrentIndex(
        Dance_Counts_For_Trophies(db(), competitionId(), shownEvent(), danceId()) ? 0 : 1);
    Dancers_List_Ready = true;
}

void GradedScrutineerWindow::LstNoPrizes_Click() {
    if (!Prizes_List_Ready || !settings_ || busy())
        return;
    const int n = LstNoPrizes->currentData().toInt();
    if (n < 1)
        return;
    updateGuarded(QStringLiteral("Store prizes"), [this, n] {
        Set_Dance_No_Prizes(db(), competitionId(), eventCode(), danceId(), n);
        Dance_No_Prizes = n;
        setDataChanged(true);
    });
}

void GradedScrutineerWindow::storeTrophyChoice() {
    if (!settings_)
        return;
    Set_Dance_Counts_For_Trophies(db(), competitionId(), eventCode(), danceId(),
                                  lstnodancers->currentData().toInt() == 1);
}

// ---- result grids

void GradedScrutineerWindow::fillResults(QTableWidget *grid, const std::vector<ResultRow> &rows) {
    std::vector<QStringList> cells;
    cells.reserve(rows.size());
    for (const ResultRow &r : rows)
        cells.push_back({r.num, r.place, r.name});
    Fill_Result_Grid(grid, cells, {QStringLiteral("Num"), QStringLiteral("Place"), QStringLiteral("Name")},
                     {500, 600, 2500});
}

void GradedScrutineerWindow::Show_Results() {
    EventSettings s;
    if (settings_)
        s = *settings_;
    else
        s.code = shownEvent(); // a leftover event: its settings are unknown, so no split grids
    const EventResultRows r = Event_Result_Rows(db(), competitionId(), s, danceId());
    fillResults(GrdOR, r.overall);
    if (r.highland)
        fillResults(GrdHR, *r.highland);
    if (r.national)
        fillResults(GrdNR, *r.national);
    fillResults(GrdODR, r.dance);
}

} // namespace tr::scrut::graded
