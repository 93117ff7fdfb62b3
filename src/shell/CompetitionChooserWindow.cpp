/*
 * Lists the competitions in the database for the user to pick from. onLoad opens the database and
 * fills the list. A click or an activation on a row passes that row to chooseListedCompetition,
 * along with a reload of the list that it can call. Only when that pick succeeds does the window
 * close the database and itself.
 */
#include "shell/CompetitionChooserWindow.h"

#include "app/CompetitionChoice.h"
#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "ui/forms/CompetitionPick.h"

#include <QGroupBox>
#include <QListWidget>

CompetitionChooserWindow::CompetitionChooserWindow(QWidget *parent) : tr::ui::ChildWindow(parent) {
    setObjectName(QStringLiteral("frmSelectCompetition"));
    setWindowTitle(QStringLiteral("Select Competition"));
    competitionFrame_ = new QGroupBox(QStringLiteral("Select Competition"), this);
    competitionFrame_->setObjectName(QStringLiteral("Frame1"));
    competitionList_ = new QListWidget(competitionFrame_);
    competitionList_->setObjectName(QStringLiteral("LstComp"));
    competitionList_->setToolTip(QStringLiteral("Select competition"));

    // Twips at 15 to the pixel: 8508 x 9000.
    resize(567, 600);
    competitionFrame_->setGeometry(16, 16, 535, 568);
    competitionList_->setGeometry(12, 28, 511, 528);

    tr::ui::ScaleRules rules;
    // Command buttons keep their size and combo boxes keep their height when the window is scaled.
    rules.commandButtons = tr::ui::KeepSize;
    rules.comboBoxes = tr::ui::KeepHeight;
    setScaleRules(rules);

    // A click and an activation (double-click or Enter, as the platform sets it) both choose the
    // row the item sits in.
    on(competitionList_, &QListWidget::itemClicked, QStringLiteral("Choose competition"), [this](QListWidgetItem *item) { chooseRow(competitionList_->row(item)); });
    on(competitionList_, &QListWidget::itemActivated, QStringLiteral("Choose competition"), [this](QListWidgetItem *item) { chooseRow(competitionList_->row(item)); });
}

void CompetitionChooserWindow::onLoad() {
    if (!openDatabase())
        return;
    loadCompetitions();
    // The layout is stored after the list is filled and before maximise enlarges the window.
    storeControlLayout();
    maximise();
}

void CompetitionChooserWindow::loadCompetitions() {
    tr::ui::fillCompetitionList(competitionList_, tr::app::Load_Competitions(db()));
}

void CompetitionChooserWindow::chooseRow(int row) {
    // A false result leaves the database and the window open for another pick.
    if (!tr::ui::chooseListedCompetition(*this, competitionList_, row, QStringLiteral("Choose competition"),
                                         [this] { loadCompetitions(); }))
        return;
    closeDatabase();
    closeWindow();
}
