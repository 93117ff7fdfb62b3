#pragma once
// This computer's cross-check folder as the windows see it: one folder for
// the run, which every writer writes into and a check refuses to read as the
// other computer's.

#include "crosscheck/CompareFile.h"

#include <QString>
#include <QStringList>

namespace tr::crosscheck {

// Where every writer writes this run: the folder a file was last written
// into from the cross-check file window (Last_Compare_Folder), else the one
// chosen in System Settings (Setting_Own_Check_Dir), else the data folder's
// "Compare".
QString thisComputersFolder();

// Every folder this computer writes into this run: the one above and the one
// chosen in System Settings (the data folder's "Compare" when none is).
QStringList thisComputersFolders();

// After this computer's folder is chosen in System Settings (empty: the data
// folder's "Compare"): every writer writes there from now on, the cross-check
// file window's folder of the run forgotten.
void ownFolderChosen(const QString &folder);

// After a file was written from the cross-check file window: its folder is
// the run's from now on.
void runFolderChosen(const QString &folder);

// Writes the event's cross-check file (Write_Compare_File) into `folder`,
// this computer's folder unless another is given. Returns the path written.
// Says on the main window's bottom line the file written, or that none was.
QString writeCompareFile(CheckKind kind, const QString &name, int competitionId, const QString &groupId,
                         const QString &folder = thisComputersFolder());

// The message after a save whose cross-check file failed: the placings are
// saved, the file was not written, naming the folder and the cause.
QString compareFileNotWrittenText(const QString &folder, const QString &cause);

} // namespace tr::crosscheck
