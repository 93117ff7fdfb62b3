/*
 * Tests LayoutScaler, which records a design layout together with the inner size it was made for.
 * It rescales each control from that record instead of from its current rectangle, taking only the
 * kept parts from where the control is now. The tests check keep rules, round trips that leave no
 * drift, edges that still meet, and the conditions under which scaling is refused. They also cover
 * ScaleRules' defaults per control kind and smallestWhole, the least window size before a kept
 * control collides or is cut off.
 */
#include "ui/LayoutScaler.h"

#include <gtest/gtest.h>

using tr::ui::LayoutScaler;

namespace {

// One check: the keep flags, the target inner size, and the rectangle expected for stored control
// 0.
struct ScaleCase {
    const char *what;
    unsigned keep;
    QSize to;
    QRect expected;
};

} // namespace

TEST(LayoutScaler, ScalesFromTheStoredLayoutKeepingWhatTheRulesKeep) {
    LayoutScaler s;
    const QRect stored(10, 20, 100, 30);
    s.store({stored}, 400, 300);
    // `current` differs from the stored rect, as after an earlier rescale.
    const QRect current(33, 44, 77, 25);
    // For example, 800 is twice the stored width of 400, so left 10 becomes 20 and width 100
    // becomes 200. KeepSize takes 77x25 from current, and KeepLeftAndSize also takes left 33.
    const ScaleCase cases[] = {
        {"twice as wide scales left and width", tr::ui::KeepNothing, {800, 300}, {20, 20, 200, 30}},
        {"twice as high scales top and height", tr::ui::KeepNothing, {400, 600}, {10, 40, 100, 60}},
        {"a button moves but keeps its size", tr::ui::KeepSize, {800, 600}, {20, 40, 77, 25}},
        {"a button that only moves vertically", tr::ui::KeepLeftAndSize, {800, 600}, {33, 40, 77, 25}},
        {"a combo box keeps its height", tr::ui::KeepHeight, {800, 600}, {20, 40, 200, 25}},
        {"half size", tr::ui::KeepNothing, {200, 150}, {5, 10, 50, 15}},
        {"back at the stored size", tr::ui::KeepNothing, {400, 300}, stored},
    };
    for (const ScaleCase &c : cases) {
        EXPECT_EQ(s.scaled(0, current, c.keep, c.to.width(), c.to.height()), c.expected) << c.what;
    }
}

TEST(LayoutScaler, ThereAndBackReturnsEveryControlWithoutDrift) {
    LayoutScaler s;
    const std::vector<QRect> layout = {{7, 9, 33, 21}, {101, 57, 13, 3}, {0, 0, 399, 299}};
    s.store(layout, 400, 300);
    std::vector<QRect> now = layout;
    // Each step feeds the previous result back in, yet KeepNothing takes nothing from it, so the
    // return to 400x300 reproduces the layout exactly.
    for (QSize size : {QSize(613, 477), QSize(401, 299), QSize(1000, 999), QSize(400, 300)})
        for (int i = 0; i < s.count(); ++i)
            now[size_t(i)] = s.scaled(i, now[size_t(i)], tr::ui::KeepNothing, size.width(), size.height());
    EXPECT_EQ(now, layout);
}

TEST(LayoutScaler, NothingScalesWithoutAStoredLayoutOrWithAZeroSize) {
    LayoutScaler s;
    EXPECT_FALSE(s.canScale(400, 300)) << "nothing stored yet";
    // Storing again replaces the earlier record, so the later store with a real width enables
    // scaling.
    s.store({{1, 1, 1, 1}}, 0, 300);
    EXPECT_FALSE(s.canScale(400, 300)) << "stored with no inner width";
    s.store({{1, 1, 1, 1}}, 400, 300);
    EXPECT_TRUE(s.canScale(400, 300));
    EXPECT_FALSE(s.canScale(0, 300)) << "no inner area now";
}

TEST(LayoutScaler, RulesKeepByKindOfControl) {
    tr::ui::ScaleRules chooser; // defaults: buttons keep size, combos keep height
    EXPECT_EQ(chooser.keepFor(tr::ui::ControlKind::CommandButton), unsigned(tr::ui::KeepSize));
    EXPECT_EQ(chooser.keepFor(tr::ui::ControlKind::ComboBox), unsigned(tr::ui::KeepHeight));
    EXPECT_EQ(chooser.keepFor(tr::ui::ControlKind::TextBox), unsigned(tr::ui::KeepNothing));
    EXPECT_EQ(chooser.keepFor(tr::ui::ControlKind::Other), unsigned(tr::ui::KeepNothing));
}

