/*
 * Checks the free helpers of tr::app, one table of cases at a time. Each case gives the inputs and
 * the value expected, and a failure reports the input beside the mismatch. The helpers keep no
 * state, so the tests run in any order. Only the file checks touch the disk, and only inside a
 * temporary folder that goes when the test ends. Random draws are checked by range, size and
 * distinctness, never by exact value.
 */
#include "app/Helpers.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace tr::app;

TEST(Helpers, NullToDefault) {
    const QVariant null;
    EXPECT_EQ(Null_To_Default(null, 0), QVariant(0));
    EXPECT_EQ(Null_To_Default(QVariant(qlonglong(7)), 0).typeId(), QMetaType::LongLong); // numbers stay numbers
    // An empty QString inside a QVariant is not null, so it comes back as it is rather than being
    // replaced by "x".
    EXPECT_EQ(Null_To_Default(QVariant(QString()), QStringLiteral("x")), QVariant(QString()));
}

TEST(Helpers, FormatAddressLines) {
    const QString dots(77, '.');
    // The all-empty result is three fields of 77 characters: "Address" (7) plus 70 dots makes the
    // first, as the last line of this test confirms.
    const QString blank = QStringLiteral("Address") + QString(70, '.') + "|" + dots + "|" + dots;
    struct Case {
        QVariant a1, a2, town, pc;
        QString expected;
    } cases[] = {
        {"1 High St", "Flat 2", "Perth", "PH1 1AA", "1 High St|Flat 2|Perth PH1 1AA"},
        {"", "", "Perth", "PH1 1AA", "Perth PH1 1AA||"},
        {"", "", "", "PH1 1AA", " PH1 1AA||"},          // a line that starts with a blank
        {"", "", "Perth", "", "Perth||"},                // no trailing blank
        {"1 High St", "", "Perth", "", "1 High St|Perth|"},
        {"", "Flat 2", "Perth", "", "Flat 2|Perth|"},
        {"", "Flat 2", "", "", "Flat 2||"},
        {"1 High St", "", "", "", "1 High St||"},
        {QVariant(), QVariant(), "Perth", QVariant(), "Perth||"}, // NULLs count as empty
        {"", "", "", "", blank},
        {QVariant(), QVariant(), QVariant(), QVariant(), blank},
    };
    for (const Case &c : cases) {
        const QString got = Format_Address_Lines(c.a1, c.a2, c.town, c.pc);
        EXPECT_EQ(got, c.expected);
        // Whatever parts are empty, the result always has exactly two separators, so three lines:
        // a missing town and postcode leave empty trailing fields, as in "1 High St||".
        EXPECT_EQ(got.count('|'), 2) << got.toStdString();
    }
    EXPECT_EQ(blank.section('|', 0, 0).size(), 77);
}

TEST(Helpers, PlacingLabelInBothLocales) {
    struct Case {
        int placing, locale;
        QString expected;
    } cases[] = {
        {1, 0, "1"}, {2, 0, "2"}, {20, 0, "20"},
        {1, 1, "Win"}, {2, 1, "1RU"}, {19, 1, "18RU"}, {20, 1, ""}, {0, 1, ""}, {-1, 1, ""},
        {1, 5, "Win"}, // any locale but 0 is International
    };
    // Locale 0 labels by the number itself; any other locale gives Win for 1 and (placing − 1)RU
    // up to 19, so 19 gives 18RU, and an empty label for 20 and above, for 0 and for negatives.
    for (const Case &c : cases)
        EXPECT_EQ(Placing_Label(c.placing, c.locale), c.expected) << c.placing << " " << c.locale;
}

TEST(Helpers, FileAndFolderExist) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/a.txt";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // File_Exists is true only for a file and Folder_Exists only for a folder; each is false for
    // the other kind, for a missing path and for an empty path.
    EXPECT_TRUE(File_Exists(file));
    EXPECT_FALSE(File_Exists(dir.path()));
    EXPECT_FALSE(File_Exists(dir.path() + "/missing"));
    EXPECT_TRUE(Folder_Exists(dir.path()));
    EXPECT_FALSE(Folder_Exists(file));
    EXPECT_FALSE(Folder_Exists(dir.path() + "/missing"));
    EXPECT_FALSE(Folder_Exists(QString()));
    EXPECT_FALSE(File_Exists(QString()));
}

TEST(Helpers, HasDuplicatesIgnoresCase) {
    struct Case {
        QStringList values;
        bool expected;
    } cases[] = {
        {{"U12", "u12"}, true},
        {{"U12"}, false},
        {{}, false},
        {{"U12", "U13", "O15"}, false},
        {{"A", "B", "A"}, true},
    };
    // Texts are compared ignoring case, so "U12" and "u12" count as one value; an empty or
    // one-item list never has duplicates.
    for (const Case &c : cases)
        EXPECT_EQ(Has_Duplicates(c.values), c.expected) << c.values.join(',').toStdString();
    EXPECT_TRUE(Has_Duplicates(QVariantList{1, QStringLiteral("1")})); // compared as text
}

TEST(Helpers, RandomValues) {
    // The arguments run high, low, count, unique: forty distinct values drawn from 1..1000.
    const std::vector<int> v = Random_Values(1000, 1, 40, true);
    ASSERT_EQ(v.size(), 40u);
    QSet<int> seen;
    for (int x : v) {
        EXPECT_GE(x, 1);
        EXPECT_LE(x, 1000);
        seen.insert(x);
    }
    EXPECT_EQ(seen.size(), 40);

    struct Case {
        int high, low, count;
        bool unique;
        size_t size;
    } cases[] = {
        {5, 1, 7, false, 0},  // more than the range allows
        {5, 1, 6, true, 0},   // a unique draw runs dry
        {5, 1, 6, false, 6},  // with repeats one more than the range is allowed
        {5, 1, 5, true, 5},
        {5, 1, 0, true, 0},
    };
    // A draw that can't be made gives an empty vector, not a short one: from 1..5, six unique
    // values or seven with repeats give size 0, while six with repeats is allowed.
    for (const Case &c : cases)
        EXPECT_EQ(Random_Values(c.high, c.low, c.count, c.unique).size(), c.size)
            << c.high << " " << c.low << " " << c.count;

    // A unique draw of the whole range is a permutation of it.
    std::vector<int> all = Random_Values(5, 1, 5, true);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(Helpers, RandomIntCoversItsRangeOnly) {
    QSet<int> seen;
    // Two thousand draws from 1..6 must reach all six values and never step outside; a range of a
    // single value can only return that value.
    for (int i = 0; i < 2000; ++i) {
        const int v = Random_Int(6, 1);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6);
    EXPECT_EQ(Random_Int(3, 3), 3);
}

TEST(Helpers, IncrementCode) {
    struct Case {
        QString code, next;
    } cases[] = {
        {"U12", "U13"}, {"A9", "AA"}, {"AZ", "B0"}, {"9ZZ", "A00"}, {"ZZ", "00"}, {"p1", "P2"},
        {"Z", "0"},     {"", ""},     {"U9Z", "UA0"}, {"0", "1"},   {"Y", "Z"},   {"u-", "U."},
    };
    // The last character steps through 0-9 then A-Z and wraps from Z to 0 with a carry to the
    // left, and the result is uppercased: 9ZZ gives A00, and ZZ wraps to 00 at the same length. A
    // character outside 0-9 and A-Z moves to the next one, as - gives ., and an empty code stays
    // empty.
    for (const Case &c : cases)
        EXPECT_EQ(Increment_Code(c.code), c.next) << c.code.toStdString();
}
