#include "exchange/forms/RestoreWindow.h"

#include "ui/forms/WindowServices.h"

#include "app/State.h"
#include "exchange/Restore.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "setup/Competitions.h"
#include "ui/forms/ChoiceList.h"
#include "ui/forms/Controls.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QStyle>

namespace tr::exchange {

namespace {

// Hands competition `id` on to the next window opened, with its name and date
// where its row can be read.
void makeCurrent(tr::Database &db, int id) {
    if (const auto details = tr::setup::findCompetition(db, id))
        tr::app::Make_Competition_Current(id, details->name, details->date);
    else
        tr::app::Current_Competition_Id = qint16(id);
}

using tr::ui::label;

using tr::ui::px;

} // namespace

RestoreWindow::RestoreWindow(QWidget *parent) : tr::ui::ChildWindow(parent) {
    setObjectName(QStringLiteral("FrmRestore"));
    setWindowTitle(QStringLiteral("Restore Data"));
    buildControls();
    chooser_ = [](QWidget *owner, const QString &start, const QString &title) {
        bool chosen = false;
        const QString picked = tr::ui::browseForFolder(start, owner, title, &chosen);
        return chosen ? picked : QString();
    };
}

void RestoreWindow::buildControls() {
    auto *picture = new QLabel(this); // decorative
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48, 48));
    picture->setGeometry(16, 12, 52, 52);

    QLabel *hint = label(this, "Label1",
                         QStringLiteral("Select the backup file to restore from the list below, then click the "
                                        "restore button."),
                         QRect(80, 12, 560, 40));
    hint->setWordWrap(true);

    label(this, "Label2", QStringLiteral("Change"), QRect(16, 72, 70, 16));
    label(this, "Label3", QStringLiteral("Directory"), QRect(16, 88, 70, 16));
    txtfile_ = new QLineEdit(this);
    txtfile_->setObjectName(QStringLiteral("txtfile"));
    txtfile_->setReadOnly(true); // the folder is changed through the picker
    txtfile_->setGeometry(90, 76, 490, 24);
    CmdBrowse_ = tr::ui::pictureButton(this, "CmdBrowse", QString(), QStyle::SP_DirOpenIcon);
    CmdBrowse_->setGeometry(590, 72, 40, 34);

    Frame1_ = new QGroupBox(QStringLiteral("Select Backup File To Restore"), this);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Frame1_->setGeometry(16, 116, 614, 320);
    lstFiles_ = new tr::ui::ChoiceList(Frame1_);
    lstFiles_->setObjectName(QStringLiteral("lstFiles"));
    lstFiles_->setToolTip(QStringLiteral("Select backup file to restore"));
    lstFiles_->setGeometry(10, 22, 594, 288);

    Label_progress_ = label(this, "Label_progress", QStringLiteral("Please Wait"), QRect(16, 448, 100, 20));
    ProgressBar1_ = new QProgressBar(this);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->setGeometry(16, 470, 540, 22);
    CmdRestore_ = tr::ui::pictureButton(this, "CmdRestore", QStringLiteral("Restore data into database"),
                                        QStyle::SP_DialogApplyButton);
    CmdRestore_->setGeometry(580, 450, 50, 44);

    CmdRestore_->setEnabled(false);
    Label_progress_->setVisible(false);
    ProgressBar1_->setVisible(false);

    connect(CmdBrowse_, &QAbstractButton::clicked, this, &RestoreWindow::CmdBrowse_Click);
    connect(CmdRestore_, &QAbstractButton::clicked, this, &RestoreWindow::CmdRestore_Click);
    connect(lstFiles_, &tr::ui::ChoiceList::chosen, this, &RestoreWindow::lstFiles_Click);
}

void RestoreWindow::onLoad() {
    resize(px(9900), px(8010));
    if (!openDatabase())
        return;
    txtfile_->setText(app::Data_Folder + QStringLiteral("Backup"));
    List_Backup_Files();
    storeControlLayout();
    maximise();
}

