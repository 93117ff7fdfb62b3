// A number typed into any window is read one way: the marks of both
// scrutineering windows, the competitor grid, the check-in desk and the
// events grid take the same texts as numbers and refuse the same others.
#include "entries/CheckIn.h"
#include "entries/Competitors.h"
#include "platform/NumberFormat.h"
#include "scrutineer/graded/MarksEntry.h"
#include "scrutineer/threejudge/ThreeJudgeMarks.h"
#include "setup/AgeGroups.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString kNotANumber = QStringLiteral("Invalid Number! Re-enter or Hit <Escape> to exit");

// Whether each way in took the text for a number (whatever it then thought of
// its size or sign).
struct Readings {
    bool gradedMark, threeJudgeMark, number, age, fee, deskSearch, deskAge, prizes;
};

Readings readings(const QString &text) {
    using namespace tr::entries;
    auto cellIsNumber = [&text](int col) {
        const auto p = checkCompetitorCell(col, text, {});
        return !p || p->text != kNotANumber;
    };
    const auto prizes = tr::setup::checkAgeGroupCell(tr::setup::AgeGroupCol::Prizes, text, {});
    return {tr::scrut::graded::Mark_Refusal(text) != kNotANumber,
            tr::scrut::threejudge::Check_Mark(text).result != tr::scrut::threejudge::MarkCheck::NotANumber,
            cellIsNumber(ColNumber),
            cellIsNumber(ColAge),
            cellIsNumber(ColFee),
            parseSearchNumber(text).has_value(),
            ageValue(text).has_value(),
            !prizes || prizes->text != kNotANumber};
}

TEST(TypedNumbers, EveryWindowReadsTheSameTextsAsNumbers) {
    struct Case {
        const char *text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"75", 75},         {" 75 ", 75},        {"90.5", 90.5},     {".5", 0.5},       {"5.", 5},
        {"+5", 5},          {"-0", 0},           {"007", 7},         {"1e2", {}},       {"1E2", {}},
        {"7,5", {}},        {"1,000", {}},       {"(5)", {}},        {"0x10", {}},      {"inf", {}},
        {"nan", {}},        {"5..0", {}},        {".", {}},          {"+", {}},         {"5 5", {}},
        {"--5", {}},        {"5-", {}},          {"\u0663", {}},     {"\uff15", {}},    {"½", {}},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        const std::optional<double> v = tr::readTypedNumber(text);
        ASSERT_EQ(v, c.value);
        const bool n = c.value.has_value();
        const Readings r = readings(text);
        EXPECT_EQ(r.gradedMark, n) << "graded mark";
        EXPECT_EQ(r.threeJudgeMark, n) << "three-judge mark";
        EXPECT_EQ(r.number, n) << "competitor number";
        EXPECT_EQ(r.age, n) << "age";
        EXPECT_EQ(r.fee, n) << "fee";
        EXPECT_EQ(r.deskSearch, n) << "desk search number";
        EXPECT_EQ(r.deskAge, n) << "desk age";
        EXPECT_EQ(r.prizes, n) << "prizes";
        if (n) {
            // Both mark kinds store what was typed, fraction and all.
            EXPECT_EQ(tr::scrut::graded::Mark_Value(text), QVariant(*c.value));
            EXPECT_EQ(tr::scrut::threejudge::Check_Mark(text).value, *c.value);
        }
    }
}

} // namespace
