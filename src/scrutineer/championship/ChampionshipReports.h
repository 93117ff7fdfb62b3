#pragma once
// The championship's own result sheet and judges' results. A championship
// always reports its dances 1 to 4, in that order, under the event's display
// names; otherwise the sheets are the premiership's, filled by the same code.

#include "scrutineer/premiership/PremiershipReports.h"

#include <array>

namespace tr::scrut::championship {

// The four dances every championship is marked in.
inline constexpr std::array<int, 4> kDances = {1, 2, 3, 4};

// The result sheet of the event's dances 1 to 4 (whatever `event.danceIds` says).
void Fill_Championship_Result_Sheet(tr::report::Report &report, tr::Database &db,
                                   const tr::scrut::premiership::ReportEvent &event);

// The judges' results of the event's dances 1 to 4; every dance's list ends
// with two line breaks.
void Fill_Judges_Report(tr::report::Report &report, tr::Database &db,
                        const tr::scrut::premiership::ReportEvent &event);

} // namespace tr::scrut::championship
