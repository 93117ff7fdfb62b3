#pragma once
// The teachers' trophy: the Reports menu command that fills the report of the
// ten best teachers of the current competition and shows it. It has no window
// of its own.

#include "platform/Report.h"

class QWidget;

namespace tr::publishing {

// Fills the report (DataReport9) afresh and shows it; returns it, or nullptr
// when it could not be filled (the user has been told).
const report::Report *Teachers_Trophy_Report(QWidget *parent);

} // namespace tr::publishing
