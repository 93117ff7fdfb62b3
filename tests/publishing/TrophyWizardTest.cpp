/*
 * Checks the trophy wizard's storage and list functions against a temporary database. A trophy is
 * created for a competition, and each of its three pages (events, dances, values) can be saved,
 * reset or read back as a pair of available and included lists. The fixture adds two competitions,
 * so each test can show that rows of one competition or trophy never reach another. Helpers read
 * back trophy names, a page's rows in insertion order, and the keys or texts of entry lists. The
 * last two tests need no database: they cover moving selected entries between lists, and the
 * duplicate-removal and sort helpers.
 */
#include "publishing/TrophyWizard.h"

#include "PublishingFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tr::publishing;
using pubtest::rows;
using ::testing::ElementsAre;

namespace {

// SetUp runs before each test and adds two competitions; other_ only receives rows that must never
// show up in the results for comp_.
class TrophyWizardTest : public trtest::TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        comp_ = trtest::addCompetition(db());
        // The second competition gets a name of its own, so it is not a copy of the default one.
        other_ = trtest::addCompetition(db(), QStringLiteral("Other Games"));
    }

    // Trophy names of one competition in the order loadTrophies gives them; the tests expect them
    // sorted by name, with duplicates kept.
    QStringList names(int competitionId) {
        QStringList out;
        for (const Trophy &t : loadTrophies(db(), competitionId))
            out << t.name;
        return out;
    }
    // A page's rows of a trophy in the order they were stored.
    QStringList stored(const char *table, const char *column, int trophy) {
        // The multi-argument arg puts the column in %1 and the table in %2. Ordering by rowid
        // gives insertion order, which is how the tests check that a saved list kept its order.
        return rows(db(), QStringLiteral("SELECT %1 FROM %2 WHERE id = ? ORDER BY rowid")
                              .arg(QLatin1String(column), QLatin1String(table)),
                    {trophy});
    }
    // Keys are what a page stores (event code, dance id or value); texts are what the list shows.
    static QStringList keys(const EntryList &l) {
        QStringList out;
        for (const ListEntry &e : l)
            out << e.key;
        return out;
    }
    static QStringList texts(const EntryList &l) {
        QStringList out;
        for (const ListEntry &e : l)
            out << e.text;
        return out;
    }

    // Both ids are set in SetUp; 0 only before it runs.
    int comp_ = 0;
    int other_ = 0;
};

TEST_F(TrophyWizardTest, TrophiesAreStoredAsTypedAndAnEmptyNameIsRefused) {
    const int first = createTrophy(db(), comp_, QStringLiteral("O'Brien Cup"));
    // A second trophy with the same name is allowed and gets its own id.
    const int second = createTrophy(db(), comp_, QStringLiteral("O'Brien Cup"));
    createTrophy(db(), comp_, QStringLiteral("Aird Quaich"));
    createTrophy(db(), other_, QStringLiteral("Elsewhere"));
    EXPECT_NE(first, second); // the same name twice is a second trophy, and the new id comes back
    // Aird sorts before O'Brien, and both equal names are kept.
    EXPECT_EQ(names(comp_), (QStringList{"Aird Quaich", "O'Brien Cup", "O'Brien Cup"}));
    // Among equal names the later trophy comes last, so index 2 is the second O'Brien Cup.
    EXPECT_EQ(loadTrophies(db(), comp_)[2].id, second);

    // An empty name is refused by the wizard itself (TrophyError rather than a database error),
    // and no row is written.
    EXPECT_THROW(createTrophy(db(), comp_, QString()), TrophyError);
    // 4 = the three trophies of comp_ plus the one of other_; the refused create added nothing.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM custom_reports")).toInt(), 4);

    // A name longer than the column allows stores nothing.
    EXPECT_THROW(createTrophy(db(), comp_, QString(101, QLatin1Char('x'))), tr::DbError);
    // The 101-character name fails in the database (DbError), and the count is still 4, so no
    // partial row was left.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM custom_reports")).toInt(), 4);
}

