// Dance categories: the logic against a real database.
#include "TestDb.h"

#include "setup/Categories.h"
#include "setup/Competitions.h"

namespace {

using namespace tr::setup;

// Each test gets a temporary database holding two competitions, both seeded with the default
// categories. Checks on `other` can then show whether an operation on `comp` reached across
// competitions.
class CategoriesTest : public trtest::TempDb {
protected:
    void SetUp() override {
        // The base SetUp runs before anything here calls db().
        TempDb::SetUp();
        comp = trtest::addCompetition(db(), QStringLiteral("Cowal"));
        other = trtest::addCompetition(db(), QStringLiteral("Braemar"));
        // Both competitions get the same default set. Later tests compare `other` against its
        // untouched defaults.
        insertDefaultCategories(db(), comp);
        insertDefaultCategories(db(), other);
    }
    // The category's dances as (dance id, orderby), in stored order.
    std::vector<std::pair<qint64, double>> stored(const QString &code, int competition = 0) {
        std::vector<std::pair<qint64, double>> out;
        // Sorting by dance_id after orderby gives rows that share a position a fixed order, so a
        // tie shows up as two equal orderby values. A competition of 0 selects the fixture's
        // `comp`.
        for (const tr::Row &r :
             db().query(QStringLiteral("SELECT dance_id, orderby FROM category_dances WHERE competition_id = ? AND "
                                       "category_id = ? ORDER BY orderby, dance_id"),
                        {competition ? competition : comp, code}))
            out.emplace_back(r[0].toLongLong(), r[1].toDouble());
        return out;
    }
    // Reads the order that categoryDances presents, where stored() reads raw rows. Tests compare
    // the two to check that the shown order matches the stored positions.
    std::vector<qint64> shown(const QString &code) {
        std::vector<qint64> ids;
        for (const CategoryDance &d : categoryDances(db(), comp, code))
            ids.push_back(d.danceId);
        return ids;
    }
    // Runs a single-value query such as a count(*) and reads the result as an int.
    int count(const QString &sql, const tr::Params &p) { return db().scalar(sql, p).toInt(); }

    // Competition ids assigned in SetUp; both are 0 until then.
    int comp = 0;
    int other = 0;
};

TEST_F(CategoriesTest, ANewCompetitionListsItsCategoriesByName) {
    // Sorted by name, 'aardvark' would come first. Its absence from the list below shows that
    // listing is limited to `comp`.
    db().exec(QStringLiteral("INSERT INTO categories (competition_id, category_id, category) VALUES (?, 'A', 'aardvark')"),
              {other});
    const auto rows = listCategories(db(), comp);
    ASSERT_EQ(rows.size(), 4u);
    const QStringList names = {QStringLiteral("Championship"), QStringLiteral("Highland"), QStringLiteral("Premiership"),
                               QStringLiteral("Primary Dances")};
    const QStringList codes = {QStringLiteral("C"), QStringLiteral("H"), QStringLiteral("PS"), QStringLiteral("PRI")};
    // Rows come back sorted by name, and each code stays paired with its own name. PS comes before
    // PRI only because "Premiership" sorts before "Primary Dances".
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[size_t(i)].name, names[i]);
        EXPECT_EQ(rows[size_t(i)].code, codes[i]);
    }
}

TEST_F(CategoriesTest, AvailableDancesAreTheRestByAscendingIdAndSelectedOnesFollowTheirOrder) {
    // Another competition's PRI set must not hide dances here.
    db().exec(QStringLiteral("DELETE FROM category_dances WHERE competition_id = ? AND category_id = 'PRI'"), {comp});
    // Dance 9 is inserted first with orderby 2 and dance 3 with orderby 1. The shown order 3, 9
    // therefore follows orderby, not insertion.
    db().exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) VALUES "
                             "(?, 'PRI', 9, 2), (?, 'PRI', 3, 1)"),
              {comp, comp});
    EXPECT_EQ(shown(QStringLiteral("PRI")), (std::vector<qint64>{3, 9}));
    const auto available = availableDances(db(), comp, QStringLiteral("PRI"));
    // The available list is every dance except the two selected, which makes 15 here.
    ASSERT_EQ(available.size(), 15u);
    // Starting from 0 works because dance ids are positive. Each id must exceed the one before it,
    // which proves ascending order with no repeats and neither selected dance present.
    qint64 last = 0;
    for (const CategoryDance &d : available) {
        EXPECT_GT(d.danceId, last);
        EXPECT_NE(d.danceId, 3);
        EXPECT_NE(d.danceId, 9);
        last = d.danceId;
    }
    EXPECT_EQ(available.front().dance, QStringLiteral("Highland Fling"));
}

