/*
 * Shows every competition in an editable grid on top of the shared grid window, and adds a panel
 * for copying a competition. The grid editor's delete check first closes the windows showing the
 * competition, and it records that competition's id for deleteClicked. The table callbacks turn
 * the grid cells after the id column into competition details for insert, update and delete.
 * saveChanges collects the competitions that inserts create and makes the last of them current
 * once the whole save succeeds. The copy panel is hidden at start. Copy shows it only after
 * pending edits save, and Create copies the selected row's competition.
 */
#include "setup/forms/CompetitionsWindow.h"

#include "ui/forms/Controls.h"

#include "app/State.h"
#include "platform/FailureLog.h"
#include "platform/gui/MessageBox.h"
#include "setup/Competitions.h"
#include "ui/forms/GridEditor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

namespace tr::setup {

namespace {

using tr::ui::label;

using tr::ui::pictureButton;
using tr::ui::px;

// Column 0 has a blank heading and holds the competition id, which idOf reads. Columns 1 and 2 are
// name and date: the cell rule and rowHasEmptyCell require them, and the copy panel's edits take
// their limits from these two headings.
const QStringList kHeadings = {QString(),
                               QStringLiteral("Name"),
                               QStringLiteral("Date"),
                               QStringLiteral("Organiser"),
                               QStringLiteral("Role"),
                               QStringLiteral("Venue"),
                               QStringLiteral("Town"),
                               QStringLiteral("Org Address"),
                               QStringLiteral("Reg ID"),
                               QStringLiteral("Reg Email"),
                               QStringLiteral("Reg Key")};
// One width per heading, in the same order. The id column gets a width of 0.
const QList<int> kWidths = {0, 3500, 1000, 1000, 1000, 1300, 1300, 1300, 700, 1100, 900};

// Before a competition is deleted, the windows showing it close, each after
// its own save question; one that stays open keeps the competition.
class CompetitionsGrid : public tr::ui::GridEditor {
public:
    // The callback gets the grid row about to be deleted. When it returns false, the row and its
    // competition stay.
    explicit CompetitionsGrid(std::function<bool(int row)> closeWindowsOf)
        : closeWindowsOf_(std::move(closeWindowsOf)) {}

protected:
    bool mayDelete(int row) override { return closeWindowsOf_(row); }

private:
    std::function<bool(int row)> closeWindowsOf_;
};

// Parses the trimmed cell as an int and gives 0 for anything unparsable, including empty text. For
// example, " 12 " gives 12 and "abc" gives 0. Callers treat 0 as no competition through their `>
// 0` checks.
int idOf(const QString &cell) {
    bool ok = false;
    const int id = cell.trimmed().toInt(&ok);
    return ok ? id : 0;
}

tr::ui::GridWindowLayout windowLayout() {
    using Role = tr::ui::GridWindowLayout::Role;
    tr::ui::GridWindowLayout l;
    l.formName = "FrmEvents";
    l.title = QStringLiteral(" - Competitions");
    l.size = QSize(px(9030), px(8535));
    l.frameCaption = QStringLiteral("Competitions");
    l.frame = QRect(8, 4, 586, 300);
    l.gridAt = QRect(8, 20, 570, 272);
    // The Own-role copy button has no handler of its own here. buildCopyPanel finds it by its
    // objectName "CmdCopy" and wires it to copyClicked.
    l.buttons = {{Role::Add, "CmdAdd", QStringLiteral("Add New Competition"), QRect(8, 312, 40, 40),
                  QStyle::SP_FileDialogNewFolder},
                 {Role::Save, "CmdSave", QStringLiteral("Save Changes"), QRect(56, 312, 40, 40),
                  QStyle::SP_DialogSaveButton},
                 {Role::Delete, "cmdDel", QStringLiteral("Delete Competition"), QRect(104, 312, 40, 40),
                  QStyle::SP_TrashIcon},
                 {Role::Own, "CmdCopy", QStringLiteral("Create a copy of an existing competition"),
                  QRect(152, 312, 40, 40), QStyle::SP_FileDialogDetailedView}};
    l.picture = QRect(546, 312, 48, 40);
    // Buttons move only up and down; combo boxes keep their height.
    l.buttonsKeep = tr::ui::KeepLeftAndSize;
    return l;
}

} // namespace

// The copy panel is built before the grid is set up, and it is hidden only after both exist.
CompetitionsWindow::CompetitionsWindow(QWidget *parent)
    : tr::ui::GridWindow(windowLayout(), parent, new CompetitionsGrid([this](int row) {
                             // The id is stored before the windows close. deleteClicked reads it
                             // after the base delete returns, to check whether the competition is
                             // really gone.
                             deleting_ = idOf(grid()->text(row, 0));
                             return closeCompetitionWindows(deleting_, this);
                         })) {
    buildCopyPanel();
    setupGrid();
    hideCopyPanel();
}

void CompetitionsWindow::buildCopyPanel() {
    copyFrame_ = new QGroupBox(QStringLiteral("Copy Competition"), this);
    copyFrame_->setObjectName(QStringLiteral("FrmCopy1"));
    copyFrame_->setGeometry(8, 360, 586, 200);
    // Every widget of the panel is a child of copyFrame_. Each one is still listed separately in
    // showCopyPanel and hideCopyPanel.
    copyFromLabel_ = label(copyFrame_, "lblCopyTxt1", QStringLiteral("Create new competition based on:"),
                         QRect(10, 22, 220, 20));
    sourceNameLabel_ = label(copyFrame_, "lblCopyTxt2", QString(), QRect(234, 22, 342, 20));
    QFont bold = sourceNameLabel_->font();
    bold.setBold(true);
    sourceNameLabel_->setFont(bold);
    nameLabel_ = label(copyFrame_, "lblCompName", QStringLiteral("Name"), QRect(10, 52, 60, 22));
    nameEdit_ = tr::ui::placed<QLineEdit>(copyFrame_, "TxtCompname", QStringLiteral("Enter competition name"), QRect(80, 52, 220, 22));
    dateLabel_ = label(copyFrame_, "lblCompDate", QStringLiteral("Date"), QRect(10, 82, 60, 22));
    dateEdit_ = tr::ui::placed<QLineEdit>(copyFrame_, "TxtCompDate", QStringLiteral("Enter competition date"), QRect(80, 82, 120, 22));
    // The new competition's name and date take what their cells in the grid take.
    tr::ui::takeOnlyWhatACellTakes(nameEdit_, kHeadings[1], QStringLiteral("competitions"),
                                   QStringLiteral("competition_name"));
    tr::ui::takeOnlyWhatACellTakes(dateEdit_, kHeadings[2], QStringLiteral("competitions"),
                                   QStringLiteral("competition_date"));
    copyCompetitorsLabel_ = label(copyFrame_, "LblCopyComp", QStringLiteral("Copy Competitor Data?"), QRect(10, 112, 150, 22));
    copyCompetitorsBox_ = new QComboBox(copyFrame_);
    copyCompetitorsBox_->setObjectName(QStringLiteral("LstCopyComp"));
    copyCompetitorsBox_->setToolTip(QStringLiteral("Copy competitor data into new competition"));
    // The item data, 0 or 1, is what createCopyClicked tests: only data 1 copies the competitors.
    copyCompetitorsBox_->addItem(QStringLiteral("No"), 0);
    copyCompetitorsBox_->addItem(QStringLiteral("Yes!"), 1);
    copyCompetitorsBox_->setGeometry(164, 112, 80, 22);
    createButton_ = pictureButton(copyFrame_, "cmdcreate", QStringLiteral("Save changes"), QStyle::SP_DialogSaveButton);
    createButton_->setGeometry(10, 148, 40, 40);
    cancelButton_ = pictureButton(copyFrame_, "CmdCancel", QStringLiteral("Cancel copy"), QStyle::SP_DialogCancelButton);
    cancelButton_->setGeometry(58, 148, 40, 40);
    copyHintFrame_ = new QGroupBox(QStringLiteral("Hint"), copyFrame_);
    copyHintFrame_->setObjectName(QStringLiteral("FrmCopy2"));
    copyHintFrame_->setGeometry(320, 48, 256, 140);
    copyHintLabel_ = label(copyHintFrame_, "lblCopyTxt3",
                         QStringLiteral("This screen allows creation of a new competition based on an existing one. "
                                        "It will copy across all age groups, and categeories."),
                         QRect(8, 20, 240, 112));
    copyHintLabel_->setWordWrap(true);
    copyHintLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Each click handler is registered with a description, which passes to the window's onClick
    // helper along with the handler.
    onClick(button("CmdCopy"), QStringLiteral("Copy competition"), &CompetitionsWindow::copyClicked);
    onClick(cancelButton_, QStringLiteral("Cancel competition copy"), &CompetitionsWindow::cancelCopyClicked);
    onClick(createButton_, QStringLiteral("Create competition copy"), &CompetitionsWindow::createCopyClicked);
}

void CompetitionsWindow::setupGrid() {
    tr::ui::GridHooks h;
    h.fixedRows = 1;
    h.loadHeadings = kHeadings;
    h.loadWidths = kWidths;
    h.readHeadingsSet = true;
    h.readHeadings = kHeadings;
    h.readWidths = kWidths;
    // The grid is emptied before each reload, so onEmpty has to put the headings back when there
    // are no rows.
    h.clearBeforeRead = true;
    // The reload empties the grid and writes the headings even when there is no competition.
    h.onEmpty = [](tr::ui::GridEditor &g) {
        // Starts at column 1, so the id column's heading stays blank.
        for (int c = 1; c < kHeadings.size(); ++c)
            g.setText(0, c, kHeadings[c]);
    };
    h.openMarksChanged = true;
    // Only name (column 1) and date (column 2) may not be left empty. Every other column accepts
    // any text, including empty.
    h.cellRule = [](int col, const QString &text) -> std::optional<tr::ui::GridMessage> {
        if ((col == 1 || col == 2) && text.isEmpty())
            return tr::ui::GridMessage{
                QStringLiteral("Name and date are required! If you wish to delete this record, enter a value first")};
        return std::nullopt;
    };
    h.failure = tr::ui::GridMessage{QStringLiteral("There was an error! Re-enter or Hit <Escape> to exit"),
                                    QStringLiteral("Data Error")};
    // The id given to a row not yet stored. It parses to 0 in idOf, so a new row counts as no
    // competition.
    h.placeholderId = QStringLiteral("0");
    h.rowHasEmptyCell = [this](int row) { return grid()->text(row, 1).isEmpty() || grid()->text(row, 2).isEmpty(); };
    h.saveError = [this](int row) {
        return tr::ui::saveErrorText(QStringLiteral("There was an error updating record: "), grid()->text(row, 1),
                                     QStringLiteral(" Ensure all fields are populated!\r\n"));
    };
    h.saveErrorTitle = QStringLiteral("Data Error");
    h.deleteQuestion = QStringLiteral("Are you sure you want to delete Competition? \r\n"
                                      "It will also delete all associated results and entries.");
    // Only after the last row is cleared are the name and date headings rewritten into row 0.
    // Other outcomes leave the headings as they are.
    h.afterDelete = [](tr::ui::GridEditor &g, tr::ui::DeleteOutcome outcome) {
        if (outcome == tr::ui::DeleteOutcome::LastRowCleared) {
            g.setText(0, 1, QStringLiteral("Name"));
            g.setText(0, 2, QStringLiteral("Date"));
        }
    };
    // One column per heading, so eleven including the id column.
    grid()->setCols(int(kHeadings.size()));
    grid()->setHooks(h);
    // The cell follows the editor's text while typing.
    on(grid()->editor(), &QLineEdit::textChanged, QStringLiteral("Edit competition cell"), [this](const QString &t) {
        if (grid()->isEditing())
            grid()->setText(grid()->editRow(), grid()->editCol(), t);
    });
}

// Each callback drops cell 0, the id, before building CompetitionDetails from the rest. Update and
// delete take the id from the loaded record instead.
tr::ui::GridTable CompetitionsWindow::gridTable() {
    tr::ui::GridTable t;
    t.table = QStringLiteral("competitions");
    t.selectSql = QLatin1String(kCompetitionsQuery);
    t.idField = QStringLiteral("competition_id");
    t.update = [](Database &db, const Row &loaded, const QStringList &cells) {
        updateCompetition(db, loaded[QStringLiteral("competition_id")].toInt(),
                          CompetitionDetails::fromTexts(cells.mid(1)));
    };
    t.insert = [this](Database &db, const QStringList &cells) {
        const CompetitionDetails d = CompetitionDetails::fromTexts(cells.mid(1));
        // The new competition is only recorded here. saveChanges makes it current after the whole
        // save returns true.
        created_.push_back({createCompetition(db, d), d.name, d.date});
    };
    t.remove = [](Database &db, const Row &loaded, const QStringList &) {
        deleteCompetition(db, loaded[QStringLiteral("competition_id")].toInt());
    };
    return t;
}

void CompetitionsWindow::loadGrid() {
    openCompetitions();
    showCompetitions();
}

void CompetitionsWindow::openCompetitions() {
    // The grid editor opens the records as part of its reload.
}

void CompetitionsWindow::showCompetitions() { grid()->refreshGrid(); }

bool CompetitionsWindow::saveChanges() {
    // Cleared before the save, so only competitions created by this save count. Cleared again
    // after it, so a failed save leaves nothing behind for the next one.
    created_.clear();
    const bool saved = GridWindow::saveChanges();
    if (saved && !created_.empty()) {
        // Each new competition becomes current in turn, so the last one saved stays current.
        const Created &c = created_.back();
        app::Make_Competition_Current(c.id, c.name, c.date);
    }
    created_.clear();
    return saved;
}

void CompetitionsWindow::deleteClicked() {
    // Reset first, so it stays 0 when the base delete never reaches mayDelete, for example when
    // the question is declined.
    deleting_ = 0;
    GridWindow::deleteClicked();
    if (deleting_ > 0 && isDatabaseOpen()) {
        try {
            // If the record is still found, the delete did not go through, so the caption and the
            // other windows are left alone.
            if (!findCompetition(db(), deleting_)) {
                competitionGone(deleting_);
                // The caption no longer names a competition that is gone.
                if (deleting_ == competitionId()) {
                    workOnCompetition({});
                    setWindowTitle(QStringLiteral(" - Competitions"));
                }
            }
        } catch (const DbError &e) {
            // Not told: the deletion went through and the windows showing the
            // competition closed before it; only the look back failed.
            logFailure(where(deleting_, QStringLiteral("Check deleted competition")), e);
        }
    }
    deleting_ = 0;
    // Runs after every delete attempt, whatever its outcome. It may also clear a current
    // competition that some other delete removed.
    forgetDeletedCurrent();
}

// A deleted competition can't stay the current one: the other windows would
// open on a competition that no longer exists.
void CompetitionsWindow::forgetDeletedCurrent() {
    // Nothing to check when no competition is current or there is no open database.
    if (app::Current_Competition_Id == 0 || !isDatabaseOpen())
        return;
    try {
        if (findCompetition(db(), app::Current_Competition_Id))
            return;
    } catch (const DbError &e) {
        // Not told: the delete the user asked for went through; whether the
        // current competition still exists is only unknown, so it stays.
        logFailure(where(app::Current_Competition_Id, QStringLiteral("Check current competition")), e);
        return;
    }
    // The current competition was not found, so no competition is current any more.
    app::Make_Competition_Current(0, QString(), QString());
}

void CompetitionsWindow::copyClicked() {
    // Pending grid edits must save first. If the save fails, the copy panel does not open.
    if (!saveChanges())
        return;
    showCopyPanel();
    // The source's name comes from column 1 of the selected grid row.
    sourceNameLabel_->setText(grid()->text(grid()->row(), 1));
    nameEdit_->clear();
    dateEdit_->clear();
    copyCompetitorsBox_->setCurrentIndex(0);
    nameEdit_->setFocus();
}

void CompetitionsWindow::showCopyPanel() {
    for (QWidget *w : std::initializer_list<QWidget *>{copyFrame_, copyHintFrame_, copyFromLabel_, sourceNameLabel_, copyHintLabel_,
                                                       nameLabel_, dateLabel_, copyCompetitorsLabel_, copyCompetitorsBox_,
                                                       dateEdit_, nameEdit_, cancelButton_, createButton_})
        w->setVisible(true);
}

void CompetitionsWindow::hideCopyPanel() {
    for (QWidget *w : std::initializer_list<QWidget *>{copyFrame_, copyHintFrame_, copyFromLabel_, sourceNameLabel_, copyHintLabel_,
                                                       nameLabel_, dateLabel_, dateEdit_, nameEdit_,
                                                       cancelButton_, createButton_})
        w->setVisible(false);
}

void CompetitionsWindow::cancelCopyClicked() { hideCopyPanel(); }

void CompetitionsWindow::createCopyClicked() {
    const bool withCompetitors = copyCompetitorsBox_->currentData().toInt() == 1;
    // A grid row with no data row behind it, such as the heading row where toDataRow is negative,
    // gives sourceId 0. Then no source is looked up and the copy fails with the message below.
    const int sourceId = grid()->toDataRow(grid()->row()) >= 0 ? idOf(grid()->text(grid()->row(), 0)) : 0;

    // The competition copied from becomes current, with its own name and date.
    std::optional<CompetitionDetails> source;
    if (sourceId > 0 && isDatabaseOpen()) {
        try {
            source = findCompetition(db(), sourceId);
        } catch (const DbError &e) {
            // Told below as a failed copy, once the name and date are checked.
            logFailure(where(sourceId, QStringLiteral("Copy competition")), e);
        }
    }
    // The source is made current before the name and date are checked. It stays current even when
    // that check fails.
    if (source) {
        app::Make_Competition_Current(sourceId, source->name, source->date);
    }

    // Both fields must have text. The panel then stays open so the user can fill them in.
    if (nameEdit_->text().isEmpty() || dateEdit_->text().isEmpty()) {
        gui::message(QStringLiteral("Name and date fields are required!"), QStringLiteral("Validation Error"),
                     gui::Icon::Exclamation, gui::Buttons::Ok, this);
        return;
    }

    const QString copyFailed = QStringLiteral("There was an error copying this competition!");
    bool copied = false;
    // When the lookup failed or there was no source row, the same copy-failed message is shown
    // without trying the copy.
    if (source) {
        copied = attempt(where(sourceId, QStringLiteral("Copy competition")),
                         {copyFailed, QStringLiteral("Data Error"), gui::Icon::Exclamation},
                         [&] { copyCompetition(db(), sourceId, nameEdit_->text(), dateEdit_->text(), withCompetitors); });
    } else {
        gui::message(copyFailed, QStringLiteral("Data Error"), gui::Icon::Exclamation, gui::Buttons::Ok, this);
    }
    // On failure the panel closes and the grid is not reloaded.
    if (!copied) {
        hideCopyPanel();
        grid()->grid()->setFocus();
        return;
    }
    hideCopyPanel();
    // A successful copy reloads the grid so the new competition appears.
    openCompetitions();
    showCompetitions();
    grid()->grid()->setFocus();
}

} // namespace tr::setup
