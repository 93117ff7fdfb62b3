/*
 * Builds and drives the premiership scrutineering window on top of the shared three-judge window.
 * The constructor hands the base this window's kind (code, caption, report fillers, failure
 * message) and lays out the controls. prepareEvent, showEventDances and clearEventDances accept an
 * event, show its dances and clear them. An event is taken only with exactly kPremiershipDances
 * dances; its dance ids fill danceIds_ in button order, and the first dance becomes the current
 * one. The random draw and the dance-names overlay both work on the loaded event and the four
 * dance buttons, whose captions the names editor reads and rewrites.
 */
#include "scrutineer/premiership/forms/PremiershipScrutineerWindow.h"

#include "crosscheck/forms/RunFolders.h"

#include "crosscheck/CompareFile.h"
#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "scrutineer/threejudge/DanceNames.h"
#include "scrutineer/premiership/RandomOrder.h"
#include "scrutineer/threejudge/ThreeJudgeMarks.h"
#include "scrutineer/threejudge/forms/ThreeJudgeLists.h"
#include "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.h"
#include "ui/forms/Controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace tr::scrut::premiership {

using namespace tr::scrut::threejudge;

using namespace tr::app;

namespace {

// The judges' results in the premiership's form.
void fillJudgesSheet(tr::report::Report &r, tr::Database &db, const ReportEvent &e) { Fill_Judges_Report(r, db, e); }

} // namespace

// The base receives the code PS, the caption suffix, kNoDance, the championship report filler for
// the result sheets, the premiership judges filler above, and the message used when a step fails;
// the controls are built only once the base exists.
PremiershipScrutineerWindow::PremiershipScrutineerWindow(QWidget *parent)
    : ThreeJudgeWindow({QStringLiteral("PS"), QStringLiteral(" - Scrutineer Premiership"), kNoDance,
                        &Fill_Championship_Report, &fillJudgesSheet,
                        // The failure's own words, as a data error.
                        dataError()},
                       parent) {
    setObjectName(QStringLiteral("FrmScrutPrem"));
    buildControls();
}

