#include "shell/CompetitionChooserWindow.h"

#include "app/CompetitionChoice.h"
#include "app/State.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"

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
    rules.commandButtons = tr::ui::KeepSize;
    rules.comboBoxes = tr::ui::KeepHeight;
    setScaleRules(rules);

    on(competitionList_, &QListWidget::itemClicked, QStringLiteral("Choose competition"), [this](QListWidgetItem *item) { chooseRow(competitionList_->row(item)); });
    on(competitionList_, &QListWidget::itemActivated, QStringLiteral("Choose competition"), [this](QListWidgetItem *item) { chooseRow(competitionList_->row(item)); });
}

void CompetitionChooserWindow::onLoad() {
    if (!openDatabase())
        return;
    loadCompetitions();
    storeControlLayout();
    maximise();
}

void CompetitionChooserWindow::loadCompetitions() {
    competitionList_->clear();
    for (const tr::app::CompetitionItem &c : tr::app::Load_Competitions(db())) {
        auto *item = new QListWidgetItem(c.text, competitionList_);
        item->setData(Qt::UserRole, c.id);
    }
}

void CompetitionChooserWindow::chooseRow(int row) {
    QListWidgetItem *item = competitionList_->item(row);
    if (!item || !isDatabaseOpen())
        return;
    const int id = item->data(Qt::UserRole).toInt();
    std::optional<tr::app::CompetitionInfo> info;
    if (!attempt(where(id, QStringLiteral("Choose competition")),
                 dataError(),
                 [&] { info = tr::app::Read_Competition(db(), id); }))
        return;
    if (!info) {
        // Deleted since the list was filled: show what is there now.
        loadCompetitions();
        return;
    }
    // Windows already open keep their own competition; the ones opened next start on this one.
    tr::app::Make_Competition_Current(id, info->name, info->date);
    closeDatabase();
    closeWindow();
}