TEST_F(CategoriesTest, AddingAndRemovingKeepsPositionsUnique) {
    // PND is created empty, so its first dance gets position 0.
    ASSERT_EQ(insertCategory(db(), comp, QStringLiteral("PND"), QStringLiteral("Premier National")),
              CategorySave::Saved);
    const QString pnd = QStringLiteral("PND");
    // addCategoryDance returns the position it gave the dance. Here that is one past the last one:
    // 0, 1, then 2.
    EXPECT_EQ(addCategoryDance(db(), comp, pnd, 8), 0);
    EXPECT_EQ(addCategoryDance(db(), comp, pnd, 9), 1);
    EXPECT_EQ(addCategoryDance(db(), comp, pnd, 10), 2);
    EXPECT_EQ(stored(pnd), (std::vector<std::pair<qint64, double>>{{8, 0}, {9, 1}, {10, 2}}));

    // Removal leaves 9 and 10. The stored rows below show the set numbered from 0 again with 11 at
    // 2, where a plain max + 1 would have given 3.
    EXPECT_TRUE(removeCategoryDance(db(), comp, pnd, 8));
    EXPECT_EQ(addCategoryDance(db(), comp, pnd, 11), 2);
    // The new dance is last and shares its position with no other.
    EXPECT_EQ(stored(pnd), (std::vector<std::pair<qint64, double>>{{9, 0}, {10, 1}, {11, 2}}));

    // A return of -1 means refused. Adding a dance that is already present writes nothing.
    EXPECT_EQ(addCategoryDance(db(), comp, pnd, 11), -1) << "a dance is in a category once";
    // Dance 8 is no longer in PND, so removing it again returns false.
    EXPECT_FALSE(removeCategoryDance(db(), comp, pnd, 8));
}

TEST_F(CategoriesTest, AddingToADefaultSetKeepsItsOrderAndPutsTheDanceLast) {
    // The default set is stored as 1 to 4: appending at the list count must
    // not give the new dance the fourth dance's place.
    const QString pri = QStringLiteral("PRI");
    // Four dances are listed, so the new dance gets position 4. The stored rows show the old 1 to
    // 4 renumbered to 0 to 3 first, so 4 does not collide with dance 2's old position.
    EXPECT_EQ(addCategoryDance(db(), comp, pri, 12), 4);
    EXPECT_EQ(shown(pri), (std::vector<qint64>{6, 7, 1, 2, 12}));
    EXPECT_EQ(stored(pri), (std::vector<std::pair<qint64, double>>{{6, 0}, {7, 1}, {1, 2}, {2, 3}, {12, 4}}));
    // The other competition keeps its 1-based defaults, which shows the renumbering stayed within
    // `comp`.
    EXPECT_EQ(stored(pri, other).front(), (std::pair<qint64, double>{6, 1})) << "other competition untouched";
}

