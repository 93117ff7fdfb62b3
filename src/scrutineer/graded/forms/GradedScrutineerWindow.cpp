/*
 * The graded scrutineering window. It builds its controls in design units scaled by px, hands its
 * event list, progress display, dance buttons, report buttons and event controls to
 * ScrutineerWindow, and carries out the steps of opening, showing, saving and forgetting an event.
 * Opening an event runs Prepare_Event and keeps its settings and dances. showEventDances fills the
 * dance buttons, and showing a dance loads its prizes, trophy choice, marks, judge and result
 * grids. Saving reads the grid back as MarkEdit rows keyed by the loaded marks_ and hands them to
 * Save_And_Place_Dance. The prizesListReady_ and trophyListReady_ flags are cleared whenever code
 * rather than the user sets those lists.
 */
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"

#include "crosscheck/CompareFile.h"
#include "app/State.h"
#include "platform/NumberFormat.h"
#include "platform/gui/MessageBox.h"
#include "scrutineer/forms/ResultGrid.h"
#include "scrutineer/forms/SavePrologue.h"
#include "scrutineer/Prizes.h"
#include "ui/forms/ChoiceList.h"
#include "ui/forms/Controls.h"
#include "ui/forms/GridEditor.h"
#include "scrutineer/forms/ScrutineerScaling.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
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

// The marks grid: its rows are the event's entries, so none is ever added here.
class MarksGrid : public tr::ui::GridEditor {
public:
    using GridEditor::GridEditor;

protected:
    // The grid never appends a blank row, so its data rows match the loaded marks one for one.
    // saveAndScrutineer relies on this when it compares dataRows with marks_.
    bool addsRowAtEnd() const override { return false; }
};

namespace app = tr::app;
using tr::ui::px;

// This is the message given to validationError in the constructor for a failed scrutineering.
const char *const kScrutFailed = "Err1: There has been an error udating this result. Please retry!";
// The prizes list offers 1 to this many. showPrizes appends any other stored number as an extra
// entry after these.
constexpr int kPrizeEntries = 16;

// Converts a rectangle in design units to pixels, each side through px.
QRect tw(int left, int top, int width, int height) { return QRect(px(left), px(top), px(width), px(height)); }

// Each pair supplies an item's text and its data. Callers read the data: a prize count, 1 or 0 for
// yes or no, and null data for AUTO.
QComboBox *combo(QWidget *parent, const char *name, const QString &tip, const QRect &at,
                 const std::vector<std::pair<QString, QVariant>> &items) {
    auto *c = tr::ui::placed<QComboBox>(parent, name, tip, at);
    for (const auto &[text, data] : items)
        c->addItem(text, data);
    return c;
}

// The grid has three columns, matching the three headings that fillResults passes.
QTableWidget *resultGrid(QWidget *parent, const char *name, const QRect &at) {
    QTableWidget *g = tr::scrut::makeResultGrid(parent, name, at);
    g->verticalHeader()->setDefaultSectionSize(px(300));
    g->setWordWrap(false);
    g->setColumnCount(3); // Num, Place and Name
    return g;
}

