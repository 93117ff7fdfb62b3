#pragma once
// This computer's cross-check folders for the run: the one every writer
// writes into, the copy folder the cross-check file window offers, and all
// the folders a check refuses to read as the other computer's.

#include <QString>
#include <QStringList>

namespace tr::crosscheck {

// Where every writer (Scrutineer, the save prologue, the premiership's
// Create File) writes: the folder chosen in System Settings
// (Setting_Own_Check_Dir, relative to the data folder unless absolute), else
// the data folder's "Compare". System Settings shows it; nothing else moves it.
QString writersFolder();

// The folder the graded Create File offers: the one its window last wrote
// a copy into this run (Last_Compare_Folder), else writersFolder(). A copy
// written there is a one-off: no other writer follows it.
QString copyFolderOffered();

// Every folder this computer writes into this run: writersFolder() and the
// window's copy folder, if any. A check reads none of them.
QStringList foldersWrittenInto();

// After this computer's folder is chosen in System Settings (empty: the data
// folder's "Compare"): every writer writes there, and the graded Create File
// offers it again, the window's copy folder forgotten.
void ownFolderChosen(const QString &folder);

// After the cross-check file window wrote a copy into `folder`: the next
// graded Create File offers it.
void copyFolderChosen(const QString &folder);

// The message after a cross-check file that could not be written into
// `folder`, naming the folder and the cause. `placingsSaved`: the placings
// the window shows are stored (a good save, or nothing changed); otherwise
// the changes on screen are said to be unsaved.
QString compareFileNotWrittenText(const QString &folder, const QString &cause, bool placingsSaved = true);

} // namespace tr::crosscheck
