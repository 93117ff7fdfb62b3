#pragma once
// What the publishing windows share: their one error message and how they
// show a sheet.

#include "platform/FailureLog.h"
#include "platform/Report.h"

#include <QString>

#include <functional>

class QWidget;

namespace tr::publishing {

// "There was an error. Please take an export of this competition and email
// it to <support address> for help": shown OK only, untitled.
QString errorText();

// Fills `report` with `fill` and shows it in its own preview window, not
// modal, owned by the main window, so it stays open when the window that
// filled it closes. A failure shows errorText() and is logged at `where`.
// `subject` (an event's, a trophy's name) names the sheet where it is saved
// to a file. False when nothing is shown.
bool showSheet(report::Report &report, const std::function<void(report::Report &)> &fill, QWidget *owner,
               const FailureContext &where, const QString &subject = QString());

} // namespace tr::publishing
