/*
 * Shows the dances in a single-column grid: a hidden id column 0 and a name column 1. The grid
 * subclass locks rows whose id isEditableDanceId rejects. It stores new rows only after Add was
 * used, and it lets Add re-enable a grid that onEmpty disabled only when that grid holds its one
 * blank row. The table callbacks insert, rename and delete dances by the name in cell 1. A delete
 * fills retotals_, which afterDelete reports once the delete went through. deleteClicked empties
 * retotals_ before each delete.
 */
#include "setup/forms/DancesWindow.h"

#include "setup/Dances.h"
#include "ui/forms/WindowServices.h"
#include "ui/forms/GridEditor.h"

#include <QTableWidget>

namespace tr::setup {

namespace {

// The built-in dances are shown but locked. New rows are stored only once Add
// was used, and Add switches on a grid left off as empty only when it holds
// the one blank row.
class DancesGrid : public tr::ui::GridEditor {
protected:
    // Column 0 holds the dance id, and the lock is decided from that text alone.
    bool rowLocked(int row) const override { return !tr::setup::isEditableDanceId(text(row, 0)); }
    bool savesNewRows() const override { return addedRows() > 0; }
    bool addEnablesGrid() const override { return dataRows() == 1; }
};

tr::ui::GridWindowLayout windowLayout() {
    using Role = tr::ui::GridWindowLayout::Role;
    tr::ui::GridWindowLayout l;
    l.formName = "frmdances";
    l.title = QStringLiteral(" - Dances");
    l.size = QSize(600, 527); // twips at 15 to the pixel: 9000 x 7900
    l.frameCaption = QStringLiteral("Dances");
    l.frameTip = QStringLiteral("Enter additional dances");
    l.frame = QRect(12, 12, 440, 500);
    l.buttons = {{Role::Save, "CmdSave", QStringLiteral("Save changes"), QRect(464, 20, 124, 32)},
                 {Role::Add, "CmdAdd", QStringLiteral("Add new dance"), QRect(464, 64, 124, 32)},
                 {Role::Delete, "cmdDel", QStringLiteral("Delete dance"), QRect(464, 108, 124, 32)}};
    l.picture = QRect(500, 160, 48, 48);
    // The buttons move with the grid's frame as it widens, so it never runs under them.
    l.buttonsKeep = tr::ui::KeepSize;
    return l;
}

} // namespace

DancesWindow::DancesWindow(QWidget *parent)
    : tr::ui::GridWindow(windowLayout(), parent, new DancesGrid) {
    tr::ui::GridEditor *g = grid();
    g->setCols(2);
    // setRows takes a grid row count, so the one data row is converted with toGridRow to allow for
    // any fixed rows.
    g->setRows(g->toGridRow(1)); // one blank row

    const QString dataError = QStringLiteral("Data Error");
    tr::ui::GridHooks h;
    h.loadHeadings = {QString(), QStringLiteral("Dance Name")};
    h.readHeadings = {QString(), QStringLiteral("Dance Name")};
    h.readWidths = {0, 4000};
    h.clearBeforeRead = true;
    // With no dances, the grid is disabled and the heading and widths are set again by hand. Add's
    // addEnablesGrid check turns it back on.
    h.onEmpty = [](tr::ui::GridEditor &ed) {
        ed.grid()->setEnabled(false);
        ed.setText(0, 1, QStringLiteral("Dance Name"));
        ed.setColWidth(0, 0);
        ed.setColWidth(1, 4000);
    };
    h.singleColumn = true;
    h.openMarksChanged = true;
    // The column index is ignored: single-column mode has only the name to check, and empty text
    // is refused.
    h.cellRule = [](int, const QString &t) -> std::optional<tr::ui::GridMessage> {
        if (t.isEmpty())
            return tr::ui::GridMessage{
                QStringLiteral("All fields are required! If you wish to delete this record, enter a value first")};
        return std::nullopt;
    };
    h.failure = {QStringLiteral("There was an error! Re-enter or Hit <Escape> to exit"), dataError};
    // Captures the grid pointer rather than the window, to read the failed row's name.
    h.saveError = [g](int row) {
        return tr::ui::saveErrorText(QStringLiteral("There was an error updating Dance: "), g->text(row, 1));
    };
    h.saveErrorTitle = dataError;
    h.deleteQuestion =
        QStringLiteral("Are you sure you want to delete Dance? \r\nIt will also delete all associated results.");
    h.afterDelete = [this](tr::ui::GridEditor &ed, tr::ui::DeleteOutcome outcome) {
        // The heading is rewritten after every delete, including a declined one.
        ed.setText(0, 1, QStringLiteral("Dance Name"));
        // Only once a delete went through: a failed one stored nothing.
        if (outcome != tr::ui::DeleteOutcome::Declined)
            tr::ui::tellNotTotalled(retotals_.text(), this);
    };
    g->setHooks(h);
}

tr::ui::GridTable DancesWindow::gridTable() {
    tr::ui::GridTable t;
    t.table = QStringLiteral("dances");
    t.selectSql = QString::fromLatin1(tr::setup::kDancesQuery);
    t.idField = QStringLiteral("dance_id");
    // value(1) gives an empty string if the row has no second cell, rather than reading past the
    // end.
    t.insert = [](tr::Database &db, const QStringList &cells) { tr::setup::insertDance(db, cells.value(1)); };
    t.update = [](tr::Database &db, const tr::Row &loaded, const QStringList &cells) {
        // The loaded record's first column is taken as the dance id.
        tr::setup::updateDance(db, loaded[0].toLongLong(), cells.value(1));
    };
    t.remove = [this](tr::Database &db, const tr::Row &loaded, const QStringList &) {
        // deleteDance is given retotals_ so that afterDelete can report its text afterwards.
        tr::setup::deleteDance(db, loaded[0].toLongLong(), &retotals_);
    };
    return t;
}

void DancesWindow::deleteClicked() {
    // Reset first so that text left from an earlier delete is not reported again.
    retotals_ = {};
    GridWindow::deleteClicked();
}

} // namespace tr::setup
