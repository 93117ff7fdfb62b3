#include "shell/MainPlacement.h"

#include <algorithm>

namespace tr::shell {

namespace {

qint64 overlap(const QRect &a, const QRect &b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

} // namespace

MainPlacement Place_Main_Window(const std::optional<QRect> &saved, const QList<QRect> &screens) {
    const bool usable = saved && saved->width() > 0 && saved->height() > 0;
    if (screens.isEmpty())
        return {usable ? *saved : QRect(0, 0, 800, 600), !usable};
    if (!usable) {
        // Restored from maximised, it keeps a tenth of the screen free all round.
        const QRect &area = screens.first();
        return {area.adjusted(area.width() / 10, area.height() / 10, -area.width() / 10, -area.height() / 10), true};
    }
    const QRect r = *saved;
    if (std::any_of(screens.begin(), screens.end(), [&r](const QRect &s) { return s.contains(r); }))
        return {r, false};
    const QRect area = *std::max_element(screens.begin(), screens.end(), [&r](const QRect &a, const QRect &b) {
        return overlap(a, r) < overlap(b, r);
    });
    // max_element keeps the first of equals: no overlap at all gives the main screen.
    const QSize size = r.size().boundedTo(area.size());
    const int left = std::clamp(r.left(), area.left(), area.left() + area.width() - size.width());
    const int top = std::clamp(r.top(), area.top(), area.top() + area.height() - size.height());
    return {QRect(QPoint(left, top), size), false};
}

} // namespace tr::shell
