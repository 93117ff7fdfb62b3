#include "publishing/forms/ResultsSiteWindow.h"

#include "app/State.h"
#include "platform/gui/ReportFailure.h"
#include "publishing/ResultsSite.h"
#include "ui/forms/Controls.h"

#include <QAbstractButton>
#include <QProgressBar>
#include <QPushButton>

namespace tr::publishing {

ResultsSiteWindow::ResultsSiteWindow(QWidget *parent)
    : EventCheckList("frmBirlwick", QStringLiteral("Generate Birlwick"), EventLabel::NameOnly, parent) {
    using tr::ui::px;
    CmdSel_->move(px(4560), px(120));
    CmdRun_->move(px(6000), px(120));
    ProgressBar1_->move(px(7080), px(120));
}

bool ResultsSiteWindow::Write_Site(const QStringList &codes, const Progress &progress, ExportReport &report) {
    try {
        report = Write_Results_Site(db(), ownCompetition(), codes, tr::app::Data_Folder, letters(), progress);
        return true;
    } catch (const PublishError &e) {
        tr::gui::reportFailure(this, where("Write results site"), e, e.message(), QString(), tr::gui::Icon::Exclamation);
        return false;
    }
}

} // namespace tr::publishing
