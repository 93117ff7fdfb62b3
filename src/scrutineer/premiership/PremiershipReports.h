#pragma once
// The printed sheets of a three-judge event (premiership or championship):
// the result sheet, the governing body's results return form, the judges'
// results and the top ten. Each has its layout as data and a filler that
// takes the database and the event and fills the report model; nothing here
// shows or prints. Every filler starts from the layout (Report::reset), so no
// text of an earlier, larger event survives, and throws (tr::DbError,
// tr::report::ReportError) on a failure, leaving the caller to show its
// message and print nothing.

#include "platform/Database.h"
#include "platform/Report.h"

#include <QString>

#include <array>

namespace tr::scrut::premiership {

// What a sheet of one event needs besides the database: the event as the
// window shows it and the settings the sheets follow.
struct ReportEvent {
    int competitionId = 0;
    QString competitionName;
    QString eventCode;           // competition_group_id
    QString eventText;           // the event as the window lists it
    std::array<int, 4> danceIds{}; // the dance of each of the four slots (the dance buttons)
    std::array<QString, 4> danceNames; // each slot's heading (the buttons' captions)
    int overallPrizes = 6;       // no_overall_prizes: places listed among the winners
    bool judgesPoints = false;   // Setting_Judges_Points: list dancers below sixth too
    bool showAddress = false;    // Setting_Show_Address: winners' addresses on the return form
    int locale = 0;              // Setting_Locale: 0 UK place numbers, 1 "Win", "1RU", ...
    QString machineName;         // for the "Printed: " footer
};

// How the championship's own fillers differ from the premiership's.
enum class Variant { Premiership, Championship };

// Layouts: DataReport4, DataReport1, DataReport2 and DataReport12.
tr::report::Layout Result_Sheet_Layout();
tr::report::Layout Return_Form_Layout();
tr::report::Layout Judges_Report_Layout();
tr::report::Layout Top_Ten_Layout();

// The result sheet: each slot's dance placings (and, with judgesPoints, the
// dancers below sixth under "---- Championship Points ----"), the event's
// winners down to overallPrizes with their counts, and the call-back numbers.
void Fill_Championship_Report(tr::report::Report &report, tr::Database &db, const ReportEvent &event);

// The results return form: the first six places (eight lines at most, ties
// marked "="), the winners' addresses when showAddress, up to twelve judges,
// and the event's and competition's details.
void Fill_SOBHD_Report(tr::report::Report &report, tr::Database &db, const ReportEvent &event);

// The judges' results: per slot and judge position 1 to 3, the judge's name,
// the dancers placed with their placing points and the disqualifications;
// then every dancer any judge placed. The championship closes every slot's
// list with two line breaks and the premiership only those of slots 1 and 2.
void Fill_Judges_Report(tr::report::Report &report, tr::Database &db, const ReportEvent &event,
                        Variant variant = Variant::Premiership);

// The top ten: dancers by their summed dance placing points, best first,
// everyone tied with the tenth included.
void Fill_Top_Ten_Report(tr::report::Report &report, tr::Database &db, const ReportEvent &event);

// The competition's date as stored; empty when it has none.
QString Competition_Date(tr::Database &db, int competitionId);

} // namespace tr::scrut::premiership
