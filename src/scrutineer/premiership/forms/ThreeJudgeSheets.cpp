#include "scrutineer/premiership/forms/ThreeJudgeSheets.h"

#include "platform/gui/ReportRender.h"

#include <stdexcept>

namespace tr::scrut::premiership {

bool Produce_Sheet(tr::report::Report &report, const std::function<void(tr::report::Report &)> &fill, bool print,
                   QWidget *parent) {
    const auto outcome = tr::report::showOrPrint(report, fill, print, parent);
    return outcome == tr::report::ReportOutcome::Shown || outcome == tr::report::ReportOutcome::Printed;
}

bool Produce_Callback_Sheet(tr::Database &, const ReportEvent &, bool, QWidget *) {
    throw std::logic_error("The call-back sheet is not available");
}

void Check_Three_Judge_Results(const QString &, QWidget *) {
    throw std::logic_error("The cross-check comparison is not available");
}

} // namespace tr::scrut::premiership
