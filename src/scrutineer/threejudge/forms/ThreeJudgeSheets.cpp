/*
 * Builds the premiership report event that the three-judge windows print by, and runs their sheets
 * and cross-check through the shared report and crosscheck code. showOrPrintSheet wraps a layout
 * and a fill callback into a Report and turns the outcome into true or false. The call-back sheet
 * and the cross-check first copy the fields they need out of the ReportEvent into their own input
 * types.
 */
#include "scrutineer/threejudge/forms/ThreeJudgeSheets.h"

#include "app/Helpers.h"
#include "app/State.h"
#include "platform/gui/ReportRender.h"
#include "scrutineer/graded/GradedReports.h"

namespace tr::scrut::threejudge {

using namespace tr::scrut::premiership;

ReportEvent threeJudgeReportEvent(int competitionId, const QString &competitionName, const QString &eventCode,
                                  const QString &eventText, int overallPrizes) {
    using namespace tr::app;
    ReportEvent e;
    e.competitionId = competitionId;
    e.competitionName = competitionName;
    e.eventCode = eventCode;
    e.eventText = eventText;
    e.overallPrizes = overallPrizes;
    // The settings are read each time an event is built, so a sheet uses the values in force when
    // its button is pressed.
    e.judgesPoints = Setting_Judges_Points;
    e.showAddress = Setting_Show_Address;
    e.locale = Setting_Locale;
    e.machineName = Get_Machine_Name();
    return e;
}

bool showOrPrintSheet(const tr::report::Layout &layout, const std::function<void(tr::report::Report &)> &fill,
                      bool print, QWidget *parent, const tr::FailureContext &where, const QString &eventText) {
    tr::report::Report report(layout);
    tr::report::SheetOptions options{where};
    options.subject = eventText;
    const auto outcome = tr::report::showOrPrint(report, fill, print, parent, options);
    // Any outcome other than Shown or Printed gives false.
    return outcome == tr::report::ReportOutcome::Shown || outcome == tr::report::ReportOutcome::Printed;
}

bool showOrPrintCallbackSheet(tr::Database &db, const ReportEvent &event, bool print, QWidget *parent,
                              const tr::FailureContext &where) {
    graded::CallbackInputs in;
    in.competitionId = event.competitionId;
    in.groupId = event.eventCode;
    in.competitionName = event.competitionName;
    in.eventText = event.eventText;
    in.placedSixOrBetterOnly = true;
    in.machineName = event.machineName;
    return showOrPrintSheet(
        graded::Callback_Report_Layout(), [&](tr::report::Report &r) { graded::Fill_Callback_Report(db, r, in); },
        print, parent, where, event.eventText);
}

tr::crosscheck::CheckFound checkThreeJudgeResults(const ReportEvent &event, QWidget *parent) {
    // The boxes name each dance as the window's buttons do.
    tr::crosscheck::DanceNames shown;
    // Keys are the dance ids as decimal text, so id 12 becomes "12". danceNames must have an entry
    // at every index of danceIds.
    for (size_t k = 0; k < event.danceIds.size(); ++k)
        shown[QString::number(event.danceIds[k])] = event.danceNames[k];
    return tr::crosscheck::checkResults(
        {event.competitionId, event.competitionName, event.eventCode, event.eventText, shown},
        tr::crosscheck::CheckKind::ThreeJudge, parent);
}

} // namespace tr::scrut::threejudge