TEST_F(TrophyWizardTest, PagesAreStoredInListOrderAndResetsAndDeletesKeepToTheirRows) {
    // keep has one row on each page, so it can show that saves and resets of t touch only t's
    // rows.
    const int t = createTrophy(db(), comp_, QStringLiteral("Cup"));
    const int keep = createTrophy(db(), comp_, QStringLiteral("Shield"));
    saveTrophyGroups(db(), keep, {QStringLiteral("K")});
    saveTrophyDances(db(), keep, {9});
    saveTrophyValues(db(), keep, {QStringLiteral("Kept")});

    // Unsorted input with quotes shows that rows are stored as given, in list order, with the
    // apostrophe intact.
    saveTrophyGroups(db(), t, {QStringLiteral("B2"), QStringLiteral("O'Neil"), QStringLiteral("A1")});
    saveTrophyDances(db(), t, {3, 1, 2});
    saveTrophyValues(db(), t, {QStringLiteral("Zeta"), QStringLiteral("Mc'Lean"), QStringLiteral("alpha")});
    EXPECT_EQ(stored("custom_reports_groups", "group_id", t), (QStringList{"B2", "O'Neil", "A1"}));
    EXPECT_EQ(stored("custom_reports_dances", "dance_id", t), (QStringList{"3", "1", "2"}));
    // rows() returns every value as text, so typeof shows that dance ids are stored as SQLite
    // integers.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT typeof(dance_id) FROM custom_reports_dances WHERE id = ?"), {t})
                  .toString(),
              QStringLiteral("integer"));
    EXPECT_EQ(stored("custom_reports_fields", "fvalue", t), (QStringList{"Zeta", "Mc'Lean", "alpha"}));

    // A second save replaces the page's rows.
    saveTrophyGroups(db(), t, {QStringLiteral("A1")});
    // A second save replaces the page's rows rather than adding to them.
    EXPECT_EQ(stored("custom_reports_groups", "group_id", t), (QStringList{"A1"}));

    // Resetting one page clears only that page: the groups and values of t stay.
    resetTrophyDances(db(), t);
    EXPECT_TRUE(stored("custom_reports_dances", "dance_id", t).isEmpty());
    EXPECT_EQ(stored("custom_reports_groups", "group_id", t), (QStringList{"A1"}));
    EXPECT_EQ(stored("custom_reports_fields", "fvalue", t).size(), 3);
    resetTrophyGroups(db(), t);
    resetTrophyValues(db(), t);
    EXPECT_TRUE(stored("custom_reports_groups", "group_id", t).isEmpty());
    EXPECT_TRUE(stored("custom_reports_fields", "fvalue", t).isEmpty());

    // The other trophy kept everything, until it is deleted whole.
    EXPECT_EQ(stored("custom_reports_groups", "group_id", keep), (QStringList{"K"}));
    EXPECT_EQ(stored("custom_reports_dances", "dance_id", keep), (QStringList{"9"}));
    EXPECT_EQ(stored("custom_reports_fields", "fvalue", keep), (QStringList{"Kept"}));
    // Deleting the trophy removes its rows on all three pages as well as the trophy itself.
    deleteTrophy(db(), keep);
    EXPECT_EQ(names(comp_), (QStringList{"Cup"}));
    // The count is taken over each whole table. It can only be zero because t's pages were reset
    // above, so it shows that keep's rows went too.
    for (const char *table : {"custom_reports_groups", "custom_reports_dances", "custom_reports_fields"})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt(), 0)
            << table;
}

