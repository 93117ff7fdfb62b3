/*
 * A fixed-size settings window with four flags, two option lists and two compare folders, each
 * filled from the tr::app Setting_ globals when the window loads and written back as soon as the
 * user changes it. Every write runs under attempt, then updates the matching global and tells
 * every window that a setting changed; when the write fails, the control is set back from the
 * unchanged global. The controls are filled with their signals blocked, and the flags and lists
 * react only to the user's click or choice, so loading writes nothing. The check folder is also
 * compared with the folders this computer writes into, and a red note warns when they are the
 * same.
 */
#include "shell/SystemSettingsWindow.h"

#include "app/State.h"
#include "crosscheck/CompareFile.h"
#include "crosscheck/forms/RunFolders.h"
#include "platform/CheckedFile.h"
#include "platform/Folders.h"
#include "ui/forms/WindowServices.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Bold and word-wrapped, as the long headings need in a column half the window's width.
QLabel *heading(const QString &text, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setWordWrap(true);
    return l;
}

QLabel *explanation(const QString &text, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// Starts with no item chosen, index -1, so the placeholder shows until onLoad picks the stored
// one; a stored value outside the list keeps it that way.
QComboBox *optionList(const QString &name, const QStringList &items, const QString &tip, QWidget *parent) {
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setPlaceholderText(QStringLiteral("Select Option"));
    c->setCurrentIndex(-1);
    c->setToolTip(tip);
    return c;
}

QCheckBox *flagBox(const QString &name, const QString &caption, QWidget *parent) {
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

// Shows a stored index without emitting, so nothing is written back; an index outside the list
// shows the placeholder instead, as when a stored 5 meets a two-item list.
void showIndex(QComboBox *box, int index) {
    const QSignalBlocker block(box);
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

} // namespace

// One picker shared by every window, returned by reference so it can be replaced; it yields an
// empty string when the user cancels, which every caller here takes as no change.
SystemSettingsWindow::FolderPicker &SystemSettingsWindow::folderPicker() {
    static FolderPicker picker = [](const QString &start, QWidget *owner, const QString &title) {
        bool chosen = false;
        const QString folder = tr::ui::browseForFolder(start, owner, title, &chosen);
        return chosen ? folder : QString();
    };
    return picker;
}

SystemSettingsWindow::SystemSettingsWindow(QWidget *parent) : tr::ui::ChildWindow(parent) {
    setObjectName(QStringLiteral("frmconfig"));
    setWindowTitle(QStringLiteral("System Settings"));

    judgesPointsBox_ = flagBox(QStringLiteral("chk_judges_points"),
                                QStringLiteral("Show all judges placings on reports"), this);
    showAddressBox_ = flagBox(QStringLiteral("chk_address"),
                          QStringLiteral("Display competitor addresses on SOBHD report"), this);
    autoSaveBox_ = flagBox(QStringLiteral("chk_autosave"), QStringLiteral("Auto save scrutineer changes"), this);
    judgesOrderBox_ = flagBox(QStringLiteral("chk_judges_order"), QStringLiteral("Reverse the judges names"), this);
    checkModeList_ = optionList(QStringLiteral("Combo1"), {QStringLiteral("None"), QStringLiteral("Write")},
                        QStringLiteral("Set to Write to create compare files for another computer to check"), this);
    localeList_ = optionList(QStringLiteral("Combo2"), {QStringLiteral("UK"), QStringLiteral("International")},
                        QStringLiteral("Select language"), this);
    compareFolderEdit_ = new QLineEdit(this);
    compareFolderEdit_->setObjectName(QStringLiteral("txt_filename"));
    // Only Browse changes the folder: the box shows it and takes no typing
    // that would then be dropped.
    compareFolderEdit_->setReadOnly(true);
    compareFolderEdit_->setToolTip(QStringLiteral("The directory where the compare files are: Browse for Files changes it"));
    sameFolderNote_ = explanation(QString(), this);
    sameFolderNote_->setObjectName(QStringLiteral("lblSameFolder"));
    sameFolderNote_->setStyleSheet(QStringLiteral("color: #a00000;"));
    sameFolderNote_->hide();
    browseButton_ = new QPushButton(QStringLiteral("Browse for Files"), this);
    browseButton_->setObjectName(QStringLiteral("CmdBrowse"));
    // It picks a folder, whatever its caption says.
    browseButton_->setToolTip(QStringLiteral("Choose the folder (not a file) that holds the other computer's compare "
                                             "files"));
    ownFolderEdit_ = new QLineEdit(this);
    ownFolderEdit_->setObjectName(QStringLiteral("txt_own_dir"));
    ownFolderEdit_->setReadOnly(true);
    ownFolderEdit_->setToolTip(QStringLiteral("The directory where this computer creates its compare files: Browse "
                                              "for Folder changes it"));
    ownBrowseButton_ = new QPushButton(QStringLiteral("Browse for Folder"), this);
    ownBrowseButton_->setObjectName(QStringLiteral("CmdBrowseOwn"));
    ownDefaultButton_ = new QPushButton(QStringLiteral("Use Compare Folder"), this);
    ownDefaultButton_->setObjectName(QStringLiteral("CmdOwnDefault"));
    ownDefaultButton_->setToolTip(QStringLiteral("Create compare files in the Compare folder of the data folder"));

    auto *grid = new QGridLayout(this);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Heading in the left column, control in the right, and any explanation on the next row across
    // both; row moves past whatever was added.
    const auto add = [&](const QString &head, const QString &text, QWidget *control) {
        grid->addWidget(heading(head, this), row, 0);
        grid->addWidget(control, row, 1);
        ++row;
        if (!text.isEmpty())
            grid->addWidget(explanation(text, this), row++, 0, 1, 2);
    };
    add(QStringLiteral("Show Judges Placings"),
        QStringLiteral("If selected all competitors with judges placings will be displayed in the Championship "
                       "Overall report and Callback Report."),
        judgesPointsBox_);
    add(QStringLiteral("Show Competitor Address on SOBHD Championship Report"),
        QStringLiteral("If selected then address and town information will be printed for the top 6 competitors in "
                       "each championship in the SOBHD report."),
        showAddressBox_);
    add(QStringLiteral("Auto save changes made in scrutineer screen without confirm prompts."),
        QStringLiteral("If selected then changes made in the scrutineer screen will automatically save without "
                       "requiring a \"prompt to save\""),
        autoSaveBox_);
    add(QStringLiteral("Change judges name order"), QString(), judgesOrderBox_);
    add(QStringLiteral("Auto Check Mode"),
        QStringLiteral("None - no automatic checking of results\n"
                       "Write - will automatically create a file to be checked on scrutineering"),
        checkModeList_);
    // The compare folder rows are placed by hand: the button shares the heading's row, and the
    // folder box, the same-folder note and the explanation each take a full row below it.
    grid->addWidget(heading(QStringLiteral("Compare Directory"), this), row, 0);
    grid->addWidget(browseButton_, row++, 1, Qt::AlignLeft);
    grid->addWidget(compareFolderEdit_, row++, 0, 1, 2);
    grid->addWidget(sameFolderNote_, row++, 0, 1, 2);
    grid->addWidget(explanation(QStringLiteral("Select the directory or network where the other computer is creating "
                                               "compare files that we want to check"),
                                this),
                    row++, 0, 1, 2);
    grid->addWidget(heading(QStringLiteral("Compare Directory of This Computer"), this), row, 0);
    auto *ownButtons = new QHBoxLayout;
    ownButtons->addWidget(ownBrowseButton_);
    ownButtons->addWidget(ownDefaultButton_);
    ownButtons->addStretch();
    grid->addLayout(ownButtons, row++, 1);
    grid->addWidget(ownFolderEdit_, row++, 0, 1, 2);
    grid->addWidget(explanation(QStringLiteral("Select the directory or network where this computer creates its "
                                               "compare files, one of its own, for the other computer to check"),
                                this),
                    row++, 0, 1, 2);
    add(QStringLiteral("Language"), QString(), localeList_);
    // The row after the last takes every spare height, keeping the rows packed at the top of the
    // fixed-size window.
    grid->setRowStretch(row, 1);
    setFixedSize(620, 550);

    using tr::app::SettingFlag;
    // clicked fires for the user's click but not for setChecked, so showing a value never saves
    // it; each global is passed by reference so flagClicked can update it or restore the box from
    // it.
    on(judgesPointsBox_, &QCheckBox::clicked, QStringLiteral("Change setting"), [this] { flagClicked(judgesPointsBox_, SettingFlag::JudgesPoints, tr::app::Setting_Judges_Points); });
    on(showAddressBox_, &QCheckBox::clicked, QStringLiteral("Change setting"), [this] { flagClicked(showAddressBox_, SettingFlag::ShowAddress, tr::app::Setting_Show_Address); });
    on(autoSaveBox_, &QCheckBox::clicked, QStringLiteral("Change setting"), [this] { flagClicked(autoSaveBox_, SettingFlag::AutoSave, tr::app::Setting_Auto_Save); });
    on(judgesOrderBox_, &QCheckBox::clicked, QStringLiteral("Change setting"), [this] { flagClicked(judgesOrderBox_, SettingFlag::JudgesOrder, tr::app::Setting_Judges_Order); });
    // activated: only the user's choice writes, never the showing of a value.
    on(checkModeList_, &QComboBox::activated, QStringLiteral("Change setting"), [this] { listChosen(checkModeList_, &tr::app::Write_Check_Mode, tr::app::Setting_Check_Mode); });
    on(localeList_, &QComboBox::activated, QStringLiteral("Change setting"), [this] { listChosen(localeList_, &tr::app::Write_Locale, tr::app::Setting_Locale); });
    onClick(browseButton_, QStringLiteral("Choose check folder"), [this] { browseClicked(); });
    onClick(ownBrowseButton_, QStringLiteral("Choose own compare folder"), [this] { ownBrowseClicked(); });
    onClick(ownDefaultButton_, QStringLiteral("Choose own compare folder"), [this] { ownDefaultClicked(); });
}

// With no database open the controls stay as built: boxes clear, lists on their placeholder, the
// folder note hidden.
void SystemSettingsWindow::onLoad() {
    centre();
    if (!openDatabase())
        return;
    const auto show = [](QCheckBox *box, bool on) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    };
    show(judgesPointsBox_, tr::app::Setting_Judges_Points);
    show(showAddressBox_, tr::app::Setting_Show_Address);
    show(autoSaveBox_, tr::app::Setting_Auto_Save);
    show(judgesOrderBox_, tr::app::Setting_Judges_Order);
    showIndex(checkModeList_, tr::app::Setting_Check_Mode);
    showIndex(localeList_, tr::app::Setting_Locale);
    compareFolderEdit_->setText(tr::app::Setting_Check_Dir);
    showOwnFolder();
    // Shown on opening too, in the window beside the folder, not as a box
    // before it: a new database reads from this computer's own folder until
    // another is chosen, which matters only to a computer that checks.
    showSameFolderNote();
}

// When it runs, the box already shows the new state. The write, the global and the broadcast
// happen in that order, so a failed write leaves the global as it was and the box is set back from
// it: a box ticked from clear whose write fails is cleared again, with its signals blocked.
void SystemSettingsWindow::flagClicked(QCheckBox *box, tr::app::SettingFlag flag, bool &setting) {
    const bool on = box->isChecked();
    if (!attempt(QStringLiteral("Save setting ") + box->objectName(), dataError(), [&] {
            tr::app::Write_Setting_Flag(db(), flag, on);
            setting = on;
            tr::ui::ChildWindow::tellEveryWindowSettingChanged();
        })) {
        const QSignalBlocker block(box);
        box->setChecked(setting);
    }
}

// The same pattern as flagClicked for the lists: the chosen index itself is written as the stored
// value, so the list's item order is the setting's meaning; a failure puts the list back on the
// stored index, or the placeholder if that is out of range.
void SystemSettingsWindow::listChosen(QComboBox *box, void (*write)(tr::Database &, int), qint16 &setting) {
    const int index = box->currentIndex();
    if (index < 0)
        return;
    if (!attempt(QStringLiteral("Save setting ") + box->objectName(), dataError(), [&] {
            write(db(), index);
            setting = qint16(index);
            tr::ui::ChildWindow::tellEveryWindowSettingChanged();
        }))
        showIndex(box, setting);
}

void SystemSettingsWindow::browseClicked() {
    const QString folder = folderPicker()(compareFolderEdit_->text(), this, QStringLiteral("&Select a directory to locate file:"));
    if (folder.isEmpty()) {
        // A cancelled picker leaves the folder that was set.
    } else if (const qsizetype length = folder.toUcs4().size(); length > tr::app::kCheckDirMaxLength) {
        // The length was counted in Unicode code points, not UTF-16 units, so a character outside
        // the basic plane counts once against kCheckDirMaxLength; a folder refused here is never
        // written.
        tr::gui::message(QStringLiteral("The directory %1 is %2 characters long: the compare directory can be at most "
                                        "%3 characters.\r\nChoose a folder with a shorter path, or a link to it "
                                        "with a shorter name.")
                             .arg(folder, QString::number(length), QString::number(tr::app::kCheckDirMaxLength)),
                         QString(), tr::gui::Icon::Exclamation, tr::gui::Buttons::Ok, this);
    } else if (attempt(QStringLiteral("Save check folder"), dataError(), [&] {
                   // The database is written before the global, so a failed write leaves the
                   // global, and the box refilled from it below, on the old folder.
                   tr::app::Write_Check_Dir(db(), folder);
                   tr::app::Setting_Check_Dir = folder;
               })) {
        // Only a saved folder is checked against this computer's own, with a message box as well
        // as the note.
        sayWhenOwnFolder();
    }
    // A refused folder or a failed write leaves the folder that was set.
    compareFolderEdit_->setText(tr::app::Setting_Check_Dir);
}

// Empty text means no warning. The stored folder is resolved with the data folder and compared
// with each folder this computer writes into; the first match gives the warning, with \r\n line
// breaks for the message box.
QString SystemSettingsWindow::sameFolderText() const {
    if (tr::app::Setting_Check_Dir.isEmpty())
        return QString();
    const QString check = tr::crosscheck::Setting_Folder_Path(tr::app::Data_Folder, tr::app::Setting_Check_Dir);
    for (const QString &own : tr::crosscheck::foldersWrittenInto())
        if (tr::sameFolder(check, own))
            return QStringLiteral("The compare directory %1 is this computer's own: it holds the compare files this "
                                  "computer creates, so a check would compare nothing.\r\nChoose the directory of "
                                  "the other computer's compare files.")
                .arg(tr::displayPath(check));
    return QString();
}

void SystemSettingsWindow::showSameFolderNote() {
    const QString text = sameFolderText();
    // The label word-wraps, so the message box's line break becomes a space.
    sameFolderNote_->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    sameFolderNote_->setVisible(!text.isEmpty());
}

// Used after a folder is saved: the note is refreshed, then the same text is shown in a box so the
// user sees it at once.
void SystemSettingsWindow::sayWhenOwnFolder() {
    showSameFolderNote();
    if (const QString text = sameFolderText(); !text.isEmpty())
        tr::gui::message(text, QString(), tr::gui::Icon::Exclamation, tr::gui::Buttons::Ok, this);
}

void SystemSettingsWindow::showOwnFolder() {
    // The placeholder shows the data folder's Compare folder, so an empty setting reads as that
    // folder.
    ownFolderEdit_->setPlaceholderText(tr::joinPath(tr::app::Data_Folder, QStringLiteral("Compare")));
    ownFolderEdit_->setText(tr::app::Setting_Own_Check_Dir);
}

// Write_Own_Check_Dir takes no database, and crosscheck is told right after it; a successful save
// is checked against the compare folder, and the box is refilled from the setting whether or not
// the save worked.
void SystemSettingsWindow::setOwnFolder(const QString &folder) {
    // The settings file is this user's: the choice holds for every
    // competition and database on this computer.
    if (attempt(QStringLiteral("Save own compare folder"), dataError(), [&] {
            tr::app::Write_Own_Check_Dir(folder);
            // Every writer writes there from now on.
            tr::crosscheck::ownFolderChosen(folder);
        }))
        sayWhenOwnFolder();
    showOwnFolder();
}

void SystemSettingsWindow::ownBrowseClicked() {
    // The picker opens where writers write now.
    const QString start = tr::crosscheck::writersFolder();
    const QString folder = folderPicker()(start, this, QStringLiteral("&Select a directory to create files:"));
    // A cancelled picker leaves the folder that was set.
    if (!folder.isEmpty())
        setOwnFolder(folder);
}

// An empty folder is written, which showOwnFolder displays through the placeholder as the data
// folder's Compare folder.
void SystemSettingsWindow::ownDefaultClicked() { setOwnFolder(QString()); }
