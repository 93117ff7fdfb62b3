#pragma once
// The backup window: pick a competition (which makes it the current one),
// name the file, pick a folder and write the competition's backup file.
// Window form "FrmBackup": its objectName, by which the tests find it.

#include "ui/forms/ChildWindow.h"

#include <functional>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;

namespace tr::ui {
class ChoiceList;
}

namespace tr::exchange {

class BackupWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit BackupWindow(QWidget *parent = nullptr);

    // True when `path` names an existing folder; false for a file, a missing
    // path or an empty one.
    static bool DirExists(const QString &path);

    // The folder picker (start folder, owner, title) -> chosen folder, or an
    // empty text when cancelled. Tests replace it.
    using FolderPicker = std::function<QString(const QString &, QWidget *, const QString &)>;
    void setFolderPicker(FolderPicker picker) { picker_ = std::move(picker); }

    void LstComp_Click();
    void CmdBrowse_Click();
    void CmdBackup_Click();

protected:
    void onLoad() override;

private:
    void buildControls();
    void Open_Competition_List();
    void Backup_Competition();

    FolderPicker picker_;
    QGroupBox *Frame1_ = nullptr;
    tr::ui::ChoiceList *LstComp_ = nullptr;
    QLabel *Label3_ = nullptr;
    QLineEdit *txt_filename_ = nullptr;
    QLabel *Label2_ = nullptr;
    QLineEdit *TxtFile_ = nullptr;
    QAbstractButton *CmdBrowse_ = nullptr;
    QAbstractButton *CmdBackup_ = nullptr;
    QLabel *Label_Progress_ = nullptr;
    QProgressBar *ProgressBar1_ = nullptr;
    QLabel *Label1_ = nullptr;
    QLabel *Picture1_ = nullptr;
};

} // namespace tr::exchange