TEST_F(TrophyWizardTest, AFailingInsertKeepsThePagesEarlierRows) {
    const int t = createTrophy(db(), comp_, QStringLiteral("Cup"));
    // These rows must still be there after each failed save below.
    saveTrophyValues(db(), t, {QStringLiteral("Club A"), QStringLiteral("Club B")});
    saveTrophyGroups(db(), t, {QStringLiteral("U10")});

    // The values are unique per trophy without regard to case: the second
    // spelling fails after the delete and the first insert have run.
    EXPECT_THROW(saveTrophyValues(db(), t, {QStringLiteral("Club C"), QStringLiteral("CLUB C")}), tr::DbError);
    // The earlier values are back, so the delete and the first insert were undone together when
    // the second insert failed.
    EXPECT_EQ(stored("custom_reports_fields", "fvalue", t), (QStringList{"Club A", "Club B"}));

    // An event code longer than the column allows.
    EXPECT_THROW(saveTrophyGroups(db(), t, {QStringLiteral("U12"), QString(51, QLatin1Char('X'))}), tr::DbError);
    // The U12 row that was inserted before the 51-character code failed is gone as well; only U10
    // remains.
    EXPECT_EQ(stored("custom_reports_groups", "group_id", t), (QStringList{"U10"}));

    // The connection is usable afterwards: no transaction was left open.
    saveTrophyGroups(db(), t, {QStringLiteral("U12")});
    // A plain save now succeeds and replaces U10.
    EXPECT_EQ(stored("custom_reports_groups", "group_id", t), (QStringList{"U12"}));
}

TEST_F(TrophyWizardTest, TheEventsPageListsByTitleThenNameAndSplitsOffTheIncludedEvents) {
    // The arguments are code, name, category and an optional title; the list text is the name, a
    // blank and the title, so an event without a title keeps a trailing blank.
    pubtest::addEvent(db(), comp_, QStringLiteral("P1"), QStringLiteral("Premier"), QStringLiteral("H"),
                      QStringLiteral("Scottish"));
    pubtest::addEvent(db(), comp_, QStringLiteral("B1"), QStringLiteral("Beginners"), QStringLiteral("H"));
    pubtest::addEvent(db(), comp_, QStringLiteral("O'1"), QStringLiteral("Open"), QStringLiteral("H"),
                      QStringLiteral("Scottish"));
    pubtest::addEvent(db(), comp_, QStringLiteral("N1"), QStringLiteral("Novice"), QStringLiteral("H"));
    // X1 belongs to the other competition and must appear in neither list.
    pubtest::addEvent(db(), other_, QStringLiteral("X1"), QStringLiteral("Elsewhere"), QStringLiteral("H"));
    const int t = createTrophy(db(), comp_, QStringLiteral("Cup"));
    // b1 matches event B1 despite its case, and GONE matches no event.
    saveTrophyGroups(db(), t, {QStringLiteral("O'1"), QStringLiteral("b1"), QStringLiteral("GONE")});

    // Sorted by title and then name, the whole list is Beginners, Novice, Open Scottish, Premier
    // Scottish; the included ones are split off, and the available list keeps the rest in the same
    // order.
    const PageLists page = trophyGroups(db(), comp_, t);
    EXPECT_EQ(texts(page.available), (QStringList{"Novice ", "Premier Scottish"}));
    EXPECT_EQ(keys(page.available), (QStringList{"N1", "P1"}));
    // A stored code of an event deleted since finds nothing.
    EXPECT_EQ(texts(page.included), (QStringList{"Beginners ", "Open Scottish"}));
    // The included keys are the events' own codes (B1), not the stored spelling (b1).
    EXPECT_EQ(keys(page.included), (QStringList{"B1", "O'1"}));
    EXPECT_FALSE(page.firstAvailable) << "Beginners heads the whole list and is included";
    saveTrophyGroups(db(), t, {QStringLiteral("O'1")});
    // Once only O'1 is stored, Beginners is available and heads the list, so firstAvailable turns
    // true.
    EXPECT_TRUE(trophyGroups(db(), comp_, t).firstAvailable);

    // A competition with no events gives two empty lists, and firstAvailable is false when there
    // is nothing available.
    const PageLists none = trophyGroups(db(), trtest::addCompetition(db(), QStringLiteral("Empty")), t);
    EXPECT_TRUE(none.available.empty());
    EXPECT_TRUE(none.included.empty());
    EXPECT_FALSE(none.firstAvailable);
}

