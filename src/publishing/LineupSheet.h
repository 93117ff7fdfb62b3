#pragma once
// The stewards' line-up sheet: for one event, every dancer entered in it by
// number, with whether they have checked in.

#include "platform/Database.h"
#include "platform/Report.h"

#include <QString>

#include <vector>

namespace tr::publishing {

// One event of the line-up sheets window: its code and the text listed
// (the event's name, a blank and its championship title).
struct LineupEvent {
    QString code;
    QString text;
};

// The competition's events by championship title, then name.
std::vector<LineupEvent> lineupEvents(Database &db, int competitionId);

// The sheet's detail rows: each dancer entered in the event once, by number,
// with the fields competitor_id, name, town, notes and reg ("Reg" when
// checked in, "No Card" when checked in without a card, empty otherwise).
std::vector<report::DetailRow> lineupRows(Database &db, int competitionId, const QString &eventCode);

report::Layout lineupSheetLayout();

// Fills the sheet from the start: the heading (competition name and date,
// the event's listed text), the printed-by footer and the detail rows.
void fillLineupSheet(report::Report &report, Database &db, int competitionId, const QString &competitionName,
                     const LineupEvent &event);

} // namespace tr::publishing
