#pragma once
// What the report and check buttons of the premiership and championship
// windows do once their save prologue has passed: fill a sheet and show or
// print it, or compare the event's placings with the other computer's file.
// A failure shows "There has been an error udating this result. Please
// retry!" ("Validation Error") and nothing is shown or printed.

#include "crosscheck/forms/CheckResults.h"
#include "platform/Database.h"
#include "platform/FailureLog.h"
#include "platform/Report.h"
#include "scrutineer/premiership/PremiershipReports.h"

#include <QString>

#include <functional>

class QWidget;

namespace tr::scrut::threejudge {

// The sheets' event: the window's competition and event under `eventText`,
// with the settings they print by; the window adds its dances and their names.
premiership::ReportEvent threeJudgeReportEvent(int competitionId, const QString &competitionName,
                                               const QString &eventCode, const QString &eventText, int overallPrizes);

// Fills a report of `layout` with `fill`, then shows or prints it; a failure
// is logged at `where` (the window's competition and event). `eventText`
// names the sheet's event where it is saved to a file.
// False when the fill or the output failed, or the print was cancelled.
bool showOrPrintSheet(const tr::report::Layout &layout, const std::function<void(tr::report::Report &)> &fill,
                      bool print, QWidget *parent, const tr::FailureContext &where, const QString &eventText);

// The call-back sheet of a three-judge event: the dancers placed first to
// sixth in at least one dance.
bool showOrPrintCallbackSheet(tr::Database &db, const premiership::ReportEvent &event, bool print, QWidget *parent,
                              const tr::FailureContext &where);

// Compares the event's stored placings with the other computer's file named
// by its text (judges' and dances' placings); the outcome is shown
// and returned with the two sides' texts of a difference.
tr::crosscheck::CheckFound checkThreeJudgeResults(const premiership::ReportEvent &event, QWidget *parent);

} // namespace tr::scrut::threejudge
