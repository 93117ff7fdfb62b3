/*
 * Shows the current competition's judges in a three-column grid (id, first name, surname) and
 * writes each added, edited or deleted row through the setup layer's judge functions, bound to the
 * window's competition. Every cell is required, and the id column has width 0.
 */
#include "setup/forms/JudgesWindow.h"

#include "setup/Judges.h"
#include "ui/forms/GridEditor.h"

namespace tr::setup {

namespace {

// The cell rule shows this for any empty cell.
const char *kRequired = "All fields are required! If you wish to delete this record, enter a value first";

tr::ui::GridWindowLayout windowLayout() {
    using Role = tr::ui::GridWindowLayout::Role;
    tr::ui::GridWindowLayout l;
    l.formName = "frmJudges";
    l.title = QStringLiteral(" - Judges");
    l.size = QSize(567, 600); // twips at 15 to the pixel: 8508 x 9000
    l.frameCaption = QStringLiteral("Judges");
    l.frame = QRect(12, 12, 543, 520);
    l.gridTip = QStringLiteral("Use arrow keys for navigation");
    l.buttons = {{Role::Add, "CmdAdd", QStringLiteral("Add New Judge"), QRect(12, 548, 120, 32)},
                 {Role::Save, "CmdSave", QStringLiteral("Save Changes"), QRect(144, 548, 120, 32)},
                 {Role::Delete, "cmdDel", QStringLiteral("Delete Judge"), QRect(276, 548, 120, 32)}};
    l.picture = QRect(507, 544, 48, 48);
    l.buttonsKeep = tr::ui::KeepLeftAndSize;
    return l;
}

} // namespace

JudgesWindow::JudgesWindow(QWidget *parent) : tr::ui::GridWindow(windowLayout(), parent) {
    tr::ui::GridEditor *g = grid();
    g->setCols(3);
    // toGridRow(1) gives one blank data row below the grid's fixed rows.
    g->setRows(g->toGridRow(1)); // one blank row

    tr::ui::GridHooks h;
    h.loadHeadings = {QStringLiteral("Judge_id"), QStringLiteral("Firstname"), QStringLiteral("Surname")};
    h.loadWidths = {0, 4000, 4000};
    h.readWidths = {0, 3000, 3000}; // headings: the field names
    h.openMarksChanged = false;
    // The same rule holds for every column: only empty text is refused.
    h.cellRule = [](int, const QString &t) -> std::optional<tr::ui::GridMessage> {
        if (t.isEmpty())
            return tr::ui::GridMessage{QString::fromLatin1(kRequired)};
        return std::nullopt;
    };
    h.failure = {QStringLiteral("There was an error! Re-enter or Hit <Escape> to exit")};
    // The message names the judge by the first-name cell, column 1.
    h.saveError = [g](int row) {
        return tr::ui::saveErrorText(QStringLiteral("There was an error saving Judge: "), g->text(row, 1));
    };
    h.saveErrorTitle = QStringLiteral("Validation Error");
    h.deleteQuestion = QStringLiteral("Are you sure you want to delete Judge? \r\nIt will also delete judge from any "
                                      "results.");
    // Whatever the outcome, row 0's cells 1 and 2 get the texts "forename" and "surname".
    h.afterDelete = [](tr::ui::GridEditor &ed, tr::ui::DeleteOutcome) {
        ed.setText(0, 1, QStringLiteral("forename"));
        ed.setText(0, 2, QStringLiteral("surname"));
    };
    g->setHooks(h);
}

tr::ui::GridTable JudgesWindow::gridTable() {
    const int comp = competitionId();
    tr::ui::GridTable t;
    t.table = QStringLiteral("judges");
    t.selectSql = QString::fromLatin1(tr::setup::kJudgesQuery);
    t.selectParams = {comp};
    t.idField = QStringLiteral("judge_id");
    // QStringList::value returns an empty string for an index past the end, so a short row inserts
    // empty names instead of failing.
    t.insert = [comp](tr::Database &db, const QStringList &cells) {
        tr::setup::insertJudge(db, comp, cells.value(1), cells.value(2));
    };
    // loaded[0] is the stored judge_id.
    t.update = [comp](tr::Database &db, const tr::Row &loaded, const QStringList &cells) {
        tr::setup::updateJudge(db, comp, loaded[0].toLongLong(), cells.value(1), cells.value(2));
    };
    t.remove = [comp](tr::Database &db, const tr::Row &loaded, const QStringList &) {
        tr::setup::deleteJudge(db, comp, loaded[0].toLongLong());
    };
    return t;
}

} // namespace tr::setup
