#pragma once
// A write that refused a value or a row, named by where it stands in the grid
// the user typed it in, so the window can put the cursor on it. Every write
// of a grid (the grid windows' records, the graded and the three-judge marks)
// throws this one class, and nothing is stored. text() is the message shown,
// title() its title. A typed value refused is the user's to correct; a row
// the database refused (column -1) is a failure, and cause() keeps what the
// engine said, for the log.

#include "platform/Failure.h"

#include <QString>

#include <exception>

namespace tr {

class CellRefused : public Failure {
public:
    // `row`: the 0-based data row; `column`: the grid column refused, -1
    // when the database refused the row.
    CellRefused(int row, int column, const QString &text, const QString &title, const QString &cause = QString())
        : Failure(text, cause), row_(row), column_(column), title_(title) {}
    // A write hook's refusal of a cell of the row being written: the save
    // that called the hook knows the row (atRow).
    CellRefused(int column, const QString &text, const QString &title) : CellRefused(-1, column, text, title) {}

    // The database refused data row `row` with `engine`, whose text and
    // cause are kept for the log.
    static CellRefused byDatabase(int row, const std::exception &engine, const QString &text = QString(),
                                  const QString &title = QString()) {
        QString cause = QString::fromUtf8(engine.what());
        if (const auto *f = dynamic_cast<const Failure *>(&engine); f && !f->cause().isEmpty())
            cause += QStringLiteral(" (") + f->cause() + QLatin1Char(')');
        CellRefused refused(row, -1, text.isEmpty() ? cause : text, title, cause);
        refused.keepWriteStop(engine);
        return refused;
    }

    int row() const { return row_; } // -1: not known
    int column() const { return column_; }
    const QString &title() const { return title_; }
    bool refusedByDatabase() const { return column_ < 0; }

    // The same refusal at data row `row`.
    CellRefused atRow(int row) const {
        CellRefused same = *this;
        same.row_ = row;
        return same;
    }
    // The same refusal told with the window's own words.
    CellRefused toldAs(const QString &text, const QString &title) const {
        CellRefused told(row_, column_, text, title, cause());
        told.keepWriteStop(*this);
        return told;
    }

private:
    int row_;
    int column_;
    QString title_;
};

} // namespace tr
