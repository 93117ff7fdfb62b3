/*
 * Tests that Upgrade_Schema carries a database from an older recorded version to 4.6. It compares
 * the result with a newly made database through catalogue(), which lists every column and index
 * from the engine's catalogue, and dump(), which adds every row. Each database is a version-1 file
 * from makeVersion1Database or a current one from makeDatabase, made in a temporary folder.
 * upgrade() reads the recorded version with Get_Db_Version and hands it to Upgrade_Schema. Other
 * cases call single steps directly and check that a step with nothing to do changes nothing, that
 * a skipped step is logged, that a failing version step is rolled back whole, and that
 * Settle_Case_Rule rebuilds indexes made under an older text ordering.
 */
#include "EnginesCaseRule.h"
#include "TestDb.h"
#include "Version1Fixture.h"

#include "db/Schema.h"
#include "db/Upgrade.h"
#include "platform/FailureLog.h"

#include <QFile>
#include <QSet>

using namespace trtest;
using tr::Database;
using tr::DbError;
namespace trdb = tr::db;

namespace {

// What the engine's catalogue says of every table and index, one line each.
QStringList catalogue(Database &db) {
    // Tables are read from sqlite_master without the engine's sqlite_ tables and ordered by name,
    // so two databases compare line by line. Each column line gives its type, NOT NULL, default (a
    // dash for none) and primary-key position.
    QStringList out;
    for (const tr::Row &t : db.query("SELECT name FROM sqlite_master WHERE type = 'table' "
                                     "AND name NOT LIKE 'sqlite_%' ORDER BY name")) {
        const QString table = t[0].toString();
        for (const tr::Row &c : db.query(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            out << QStringLiteral("%1.%2 %3 notnull=%4 default=%5 pk=%6")
                       .arg(table, c["name"].toString(), c["type"].toString(), c["notnull"].toString(),
                            c["dflt_value"].isNull() ? QStringLiteral("-") : c["dflt_value"].toString(),
                            c["pk"].toString());
        QStringList indexes;
        for (const tr::Row &ix : db.query(QStringLiteral("PRAGMA index_list(%1)").arg(table))) {
            QStringList cols;
            // cols gathers the indexed column names in the order index_info returns them.
            for (const tr::Row &ic : db.query(QStringLiteral("PRAGMA index_info(%1)").arg(ix["name"].toString())))
                cols << ic["name"].toString();
            indexes << QStringLiteral("%1 index %2 unique=%3 (%4)")
                           .arg(table, ix["name"].toString(), ix["unique"].toString(), cols.join(","));
        }
        // Index lines are sorted within each table, so the order index_list returns them in
        // doesn't affect the comparison.
        indexes.sort();
        out << indexes;
    }
    return out;
}

// The catalogue and every row of every table.
QStringList dump(Database &db) {
    QStringList out = catalogue(db);
    // Unlike catalogue, this query keeps the sqlite_ tables, so rows of engine tables such as
    // sqlite_sequence, where present, are compared too.
    for (const tr::Row &t : db.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
        for (const tr::Row &r : db.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t[0].toString()))) {
            QStringList values;
            for (const QVariant &v : r.values())
                values << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            out << t[0].toString() + ": " + values.join("|");
        }
    return out;
}

// Joined into one string so that a failing EXPECT_EQ prints both lists whole.
std::string text(const QStringList &lines) { return lines.join('\n').toStdString(); }

// Lines of `b` missing from `a`.
QStringList added(const QStringList &a, const QStringList &b) {
    // Lines of b keep their order, and a repeated line of b is reported each time it appears.
    const QSet<QString> before(a.begin(), a.end());
    QStringList out;
    for (const QString &l : b)
        if (!before.contains(l))
            out << l;
    return out;
}

// The layout of a database made new in its own temporary folder, which every upgrade is compared
// with. db is declared after dir, so it is closed before the folder is removed.
QStringList newDatabaseCatalogue() {
    QTemporaryDir dir;
    Database db = makeDatabase(dir.path() + "/");
    return catalogue(db);
}

// Upgrades from whatever version the file records; the folder is passed on, and the tests expect
// check_dir to come out as that folder plus Compare.
void upgrade(Database &db, const QString &folder) { trdb::Upgrade_Schema(db, trdb::Get_Db_Version(db), folder); }

class Upgrade : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Each case gets its own folder, ending in a slash because file names are appended to it.
        folder_ = dir_.path() + "/";
    }
    QTemporaryDir dir_;
    QString folder_;
};

} // namespace

