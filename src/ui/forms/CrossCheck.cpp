/*
 * Keeps one set of cross-check services for the whole program, replaced whole by
 * setCrossCheckServices, and passes each call on to its function, throwing std::logic_error when
 * that function is empty.
 */
#include "ui/forms/CrossCheck.h"

#include <stdexcept>

namespace tr::ui {

namespace {
CrossCheckServices &services() {
    // Built on first use, so an install at start-up finds it ready, whatever the order of static
    // initialisation.
    static CrossCheckServices s;
    return s;
}
} // namespace

void setCrossCheckServices(CrossCheckServices s) { services() = std::move(s); }

void Create_Compare_File(QWidget *caller) {
    if (!services().createCompareFile)
        throw std::logic_error("The cross-check file window is not installed");
    services().createCompareFile(caller);
}

void Check_Results(const QString &eventText, const QString &kind, QWidget *parent) {
    if (!services().checkResults)
        throw std::logic_error("The result check is not installed");
    services().checkResults(eventText, kind, parent);
}

} // namespace tr::ui