TEST_F(CategoriesTest, MovingSwapsNeighboursAndRefusesTheEnds) {
    const QString pri = QStringLiteral("PRI");
    // Each case's order is the list after its move, and the next case starts from that list, so
    // the cases must run in this order.
    struct Case {
        qint64 dance;
        int step;
        int expected;
        std::vector<qint64> order;
    } cases[] = {
        {6, -1, -1, {6, 7, 1, 2}},  // top entry up
        {2, +1, -1, {6, 7, 1, 2}},  // bottom entry down
        {5, +1, -1, {6, 7, 1, 2}},  // not in the category
        {1, -1, 1, {6, 1, 7, 2}},
        {6, +1, 1, {1, 6, 7, 2}},
        {2, -1, 2, {1, 6, 2, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dance);
        // moveCategoryDance returns the dance's new position. It returns -1 at an end or for a
        // dance that is not in the category. For example, dance 1 at position 2 with step -1 swaps
        // with 7 and returns 1.
        EXPECT_EQ(moveCategoryDance(db(), comp, pri, c.dance, c.step), c.expected);
        EXPECT_EQ(shown(pri), c.order);
    }
    // After the moves the positions run 0 to 3, although the defaults started at 1.
    EXPECT_EQ(stored(pri), (std::vector<std::pair<qint64, double>>{{1, 0}, {6, 1}, {2, 2}, {7, 3}}));
}

TEST_F(CategoriesTest, MovingPastAGapDoesNotTieTwoDances) {
    // Positions with gaps, as left by an older version.
    db().exec(QStringLiteral("UPDATE category_dances SET orderby = orderby * 10 WHERE competition_id = ? AND "
                             "category_id = 'PRI'"),
              {comp});
    // With positions 10, 20, 30, 40, moving dance 2 up swaps it with dance 1 and returns 2. The
    // stored result is compacted to 0 to 3, with no position shared.
    EXPECT_EQ(moveCategoryDance(db(), comp, QStringLiteral("PRI"), 2, -1), 2);
    EXPECT_EQ(stored(QStringLiteral("PRI")),
              (std::vector<std::pair<qint64, double>>{{6, 0}, {7, 1}, {2, 2}, {1, 3}}));
}

TEST_F(CategoriesTest, FixedCategoriesCannotBeChanged) {
    // C and H are fixed categories. The lower-case "h" shows that the check ignores case.
    for (const QString &code : {QStringLiteral("C"), QStringLiteral("H"), QStringLiteral("h")}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_TRUE(isFixedCategory(code));
        // Every kind of change is refused: -1 from add and move, false from remove and delete, and
        // Fixed from update.
        EXPECT_EQ(addCategoryDance(db(), comp, code, 9), -1);
        EXPECT_FALSE(removeCategoryDance(db(), comp, code, 1));
        EXPECT_EQ(moveCategoryDance(db(), comp, code, 2, -1), -1);
        EXPECT_EQ(updateCategory(db(), comp, code, QStringLiteral("X"), QStringLiteral("X")), CategorySave::Fixed);
        EXPECT_FALSE(deleteCategory(db(), comp, code));
    }
    EXPECT_FALSE(isFixedCategory(QStringLiteral("PS")));
    // H still holds its four dances and `comp` still has its four categories, so none of the
    // refused calls wrote anything.
    EXPECT_EQ(stored(QStringLiteral("H")).size(), 4u);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM categories WHERE competition_id = ?"), {comp}), 4);
}

TEST_F(CategoriesTest, CodeInUseCheck) {
    const std::vector<QString> codes = {QStringLiteral("C"), QStringLiteral("H"), QStringLiteral("PS"),
                                        QStringLiteral("PRI")};
    // `skip` is an index into `codes` to leave out of the check, as when a category keeps its own
    // code; -1 leaves nothing out.
    struct Case {
        const char *code;
        int skip;
        bool used;
    } cases[] = {
        {"", -1, true},  {"", 2, true},     {"PS", -1, true}, {"ps", -1, true},
        {"PS", 2, false}, {"PND", -1, false}, {"PR", -1, false}, {"PRI", 2, true},
    };
    // Traced cases: an empty code always counts as used. "ps" matches PS regardless of case.
    // Skipping index 2 frees PS. "PR" is not a prefix match for PRI. PRI at index 3 stays used
    // when index 2 is skipped.
    for (const Case &c : cases)
        EXPECT_EQ(categoryCodeUsed(codes, QLatin1String(c.code), c.skip), c.used) << c.code << " skip " << c.skip;
}

TEST_F(CategoriesTest, NewCategoryStoresTheCodeUpperCasedAndTheNameAsTyped) {
    // The code "pnd" is stored as PND, while the apostrophe in the name is kept as typed.
    EXPECT_EQ(insertCategory(db(), comp, QStringLiteral("pnd"), QStringLiteral("Dancers' Choice")), CategorySave::Saved);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM categories WHERE competition_id = ? AND "
                                   "category_id = 'PND' AND category = ?"),
                    {comp, QStringLiteral("Dancers' Choice")}),
              1);
    // An empty code, an existing code in another case, and the code just added are each refused.
    // The count of 5 shows none of them was inserted.
    for (const QString &code : {QString(), QStringLiteral("ps"), QStringLiteral("PND")})
        EXPECT_EQ(insertCategory(db(), comp, code, QStringLiteral("Again")), CategorySave::CodeUsed) << code.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM categories WHERE competition_id = ?"), {comp}), 5);
    // A code used in another competition is free here.
    EXPECT_EQ(insertCategory(db(), other, QStringLiteral("PND"), QStringLiteral("Other")), CategorySave::Saved);
}

