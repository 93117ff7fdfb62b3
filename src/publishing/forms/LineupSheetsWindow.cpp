/*
 * Lists the competition's line-up events in a choice list and, when the user picks one, makes it
 * the application's current group and then fills and shows its line-up sheet through showSheet.
 * onLoad sets the title and opens the database. Only when that succeeds does it store the layout,
 * maximise and load the events. The list is refilled with no row chosen, so nothing is shown until
 * the user picks. events_ and the list rows share one order, so a row index gives the matching
 * event code.
 */
#include "publishing/forms/LineupSheetsWindow.h"

#include "app/State.h"
#include "publishing/forms/PublishingWindows.h"
#include "ui/forms/ChoiceList.h"
#include "ui/forms/Controls.h"

#include <QGroupBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace tr::publishing {

// sheet_ starts from the line-up layout and is refilled each time a sheet is shown, so report()
// returns the last one filled.
LineupSheetsWindow::LineupSheetsWindow(QWidget *parent) : tr::ui::ChildWindow(parent), sheet_(lineupSheetLayout()) {
    setObjectName(QStringLiteral("FrmReports"));
    resize(tr::ui::px(9930), tr::ui::px(8040));
    auto *frame2 = new QGroupBox(QStringLiteral("Events"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setGeometry(0, 0, tr::ui::px(8775), tr::ui::px(7575));
    eventList_ =
        tr::ui::placed<tr::ui::ChoiceList>(frame2, "LstGroup", QStringLiteral("Select event"),
                                           QRect(tr::ui::px(120), tr::ui::px(240), tr::ui::px(8535), tr::ui::px(7260)));
    tr::ui::label(this, "Picture1", QString(), QRect(tr::ui::px(8880), tr::ui::px(120), 60, 60));
    // Chosen by mouse or keyboard alike, never by the list taking the focus:
    // the window opens with nothing chosen.
    on(eventList_, &tr::ui::ChoiceList::chosen, QStringLiteral("Choose event"), [this] { eventChosen(); });
}

void LineupSheetsWindow::onLoad() {
    setWindowTitle(competitionName() + QStringLiteral(" - Line up sheets"));
    if (!openDatabase())
        return;
    storeControlLayout();
    maximise();
    loadEvents();
}

void LineupSheetsWindow::loadEvents() {
    // The list's signals stay blocked for the whole refill, so clearing it and resetting the row
    // raise none of them.
    const QSignalBlocker block(eventList_);
    eventList_->clear();
    events_.clear();
    // When the load fails, events_ is left as cleared above, so the list stays empty.
    attempt(QStringLiteral("Load events for lineup sheets"), {errorText(), QString()},
            [this] { events_ = lineupEvents(db(), competitionId()); });
    for (const LineupEvent &e : events_)
        eventList_->addItem(e.text);
    eventList_->setCurrentRow(-1);
}

void LineupSheetsWindow::eventChosen() {
    const int k = eventList_->currentRow();
    // Guards against no row (-1) and against a row past the events read.
    if (k < 0 || size_t(k) >= events_.size())
        return;
    // Handed on to the windows opened next; the sheet is of the event chosen here.
    app::Current_Group_Id = events_[size_t(k)].code;
    showLineupSheet();
}

void LineupSheetsWindow::showLineupSheet() {
    const int k = eventList_->currentRow();
    if (k < 0 || size_t(k) >= events_.size())
        return;
    // The event is copied out here because the fill lambda captures it by reference, and it pairs
    // the row's code with the text shown in that row.
    const LineupEvent event{events_[size_t(k)].code, eventList_->item(k)->text()};
    showSheet(
        sheet_, [&](report::Report &r) { fillLineupSheet(r, db(), competitionId(), competitionName(), event); },
        this, where(QStringLiteral("Print lineup sheet"), event.code), event.text);
}

} // namespace tr::publishing
