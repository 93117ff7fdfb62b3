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

void LineupSheetsWindow::onLoad() {
    setWindowTitle(competitionName() + QStringLiteral(" - Line up sheets"));
    if (!openDatabase())
        return;
    storeControlLayout();
    maximise();
    Load_Groups();
}

void LineupSheetsWindow::Load_Groups() {
    const QSignalBlocker block(LstGroup);
    LstGroup->clear();
    Group_Codes.clear();
    try {
        Group_Codes = lineupEvents(db(), competitionId());
    } catch (const std::exception &e) {
        gui::reportFailure(this, where("Load events for lineup sheets"), e, errorText());
    }
    for (const LineupEvent &e : Group_Codes)
        LstGroup->addItem(e.text);
    LstGroup->setCurrentRow(-1);
}

void LineupSheetsWindow::LstGroup_Click() {
    const int k = LstGroup->currentRow();
    if (k < 0 || size_t(k) >= Group_Codes.size())
        return;
    // Handed on to the windows opened next; the sheet is of the event chosen here.
    app::Current_Group_Id = Group_Codes[size_t(k)].code;
    Show_Lineup_Sheet();
}

void LineupSheetsWindow::Show_Lineup_Sheet() {
    const int k = LstGroup->currentRow();
    if (k < 0 || size_t(k) >= Group_Codes.size())
        return;
    const LineupEvent event{Group_Codes[size_t(k)].code, LstGroup->item(k)->text()};
    showSheet(
        DataReport5, [&](report::Report &r) { fillLineupSheet(r, db(), competitionId(), competitionName(), event); },
        this, where(QStringLiteral("Print lineup sheet"), event.code));
}

} // namespace tr::publishing
