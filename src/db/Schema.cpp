/*
 * Holds the current layout as a static list of table, column and index definitions, built once and
 * kept for the program's life, and turns those definitions into CREATE TABLE and CREATE INDEX
 * text. createLayout runs that text for every table inside one transaction and adds the first
 * rows: version, settings, built-in dances and prize bands. createNewDatabase wraps it, building
 * the file under a temporary name and linking it into place only once it is complete. Name lookups
 * ignore case and return pointers into the static list. The header's user version carries the
 * never-started mark, which Never_Started reads and Clear_Never_Started removes.
 */
#include "db/Schema.h"

#include "platform/CheckedFile.h"
#include "platform/Failure.h"
#include "platform/Folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <unistd.h>

namespace tr::db {

namespace {

using C = ColType;

// Every column builder passes through here, so a column's number range follows from its type alone
// unless ranged() replaces it. Real gets kAnyNumber; every other type, Text, Counter and DateTime
// included, gets kWhole32. The range never appears in columnSql's text.
ColumnDef col(const char *name, ColType t, int width = 0, bool notNull = false, const char *def = nullptr) {
    return ColumnDef{name, t, width, notNull, def, t == C::Real ? kAnyNumber : kWhole32};
}
ColumnDef txt(const char *name, int width = 0) { return col(name, C::Text, width); }
ColumnDef integer(const char *name) { return col(name, C::Integer); }
ColumnDef real(const char *name) { return col(name, C::Real); }
// Takes the definition by value and returns the changed copy, so calls nest:
// ranged(integer("age"), kAge) yields an Integer column whose range is kAge.
ColumnDef ranged(ColumnDef c, const ValueRange &range) {
    c.range = range;
    return c;
}
// Competitor numbers and dance ids: the windows read them as 16-bit values.
ColumnDef small(const char *name) { return ranged(integer(name), kWhole16); }

// Ages as the competitor grid takes them; fees are money.
constexpr ValueRange kAge{0, 32767, true, std::nullopt};
constexpr ValueRange kMoney{0, kLargestNumber, false, std::nullopt};
// A graded mark.
constexpr ValueRange kGradedMark{0, 100, false, std::nullopt};
// A three-judge mark is taken when it rounds (halves to even) to 0..100 and is
// stored as typed, so it lies from -0.5 to 100.5; -1 is a disqualification.
constexpr ValueRange kThreeJudgeMark{-0.5, 100.5, false, -1.0};
// The column is Real and nullable, with an explicit DEFAULT NULL in its SQL, and it takes the
// three-judge range described above.
ColumnDef threeJudgeMark(const char *name) {
    return ranged(col(name, C::Real, 0, false, "NULL"), kThreeJudgeMark);
}

// Called once, by tables(). Each entry is {name, columns, indexes}, and an index entry is {name,
// columns, unique}: a third value of false marks a plain ix_ index and true a unique pk_ one.
// Every layout name here holds only letters, digits and underscores, which is why the SQL builders
// can leave table and column names unquoted.
std::vector<TableDef> buildTables() {
    std::vector<TableDef> t;
    // Columns stand in the order in which the upgrade chain leaves them, so an
    // upgraded database and a new one have the same layout.
    t.push_back({"competitions",
                 {col("competition_id", C::Counter), txt("competition_name"), txt("competition_date"),
                  txt("competition_organiser", 50), txt("organiser_role", 50), txt("competition_venue", 50),
                  txt("competition_town", 50), txt("address", 200), txt("registration_id", 10),
                  txt("registration_email", 50), txt("registration_key", 10)},
                 {}});
    t.push_back({"categories", {integer("competition_id"), txt("category_id"), txt("category")},
                 {{"ix_categories", {"competition_id", "category_id"}, false}}});
    t.push_back({"category_dances",
                 {integer("competition_id"), txt("category_id"), small("dance_id"), real("orderby")},
                 {{"pk_category_dances", {"competition_id", "category_id", "dance_id"}, true}}});
    // As a Counter, dance_id becomes INTEGER PRIMARY KEY AUTOINCREMENT, and ranged() limits it to
    // the same 16-bit range that small() gives the dance_id columns of other tables.
    t.push_back({"dances", {ranged(col("dance_id", C::Counter), kWhole16), txt("dance")}, {}});
    t.push_back({"judges", {col("judge_id", C::Counter), integer("competition_id"), txt("forename"), txt("surname")},
                 {}});
    // The four NOT NULL columns all carry defaults. The engine refuses ALTER TABLE ADD COLUMN for
    // a NOT NULL column without a non-NULL default, so the defaults are what let the upgrade add
    // these columns to a table that already has rows.
    t.push_back({"age_groups",
                 {col("group_id", C::Counter), integer("competition_id"), txt("age_group"),
                  txt("competition_group_id"), txt("category"), integer("no_prizes"), txt("split_overalls"),
                  col("split_ages", C::Text, 1, true, "'N'"), txt("parent_group_id", 50),
                  txt("championship_title", 50), txt("championship_type", 1),
                  col("no_overall_prizes", C::Integer, 0, true, "6"), col("dancer_order", C::Text, 1, true, "'A'"),
                  integer("orderby"), col("inc_t_fling", C::Text, 1, true, "'Y'")},
                 {{"ix_age_groups", {"competition_id", "competition_group_id"}, false}}});
    t.push_back({"championship_dance_names",
                 {integer("competition_id"), txt("group_id", 50), small("dance_id"), txt("name", 50)},
                 {{"pk_championship_dance_names", {"competition_id", "group_id", "dance_id"}, true}}});
    t.push_back({"competitors",
                 {integer("competition_id"), small("competitor_id"), txt("forename"), txt("surname"), txt("town"),
                  ranged(integer("age"), kAge), ranged(real("fee"), kMoney), txt("date_received"),
                  txt("group_id1"), txt("group_id2"), txt("group_id3"), txt("group_id4"), txt("group_id5"),
                  txt("group_id6"), txt("group_id7"), txt("group_id8"), txt("address1", 100), txt("address2", 100),
                  txt("teacher", 100), txt("notes", 100), txt("custom1", 100), txt("custom2", 100),
                  txt("custom3", 100), txt("custom4", 100), integer("registered"), txt("postcode", 10),
                  txt("txnid", 50)},
                 {{"pk_competitors", {"competition_id", "competitor_id"}, true}}});
    t.push_back({"competitor_groups", {integer("competition_id"), small("competitor_id"), txt("group_id")},
                 {{"ix_competitor_groups", {"competition_id", "group_id"}, false}}});
    t.push_back({"judges_results_judges",
                 {integer("competition_id"), txt("group_id"), small("dance_id"), integer("result_no"),
                  integer("judge_id")},
                 {}});
    t.push_back({"judges_results",
                 {integer("competition_id"), txt("group_id"), small("dance_id"), small("competitor_id"),
                  threeJudgeMark("points_awarded1"), threeJudgeMark("points_awarded2"),
                  threeJudgeMark("points_awarded3"), real("orderby")},
                 {{"ix_judges_results", {"competition_id", "group_id", "dance_id"}, false}}});
    t.push_back({"comp_judges_results",
                 {integer("competition_id"), txt("group_id"), small("dance_id"), small("competitor_id"),
                  ranged(col("points_awarded1", C::Real, 0, false, "NULL"), kGradedMark), real("orderby")},
                 {{"ix_comp_judges_results", {"competition_id", "group_id", "dance_id"}, false}}});
    t.push_back({"dance_no_prizes",
                 {integer("competition_id"), txt("group_id"), small("dance_id"), integer("no_prizes")},
                 {{"pk_dance_no_prizes", {"competition_id", "group_id", "dance_id"}, true}}});
    t.push_back({"dance_no_dancers", {integer("competition_id"), txt("group_id", 50), small("dance_id")},
                 {{"pk_dance_no_d", {"competition_id", "group_id", "dance_id"}, true}}});
    t.push_back({"dance_results",
                 {integer("competition_id"), txt("group_id"), small("dance_id"), integer("result_no"),
                  small("competitor_id"), integer("points"), integer("placing")},
                 {{"ix_dance_results", {"competition_id", "group_id", "dance_id"}, false}}});
    t.push_back({"overall_dance_results",
                 {integer("competition_id"), txt("group_id"), small("dance_id"), small("competitor_id"),
                  integer("points"), real("total_dance_points"), integer("placing"), txt("tie")},
                 {{"ix_overall_dance_results", {"competition_id", "group_id", "dance_id"}, false}}});
    t.push_back({"highland_results",
                 {integer("competition_id"), txt("group_id"), small("competitor_id"), integer("points"),
                  real("dance_points"), real("total_dance_points"), integer("placing"), txt("tie"), integer("tied"),
                  integer("no_firsts"), integer("no_prizes")},
                 {{"ix_highland_results", {"competition_id", "group_id"}, false}}});
    t.push_back({"national_results",
                 {integer("competition_id"), txt("group_id"), small("competitor_id"), integer("points"),
                  real("dance_points"), integer("placing"), txt("tie")},
                 {{"ix_national_results", {"competition_id", "group_id"}, false}}});
    t.push_back({"overall_results",
                 {integer("competition_id"), txt("group_id"), small("competitor_id"), integer("points"),
                  real("dance_points"), integer("placing"), txt("tie")},
                 {{"ix_overall_results", {"competition_id", "group_id"}, false}}});
    t.push_back({"tie_break",
                 {integer("competition_id"), txt("group_id"), small("competitor_id"), integer("placing"),
                  integer("no_firsts"), integer("no_prizes"), real("dance_points")},
                 {}});
    t.push_back({"custom_reports", {integer("competition_id"), col("id", C::Counter), txt("name", 100)},
                 {{"pk_custom_reports", {"competition_id", "id"}, true}}});
    t.push_back({"custom_reports_groups", {integer("id"), txt("group_id", 50)},
                 {{"pk_custom_groups", {"id", "group_id"}, true}}});
    t.push_back({"custom_reports_dances", {integer("id"), small("dance_id")},
                 {{"pk_custom_dances", {"id", "dance_id"}, true}}});
    t.push_back({"custom_reports_fields", {integer("id"), txt("fvalue", 100)},
                 {{"pk_custom_fields", {"id", "fvalue"}, true}}});
    // No key column. createLayout inserts exactly one row into this table.
    t.push_back({"system_settings",
                 {col("judges_points", C::Real, 0, false, "0"), integer("check_mode"), txt("check_dir", 100),
                  integer("show_address"), integer("auto_save"), integer("judges_order"), integer("locale")},
                 {}});
    t.push_back({"system_no_prizes", {integer("min_no"), integer("max_no"), integer("no_prizes")}, {}});
    // createLayout fills last_update from the engine's local time at creation.
    t.push_back({"database_info", {txt("db_version", 3), col("last_update", C::DateTime)}, {}});
    return t;
}

// Wraps a name in double quotes and doubles any quote inside it, so a"b becomes "a""b" and any
// name reaches the engine as one identifier.
QString quoteIdent(const QString &s) {
    QString q = s;
    q.replace('"', QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

// A function-local static, built on the first call and never changed afterwards, so the pointers
// that findTable and findColumn return stay valid for the program's lifetime.
const std::vector<TableDef> &tables() {
    static const std::vector<TableDef> t = buildTables();
    return t;
}

// Linear scan that ignores case, so "Competitors" finds competitors. Returns nullptr for a name
// outside the layout, which the upgrade's layoutTable turns into a DbError.
const TableDef *findTable(const QString &name) {
    for (const TableDef &t : tables())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Returns null when either the table or the column is unknown; both names are matched ignoring
// case.
const ColumnDef *findColumn(const QString &table, const QString &column) {
    const TableDef *t = findTable(table);
    if (!t)
        return nullptr;
    for (const ColumnDef &c : t->columns)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// A Counter returns at once, so a counter column never gets NOT NULL or DEFAULT. For
// txt("competition_organiser", 50) the result is competition_organiser TEXT COLLATE NOCASE
// CHECK(length(competition_organiser) <= 50). For split_ages the text ends with <= 1) NOT NULL
// DEFAULT 'N'.
QString columnSql(const ColumnDef &c) {
    QString s = QString::fromLatin1(c.name) + QLatin1Char(' ');
    switch (c.type) {
    case ColType::Counter:
        return s + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case ColType::Integer:
        s += QStringLiteral("INTEGER");
        break;
    case ColType::Real:
        s += QStringLiteral("REAL");
        break;
    case ColType::DateTime:
        s += QStringLiteral("DATETIME");
        break;
    // NOCASE makes comparisons, grouping and indexes on these columns ignore case.
    // Settle_Case_Rule looks for this collation among a unique index's key columns.
    case ColType::Text:
        s += QStringLiteral("TEXT COLLATE NOCASE");
        if (c.width > 0)
            s += QStringLiteral(" CHECK(length(%1) <= %2)").arg(QLatin1String(c.name)).arg(c.width);
        break;
    }
    if (c.notNull)
        s += QStringLiteral(" NOT NULL");
    if (c.defaultSql)
        s += QStringLiteral(" DEFAULT ") + QLatin1String(c.defaultSql);
    return s;
}

// `only` filters by name, ignoring case, and keeps the layout order; names that are not in the
// table are ignored. addDbVersion passes {db_version} and Create_Table_If_Missing passes
// {judges_points} to build a one-column table that later upgrade steps extend.
QString createTableSql(const TableDef &t, const QStringList &only) {
    QStringList cols;
    for (const ColumnDef &c : t.columns)
        if (only.isEmpty() || only.contains(QLatin1String(c.name), Qt::CaseInsensitive))
            cols << columnSql(c);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(t.name), cols.join(QStringLiteral(", ")));
}

// Only the key columns are quoted. For pk_category_dances the text is CREATE UNIQUE INDEX
// pk_category_dances ON category_dances ("competition_id", "category_id", "dance_id").
QString createIndexSql(const TableDef &t, const IndexDef &ix) {
    QStringList cols;
    for (const QString &c : ix.columns)
        cols << quoteIdent(c);
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), QLatin1String(ix.name), QLatin1String(t.name),
             cols.join(QStringLiteral(", ")));
}

// Order matters: createLayout gives the entry at position i the dance_id i + 1, so Highland Fling
// is 1 and Special Fling is 17.
const QStringList &builtInDances() {
    static const QStringList d = {
        QStringLiteral("Highland Fling"),
        QStringLiteral("Sword Dance"),
        QStringLiteral("Seann Truibhas"),
        QStringLiteral("Reel"),
        QStringLiteral("Strathspey and Highland Reel"),
        QStringLiteral("Pas de Basque"),
        QStringLiteral("Pas de Basque and High Cuts"),
        QStringLiteral("Scottish Lilt"),
        QStringLiteral("Flora MacDonald's Fancy"),
        QStringLiteral("Blue Bonnets"),
        QStringLiteral("Irish Jig"),
        QStringLiteral("Sailor's Hornpipe"),
        QStringLiteral("Highland Laddie"),
        QStringLiteral("Earl of Erroll"),
        QStringLiteral("Village Maid"),
        QStringLiteral("Trophy Fling"),
        QStringLiteral("Special Fling"),
    };
    return d;
}

// Each band is {minNo, maxNo, noPrizes}, and together the bands cover 1 to 32767 without a gap.
// For example, 7 or 8 gets 4 prizes, and anything from 11 up gets 6.
const std::vector<PrizeBand> &prizeBands() {
    static const std::vector<PrizeBand> b = {{1, 2, 1}, {3, 4, 2}, {5, 6, 3}, {7, 8, 4}, {9, 10, 5}, {11, 32767, 6}};
    return b;
}

QString defaultCheckDir(const QString &dataFolder) { return joinPath(dataFolder, QStringLiteral("Compare")); }

// Tables are created in tables() order, each followed by its indexes, and then the first rows are
// added. Commit comes last, so a throw from any statement leaves the transaction uncommitted.
void createLayout(Database &db, const QString &dataFolder) {
    Transaction tx(db);
    for (const TableDef &t : tables()) {
        db.exec(createTableSql(t));
        for (const IndexDef &ix : t.indexes)
            db.exec(createIndexSql(t, ix));
    }
    db.exec(QStringLiteral("INSERT INTO database_info (db_version, last_update) VALUES (?, datetime('now','localtime'))"),
            {QString::fromLatin1(kCurrentVersion)});
    // show_address and locale start NULL, check_dir starts at the data folder's Compare folder,
    // and every other setting starts at 0.
    db.exec(QStringLiteral("INSERT INTO system_settings (judges_points, check_mode, check_dir, show_address, auto_save, "
                           "judges_order, locale) VALUES (0, 0, ?, NULL, 0, 0, NULL)"),
            {defaultCheckDir(dataFolder)});
    const QStringList &dances = builtInDances();
    // dance_id is written explicitly, so the ids are 1 to 17 whatever state the counter is in.
    for (int i = 0; i < dances.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO dances (dance_id, dance) VALUES (?, ?)"), {i + 1, dances[i]});
    for (const PrizeBand &b : prizeBands())
        db.exec(QStringLiteral("INSERT INTO system_no_prizes (min_no, max_no, no_prizes) VALUES (?, ?, ?)"),
                {b.minNo, b.maxNo, b.noPrizes});
    tx.commit();
}

// Order of checks: the folder is made first, then an existing database, or any file a compaction
// leaves behind, is refused before anything is written. Only after both checks is the new file
// built.
QString createNewDatabase(const QString &folder, const QString &key) {
    if (!makePrivateFolder(folder))
        throw DbError(QStringLiteral("Unable to create the folder %1").arg(folder));
    const QString dir = QDir(folder).absolutePath() + QLatin1Char('/');
    const QString path = dir + QLatin1String(kDatabaseFile);
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("%1 already exists; it has not been touched").arg(path));
    // The competitions may lie under one of these (a database moved away, a
    // compaction stopped between its renames): a new database beside them
    // would be started on, and the start's compaction would rotate them out.
    for (const char *name : kFilesBesideDatabase) {
        const QString found = dir + QLatin1String(name);
        // QFileInfo::exists follows symbolic links and reports false for a link whose target is
        // gone, so isSymLink() is also needed to catch a dangling link under one of these names.
        if (QFileInfo::exists(found) || QFileInfo(found).isSymLink())
            throw DbError(QStringLiteral("%1 is there, and may hold the competitions: no new database was made beside "
                                         "it. Start Tallyreel, which finishes a compaction that stopped or says what "
                                         "is wrong.")
                              .arg(found));
    }
    // Made whole under a temporary name, then linked to its own: a run
    // stopped midway leaves no half-made database for the start to refuse
    // (the start clears the temporary file), and a link never replaces a
    // database that came meanwhile. No journal: a stopped file is thrown away.
    const QString made = temporaryNameBeside(path);
    Database db = Database::create(made, key);
    try {
        db.execScript(QStringLiteral("PRAGMA journal_mode = OFF"));
        createLayout(db, dir);
        // The header marks are written after the layout has committed: user_version gets the
        // never-started mark and application_id the case-rule mark. The case-rule mark fits
        // because this file's NOCASE indexes were all built under that one rule.
        db.execScript(QStringLiteral("PRAGMA user_version = %1; PRAGMA application_id = %2")
                          .arg(kNeverStartedMark)
                          .arg(kCaseRuleMark));
        // The commit synced the file (only the journal is off).
        db.close();
        // link() makes path a second name for the finished file and fails with EEXIST rather than
        // overwrite, so a database that appeared after the earlier check is left untouched. Any
        // other errno is reported with the system's text.
        if (::link(QFile::encodeName(made).constData(), QFile::encodeName(path).constData()) != 0)
            throw DbError(errno == EEXIST ? QStringLiteral("%1 already exists; it has not been touched").arg(path)
                                          : QStringLiteral("Unable to create %1: %2").arg(path, systemErrorText(errno)));
    } catch (...) {
        // Only the file made here a moment ago is removed.
        db.close();
        QFile::remove(made);
        throw;
    }
    // After success the temporary name is removed, and path stays as the file's only name.
    QFile::remove(made);
    return path;
}

// Compares the header's user version with the mark; 0, or any other value, reads as started.
bool Never_Started(Database &db) {
    return db.scalar(QStringLiteral("PRAGMA main.user_version")).toLongLong() == kNeverStartedMark;
}

// Writes only when the mark is present, so calling this on a started database changes nothing.
void Clear_Never_Started(Database &db) {
    if (Never_Started(db))
        db.execScript(QStringLiteral("PRAGMA main.user_version = 0"));
}

} // namespace tr::db
