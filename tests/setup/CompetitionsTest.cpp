/*
 * Exercises the competition set-up operations (create, update, delete and copy) against the
 * temporary database of trtest::TempDb. The helpers walk the schema's table definitions from
 * tr::db::tables(). everything() snapshots every table, so a test can prove an operation changed
 * nothing, and competitionRows() gathers one competition's rows plus the rows keyed to its
 * custom_reports ids. The fixture's populated() and copySource() seed competitions, the latter
 * with apostrophes and NULLs so a copy can be checked cell by cell. Expected results are written
 * as trtest::rows renders them: quoted, pipe-joined cells with NULL spelled out.
 */
#include "setup/Competitions.h"

#include "SetupFixtures.h"
#include "db/Schema.h"

#include <map>
#include <string>
#include <vector>

namespace {

using tr::Database;
using tr::Params;
using trtest::Rows;
using trtest::rows;

// True when the definition has a column named exactly competition_id. Per-competition tables are
// picked out by this test alone, so a new table with that column is seeded and checked for
// deletion without editing these tests.
bool hasCompetitionId(const tr::db::TableDef &t) {
    for (const auto &c : t.columns)
        if (QLatin1String(c.name) == QLatin1String("competition_id"))
            return true;
    return false;
}

// Every row of every table, ordered, so two states of the database compare whole.
std::map<std::string, Rows> everything(Database &db) {
    std::map<std::string, Rows> all;
    for (const auto &t : tr::db::tables()) {
        if (QLatin1String(t.name) == QLatin1String("database_info"))
            continue;
        QStringList cols;
        for (const auto &c : t.columns)
            cols << QLatin1String(c.name);
        // Naming every column and ordering by all of them (for columns a, b, c this gives ORDER BY
        // a,b,c) fixes both column and row order. Equal table contents then always give equal
        // lists, whatever order the rows are stored in.
        all[t.name] = rows(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(cols.join(','), QLatin1String(t.name)));
    }
    return all;
}

// A competition's rows in every table that carries its id, and its trophy rows.
std::map<std::string, Rows> competitionRows(Database &db, int id) {
    std::map<std::string, Rows> all;
    for (const auto &t : tr::db::tables()) {
        if (!hasCompetitionId(t))
            continue;
        // The positional ORDER BY sorts on the first three result columns. This keeps two calls
        // for the same competition comparable, as the delete test's before and after do.
        all[t.name] = rows(db, QStringLiteral("SELECT * FROM %1 WHERE competition_id = ? ORDER BY 1, 2, 3")
                                   .arg(QLatin1String(t.name)),
                           {id});
    }
    // These trophy detail tables carry no competition_id. Their rows share an id with
    // custom_reports, so they are reached through the competition's custom_reports ids.
    for (const char *t : {"custom_reports_groups", "custom_reports_dances", "custom_reports_fields"})
        all[t] = rows(db,
                      QStringLiteral("SELECT * FROM %1 WHERE id IN (SELECT id FROM custom_reports "
                                     "WHERE competition_id = ?) ORDER BY 1, 2")
                          .arg(QLatin1String(t)),
                      {id});
    return all;
}

// Adds seeding helpers to the temporary-database fixture. Every helper writes through db(), so
// rows from earlier calls in the same test stay in place.
class CompetitionsLogic : public trtest::TempDb {
protected:
    // A competition with rows in every table that refers to it, and `trophies`
    // trophy definitions each with an event, a dance and a custom value.
    int populated(const QString &name, int trophies) {
        const int id = trtest::addCompetition(db(), name);
        for (const auto &t : tr::db::tables()) {
            const QString table = QLatin1String(t.name);
            // competitions already holds the row from addCompetition, and custom_reports rows come
            // from insertTrophy below, so both are skipped. Each other table gets one row that
            // sets only competition_id and leaves every other column at its default.
            if (!hasCompetitionId(t) || table == QLatin1String("competitions") ||
                table == QLatin1String("custom_reports"))
                continue;
            db().exec(QStringLiteral("INSERT INTO %1 (competition_id) VALUES (?)").arg(table), {id});
        }
        for (int i = 0; i < trophies; ++i) {
            // The returned trophy id becomes the key of the detail rows, mirroring how
            // custom_reports_dances and custom_reports_fields hang off custom_reports.
            const qint64 trophy =
                trtest::insertTrophy(db(), id, QStringLiteral("Trophy %1").arg(i), QStringLiteral("U12"));
            // Detail rows have no competition_id, so deleting the competition can only clear them
            // by following the trophy ids.
            db().exec(QStringLiteral("INSERT INTO custom_reports_dances (id, dance_id) VALUES (?, 1)"), {trophy});
            db().exec(QStringLiteral("INSERT INTO custom_reports_fields (id, fvalue) VALUES (?, 'Club')"), {trophy});
        }
        return id;
    }

