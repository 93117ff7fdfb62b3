#include "publishing/forms/TrophyReportsWindow.h"

#include "platform/gui/ReportFailure.h"
#include "publishing/TrophyReports.h"
#include "publishing/TrophyWizard.h"
#include "publishing/forms/PublishingWindows.h"
#include "ui/forms/ChoiceList.h"
#include "ui/forms/Controls.h"

#include <QListWidget>

namespace tr::publishing {

TrophyReportsWindow::TrophyReportsWindow(QWidget *parent) : tr::ui::ChildWindow(parent), DataReport8(overallTrophyLayout()) {
    setObjectName(QStringLiteral("frmtrophies"));
    setWindowTitle(QStringLiteral("Overall Trophies"));
    resize(640, 480);
    tr::ui::label(this, "Label1", QStringLiteral("Select the required overall trophy to run report"),
                  QRect(12, 8, 600, 24));
    reportList = tr::ui::placed<tr::ui::ChoiceList>(this, "List1", QString(), QRect(12, 36, 600, 420));
    connect(reportList, &tr::ui::ChoiceList::chosen, this, [this] { List1_Click(); });
}

void TrophyReportsWindow::onLoad() {
    if (!openDatabase())
        return;
    try {
        for (const Trophy &t : loadTrophies(db(), competitionId())) {
            Trophy_Ids.push_back(t.id);
            reportList->addItem(t.name);
        }
    } catch (const std::exception &e) {
        // The window opens with what was read.
        gui::reportFailure(this, where("Load trophies"), e,
                           errorText());
    }
    storeControlLayout();
    maximise();
}

void TrophyReportsWindow::List1_Click() {
    const int k = reportList->currentRow();
    if (k < 0 || size_t(k) >= Trophy_Ids.size())
        return;
    const int trophyId = Trophy_Ids[size_t(k)];
    const QString name = reportList->item(k)->text();
    showSheet(
        DataReport8,
        [&](report::Report &r) {
            fillOverallTrophy(r, db(), competitionId(), trophyId, name,
                              SheetHeading{competitionName(), competitionDate()});
        },
        this, where("Print overall trophy"));
}

} // namespace tr::publishing
