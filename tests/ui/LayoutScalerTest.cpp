#include "ui/LayoutScaler.h"

#include <gtest/gtest.h>

using tr::ui::LayoutScaler;

namespace {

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
    for (QSize size : {QSize(613, 477), QSize(401, 299), QSize(1000, 999), QSize(400, 300)})
        for (int i = 0; i < s.count(); ++i)
            now[size_t(i)] = s.scaled(i, now[size_t(i)], tr::ui::KeepNothing, size.width(), size.height());
    EXPECT_EQ(now, layout);
}

TEST(LayoutScaler, NothingScalesWithoutAStoredLayoutOrWithAZeroSize) {
    LayoutScaler s;
    EXPECT_FALSE(s.canScale(400, 300)) << "nothing stored yet";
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
