#pragma once
// The read-only grids the scrutineering windows show results in.

#include <QList>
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

// The headings, one row per result and the column widths (twips); no rows
// leaves the grid empty, headings included.
void fillResultGrid(QTableWidget *grid, const std::vector<QStringList> &rows, const QStringList &headings,
                    const QList<int> &widths);

} // namespace tr::scrut
