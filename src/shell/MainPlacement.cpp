/*
 * Picks the main window's opening place from the saved rectangle and the screens' available areas.
 * A saved place counts only with a positive width and height. Its frame-inclusive rectangle either
 * stands as saved or is shrunk and shifted onto the screen it overlaps most.
 */
#include "shell/MainPlacement.h"

#include <algorithm>

namespace tr::shell {

namespace {

// Area in square pixels, as qint64 so large screens cannot overflow int; disjoint rectangles give
// 0.
qint64 overlap(const QRect &a, const QRect &b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

} // namespace

MainPlacement placeMainWindow(const std::optional<QRect> &saved, const QList<QRect> &screens, bool savedMaximised,
                                const QMargins &frame) {
    const bool usable = saved && saved->width() > 0 && saved->height() > 0;
    if (screens.isEmpty())
        return {usable ? *saved : QRect(0, 0, 800, 600), !usable || savedMaximised};
    if (!usable) {
        // Restored from maximised, it keeps a tenth of the screen free all round.
        const QRect &area = screens.first();
        return {area.adjusted(area.width() / 10, area.height() / 10, -area.width() / 10, -area.height() / 10), true};
    }
    // The frame rectangle is the saved one grown by the margins. For example, margins 8,31,8,8 add
    // 16 by 39.
    const QSize around(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect outer(saved->topLeft(), saved->size() + around);
    if (std::any_of(screens.begin(), screens.end(), [&outer](const QRect &s) { return s.contains(outer); }))
        return {*saved, savedMaximised};
    const QRect area = *std::max_element(screens.begin(), screens.end(), [&outer](const QRect &a, const QRect &b) {
        return overlap(a, outer) < overlap(b, outer);
    });
    // max_element keeps the first of equals: no overlap at all gives the main screen.
    const QSize size = outer.size().boundedTo(area.size());
    // The size is bounded first, so the upper limit never falls below the area's left. For
    // example, area width 1920, outer width 1000 at 1500: clamp(1500, 0, 920) gives 920.
    const int left = std::clamp(outer.left(), area.left(), area.left() + area.width() - size.width());
    const int top = std::clamp(outer.top(), area.top(), area.top() + area.height() - size.height());
    // The frame is taken off again, so the size returned is the inside's.
    return {QRect(QPoint(left, top), size - around), savedMaximised};
}

} // namespace tr::shell
