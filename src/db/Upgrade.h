#pragma once
// The schema version of the competition database and the chain of steps that
// brings an older database to version "4.6". Every column and table a step adds
// is taken from the layout in Schema.h, so an upgraded database and a new one
// end with the same layout.

#include "platform/Database.h"

#include <QString>

namespace tr::db {

// The version recorded in database_info.db_version, or "1" when that column is
// missing (the first version). Reads only; the step from "1" adds the column.
QString Get_Db_Version(Database &db);

// Creates "dance_no_prizes" or "system_settings" (with its one row) when the
// table is missing; any other name, or an existing table, changes nothing.
// Errors are ignored.
void Create_Table_If_Missing(Database &db, const QString &name);

// Adds category_dances.orderby when missing; errors are ignored.
void Add_Category_Dances_Orderby(Database &db);
// Creates the unique key pk_category_dances; errors (already there, duplicate
// rows) are ignored.
void Add_Category_Dances_Key(Database &db);
// Drop the named column by rebuilding its table; errors (no such column) are ignored.
void Drop_Judges_Results_Orderby(Database &db);
void Drop_Comp_Judges_Results_Orderby(Database &db);
void Drop_Competitors_Teacher(Database &db);

// Runs every step from `version` up to "4.6", each in one transaction with the
// version it reaches. Versions compare as exact texts: "4.6" or an unknown
// text runs nothing. `dataFolder` gives the check_dir of the step from "3.4".
// A failed step is rolled back and throws DbError("Upgrade from version X failed: ...");
// the steps before it stay done. `stopAt` (tests only) ends the chain on reaching that version.
void Upgrade_Schema(Database &db, const QString &version, const QString &dataFolder,
                    const QString &stopAt = QString());

// Puts the indexes of texts (COLLATE NOCASE) in the order of the one case
// rule (tr::noCaseKey), which an older program, or another tool that knows
// only the engine's ASCII rule, may have left otherwise; run at every start,
// before the compaction rebuilds them. Rows a unique index now finds equal
// (two spellings that differ only in the case of a letter beyond ASCII: "é1"
// and "É1" of one event and dance) are one: the first written stays, the
// others are removed and written to the failure log. A file without
// kCaseRuleMark, or one that lost rows here, has those indexes rebuilt and
// takes the mark. One transaction; a current file that lost nothing is not
// written.
void Settle_Case_Rule(Database &db);

} // namespace tr::db