TEST_F(TrophyWizardTest, TheDancesPageOffersTheDancesOfTheStoredEventsCategories) {
    // Category H offers dances 1 and 2 and category N offers 2, 8 and 12; dance 2 is in both but
    // is listed once. Dance 17 belongs to the other competition.
    pubtest::addCategory(db(), comp_, QStringLiteral("H"), {1, 2});
    pubtest::addCategory(db(), comp_, QStringLiteral("N"), {2, 8, 12});
    pubtest::addCategory(db(), other_, QStringLiteral("H"), {17});
    pubtest::addEvent(db(), comp_, QStringLiteral("U10"), QStringLiteral("Under 10"), QStringLiteral("H"));
    pubtest::addEvent(db(), comp_, QStringLiteral("N10"), QStringLiteral("National 10"), QStringLiteral("N"));
    const int t = createTrophy(db(), comp_, QStringLiteral("Cup"));
    saveTrophyGroups(db(), t, {QStringLiteral("U10"), QStringLiteral("N10")});
    // Dances 12 and 1 are stored in that order, yet the included list comes back sorted by name,
    // not in the order saved.
    saveTrophyDances(db(), t, {12, 1});

    PageLists page = trophyDances(db(), comp_, t);
    // The offered dances are {1, 2, 8, 12}; without the included {1, 12}, dances 2 and 8 remain
    // available.
    EXPECT_EQ(texts(page.available), (QStringList{"Scottish Lilt", "Sword Dance"}));
    EXPECT_EQ(texts(page.included), (QStringList{"Highland Fling", "Sailor's Hornpipe"}));
    EXPECT_EQ(keys(page.included), (QStringList{"1", "12"}));
    // The page's flag looks at the head of the whole sorted list, not only at the available part.
    EXPECT_FALSE(page.firstAvailable) << "the Highland Fling heads the whole list and is included";
    saveTrophyDances(db(), t, {12});
    EXPECT_TRUE(trophyDances(db(), comp_, t).firstAvailable);
    // This restores both dances for the check that follows.
    saveTrophyDances(db(), t, {12, 1});

    // Without the national event its dances leave both lists.
    saveTrophyGroups(db(), t, {QStringLiteral("U10")});
    // Only category H is now offered, so dance 8 leaves the available list, and the stored dance
    // 12 is no longer listed as included.
    page = trophyDances(db(), comp_, t);
    EXPECT_EQ(texts(page.available), (QStringList{"Sword Dance"}));
    EXPECT_EQ(texts(page.included), (QStringList{"Highland Fling"}));
}

TEST_F(TrophyWizardTest, TheValuesPageListsEachValueOnceAsTheDatabaseComparesInCharacterOrder) {
    using pubtest::Dancer;
    // The last field of each Dancer holds the custom values, the source of the values page.
    pubtest::addDancer(db(), comp_, Dancer{1, "A", "A", {}, {"Club A", "alpha", "10"}});
    pubtest::addDancer(db(), comp_, Dancer{2, "B", "B", {}, {"Zeta", "CLUB A", "9", "École"}});
    // Empty and null values are not listed at all.
    pubtest::addDancer(db(), comp_, Dancer{3, "C", "C", {}, {"", QString(), "ÉCOLE", "Mc'Lean"}});
    pubtest::addDancer(db(), other_, Dancer{4, "D", "D", {}, {"Elsewhere"}});
    const int t = createTrophy(db(), comp_, QStringLiteral("Cup"));
    // The available list sorts by character code: digits, then capitals, then small letters, then
    // É; "10" comes before "9" because the comparison is by character, not by number.
    PageLists page = trophyValues(db(), comp_, t);
    // ÉCOLE (custom3) and École (custom4) are one value, in the spelling
    // found first; so are Club A and CLUB A.
    EXPECT_EQ(keys(page.available), (QStringList{"10", "9", "Club A", "Mc'Lean", "Zeta", "alpha", "ÉCOLE"}));
    // Nothing is stored yet, so nothing is included, and the first entry ("10") is available.
    EXPECT_TRUE(page.included.empty());
    EXPECT_TRUE(page.firstAvailable);

    // Stored values in any spelling the database holds equal leave the
    // available list: club a takes Club A, and école takes ÉCOLE.
    saveTrophyValues(db(), t, {QStringLiteral("Zeta"), QStringLiteral("club a"), QStringLiteral("Gone"),
                               QStringLiteral("école")});
    // Unlike the events page, a stored value that no dancer has (Gone) still stays in the included
    // list.
    page = trophyValues(db(), comp_, t);
    EXPECT_EQ(keys(page.available), (QStringList{"10", "9", "Mc'Lean", "alpha"}));
    // The included list puts "club a" before "Gone", so it is not in character-code order the way
    // the available list is.
    EXPECT_EQ(keys(page.included), (QStringList{"club a", "Gone", "Zeta", "école"}));
    EXPECT_TRUE(page.firstAvailable);
    saveTrophyValues(db(), t, {QStringLiteral("10")});
    // With "10", the head of the list, stored, firstAvailable turns false.
    EXPECT_FALSE(trophyValues(db(), comp_, t).firstAvailable);

    EXPECT_TRUE(trophyValues(db(), trtest::addCompetition(db(), QStringLiteral("Empty")), t).available.empty());
}

