/*
 * Makes the event check list write the results site into the data folder, labelling events by name
 * only, and moves Select All, Go and the progress bar along the top row. A PublishError hides the
 * progress bar, tells the user its message and returns false.
 */
#include "publishing/forms/ResultsSiteWindow.h"

#include "app/State.h"
#include "publishing/ResultsSite.h"
#include "ui/forms/Controls.h"

#include <QAbstractButton>
#include <QProgressBar>
#include <QPushButton>

namespace tr::publishing {

ResultsSiteWindow::ResultsSiteWindow(QWidget *parent)
    : EventCheckList("frmBirlwick", QStringLiteral("Generate Birlwick"), EventLabel::NameOnly, parent) {
    using tr::ui::px;
    selectAllButton_->move(px(4560), px(120));
    goButton_->move(px(6000), px(120));
    progressBar_->move(px(7080), px(120));
}

bool ResultsSiteWindow::writeSite(const QStringList &codes, const Progress &progress, ExportReport &report) {
    try {
        // Unlike the HTML pages window, the base folder here is always Data_Folder.
        report = Write_Results_Site(db(), ownCompetition(), codes, tr::app::Data_Folder, letters(), progress);
        return true;
    } catch (const PublishError &e) {
        progressBar_->hide(); // gone before the box, not busy behind it
        tellFailure(QStringLiteral("Write results site"), e, {e.message(), QString(), tr::gui::Icon::Exclamation});
        return false;
    }
}

} // namespace tr::publishing