QLabel *indicator(QWidget *parent, const char *name, const QColor &colour, const QRect &at) {
    // The pixmap is the label's size. The ellipse is inset by 1 on the left and top and by 2 on
    // the right and bottom, so its grey outline stays inside the pixmap.
    QPixmap pm(at.size());
    pm.fill(Qt::transparent);
    {
        // The painter lives in its own block, so it finishes painting before the pixmap is handed
        // to the label.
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
    : ScrutineerWindow({QStringLiteral(" - Scrutineer Competition"), tr::crosscheck::CheckKind::Graded,
                        updateError(), validationError(kScrutFailed), validationError(kScrutineerError)},
                       parent),
      layoutRules_(tr::scrut::Graded_Layout_Rules()) {
    setObjectName(QStringLiteral("FrmScrutComp"));
    buildControls();
    resize(px(kDesignWidth), px(kDesignHeight));

    // Wiring starts only after buildControls, because every control passed here must already
    // exist.
    setEventList(eventList_);
    setProgressDisplay(progressBar_, progressLabel_);
    // The dance buttons are registered in array order, the same order loadDances fills them.
    for (QPushButton *b : danceButton_)
        addDanceButton(b);
    connectLists();
    on(judgeList_, &QComboBox::currentIndexChanged, QStringLiteral("Choose judge"), updateError(),
       [this](int) { judgeChosen(); });
    on(prizesList_, &QComboBox::currentIndexChanged, QStringLiteral("Choose prizes"), [this](int) { prizesChosen(); });
    // In the order the old enableButtons listed them.
    setScrutineerButton(scrutineerButton_);
    // The report buttons use different prologue kinds. The reports and call-backs use
    // kPrologueWithWrite, Create File uses kPrologueAlwaysAsks, and Check File uses
    // kPrologueNoWrite.
    addReportButton(reportButton_, kPrologueWithWrite, [this] { showCompetitionReport(false); });
    addReportButton(printReportButton_, kPrologueWithWrite, [this] { showCompetitionReport(true); });
    addReportButton(callbackButton_, kPrologueWithWrite, [this] { showCallbacks(false); });
    addReportButton(printCallbackButton_, kPrologueWithWrite, [this] { showCallbacks(true); });
    for (QWidget *w : std::initializer_list<QWidget *>{judgeList_, prizesList_, trophyList_})
        addEventControl(w);
    addReportButton(createFileButton_, kPrologueAlwaysAsks, [this] { createCompareFile(); });
    addReportButton(checkButton_, kPrologueNoWrite, [this] { checkResults(); });
    // Only a change to "changed" is passed on. A return to unchanged does not clear the window's
    // flag; a successful save clears it with setDataChanged(false).
    on(editor_, &tr::ui::GridEditor::changedChanged, QStringLiteral("Mark changes"), [this](bool now) {
        if (now)
            setChanged(true);
    });
    // The keys of the day, from the marks grid too: Alt and the dance's
    // number (0 for the tenth) shows a dance, Ctrl+1 the judge list, and
    // Alt+Shift and a report's access key prints it.
    for (int k = 0; k < kDanceButtons; ++k)
        addKey(danceButton_[size_t(k)], QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + (k + 1) % 10)));
    addKey(judgeList_, QKeySequence(Qt::CTRL | Qt::Key_1));
    addKey(printReportButton_, QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_O));
    addKey(printCallbackButton_, QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_C));
}

GradedScrutineerWindow::~GradedScrutineerWindow() = default;

