#include "setup/forms/JudgesWindow.h"

#include "app/State.h"
#include "setup/Judges.h"
#include "ui/forms/GridEditor.h"

#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const char *kRequired = "All fields are required! If you wish to delete this record, enter a value first";

} // namespace

JudgesWindow::JudgesWindow(QWidget *parent) : tr::ui::ChildWindow(parent) {
    setObjectName(QStringLiteral("frmJudges"));
    Frame1 = new QGroupBox(QStringLiteral("Judges"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *lay = new QVBoxLayout(Frame1);
    Grid = new tr::ui::GridEditor(Frame1);
    lay->addWidget(Grid);
    Grid->grid()->setToolTip(QStringLiteral("Use arrow keys for navigation"));
    Grid->setCols(3);
    Grid->setRows(2);

    CmdAdd = new QPushButton(QStringLiteral("Add New Judge"), this);
    CmdAdd->setObjectName(QStringLiteral("CmdAdd"));
    CmdSave = new QPushButton(QStringLiteral("Save Changes"), this);
    CmdSave->setObjectName(QStringLiteral("CmdSave"));
    cmdDel = new QPushButton(QStringLiteral("Delete Judge"), this);
    cmdDel->setObjectName(QStringLiteral("cmdDel"));

    // Twips at 15 to the pixel: 8508 x 9000.
    resize(567, 600);
    Frame1->setGeometry(12, 12, 543, 520);
    CmdAdd->setGeometry(12, 548, 120, 32);
    CmdSave->setGeometry(144, 548, 120, 32);
    cmdDel->setGeometry(276, 548, 120, 32);

    auto *Picture1 = new QLabel(this); // decorative
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(32, 32));
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setGeometry(507, 544, 48, 48);

    tr::ui::ScaleRules rules;
    rules.commandButtons = tr::ui::KeepLeftAndSize;
    rules.comboBoxes = tr::ui::KeepHeight;
    setScaleRules(rules);

    tr::ui::GridHooks h;
    h.loadHeadings = {QStringLiteral("Judge_id"), QStringLiteral("Firstname"), QStringLiteral("Surname")};
    h.loadWidths = {0, 4000, 4000};
    h.readWidths = {0, 3000, 3000}; // headings: the field names
    h.openMarksChanged = false;
    h.cellRule = [](int, const QString &t) -> std::optional<tr::ui::GridMessage> {
        if (t.isEmpty())
            return tr::ui::GridMessage{QString::fromLatin1(kRequired)};
        return std::nullopt;
    };
    h.failure = {QStringLiteral("There was an error! Re-enter or Hit <Escape> to exit")};
    h.saveError = [this](int row) {
        return QStringLiteral("There was an error saving Judge: ") + Grid->text(row, 1) +
               QStringLiteral("\r\nPlease fix this record and save again, otherwise you may loose some data!\r\n"
                              "If problems persist, try deleting this record or closing this window!");
    };
    h.saveErrorTitle = QStringLiteral("Validation Error");
    h.deleteQuestion = QStringLiteral("Are you sure you want to delete Judge? \r\nIt will also delete judge from any "
                                      "results.");
    h.afterDelete = [](tr::ui::GridEditor &g, bool, bool) {
        g.setText(0, 1, QStringLiteral("forename"));
        g.setText(0, 2, QStringLiteral("surname"));
    };
    Grid->setHooks(h);

    connect(Grid, &tr::ui::GridEditor::changedChanged, this, [this](bool on) { setChanged(on); });
    connect(CmdAdd, &QPushButton::clicked, this, [this] { CmdAdd_Click(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
}

void JudgesWindow::Form_Load() {
    setWindowTitle(tr::app::Current_Competition_Name + QStringLiteral(" - Judges"));
    Grid->setChanged(false);
    if (!Open_Database())
        return;
    const int competitionId = tr::app::Current_Competition_Id;
    tr::ui::GridTable t;
    t.selectSql = QString::fromLatin1(tr::setup::kJudgesQuery);
    t.selectParams = {competitionId};
    t.idField = QStringLiteral("judge_id");
    t.insert = [competitionId](tr::Database &db, const QStringList &cells) {
        tr::setup::insertJudge(db, competitionId, cells.value(1), cells.value(2));
    };
    t.update = [competitionId](tr::Database &db, const tr::Row &loaded, const QStringList &cells) {
        tr::setup::updateJudge(db, competitionId, loaded[0].toLongLong(), cells.value(1), cells.value(2));
    };
    t.remove = [competitionId](tr::Database &db, const tr::Row &loaded, const QStringList &) {
        tr::setup::deleteJudge(db, competitionId, loaded[0].toLongLong());
    };
    Grid->setTable(std::move(t));
    Grid->setDatabase(&db());
    Store_Control_Layout();
    Maximise();
    Grid->Refresh_Grid();
    Grid->setChanged(false);
}

bool JudgesWindow::Form_Unload() {
    if (!ChildWindow::Form_Unload())
        return false;
    Grid->setDatabase(nullptr);
    return true;
}

bool JudgesWindow::Save_Changes() { return Grid->Save_Changes(); }

void JudgesWindow::CmdAdd_Click() { Grid->CmdAdd_Click(); }

void JudgesWindow::cmdDel_Click() { Grid->cmdDel_Click(); }

bool JudgesWindow::CmdSave_Click() { return Grid->Save_Changes(); }
