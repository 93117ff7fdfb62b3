/*
 * Keeps the records a grid edits and writes the grid back to them. load reads the table's query
 * into field names and Row records. texts and changed compare grid cells against those records.
 * save and remove each run the table's hooks inside one Transaction. updateByKey builds a
 * ready-made update hook. Records keep their loaded positions, so save expects the grid rows in
 * that same order, with new rows after them.
 */
#include "ui/GridRecords.h"

#include "platform/NumberFormat.h"

namespace tr::ui {

std::function<void(Database &, const Row &, const QStringList &)>
updateByKey(const QString &table, const QString &idField, EmptyCell empty) {
    // Cell c is matched to field c of the loaded row. The id field gets no SET entry, but its
    // loaded value ends the parameter list. For example, fields (id, name, date) give "UPDATE t
    // SET name = ?, date = ? WHERE id = ?" with the params name, date and the loaded id.
    return [table, idField, empty](Database &db, const Row &loaded, const QStringList &cells) {
        QStringList sets;
        Params params;
        const QStringList &names = loaded.names();
        for (int c = 0; c < names.size(); ++c) {
            if (names[c].compare(idField, Qt::CaseInsensitive) == 0)
                continue;
            sets << names[c] + QStringLiteral(" = ?");
            // When the grid row is shorter than the record, each missing field is written like an
            // empty cell: NULL or empty text, depending on `empty`.
            const QString cell = c < cells.size() ? cells[c] : QString();
            if (cell.isEmpty())
                params.push_back(empty == EmptyCell::AsNull ? QVariant() : QVariant(QStringLiteral("")));
            else
                params.push_back(cell);
        }
        // If the row has only the id field, there is nothing to set and no statement is run.
        if (sets.isEmpty())
            return;
        params.push_back(loaded[idField]);
        db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QStringLiteral(", ")), idField),
                params);
    };
}

void GridRecords::clear() {
    fields_.clear();
    records_.clear();
}

void GridRecords::load(Database &db) {
    clear();
    Statement st = db.prepare(table_.selectSql);
    st.bindAll(table_.selectParams);
    QStringList names;
    for (int i = 0; i < st.columnCount(); ++i)
        names << st.columnName(i);
    // Rows are gathered locally and assigned only after the loop. If a read throws, the lists stay
    // as clear() left them instead of half-filled.
    std::vector<Row> rows;
    while (st.next())
        rows.push_back(st.row());
    fields_ = names;
    records_ = std::move(rows);
}

QStringList GridRecords::texts(int index) const {
    QStringList out;
    const Row &r = record(index);
    for (int c = 0; c < r.size(); ++c)
        out << formatValue(r.at(c));
    return out;
}

bool GridRecords::changed(int index, const QStringList &cells) const {
    const QStringList read = texts(index);
    // Column 0 (the id) is skipped. A cell past the end of the record's texts is compared with the
    // empty string that value() returns.
    for (int c = 1; c < cells.size(); ++c)
        if (cells[c] != read.value(c))
            return true;
    return false;
}

// Stored, a row left with every cell empty would be a nameless competition
// or a blank dance in every list.
bool GridRecords::isBlankRow(const QStringList &cells) {
    for (int c = 1; c < cells.size(); ++c)
        if (!cells[c].trimmed().isEmpty())
            return false;
    return true;
}

void GridRecords::save(Database &db, const std::vector<QStringList> &rows, bool insertNew) {
    // Names the row being written when a hook throws. It stays -1 if the failure comes before any
    // row is reached, such as the transaction failing to open.
    int current = -1;
    try {
        Transaction tx(db);
        if (insertNew && table_.insert) {
            // New rows are those at positions count() and above. They are inserted before any
            // stored row is updated.
            for (int i = count(); i < int(rows.size()); ++i) {
                current = i;
                if (!isBlankRow(rows[size_t(i)]))
                    table_.insert(db, rows[size_t(i)]);
            }
        }
        if (table_.update) {
            // Stops at whichever is shorter: the stored records or the grid rows.
            for (int i = 0; i < count() && i < int(rows.size()); ++i) {
                current = i;
                table_.update(db, records_[size_t(i)], rows[size_t(i)]);
            }
        }
        tx.commit();
    } catch (const CellRefused &r) {
        throw r.atRow(current);
    } catch (const std::exception &e) {
        throw CellRefused::byDatabase(current, e);
    }
}

void GridRecords::remove(Database &db, int index, const QStringList &cells) {
    if (index < 0 || index >= count())
        return;
    if (table_.remove) {
        Transaction tx(db);
        table_.remove(db, records_[size_t(index)], cells);
        tx.commit();
    }
    // The record is dropped even when the table has no remove hook, so positions keep matching a
    // grid that removed the row.
    records_.erase(records_.begin() + index);
}

} // namespace tr::ui
