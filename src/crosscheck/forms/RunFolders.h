#pragma once
// This run's cross-check folders, as the windows hand them to the logic
// (crosscheck/CompareFolders.h): read from the module-wide state, and the
// choices that move them written back to it.

#include "crosscheck/CompareFolders.h"

#include <QString>
#include <QStringList>

namespace tr::crosscheck {

// Where every writer (Scrutineer, the save prologue, the premiership's
// Create File) writes: the folder chosen in System Settings
// (Setting_Own_Check_Dir, relative to the data folder unless absolute), else
// the data folder's "Compare". System Settings shows it; nothing else moves it.
QString writersFolder();

// The folder the graded Create File offers now (Copy_Folder_Offered).
QString copyFolderOffered();

// The offer of this press (Offer_Copy_Folder).
CopyOffer offerCopyFolder();

// Every folder this computer writes into this run (Folders_Written_Into).
QStringList foldersWrittenInto();

// A folder typed in a window, taken as a setting is (Typed_Folder_Path).
QString typedFolderPath(const QString &typed);

// After this computer's folder is chosen in System Settings (empty: the data
// folder's "Compare"): every writer writes there, and the graded Create File
// offers it again, the window's copy folder forgotten.
void ownFolderChosen(const QString &folder);

// After the cross-check file window wrote a copy into `folder`: the next
// graded Create File offers it.
void copyFolderChosen(const QString &folder);

} // namespace tr::crosscheck