// Every control sits at a fixed pixel position in three columns: commands from x 5 to 250, marks
// from 255 to 515 and results from 520 to 772. For example, the dance result frame starts at 520
// and is 252 wide.
void PremiershipScrutineerWindow::buildControls() {
    using tr::ui::textButton;
    buildEventList({255, 5, 250, 130});
    buildDanceButtons({5, 5, 245, 170}, {"Cmd1", "Cmd2", "Cmd3", "Cmd4"},
                      {QStringLiteral("Dance1"), QStringLiteral("Dance2"), QStringLiteral("Dance3"),
                       QStringLiteral("Dance4")},
                      8, 185, [this](int k, int y) {
                          // Each dance row gets its own edit button, named cmd_edit1 to cmd_edit4
                          // from the 0-based k, and all four open the same names editor.
                          editNamesButtons_[size_t(k)] = tr::ui::pictureButton(
                              danceFrame_, QStringLiteral("cmd_edit%1").arg(k + 1).toLatin1().constData(),
                              QStringLiteral("Edit dance names"), QStyle::SP_FileDialogDetailedView);
                          // x 200 plus width 36 ends at 236, inside the 245-wide dance frame, on
                          // the same row y as its dance button.
                          editNamesButtons_[size_t(k)]->setGeometry(200, y, 36, 30);
                          onClick(editNamesButtons_[size_t(k)], QStringLiteral("Show dance names editor"), [this] { showDanceNamesEditor(); });
                      });
    buildJudgeFrame({510, 5, 262, 130});
    buildScrutineerButton({5, 477, 120, 34});
    // Sits beside the scrutineer button on the bottom row: 130 is 5 plus that button's width of
    // 120 plus a 5-pixel gap.
    randomDrawButton_ = textButton(this, "CmdRand", QStringLiteral("Rando&m Draw"),
                                   QStringLiteral("Create a random draw for this event"), {130, 477, 120, 34});
    onClick(randomDrawButton_, QStringLiteral("Random draw"), [this] { randomDrawClicked(); });
    keyFromCaption(randomDrawButton_);
    buildMarks({255, 140, 260, 371}, QStringLiteral("Judges Results"), {300, 300, 150, 56});
    buildJudgeLists(22, 34, 242);
    buildDanceResult({520, 140, 252, 220});
    buildOverallResult({520, 365, 252, 230});
    buildTrophyList({5, 180, 120, 52}, {8, 20, 104, 24});
    buildFilter({130, 180, 120, 52}, {8, 20, 104, 24});
    // Five report buttons are made, one for each sheet listed, in this order.
    buildReports({5, 237, 245, 150},
                 {Sheet::ReturnForm, Sheet::Judges, Sheet::ResultSheet, Sheet::Callbacks, Sheet::TopTen},
                 {8, 150, 165, 72, 25, 23});
    buildChecker({5, 392, 245, 80});
    createFileButton_ = textButton(checkFrame_, "CmdPrepare", QStringLiteral("Create F&ile"),
                                   QStringLiteral("Create a file of results for comparison"), {8, 22, 112, 30});
    // The file is written whatever the cross-check setting says.
    addReportButton(createFileButton_, kPrologueAlwaysAsks, [this] { createCompareFile(); }, true);
    buildCheckButton({125, 22, 112, 30});
    // Under the command column and the marks, one above the other, each as
    // wide as both: a difference reads whole, up to its number and place, on
    // the smallest screen too.
    buildCheckTexts({5, 516, 510, 78}, {8, 20, 494, 24}, {8, 48, 494, 24});
    buildProgress({300, 270, 377, 24}, {300, 245, 377, 22});

    // The names editor is a 300 by 250 frame over the window's top-left corner, hidden until an
    // edit button is pressed.
    danceNamesFrame_ = tr::ui::frame(this, "frm_edit_dances", QStringLiteral("Edit Dance Names"), {5, 5, 300, 250});
    // Makes one Default/Save/Cancel row at height y; each call passes its own object names, so the
    // two rows never share a name.
    auto editButtons = [this](const char *def, const char *save, const char *cancel, int y) {
        auto *d = textButton(danceNamesFrame_, def, QStringLiteral("Default"), QString(), {10, y, 85, 28});
        auto *s = textButton(danceNamesFrame_, save, QStringLiteral("Save"), QString(), {105, y, 85, 28});
        auto *c = textButton(danceNamesFrame_, cancel, QStringLiteral("Cancel"), QString(), {200, y, 85, 28});
        onClick(d, QStringLiteral("Default dance names"), [this] { defaultDanceNames(); });
        onClick(s, QStringLiteral("Save dance names"), [this] { saveDanceNames(); });
        onClick(c, QStringLiteral("Hide dance names editor"), [this] { hideDanceNamesEditor(); });
    };
    // The same three actions appear above the fields (y 20) and below them (y 196): the fourth
    // field, at 56 + 3 × 34 = 158, ends at 184, just above the lower row.
    editButtons("cmd_edit_default2", "Command2", "Command1", 20);
    for (int k = 0; k < 4; ++k) {
        tr::ui::label(danceNamesFrame_, QStringLiteral("Label_dance%1").arg(k + 1).toLatin1().constData(),
                      QStringLiteral("Dance %1").arg(k + 1), {10, 56 + k * 34, 60, 26});
        danceNameEdits_[size_t(k)] = tr::ui::placed<QLineEdit>(
            danceNamesFrame_, QStringLiteral("edit_dance%1").arg(k + 1).toLatin1().constData(),
            QStringLiteral("Enter name of dance %1").arg(k + 1), {75, 56 + k * 34, 210, 26});
        // Typed names are capped at kDanceNameLength characters.
        danceNameEdits_[size_t(k)]->setMaxLength(kDanceNameLength);
    }
    editButtons("cmd_edit_default", "cmd_edit_save", "edit_cmd_cancel", 196);
    danceNamesFrame_->hide();
    tr::ui::makeOverlay(danceNamesFrame_);
    finishControls();
}

