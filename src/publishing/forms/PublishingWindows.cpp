#include "publishing/forms/PublishingWindows.h"

#include "app/Helpers.h"
#include "platform/gui/ReportRender.h"

#include <QWidget>

namespace tr::publishing {

QString errorText() {
    return QStringLiteral("There was an error. Please take an export of this competition and email it to ") +
           QLatin1String(app::kSupportEmail) + QStringLiteral(" for help");
}

void showReport(const report::Report &report, QWidget *owner) {
    // Owned by the main window, so the preview stays open when the window
    // that filled it closes.
    report::showPreview(report, owner ? owner->window() : nullptr);
}

} // namespace tr::publishing