void GradedScrutineerWindow::buildControls() {
    // The command column: the dance buttons over their frame, then the
    // scrutineer button and the Reports and Check Results frames, which
    // arrangeDanceButtons stacks below the frame.
    danceFrame_ = tr::ui::frame(this, "Frame1", QStringLiteral("Dances"), tw(120, 0, 1935, 6100));
    for (int k = 0; k < kDanceButtons; ++k) {
        const QByteArray name = "Cmd" + QByteArray::number(k + 1);
        // Each button is a child of the window, not of the frame, and starts with no text. Only
        // the first has a tooltip. Its top is 240 + 480·k, so the third button (k = 2) sits at
        // 1200.
        danceButton_[size_t(k)] = tr::ui::textButton<tr::ui::NameButton>(this, name.constData(), QString(),
                                            k == 0 ? QStringLiteral("Display dance") : QString(),
                                            tw(240, 240 + 480 * k, 1695, 375));
    }
    scrutineerButton_ = tr::ui::textButton(this, "CmdScrut", QStringLiteral("Scr&utineer"),
                                  QStringLiteral("Save changes and scrutineer"), tw(120, 6300, 1935, 495));
    reportFrame_ = tr::ui::frame(this, "Framerpt", QStringLiteral("Reports"), tw(120, 6845, 1935, 1150));
    reportButton_ = tr::ui::textButton(reportFrame_, "CmdRpt", QStringLiteral("&Overall"),
                                QStringLiteral("Display competition report"), tw(120, 250, 1200, 375));
    printReportButton_ = tr::ui::printButton(reportFrame_, "CmdPRRpt", QStringLiteral("Print competition report"),
                                   tw(1380, 250, 435, 375));
    callbackButton_ = tr::ui::textButton(reportFrame_, "cmdCallback", QStringLiteral("&Callbacks"),
                                     QStringLiteral("Display callback report"), tw(120, 675, 1200, 375));
    printCallbackButton_ = tr::ui::printButton(reportFrame_, "cmdPRCallback", QStringLiteral("Print callback report"),
                                        tw(1380, 675, 435, 375));
    checkFrame_ = tr::ui::frame(this, "Framechk", QStringLiteral("Check Results"), tw(120, 8045, 1935, 1000));
    checkButton_ = tr::ui::textButton(checkFrame_, "CmdCheck", QStringLiteral("Chec&k File"),
                                  QStringLiteral("Read a file of results for comparison"), tw(120, 250, 1695, 330));
    createFileButton_ = tr::ui::textButton(checkFrame_, "CmdPrepare", QStringLiteral("Create F&ile"),
                                    QStringLiteral("Create a file of results for comparison"),
                                    tw(120, 620, 1695, 330));

    // The event list and the marks of the current dance, below the filter and
    // settings frames: those keep their place on resize, so they sit where no
    // growing control can reach them.
    eventFrame_ = tr::ui::frame(this, "Frame6", QStringLiteral("Select &Event"), tw(2160, 1400, 3240, 2200));
    eventList_ = tr::ui::placed<tr::ui::ChoiceList>(eventFrame_, "LstGroup", QStringLiteral("Select event"),
                                           tw(120, 250, 3000, 1830));
    marksFrame_ = tr::ui::frame(this, "Frame5", QString(), tw(2160, 3650, 3240, 5400));
    judgeName_ = tr::ui::label(marksFrame_, "txtJudge", QString(), tw(120, 250, 3000, 300));
    // MarksGrid is used so that no blank row is added below the entries.
    editor_ = new MarksGrid(marksFrame_);
    editor_->setObjectName(QStringLiteral("MarksEditor"));
    editor_->setGeometry(tw(120, 600, 3000, 4650));
    marksTable_ = editor_->grid();
    marksTable_->setToolTip(QStringLiteral("Use arrow keys to navigate"));
    marksTable_->verticalHeader()->setDefaultSectionSize(px(300));
    // The hooks make this a single-column editor in which Escape drops an open edit. Its cell rule
    // is Mark_Refusal, so the grid refuses exactly the text that saving would refuse.
    tr::ui::GridHooks hooks;
    hooks.singleColumn = true;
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
            editor_->toDataRow(editor_->row()) >= 0)
            setChanged(true);
    };
    editor_->setHooks(hooks);

    // Judge, prizes, trophies, filter and settings.
    judgeFrame_ = tr::ui::frame(this, "Frame3", QStringLiteral("Select Judge"), tw(5520, 0, 2900, 700));
    judgeList_ = combo(judgeFrame_, "LstJudge", QStringLiteral("Select Judge for this dance"), tw(120, 250, 2660, 330), {});
    prizesFrame_ = tr::ui::frame(this, "Frame2", QStringLiteral("No of Prizes"), tw(5520, 750, 2900, 700));
    std::vector<std::pair<QString, QVariant>> prizes;
    // Entry n shows "n" and carries n as data, so index n - 1 is n prizes.
    for (int n = 1; n <= kPrizeEntries; ++n)
        prizes.emplace_back(QString::number(n), n);
    prizesList_ = combo(prizesFrame_, "LstNoPrizes", QStringLiteral("Select no of prizes for this dance"),
                        tw(120, 250, 1300, 330), prizes);
    // The AUTO list holds a single entry with null data.
    autoPrizesList_ = combo(prizesFrame_, "LstNoPrizes_auto", QString(), tw(1540, 250, 1240, 330),
                             {{QStringLiteral("AUTO"), QVariant()}});
    trophyFrame_ = tr::ui::frame(this, "Frame10", QStringLiteral("Inc in Trophies"), tw(5520, 1500, 2900, 700));
    // "Yes" is index 0 with data 1, and "No" is index 1 with data 0. loadDanceTrophyChoice sets
    // the list by index, and storeTrophyChoice reads the data.
    trophyList_ = combo(trophyFrame_, "lstnodancers", QStringLiteral("Did 6 or more dancers compete in this dance?"),
                         tw(120, 250, 2660, 330), {{QStringLiteral("Yes"), 1}, {QStringLiteral("No"), 0}});
    filterFrame_ = tr::ui::frame(this, "Frame12", QStringLiteral("Filter Registered"), tw(2160, 0, 3240, 650));
    // "Yes" is index 1. loadMarks passes registeredOnly when this index is current.
    filterList_ = combo(filterFrame_, "lst_filter", QStringLiteral("Filter on registered competitors"),
                       tw(120, 250, 2660, 330), {{QStringLiteral("No"), 0}, {QStringLiteral("Yes"), 1}});
    settingsFrame_ = tr::ui::frame(this, "Frame11", QStringLiteral("Settings"), tw(2160, 700, 3240, 650));
    // The on and off indicators of each pair share a position. showIndicators shows exactly one of
    // the pair according to the setting.
    saveOn_ = indicator(settingsFrame_, "img_save_on", QColor(0, 176, 80), tw(120, 300, 240, 240));
    saveOff_ = indicator(settingsFrame_, "img_save_off", QColor(200, 200, 200), tw(120, 300, 240, 240));
    saveLabel_ = tr::ui::label(settingsFrame_, "lbl_save", QStringLiteral("Save"), tw(420, 300, 900, 240));
    writeOn_ = indicator(settingsFrame_, "img_write_on", QColor(0, 176, 80), tw(1440, 300, 240, 240));
    writeOff_ = indicator(settingsFrame_, "img_write_off", QColor(200, 200, 200), tw(1440, 300, 240, 240));
    writeLabel_ = tr::ui::label(settingsFrame_, "lbl_write", QStringLiteral("Write"), tw(1740, 300, 900, 240));
    // Only the green indicators are hidden at first, so each pair starts by showing its grey one.
    for (QLabel *off : {saveOn_, writeOn_})
        off->hide();

    progressLabel_ = tr::ui::label(this, "Label_progress", QStringLiteral("Scrutineering in Progress"),
                                   tw(5520, 2250, 2900, 250));
    progressBar_ = tr::ui::placed<QProgressBar>(this, "ProgressBar1", QString(), tw(5520, 2520, 2900, 250));
    // The progress label and bar stay hidden until the progress display runs.
    progressLabel_->hide();
    progressBar_->hide();

    // The result grids.
    danceResultFrame_ = tr::ui::frame(this, "Frame4", QStringLiteral("Dance Result"), tw(5520, 2850, 2900, 6150));
    danceResult_ = resultGrid(danceResultFrame_, "GrdODR", tw(120, 250, 2660, 5780));
    overallResultFrame_ = tr::ui::frame(this, "Frame7", QStringLiteral("Overall Result"), tw(8540, 0, 3000, 3000));
    overallResult_ = resultGrid(overallResultFrame_, "GrdOR", tw(120, 250, 2760, 2630));
    highlandResultFrame_ = tr::ui::frame(this, "Frame8", QStringLiteral("Highland Result"), tw(8540, 3050, 3000, 2950));
    highlandResult_ = resultGrid(highlandResultFrame_, "GrdHR", tw(120, 250, 2760, 2580));
    nationalResultFrame_ = tr::ui::frame(this, "Frame9", QStringLiteral("National Result"), tw(8540, 6050, 3000, 2950));
    nationalResult_ = resultGrid(nationalResultFrame_, "GrdNR", tw(120, 250, 2760, 2580));

    // The folder of a hand-made cross-check file; never shown.
    compareFolder_ = new QLineEdit(this);
    compareFolder_->setObjectName(QStringLiteral("txtfile"));
    compareFolder_->hide();

    // All four grids get their headings and no rows, so they look right before any event is
    // loaded.
    for (QTableWidget *g : {overallResult_, highlandResult_, nationalResult_, danceResult_})
        fillResults(g, {});
}