TEST(TrophyWizardMove, MovesExactlyTheSelectedEntriesInListOrder) {
    // Builds entries whose key and text are both the given letter.
    const auto list = [](std::initializer_list<const char *> ks) {
        EntryList out;
        for (const char *k : ks)
            out.push_back({QLatin1String(k), QLatin1String(k)});
        return out;
    };
    // Each case gives the selected indices and the expected lists after the move; selected entries
    // are added to the target in source order, after x.
    const struct {
        std::vector<int> selected;
        EntryList source, target;
    } cases[] = {
        {{1, 4}, list({"a", "c", "d", "f"}), list({"x", "b", "e"})},
        {{4, 1}, list({"a", "c", "d", "f"}), list({"x", "b", "e"})},
        {{}, list({"a", "b", "c", "d", "e", "f"}), list({"x"})},
        {{0, 1, 2, 3, 4, 5}, list({}), list({"x", "a", "b", "c", "d", "e", "f"})},
        {{9, -1}, list({"a", "b", "c", "d", "e", "f"}), list({"x"})},
    };
    // Each case starts again from a-f and x, so the cases do not depend on one another.
    for (const auto &c : cases) {
        EntryList source = list({"a", "b", "c", "d", "e", "f"});
        EntryList target = list({"x"});
        // {4, 1} gives the same result as {1, 4}: the order of the selection does not matter.
        // Indices outside the source, such as 9 or -1, move nothing.
        const int moved = moveEntries(source, c.selected, target);
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(target, c.target);
        // The returned count is the number of entries added to the target, i.e. its expected size
        // minus the x that was already there.
        EXPECT_EQ(moved, int(c.target.size()) - 1);
    }
    EntryList empty, target;
    // Index 0 of an empty list is out of range, so nothing moves.
    EXPECT_EQ(moveEntries(empty, {0}, target), 0);
}

// Duplicates as the database tells them: ÄRGER and ärger repeat Ärger (only
// the case of their letters differs), Arger doesn't.
TEST(TrophyWizardValues, DuplicatesGoAsTheDatabaseComparesAndSortingFollowsCharacterCodes) {
    // CLUB A, club B, ärger and ÄRGER each repeat an earlier value in a different case, so 4 are
    // removed and the first spelling of each value is kept.
    QStringList values = {"Club A", "club b", "CLUB A", "Ärger", "ärger", "club B", "Zed", "ÄRGER", "Arger"};
    EXPECT_EQ(Remove_Duplicates(values), 4);
    EXPECT_EQ(values, (QStringList{"Club A", "club b", "Ärger", "Zed", "Arger"}));

    // Ascending order is by character code: digits, then capitals, then small letters.
    QStringList sorted = {"b", "10", "a", "Z", "9", "B"};
    Sort_Values(sorted);
    EXPECT_EQ(sorted, (QStringList{"10", "9", "B", "Z", "a", "b"}));
    // The arguments -1 and true sort the whole list in descending order.
    Sort_Values(sorted, -1, true);
    EXPECT_EQ(sorted, (QStringList{"b", "a", "Z", "B", "9", "10"}));
    QStringList part = {"c", "b", "a"};
    // An end index of 1 sorts only positions 0 and 1: c and b swap, and a stays last.
    Sort_Values(part, 1);
    EXPECT_EQ(part, (QStringList{"b", "c", "a"}));
}

} // namespace
