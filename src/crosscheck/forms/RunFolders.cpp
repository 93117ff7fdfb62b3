/*
 * Binds the folder logic of CompareFolders to this run's module-wide state. Each reader passes
 * app::Data_Folder, the own-folder setting and the last copy folder, and the two choosers write
 * those back. writersFolder is worked out anew on each call, so a change made by ownFolderChosen
 * shows at once in every reader.
 */
#include "crosscheck/forms/RunFolders.h"

#include "app/State.h"

namespace tr::crosscheck {

QString writersFolder() { return Own_Compare_Folder(app::Data_Folder, app::Setting_Own_Check_Dir); }

QString copyFolderOffered() { return Copy_Folder_Offered(writersFolder(), app::Last_Compare_Folder); }

CopyOffer offerCopyFolder() {
    return Offer_Copy_Folder(writersFolder(), app::Setting_Own_Check_Dir, app::Last_Compare_Folder);
}

QStringList foldersWrittenInto() { return Folders_Written_Into(writersFolder(), app::Last_Compare_Folder); }

QString typedFolderPath(const QString &typed) { return Typed_Folder_Path(app::Data_Folder, typed); }

void ownFolderChosen(const QString &folder) {
    app::Setting_Own_Check_Dir = folder;
    app::Last_Compare_Folder.clear();
}

void copyFolderChosen(const QString &folder) { app::Last_Compare_Folder = folder; }

} // namespace tr::crosscheck