TEST_F(CategoriesTest, RenamingACodeTakesItsDancesAndEventsAlong) {
    // Both competitions get an age group naming PRI, so the test can check that only `comp`'s
    // event follows the rename.
    db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category) "
                             "VALUES (?, 'Primary', 'P1', 'PRI'), (?, 'Primary', 'P1', 'PRI')"),
              {comp, other});
    // Rows left under the new code by a category deleted long ago.
    db().exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) "
                             "VALUES (?, 'PRM', 15, 0)"),
              {comp});

    // The code "prm" is stored upper-cased as PRM. shown(PRM) afterwards holds exactly PRI's four
    // dances, so the stale dance 15 row is not merged in.
    EXPECT_EQ(updateCategory(db(), comp, QStringLiteral("PRI"), QStringLiteral("prm"), QStringLiteral("Primary")),
              CategorySave::Saved);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM categories WHERE competition_id = ? AND category_id = 'PRM' "
                                   "AND category = 'Primary'"),
                    {comp}),
              1);
    EXPECT_EQ(shown(QStringLiteral("PRM")), (std::vector<qint64>{6, 7, 1, 2}));
    EXPECT_TRUE(shown(QStringLiteral("PRI")).empty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT category FROM age_groups WHERE competition_id = ?"), {comp}).toString(),
              QStringLiteral("PRM"));
    // The other competition keeps its own.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT category FROM age_groups WHERE competition_id = ?"), {other}).toString(),
              QStringLiteral("PRI"));
    // `other` keeps its four PRI dances.
    EXPECT_EQ(stored(QStringLiteral("PRI"), other).size(), 4u);

    // Keeping the code changes only the name; a code in use is refused.
    EXPECT_EQ(updateCategory(db(), comp, QStringLiteral("PRM"), QStringLiteral("PRM"), QStringLiteral("Prim")),
              CategorySave::Saved);
    EXPECT_EQ(updateCategory(db(), comp, QStringLiteral("PRM"), QStringLiteral("ps"), QStringLiteral("x")),
              CategorySave::CodeUsed);
    // An empty code counts as used here too.
    EXPECT_EQ(updateCategory(db(), comp, QStringLiteral("PRM"), QString(), QStringLiteral("x")), CategorySave::CodeUsed);
    // A source code that does not exist gives NotFound, and nothing is written.
    EXPECT_EQ(updateCategory(db(), comp, QStringLiteral("GONE"), QStringLiteral("NEW"), QStringLiteral("x")),
              CategorySave::NotFound);
    // The refused updates left the name from the last successful save in place.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT category FROM categories WHERE competition_id = ? AND "
                                         "category_id = 'PRM'"),
                          {comp})
                  .toString(),
              QStringLiteral("Prim"));
    // PRM still holds its four dances after the name-only change and the refusals.
    EXPECT_EQ(shown(QStringLiteral("PRM")).size(), 4u);
}

