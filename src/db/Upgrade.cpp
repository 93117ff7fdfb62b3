/*
 * Brings an older database up to the current layout through a fixed chain of steps, each of which
 * moves db_version from one value to the next. Upgrade_Schema walks the chain once, in order, and
 * hands each step whose start matches the current version to runStep, which runs it in its own
 * transaction and records the new version. Steps add, create, drop or redefine columns, always
 * taking definitions from Schema's layout; dropping or redefining a column rebuilds the whole
 * table. Parts that may meet an already-changed database run under ignoringErrors, which logs a
 * failure and discards it. Settle_Case_Rule, separately, removes rows that NOCASE unique indexes
 * find equal, then reindexes and sets the case-rule mark.
 */
#include "db/Upgrade.h"

#include "db/Schema.h"
#include "platform/FailureLog.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace tr::db {

namespace {

QString quoteIdent(const QString &s) {
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Throws DbError when the layout lacks the column, so a step can only add what the layout
// describes.
const ColumnDef &layoutColumn(const QString &table, const QString &column) {
    const ColumnDef *c = findColumn(table, column);
    if (!c)
        throw DbError(QStringLiteral("%1.%2 is not part of the layout").arg(table, column));
    return *c;
}

const TableDef &layoutTable(const QString &table) {
    const TableDef *t = findTable(table);
    if (!t)
        throw DbError(QStringLiteral("%1 is not part of the layout").arg(table));
    return *t;
}

// The table name is quoted and the column text comes whole from columnSql, so an added column
// matches the one a new database has. For example, from38's no_overall_prizes is added as INTEGER
// NOT NULL DEFAULT 6.
void addColumn(Database &db, const QString &table, const QString &column) {
    db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                .arg(quoteIdent(table), columnSql(layoutColumn(table, column))));
}

// Creates the table and every index the layout gives it. CREATE TABLE carries no IF NOT EXISTS, so
// a table that is already there makes this throw.
void createTable(Database &db, const QString &table) {
    const TableDef &t = layoutTable(table);
    db.exec(createTableSql(t));
    for (const IndexDef &ix : t.indexes)
        db.exec(createIndexSql(t, ix));
}

// Runs `f` inside a savepoint and ignores its errors: a failure leaves
// nothing of `f` behind and the caller's transaction usable. The upgrade
// goes on without step `step`, and the log says why.
template <class F>
void ignoringErrors(Database &db, const char *step, F f) {
    // Only DbError is caught; any other exception passes through and ends the upgrade.
    try {
        Transaction sp(db);
        f();
        sp.commit();
    } catch (const DbError &e) {
        logFailure({QStringLiteral("Upgrade step %1 skipped").arg(QLatin1String(step)), 0, QString()}, e);
    }
}

// ---------------------------------------------------------------- table rebuild
// The engine can neither drop nor redefine a column, so the table is rebuilt:
// every other column and constraint keeps its declaration word for word.

bool isQuote(QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('['); }
QChar closingQuote(QChar c) { return c == QLatin1Char('[') ? QLatin1Char(']') : c; }

// The comma-separated items between the outer parentheses of a CREATE TABLE.
QStringList tableItems(const QString &sql) {
    // Tracks parenthesis depth: the first '(' opens the list and is dropped, a comma at depth 1
    // ends an item, deeper parentheses stay inside the item, and the ')' that brings depth back to
    // 0 ends the list. For example, CREATE TABLE t (a INTEGER, b TEXT CHECK(length(b) <= 5),
    // PRIMARY KEY(a)) gives three items. Quoted text is copied whole, so commas and parentheses
    // inside it are not counted.
    QStringList items;
    QString cur;
    int depth = 0;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (isQuote(c)) {
            const QChar close = closingQuote(c);
            int j = i + 1;
            for (; j < sql.size(); ++j) {
                if (sql.at(j) == close) {
                    // Two closing quotes in a row stand for one quote inside the text and do not
                    // end it; brackets have no such escape.
                    if (close != QLatin1Char(']') && j + 1 < sql.size() && sql.at(j + 1) == close)
                        ++j; // doubled quote inside the text
                    else
                        break;
                }
            }
            // Quoted text before the list, such as the table name, is skipped; quoted text inside
            // the list is kept verbatim.
            if (depth > 0)
                cur += sql.mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char('(')) {
            if (++depth == 1)
                continue;
        } else if (c == QLatin1Char(')')) {
            // Returns at the list's closing parenthesis, ignoring whatever text follows it.
            if (--depth == 0) {
                items << cur.trimmed();
                return items;
            }
        } else if (c == QLatin1Char(',') && depth == 1) {
            items << cur.trimmed();
            cur.clear();
            continue;
        }
        if (depth > 0)
            cur += c;
    }
    // Reached when the list never closes, or when a quote runs on to the end of the text.
    throw DbError(QStringLiteral("Unreadable table definition: %1").arg(sql));
}

