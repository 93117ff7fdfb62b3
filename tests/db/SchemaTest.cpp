/*
 * Checks the layout and first rows of a database made by the schema code, with each TEST_F case
 * getting a fresh database from the TempDb fixture through db(). The cases read the seeded rows,
 * column defaults and autoincrement numbering, and check that keys and comparisons ignore case and
 * that text columns keep their widths. Any statement the engine refuses is expected to throw
 * DbError. The last case uses no fixture and checks that createNewDatabase won't make a second
 * file where one already exists.
 */
#include "TestDb.h"

#include "db/Schema.h"

using namespace trtest;
using tr::DbError;

// An empty subclass that gives the cases below the name Schema and TempDb's fresh database.
class Schema : public TempDb {};

TEST_F(Schema, NewDatabaseHoldsItsFirstRows) {
    // A new file records version 4.6 in a single database_info row with last_update set, and holds
    // one system_settings row whose check_dir is the fixture folder with Compare appended.
    EXPECT_EQ(db().scalar("SELECT db_version FROM database_info").toString(), "4.6");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM database_info").toInt(), 1);
    EXPECT_FALSE(db().scalar("SELECT last_update FROM database_info").isNull());
    auto s = db().queryOne("SELECT * FROM system_settings");
    ASSERT_TRUE(s);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM system_settings").toInt(), 1);
    EXPECT_EQ((*s)["judges_points"].toInt(), 0);
    EXPECT_EQ((*s)["check_mode"].toInt(), 0);
    EXPECT_EQ((*s)["check_dir"].toString(), folder() + "Compare");
    EXPECT_TRUE((*s)["show_address"].isNull());
    EXPECT_EQ((*s)["auto_save"].toInt(), 0);
    EXPECT_EQ((*s)["judges_order"].toInt(), 0);
    EXPECT_TRUE((*s)["locale"].isNull());
    // Seventeen dances are seeded, and ids 4 and 16 are spot-checked by name.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dances").toInt(), 17);
    EXPECT_EQ(db().scalar("SELECT dance FROM dances WHERE dance_id = 4").toString(), "Reel");
    EXPECT_EQ(db().scalar("SELECT dance FROM dances WHERE dance_id = 16").toString(), "Trophy Fling");
    // Bands: 11 dancers -> 6 prizes, 2 -> 1.
    EXPECT_EQ(db().scalar("SELECT no_prizes FROM system_no_prizes WHERE min_no <= 11 AND max_no >= 11").toInt(), 6);
    EXPECT_EQ(db().scalar("SELECT no_prizes FROM system_no_prizes WHERE min_no <= 2 AND max_no >= 2").toInt(), 1);
    // The tables that hold a meet's data start empty; the table name is streamed into the failure
    // message so a failing table is named.
    for (const char *t : {"competitions", "competitors", "judges_results", "overall_results", "tie_break"})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t)).toInt(), 0) << t;
}

TEST_F(Schema, UserDancesNumberFrom18) {
    db().exec("INSERT INTO dances (dance) VALUES (?)", {QStringLiteral("Lilt 2")});
    // After the seventeen seeded rows, the first dance a user adds gets id 18, so numbering
    // carries on from the seed.
    EXPECT_EQ(db().lastInsertId(), 18);
}

TEST_F(Schema, AgeGroupDefaults) {
    int c = addCompetition(db());
    // Only the two key columns are given, so every value read back is the column's declared
    // default: split_ages N, six overall prizes, dancer_order A, inc_t_fling Y and no orderby.
    db().exec("INSERT INTO age_groups (competition_id, competition_group_id) VALUES (?, 'A1')", {c});
    auto r = db().queryOne("SELECT split_ages, no_overall_prizes, dancer_order, inc_t_fling, orderby FROM age_groups");
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[0].toString(), "N");
    EXPECT_EQ((*r)[1].toInt(), 6);
    EXPECT_EQ((*r)[2].toString(), "A");
    EXPECT_EQ((*r)[3].toString(), "Y");
    EXPECT_TRUE((*r)[4].isNull());
}

TEST_F(Schema, EveryTextColumnTakesTheEmptyText) {
    // For each table in tr::db::tables(), builds one INSERT that sets every Text column to the
    // empty string; exec throws DbError and fails the test if any column refuses it.
    for (const tr::db::TableDef &t : tr::db::tables()) {
        QStringList cols, marks;
        tr::Params values;
        for (const tr::db::ColumnDef &c : t.columns) {
            if (c.type == tr::db::ColType::Text) {
                cols << c.name;
                marks << "?";
                values.push_back(QString(""));
            }
        }
        // A table with no text column is skipped, since an INSERT with an empty column list is not
        // valid SQL.
        if (cols.isEmpty())
            continue;
        db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.name, cols.join(","), marks.join(",")),
                  values);
    }
    EXPECT_EQ(db().scalar("SELECT competition_name FROM competitions").toString(), "");
}