unsigned GradedScrutineerWindow::keepFor(const QWidget *control) const {
    // Which edges a control keeps on resize is decided by the shared scrutineer rule, using the
    // graded layout rules.
    return tr::scrut::scrutineerKeepFor(control, layoutRules_);
}

QString GradedScrutineerWindow::eventText() const {
    // The event loaded, which is the chosen entry unless a failed save kept
    // the previous event: files are named after what the window holds.
    if (settings_)
        return eventName_;
    return eventList_->currentItem() ? eventList_->currentItem()->text() : QString();
}

QString GradedScrutineerWindow::shownDanceName() const {
    // Finds the current dance's position in danceIds_ and returns that button's name. A dance
    // beyond the buttons, or a danceId of 0, gives the empty text.
    for (size_t i = 0; i < danceIds_.size(); ++i)
        if (danceId() != 0 && danceIds_[i] == danceId())
            return i < danceButton_.size() ? buttonName(danceButton_[i]) : QString();
    return QString();
}

// With no edit open, this passes. Otherwise the open cell must pass the cell rule, which is
// Mark_Refusal.
bool GradedScrutineerWindow::editPasses() { return !editor_->isEditing() || editor_->validateCell(); }

// ---- opening and closing

void GradedScrutineerWindow::prepareLayout() {
    // The flags are cleared before the lists are touched. The column is then arranged for the
    // current danceCount_ with all buttons hidden.
    prizesListReady_ = false;
    trophyListReady_ = false;
    resize(px(kDesignWidth), px(kDesignHeight));
    hideDanceButtons();
    arrangeDanceButtons();
}

void GradedScrutineerWindow::loadLists() {
    loadEvents();
    loadJudges();
}