// The column an item declares, unquoted; empty for a table constraint.
QString itemColumn(const QString &item) {
    // A quoted name comes back unquoted, with doubled quotes collapsed, so "my""col" TEXT gives
    // my"col. An unquoted item gives its first word, unless that word opens a table constraint;
    // PRIMARY KEY(a), for example, gives an empty string.
    if (item.isEmpty())
        return QString();
    const QChar first = item.at(0);
    if (isQuote(first)) {
        const QChar close = closingQuote(first);
        QString name;
        for (int j = 1; j < item.size(); ++j) {
            if (item.at(j) == close) {
                if (close != QLatin1Char(']') && j + 1 < item.size() && item.at(j + 1) == close) {
                    name += close;
                    ++j;
                } else {
                    break;
                }
            } else {
                name += item.at(j);
            }
        }
        return name;
    }
    const QString word = item.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    static const QStringList constraints = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                            QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
                                            QStringLiteral("FOREIGN")};
    if (constraints.contains(word, Qt::CaseInsensitive))
        return QString();
    return word;
}

// Rebuilds `table` with `column` left out (`newDefinition` empty) or declared
// anew. Runs inside the caller's transaction. The table's indexes and triggers
// are made again from their stored text; one that needs a dropped column fails,
// and with it the rebuild.
void rebuildColumn(Database &db, const QString &table, const QString &column, const QString &newDefinition) {
    // The table is looked up ignoring case, and its stored spelling is taken from the catalogue,
    // so every later statement uses that spelling.
    const auto master = db.queryOne(
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table});
    if (!master)
        throw DbError(QStringLiteral("no such table: %1").arg(table));
    const QString name = (*master)[0].toString();
    QStringList items, kept;
    bool found = false;
    // Every item stays as written except the target column's own, which is left out for a drop or
    // replaced by newDefinition for a redefinition. `kept` lists the columns whose values are
    // copied, and a redefined column is among them.
    for (const QString &item : tableItems((*master)[1].toString())) {
        const QString col = itemColumn(item);
        if (!col.isEmpty() && col.compare(column, Qt::CaseInsensitive) == 0) {
            found = true;
            if (!newDefinition.isEmpty()) {
                items << newDefinition;
                kept << quoteIdent(col);
            }
            continue;
        }
        items << item;
        if (!col.isEmpty())
            kept << quoteIdent(col);
    }
    if (!found)
        throw DbError(QStringLiteral("no such column: %1").arg(column));
    // A rebuild that would leave no column at all is refused before anything changes.
    if (kept.isEmpty())
        throw DbError(QStringLiteral("cannot drop the only column of %1").arg(name));

    // The index and trigger text is read before the rename. Indexes with no stored text were made
    // by the engine for UNIQUE or PRIMARY KEY constraints, and the new CREATE TABLE makes them
    // again from its own items.
    std::vector<QString> dependents;
    for (const Row &r : db.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                                "AND tbl_name = ? AND sql IS NOT NULL ORDER BY rowid"),
                                 {name}))
        dependents.push_back(r[0].toString());

    // The table is renamed rather than dropped so its rows can be copied back by name. A table
    // already called <name>_before_upgrade makes the rename fail, and the step fails with it.
    const QString old = name + QStringLiteral("_before_upgrade");
    db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(name), quoteIdent(old)));
    // Layout names need no quotes; leaving them off keeps the stored text as a new database has it.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString created = plain.match(name).hasMatch() ? name : quoteIdent(name);
    db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(created, items.join(QStringLiteral(", "))));
    // Copies only the kept columns. A redefined column's values must pass their new declaration,
    // such as a CHECK, or the INSERT and the whole rebuild fail; a dropped column's values are
    // lost.
    db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                .arg(quoteIdent(name), kept.join(QStringLiteral(", ")), quoteIdent(old)));
    // Dropping the old table also drops its indexes and triggers, which frees their names. Only
    // then can the saved text make them again, and that text names the original table, which is
    // now the new one.
    db.exec(QStringLiteral("DROP TABLE %1").arg(quoteIdent(old)));
    for (const QString &sql : dependents)
        db.exec(sql);
}

