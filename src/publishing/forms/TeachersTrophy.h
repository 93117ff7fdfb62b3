#pragma once
// The teachers' trophy: the Reports menu command that fills the report of the
// ten best teachers of a competition (the current one, when the menu runs it)
// and shows it. It has no window of its own.

#include "publishing/Publishing.h"

class QWidget;

namespace tr::publishing {

// Fills the report (DataReport9) of `competition` afresh and shows it; its
// preview holds the only copy. False when it could not be filled (the user
// has been told).
bool teachersTrophyReport(QWidget *parent, const Competition &competition);

} // namespace tr::publishing