QStringList GradedScrutineerWindow::readEvents() {
    // events_ is kept in the same order as the list texts, so a list row indexes events_ in
    // eventCodeAt and openEvent.
    events_ = Graded_Events(db(), competitionId());
    QStringList texts;
    for (const GradedEvent &e : events_)
        texts << e.name;
    return texts;
}

void GradedScrutineerWindow::loadJudges() {
    judges_ = Graded_Judges(db(), competitionId());
    // With signals blocked, clearing and refilling the list does not call judgeChosen. Index -1
    // leaves no judge chosen until the user picks one.
    const QSignalBlocker block(judgeList_);
    judgeList_->clear();
    for (const JudgeEntry &j : judges_)
        judgeList_->addItem(j.name, j.judgeId);
    judgeList_->setCurrentIndex(-1);
}

// ---- choosing an event

QString GradedScrutineerWindow::eventCodeAt(int row) const { return events_[size_t(row)].code; }

bool GradedScrutineerWindow::openEvent(int row) {
    const GradedEvent &chosen = events_[size_t(row)];
    eventCategory_ = chosen.category;
    eventName_ = chosen.name;
    // The settings are dropped before Prepare_Event runs, so if it throws, the window holds no
    // settings of the earlier event.
    settings_.reset();
    prizesListReady_ = false;
    trophyListReady_ = false;
    // Settings, the fewer-than-six rule, the dances and the marks rows in
    // step with the entries, before any dance is placed.
    LoadedEvent loaded = Prepare_Event(db(), competitionId(), chosen.code);
    settings_ = loaded.settings;
    preparedDances_ = std::move(loaded.dances);
    eventPrizes_ = settings_->noPrizes;
    // The dance's number of prizes starts as the event's number until loadDancePrizes reads the
    // dance's own.
    dancePrizes_ = eventPrizes_;
    // Only "D" sorts descending. loadMarks compares this text with "DESC".
    dancerOrder_ = settings_->dancerOrder == QLatin1String("D") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    showPrizes(eventPrizes_);
    // The list shows "Yes" here while trophyListReady_ is false, which openEvent cleared above.
    trophyList_->setCurrentIndex(0);
    return true;
}

std::vector<int> GradedScrutineerWindow::showEventDances() {
    hideDanceButtons();
    // The dances come from the Prepare_Event of openEvent. This step does not read them again.
    loadDances(preparedDances_);
    return danceIds_;
}

void GradedScrutineerWindow::forgetEvent() {
    settings_.reset();
    // No event's totals either: the other grids go with the dance.
    fillResults(overallResult_, {});
    hideDanceButtons();
    danceIds_.clear();
    // With danceCount_ at 0, arrangeDanceButtons shrinks the dance frame to its caption.
    danceCount_ = 0;
    arrangeDanceButtons();
    marksFrame_->setTitle(QString());
    danceResultFrame_->setTitle(QStringLiteral("Dance Result"));
}

void GradedScrutineerWindow::eventShown() {
    // The lists' handlers act only from this point on, so values set while the event loaded are
    // not stored back.
    prizesListReady_ = true;
    trophyListReady_ = true;
    showIndicators();
}

bool GradedScrutineerWindow::syncMarksRows() {
    return Sync_Marks_Rows(db(), competitionId(), eventCode(), eventDances());
}

void GradedScrutineerWindow::placeEvent() { Recalculate_Event(db(), competitionId(), eventCode(), progress()); }

void GradedScrutineerWindow::showIndicators() {
    saveOn_->setVisible(app::Setting_Auto_Save);
    saveOff_->setVisible(!app::Setting_Auto_Save);
    // Write shows as on only when Setting_Check_Mode is 1.
    writeOn_->setVisible(app::Setting_Check_Mode == 1);
    writeOff_->setVisible(app::Setting_Check_Mode != 1);
}

void GradedScrutineerWindow::showDance() {
    // Entries are synced before the marks load, so the grid shows a row for every current entry.
    syncEntries();
    showing("Load marks");
    loadMarks();
    showing("Show results");
    showResults();
}

void GradedScrutineerWindow::firstMarkCurrent() {
    // Data row 0 is mapped to its grid row below the heading, with the mark column current.
    editor_->setCurrent(editor_->toGridRow(0), kMarkColumn);
    marksTable_->scrollToTop();
}

void GradedScrutineerWindow::clearJudgeSelection() { judgeList_->setCurrentIndex(-1); }

