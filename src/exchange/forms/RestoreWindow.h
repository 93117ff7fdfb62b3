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

    // Lists the folder the box holds: the one it opened on, picked, or
    // typed (at Enter).
    void listBackupFiles();
    void restoreCompetition();

    void browseClicked();
    void backupFileChosen();
    void restoreClicked();

    // The file the next restore reads; empty when none is chosen.
    const QString &chosenFile() const { return chosenPath_; }

protected:
    void onLoad() override;
    // Restores over any competition; none of them closes it.
    bool worksOnItsCompetition() const override { return false; }

private:
    void buildControls();
    void hideProgress();
    // Hands competition `id` on to the windows opened next: its id, name and
    // date together from its row, or, when that row can't be read, nothing
    // (the current competition stays whole as it was; why is logged).
    void makeCurrent(int id);

    QLineEdit *folderEdit_ = nullptr;
    QAbstractButton *browseButton_ = nullptr;
    QGroupBox *fileFrame_ = nullptr;
    tr::ui::ChoiceList *fileList_ = nullptr;
    QAbstractButton *restoreButton_ = nullptr;
    QLabel *progressLabel_ = nullptr;
    QProgressBar *progressBar_ = nullptr;

    FolderChooser chooser_;
    QString chosenPath_;
};

} // namespace tr::exchange
