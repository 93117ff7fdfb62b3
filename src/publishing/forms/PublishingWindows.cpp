/*
 * Builds the publishing windows' shared error text and wraps report::showOrPrint so that a sheet
 * is shown rather than printed, with that text as its failure message.
 */
#include "publishing/forms/PublishingWindows.h"

#include "app/Helpers.h"
#include "platform/gui/ReportRender.h"

#include <QWidget>

namespace tr::publishing {

QString errorText() {
    return QStringLiteral("There was an error. Please take an export of this competition and email it to ") +
           QLatin1String(app::kSupportEmail) + QStringLiteral(" for help");
}

bool showSheet(report::Report &report, const std::function<void(report::Report &)> &fill, QWidget *owner,
               const FailureContext &where, const QString &subject) {
    report::SheetOptions options{where, errorText(), QString(), gui::Icon::None};
    options.subject = subject;
    // The preview is owned by the owner's top-level window, or by nothing when no owner is given.
    options.previewOwner = owner ? owner->window() : nullptr;
    // Only the Shown outcome counts as success; any other outcome gives false.
    return report::showOrPrint(report, fill, false, owner, options) == report::ReportOutcome::Shown;
}

} // namespace tr::publishing
