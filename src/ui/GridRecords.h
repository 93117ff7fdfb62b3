#pragma once
// The data side of the grid editor, without widgets: the records a grid
// mirrors, each with the values it was loaded with (so it is written back and
// deleted by its own key, whatever happens to the grid's positions), and the
// save and delete that run in one transaction each.

#include "platform/CellRefused.h"
#include "platform/Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tr::ui {

// What a window's table looks like to the grid. The query's first field is the
// row id (grid column 0); cells are passed as texts indexed by grid column.
// A write hook refuses a cell by throwing CellRefused with its column; the
// save names the row.
struct GridTable {
    // The table the rows are written to: a cell of a field of its text(n)
    // columns takes no more than n characters (db::lengthProblem).
    QString table;
    QString selectSql;
    Params selectParams;
    QString idField; // never assigned by the write-back

    // Writes a stored row back; `loaded` is the record as it was read, so the
    // key is the one it was loaded with.
    std::function<void(Database &, const Row &loaded, const QStringList &cells)> update;
    // Inserts a row numbered above the stored ones.
    std::function<void(Database &, const QStringList &cells)> insert;
    // Deletes a stored record with the rows that refer to it.
    std::function<void(Database &, const Row &loaded, const QStringList &cells)> remove;
};

// "UPDATE table SET field = ?, ... WHERE idField = ?" over every field of the
// record but the id, from the cells of the same position. Field and table
// names come from the program's own query, never from the user.
enum class EmptyCell { AsEmptyText, AsNull };
std::function<void(Database &, const Row &, const QStringList &)>
updateByKey(const QString &table, const QString &idField, EmptyCell empty = EmptyCell::AsEmptyText);

class GridRecords {
public:
    GridRecords() = default;
    explicit GridRecords(GridTable table) : table_(std::move(table)) {}

    void setTable(GridTable table) { table_ = std::move(table); }
    const GridTable &table() const { return table_; }

    // Reads the records with the table's query. On failure the list is left
    // empty and the DbError goes to the caller.
    void load(Database &db);
    void clear();

    int count() const { return int(records_.size()); }
    const QStringList &fieldNames() const { return fields_; }
    const Row &record(int index) const { return records_.at(size_t(index)); }
    // The cell texts of a record: numbers without a needless fraction, NULL empty.
    QStringList texts(int index) const;
    // Whether `cells` differ from record `index`'s texts, the id (column 0) aside.
    bool changed(int index, const QStringList &cells) const;

    // rows[0 .. count()-1] are the stored records in their order, the rest are
    // new. Inserts the new rows (when `insertNew`; a new row with every cell
    // but the id empty is dropped, not stored), then writes every stored
    // row back by its loaded key, all in one transaction: a failure stores
    // nothing, so saving again later writes each row once. A refused cell or
    // a row the database refused throws CellRefused naming the data row
    // (-1 when the transaction itself failed).
    void save(Database &db, const std::vector<QStringList> &rows, bool insertNew = true);
    // A row whose cells but the id (column 0) are all empty or blanks.
    static bool isBlankRow(const QStringList &cells);

    // Deletes stored record `index` (and what refers to it) in one
    // transaction, then drops it from the list so the positions stay in step
    // with a grid that removes the same row. Throws DbError.
    void remove(Database &db, int index, const QStringList &cells);

private:
    GridTable table_;
    QStringList fields_;
    std::vector<Row> records_;
};

} // namespace tr::ui
