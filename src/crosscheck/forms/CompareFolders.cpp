/*
 * Keeps this run's own cross-check folder in shared app state: a folder chosen in the cross-check
 * file window overrides the System Settings one until settings choose again. Writers use the
 * current folder, while a check is given every folder this computer writes into so it can refuse
 * to read them.
 */
#include "crosscheck/forms/CompareFolders.h"

#include "app/State.h"
#include "platform/CheckedFile.h"
#include "ui/forms/ChildWindow.h"

namespace tr::crosscheck {

namespace {

QString settingsFolder() { return Own_Compare_Folder(app::Data_Folder, app::Setting_Own_Check_Dir); }

} // namespace

QString thisComputersFolder() {
    // An empty Last_Compare_Folder means no folder has been taken from the cross-check file window
    // this run.
    return app::Last_Compare_Folder.isEmpty() ? settingsFolder() : app::Last_Compare_Folder;
}

QStringList thisComputersFolders() {
    // The settings folder is always listed, even when the run's folder overrides it, so a check
    // refuses both.
    QStringList folders{settingsFolder()};
    if (!app::Last_Compare_Folder.isEmpty())
        folders << app::Last_Compare_Folder;
    return folders;
}

void ownFolderChosen(const QString &folder) {
    app::Setting_Own_Check_Dir = folder;
    // Clearing it makes thisComputersFolder fall back to the folder just chosen.
    app::Last_Compare_Folder.clear();
}

void runFolderChosen(const QString &folder) { app::Last_Compare_Folder = folder; }

QString writeCompareFile(CheckKind kind, const QString &name, int competitionId, const QString &groupId,
                         const QString &folder) {
    // Every press says where it wrote, or that it wrote nothing: the line
    // never goes on naming an earlier press's file.
    try {
        const QString path =
            Write_Compare_File(kind, name, app::Data_Folder, app::Db_Password, competitionId, groupId, folder);
        tr::ui::tellOnBottomLine(QStringLiteral("Cross-check file written: %1").arg(path));
        return path;
    } catch (...) {
        tr::ui::tellOnBottomLine(
            QStringLiteral("No cross-check file was written for %1 into the folder %2.").arg(name, folder));
        // Rethrown after the bottom line names the folder, so the caller can still show
        // compareFileNotWrittenText with the cause.
        throw;
    }
}

QString compareFileNotWrittenText(const QString &folder, const QString &cause) {
    return QStringLiteral("The placings are saved, but the cross-check file could not be written into the folder "
                          "%1.\r\n%2")
        .arg(displayPath(folder), cause);
}

} // namespace tr::crosscheck