    // A source competition with set-up, entries and results, whose texts hold
    // apostrophes and whose optional values are NULL.
    int copySource() {
        // The apostrophe here and the ones below check that a copy keeps quoted text exactly as
        // stored.
        const int id = trtest::addCompetition(db(), QStringLiteral("St Andrew's Games"));
        db().exec(QStringLiteral("UPDATE competitions SET competition_organiser = 'Org', registration_id = 'R1' "
                                 "WHERE competition_id = ?"),
                  {id});
        // The default categories come first, then one extra category, so a copy must carry both
        // defaults and custom rows.
        tr::setup::insertDefaultCategories(db(), id);
        db().exec(QStringLiteral("INSERT INTO categories (competition_id, category_id, category) VALUES (?, 'DNC1', ?)"),
                  {id, QStringLiteral("Jenny's Dances")});
        // One orderby is NULL and one is 0; the apostrophe test expects both back unchanged
        // ("8|0", "9|NULL").
        db().exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) "
                                 "VALUES (?, 'DNC1', 9, NULL), (?, 'DNC1', 8, 0)"),
                  {id, id});
        // One INSERT with fourteen placeholders is reused for both events, so each call must pass
        // its values in this column order.
        const char *events =
            "INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, no_prizes, "
            "split_overalls, split_ages, parent_group_id, championship_title, championship_type, "
            "no_overall_prizes, dancer_order, orderby, inc_t_fling) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        // The parent event fills every column and has split_ages 'Y'. The copy test expects
        // split_ages to become 'N' in the copy.
        db().exec(QLatin1String(events), {id, QStringLiteral("Under 12's"), QStringLiteral("U12"),
                                          QStringLiteral("O'H"), 6, QStringLiteral("Y"), QStringLiteral("Y"),
                                          QVariant(), QStringLiteral("Bob's Cup"), QStringLiteral("O"), 4,
                                          QStringLiteral("D"), 1, QStringLiteral("N")});
        // The child event points at U12 through parent_group_id and leaves most columns NULL. The
        // copy must clear the parent link while keeping these NULLs.
        db().exec(QLatin1String(events), {id, QStringLiteral("Under 12 9 yrs"), QStringLiteral("U12A"), QVariant(),
                                          QVariant(), QVariant(), QStringLiteral("N"), QStringLiteral("U12"),
                                          QVariant(), QVariant(), 6, QStringLiteral("A"), QVariant(),
                                          QStringLiteral("Y")});
        // Sixteen columns, including registered, postcode and txnid, which the copy test expects
        // to come back NULL.
        const char *dancer =
            "INSERT INTO competitors (competition_id, competitor_id, forename, surname, town, age, fee, "
            "date_received, group_id1, group_id2, address1, teacher, custom1, registered, postcode, txnid) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        // Mary fills every listed column, so any column a copy drops or keeps shows up against her
        // row.
        db().exec(QLatin1String(dancer), {id, 101, QStringLiteral("Mary"), QStringLiteral("O'Neil"),
                                          QStringLiteral("Perth"), 11, 12.5, QStringLiteral("1 May"),
                                          QStringLiteral("U12"), QStringLiteral("P'1"), QStringLiteral("1 High St"),
                                          QStringLiteral("Mrs D'Arcy"), QStringLiteral("Club"), 1,
                                          QStringLiteral("PH1 1AA"), QStringLiteral("TX9")});
        // Ann leaves almost everything NULL, with registered 0, to check NULLs are not turned into
        // empty texts or zeros.
        db().exec(QLatin1String(dancer), {id, 102, QStringLiteral("Ann"), QStringLiteral("Smith"), QVariant(),
                                          QVariant(), QVariant(), QVariant(), QStringLiteral("U12A"), QVariant(),
                                          QVariant(), QVariant(), QVariant(), 0, QVariant(), QVariant()});
        // 'P''1' is the SQL spelling of P'1, matching Mary's group_id2 so her entries line up with
        // her columns.
        db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                 "VALUES (?, 101, 'U12'), (?, 101, 'P''1'), (?, 102, 'U12A')"),
                  {id, id, id});
        // Neither of these is part of a copy.
        db().exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'J', 'K')"), {id});
        db().exec(QStringLiteral("INSERT INTO dance_no_prizes (competition_id, group_id, dance_id, no_prizes) "
                                 "VALUES (?, 'U12', 1, 3)"),
                  {id});
        db().exec(QStringLiteral("INSERT INTO championship_dance_names (competition_id, group_id, dance_id, name) "
                                 "VALUES (?, 'U12', 1, 'Fling')"),
                  {id});
        db().exec(QStringLiteral("INSERT INTO overall_results (competition_id, group_id, competitor_id, placing) "
                                 "VALUES (?, 'U12', 101, 1)"),
                  {id});
        // A source trophy lets the copy test show that custom_reports rows are never carried over.
        trtest::insertTrophy(db(), id, QStringLiteral("Cup"));
        return id;
    }
};

