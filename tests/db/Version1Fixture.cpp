/*
 * Builds a first-version database file in the folder it is given and fills it with a handful of
 * rows, so tests of later code have an old database to read. The whole schema script and every
 * insert run through one Transaction, which is committed at the end of an inner block. The writing
 * handle is destroyed there, and the file is opened again with the same key. Callers get only that
 * second handle, so they see the rows as any later opening of the file would.
 */
#include "Version1Fixture.h"

#include "TestDb.h"

namespace trtest {

namespace {

// The complete first-version schema as one script. Every text column uses NOCASE collation, so
// event and category codes match whatever their case. Competitors carry eight group_id columns
// next to the competitor_groups link table. No table holds a version number, and database_info
// keeps only a creation label.
const char *const kVersion1 = R"sql(
CREATE TABLE competitions (competition_id INTEGER PRIMARY KEY AUTOINCREMENT,
    competition_name TEXT COLLATE NOCASE, competition_date TEXT COLLATE NOCASE);
CREATE TABLE categories (competition_id INTEGER, category_id TEXT COLLATE NOCASE, category TEXT COLLATE NOCASE);
CREATE INDEX ix_categories ON categories (competition_id, category_id);
CREATE TABLE category_dances (competition_id INTEGER, category_id TEXT COLLATE NOCASE, dance_id INTEGER);
CREATE TABLE dances (dance_id INTEGER PRIMARY KEY AUTOINCREMENT, dance TEXT COLLATE NOCASE);
CREATE TABLE judges (judge_id INTEGER PRIMARY KEY AUTOINCREMENT, competition_id INTEGER,
    forename TEXT COLLATE NOCASE, surname TEXT COLLATE NOCASE);
CREATE TABLE age_groups (group_id INTEGER PRIMARY KEY AUTOINCREMENT, competition_id INTEGER,
    age_group TEXT COLLATE NOCASE, competition_group_id TEXT COLLATE NOCASE, category TEXT COLLATE NOCASE,
    no_prizes INTEGER, split_overalls TEXT COLLATE NOCASE);
CREATE INDEX ix_age_groups ON age_groups (competition_id, competition_group_id);
CREATE TABLE competitors (competition_id INTEGER, competitor_id INTEGER, forename TEXT COLLATE NOCASE,
    surname TEXT COLLATE NOCASE, town TEXT COLLATE NOCASE, teacher TEXT COLLATE NOCASE, age INTEGER, fee REAL,
    date_received TEXT COLLATE NOCASE, group_id1 TEXT COLLATE NOCASE, group_id2 TEXT COLLATE NOCASE,
    group_id3 TEXT COLLATE NOCASE, group_id4 TEXT COLLATE NOCASE, group_id5 TEXT COLLATE NOCASE,
    group_id6 TEXT COLLATE NOCASE, group_id7 TEXT COLLATE NOCASE, group_id8 TEXT COLLATE NOCASE);
CREATE UNIQUE INDEX pk_competitors ON competitors (competition_id, competitor_id);
CREATE TABLE competitor_groups (competition_id INTEGER, competitor_id INTEGER, group_id TEXT COLLATE NOCASE);
CREATE INDEX ix_competitor_groups ON competitor_groups (competition_id, group_id);
CREATE TABLE judges_results_judges (competition_id INTEGER, group_id TEXT COLLATE NOCASE, dance_id INTEGER,
    result_no INTEGER, judge_id INTEGER);
CREATE TABLE judges_results (competition_id INTEGER, group_id TEXT COLLATE NOCASE, dance_id INTEGER,
    competitor_id INTEGER, orderby INTEGER, points_awarded1 REAL, points_awarded2 REAL, points_awarded3 REAL);
CREATE INDEX ix_judges_results ON judges_results (competition_id, group_id, dance_id);
CREATE TABLE comp_judges_results (competition_id INTEGER, group_id TEXT COLLATE NOCASE, dance_id INTEGER,
    competitor_id INTEGER, points_awarded1 REAL, orderby INTEGER);
CREATE INDEX ix_comp_judges_results ON comp_judges_results (competition_id, group_id, dance_id);
CREATE TABLE dance_results (competition_id INTEGER, group_id TEXT COLLATE NOCASE, dance_id INTEGER,
    result_no INTEGER, competitor_id INTEGER, points INTEGER, placing INTEGER);
CREATE INDEX ix_dance_results ON dance_results (competition_id, group_id, dance_id);
CREATE TABLE overall_dance_results (competition_id INTEGER, group_id TEXT COLLATE NOCASE, dance_id INTEGER,
    competitor_id INTEGER, points INTEGER, total_dance_points REAL, placing INTEGER, tie TEXT COLLATE NOCASE);
CREATE INDEX ix_overall_dance_results ON overall_dance_results (competition_id, group_id, dance_id);
CREATE TABLE highland_results (competition_id INTEGER, group_id TEXT COLLATE NOCASE, competitor_id INTEGER,
    points INTEGER, dance_points REAL, total_dance_points REAL, placing INTEGER, tie TEXT COLLATE NOCASE,
    tied INTEGER, no_firsts INTEGER, no_prizes INTEGER);
CREATE INDEX ix_highland_results ON highland_results (competition_id, group_id);
CREATE TABLE national_results (competition_id INTEGER, group_id TEXT COLLATE NOCASE, competitor_id INTEGER,
    points INTEGER, dance_points REAL, placing INTEGER, tie TEXT COLLATE NOCASE);
CREATE INDEX ix_national_results ON national_results (competition_id, group_id);
CREATE TABLE overall_results (competition_id INTEGER, group_id TEXT COLLATE NOCASE, competitor_id INTEGER,
    points INTEGER, dance_points REAL, placing INTEGER, tie TEXT COLLATE NOCASE);
CREATE INDEX ix_overall_results ON overall_results (competition_id, group_id);
CREATE TABLE tie_break (competition_id INTEGER, group_id TEXT COLLATE NOCASE, competitor_id INTEGER,
    placing INTEGER, no_firsts INTEGER, no_prizes INTEGER, dance_points REAL);
CREATE TABLE system_no_prizes (min_no INTEGER, max_no INTEGER, no_prizes INTEGER);
CREATE TABLE database_info (created TEXT);
)sql";

} // namespace

