#include "publishing/forms/PublishingWindows.h"

#include "app/Helpers.h"
#include "platform/gui/MessageBox.h"

namespace tr::publishing {

QString errorText() {
    return QStringLiteral("There was an error. Please take an export of this competition and email it to ") +
           QLatin1String(app::kSupportEmail) + QStringLiteral(" for help");
}

void showError(QWidget *parent) { gui::message(errorText(), QString(), gui::Icon::None, gui::Buttons::Ok, parent); }

void showReport(const report::Report &report, QWidget *owner) {
    // Hook for the report renderer's preview window.
    Q_UNUSED(report);
    Q_UNUSED(owner);
}

} // namespace tr::publishing
