#include "exchange/forms/BackupWindow.h"

#include "ui/forms/WindowServices.h"

#include "app/CompetitionChoice.h"
#include "app/State.h"
#include "exchange/BackupFile.h"
#include "platform/CheckedFile.h"
#include "platform/Folders.h"
#include "platform/Pause.h"
#include "platform/gui/MessageBox.h"
#include "ui/forms/ChoiceList.h"
#include "ui/forms/CompetitionPick.h"
#include "ui/forms/Controls.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStyle>

namespace tr::exchange {

namespace {

using tr::ui::label;

using tr::ui::pictureButton;
using tr::ui::px;

const QString kInstruction =
    QStringLiteral("Select event from list and click \"Backup button\" to backup the data.");

QString backupFolder() {
    return tr::app::Data_Folder + QStringLiteral("Backup");
}

} // namespace

BackupWindow::BackupWindow(QWidget *parent) : tr::ui::ChildWindow(parent) {
    setObjectName(QStringLiteral("FrmBackup"));
    setWindowTitle(QStringLiteral("Backup"));
    // A cancelled picker gives empty text here: the backup then asks for a folder.
    picker_ = [](const QString &start, QWidget *owner, const QString &title) {
        bool chosen = false;
        const QString picked = tr::ui::browseForFolder(start, owner, title, &chosen);
        return chosen ? picked : QString();
    };
    buildControls();
}

void BackupWindow::buildControls() {
    resize(px(9870), px(7980));

    competitionFrame_ = new QGroupBox(QStringLiteral("Select Event"), this);
    competitionFrame_->setObjectName(QStringLiteral("Frame1"));
    competitionFrame_->setGeometry(8, 8, 640, 300);
    competitionList_ = tr::ui::placed<tr::ui::ChoiceList>(competitionFrame_, "LstComp", QStringLiteral("Select competition to backup"), QRect(10, 22, 620, 268));

    fileNameLabel_ = label(this, "Label3", QStringLiteral("File Name"), QRect(8, 320, 120, 22));
    fileNameEdit_ = tr::ui::placed<QLineEdit>(this, "txt_filename", QStringLiteral("Enter file name to save"), QRect(136, 320, 440, 22));

    folderLabel_ = label(this, "Label2", QStringLiteral("Backup Directory"), QRect(8, 352, 120, 22));
    folderEdit_ = new QLineEdit(this);
    folderEdit_->setObjectName(QStringLiteral("TxtFile"));
    folderEdit_->setEnabled(false);
    folderEdit_->setGeometry(136, 352, 440, 22);

    browseButton_ = pictureButton(this, "CmdBrowse", QStringLiteral("Browse for Files"), QStyle::SP_DirOpenIcon);
    browseButton_->setGeometry(584, 344, 40, 40);
    backupButton_ = pictureButton(this, "CmdBackup", QStringLiteral("Backup to file"), QStyle::SP_DialogSaveButton);
    backupButton_->setGeometry(8, 392, 40, 40);
    backupButton_->setEnabled(false);

    progressLabel_ = label(this, "Label_Progress", QStringLiteral("Please Wait"), QRect(64, 392, 120, 22));
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setGeometry(64, 416, 500, 18);
    progressLabel_->hide();
    progressBar_->hide();

    hintLabel_ = label(this, "Label1", kInstruction, QRect(8, 448, 560, 22));
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Picture1"));
    picture_->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setGeometry(584, 392, 48, 48);

    // A click or a move of the selection with the keys chooses the competition;
    // the list taking the focus as the window opens chooses none.
    on(competitionList_, &tr::ui::ChoiceList::chosen, QStringLiteral("Choose competition"), [this] { competitionChosen(); });
    onClick(browseButton_, QStringLiteral("Choose backup folder"), &BackupWindow::browseClicked);
    onClick(backupButton_, QStringLiteral("Back up competition"), &BackupWindow::backupClicked);
}

bool BackupWindow::folderExists(const QString &path) {
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir();
}

void BackupWindow::onLoad() {
    // A database that can't be opened is reported by openDatabase and the
    // window isn't shown: it would have nothing to list.
    if (!openDatabase())
        return;
    loadCompetitionList();
    storeControlLayout();
    maximise();
    folderEdit_->setText(backupFolder());
}

void BackupWindow::loadCompetitionList() {
    // The chooser's list, in the chooser's order.
    tr::ui::fillCompetitionList(competitionList_, tr::app::Load_Competitions(db()));
}

void BackupWindow::competitionChosen() {
    QListWidgetItem *item = competitionList_->currentItem();
    if (!item)
        return;
    const QString text = item->text();
    // The backup is of this competition, whatever is made current later; it
    // becomes the current one, name and date too, as the chooser, the wizard
    // and restore make it.
    if (!tr::ui::chooseListedCompetition(*this, competitionList_, competitionList_->row(item),
                                         QStringLiteral("Choose competition to back up"),
                                         [this] { loadCompetitionList(); }))
        return;
    backupButton_->setEnabled(true);
    fileNameEdit_->setText(text);
    hintLabel_->setText(kInstruction);
    hintLabel_->setToolTip(QString());
}

void BackupWindow::browseClicked() {
    folderEdit_->setText(picker_(folderEdit_->text(), this, QStringLiteral("&Select a backup directory:")));
}

void BackupWindow::backupClicked() {
    if (fileNameEdit_->text().isEmpty()) {
        tr::gui::message(QStringLiteral("You must specify a backup filename"), QString(), tr::gui::Icon::None,
                         tr::gui::Buttons::Ok, this);
        return;
    }
    backUpCompetition();
}

void BackupWindow::backUpCompetition() {
    // The data folder's "Backup" is made on every backup, whichever folder is chosen.
    if (!folderExists(backupFolder()))
        tr::makePrivateFolder(backupFolder());

    const QString folder = folderEdit_->text();
    if (!folderExists(folder)) {
        tr::gui::message(QStringLiteral("Please select a valid directory!"), QString(), tr::gui::Icon::None,
                         tr::gui::Buttons::Ok, this);
        return;
    }
    const QString path = backupFilePath(folder, fileNameEdit_->text());

    progressLabel_->show();
    progressBar_->show();
    progressBar_->setRange(0, 13);
    progressBar_->setValue(1);
    const auto hideProgress = [this] {
        progressBar_->hide();
        progressLabel_->hide();
    };
    // Gone however the backup ends.
    const auto hideAnyway = qScopeGuard(hideProgress);
    // A failed backup leaves no file under the chosen name and says why,
    // whatever stopped it.
    const auto failed = [&](const std::exception &e) {
        hideProgress();
        // The bottom line no longer names an earlier backup as if it were this one.
        hintLabel_->setText(QStringLiteral("The backup to %1 in %2 failed: it was not written.")
                                .arg(QFileInfo(path).fileName(), tr::displayPath(QFileInfo(path).absolutePath())));
        hintLabel_->setToolTip(tr::displayPath(path));
        tellFailure(QStringLiteral("Back up competition"), e,
                    {QStringLiteral("The backup was not written.\r\n") + QString::fromUtf8(e.what()),
                     QStringLiteral("Backup"), tr::gui::Icon::Exclamation});
    };
    try {
        tr::exchange::Backup_Competition(db(), competitionId(), path, [this](int) {
            // The window takes no input while the backup runs.
            tr::pause(100, false);
            progressBar_->setValue(progressBar_->value() + 1);
        });
    } catch (const std::exception &e) {
        failed(e);
        return;
    }
    hideProgress();
    // Said where the instruction was, until another competition is chosen.
    hintLabel_->setText(QStringLiteral("Backed up to %1 in %2.")
                            .arg(QFileInfo(path).fileName(), tr::displayPath(QFileInfo(path).absolutePath())));
    hintLabel_->setToolTip(tr::displayPath(path));
}

} // namespace tr::exchange
