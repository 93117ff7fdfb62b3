#pragma once
// The version "4.6" layout of the competition database, described once.
// New databases are created from it, and the upgrade chain takes the
// definition of every column it adds or changes from it, so both end alike.

#include "db/ColumnValues.h"
#include "platform/Database.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace tr::db {

inline constexpr const char *kCurrentVersion = "4.6";
inline constexpr const char *kDatabaseFile = "Tallyreel.mdb";
inline constexpr const char *kTempFile = "TallyreelTemp.mdb";
inline constexpr const char *kBackupFile = "Tallyreel.bak";
// The previous backup while a compaction puts the new one in its place.
inline constexpr const char *kPreviousBackupFile = "TallyreelPrevious.bak";
// The files a compaction leaves beside the database, any of which may hold
// the competitions: the backup, the one set aside, the compacted copy.
inline constexpr std::array<const char *, 3> kFilesBesideDatabase = {kBackupFile, kPreviousBackupFile, kTempFile};

enum class ColType { Counter, Integer, Real, Text, DateTime };

struct ColumnDef {
    const char *name;
    ColType type;
    int width = 0;              // text(n); 0 = no fixed width
    bool notNull = false;
    const char *defaultSql = nullptr; // SQL literal, e.g. "'N'", "6", "NULL"
    ValueRange range = kWhole32;      // what a number column takes (ColumnValues.h)
};

struct IndexDef {
    const char *name;
    QStringList columns;
    bool unique = true;
};

struct TableDef {
    const char *name;
    std::vector<ColumnDef> columns; // in the order the layout has them
    std::vector<IndexDef> indexes;
};

// Every table of the current layout, in a fixed order.
const std::vector<TableDef> &tables();
const TableDef *findTable(const QString &name);
const ColumnDef *findColumn(const QString &table, const QString &column);

// "name TYPE [COLLATE NOCASE] [CHECK(...)] [NOT NULL] [DEFAULT ...]".
QString columnSql(const ColumnDef &c);
// CREATE TABLE with the given columns of a table (all when empty).
QString createTableSql(const TableDef &t, const QStringList &only = {});
QString createIndexSql(const TableDef &t, const IndexDef &ix);

// The built-in dances 1 to 17, in id order.
const QStringList &builtInDances();

struct PrizeBand {
    int minNo;
    int maxNo;
    int noPrizes;
};
const std::vector<PrizeBand> &prizeBands();

// The check_dir a new or upgraded database starts with.
QString defaultCheckDir(const QString &dataFolder);

// Creates every table and index of the current layout and its first rows,
// inside one transaction. `dataFolder` gives the default check_dir.
void createLayout(Database &db, const QString &dataFolder);

// Creates Tallyreel.mdb in `folder` with the current layout, marked as a
// database the program has never started on. Refuses an existing file, and a
// folder that holds Tallyreel.bak, TallyreelTemp.mdb or TallyreelPrevious.bak
// (DbError naming the file found), creating nothing. Returns the path of the
// new file.
QString createNewDatabase(const QString &folder, const QString &key);

// The mark of a new database the program has never started on: a value of
// the file header's user version, which no table and no older reader looks
// at, so the layout every version and every backup relies on stays as it is.
// The first start clears it (in the transaction of its stamp); the
// compaction carries it over like every other header value.
inline constexpr qint64 kNeverStartedMark = 0x54524E57; // "TRNW"
bool Never_Started(Database &db);

// The mark of a file whose indexes of texts are in the order of the one case
// rule (tr::noCaseKey): the file header's application id, which no table and
// no older reader looks at. A new database and a compacted copy carry it;
// Settle_Case_Rule (Upgrade.h) gives it to an older file.
inline constexpr qint64 kCaseRuleMark = 0x54524346; // "TRCF"
// Clears the mark; a database without one is left as it is.
void Clear_Never_Started(Database &db);

} // namespace tr::db