TEST_F(CompetitionsLogic, NewCompetitionGetsExactlyTheDefaultsAndItsTypedDetails) {
    // The texts are positional. As the expected row shows, the fourth is organiser_role and the
    // eighth to tenth are registration id, e-mail and key.
    tr::setup::CompetitionDetails d = tr::setup::CompetitionDetails::fromTexts(
        {QStringLiteral("Braemar"), QStringLiteral("1 Sep"), QStringLiteral("Org"), QString(), QString(), QString(),
         QString(), QStringLiteral("R7"), QStringLiteral("a@b.c"), QStringLiteral("K1")});
    const int id = tr::setup::createCompetition(db(), d);

    EXPECT_EQ(rows(db(), QStringLiteral("SELECT competition_name, competition_date, competition_organiser, "
                                        "organiser_role, registration_id, registration_email, registration_key "
                                        "FROM competitions WHERE competition_id = ?"),
                   {id}),
              Rows({"'Braemar'|'1 Sep'|'Org'|''|'R7'|'a@b.c'|'K1'"}));
    // There is no competition filter here, so this also proves the new competition is the only one
    // with categories.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT category_id, category FROM categories ORDER BY category_id")),
              Rows({"'C'|'Championship'", "'H'|'Highland'", "'PRI'|'Primary Dances'", "'PS'|'Premiership'"}));
    // Twelve dance links: four each for C and H, and four for PRI, which orders dances 6 and 7
    // ahead of 1 and 2. No PS links appear.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT category_id, dance_id, orderby FROM category_dances "
                                        "WHERE competition_id = ? ORDER BY category_id, orderby"),
                   {id}),
              Rows({"'C'|1|1", "'C'|2|2", "'C'|3|3", "'C'|4|4", "'H'|1|1", "'H'|2|2", "'H'|3|3", "'H'|4|4",
                    "'PRI'|6|1", "'PRI'|7|2", "'PRI'|1|3", "'PRI'|2|4"}));
}

