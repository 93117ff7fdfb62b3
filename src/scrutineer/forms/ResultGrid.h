#pragma once
// The read-only grids the scrutineering windows show results in.

#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class QTableWidget;
class QWidget;

namespace tr::scrut {

// A read-only result grid in `frame`: placed at `at`, or filling the frame
// when `at` is empty. Tab passes through it; its last column, the name,
// takes the width the others leave.
QTableWidget *makeResultGrid(QWidget *frame, const char *name, const QRect &at = QRect());

// The headings and one row per result, each column but the last as wide as
// its texts; no rows leaves the grid empty, headings included.
void fillResultGrid(QTableWidget *grid, const std::vector<QStringList> &rows, const QStringList &headings);

// One line in place of the results: `note` under `heading`, wrapped to the
// grid's width.
void showResultGridNote(QTableWidget *grid, const QString &heading, const QString &note);

} // namespace tr::scrut
