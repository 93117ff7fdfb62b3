#pragma once
// The settings window: each change is written at once and copied into the
// module-wide settings; there is nothing to save or confirm.
// Window form "frmconfig": its objectName, by which the tests find it.

#include "app/SystemSettings.h"
#include "ui/forms/ChildWindow.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SystemSettingsWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit SystemSettingsWindow(QWidget *parent = nullptr);

    // The folder picker behind browseButton_ (start folder, owner, title; empty
    // when cancelled). Tests put their own in its place.
    using FolderPicker = std::function<QString(const QString &, QWidget *, const QString &)>;
    static FolderPicker &folderPicker();

protected:
    void onLoad() override;
    // The settings are every competition's.
    bool worksOnItsCompetition() const override { return false; }

private:
    void flagClicked(QCheckBox *box, tr::app::SettingFlag flag, bool &setting);
    void listChosen(QComboBox *box, void (*write)(tr::Database &, int), qint16 &setting);
    void browseClicked();
    void ownBrowseClicked();
    void ownDefaultClicked();
    void setOwnFolder(const QString &folder);
    void showOwnFolder();
    // When the other computer's folder is one this computer writes into (a
    // check of it would compare nothing), what the window says; else empty.
    QString sameFolderText() const;
    // Shows that note beside the folder, or hides it.
    void showSameFolderNote();
    // After the user chose a folder: the note, and a box when the folders
    // are one, so the choice is told at once, not at the first check.
    void sayWhenOwnFolder();

    QCheckBox *judgesPointsBox_;
    QCheckBox *showAddressBox_;
    QCheckBox *autoSaveBox_;
    QCheckBox *judgesOrderBox_;
    QComboBox *checkModeList_;
    QComboBox *localeList_;
    QLineEdit *compareFolderEdit_;
    // Under the folder: that it is this computer's own, when it is.
    QLabel *sameFolderNote_;
    QPushButton *browseButton_;
    // This computer's cross-check folder, kept in the user's settings file.
    QLineEdit *ownFolderEdit_;
    QPushButton *ownBrowseButton_;
    QPushButton *ownDefaultButton_;
};