// Identical details still yield two distinct competitions, each with its own four categories and
// twelve dance links, so defaults are neither shared nor skipped for a repeated name and date.
TEST_F(CompetitionsLogic, SameNameAndDateEachGetTheirOwnDefaults) {
    const auto d = tr::setup::CompetitionDetails::fromTexts({QStringLiteral("Cowal"), QStringLiteral("Aug")});
    const int first = tr::setup::createCompetition(db(), d);
    const int second = tr::setup::createCompetition(db(), d);
    ASSERT_NE(first, second);
    for (int id : {first, second}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM categories WHERE competition_id = ?"), {id}).toInt(), 4);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM category_dances WHERE competition_id = ?"), {id})
                      .toInt(),
                  12);
    }
}

// Eight texts: empty ones for the organiser and key must be stored as NULL, while "Sec" and "R2"
// fill organiser_role and registration_id.
TEST_F(CompetitionsLogic, UpdateStoresEmptyCellsAsNull) {
    const int id = trtest::addCompetition(db());
    auto d = tr::setup::CompetitionDetails::fromTexts(
        {QStringLiteral("Renamed"), QStringLiteral("2 Jun"), QString(), QStringLiteral("Sec"), QString(), QString(),
         QString(), QStringLiteral("R2")});
    tr::setup::updateCompetition(db(), id, d);
    // The query is unfiltered because addCompetition made the only competition in this test.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT competition_name, competition_date, competition_organiser, "
                                        "organiser_role, registration_id, registration_key FROM competitions")),
              Rows({"'Renamed'|'2 Jun'|NULL|'Sec'|'R2'|NULL"}));
}

TEST_F(CompetitionsLogic, DeleteRemovesEveryRowOfTheCompetitionAndKeepsTheOther) {
    // Three trophies for the doomed competition and one for the kept one give detail rows on both
    // sides of the delete.
    const int doomed = populated(QStringLiteral("Doomed"), 3);
    const int kept = populated(QStringLiteral("Kept"), 1);
    const auto keptBefore = competitionRows(db(), kept);
    const Rows doomedTrophies = rows(db(), QStringLiteral("SELECT id FROM custom_reports WHERE competition_id = ?"), {doomed});
    ASSERT_EQ(doomedTrophies.size(), 3u);

    EXPECT_TRUE(tr::setup::deleteCompetition(db(), doomed));

    // Every table holding competition_id, plus the detail rows reached through trophy ids, must be
    // empty for the deleted id.
    for (const auto &[table, left] : competitionRows(db(), doomed))
        EXPECT_TRUE(left.empty()) << table << " still holds rows of the deleted competition";
    // Once the doomed trophies are gone, any detail row whose id matches no custom_reports row is
    // one the delete left behind.
    for (const char *t : {"custom_reports_groups", "custom_reports_dances", "custom_reports_fields"})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE id NOT IN (SELECT id FROM custom_reports)")
                                  .arg(QLatin1String(t)))
                      .toInt(),
                  0)
            << t;
    // The kept competition's rows, trophy details included, must be identical to before.
    EXPECT_EQ(competitionRows(db(), kept), keptBefore);
    // dances carries no competition_id, so its row count must be the same after the delete.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM dances")).toInt(), 17);
}

// kept + 1 is used as an id with no competition. The call must return false and leave every table
// as it was.
TEST_F(CompetitionsLogic, DeleteOfAnUnknownIdReportsNothingStored) {
    const int kept = populated(QStringLiteral("Kept"), 0);
    const auto before = everything(db());
    EXPECT_FALSE(tr::setup::deleteCompetition(db(), kept + 1));
    EXPECT_EQ(everything(db()), before);
}