// Another event whose name gives the same file name keeps the file: the
// message names both, as retrying could never help.
void PremiershipScrutineerWindow::createCompareFile() {
    try {
        // The file carries the loaded event's text, not whatever the event list currently shows.
        writeAndTellCompareFile(tr::crosscheck::CheckKind::ThreeJudge, loadedEventText());
    } catch (const tr::crosscheck::CompareFileClash &e) {
        tellFailure(QStringLiteral("Create File"), e, {QString(), QString(), gui::Icon::Exclamation});
    } catch (const tr::Failure &e) {
        // The folder is at fault, not the result; after No the changes on screen are not stored.
        tellFailure(QStringLiteral("Create File"), e,
                    {tr::crosscheck::compareFileNotWrittenText(tr::crosscheck::writersFolder(),
                                                               QString::fromStdString(e.what()), !changed()),
                     QString(), gui::Icon::Exclamation});
    }
}

// ---- choosing an event

bool PremiershipScrutineerWindow::prepareEvent() {
    // An event whose stored dance count is not kPremiershipDances gets the four-dances message and
    // nothing is loaded, so event_ keeps the previous event.
    if (Event_Dance_Count(db(), competitionId(), eventCode()) != kPremiershipDances) {
        gui::message(QString::fromLatin1(kFourDancesMessage), QString(), gui::Icon::None, gui::Buttons::Ok, this);
        return false;
    }
    // Prepare_Event supplies the dances and the overall prize count that showEventDances then
    // shows.
    event_ = Prepare_Event(db(), competitionId(), eventCode());
    return true;
}

// Relies on prepareEvent having filled event_; the ids returned come from Dance_Ids over the same
// dance list the buttons show.
std::vector<int> PremiershipScrutineerWindow::showEventDances() {
    const std::vector<EventDance> &dances = event_.dances;
    loadDances(dances);
    overallPrizes_ = event_.noOverallPrizes;
    // An event opens on its first dance; the result frame names it.
    setDanceId(danceIds_.front());
    danceResultFrame_->setTitle(tr::ui::captionText(dances.front().name + QStringLiteral(" Result")));
    return Dance_Ids(dances);
}

// Puts every dance id back to 0 and the four buttons back to the captions Dance1 to Dance4 that
// buildControls gave them.
void PremiershipScrutineerWindow::clearEventDances() {
    danceIds_.fill(0);
    for (int k = 0; k < 4; ++k)
        danceButtons_[size_t(k)]->setText(QStringLiteral("Dance%1").arg(k + 1));
    marksFrame_->setTitle(QStringLiteral("Judges Results"));
    danceResultFrame_->setTitle(QStringLiteral("Dance Result"));
}

// An event is chosen only with its four dances, one a button.
void PremiershipScrutineerWindow::loadDances(const std::vector<EventDance> &dances) {
    danceIds_.fill(0);
    // Bounded by both the list and danceIds_, so surplus dances are ignored and unused slots stay
    // 0; four dances fill slots 0 to 3.
    for (size_t i = 0; i < dances.size() && i < danceIds_.size(); ++i) {
        danceIds_[i] = dances[i].id;
        QPushButton *b = danceButtons_[i];
        b->setText(dances[i].name);
        b->setEnabled(true);
        b->setVisible(true);
        // The marks frame takes the first dance's caption, the dance the event opens on.
        if (i == 0)
            marksFrame_->setTitle(tr::ui::captionText(b->text()));
    }
}

// ---- the random dancing order

