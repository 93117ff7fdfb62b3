#pragma once
// The graded event's printed sheets: the competition report (dance results,
// overall winners, call-backs) and the call-back sheet, which the premiership
// and championship windows fill too. The fillers read stored results only and
// set every caption on each fill, so nothing of an earlier event is printed.

#include "platform/Database.h"
#include "platform/Report.h"

#include <QString>

namespace tr::scrut::graded {

// The competition report ------------------------------------------------

struct CompetitionReportInputs {
    int competitionId = 0;
    QString groupId;          // the event code
    QString competitionName;  // as the window had it when it opened
    QString eventName;        // the event's text in the window's list
    QString splitOveralls;    // the event's split_overalls: "Y" adds Highland and National winners
    int locale = 0;           // Setting_Locale: how winners' placings are written
    QString machineName;      // for the footer line
};

tr::report::Layout Competition_Report_Layout();

void Fill_Competition_Report(tr::Database &db, tr::report::Report &report, const CompetitionReportInputs &in);

// The call-back sheet ---------------------------------------------------

struct CallbackInputs {
    int competitionId = 0;
    QString groupId;
    QString competitionName;  // the window's competition's name
    QString eventText;        // the event list's current text
    // Premierships and championships call back their first six of each dance
    // only; graded events call back everyone placed in any dance.
    bool placedSixOrBetterOnly = false;
    QString machineName;
};

tr::report::Layout Callback_Report_Layout();

// The call-backs closing a result sheet, graded or three-judge: two line
// breaks, "Callbacks:" and every dancer with a dance result in the event,
// by number, twenty to a line.
QString Callback_Numbers(tr::Database &db, int competitionId, const QString &groupId, bool placedSixOrBetterOnly);

void Fill_Callback_Report(tr::Database &db, tr::report::Report &report, const CallbackInputs &in);

} // namespace tr::scrut::graded
