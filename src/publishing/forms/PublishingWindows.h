#pragma once
// What the publishing windows share: their one error message and the hand-off
// of a filled report to the screen.

#include "platform/Report.h"

#include <QString>

class QWidget;

namespace tr::publishing {

// "There was an error. Please take an export of this competition and email
// it to <support address> for help": shown OK only, untitled.
QString errorText();

// Shows a filled report in its own preview window, not modal, and returns at
// once. The preview keeps its own copy, so the caller may refill its report.
void showReport(const report::Report &report, QWidget *owner);

} // namespace tr::publishing