TEST_F(CompetitionsLogic, CopyMatchesTheSourceWithAndWithoutCompetitors) {
    const int source = copySource();
    // Both modes copy the same source, so the second copy runs while the first copy's rows also
    // exist.
    for (bool withCompetitors : {false, true}) {
        SCOPED_TRACE(withCompetitors ? "with competitors" : "without competitors");
        const QString name = withCompetitors ? QStringLiteral("Copy's B") : QStringLiteral("Copy A");
        const int copy = tr::setup::copyCompetition(db(), source, name, QStringLiteral("3 Jul"), withCompetitors);
        ASSERT_NE(copy, source);

        // The copied competitions row has only its id, the new name and the new date; all eight
        // other columns are NULL, so organiser and registration details are not copied.
        EXPECT_EQ(rows(db(), QStringLiteral("SELECT * FROM competitions WHERE competition_id = ?"), {copy}),
                  Rows({std::to_string(copy) + "|'" + name.toStdString() +
                        "'|'3 Jul'|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL"}));

        // The query binds one competition id, and the copy must give exactly the source's rows.
        auto same = [&](const QString &sql) {
            EXPECT_EQ(rows(db(), sql, {copy}), rows(db(), sql, {source})) << sql.toStdString();
        };
        same(QStringLiteral("SELECT category_id, category FROM categories WHERE competition_id = ? ORDER BY 1"));
        same(QStringLiteral("SELECT category_id, dance_id, orderby FROM category_dances WHERE competition_id = ? "
                            "ORDER BY 1, 2"));
        // split_ages and parent_group_id are left out here because the copy resets them, as
        // checked next.
        same(QStringLiteral("SELECT competition_group_id, age_group, category, no_prizes, split_overalls, "
                            "championship_title, championship_type, no_overall_prizes, dancer_order, orderby, "
                            "inc_t_fling FROM age_groups WHERE competition_id = ? ORDER BY 1"));
        // Events are neither marked for splitting nor tied to a parent any more.
        EXPECT_EQ(rows(db(), QStringLiteral("SELECT competition_group_id, split_ages, parent_group_id FROM age_groups "
                                            "WHERE competition_id = ? ORDER BY 1"),
                       {copy}),
                  Rows({"'U12'|'N'|NULL", "'U12A'|'N'|NULL"}));

        // registered, postcode and txnid are left out of this list because the copy blanks them,
        // as checked below.
        const QString dancers = QStringLiteral(
            "SELECT competitor_id, forename, surname, town, age, fee, date_received, group_id1, group_id2, group_id3, "
            "group_id4, group_id5, group_id6, group_id7, group_id8, address1, address2, teacher, notes, custom1, "
            "custom2, custom3, custom4 FROM competitors WHERE competition_id = ? ORDER BY 1");
        const QString entries =
            QStringLiteral("SELECT competitor_id, group_id FROM competitor_groups WHERE competition_id = ? ORDER BY 1, 2");
        if (withCompetitors) {
            same(dancers);
            same(entries);
            // Both copied dancers have all three columns NULL, so no ORDER BY is needed.
            EXPECT_EQ(rows(db(), QStringLiteral("SELECT registered, postcode, txnid FROM competitors "
                                                "WHERE competition_id = ?"),
                           {copy}),
                      Rows(2, "NULL|NULL|NULL"));
        } else {
            EXPECT_TRUE(rows(db(), dancers, {copy}).empty());
            EXPECT_TRUE(rows(db(), entries, {copy}).empty());
        }
        // These tables belong to a running competition and must stay empty in each copy, including
        // tables the source never filled.
        for (const char *t : {"judges", "dance_no_prizes", "dance_no_dancers", "championship_dance_names",
                              "overall_results", "custom_reports"})
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE competition_id = ?").arg(QLatin1String(t)),
                                  {copy})
                          .toInt(),
                      0)
                << t;
    }
}