TEST_F(Upgrade, Version1ReachesTheCurrentVersionKeepingItsRows) {
    // A version-1 file taken all the way: the single database_info and system_settings rows must
    // hold their defaults, later tables and columns must exist, and the old rows must survive.
    Database db = makeVersion1Database(folder_);
    ASSERT_EQ(trdb::Get_Db_Version(db), "1");
    upgrade(db, folder_);

    EXPECT_EQ(trdb::Get_Db_Version(db), "4.6");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM database_info").toInt(), 1);
    EXPECT_FALSE(db.scalar("SELECT last_update FROM database_info").isNull());
    EXPECT_TRUE(db.tableExists("dance_no_prizes"));
    EXPECT_TRUE(db.columnExists("category_dances", "orderby"));
    // The insert must collide under the key on category_dances that the upgrade gives the table.
    EXPECT_THROW(db.exec("INSERT INTO category_dances VALUES (1, 'h', 2, 9)"), DbError) << "key on category_dances";

    EXPECT_EQ(db.scalar("SELECT count(*) FROM system_settings").toInt(), 1);
    auto s = db.queryOne("SELECT * FROM system_settings");
    EXPECT_EQ((*s)["judges_points"].toInt(), 0);
    // Compared as QVariant(qlonglong) so the stored type is checked as well as the value: an
    // integer 0, not text or a real.
    EXPECT_EQ((*s)["check_mode"], QVariant(qlonglong(0)));
    EXPECT_EQ((*s)["check_dir"].toString(), folder_ + "Compare");
    EXPECT_TRUE((*s)["locale"].isNull());
    EXPECT_TRUE((*s)["show_address"].isNull());
    EXPECT_EQ((*s)["auto_save"], QVariant(qlonglong(0)));
    EXPECT_EQ((*s)["judges_order"], QVariant(qlonglong(0)));

    // Rows survive the rebuilds; teacher comes back empty, the marks' orderby as a number column.
    auto c = db.queryOne("SELECT * FROM competitors");
    ASSERT_TRUE(c);
    EXPECT_EQ((*c)["competitor_id"].toInt(), 101);
    EXPECT_EQ((*c)["forename"].toString(), "Ann");
    EXPECT_EQ((*c)["town"].toString(), "Dunoon");
    EXPECT_EQ((*c)["fee"].toDouble(), 4.5);
    EXPECT_EQ((*c)["group_id1"].toString(), "P1");
    ASSERT_TRUE(c->has("teacher"));
    EXPECT_TRUE((*c)["teacher"].isNull());
    // Repeating competitor 101 in competition 1 must throw, so the competitors key survived the
    // rebuild.
    EXPECT_THROW(db.exec("INSERT INTO competitors (competition_id, competitor_id) VALUES (1, 101)"), DbError);

    auto m = db.queryOne("SELECT points_awarded1, points_awarded2, points_awarded3, orderby FROM judges_results");
    ASSERT_TRUE(m);
    EXPECT_EQ((*m)[0].toDouble(), 90);
    EXPECT_EQ((*m)[1].toDouble(), 85.5);
    EXPECT_EQ((*m)[2].toDouble(), -1);
    EXPECT_TRUE((*m)[3].isNull());
    // Writing 0.25 and reading back exactly 0.25 shows orderby now keeps fractions instead of
    // coercing them.
    db.exec("UPDATE judges_results SET orderby = 0.25");
    EXPECT_EQ(db.scalar("SELECT orderby FROM judges_results"), QVariant(0.25));
    EXPECT_EQ(db.scalar("SELECT points_awarded1 FROM comp_judges_results").toDouble(), 75);
    EXPECT_TRUE(db.scalar("SELECT orderby FROM comp_judges_results").isNull());

    EXPECT_EQ(db.scalar("SELECT competition_name FROM competitions").toString(), "Cowal Gathering");
    // Two existing category_dances rows are expected, with the added orderby column left NULL.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM category_dances WHERE orderby IS NULL").toInt(), 2);
    auto g = db.queryOne("SELECT split_ages, no_overall_prizes, dancer_order, inc_t_fling FROM age_groups");
    EXPECT_EQ((*g)[0].toString(), "N");
    EXPECT_EQ((*g)[1].toInt(), 6);
    EXPECT_EQ((*g)[2].toString(), "A");
    EXPECT_EQ((*g)[3].toString(), "Y");
}