void GradedScrutineerWindow::clearShownDance() {
    // clearCells runs after commitEdit, so the edited value is cleared along with the rest.
    editor_->commitEdit(); // closes an open edit; its cell goes with the rest
    editor_->clearCells();
    // Only the heading rows remain. The overall grid is kept, because it belongs to the event and
    // not to the dance.
    editor_->setRows(editor_->toGridRow(0));
    marks_.clear();
    for (QTableWidget *g : {danceResult_, highlandResult_, nationalResult_})
        fillResults(g, {});
    judgeName_->clear();
}

std::vector<QTableWidget *> GradedScrutineerWindow::resultGrids() const {
    return {overallResult_, highlandResult_, nationalResult_, danceResult_};
}

void GradedScrutineerWindow::captionNoDance() {
    marksFrame_->setTitle(QString());
    danceResultFrame_->setTitle(QStringLiteral("Dance Result"));
}

// ---- saving and scrutineering

bool GradedScrutineerWindow::saveAndScrutineer() {
    // Nothing is saved when no event is loaded or while the window is busy.
    if (!settings_ || busy())
        return false;
    if (!editPasses())
        return false;
    makeCurrent();
    // Told, and the cursor put on the row that was not written.
    const auto writeFailed = [this](const tr::CellRefused &refused) {
        editor_->showRefusal(refused, where(QStringLiteral("Save marks")), kMarkColumn);
        return false;
    };
    // A grid whose data rows no longer match the loaded marks is refused on row 0, before anything
    // is written.
    if (editor_->dataRows() != int(marks_.size()))
        return writeFailed(tr::CellRefused(0, kMarkColumn, QString::fromLatin1(kUpdateError),
                                           QString::fromLatin1(kValidationTitle)));
    std::vector<MarkEdit> edits;
    edits.reserve(marks_.size());
    // Each edit pairs the competitor id of loaded row n with the grid text of data row n. The key
    // comes from marks_, never from the Num column.
    for (size_t n = 0; n < marks_.size(); ++n)
        edits.push_back({marks_[n].competitorId, editor_->text(editor_->toGridRow(int(n)), kMarkColumn)});
    bool saved = false;
    // A CellRefused is caught here and shown on its row, so only other failures reach the handler
    // of attempt. In every failed case, saved stays false.
    attempt(QStringLiteral("Scrutineer dance"), validationError(kScrutineerError), [&] {
        try {
            Save_And_Place_Dance(db(), competitionId(), eventCode(), danceId(), edits, progress());
        } catch (const tr::CellRefused &e) {
            writeFailed(e);
            return;
        }
        // Stored: nothing is left to ask about, whatever the handler does next.
        setDataChanged(false);
        showResults();
        saved = true;
    });
    return saved;
}

// ---- the dance buttons

void GradedScrutineerWindow::hideDanceButtons() {
    // Every button is cleared, disabled and hidden. loadDances then shows only the buttons it
    // fills.
    for (QPushButton *b : danceButton_)
        b->setText(QString());
    for (QPushButton *b : danceButton_)
        b->setEnabled(false);
    for (QPushButton *b : danceButton_)
        b->hide();
}

void GradedScrutineerWindow::loadDances(const std::vector<EventDance> &dances) {
    danceIds_.clear();
    for (size_t i = 0; i < dances.size(); ++i) {
        const int k = int(i) + 1;
        const EventDance &d = dances[i];
        // Dances beyond kDanceButtons get no button, but they are still added to danceIds_ below.
        if (k <= kDanceButtons) {
            QPushButton *b = danceButton_[i];
            b->setText(d.name);
            b->setEnabled(true);
            b->show();
            if (k == 1)
                marksFrame_->setTitle(tr::ui::captionText(b->text()));
        }
        // Every dance is kept and placed; only the first ten get buttons.
        danceIds_.push_back(d.id);
    }
    // An event without dances leaves the dance as it was.
    if (!dances.empty()) {
        // The first dance becomes current, and its prizes and trophy choice are loaded. Those
        // loads leave the ready flags true, so the flags are cleared again here and stay off until
        // eventShown sets them.
        setDanceId(dances.front().id);
        makeCurrent();
        loadDancePrizes();
        loadDanceTrophyChoice();
        prizesListReady_ = false;
        trophyListReady_ = false;
    }
    danceCount_ = int(dances.size());
    // The frames name the dance whose marks and places are shown, or none.
    if (dances.empty())
        marksFrame_->setTitle(QString());
    // When there are dances, the title is the marks frame's title followed by " Result": a title
    // "X" gives "X Result".
    danceResultFrame_->setTitle(dances.empty() ? QStringLiteral("Dance Result") : marksFrame_->title() + QStringLiteral(" Result"));
    scrutineerButton_->setEnabled(true);
    arrangeDanceButtons();
}

