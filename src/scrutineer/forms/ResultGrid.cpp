#include "scrutineer/forms/ResultGrid.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tr::scrut {

QTableWidget *makeResultGrid(QWidget *frame, const char *name, const QRect &at) {
    auto *g = new QTableWidget(frame);
    g->setObjectName(QLatin1String(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Nothing is typed here: Tab goes on to the next control, as the
    // arrows still move about the results.
    g->setTabKeyNavigation(false);
    // A name too long for the room left is cut on its own line.
    g->setWordWrap(false);
    g->verticalHeader()->hide();
    if (at.isValid()) {
        g->setGeometry(at);
    } else {
        auto *lay = new QVBoxLayout(frame);
        lay->setContentsMargins(6, 16, 6, 6);
        lay->addWidget(g);
    }
    return g;
}

void fillResultGrid(QTableWidget *grid, const std::vector<QStringList> &rows, const QStringList &headings) {
    grid->setWordWrap(false); // after a note
    grid->clearContents();
    grid->setRowCount(0);
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    if (rows.empty())
        return;
    grid->setColumnCount(int(headings.size()));
    grid->setRowCount(int(rows.size()));
    grid->setHorizontalHeaderLabels(headings);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(headings.size()); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows[size_t(r)].value(c)));
    // Each column but the last as wide as its heading and texts; the name,
    // the last, takes the room they leave, so what decided the places is
    // never cut or behind a scroll bar.
    const int last = grid->columnCount() - 1;
    for (int c = 0; c < last; ++c)
        grid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(last, QHeaderView::Stretch);
}

void showResultGridNote(QTableWidget *grid, const QString &heading, const QString &note) {
    fillResultGrid(grid, {{note}}, {heading});
    grid->item(0, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->item(0, 0)->setToolTip(note);
    grid->setWordWrap(true);
    grid->resizeRowsToContents();
}

} // namespace tr::scrut
