#include "shell/MainPlacement.h"

#include <algorithm>

namespace tr::shell {

QRect Fit_Main_Window(const QRect &saved, const QList<QRect> &screens, const QRect &fallback) {
    if (screens.isEmpty())
        return saved;
    const auto fits = [&screens](const QRect &r) {
        return r.isValid() && std::any_of(screens.begin(), screens.end(), [&r](const QRect &s) { return s.contains(r); });
    };
    if (fits(saved))
        return saved;
    if (fits(fallback))
        return fallback;
    // The default place is off every screen too (a first screen that does not
    // start at 0, 0): the same offset from the first screen's corner.
    const QRect &area = screens.first();
    QRect r(area.topLeft() + fallback.topLeft(), fallback.size().boundedTo(area.size()));
    if (!area.contains(r))
        r.moveTopLeft(area.topLeft());
    return r;
}

} // namespace tr::shell
