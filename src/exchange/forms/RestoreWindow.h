#pragma once
// The restore window: lists the backup files of a folder and restores the
// one chosen into the competition database, making it the current
// competition.
// Window form "FrmRestore": its objectName, by which the tests find it.

#include "ui/forms/ChildWindow.h"

#include <functional>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

namespace tr::ui {
class ChoiceList;
}

namespace tr::exchange {

class RestoreWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit RestoreWindow(QWidget *parent = nullptr);

    // The folder picker: given the start folder and title, the folder chosen
    // or an empty text when the user cancels. Tests replace it.
    using FolderChooser = std::function<QString(QWidget *owner, const QString &startFolder, const QString &title)>;
    void setFolderChooser(FolderChooser chooser) { chooser_ = std::move(chooser); }

    void List_Backup_Files();
    void Restore_Competition();

    void CmdBrowse_Click();
    void lstFiles_Click();
    void CmdRestore_Click();

    // The file the next restore reads; empty when none is chosen.
    const QString &chosenFile() const { return chosenPath_; }

protected:
    void onLoad() override;
    // Restores over any competition; none of them closes it.
    bool worksOnItsCompetition() const override { return false; }

private:
    void buildControls();

    QLineEdit *txtfile_ = nullptr;
    QAbstractButton *CmdBrowse_ = nullptr;
    QGroupBox *Frame1_ = nullptr;
    tr::ui::ChoiceList *lstFiles_ = nullptr;
    QAbstractButton *CmdRestore_ = nullptr;
    QLabel *Label_progress_ = nullptr;
    QProgressBar *ProgressBar1_ = nullptr;

    FolderChooser chooser_;
    QString chosenPath_;
};

} // namespace tr::exchange