TEST_F(Schema, MarksAreNullByDefault) {
    // Only key columns are given; the marks must default to NULL, not zero, in both judges_results
    // and comp_judges_results.
    db().exec("INSERT INTO judges_results (competition_id, group_id, dance_id, competitor_id) VALUES (1,'A',1,5)");
    db().exec("INSERT INTO comp_judges_results (competition_id, group_id, dance_id, competitor_id) VALUES (1,'A',1,5)");
    auto r = db().queryOne("SELECT points_awarded1, points_awarded2, points_awarded3 FROM judges_results");
    EXPECT_TRUE(r->isNull(0) && r->isNull(1) && r->isNull(2));
    EXPECT_TRUE(db().scalar("SELECT points_awarded1 IS NULL FROM comp_judges_results").toBool());
}

TEST_F(Schema, KeysRefuseDuplicates) {
    // The same row is inserted again with its category code in both cases, and both repeats must
    // throw DbError.
    const char *insert = "INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) VALUES (1, ?, 2, 1)";
    db().exec(insert, {QStringLiteral("H")});
    // The key compares codes without regard to case, as the original engine did.
    EXPECT_THROW(db().exec(insert, {QStringLiteral("H")}), DbError);
    EXPECT_THROW(db().exec(insert, {QStringLiteral("h")}), DbError);
    // On competitors, the same competition and competitor id is refused, but the same id in
    // another competition is taken, so the key spans both columns.
    db().exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname) VALUES (1, 7, 'A', 'B')");
    EXPECT_THROW(
        db().exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname) VALUES (1, 7, 'C', 'D')"),
        DbError);
    db().exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname) VALUES (2, 7, 'C', 'D')");
}

TEST_F(Schema, TextComparesWithoutCase) {
    // Lower-case 'dnc1' is found by 'DNC1', and ORDER BY puts 'a' before 'B', which plain ASCII
    // order would reverse because 'B' is 66 and 'a' is 97.
    db().exec("INSERT INTO categories (competition_id, category_id, category) VALUES (1, 'dnc1', 'Dance Category 1')");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM categories WHERE category_id = ?", {QStringLiteral("DNC1")}).toInt(), 1);
    db().exec("INSERT INTO categories (competition_id, category_id, category) VALUES (1, 'B', 'b2')");
    db().exec("INSERT INTO categories (competition_id, category_id, category) VALUES (1, 'a', 'a1')");
    auto rows = db().query("SELECT category_id FROM categories ORDER BY category_id");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0].toString(), "a");
    EXPECT_EQ(rows[1][0].toString(), "B");
}

TEST_F(Schema, TooLongTextIsRefused) {
    // Each case names a text column and its width: a value of exactly that many characters must go
    // in and one more must throw DbError, so the limit is inclusive.
    struct Case { const char *table; const char *column; int width; };
    const Case cases[] = {{"competitions", "registration_id", 10}, {"competitors", "postcode", 10},
                          {"age_groups", "split_ages", 1},          {"competitions", "address", 200},
                          {"database_info", "db_version", 3}};
    for (const Case &c : cases) {
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(c.table, c.column);
        // QString(n, 'x') is n copies of x; for registration_id, 10 are taken and 11 are refused.
        EXPECT_NO_THROW(db().exec(sql, {QString(c.width, 'x')})) << c.column;
        EXPECT_THROW(db().exec(sql, {QString(c.width + 1, 'x')}), DbError) << c.column;
    }
}

// Uses no fixture: the folder path doesn't exist yet, so the first call must build it, and a
// second call on the same folder must throw. Reopening Tallyreel.mdb with the same key shows the
// first file still holds its 17 dances.
TEST(NewDatabase, RefusesAnExistingFile) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/nested/data/";
    tr::db::createNewDatabase(folder, kKey);
    EXPECT_THROW(tr::db::createNewDatabase(folder, kKey), DbError);
    EXPECT_EQ(tr::Database::open(folder + "Tallyreel.mdb", kKey).scalar("SELECT count(*) FROM dances").toInt(), 17);
}