TEST_F(CompetitionsLogic, CopyKeepsApostrophesAndNullsAsStored) {
    const int source = copySource();
    // The new name and date hold apostrophes and a non-ASCII letter.
    const int copy = tr::setup::copyCompetition(db(), source, QStringLiteral("O'Brien's"), QStringLiteral("d'été"), true);
    // rows() wraps each text in quotes without doubling inner apostrophes, hence the expected
    // 'O'Brien's'.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT competition_name, competition_date FROM competitions "
                                        "WHERE competition_id = ?"),
                   {copy}),
              Rows({"'O'Brien's'|'d'été'"}));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT category FROM categories WHERE competition_id = ? AND category_id = 'DNC1'"),
                   {copy}),
              Rows({"'Jenny's Dances'"}));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT dance_id, orderby FROM category_dances WHERE competition_id = ? "
                                        "AND category_id = 'DNC1' ORDER BY dance_id"),
                   {copy}),
              Rows({"8|0", "9|NULL"}));
    // The second event's NULL category, prize count, title and orderby must stay NULL in the copy.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT age_group, category, no_prizes, championship_title, orderby "
                                        "FROM age_groups WHERE competition_id = ? ORDER BY competition_group_id"),
                   {copy}),
              Rows({"'Under 12's'|'O'H'|6|'Bob's Cup'|1", "'Under 12 9 yrs'|NULL|NULL|NULL|NULL"}));
    // Ann's NULL town, age, fee, date, second group and teacher must stay NULL rather than become
    // empty or zero.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT surname, town, age, fee, date_received, group_id2, teacher "
                                        "FROM competitors WHERE competition_id = ? ORDER BY competitor_id"),
                   {copy}),
              Rows({"'O'Neil'|'Perth'|11|12.5|'1 May'|'P'1'|'Mrs D'Arcy'", "'Smith'|NULL|NULL|NULL|NULL|NULL|NULL"}));
}

// source + 50 is used as an id with no competition. The copy must throw DbError and leave no new
// competitions row or partial set-up behind.
TEST_F(CompetitionsLogic, CopyOfAMissingSourceWritesNothing) {
    const int source = copySource();
    const auto before = everything(db());
    EXPECT_THROW(tr::setup::copyCompetition(db(), source + 50, QStringLiteral("N"), QStringLiteral("D"), true),
                 tr::DbError);
    EXPECT_EQ(everything(db()), before);
}

// A statement that fails part way through an operation leaves the database as it was.
TEST_F(CompetitionsLogic, FailureMidwayLeavesNoTrace) {
    struct Case {
        const char *what;
        const char *trigger; // raised inside the operation, after earlier statements ran
    };
    // Each trigger aborts a statement that the named operation runs only after other statements
    // have already changed the database.
    const Case cases[] = {
        {"copy", "BEFORE INSERT ON competitor_groups"},
        {"copy", "BEFORE INSERT ON age_groups"},
        {"create", "BEFORE INSERT ON category_dances"},
        {"delete", "BEFORE DELETE ON custom_reports"},
    };
    // The source has entries, events and a trophy, so every trigger in the list is reached.
    // "Other" adds rows that must also survive each failure.
    const int source = copySource();
    populated(QStringLiteral("Other"), 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " / " + c.trigger);
        // RAISE(ABORT) makes the statement fail with the text 'refused', which the operation must
        // report as DbError.
        db().execScript(QStringLiteral("CREATE TRIGGER fail_midway %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                            .arg(QLatin1String(c.trigger)));
        // The snapshot is taken after the trigger exists. The trigger is not a tables() entry, so
        // only data rows are compared.
        const auto before = everything(db());
        const QString what = QLatin1String(c.what);
        if (what == QLatin1String("copy")) {
            EXPECT_THROW(tr::setup::copyCompetition(db(), source, QStringLiteral("N"), QStringLiteral("D"), true),
                         tr::DbError);
        }
        else if (what == QLatin1String("create"))
            EXPECT_THROW(tr::setup::createCompetition(
                             db(), tr::setup::CompetitionDetails::fromTexts({QStringLiteral("N"), QStringLiteral("D")})),
                         tr::DbError);
        else
            EXPECT_THROW(tr::setup::deleteCompetition(db(), source), tr::DbError);
        // An unchanged database means every statement before the failed one was undone.
        EXPECT_EQ(everything(db()), before);
        // Dropping the trigger lets the next case reuse the name, and leaves only one trigger
        // active at a time.
        db().execScript(QStringLiteral("DROP TRIGGER fail_midway"));
    }
    // With the trigger gone the same copy goes through: the failures were the trigger's.
    EXPECT_NO_THROW(tr::setup::copyCompetition(db(), source, QStringLiteral("N"), QStringLiteral("D"), true));
}

} // namespace
