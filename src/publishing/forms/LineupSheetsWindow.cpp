#include "publishing/forms/LineupSheetsWindow.h"

#include "app/State.h"
#include "platform/gui/ReportFailure.h"
#include "publishing/forms/PublishingWindows.h"
#include "ui/forms/ChoiceList.h"
#include "ui/forms/Controls.h"

#include <QGroupBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace tr::publishing {

LineupSheetsWindow::LineupSheetsWindow(QWidget *parent) : tr::ui::ChildWindow(parent), DataReport5(lineupSheetLayout()) {
    setObjectName(QStringLiteral("FrmReports"));
    resize(tr::ui::px(9930), tr::ui::px(8040));
    auto *frame2 = new QGroupBox(QStringLiteral("Events"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setGeometry(0, 0, tr::ui::px(8775), tr::ui::px(7575));
    LstGroup = tr::ui::placed<tr::ui::ChoiceList>(frame2, "LstGroup", QStringLiteral("Select event"),
                                           QRect(tr::ui::px(120), tr::ui::px(240), tr::ui::px(8535), tr::ui::px(7260)));
    tr::ui::label(this, "Picture1", QString(), QRect(tr::ui::px(8880), tr::ui::px(120), 60, 60));
    // Chosen by mouse or keyboard alike, never by the list taking the focus:
    // the window opens with nothing chosen.
    connect(LstGroup, &tr::ui::ChoiceList::chosen, this, [this] { LstGroup_Click(); });
}

void LineupSheetsWindow::Form_Load() {
    setWindowTitle(app::Current_Competition_Name + QStringLiteral(" - Line up sheets"));
    if (!Open_Database())
        return;
    Store_Control_Layout();
    Maximise();
    Load_Groups();
}

void LineupSheetsWindow::Load_Groups() {
    const QSignalBlocker block(LstGroup);
    LstGroup->clear();
    Group_Codes.clear();
    try {
        Group_Codes = lineupEvents(db(), app::Current_Competition_Id);
    } catch (const std::exception &e) {
        gui::reportFailure(this, {QStringLiteral("Load events for lineup sheets"), app::Current_Competition_Id, QString()},
                           e, errorText());
    }
    for (const LineupEvent &e : Group_Codes)
        LstGroup->addItem(e.text);
    LstGroup->setCurrentRow(-1);
}

void LineupSheetsWindow::LstGroup_Click() {
    const int k = LstGroup->currentRow();
    if (k < 0 || size_t(k) >= Group_Codes.size())
        return;
    app::Current_Group_Id = Group_Codes[size_t(k)].code;
    Show_Lineup_Sheet();
}

void LineupSheetsWindow::Show_Lineup_Sheet() {
    const int k = LstGroup->currentRow();
    if (k < 0 || size_t(k) >= Group_Codes.size())
        return;
    try {
        LineupEvent event{app::Current_Group_Id, LstGroup->item(k)->text()};
        fillLineupSheet(DataReport5, db(), app::Current_Competition_Id, app::Current_Competition_Name, event);
        showReport(DataReport5, this);
    } catch (const std::exception &e) {
        gui::reportFailure(this, {QStringLiteral("Print lineup sheet"), app::Current_Competition_Id, app::Current_Group_Id},
                           e, errorText());
    }
}

} // namespace tr::publishing