TEST_F(Upgrade, UpgradedVersion1HasExactlyTheNewDatabaseLayout) {
    Database db = makeVersion1Database(folder_);
    upgrade(db, folder_);
    // The upgraded catalogue must equal a new file's line for line, defaults and indexes included.
    EXPECT_EQ(text(catalogue(db)), text(newDatabaseCatalogue()));

    // Widths hold in added columns and through rebuilt tables (address1 was there when teacher was dropped).
    struct Too { const char *sql; QString value; };
    // Each value is one over its limit (postcode 10, address1 100, split_ages 1, db_version 3,
    // check_dir 100), so every UPDATE must throw; the statement is printed on failure.
    const Too tooLong[] = {
        {"UPDATE competitors SET postcode = ?", QString(11, 'X')},
        {"UPDATE competitors SET address1 = ?", QString(101, 'X')},
        {"UPDATE age_groups SET split_ages = ?", "NN"},
        {"UPDATE database_info SET db_version = ?", "4.66"},
        {"UPDATE system_settings SET check_dir = ?", QString(101, 'X')},
    };
    for (const Too &t : tooLong)
        EXPECT_THROW(db.exec(t.sql, {t.value}), DbError) << t.sql;
    // Values of exactly the width are accepted, so no limit is one short.
    db.exec("UPDATE competitors SET postcode = ?, address1 = ?", {QString(10, 'X'), QString(100, 'X')});
    EXPECT_THROW(db.exec("UPDATE age_groups SET split_ages = NULL"), DbError);
}

TEST_F(Upgrade, StartsAtTheRecordedVersion) {
    // 3.4 and 4.5 are reached by stopping the chain at that version (the fourth argument of
    // Upgrade_Schema) and then upgraded on. 4.6 and 9.9 are new files with the version text
    // written over.
    enum Change { WholeLayout, OnlyLocale, Nothing };
    struct Case {
        const char *start;
        bool fromChain; // else a new database with this version written in
        Change change;
    };
    const Case cases[] = {
        {"3.4", true, WholeLayout},
        {"4.5", true, OnlyLocale},
        {"4.6", false, Nothing},
        {"9.9", false, Nothing},
    };
    const QStringList layout = newDatabaseCatalogue();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        Database db = c.fromChain ? makeVersion1Database(folder) : makeDatabase(folder);
        if (c.fromChain) {
            trdb::Upgrade_Schema(db, "1", folder, c.start);
            // last_update is cleared so the later check proves the final upgrade wrote it.
            db.exec("UPDATE database_info SET last_update = NULL");
        } else {
            db.exec("UPDATE database_info SET db_version = ?", {QString(c.start)});
        }
        ASSERT_EQ(trdb::Get_Db_Version(db), c.start);
        // before serves the cases that must not change; beforeLayout serves the locale diff.
        const QStringList before = dump(db), beforeLayout = catalogue(db);

        upgrade(db, folder);

        // At 4.6 or at the unknown 9.9 nothing is touched, not even last_update, so the whole dump
        // must match.
        if (c.change == Nothing) {
            EXPECT_EQ(text(dump(db)), text(before));
            continue;
        }
        EXPECT_EQ(trdb::Get_Db_Version(db), "4.6");
        EXPECT_FALSE(db.scalar("SELECT last_update FROM database_info").isNull());
        EXPECT_EQ(text(catalogue(db)), text(layout));
        auto s = db.queryOne("SELECT check_mode, check_dir, locale FROM system_settings");
        EXPECT_EQ((*s)[0], QVariant(qlonglong(0)));
        EXPECT_EQ((*s)[1].toString(), folder + "Compare");
        EXPECT_TRUE((*s)[2].isNull());
        // From 4.5 the only layout change is the locale column: the diff one way is empty and the
        // other way is exactly that line.
        if (c.change == OnlyLocale) {
            EXPECT_EQ(text(added(catalogue(db), beforeLayout)), "") << "nothing removed";
            EXPECT_EQ(text(added(beforeLayout, catalogue(db))),
                      "system_settings.locale INTEGER notnull=0 default=- pk=0");
        }
    }
}