void dropColumn(Database &db, const QString &table, const QString &column) {
    rebuildColumn(db, table, column, QString());
}

// Gives an existing column its layout definition.
void redefineColumn(Database &db, const QString &table, const QString &column) {
    rebuildColumn(db, table, column, columnSql(layoutColumn(table, column)));
}

// ---------------------------------------------------------------- the steps

// The first version kept no db_version. No other column of database_info
// belongs to any layout, so the table is made again with only db_version.
void addDbVersion(Database &db) {
    // A database that already has the column simply gets "2". Otherwise the table is dropped with
    // all its rows and made again holding only db_version, with a single row.
    if (db.columnExists(QStringLiteral("database_info"), QStringLiteral("db_version"))) {
        db.exec(QStringLiteral("UPDATE database_info SET db_version = ?"), {QStringLiteral("2")});
        return;
    }
    db.exec(QStringLiteral("DROP TABLE database_info"));
    db.exec(createTableSql(layoutTable(QStringLiteral("database_info")), {QStringLiteral("db_version")}));
    db.exec(QStringLiteral("INSERT INTO database_info (db_version) VALUES (?)"), {QStringLiteral("2")});
}

// This step is Record::ItsOwn because addDbVersion writes "2" itself. The three helpers it calls
// each absorb their own failures.
void from1(Database &db, const QString &) {
    addDbVersion(db);
    Create_Table_If_Missing(db, QStringLiteral("dance_no_prizes"));
    Add_Category_Dances_Orderby(db);
    Add_Category_Dances_Key(db);
}

// orderby is dropped and then added back, so it ends up as the table's last column with its layout
// definition. When there is no orderby to drop, the failure is logged and the add still runs.
void from2(Database &db, const QString &) {
    Drop_Judges_Results_Orderby(db);
    Drop_Comp_Judges_Results_Orderby(db);
    addColumn(db, QStringLiteral("judges_results"), QStringLiteral("orderby"));
    addColumn(db, QStringLiteral("comp_judges_results"), QStringLiteral("orderby"));
}

// system_settings gets only judges_points here; later steps add the other settings columns.
void from3(Database &db, const QString &) { Create_Table_If_Missing(db, QStringLiteral("system_settings")); }

void from31(Database &db, const QString &) {
    addColumn(db, QStringLiteral("age_groups"), QStringLiteral("split_ages"));
    addColumn(db, QStringLiteral("age_groups"), QStringLiteral("parent_group_id"));
}

// This step adds last_update, which is why it and every later step can stamp it. runStep's UPDATE
// runs after the step inside the same transaction, so it already sees the new column.
void from32(Database &db, const QString &) {
    addColumn(db, QStringLiteral("database_info"), QStringLiteral("last_update"));
}

void from33(Database &db, const QString &) {
    for (const char *c : {"competition_organiser", "organiser_role", "competition_venue", "competition_town"})
        addColumn(db, QStringLiteral("competitions"), QLatin1String(c));
    addColumn(db, QStringLiteral("age_groups"), QStringLiteral("championship_title"));
    addColumn(db, QStringLiteral("age_groups"), QStringLiteral("championship_type"));
}

// The new settings are set on every row: check_mode to 0, and check_dir to the data folder's
// Compare folder.
void from34(Database &db, const QString &dataFolder) {
    addColumn(db, QStringLiteral("competitions"), QStringLiteral("address"));
    addColumn(db, QStringLiteral("system_settings"), QStringLiteral("check_mode"));
    addColumn(db, QStringLiteral("system_settings"), QStringLiteral("check_dir"));
    db.exec(QStringLiteral("UPDATE system_settings SET check_mode = 0"));
    db.exec(QStringLiteral("UPDATE system_settings SET check_dir = ?"), {defaultCheckDir(dataFolder)});
}

void from35(Database &db, const QString &) {
    addColumn(db, QStringLiteral("competitors"), QStringLiteral("address1"));
    addColumn(db, QStringLiteral("competitors"), QStringLiteral("address2"));
    addColumn(db, QStringLiteral("system_settings"), QStringLiteral("show_address"));
}

void from36(Database &db, const QString &) {
    Drop_Competitors_Teacher(db);
    addColumn(db, QStringLiteral("competitors"), QStringLiteral("teacher"));
    addColumn(db, QStringLiteral("competitors"), QStringLiteral("notes"));
}