void RestoreWindow::List_Backup_Files() {
    const QString folder = txtfile_->text();
    if (!DirExists(folder)) {
        gui::message(QStringLiteral("Please select a valid directory!"), QString(), gui::Icon::None, gui::Buttons::Ok,
                     this);
        return;
    }
    // A file chosen in another folder is no longer on offer.
    chosenPath_.clear();
    lstFiles_->clear();
    for (const BackupFileEntry &f : tr::exchange::List_Backup_Files(folder)) {
        auto *item = new QListWidgetItem(f.name, lstFiles_);
        item->setData(Qt::UserRole, f.path);
    }
    // The window offers the first file itself; restoring it still takes a
    // click on Restore.
    if (lstFiles_->count() > 0) {
        lstFiles_->setCurrentRow(0);
        lstFiles_Click();
    }
}

void RestoreWindow::CmdBrowse_Click() {
    const QString kept = txtfile_->text();
    const QString picked = chooser_ ? chooser_(this, kept, QStringLiteral("&Select a restore directory:")) : QString();
    if (picked.isEmpty()) {
        txtfile_->setText(kept);
        return;
    }
    txtfile_->setText(picked);
    List_Backup_Files();
}

void RestoreWindow::lstFiles_Click() {
    const QList<QListWidgetItem *> selected = lstFiles_->selectedItems();
    if (selected.isEmpty())
        return;
    // The entry keeps its file's own path: several names can list alike.
    chosenPath_ = selected.first()->data(Qt::UserRole).toString();
    CmdRestore_->setEnabled(true);
}

void RestoreWindow::CmdRestore_Click() {
    Restore_Competition();
    Label_progress_->setVisible(false);
    ProgressBar1_->setVisible(false);
}

void RestoreWindow::Restore_Competition() {
    if (!isDatabaseOpen())
        return;
    if (chosenPath_.isEmpty()) {
        gui::message(QStringLiteral("Please select a backup file to restore!"), QString(), gui::Icon::None,
                     gui::Buttons::Ok, this);
        return;
    }
    const QString failed = QStringLiteral("The backup file could not be restored.\r\n");
    const QString nothing = QStringLiteral("\r\nNothing was restored.");
    std::vector<BackupRecord> records;
    try {
        records = readBackupFile(chosenPath_);
    } catch (const BackupError &e) {
        gui::reportFailure(this, where("Read backup file"), e, failed + e.message() + nothing);
        return;
    }

    // About the competition the restore replaces, once it matched one.
    FailureContext place = where("Restore competition");
    try {
        const BackupRecord &competition = competitionRecord(records);
        const std::optional<int> matched = findMatchingCompetition(db(), records);
        if (matched) {
            place = where(*matched, QStringLiteral("Restore competition"));
            makeCurrent(db(), *matched);
            const bool go = gui::askYesNo(continueQuestion(competition.field(2), competition.field(3),
                                                           fileContents(records), storedContents(db(), *matched)),
                                          QStringLiteral("Continue Confirmation"), this);
            if (!go)
                return;
            // Its windows close before its rows are replaced, each after its
            // own save question; one that stays open keeps the competition.
            if (!closeCompetitionWindows(*matched, this))
                return;
        }

        Label_progress_->setVisible(true);
        ProgressBar1_->setMinimum(0);
        ProgressBar1_->setMaximum(std::max(1, int(records.size())));
        ProgressBar1_->setValue(0);
        ProgressBar1_->setVisible(true);
        const int id = tr::exchange::Restore_Competition(db(), records, matched.value_or(0),
                                                         [this](int done, int) { ProgressBar1_->setValue(done); });
        if (matched)
            competitionGone(*matched);
        makeCurrent(db(), id);
    } catch (const RestoreError &e) {
        gui::reportFailure(this, place, e, failed + e.message() + nothing);
    } catch (const tr::DbError &e) {
        gui::reportFailure(this, place, e, failed + e.message() + nothing);
    }
}

} // namespace tr::exchange
