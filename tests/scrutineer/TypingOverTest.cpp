// When typing over a dance's stored marks asks first, on the marks as
// stored; the windows' part is in TypedAheadTest.
#include "scrutineer/TypingOver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One edit: data row, column, text, and whether it asks; an answer after it.
struct Edit {
    int row;
    int col;
    const char *text;
    bool asks;
    bool typeOver = false; // the answer, when it asks
};

TEST(TypingOver, AsksOnTheFirstStoredMarkChangedOnceTheTypingReachedTheFirstRow) {
    // Dancers in rows 0 to 2: a number, then one mark; row 2 has none.
    const std::vector<QStringList> stored = {{QStringLiteral("11"), QStringLiteral("71")},
                                             {QStringLiteral("12"), QStringLiteral("D")},
                                             {QStringLiteral("13"), QString()}};
    const struct {
        const char *what;
        std::vector<Edit> edits;
    } cases[] = {
        {"a correction further down", {{1, 1, "5", false}, {2, 1, "6", false}}},
        {"the first row retyped as it was, then a change", {{0, 1, " 71", false}, {1, 1, "5", true}}},
        {"the same mark in another case", {{0, 1, "71", false}, {1, 1, "d", false}}},
        {"an empty cell filled", {{0, 1, "71", false}, {2, 1, "9", false}}},
        {"No asks again at the next change", {{0, 1, "50", true, false}, {0, 1, "50", true, true}, {1, 1, "5", false}}},
        {"Yes lets the rest go on", {{0, 1, "50", true, true}, {1, 1, "5", false}, {0, 1, "60", false}}},
        {"a row the grid didn't show stored", {{0, 1, "71", false}, {3, 1, "5", false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tr::scrut::TypingOver watch;
        watch.stored(stored);
        for (const Edit &e : c.edits) {
            const bool asks = watch.asks(e.row, e.col, QLatin1String(e.text));
            EXPECT_EQ(asks, e.asks) << e.row << " " << e.text;
            if (asks)
                watch.answered(e.typeOver);
        }
    }
}

TEST(TypingOver, MarksStoredAgainAskAfresh) {
    tr::scrut::TypingOver watch;
    watch.stored({{QStringLiteral("11"), QStringLiteral("71")}, {QStringLiteral("12"), QStringLiteral("72")}});
    ASSERT_TRUE(watch.asks(0, 1, QStringLiteral("50")));
    watch.answered(true);
    EXPECT_FALSE(watch.asks(1, 1, QStringLiteral("5")));
    // Stored now: the next sheet typed from the first row is asked about again.
    watch.stored({{QStringLiteral("11"), QStringLiteral("50")}, {QStringLiteral("12"), QStringLiteral("5")}});
    EXPECT_FALSE(watch.asks(1, 1, QStringLiteral("6"))) << "not from the first row";
    EXPECT_TRUE(watch.asks(0, 1, QStringLiteral("40")));
    // A dance shown with no marks asks nothing.
    watch.stored({{QStringLiteral("11"), QString()}, {QStringLiteral("12"), QString()}});
    EXPECT_FALSE(watch.asks(0, 1, QStringLiteral("40")));
    EXPECT_FALSE(watch.asks(1, 1, QStringLiteral("41")));
}

} // namespace