void from37(Database &db, const QString &) {
    for (const char *t : {"custom_reports", "custom_reports_dances", "custom_reports_groups", "custom_reports_fields",
                          "dance_no_dancers"})
        createTable(db, QLatin1String(t));
    for (const char *c : {"custom1", "custom2", "custom3", "custom4"})
        addColumn(db, QStringLiteral("competitors"), QLatin1String(c));
}

void from38(Database &db, const QString &) {
    const QString ag = QStringLiteral("age_groups");
    addColumn(db, ag, QStringLiteral("no_overall_prizes"));
    db.exec(QStringLiteral("UPDATE age_groups SET no_overall_prizes = 6"));
    addColumn(db, ag, QStringLiteral("dancer_order"));
    addColumn(db, ag, QStringLiteral("orderby"));
    addColumn(db, ag, QStringLiteral("inc_t_fling"));
    db.exec(QStringLiteral("UPDATE age_groups SET dancer_order = 'A' WHERE dancer_order IS NULL"));
    db.exec(QStringLiteral("UPDATE age_groups SET inc_t_fling = 'Y' WHERE inc_t_fling IS NULL"));
}

// Gives the mark columns their layout declarations, REAL DEFAULT NULL. Each redefineColumn call
// rebuilds the whole table, so judges_results is rebuilt three times. The UPDATE also resets
// check_mode to 0 on every settings row.
void from39(Database &db, const QString &) {
    redefineColumn(db, QStringLiteral("comp_judges_results"), QStringLiteral("points_awarded1"));
    for (const char *c : {"points_awarded1", "points_awarded2", "points_awarded3"})
        redefineColumn(db, QStringLiteral("judges_results"), QLatin1String(c));
    addColumn(db, QStringLiteral("system_settings"), QStringLiteral("auto_save"));
    addColumn(db, QStringLiteral("system_settings"), QStringLiteral("judges_order"));
    db.exec(QStringLiteral("UPDATE system_settings SET auto_save = 0, check_mode = 0, judges_order = 0"));
}

void from40(Database &db, const QString &) {
    addColumn(db, QStringLiteral("competitors"), QStringLiteral("registered"));
}

void from41(Database &db, const QString &) { createTable(db, QStringLiteral("championship_dance_names")); }

void from42(Database &db, const QString &) {
    addColumn(db, QStringLiteral("competitors"), QStringLiteral("postcode"));
}

void from43(Database &db, const QString &) {
    for (const char *c : {"registration_id", "registration_email", "registration_key"})
        addColumn(db, QStringLiteral("competitions"), QLatin1String(c));
}

void from44(Database &db, const QString &) { addColumn(db, QStringLiteral("competitors"), QStringLiteral("txnid")); }

void from45(Database &db, const QString &) {
    addColumn(db, QStringLiteral("system_settings"), QStringLiteral("locale"));
}

// Says who writes db_version after a step: the step itself, runStep with the version only, or
// runStep with both the version and last_update.
enum class Record { ItsOwn, Version, VersionAndStamp };

struct Step {
    const char *from;
    const char *to;
    Record record;
    void (*run)(Database &, const QString &);
};

// Each step's `to` is the next step's `from`. Versions are compared as exact strings, so "3" and
// "3.0" are different versions.
const std::vector<Step> &steps() {
    static const std::vector<Step> s = {
        {"1", "2", Record::ItsOwn, from1},           {"2", "3", Record::Version, from2},
        {"3", "3.1", Record::Version, from3},        {"3.1", "3.2", Record::Version, from31},
        {"3.2", "3.3", Record::VersionAndStamp, from32}, {"3.3", "3.4", Record::VersionAndStamp, from33},
        {"3.4", "3.5", Record::VersionAndStamp, from34}, {"3.5", "3.6", Record::VersionAndStamp, from35},
        {"3.6", "3.7", Record::VersionAndStamp, from36}, {"3.7", "3.8", Record::VersionAndStamp, from37},
        {"3.8", "3.9", Record::VersionAndStamp, from38}, {"3.9", "4.0", Record::VersionAndStamp, from39},
        {"4.0", "4.1", Record::VersionAndStamp, from40}, {"4.1", "4.2", Record::VersionAndStamp, from41},
        {"4.2", "4.3", Record::VersionAndStamp, from42}, {"4.3", "4.4", Record::VersionAndStamp, from43},
        {"4.4", "4.5", Record::VersionAndStamp, from44}, {"4.5", "4.6", Record::VersionAndStamp, from45},
    };
    return s;
}