TEST_F(Upgrade, ProtectedStepsChangeNothingWhenThereIsNothingToDo) {
    // Runs steps that are already done or impossible inside one Transaction; afterwards the layout
    // and rows must be as before, apart from the one dance this case adds.
    Database db = makeDatabase(folder_);
    db.exec("INSERT INTO competitors (competition_id, competitor_id, teacher) VALUES (1, 7, 'Mr Gray')");
    // The index on teacher makes dropping that column fail, so Drop_Competitors_Teacher meets a
    // failure part-way.
    db.exec("CREATE INDEX ix_teacher ON competitors (teacher)");
    const QStringList before = catalogue(db);
    {
        // Inside one transaction: an ignored failure must not spoil what follows.
        tr::Transaction tx(db);
        trdb::Create_Table_If_Missing(db, "system_settings");
        trdb::Create_Table_If_Missing(db, "dance_no_prizes");
        // A name with no table definition must be passed over without throwing.
        trdb::Create_Table_If_Missing(db, "no_such_table");
        trdb::Add_Category_Dances_Orderby(db);
        trdb::Add_Category_Dances_Key(db);  // already there
        trdb::Drop_Competitors_Teacher(db); // refused half-way: ix_teacher needs the column
        // A write after the refused step must still go through and commit, getting id 18 after the
        // seventeen seeded dances.
        db.exec("INSERT INTO dances (dance) VALUES ('Lilt')");
        tx.commit();
    }
    EXPECT_EQ(text(catalogue(db)), text(before));
    EXPECT_EQ(db.scalar("SELECT teacher FROM competitors WHERE competitor_id = 7").toString(), "Mr Gray");
    EXPECT_EQ(db.scalar("SELECT dance_id FROM dances WHERE dance = 'Lilt'").toInt(), 18);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM system_settings").toInt(), 1);
}

// A step the upgrade goes on without leaves its name and cause in the log;
// one with nothing to do leaves nothing.
TEST_F(Upgrade, ASkippedStepIsLoggedWithItsCause) {
    Database db = makeDatabase(folder_);
    db.exec("CREATE INDEX ix_teacher ON competitors (teacher)");
    // The log is installed after the index exists; a step with nothing to do must not even create
    // the log file.
    tr::installFailureLog(folder_, {});
    const QString log = folder_ + "Tallyreel.log";
    trdb::Create_Table_If_Missing(db, "system_settings");
    EXPECT_FALSE(QFile::exists(log));
    trdb::Drop_Competitors_Teacher(db); // refused: ix_teacher needs the column
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(f.readAll());
    // Reset with an empty folder before the checks, so the log doesn't outlive this case's folder.
    tr::installFailureLog(QString(), {});
    EXPECT_TRUE(logged.contains("Upgrade step Drop_Competitors_Teacher skipped")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("DbError")) << logged.toStdString();
}

TEST_F(Upgrade, FailedStepIsUndoneWholeAndNamesItsVersion) {
    Database db = makeVersion1Database(folder_);
    // Stops at 3.4, then adds check_dir by hand so that the step from 3.4 fails part-way on a
    // duplicate column.
    trdb::Upgrade_Schema(db, "1", folder_, "3.4");
    // A hand-made column the step from 3.4 adds after two statements that succeed.
    db.exec("ALTER TABLE system_settings ADD COLUMN check_dir TEXT");
    const QStringList before = dump(db);

    try {
        upgrade(db, folder_);
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith("Upgrade from version 3.4 failed: ")) << e.what();
        EXPECT_TRUE(e.message().contains("duplicate column name: check_dir")) << e.what();
    }
    // The version is still 3.4 and the dump is identical, so the statements of that step that had
    // succeeded were rolled back with it.
    EXPECT_EQ(trdb::Get_Db_Version(db), "3.4");
    EXPECT_EQ(text(dump(db)), text(before));
    // Opening and committing a new Transaction shows the failure left no transaction open.
    EXPECT_NO_THROW(tr::Transaction(db).commit()) << "no transaction left open";

    // Once the stray column is gone, the next start carries on from 3.4.
    db.exec("ALTER TABLE system_settings RENAME TO s_old");
    db.exec("CREATE TABLE system_settings (judges_points REAL DEFAULT 0)");
    db.exec("INSERT INTO system_settings SELECT judges_points FROM s_old");
    db.exec("DROP TABLE s_old");
    upgrade(db, folder_);
    EXPECT_EQ(text(catalogue(db)), text(newDatabaseCatalogue()));
}

