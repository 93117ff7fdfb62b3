#include "crosscheck/CompareFolders.h"

#include "app/State.h"
#include "crosscheck/CompareFile.h"
#include "platform/CheckedFile.h"

namespace tr::crosscheck {

QString writersFolder() { return Own_Compare_Folder(app::Data_Folder, app::Setting_Own_Check_Dir); }

QString copyFolderOffered() {
    return app::Last_Compare_Folder.isEmpty() ? writersFolder() : app::Last_Compare_Folder;
}

QStringList foldersWrittenInto() {
    QStringList folders{writersFolder()};
    if (!app::Last_Compare_Folder.isEmpty())
        folders << app::Last_Compare_Folder;
    return folders;
}

void ownFolderChosen(const QString &folder) {
    app::Setting_Own_Check_Dir = folder;
    app::Last_Compare_Folder.clear();
}

void copyFolderChosen(const QString &folder) { app::Last_Compare_Folder = folder; }

QString compareFileNotWrittenText(const QString &folder, const QString &cause, bool placingsSaved) {
    const QString text = placingsSaved ? QStringLiteral("The placings are saved, but the cross-check file could not be "
                                                        "written into the folder %1.\r\n%2")
                                       : QStringLiteral("Your changes are not saved, and the cross-check file could "
                                                        "not be written into the folder %1.\r\n%2");
    return text.arg(displayPath(folder), cause);
}

} // namespace tr::crosscheck