// A DbError is thrown again with the step's start version in front, as in "Upgrade from version
// 3.8 failed: ...". Commit is never reached in that case, so the step and its version record stay
// uncommitted together. Exceptions of other types pass through unchanged.
void runStep(Database &db, const Step &s, const QString &dataFolder) {
    try {
        Transaction tx(db);
        s.run(db, dataFolder);
        if (s.record == Record::Version)
            db.exec(QStringLiteral("UPDATE database_info SET db_version = ?"), {QLatin1String(s.to)});
        else if (s.record == Record::VersionAndStamp)
            db.exec(QStringLiteral("UPDATE database_info SET db_version = ?, "
                                   "last_update = datetime('now','localtime')"),
                    {QLatin1String(s.to)});
        tx.commit();
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("Upgrade from version %1 failed: %2").arg(QLatin1String(s.from), e.message()));
    }
}

} // namespace

// A database_info table without db_version means version 1; otherwise the stored value is returned
// as text.
QString Get_Db_Version(Database &db) {
    const QString info = QStringLiteral("database_info");
    if (db.tableExists(info) && !db.columnExists(info, QStringLiteral("db_version")))
        return QStringLiteral("1");
    return db.scalar(QStringLiteral("SELECT db_version FROM database_info")).toString();
}

// Only dance_no_prizes and system_settings are handled; any other name, or a table that is already
// there, is left alone. system_settings starts with only judges_points and one row holding 0.
void Create_Table_If_Missing(Database &db, const QString &name) {
    ignoringErrors(db, __func__, [&] {
        if (db.tableExists(name))
            return;
        if (name.compare(QLatin1String("dance_no_prizes"), Qt::CaseInsensitive) == 0) {
            createTable(db, QStringLiteral("dance_no_prizes"));
        } else if (name.compare(QLatin1String("system_settings"), Qt::CaseInsensitive) == 0) {
            db.exec(createTableSql(layoutTable(QStringLiteral("system_settings")), {QStringLiteral("judges_points")}));
            db.exec(QStringLiteral("INSERT INTO system_settings (judges_points) VALUES (0)"));
        }
    });
}

void Add_Category_Dances_Orderby(Database &db) {
    ignoringErrors(db, __func__, [&] {
        if (!db.columnExists(QStringLiteral("category_dances"), QStringLiteral("orderby")))
            addColumn(db, QStringLiteral("category_dances"), QStringLiteral("orderby"));
    });
}

// Creates the unique pk_category_dances index. If the rows already hold duplicate keys, or the
// index already exists, creation fails and the step is logged and skipped.
void Add_Category_Dances_Key(Database &db) {
    ignoringErrors(db, __func__, [&] {
        const TableDef &t = layoutTable(QStringLiteral("category_dances"));
        for (const IndexDef &ix : t.indexes)
            if (QLatin1String(ix.name) == QLatin1String("pk_category_dances"))
                db.exec(createIndexSql(t, ix));
    });
}

// Runs under ignoringErrors, so a table that lacks the column fails with no such column and the
// upgrade goes on unchanged.
void Drop_Judges_Results_Orderby(Database &db) {
    ignoringErrors(db, __func__, [&] { dropColumn(db, QStringLiteral("judges_results"), QStringLiteral("orderby")); });
}

void Drop_Comp_Judges_Results_Orderby(Database &db) {
    ignoringErrors(db, __func__,
                   [&] { dropColumn(db, QStringLiteral("comp_judges_results"), QStringLiteral("orderby")); });
}

void Drop_Competitors_Teacher(Database &db) {
    ignoringErrors(db, __func__, [&] { dropColumn(db, QStringLiteral("competitors"), QStringLiteral("teacher")); });
}

