#pragma once
// Top-level windows (previews, About, message boxes) open inside the screen's
// available area: a window taller than a small screen would otherwise put
// its lower edge, scroll bar or buttons out of reach.

#include <QMargins>
#include <QRect>

class QWidget;

namespace tr::gui {

// Room a window manager's frame takes around a window not yet shown, when
// the real frame is not known yet.
inline constexpr QMargins kFrameAllowance{8, 32, 8, 8};

// The available area (panels left out) of the screen `w` opens on: its
// parent window's screen, else its own.
QRect availableAreaFor(const QWidget *w);

// Shrinks the top-level `w` to fit that area with its frame (never below
// what the area allows) and moves it, centred over its parent window when it
// has one, so that the whole frame lies inside the area.
void keepOnScreen(QWidget *w);

} // namespace tr::gui
