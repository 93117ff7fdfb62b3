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
    static bool folderExists(const QString &path);

    // The folder picker (start folder, owner, title) -> chosen folder, or an
    // empty text when cancelled. Tests replace it.
    using FolderPicker = std::function<QString(const QString &, QWidget *, const QString &)>;
    void setFolderPicker(FolderPicker picker) { picker_ = std::move(picker); }

    void competitionChosen();
    void browseClicked();
    void backupClicked();

protected:
    void onLoad() override;

private:
    void buildControls();
    void loadCompetitionList();
    void backUpCompetition();

    FolderPicker picker_;
    QGroupBox *competitionFrame_ = nullptr;
    tr::ui::ChoiceList *competitionList_ = nullptr;
    QLabel *fileNameLabel_ = nullptr;
    QLineEdit *fileNameEdit_ = nullptr;
    QLabel *folderLabel_ = nullptr;
    QLineEdit *folderEdit_ = nullptr;
    QAbstractButton *browseButton_ = nullptr;
    QAbstractButton *backupButton_ = nullptr;
    QLabel *progressLabel_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
    QLabel *hintLabel_ = nullptr;
    QLabel *picture_ = nullptr;
};

} // namespace tr::exchange
