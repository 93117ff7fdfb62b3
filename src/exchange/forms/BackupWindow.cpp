#include "exchange/forms/BackupWindow.h"

#include "ui/forms/WindowServices.h"

#include "app/CompetitionChoice.h"
#include "app/State.h"
#include "exchange/BackupFile.h"
#include "platform/Folders.h"
#include "platform/Pause.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"
#include "ui/forms/ChoiceList.h"
#include "ui/forms/Controls.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStyle>

namespace tr::exchange {

namespace {

using tr::ui::label;

using tr::ui::pictureButton;
using tr::ui::px;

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

    Frame1_ = new QGroupBox(QStringLiteral("Select Event"), this);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Frame1_->setGeometry(8, 8, 640, 300);
    LstComp_ = tr::ui::placed<tr::ui::ChoiceList>(Frame1_, "LstComp", QStringLiteral("Select competition to backup"), QRect(10, 22, 620, 268));

    Label3_ = label(this, "Label3", QStringLiteral("File Name"), QRect(8, 320, 120, 22));
    txt_filename_ = tr::ui::placed<QLineEdit>(this, "txt_filename", QStringLiteral("Enter file name to save"), QRect(136, 320, 440, 22));

    Label2_ = label(this, "Label2", QStringLiteral("Backup Directory"), QRect(8, 352, 120, 22));
    TxtFile_ = new QLineEdit(this);
    TxtFile_->setObjectName(QStringLiteral("TxtFile"));
    TxtFile_->setEnabled(false);
    TxtFile_->setGeometry(136, 352, 440, 22);

    CmdBrowse_ = pictureButton(this, "CmdBrowse", QStringLiteral("Browse for Files"), QStyle::SP_DirOpenIcon);
    CmdBrowse_->setGeometry(584, 344, 40, 40);
    CmdBackup_ = pictureButton(this, "CmdBackup", QStringLiteral("Backup to file"), QStyle::SP_DialogSaveButton);
    CmdBackup_->setGeometry(8, 392, 40, 40);
    CmdBackup_->setEnabled(false);

    Label_Progress_ = label(this, "Label_Progress", QStringLiteral("Please Wait"), QRect(64, 392, 120, 22));
    ProgressBar1_ = new QProgressBar(this);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->setGeometry(64, 416, 500, 18);
    Label_Progress_->hide();
    ProgressBar1_->hide();

    Label1_ = label(this, "Label1",
                    QStringLiteral("Select event from list and click \"Backup button\" to backup the data."),
                    QRect(8, 448, 560, 22));
    Picture1_ = new QLabel(this);
    Picture1_->setObjectName(QStringLiteral("Picture1"));
    Picture1_->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    Picture1_->setAlignment(Qt::AlignCenter);
    Picture1_->setGeometry(584, 392, 48, 48);

    // A click or a move of the selection with the keys chooses the competition;
    // the list taking the focus as the window opens chooses none.
    connect(LstComp_, &tr::ui::ChoiceList::chosen, this, [this] { LstComp_Click(); });
    connect(CmdBrowse_, &QAbstractButton::clicked, this, &BackupWindow::CmdBrowse_Click);
    connect(CmdBackup_, &QAbstractButton::clicked, this, &BackupWindow::CmdBackup_Click);
}

bool BackupWindow::DirExists(const QString &path) {
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir();
}

void BackupWindow::onLoad() {
    // A database that can't be opened is reported by openDatabase and the
    // window isn't shown: it would have nothing to list.
    if (!openDatabase())
        return;
    Open_Competition_List();
    storeControlLayout();
    maximise();
    TxtFile_->setText(backupFolder());
}

void BackupWindow::Open_Competition_List() {
    const QSignalBlocker quiet(LstComp_);
    LstComp_->clear();
    // The chooser's list, in the chooser's order.
    for (const tr::app::CompetitionItem &c : tr::app::Load_Competitions(db())) {
        auto *item = new QListWidgetItem(c.text, LstComp_);
        item->setData(Qt::UserRole, c.id);
    }
    LstComp_->setCurrentRow(-1);
}

void BackupWindow::LstComp_Click() {
    QListWidgetItem *item = LstComp_->currentItem();
    if (!item)
        return;
    const int id = item->data(Qt::UserRole).toInt();
    // The chosen competition becomes the current one, name and date too, as
    // the chooser, the wizard and restore make it.
    std::optional<tr::app::CompetitionInfo> info;
    try {
        info = tr::app::Read_Competition(db(), id);
    } catch (const tr::DbError &e) {
        tr::gui::reportFailure(this, where(id, QStringLiteral("Choose competition to back up")), e, e.message(),
                               QStringLiteral("Data Error"), tr::gui::Icon::Exclamation);
        return;
    }
    if (!info) {
        // Deleted since the list was filled: show what is there now.
        Open_Competition_List();
        return;
    }
    // The backup is of this competition, whatever is made current later.
    workOnCompetition({id, info->name, info->date});
    tr::app::Make_Competition_Current(id, info->name, info->date);
    CmdBackup_->setEnabled(true);
    txt_filename_->setText(item->text());
}

void BackupWindow::CmdBrowse_Click() {
    TxtFile_->setText(picker_(TxtFile_->text(), this, QStringLiteral("&Select a backup directory:")));
}

void BackupWindow::CmdBackup_Click() {
    if (txt_filename_->text().isEmpty()) {
        tr::gui::message(QStringLiteral("You must specify a backup filename"), QString(), tr::gui::Icon::None,
                         tr::gui::Buttons::Ok, this);
        return;
    }
    Backup_Competition();
}

void BackupWindow::Backup_Competition() {
    // The data folder's "Backup" is made on every backup, whichever folder is chosen.
    if (!DirExists(backupFolder()))
        tr::makePrivateFolder(backupFolder());

    const QString folder = TxtFile_->text();
    if (!DirExists(folder)) {
        tr::gui::message(QStringLiteral("Please select a valid directory!"), QString(), tr::gui::Icon::None,
                         tr::gui::Buttons::Ok, this);
        return;
    }
    const QString path = backupFilePath(folder, txt_filename_->text());

    Label_Progress_->show();
    ProgressBar1_->show();
    ProgressBar1_->setRange(0, 13);
    ProgressBar1_->setValue(1);
    const auto hideProgress = [this] {
        ProgressBar1_->hide();
        Label_Progress_->hide();
    };
    // A failed backup leaves no file under the chosen name and says why.
    const auto failed = [&](const tr::Failure &e) {
        hideProgress();
        tr::gui::reportFailure(this, where("Back up competition"),
                               e, QStringLiteral("The backup was not written.\r\n") + e.text(),
                               QStringLiteral("Backup"), tr::gui::Icon::Exclamation);
    };
    try {
        tr::exchange::Backup_Competition(db(), competitionId(), path, [this](int) {
            // The window takes no input while the backup runs.
            tr::pause(100, false);
            ProgressBar1_->setValue(ProgressBar1_->value() + 1);
        });
    } catch (const BackupError &e) {
        failed(e);
        return;
    } catch (const tr::DbError &e) {
        failed(e);
        return;
    }
    hideProgress();
}

} // namespace tr::exchange