void GradedScrutineerWindow::arrangeDanceButtons() {
    // The frame frames the visible buttons; the column below follows it.
    const int n = std::min(danceCount_, int(kDanceButtons));
    // Never lower than its caption, which an event without dances would cut.
    const int height = std::max(px(7300 - (12 - n) * 600), danceFrame_->minimumSizeHint().height());
    danceFrame_->setGeometry(danceFrame_->x(), danceFrame_->y(), danceFrame_->width(), height);
    // The column below follows the frame: the scrutineer button 200 units below it, and the
    // Reports and Check Results frames each 50 units below the control above.
    scrutineerButton_->move(scrutineerButton_->x(), danceFrame_->y() + height + px(200));
    reportFrame_->move(reportFrame_->x(), scrutineerButton_->y() + scrutineerButton_->height() + px(50));
    checkFrame_->move(checkFrame_->x(), reportFrame_->y() + reportFrame_->height() + px(50));
    // The buttons are the window's children, laid over the frame, so they are raised to stay drawn
    // above it.
    for (QPushButton *b : danceButton_)
        b->raise();
    // A longer column needs a taller window before it scrolls.
    updateMinimumSize();
}

void GradedScrutineerWindow::showChosenDance(int k) {
    // k counts from 1. A number beyond the loaded dances does nothing.
    if (k > int(danceIds_.size()))
        return;
    setDanceId(danceIds_[size_t(k - 1)]);
    makeCurrent();
    QPushButton *b = danceButton_[size_t(k - 1)];
    showing("Load dance prizes");
    loadDancePrizes();
    showing("Show trophy choice");
    loadDanceTrophyChoice();
    // Both frames take the chosen button's text, with " Result" added for the dance result frame.
    marksFrame_->setTitle(tr::ui::captionText(b->text()));
    danceResultFrame_->setTitle(tr::ui::captionText(b->text() + QStringLiteral(" Result")));
    showDance();
}

// ---- marks

void GradedScrutineerWindow::loadMarks() {
    // Uses shownEvent rather than the loaded settings, so an event left current by another window
    // still shows its marks.
    const QString code = shownEvent();
    const int comp = competitionId();
    const int dance = danceId();
    // "Yes" (index 1) on the filter list keeps only registered dancers. The sort direction comes
    // from dancerOrder_.
    marks_ = tr::scrut::graded::Load_Marks(db(), comp, code, dance, filterList_->currentIndex() == 1,
                                           dancerOrder_ == QLatin1String("DESC"));
    readValues();
    if (code.isEmpty())
        return; // no event has been current in this run
    // Only for the event this window loaded: an event left current by another
    // window is shown, never written to.
    if (settings_ && Apply_Dance_Fewer_Than_Six(db(), comp, code, dance)) {
        // The trophy list is set to "No" with its flag off, so the handler does not store it. The
        // flag then gets back its earlier value, and the list is disabled.
        const bool ready = trophyListReady_;
        trophyListReady_ = false;
        trophyList_->setCurrentIndex(1);
        trophyListReady_ = ready;
        trophyList_->setEnabled(false);
    }
    // The dance's recorded judge is shown, or the empty text when none is recorded.
    judgeName_->setText(Dance_Judge_Name(db(), comp, code, dance));
}

void GradedScrutineerWindow::readValues() {
    // With no marks rows, the buttons are disabled and the grid is left as it was.
    if (marks_.empty()) {
        disableButtons();
        return;
    }
    const std::vector<MarkRow> rows = marks_;
    enableButtons();
    editor_->commitEdit();
    editor_->setCols(2);
    // The row count is the heading plus one row per mark.
    editor_->setRows(editor_->toGridRow(int(rows.size())));
    editor_->setText(0, 0, QStringLiteral("Num"));
    editor_->setText(0, 1, QStringLiteral("Mark"));
    for (size_t n = 0; n < rows.size(); ++n) {
        const int r = editor_->toGridRow(int(n));
        editor_->setText(r, 0, QString::number(rows[n].competitorId));
        editor_->setText(r, 1, rows[n].mark.isNull() ? QString() : tr::formatValue(rows[n].mark));
        // The number column is fixed: the current cell is always a mark.
        if (QTableWidgetItem *it = marksTable_->item(int(n), 0))
            it->setFlags(Qt::NoItemFlags);
        // A cell with no mark and no item gets one that is enabled and selectable.
        if (rows[n].mark.isNull() && !marksTable_->item(int(n), 1)) {
            auto *it = new QTableWidgetItem;
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            marksTable_->setItem(int(n), 1, it);
        }
    }
    editor_->setColWidth(0, 500);
    editor_->setColWidth(1, 750);
    // Signals are blocked, so making the first mark current does not reach the grid's handlers.
    const QSignalBlocker block(marksTable_);
    marksTable_->setCurrentCell(0, 1);
}

