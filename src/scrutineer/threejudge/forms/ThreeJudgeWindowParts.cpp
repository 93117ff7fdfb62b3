/*
 * Helpers the three-judge scrutineering window runs on its current competition, event and dance,
 * which are passed in as a WindowDance. They fill the overall and dance result grids, save and
 * place a dance, load the marks grid, put dance names on buttons, and show or store a dance's
 * trophy choice. saveAndScrutineerDance calls the window's showResults callback only after placing
 * succeeds. Failures go back through the ScrutineerWindow, or, for a refused mark, to the marks
 * editor.
 */
#include "scrutineer/threejudge/forms/ThreeJudgeWindowParts.h"

#include "platform/Database.h"
#include "scrutineer/MarksRows.h"
#include "scrutineer/Prizes.h"
#include "scrutineer/threejudge/DanceNames.h"
#include "scrutineer/premiership/PremiershipEvent.h"
#include "scrutineer/threejudge/ThreeJudge.h"
#include "scrutineer/threejudge/forms/ThreeJudgeLists.h"
#include "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.h"
#include "scrutineer/forms/ScrutineerWindow.h"
#include "ui/forms/Controls.h"
#include "ui/forms/GridEditor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

namespace tr::scrut::threejudge {

using namespace tr::scrut::premiership;

namespace {

// The message shown for any failure of saving and placing other than a refused mark.
const char *const kScrutineerError = "There was an error when scrutineering! Please try again (exit if required)";

} // namespace

void showThreeJudgeResults(tr::Database &db, const WindowDance &at, QTableWidget *overall, QTableWidget *dance) {
    // What decided each place stands before the name, which takes the room
    // left: no column of it hides behind a scroll bar.
    fillResultGrid(overall, Overall_Result_Rows(db, at.competitionId, at.eventCode),
                   {QStringLiteral("Place"), QStringLiteral("Num"), QStringLiteral("Pts"), QStringLiteral("Wins"),
                    QStringLiteral("DPts"), QStringLiteral("JPl"), QStringLiteral("Name")});
    // Column tooltips for the overall grid, indexed like the heading list above. A null entry
    // leaves that heading without a tip.
    static const char *const tips[] = {nullptr, nullptr, "Championship points",
                                       "Dances won: the first tie-break",
                                       "Dance points, every judge's placing points: the second tie-break",
                                       "Judges' placings: the third tie-break", nullptr};
    // The loop is bounded by both the table and the array, so a grid with fewer or more columns
    // than tips never reads past either.
    for (int c = 0; c < overall->columnCount() && c < int(std::size(tips)); ++c)
        if (QTableWidgetItem *heading = overall->horizontalHeaderItem(c); heading && tips[c])
            heading->setToolTip(QString::fromLatin1(tips[c]));
    // The dance grid holds only the window's current dance (at.danceId), so it changes with the
    // dance while the overall grid stays the same.
    fillResultGrid(dance, Dance_Result_Rows(db, at.competitionId, at.eventCode, at.danceId),
                   {QStringLiteral("Place"), QStringLiteral("Num"), QStringLiteral("Name")});
}

bool saveAndScrutineerDance(tr::Database &db, const WindowDance &at, ThreeJudgeMarksEditor *marks, Progress &progress,
                            const std::function<void()> &showResults, ScrutineerWindow &window) {
    // The search is hidden and the open cell committed before edits() is read, so a mark still
    // being typed is part of what gets saved.
    marks->hideSearch();
    marks->editor()->commitEdit();
    try {
        // Saving, placing and totalling come first. showResults only runs when all of them finish
        // without throwing, so the grids never show results of a failed save.
        Save_And_Place_Dance(db, at.competitionId, at.eventCode, at.danceId, marks->edits(), progress);
        showResults();
    } catch (const tr::CellRefused &refused) {
        // The grid tells it and puts the cursor on the mark refused.
        marks->editor()->showRefusal(refused, window.where(QStringLiteral("Save marks"), at.eventCode),
                                     kFirstMarkColumn);
        // A refused mark is handled here rather than by the general handler below.
        // kFirstMarkColumn lets the editor map the refusal onto the grid's mark columns.
        return false;
    } catch (const std::exception &e) {
        window.tellFailure(window.where(QStringLiteral("Scrutineer dance"), at.eventCode), e,
                           ScrutineerWindow::validationError(kScrutineerError));
        return false;
    }
    return true;
}

std::vector<MarksRow> loadMarksGrid(tr::Database &db, const WindowDance &at, ThreeJudgeMarksEditor *marks,
                                    ThreeJudgeLists *judges, bool registeredOnly,
                                    const std::function<void(bool)> &enable, const QString *chosenDance) {
    auto rows = Load_Marks_Rows(db, at.competitionId, at.eventCode, at.danceId, registeredOnly);
    // With a chosen dance, an empty result throws before marks->load, so the grid keeps its old
    // rows. With chosenDance null, the empty list is passed to the editor like any other.
    if (rows.empty() && chosenDance)
        throw tr::scrut::DanceNotShown(
            No_Marks_Rows_Text(db, at.competitionId, at.eventCode, *chosenDance, registeredOnly));
    // The editor's own answer decides the buttons, not the row count. Judges are named only when
    // the grid took the rows.
    if (!marks->load(rows)) {
        enable(false);
    } else {
        enable(true);
        judges->showNames();
    }
    return rows;
}

void showDanceNames(tr::Database &db, const WindowDance &at, std::array<QString, 4> &names,
                    const std::vector<QPushButton *> &buttons, ScrutineerWindow &window) {
    // attempt reports a failure of Load_Dance_Names with the dance-name message. Whatever names
    // were set before the failure stay in `names` and still reach the buttons.
    window.attempt(window.where(QStringLiteral("Show dance names"), at.eventCode),
                   {QString::fromLatin1(kDanceNameError), QString(), tr::gui::Icon::None},
                   [&] { Load_Dance_Names(db, at.competitionId, at.eventCode, names); });
    // Button n shows names[n], so the buttons must be given in dance order.
    for (size_t n = 0; n < buttons.size(); ++n)
        buttons[n]->setText(names[n]);
}

void showDanceTrophyChoice(tr::Database &db, const WindowDance &at, QComboBox *list, bool &ready) {
    ready = false;
    const bool counts = tr::scrut::Dance_Counts_For_Trophies(db, at.competitionId, at.eventCode, at.danceId);
    // Index 0 is the "counts for trophies" entry and index 1 the other one.
    list->setCurrentIndex(counts ? 0 : 1);
    ready = true;
}

void storeDanceTrophyChoice(tr::Database &db, const WindowDance &at, const QComboBox *list) {
    // Storing reads the chosen item's data rather than its index: data 1 is stored as counting for
    // trophies, and any other value as not counting.
    tr::scrut::Set_Dance_Counts_For_Trophies(db, at.competitionId, at.eventCode, at.danceId,
                                             list->currentData().toInt() == 1);
}

} // namespace tr::scrut::threejudge
