/*
 * Fits a top-level window into the available area of the screen it opens on. availableAreaFor
 * tries the parent window's screen, then the widget's own, then the primary screen. keepOnScreen
 * shrinks the window to that area, frame included, then centres it over a visible parent window
 * (or else the area) and clamps it so the frame stays inside.
 */
#include "platform/gui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tr::gui {

QRect availableAreaFor(const QWidget *w) {
    const QScreen *screen = nullptr;
    if (w && w->parentWidget())
        screen = w->parentWidget()->window()->screen();
    if (!screen && w)
        screen = w->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void keepOnScreen(QWidget *w) {
    const QRect area = availableAreaFor(w);
    if (!w || area.isEmpty())
        return;
    // Once shown, the frame is the window manager's own; before, an allowance.
    QMargins frame = kFrameAllowance;
    if (w->isVisible()) {
        const QRect outer = w->frameGeometry(), inner = w->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    }
    const QSize most = area.marginsRemoved(frame).size();
    // The minimum size is capped at the room as well before it serves as the floor, so a minimum
    // wider than the area can't push the window out: with 800 twips of room and a minimum of 1000,
    // the floor becomes 800.
    const QSize size = w->size().boundedTo(most).expandedTo(w->minimumSize().boundedTo(most));
    if (w->minimumWidth() > most.width() || w->minimumHeight() > most.height())
        w->setMinimumSize(w->minimumSize().boundedTo(most));
    w->resize(size);

    const QSize outer = size.grownBy(frame);
    QPoint topLeft = area.center() - QPoint(outer.width() / 2, outer.height() / 2);
    if (const QWidget *parent = w->parentWidget() ? w->parentWidget()->window() : nullptr; parent && parent->isVisible())
        topLeft = parent->frameGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2);
    // The upper bound is never below the area's left edge, so a window as wide as the area starts
    // at that edge and std::clamp never gets a high bound under its low one.
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.left() + area.width() - outer.width())));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.top() + area.height() - outer.height())));
    // move() places the frame's corner for a top-level window.
    w->move(topLeft);
}

} // namespace tr::gui
