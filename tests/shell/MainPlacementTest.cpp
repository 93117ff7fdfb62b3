#include "shell/MainPlacement.h"

#include <gtest/gtest.h>

using tr::shell::MainPlacement;
using tr::shell::placeMainWindow;

namespace {

std::string text(const MainPlacement &p) {
    const QRect &r = p.normal;
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height()) + (p.maximised ? " maximised" : "");
}

} // namespace

TEST(MainPlacement, TheSavedPlaceStandsOnAScreenAndKeepsItsSizeWhenBroughtOntoOne) {
    // A laptop screen with a panel at the top, and a second screen to its right.
    const QList<QRect> two = {QRect(0, 28, 1366, 740), QRect(1366, 0, 1920, 1080)};
    const QList<QRect> laptop = {QRect(0, 28, 1366, 740)};
    struct Case {
        const char *what;
        std::optional<QRect> saved;
        QList<QRect> screens;
        MainPlacement expected;
    };
    const Case cases[] = {
        {"inside the first screen", QRect(100, 50, 800, 600), two, {QRect(100, 50, 800, 600)}},
        {"exactly its available area", QRect(0, 28, 1366, 740), two, {QRect(0, 28, 1366, 740)}},
        {"inside the second screen", QRect(1500, 100, 1200, 900), two, {QRect(1500, 100, 1200, 900)}},
        // Off-screen: the size stays wherever the screen holds it.
        {"on the second screen, now gone", QRect(1500, 100, 1000, 600), laptop, {QRect(366, 100, 1000, 600)}},
        {"taller than the screen now", QRect(1500, 100, 1000, 900), laptop, {QRect(366, 28, 1000, 740)}},
        {"larger than the screen now", QRect(0, 28, 1920, 1050), laptop, {QRect(0, 28, 1366, 740)}},
        {"under the panel", QRect(100, 0, 800, 600), two, {QRect(100, 28, 800, 600)}},
        {"across both screens, more on the first", QRect(1000, 100, 600, 600), two, {QRect(766, 100, 600, 600)}},
        {"across both screens, more on the second", QRect(1200, 100, 600, 600), two, {QRect(1366, 100, 600, 600)}},
        {"off to the left", QRect(-900, 100, 800, 600), two, {QRect(0, 100, 800, 600)}},
        {"below every screen", QRect(100, 2000, 800, 600), two, {QRect(100, 168, 800, 600)}},
        {"on a screen that does not start at 0, 0", QRect(-900, 100, 800, 600), {QRect(1920, 0, 1280, 1024)},
         {QRect(1920, 100, 800, 600)}},
        // Nothing saved: maximised on the main screen, restoring to a place inside it.
        {"nothing saved", std::nullopt, two, {QRect(136, 102, 1094, 592), true}},
        {"no size", QRect(100, 50, 0, 0), two, {QRect(136, 102, 1094, 592), true}},
        {"no screen known", QRect(5000, 5000, 800, 600), {}, {QRect(5000, 5000, 800, 600)}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(placeMainWindow(c.saved, c.screens)), text(c.expected)) << c.what;
}

// The frame round the window counts: the place saved is the frame's left
// and top and the inside's size, and the whole frame comes onto the screen.
// A place saved maximised opens maximised again, restoring to that place.
TEST(MainPlacement, TheFrameStaysOnTheScreenAndAMaximisedWindowStaysMaximised) {
    const QList<QRect> small = {QRect(0, 0, 1024, 600)};
    const QMargins openbox(1, 24, 1, 4); // a title bar and thin borders
    struct Case {
        const char *what;
        QRect saved;
        bool maximised;
        QMargins frame;
        MainPlacement expected;
    };
    const Case cases[] = {
        {"whole with its frame", QRect(10, 10, 800, 500), false, openbox, {QRect(10, 10, 800, 500)}},
        {"the inside fills the screen", QRect(0, 0, 1024, 600), false, openbox, {QRect(0, 0, 1022, 572)}},
        {"the frame hangs off the bottom", QRect(0, 25, 1024, 575), false, openbox, {QRect(0, 0, 1022, 572)}},
        {"the frame hangs off the right", QRect(300, 20, 724, 400), false, openbox, {QRect(298, 20, 724, 400)}},
        {"frame not known yet", QRect(0, 0, 1024, 600), false, QMargins(), {QRect(0, 0, 1024, 600)}},
        {"maximised, restoring inside the screen", QRect(50, 40, 700, 400), true, QMargins(),
         {QRect(50, 40, 700, 400), true}},
        {"maximised, restoring off the screen", QRect(900, 40, 700, 400), true, openbox,
         {QRect(322, 40, 700, 400), true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(placeMainWindow(c.saved, small, c.maximised, c.frame)), text(c.expected)) << c.what;
}
