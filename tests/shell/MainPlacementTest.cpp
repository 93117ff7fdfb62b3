#include "shell/MainPlacement.h"

#include <gtest/gtest.h>

using tr::shell::Fit_Main_Window;

namespace {

std::string text(const QRect &r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

} // namespace

TEST(MainPlacement, TheSavedPlaceStandsOnlyWhereItLiesWhollyOnAScreen) {
    const QRect fallback(67, 67, 433, 433);
    // A laptop screen with a panel at the top, and a second screen to its right.
    const QList<QRect> two = {QRect(0, 28, 1366, 740), QRect(1366, 0, 1920, 1080)};
    struct Case {
        const char *what;
        QRect saved;
        QList<QRect> screens;
        QRect expected;
    };
    const Case cases[] = {
        {"inside the first screen", QRect(100, 50, 800, 600), two, QRect(100, 50, 800, 600)},
        {"exactly its available area", QRect(0, 28, 1366, 740), two, QRect(0, 28, 1366, 740)},
        {"inside the second screen", QRect(1500, 100, 1200, 900), two, QRect(1500, 100, 1200, 900)},
        {"on the second screen, now gone", QRect(1500, 100, 1200, 900), {QRect(0, 28, 1366, 740)}, fallback},
        {"larger than the screen now", QRect(0, 28, 1920, 1050), {QRect(0, 28, 1366, 740)}, fallback},
        {"under the panel", QRect(100, 0, 800, 600), two, fallback},
        {"across both screens", QRect(1000, 100, 800, 600), two, fallback},
        {"off to the left", QRect(-900, 100, 800, 600), two, fallback},
        {"below every screen", QRect(100, 2000, 800, 600), two, fallback},
        {"no size", QRect(100, 50, 0, 0), two, fallback},
        {"no screen known", QRect(5000, 5000, 800, 600), {}, QRect(5000, 5000, 800, 600)},
        // The default place itself off the only screen: brought onto it.
        {"default off a screen at an offset", QRect(-900, 100, 800, 600), {QRect(1920, 0, 1280, 1024)},
         QRect(1987, 67, 433, 433)},
        {"default larger than a tiny screen", QRect(-900, 100, 800, 600), {QRect(0, 0, 300, 200)},
         QRect(0, 0, 300, 200)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(Fit_Main_Window(c.saved, c.screens, fallback)), text(c.expected)) << c.what;
}
