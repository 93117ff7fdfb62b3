#include "exchange/forms/RestoreWindow.h"

#include "ui/forms/WindowServices.h"

#include "app/State.h"
#include "exchange/Restore.h"
#include "platform/gui/MessageBox.h"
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
#include <QScopeGuard>
#include <QStyle>

namespace tr::exchange {

namespace {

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
    folderEdit_ = new QLineEdit(this);
    folderEdit_->setObjectName(QStringLiteral("txtfile"));
    folderEdit_->setGeometry(90, 76, 490, 24);
    browseButton_ = tr::ui::pictureButton(this, "CmdBrowse", QString(), QStyle::SP_DirOpenIcon);
    browseButton_->setGeometry(590, 72, 40, 34);

    fileFrame_ = new QGroupBox(QStringLiteral("Select Backup File To Restore"), this);
    fileFrame_->setObjectName(QStringLiteral("Frame1"));
    fileFrame_->setGeometry(16, 116, 614, 320);
    fileList_ = new tr::ui::ChoiceList(fileFrame_);
    fileList_->setObjectName(QStringLiteral("lstFiles"));
    fileList_->setToolTip(QStringLiteral("Select backup file to restore"));
    fileList_->setGeometry(10, 22, 594, 288);

    progressLabel_ = label(this, "Label_progress", QStringLiteral("Please Wait"), QRect(16, 448, 100, 20));
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setGeometry(16, 470, 540, 22);
    restoreButton_ = tr::ui::pictureButton(this, "CmdRestore", QStringLiteral("Restore data into database"),
                                        QStyle::SP_DialogApplyButton);
    restoreButton_->setGeometry(580, 450, 50, 44);

    restoreButton_->setEnabled(false);
    progressLabel_->setVisible(false);
    progressBar_->setVisible(false);

