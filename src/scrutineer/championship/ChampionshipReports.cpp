/*
 * Adapts the premiership's fillers to a championship by replacing the event's dance ids with
 * kDances before each fill.
 */
#include "scrutineer/championship/ChampionshipReports.h"

namespace tr::scrut::championship {

namespace prem = tr::scrut::premiership;

namespace {
// Taken by value, so the caller's event keeps its own danceIds.
prem::ReportEvent onFixedDances(prem::ReportEvent event) {
    event.danceIds = kDances;
    return event;
}
} // namespace

void Fill_Championship_Result_Sheet(tr::report::Report &report, tr::Database &db, const prem::ReportEvent &event) {
    prem::Fill_Championship_Report(report, db, onFixedDances(event));
}

void Fill_Judges_Report(tr::report::Report &report, tr::Database &db, const prem::ReportEvent &event) {
    prem::Fill_Judges_Report(report, db, onFixedDances(event), prem::Variant::Championship);
}

} // namespace tr::scrut::championship