// The file is built inside an inner block, so the writing Database and its Transaction are both
// gone before the file is reopened. The caller never sees the connection that wrote the rows.
tr::Database makeVersion1Database(const QString &folder) {
    // The folder is joined to the file name with no separator, so it must already end in "/". For
    // example, "/tmp/x/" gives "/tmp/x/" followed by the file name.
    const QString path = folder + QStringLiteral("Tallyreel.mdb");
    {
        tr::Database db = tr::Database::create(path, QString::fromLatin1(kKey));
        // Every statement below runs under tx, and nothing is committed until tx.commit() at the
        // end of the block.
        tr::Transaction tx(db);
        db.execScript(QString::fromLatin1(kVersion1));
        // The single database_info row: its created column holds only this label, and there is no
        // version column to set.
        db.exec("INSERT INTO database_info (created) VALUES ('first')");
        // The dances table starts empty and uses AUTOINCREMENT, so these two dances get dance_id 1
        // and 2 in the order listed. The category_dances and judges_results rows below refer to
        // those ids.
        db.exec("INSERT INTO dances (dance) VALUES ('Highland Fling'), ('Sword Dance')");
        // Two prize bands as (min_no, max_no, no_prizes): 1 to 2 entrants give 1 prize, and 3 up
        // to 32767, the largest signed 16-bit value, give 2.
        db.exec("INSERT INTO system_no_prizes VALUES (1, 2, 1), (3, 32767, 2)");
        // The first row in competitions, so AUTOINCREMENT gives it id 1. Every insert after this
        // one writes competition_id 1 directly rather than reading the id back.
        db.exec("INSERT INTO competitions (competition_name, competition_date) VALUES (?, ?)",
                {QStringLiteral("Cowal Gathering"), QStringLiteral("28/08/1999")});
        db.exec("INSERT INTO categories VALUES (1, 'H', 'Highland')");
        db.exec("INSERT INTO category_dances VALUES (1, 'H', 1), (1, 'H', 2)");
        // Event P1 of competition 1 is in category H, awards 6 prizes and does not split overalls.
        // The competitor and the marks below use P1 as their group_id.
        db.exec("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, no_prizes, "
                "split_overalls) VALUES (1, 'Primary', 'P1', 'H', 6, 'N')");
        // The competitor row fills only group_id1. The competitor_groups row on the next line
        // records the same link again, so both places agree.
        db.exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname, town, teacher, age, fee, "
                "group_id1) VALUES (1, 101, 'Ann', 'Reid', 'Dunoon', 'Mrs Reid', 9, 4.5, 'P1')");
        db.exec("INSERT INTO competitor_groups VALUES (1, 101, 'P1')");
        // In judges_results the values follow the table's column order: competition, group, dance,
        // competitor, orderby 3, then the three judges' points, 90, 85.5 and -1.
        db.exec("INSERT INTO judges_results VALUES (1, 'P1', 1, 101, 3, 90, 85.5, -1)");
        // comp_judges_results puts points_awarded1 before orderby, the reverse of judges_results.
        // This row is therefore 75 points with orderby 2.
        db.exec("INSERT INTO comp_judges_results VALUES (1, 'P1', 1, 101, 75, 2)");
        tx.commit();
    }
    // Opened with the same key that created the file. If the keys differed, the returned handle
    // would not be reading the file that was just written.
    return tr::Database::open(path, QString::fromLatin1(kKey));
}

} // namespace trtest
