/*
 * Adds a Browse button to the event check list. It picks the folder for the HTML results pages,
 * kept in tr::app::Html_Base_Folder. writeSite calls Write_Html_Results into that folder, or into
 * the data folder when it is empty. The folder picker is a replaceable function, and the default
 * one turns a cancelled chooser into the empty text.
 */
#include "publishing/forms/ResultsPagesWindow.h"

#include "app/State.h"
#include "publishing/HtmlResults.h"
#include "ui/forms/Controls.h"
#include "ui/forms/WindowServices.h"

#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

namespace tr::publishing {

ResultsPagesWindow::ResultsPagesWindow(QWidget *parent)
    : EventCheckList("FrmHTML2", QStringLiteral("Generate HTML Reports"), EventLabel::TitleAndName, parent) {
    using tr::ui::px;
    // Cancelling the chooser gives the empty text: the pages go back to the data folder.
    picker_ = [](const QString &start, QWidget *owner, const QString &title) {
        bool chosen = false;
        const QString picked = tr::ui::browseForFolder(start, owner, title, &chosen);
        // The chosen flag, not the returned text, decides whether the pick counts.
        return chosen ? picked : QString();
    };
    browseButton_ = tr::ui::textButton(toolFrame_, "CmdBrowse", QStringLiteral("Browse"), QString(),
                                       QRect(px(6405), px(120), px(1215), px(375)));
    eventPanel_->setToolTip(QStringLiteral("Browse to change HTML directory"));
    onClick(browseButton_, QStringLiteral("Choose results folder"), &ResultsPagesWindow::browseClicked);
}

void ResultsPagesWindow::browseClicked() {
    // The current folder is the chooser's start folder. The result replaces it even when empty,
    // which sends later pages back to Data_Folder.
    tr::app::Html_Base_Folder = picker_(tr::app::Html_Base_Folder, this, QStringLiteral("&Select a location:"));
}

bool ResultsPagesWindow::writeSite(const QStringList &codes, const Progress &progress, ExportReport &report) {
    // Example: with Html_Base_Folder empty, the pages are written under Data_Folder.
    const QString base = tr::app::Html_Base_Folder.isEmpty() ? tr::app::Data_Folder : tr::app::Html_Base_Folder;
    try {
        // report is set only when writing returns without throwing. True tells the base that
        // something was written.
        report = Write_Html_Results(db(), ownCompetition(), codes, base, letters(), progress);
        return true;
    } catch (const PublishError &e) {
        // Nothing was written; the window stays open for another location.
        progressBar_->hide(); // gone before the box, not busy behind it
        tellFailure(QStringLiteral("Write results pages"), e, {e.message(), QString(), tr::gui::Icon::Exclamation});
        return false;
    }
}

} // namespace tr::publishing
