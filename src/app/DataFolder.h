#pragma once
// The environment services start-up needs, without windows. The folder
// picker and the Shift-key test live in ui/forms/WindowServices.h.

#include <QString>
#include <QStringList>

namespace tr::app {

// The data folder ("Birlwick/Tallyreel2017/" under the user's data home,
// both sub-folders created when missing), ending in "/". Throws
// tr::Failure when it can't be found or created.
QString Find_Data_Folder();

// The data folder's own folders: backups, cross-check files, results pages
// and downloaded entries.
QStringList Data_Subfolders();

// Those of them inside `dataFolder` itself: a folder that is a link (Compare
// linked to a shared folder) or a mount point (a share or a bind mount
// mounted on Compare) leads out of it, to files that are not the data
// folder's, and the start neither changes nor clears anything there.
QStringList Own_Data_Subfolders(const QString &dataFolder);

// Keeps the data folder the user's alone: the folder, its own folders and
// the files the program keeps in them (the database, its backup, the log,
// backups, cross-check files, downloaded entries) lose every permission of
// the group and of others. Results pages keep their modes: they are for
// publishing. It stays inside the data folder: a folder of it that is a
// link is left alone, and so is every file it leads to. Never fails; what
// can't be changed stays as it is.
void Make_Data_Folder_Private(const QString &dataFolder);

// Creates the data folder's own folders that are missing, private (0700).
// Never fails: a folder that can't be made is reported by what needs it.
void Create_Data_Subfolders(const QString &dataFolder);

} // namespace tr::app