void PremiershipScrutineerWindow::randomDrawClicked() {
    // Nothing shown, nothing to number.
    if (marks_->rowCount() == 0 || !eventChosenOrSay() || !dancesAsChosenOrSay(QStringLiteral("Random draw")))
        return;
    // The draw is given every slot of danceIds_, in button order.
    const std::vector<int> dances(danceIds_.begin(), danceIds_.end());
    // The limit depends only on the dance count; a dance listing more rows than this is refused
    // before anything is written.
    const int limit = Random_Order_Limit(kPremiershipDances);
    if (marks_->rowCount() > limit) {
        gui::message(QStringLiteral("The random draw can number at most %1 dancers; this dance lists %2.")
                         .arg(limit)
                         .arg(marks_->rowCount()),
                     QStringLiteral("Random Draw"), gui::Icon::Exclamation, gui::Buttons::Ok, this);
        return;
    }
    gui::message(QString::number(marks_->rowCount() + 1), QString(), gui::Icon::None, gui::Buttons::Ok, this);
    // Competitor numbers are read from the grid's number column; QString::toInt gives 0 for text
    // that is not a number.
    std::vector<int> competitors;
    for (const QString &n : marks_->numbers())
        competitors.push_back(n.toInt());
    // Run through attempt with the kind's failure message, so a failed draw is reported under that
    // message.
    attempt(QStringLiteral("Random draw"), kind().failure, [&] {
        Draw_Random_Order(db(), competitionId(), eventCode(), dances, competitors);
        // The changed flag is read before the grid is reloaded and put back after it, so showing
        // the new order does not change whether the marks count as unsaved.
        const bool was = changed();
        const auto rows =
            Load_Marks_Rows(db(), competitionId(), eventCode(), danceId(), filterList_->currentIndex() == 1);
        // Judge names are refreshed only when the load reports success.
        if (marks_->load(rows))
            judges_->showNames();
        setDataChanged(was);
    });
}

// ---- the dance names editor

void PremiershipScrutineerWindow::showDanceNamesEditor() {
    marks_->hideSearch();
    // The fields start from the button captions, so cancelling and reopening discards anything
    // typed.
    for (int k = 0; k < 4; ++k)
        danceNameEdits_[size_t(k)]->setText(danceButtons_[size_t(k)]->text());
    danceNamesFrame_->show();
    danceNamesFrame_->raise();
}

// Dances are numbered 1 to 4 for storage, while the fields and buttons are indexed 0 to 3.
void PremiershipScrutineerWindow::saveDanceNames() {
    if (!eventChosenOrSay())
        return;
    const FailureMessage failed{QString::fromLatin1(kDanceNameError), QString(), gui::Icon::None};
    for (int n = 1; n <= 4; ++n) {
        const QString name = danceNameEdits_[size_t(n - 1)]->text();
        // The names saved before a failure stand; the editor stays open.
        if (!attempt(QStringLiteral("Save dance names"), failed, [&] {
                // A button is renamed only when the store reports the name saved, and its tooltip
                // follows the new name.
                if (Save_Dance_Name(db(), competitionId(), eventCode(), n, name)) {
                    QPushButton *b = danceButtons_[size_t(n - 1)];
                    b->setText(name);
                    b->setToolTip(QStringLiteral("Display ") + name);
                }
            }))
            return;
    }
    // Reached only when all four saves ran without failure.
    danceNamesFrame_->hide();
}

void PremiershipScrutineerWindow::defaultDanceNames() {
    if (!eventChosenOrSay())
        return;
    const FailureMessage failed{QString::fromLatin1(kDanceNameError), QString(), gui::Icon::None};
    // The stored names are reset first; the buttons change only after that has succeeded.
    if (!attempt(QStringLiteral("Default dance names"), failed,
                 [this] { Default_Dance_Names(db(), competitionId(), eventCode()); }))
        return;
    for (int n = 0; n < 4; ++n) {
        // The buttons take the kDefaultDanceNames entries in order; the fields are left as they
        // are, but the next open refills them from the buttons.
        danceButtons_[size_t(n)]->setText(kDefaultDanceNames[size_t(n)]);
        danceButtons_[size_t(n)]->setToolTip(QStringLiteral("Display ") + kDefaultDanceNames[size_t(n)]);
    }
    danceNamesFrame_->hide();
}

// Closes without saving; the stored names and the button captions stay as they were.
void PremiershipScrutineerWindow::hideDanceNamesEditor() { danceNamesFrame_->hide(); }

} // namespace tr::scrut::premiership
