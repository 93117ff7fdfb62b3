#pragma once
// Where the main window opens, decided without a screen at hand.

#include <QList>
#include <QRect>

namespace tr::shell {

// The saved rectangle (left, top, width, height in pixels) when it lies
// wholly within the available area of one of `screens`, so that a position
// saved on a larger or a second screen never puts the window out of sight;
// otherwise `fallback`, itself brought onto the first screen when even it
// lies outside every one. With no screens known the saved one stands.
QRect Fit_Main_Window(const QRect &saved, const QList<QRect> &screens, const QRect &fallback);

} // namespace tr::shell
