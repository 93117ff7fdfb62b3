// The one rule for a key that acts: the user's press, never a held key's
// repeats, however the window system sends them; and a deliberate press,
// however quick, always acts.
#include "UserInput.h"

#include "platform/gui/KeyPresses.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One key event at `at` ms: a press or a release of `key`, marked as the
// keyboard's repeat or not.
struct Seen {
    qint64 at;
    QEvent::Type type;
    int key;
    bool repeat = false;
};

constexpr auto press = QEvent::KeyPress;
constexpr auto release = QEvent::KeyRelease;

// Whether each press of `events` acts, in order, as the owner sees them.
std::vector<bool> actsOn(const std::vector<Seen> &events) {
    trtest::HandClock clock;
    tr::gui::KeyPresses presses;
    std::vector<bool> out;
    for (const Seen &s : events) {
        clock.now = s.at;
        const QKeyEvent e(s.type, s.key, Qt::NoModifier, QString(), s.repeat);
        if (s.type == press)
            out.push_back(presses.acts(e));
        presses.see(e);
    }
    return out;
}

TEST(KeyPresses, OnlyTheUsersOwnPressActs) {
    const int a = Qt::Key_Return, b = Qt::Key_1;
    struct Case {
        const char *what;
        std::vector<Seen> events;
        std::vector<bool> acts;
    };
    const Case cases[] = {
        {"a held key's repeats, marked",
         {{0, press, a}, {500, press, a, true}, {533, press, a, true}, {560, release, a}},
         {true, false, false}},
        {"a held key's repeats, unmarked: a release and a press at once",
         {{0, press, a}, {500, release, a}, {500, press, a}, {533, release, a}, {535, press, a}, {560, release, a}},
         {true, false, false}},
        // 25 keys a second: each down 20 ms, 20 ms to the next.
        {"pressed again 20 ms after its release", {{0, press, a}, {20, release, a}, {40, press, a}}, {true, true}},
        // kUnmarkedRepeatMs, measured on Xvfb with openbox and a small Qt
        // window printing each key event's time and isAutoRepeat(): a key
        // held with `xdotool keydown` under `xset r rate 660 25` repeated
        // marked, under `xset r rate 200 60` some repeats came unmarked,
        // the release and the press at the same millisecond every time;
        // `xdotool key --delay 0|1|5` pressed again 0 to 6 ms after the
        // release, `xdotool type --delay 40` 11 to 12 ms after it.
        {"pressed again a moment after its release", {{0, press, a}, {20, release, a}, {26, press, a}}, {true, true}},
        // Rolled keys: the next one pressed before the last one's press again.
        {"another key between ends a repeat pair",
         {{0, press, a}, {20, release, a}, {20, press, b}, {21, press, a}, {40, release, b}},
         {true, true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(actsOn(c.events), c.acts);
    }
}

// A shortcut's handler asks about the last press seen, of its own key.
TEST(KeyPresses, AShortcutAsksAboutTheLastPressOfItsKey) {
    trtest::HandClock clock;
    tr::gui::KeyPresses presses;
    const QKeySequence altU(Qt::AltModifier | Qt::Key_U);
    EXPECT_TRUE(presses.lastActs(altU)) << "none seen";
    presses.see(QKeyEvent(QEvent::ShortcutOverride, Qt::Key_U, Qt::AltModifier));
    EXPECT_TRUE(presses.lastActs(altU));
    presses.see(QKeyEvent(QEvent::ShortcutOverride, Qt::Key_U, Qt::AltModifier, QString(), true));
    EXPECT_FALSE(presses.lastActs(altU)) << "its repeat";
    EXPECT_TRUE(presses.lastActs(QKeySequence(Qt::AltModifier | Qt::Key_C))) << "another key's";
}

} // namespace