TEST_F(CategoriesTest, RenamingToOrFromPremiershipIsRefusedWhileEventsNameTheCode) {
    // Reads the category code that an age group of `comp` names.
    auto categoryOf = [this](const char *group) {
        return db().scalar(QStringLiteral("SELECT category FROM age_groups WHERE competition_id = ? AND "
                                          "competition_group_id = ?"),
                           {comp, QString::fromLatin1(group)})
            .toString();
    };
    // Snapshot of code=name pairs, used to show that a refused rename changed neither the code nor
    // the name.
    auto codes = [this] {
        QStringList out;
        for (const CategoryRow &r : listCategories(db(), comp))
            out << r.code + QLatin1Char('=') + r.name;
        return out;
    };
    db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category) "
                             "VALUES (?, 'Premier', 'P9', 'PS'), (?, 'Primary', 'P1', 'PRI')"),
              {comp, comp});
    // From PS: the premiership would become a graded event.
    const QStringList before = codes();
    // Both PX and "pss" differ from PS once upper-cased. Each is refused while P9 names PS.
    for (const char *to : {"PX", "pss"}) {
        SCOPED_TRACE(to);
        EXPECT_EQ(updateCategory(db(), comp, QStringLiteral("PS"), QString::fromLatin1(to), QStringLiteral("x")),
                  CategorySave::ChangesEventKind);
        EXPECT_EQ(codes(), before);
        EXPECT_EQ(categoryOf("P9"), QStringLiteral("PS"));
    }
    // Keeping the code PS changes the name as before.
    EXPECT_EQ(updateCategory(db(), comp, QStringLiteral("PS"), QStringLiteral("ps"), QStringLiteral("Prem")),
              CategorySave::Saved);

    // To PS (free once its category is gone): the graded event would become a premiership.
    ASSERT_TRUE(deleteCategory(db(), comp, QStringLiteral("PS")));
    // P1 names PRI, so moving PRI to PS in either case is refused. P1 and PRI's dances stay as
    // they were.
    for (const char *to : {"PS", "ps"}) {
        SCOPED_TRACE(to);
        EXPECT_EQ(updateCategory(db(), comp, QStringLiteral("PRI"), QString::fromLatin1(to), QStringLiteral("x")),
                  CategorySave::ChangesEventKind);
        EXPECT_EQ(categoryOf("P1"), QStringLiteral("PRI"));
        EXPECT_EQ(stored(QStringLiteral("PRI")).size(), 4u);
    }
    // Other renames carry the events along; with no events, PS is a code like any other.
    EXPECT_EQ(updateCategory(db(), comp, QStringLiteral("PRI"), QStringLiteral("PRM"), QStringLiteral("Primary")),
              CategorySave::Saved);
    EXPECT_EQ(categoryOf("P1"), QStringLiteral("PRM"));
    // Once no age group names PRM, renaming it to "ps" is accepted, and its four dances move under
    // PS.
    db().exec(QStringLiteral("DELETE FROM age_groups WHERE competition_id = ? AND category = 'PRM'"), {comp});
    EXPECT_EQ(updateCategory(db(), comp, QStringLiteral("PRM"), QStringLiteral("ps"), QStringLiteral("Prem 2")),
              CategorySave::Saved);
    EXPECT_EQ(shown(QStringLiteral("PS")).size(), 4u);
}

TEST_F(CategoriesTest, DeletingACategoryRemovesItsDancesButEventsKeepTheCode) {
    db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category) "
                             "VALUES (?, 'Primary', 'P1', 'PRI')"),
              {comp});
    // The deletion returns true even though an age group still names PRI.
    EXPECT_TRUE(deleteCategory(db(), comp, QStringLiteral("PRI")));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM categories WHERE competition_id = ? AND category_id = 'PRI'"),
                    {comp}),
              0);
    EXPECT_TRUE(stored(QStringLiteral("PRI")).empty());
    // The age group still names PRI after its category is gone.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT category FROM age_groups WHERE competition_id = ?"), {comp}).toString(),
              QStringLiteral("PRI"));
    // The delete touched only PRI in `comp`: PRI in `other` and H in `comp` keep their four
    // dances.
    EXPECT_EQ(stored(QStringLiteral("PRI"), other).size(), 4u);
    EXPECT_EQ(stored(QStringLiteral("H")).size(), 4u);
}

} // namespace
