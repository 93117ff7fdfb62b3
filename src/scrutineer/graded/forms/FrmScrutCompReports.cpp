// The report and cross-check actions of the graded scrutineering window. Each
// runs after the window's save prologue.
#include "scrutineer/graded/forms/FrmScrutComp.h"

namespace tr::scrut::graded {

// Fills the competition report of the event and shows it (print false) or prints it.
void FrmScrutComp::showCompetitionReport(bool) {}

// Fills the call-back sheet of the event and shows it (print false) or prints it.
void FrmScrutComp::showCallbacks(bool) {}

// Compares this computer's placings of the event with the other computer's file (kind "Comp").
void FrmScrutComp::checkResults() {}

// Offers the folder in txtfile and writes the event's file through the cross-check file window.
void FrmScrutComp::createCompareFile() {}

} // namespace tr::scrut::graded