void GradedScrutineerWindow::judgeChosen() {
    const int i = judgeList_->currentIndex();
    // Index -1, set by loadJudges or clearJudgeSelection, stores nothing. Neither does a change
    // made with no event loaded or while busy.
    if (i < 0 || !settings_ || busy())
        return;
    judgeName_->setText(
        Set_Dance_Judge(db(), competitionId(), eventCode(), danceId(), judgeList_->itemData(i).toInt()));
}

// ---- prizes and trophies

void GradedScrutineerWindow::showPrizes(int prizes) {
    // A stored number the list does not offer shows as an entry of its own.
    while (prizesList_->count() > kPrizeEntries)
        prizesList_->removeItem(prizesList_->count() - 1);
    // A stored 20 trims the list back to its 16 entries, appends "20" as entry 17 and selects it.
    // A stored 0 is appended the same way.
    if (prizes >= 1 && prizes <= kPrizeEntries) {
        prizesList_->setCurrentIndex(prizes - 1);
    } else {
        prizesList_->addItem(QString::number(prizes), prizes);
        prizesList_->setCurrentIndex(prizesList_->count() - 1);
    }
}

void GradedScrutineerWindow::loadDancePrizes() {
    // The dance's own number is read, with the event's number passed as eventPrizes_.
    dancePrizes_ = tr::scrut::Dance_No_Prizes(db(), competitionId(), shownEvent(), danceId(), eventPrizes_);
    // The flag is off while the list is set, so prizesChosen does not store the loaded number
    // back.
    prizesListReady_ = false;
    showPrizes(dancePrizes_);
    prizesListReady_ = true;
}

void GradedScrutineerWindow::loadDanceTrophyChoice() {
    trophyListReady_ = false;
    // A dance that counts for trophies shows "Yes" (index 0); otherwise "No" (index 1).
    trophyList_->setCurrentIndex(
        Dance_Counts_For_Trophies(db(), competitionId(), shownEvent(), danceId()) ? 0 : 1);
    trophyListReady_ = true;
}

void GradedScrutineerWindow::prizesChosen() {
    if (!prizesListReady_ || !settings_ || busy())
        return;
    const int n = prizesList_->currentData().toInt();
    // A value below 1, such as one with null data, stores nothing.
    if (n < 1)
        return;
    // The number is stored and the data is marked changed only when the store succeeds. A failure
    // goes to the handler of attempt with the update error.
    attempt(QStringLiteral("Store prizes"), updateError(), [this, n] {
        Set_Dance_No_Prizes(db(), competitionId(), eventCode(), danceId(), n);
        dancePrizes_ = n;
        setDataChanged(true);
    });
}

void GradedScrutineerWindow::storeTrophyChoice() {
    if (!settings_)
        return;
    // Data 1 ("Yes") records that the dance counts for trophies.
    Set_Dance_Counts_For_Trophies(db(), competitionId(), eventCode(), danceId(),
                                  trophyList_->currentData().toInt() == 1);
}

// ---- result grids

void GradedScrutineerWindow::fillResults(QTableWidget *grid, const std::vector<ResultRow> &rows) {
    std::vector<QStringList> cells;
    cells.reserve(rows.size());
    for (const ResultRow &r : rows)
        cells.push_back({r.num, r.place, r.name});
    // Each result row becomes the three cells Num, Place and Name, under those headings.
    fillResultGrid(grid, cells, {QStringLiteral("Num"), QStringLiteral("Place"), QStringLiteral("Name")});
}

void GradedScrutineerWindow::showResults() {
    EventSettings s;
    if (settings_)
        s = *settings_;
    else
        s.code = shownEvent(); // a leftover event: its settings are unknown, so no split grids
    // Split grids are returned only when the settings say the event splits.
    const EventResultRows r = Event_Result_Rows(db(), competitionId(), s, danceId());
    fillResults(overallResult_, r.overall);
    // When a grid is not returned, it keeps whatever rows it already showed.
    if (r.highland)
        fillResults(highlandResult_, *r.highland);
    if (r.national)
        fillResults(nationalResult_, *r.national);
    fillResults(danceResult_, r.dance);
}

} // namespace tr::scrut::graded
