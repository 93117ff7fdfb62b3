#pragma once
// Where the main window opens, decided without a screen at hand.

#include <QList>
#include <QMargins>
#include <QRect>

#include <optional>

namespace tr::shell {

struct MainPlacement {
    QRect normal;           // left, top, width, height in pixels, also when maximised
    bool maximised = false; // nothing saved, or saved maximised: the window opens maximised
};

// `screens` are the available areas, the main screen first. `saved` is the
// place stored: its left and top are the frame's, its width and height the
// window's inside; `frame` is what the window system draws round the inside
// (title bar, borders; nothing while not known), and it is the whole frame
// that must lie on a screen. Nothing saved (or a saved size of nothing):
// maximised on the main screen, with a normal place inside it for when the
// user restores it. Saved maximised: maximised again, restoring to the saved
// place. A saved place wholly within one screen stands. One partly or wholly
// off every screen (saved on a larger or a second screen) keeps its size as
// far as the screen it comes onto holds it, and moves only as far as it
// must: the screen it overlaps most, or the main one. With no screens known
// the saved one stands.
MainPlacement placeMainWindow(const std::optional<QRect> &saved, const QList<QRect> &screens,
                                bool savedMaximised = false, const QMargins &frame = QMargins());

} // namespace tr::shell