    onClick(browseButton_, QStringLiteral("Choose backup file"), &RestoreWindow::browseClicked);
    // A folder typed into the box is listed at Enter, as one picked is.
    on(folderEdit_, &QLineEdit::returnPressed, QStringLiteral("List backup files"), &RestoreWindow::listBackupFiles);
    onClick(restoreButton_, QStringLiteral("Restore competition"), &RestoreWindow::restoreClicked);
    on(fileList_, &tr::ui::ChoiceList::chosen, QStringLiteral("Choose backup file"), &RestoreWindow::backupFileChosen);
}

void RestoreWindow::onLoad() {
    resize(px(9900), px(8010));
    if (!openDatabase())
        return;
    folderEdit_->setText(app::Data_Folder + QStringLiteral("Backup"));
    listBackupFiles();
    storeControlLayout();
    maximise();
}

void RestoreWindow::listBackupFiles() {
    const QString folder = folderEdit_->text();
    if (!DirExists(folder)) {
        gui::message(QStringLiteral("Please select a valid directory!"), QString(), gui::Icon::None, gui::Buttons::Ok,
                     this);
        return;
    }
    // A file chosen in another folder is no longer on offer.
    chosenPath_.clear();
    fileList_->clear();
    for (const BackupFileEntry &f : tr::exchange::List_Backup_Files(folder)) {
        auto *item = new QListWidgetItem(f.name, fileList_);
        item->setData(Qt::UserRole, f.path);
    }
    // The window offers the first file itself; restoring it still takes a
    // click on Restore.
    if (fileList_->count() > 0) {
        fileList_->setCurrentRow(0);
        backupFileChosen();
    }
}

void RestoreWindow::browseClicked() {
    const QString kept = folderEdit_->text();
    const QString picked = chooser_ ? chooser_(this, kept, QStringLiteral("&Select a restore directory:")) : QString();
    if (picked.isEmpty()) {
        folderEdit_->setText(kept);
        return;
    }
    folderEdit_->setText(picked);
    listBackupFiles();
}

void RestoreWindow::backupFileChosen() {
    const QList<QListWidgetItem *> selected = fileList_->selectedItems();
    if (selected.isEmpty())
        return;
    // The entry keeps its file's own path: several names can list alike.
    chosenPath_ = selected.first()->data(Qt::UserRole).toString();
    restoreButton_->setEnabled(true);
}

void RestoreWindow::restoreClicked() {
    // Gone however the restore ends, before anything it let through is told.
    const auto hideAnyway = qScopeGuard([this] { hideProgress(); });
    restoreCompetition();
}

void RestoreWindow::hideProgress() {
    progressLabel_->setVisible(false);
    progressBar_->setVisible(false);
}

void RestoreWindow::restoreCompetition() {
    if (!isDatabaseOpen())
        return;
    if (chosenPath_.isEmpty()) {
        gui::message(QStringLiteral("Please select a backup file to restore!"), QString(), gui::Icon::None,
                     gui::Buttons::Ok, this);
        return;
    }
    const auto notRestored = [](const QString &why) -> FailureMessage {
        return {QStringLiteral("The backup file could not be restored.\r\n") + why +
                    QStringLiteral("\r\nNothing was restored."),
                QString(), gui::Icon::None};
    };
    BackupRecords records;
    try {
        records = readBackupFile(chosenPath_);
    } catch (const BackupError &e) {
        tellFailure(QStringLiteral("Read backup file"), e, notRestored(e.message()));
        return;
    }

    // About the competition the restore replaces, once it matched one.
    FailureContext place = where("Restore competition");
    try {
        const BackupRecord competition = competitionRecord(records);
        // A file cut short, or with a line the restore would refuse, is
        // refused before it is matched or asked about.
        checkBackup(records);
        const std::optional<int> matched = findMatchingCompetition(db(), records);
        const DanceListChanges dances = danceListChanges(db(), records);
        if (matched) {
            // Asked before anything changes: No leaves the current
            // competition too as it was.
            place = where(*matched, QStringLiteral("Restore competition"));
            const bool go = gui::askYesNo(continueQuestion(competition.field(2), competition.field(3),
                                                           fileContents(records), storedContents(db(), *matched),
                                                           skippedLines(records), dances),
                                          QStringLiteral("Continue Confirmation"), this);
            if (!go)
                return;
            // Its windows close before its rows are replaced, each after its
            // own save question; one that stays open keeps the competition.
            if (!closeCompetitionWindows(*matched, this))
                return;
        }

        int id = 0;
        {
            progressLabel_->setVisible(true);
            progressBar_->setMinimum(0);
            progressBar_->setMaximum(std::max(1, int(records.size())));
            progressBar_->setValue(0);
            progressBar_->setVisible(true);
            // Ended before any box, the failure's too: the bar never looks
            // busy behind it.
            const auto hideAtEnd = qScopeGuard([this] { hideProgress(); });
            id = tr::exchange::Restore_Competition(db(), records, matched.value_or(0),
                                                   [this](int done, int) { progressBar_->setValue(done); });
        }
        if (matched)
            competitionGone(*matched);
        makeCurrent(id);
        // Counted as stored, in the question's words (the same judge twice is
        // one); the file's count when the rows can't be read back.
        CompetitionContents restored = fileContents(records);
        try {
            restored = storedContents(db(), id);
        } catch (const tr::DbError &e) {
            logFailure(where(id, QStringLiteral("Count restored competition")), e);
        }
        gui::message(restoredMessage(competition.field(2), competition.field(3), restored, skippedLines(records),
                                     !matched, dances),
                     QStringLiteral("Restore Data"), gui::Icon::Information, gui::Buttons::Ok, this);
    } catch (const RestoreError &e) {
        tellFailure(place, e, notRestored(e.message()));
    } catch (const tr::DbError &e) {
        tellFailure(place, e, notRestored(e.message()));
    }
}

void RestoreWindow::makeCurrent(int id) {
    const FailureContext place = where(id, QStringLiteral("Make restored competition current"));
    std::optional<tr::setup::CompetitionDetails> details;
    try {
        details = tr::setup::findCompetition(db(), id);
    } catch (const tr::DbError &e) {
        // Logged, not told: the restore goes on, or is done, all the same;
        // only the current competition stays whole as it was.
        logFailure(place, e);
        return;
    }
    if (!details) {
        logFailure(place, QStringLiteral("The competition's row could not be read; the current competition is "
                                         "left as it was"));
        return;
    }
    tr::app::Make_Competition_Current(id, details->name, details->date);
}

} // namespace tr::exchange
