/*
 * Produces the premiership event's printable sheets and the results cross-check.
 * Produce_Callback_Sheet copies the event's fields into graded callback inputs. It then hands the
 * graded callback report and a fill step to Produce_Sheet, which shows or prints the report and
 * turns the outcome into a yes or no.
 */
#include "scrutineer/premiership/forms/ThreeJudgeSheets.h"

#include "platform/gui/ReportRender.h"
#include "scrutineer/graded/GradedReports.h"
#include "ui/forms/CrossCheck.h"

namespace tr::scrut::premiership {

bool Produce_Sheet(tr::report::Report &report, const std::function<void(tr::report::Report &)> &fill, bool print,
                   QWidget *parent) {
    const auto outcome = tr::report::showOrPrint(report, fill, print, parent);
    // Only Shown and Printed count as produced; every other outcome returns false.
    return outcome == tr::report::ReportOutcome::Shown || outcome == tr::report::ReportOutcome::Printed;
}

bool Produce_Callback_Sheet(tr::Database &db, const ReportEvent &event, bool print, QWidget *parent) {
    graded::CallbackInputs in;
    in.competitionId = event.competitionId;
    in.groupId = event.eventCode;
    in.competitionName = event.competitionName;
    in.eventText = event.eventText;
    // The callback inputs are set to list only dancers placed six or better.
    in.placedSixOrBetterOnly = true;
    in.machineName = event.machineName;
    // The fill step captures db and in by reference, so it reads them while Produce_Sheet runs and
    // nothing is copied into the report.
    return Produce_Sheet(
        graded::Callback_Report(), [&](tr::report::Report &r) { graded::Fill_Callback_Report(db, r, in); }, print,
        parent);
}

void Check_Three_Judge_Results(const QString &eventText, QWidget *parent) {
    tr::ui::Check_Results(eventText, QStringLiteral("Champ"), parent);
}

} // namespace tr::scrut::premiership