namespace {

// The rows of a unique index, other than the first, that share their key
// with an earlier one, keys holding no NULL (which never clash).
QString laterEqualRows(const QString &table, const QStringList &columns) {
    // `table` and `columns` arrive already quoted. Grouping follows each column's own collation,
    // so NOCASE keys group without regard to case: rows 1 (1,'ab') and 2 (1,'AB') form one group
    // whose smallest rowid is 1, and rowid 2 is returned. A row with NULL in any key column is
    // never returned.
    QStringList set;
    for (const QString &c : columns)
        set << c + QStringLiteral(" IS NOT NULL");
    const QString where = set.join(QStringLiteral(" AND "));
    // NOT INDEXED: the index itself may be out of order under the rule.
    return QStringLiteral("SELECT rowid FROM %1 NOT INDEXED WHERE %2 AND rowid NOT IN "
                          "(SELECT min(rowid) FROM %1 NOT INDEXED WHERE %2 GROUP BY %3)")
        .arg(table, where, columns.join(QStringLiteral(", ")));
}

// Removes the rows the unique index `name` of `table` now finds equal, and
// logs them; returns how many.
int removeRowsNowEqual(Database &db, const QString &name, const QString &table, const QString &createSql) {
    // index_xinfo marks key columns with key = 1, and an expression column has no name, so it is
    // skipped. The index counts only when some key column collates NOCASE; otherwise 0 is returned
    // and nothing is touched.
    QStringList columns;
    bool text = false;
    for (const Row &r : db.query(QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoteIdent(name))))
        if (r[QStringLiteral("key")].toInt() == 1 && !r.isNull(QStringLiteral("name"))) {
            columns << quoteIdent(r[QStringLiteral("name")].toString());
            text = text || r[QStringLiteral("coll")].toString().compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0;
        }
    if (!text || columns.isEmpty())
        return 0;
    const QString quoted = quoteIdent(table);
    const std::vector<Row> later =
        db.query(QStringLiteral("SELECT * FROM %1 WHERE rowid IN (%2)").arg(quoted, laterEqualRows(quoted, columns)));
    if (later.empty())
        return 0;
    for (const Row &r : later) {
        QStringList values;
        for (int i = 0; i < r.size(); ++i)
            values << r.names().at(i) + QLatin1Char('=') + (r.isNull(i) ? QStringLiteral("NULL") : r[i].toString());
        logFailure({QStringLiteral("Settle the case rule"), 0, QString()},
                   QStringLiteral("A row of %1 equal by case to an earlier one in %2 was removed: %3")
                       .arg(table, name, values.join(QStringLiteral(", "))));
    }
    // Deleted without the index, which could miss rows out of its order.
    db.exec(QStringLiteral("DROP INDEX %1").arg(quoteIdent(name)));
    // Inside the transaction, the same subquery picks the same rows that were read above, so the
    // count returned matches the rows removed. The index is then made again from its stored text.
    db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid IN (%2)").arg(quoted, laterEqualRows(quoted, columns)));
    db.exec(createSql);
    return int(later.size());
}

} // namespace

// Visits every table's unique indexes in name order, all in one transaction. REINDEX NOCASE
// rebuilds every index that uses that collation, and the application id is set, whenever rows were
// removed or the mark is absent. A database that already carries the mark and had nothing removed
// is left unchanged.
void Settle_Case_Rule(Database &db) {
    Transaction tx(db);
    int removed = 0;
    for (const Row &t : db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
        for (const Row &ix : db.query(QStringLiteral("PRAGMA index_list(%1)").arg(quoteIdent(t[0].toString()))))
            if (ix[QStringLiteral("unique")].toInt() == 1) {
                // Only an index of its own CREATE INDEX can be made again.
                const QVariant sql = db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' "
                                                              "AND name = ?"),
                                               {ix[QStringLiteral("name")]});
                if (!sql.isNull())
                    removed += removeRowsNowEqual(db, ix[QStringLiteral("name")].toString(), t[0].toString(),
                                                  sql.toString());
            }
    if (removed > 0 || db.scalar(QStringLiteral("PRAGMA main.application_id")).toLongLong() != kCaseRuleMark)
        db.execScript(QStringLiteral("REINDEX NOCASE; PRAGMA main.application_id = %1").arg(kCaseRuleMark));
    tx.commit();
}

// Walks the chain once, and a step runs only when `current` equals its start. Starting at "3.5"
// with stopAt "4.0" runs the steps from 3.5 up to 4.0, then returns once current reaches "4.0". A
// version that no step starts from, "4.6" included, runs nothing. An empty stopAt runs to the end
// of the chain, and a failed step throws and stops the walk.
void Upgrade_Schema(Database &db, const QString &version, const QString &dataFolder, const QString &stopAt) {
    QString current = version;
    for (const Step &s : steps()) {
        if (!stopAt.isEmpty() && current == stopAt)
            return;
        if (current != QLatin1String(s.from))
            continue;
        runStep(db, s, dataFolder);
        current = QLatin1String(s.to);
    }
}

} // namespace tr::db