// Rounding each end on its own: controls that meet in the design meet at
// every size, never a pixel over each other.
TEST(LayoutScaler, ControlsThatMeetStillMeetAtEverySize) {
    LayoutScaler s;
    // The first control ends at x 86 and y 88, exactly where the second begins, so both shared
    // edges are scaled from the same stored value and must round to the same pixel.
    s.store({{16, 72, 70, 16}, {86, 88, 70, 16}}, 457, 331);
    for (int w = 200; w <= 2000; w += 7) {
        const int h = w * 3 / 4;
        // An empty current rectangle is enough, because KeepNothing takes nothing from it.
        const QRect a = s.scaled(0, {}, tr::ui::KeepNothing, w, h);
        const QRect b = s.scaled(1, {}, tr::ui::KeepNothing, w, h);
        ASSERT_EQ(a.x() + a.width(), b.x()) << w << "x" << h;
        ASSERT_EQ(a.y() + a.height(), b.y()) << w << "x" << h;
    }
}

namespace {

struct WholeCase {
    const char *what;
    std::vector<QRect> recorded;
    std::vector<tr::ui::PlacedControl> now;
    QSize smallest;
};

} // namespace

// How far a window of 400 by 300 may shrink before a control that keeps its
// place or size is drawn over another or cut off: that control sets the limit.
TEST(LayoutScaler, SmallestWholeSizeIsSetByWhatKeepsItsPlace) {
    using tr::ui::KeepAll;
    using tr::ui::KeepHeight;
    using tr::ui::KeepNothing;
    // Worked case: the fixed button spans 10 to 90 across and keeps a margin of at most 4, so 90+4
    // gives 94 and 120+30+4 gives 154. For the combo box, the gap between its scaled top and the
    // frame's bottom is 40*h/300, and it must hold 30 plus a margin of 4, so h is 255.
    const WholeCase cases[] = {
        {"everything scales: no limit",
         {{10, 10, 100, 100}, {10, 120, 80, 30}},
         {{{10, 10, 100, 100}, KeepNothing, -1}, {{10, 120, 80, 30}, KeepNothing, -1}},
         {0, 0}},
        {"a fixed button stays inside the window, with its margin up to 4 pixels",
         {{10, 10, 100, 100}, {10, 120, 80, 30}},
         {{{10, 10, 100, 100}, KeepNothing, -1}, {{10, 120, 80, 30}, KeepAll, -1}},
         {94, 154}},
        {"a scaled frame below a fixed button stays clear of it",
         {{5, 100, 120, 30}, {5, 140, 200, 50}},
         {{{5, 100, 120, 30}, KeepAll, -1}, {{5, 140, 200, 50}, KeepNothing, -1}},
         {129, 281}},
        {"apart both ways: kept apart the way that costs fewer pixels",
         {{0, 0, 50, 50}, {100, 100, 50, 50}},
         {{{0, 0, 50, 50}, KeepAll, -1}, {{100, 100, 50, 50}, KeepNothing, -1}},
         {54, 153}},
        {"a combo box keeps its height inside a frame that scales",
         {{0, 0, 200, 100}, {10, 60, 100, 30}},
         {{{0, 0, 200, 100}, KeepNothing, -1}, {{10, 60, 100, 30}, KeepHeight, 0}},
         {0, 255}},
        {"buttons laid over their frame by design set no limit between them",
         {{0, 0, 200, 200}, {10, 10, 50, 30}},
         {{{0, 0, 200, 200}, KeepNothing, -1}, {{10, 10, 50, 30}, KeepAll, -1}},
         {64, 44}},
        {"a kept control moved since it was recorded limits from where it is",
         {{5, 100, 120, 30}, {5, 250, 200, 40}},
         {{{5, 200, 120, 30}, KeepAll, -1}, {{5, 250, 200, 40}, KeepNothing, -1}},
         {129, 278}},
        {"a window that never rescales holds all its controls",
         {{10, 10, 100, 100}, {300, 250, 50, 30}},
         {{{10, 10, 100, 100}, KeepAll, -1}, {{300, 250, 50, 30}, KeepAll, -1}},
         {354, 284}},
        {"one cut off already at the stored size is no limit",
         {{350, 10, 100, 20}},
         {{{350, 10, 100, 20}, KeepAll, -1}},
         {0, 34}},
    };
    for (const WholeCase &c : cases) {
        LayoutScaler s;
        s.store(c.recorded, 400, 300);
        EXPECT_EQ(s.smallestWhole(c.now), c.smallest) << c.what;
    }
    // With nothing stored the result is an invalid QSize, not the 0 by 0 that means no limit.
    EXPECT_EQ(LayoutScaler().smallestWhole({}), QSize()) << "nothing stored";
}