// A file an older program wrote, its indexes of texts in the order of the
// engine's ASCII rule: once settled, every name is found by any case of its
// letters and the file checks whole; rows a unique index now finds equal
// are one, the first kept and the others logged; a settled file is not
// written again.
TEST_F(Upgrade, IndexesOfAnOlderRuleAreSettledUnderTheCaseRule) {
    // The file is written with the engine's own case rule in place via takeEnginesOwnCaseRule and
    // application_id set to zero, then closed; reopened under the program's rule, its indexes keep
    // the old order.
    const QString path = trdb::createNewDatabase(folder_, QString::fromLatin1(kKey));
    auto open = [&path] { return Database::open(path, QString::fromLatin1(kKey)); };
    QStringList codes;
    {
        Database db = open();
        takeEnginesOwnCaseRule(db);
        db.execScript("PRAGMA application_id = 0"); // as an older program left it
        // The capitals' codes sort before all the small ones' under the old
        // rule, and among them under the new.
        for (int i = 0; i < 60; ++i) {
            // Sixty codes alternate é and É followed by a two-digit number: é00, É01, é02 and so
            // on.
            codes << QString::fromUtf8(i % 2 ? "\u00c9%1" : "\u00e9%1").arg(i, 2, 10, QLatin1Char('0'));
            db.exec("INSERT INTO age_groups (competition_id, competition_group_id, age_group) VALUES (1, ?, ?)",
                    {codes.back(), codes.back()});
        }
        // Two fvalues differ only in case, and the category_dances rows coded é1 and É1 share
        // dance 3; under the old rule they are distinct, under the new one they are duplicates.
        db.exec("INSERT INTO custom_reports_fields (id, fvalue) VALUES (1, ?), (1, ?), (1, 'Other')",
                {QString::fromUtf8("club \u00e9b\u00e8ne"), QString::fromUtf8("CLUB \u00c9B\u00c8NE")});
        db.exec("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) "
                "VALUES (1, ?, 3, 1), (1, ?, 3, 2), (1, ?, 4, 3)",
                {QString::fromUtf8("\u00e91"), QString::fromUtf8("\u00c91"), QString::fromUtf8("\u00c91")});
    }
    Database db = open();
    // The codes found once, each by its other case.
    auto found = [&db, &codes] {
        int n = 0;
        for (const QString &code : codes)
            n += db.scalar("SELECT count(*) FROM age_groups WHERE competition_id = 1 AND competition_group_id = ?",
                           {code.toUpper() == code ? code.toLower() : code.toUpper()})
                     .toInt() == 1;
        return n;
    };
    ASSERT_LT(found(), 60) << "the index is out of order under the case rule";

    tr::installFailureLog(folder_, {});
    // The log is installed around the settle so the rows it removes are recorded.
    trdb::Settle_Case_Rule(db);
    tr::installFailureLog(QString(), {});
    EXPECT_EQ(found(), 60);
    EXPECT_EQ(db.scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(db.scalar("PRAGMA application_id").toLongLong(), trdb::kCaseRuleMark);
    // Of each duplicate pair, the first by rowid stays: 'club ébène', and the category row with
    // orderby 1. The row with orderby 3 stays because its dance, 4, differs.
    EXPECT_EQ(db.scalar("SELECT group_concat(fvalue, '|') FROM (SELECT fvalue FROM custom_reports_fields ORDER BY "
                        "rowid)")
                  .toString(),
              QString::fromUtf8("club \u00e9b\u00e8ne|Other"));
    EXPECT_EQ(db.scalar("SELECT group_concat(category_id || ':' || dance_id || ':' || orderby, '|') FROM "
                        "(SELECT * FROM category_dances ORDER BY rowid)")
                  .toString(),
              QString::fromUtf8("\u00e91:3:1.0|\u00c91:4:3.0"));
    // Two entries: the dropped category_dances row with orderby=2, then the dropped upper-case
    // fvalue.
    const QStringList log = failureLogEntries(folder_ + "Tallyreel.log");
    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].contains("category_dances")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains("orderby=2")) << log[0].toStdString();
    EXPECT_TRUE(log[1].contains(QString::fromUtf8("CLUB \u00c9B\u00c8NE"))) << log[1].toStdString();
    // The unique indexes hold again.
    EXPECT_THROW(db.exec("INSERT INTO custom_reports_fields (id, fvalue) VALUES (1, ?)",
                         {QString::fromUtf8("Club \u00c9b\u00e8ne")}),
                 DbError);

    // A second settle on a file that carries the mark must leave its bytes unchanged.
    const QByteArray settled = fileBytes(path);
    trdb::Settle_Case_Rule(db);
    EXPECT_EQ(fileBytes(path), settled);
}
