/*
 * Lists the competition's overall trophies. When one is chosen, fills the overall trophy report
 * with that trophy's id and name and the competition's heading, then shows it. onLoad reads the
 * trophies into the list and trophyIds_ side by side, so row k's id is trophyIds_[k]. sheet_ is
 * reused and refilled for each choice.
 */
#include "publishing/forms/TrophyReportsWindow.h"

#include "publishing/TrophyReports.h"
#include "publishing/TrophyWizard.h"
#include "publishing/forms/PublishingWindows.h"
#include "ui/forms/ChoiceList.h"
#include "ui/forms/Controls.h"

#include <QListWidget>

namespace tr::publishing {

TrophyReportsWindow::TrophyReportsWindow(QWidget *parent) : tr::ui::ChildWindow(parent), sheet_(overallTrophyLayout()) {
    setObjectName(QStringLiteral("frmtrophies"));
    setWindowTitle(QStringLiteral("Overall Trophies"));
    resize(640, 480);
    tr::ui::label(this, "Label1", QStringLiteral("Select the required overall trophy to run report"),
                  QRect(12, 8, 600, 24));
    trophyList_ = tr::ui::placed<tr::ui::ChoiceList>(this, "List1", QString(), QRect(12, 36, 600, 420));
    on(trophyList_, &tr::ui::ChoiceList::chosen, QStringLiteral("Choose trophy"), [this] { trophyChosen(); });
}

void TrophyReportsWindow::onLoad() {
    setWindowTitle(competitionName() + QStringLiteral(" - Overall Trophies"));
    if (!openDatabase())
        return;
    // The window opens with what was read.
    attempt(QStringLiteral("Load trophies"), {errorText(), QString()}, [this] {
        for (const Trophy &t : loadTrophies(db(), competitionId())) {
            trophyIds_.push_back(t.id);
            trophyList_->addItem(t.name);
        }
    });
    storeControlLayout();
    maximise();
}

void TrophyReportsWindow::trophyChosen() {
    const int k = trophyList_->currentRow();
    // Guards against no choice (-1) and against rows beyond the ids read.
    if (k < 0 || size_t(k) >= trophyIds_.size())
        return;
    const int trophyId = trophyIds_[size_t(k)];
    // The name comes from the list row. It also names the sheet when the sheet is saved to a file.
    const QString name = trophyList_->item(k)->text();
    showSheet(
        sheet_,
        [&](report::Report &r) {
            fillOverallTrophy(r, db(), competitionId(), trophyId, name,
                              SheetHeading{competitionName(), competitionDate()});
        },
        this, where("Print overall trophy"), name);
}

} // namespace tr::publishing
