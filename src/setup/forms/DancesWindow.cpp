#include "setup/forms/DancesWindow.h"

#include "app/State.h"
#include "setup/Dances.h"
#include "ui/forms/GridEditor.h"

#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

DancesWindow::DancesWindow(QWidget *parent) : tr::ui::ChildWindow(parent) {
    setObjectName(QStringLiteral("frmdances"));
    Frame1 = new QGroupBox(QStringLiteral("Dances"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setToolTip(QStringLiteral("Enter additional dances"));
    auto *lay = new QVBoxLayout(Frame1);
    Grid = new tr::ui::GridEditor(Frame1);
    lay->addWidget(Grid);
    Grid->setCols(2);
    Grid->setRows(2);

    CmdSave = new QPushButton(QStringLiteral("Save changes"), this);
    CmdSave->setObjectName(QStringLiteral("CmdSave"));
    CmdAdd = new QPushButton(QStringLiteral("Add new dance"), this);
    CmdAdd->setObjectName(QStringLiteral("CmdAdd"));
    cmdDel = new QPushButton(QStringLiteral("Delete dance"), this);
    cmdDel->setObjectName(QStringLiteral("cmdDel"));

    // Twips at 15 to the pixel: 9000 x 7900.
    resize(600, 527);
    Frame1->setGeometry(12, 12, 440, 500);
    CmdSave->setGeometry(464, 20, 124, 32);
    CmdAdd->setGeometry(464, 64, 124, 32);
    cmdDel->setGeometry(464, 108, 124, 32);

    auto *Picture1 = new QLabel(this); // decorative
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(32, 32));
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setGeometry(500, 160, 48, 48);

    tr::ui::ScaleRules rules;
    // The buttons move with the grid's frame as it widens, so it never runs under them.
    rules.commandButtons = tr::ui::KeepSize;
    rules.comboBoxes = tr::ui::KeepHeight;
    setScaleRules(rules);

    const QString dataError = QStringLiteral("Data Error");
    tr::ui::GridHooks h;
    h.loadHeadings = {QString(), QStringLiteral("Dance Name")};
    h.readHeadings = {QString(), QStringLiteral("Dance Name")};
    h.readWidths = {0, 4000};
    h.clearBeforeRead = true;
    h.onEmpty = [](tr::ui::GridEditor &g) {
        g.grid()->setEnabled(false);
        g.setText(0, 1, QStringLiteral("Dance Name"));
        g.setColWidth(0, 0);
        g.setColWidth(1, 4000);
    };
    h.singleColumn = true;
    h.openMarksChanged = true;
    h.rowEditable = [this](int row) { return tr::setup::isEditableDanceId(Grid->text(row, 0)); };
    h.cellRule = [](int, const QString &t) -> std::optional<tr::ui::GridMessage> {
        if (t.isEmpty())
            return tr::ui::GridMessage{
                QStringLiteral("All fields are required! If you wish to delete this record, enter a value first")};
        return std::nullopt;
    };
    h.failure = {QStringLiteral("There was an error! Re-enter or Hit <Escape> to exit"), dataError};
    h.insertOnlyWhenAdded = true;
    h.enableOnAddOnlyWhenSingleRow = true;
    h.commitBeforeSave = true;
    h.saveError = [this](int row) {
        return QStringLiteral("There was an error updating Dance: ") + Grid->text(row, 1) +
               QStringLiteral("\r\nPlease fix this record and save again, otherwise you may loose some data!\r\n"
                              "If problems persist, try deleting this record or closing this window!");
    };
    h.saveErrorTitle = dataError;
    h.deleteGate = [this](int row) { return tr::setup::isEditableDanceId(Grid->text(row, 0)); };
    h.deleteQuestion =
        QStringLiteral("Are you sure you want to delete Dance? \r\nIt will also delete all associated results.");
    h.afterDelete = [](tr::ui::GridEditor &g, bool, bool) { g.setText(0, 1, QStringLiteral("Dance Name")); };
    Grid->setHooks(h);

    connect(Grid, &tr::ui::GridEditor::changedChanged, this, [this](bool on) { setChanged(on); });
    connect(CmdAdd, &QPushButton::clicked, this, [this] { CmdAdd_Click(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
}

void DancesWindow::Form_Load() {
    setWindowTitle(tr::app::Current_Competition_Name + QStringLiteral(" - Dances"));
    Grid->setChanged(false);
    if (!Open_Database())
        return;
    tr::ui::GridTable t;
    t.selectSql = QString::fromLatin1(tr::setup::kDancesQuery);
    t.idField = QStringLiteral("dance_id");
    t.insert = [](tr::Database &db, const QStringList &cells) { tr::setup::insertDance(db, cells.value(1)); };
    t.update = [](tr::Database &db, const tr::Row &loaded, const QStringList &cells) {
        tr::setup::updateDance(db, loaded[0].toLongLong(), cells.value(1));
    };
    t.remove = [](tr::Database &db, const tr::Row &loaded, const QStringList &) {
        tr::setup::deleteDance(db, loaded[0].toLongLong());
    };
    Grid->setTable(std::move(t));
    Grid->setDatabase(&db());
    Grid->Refresh_Grid();
    Store_Control_Layout();
    Maximise();
}

bool DancesWindow::Form_Unload() {
    if (!ChildWindow::Form_Unload())
        return false;
    Grid->setDatabase(nullptr);
    return true;
}

bool DancesWindow::Save_Changes() { return Grid->Save_Changes(); }

void DancesWindow::CmdAdd_Click() { Grid->CmdAdd_Click(); }

void DancesWindow::cmdDel_Click() { Grid->cmdDel_Click(); }

bool DancesWindow::CmdSave_Click() { return Grid->Save_Changes(); }
