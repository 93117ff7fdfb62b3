#pragma once
// This computer's cross-check folders.
//
// This header holds the folders: how a setting names one
// (Setting_Folder_Path, Own_Compare_Folder), the one every writer writes
// into this run (writersFolder), the copy folder the graded Create File
// offers and whether its window comes up first (copyFolderOffered,
// offerCopyFolder), all the folders a check refuses to read as the other
// computer's (foldersWrittenInto), and what is told about a folder that took
// no file. A file's name inside a folder, its lines and its writer are
// CompareFile.h's.

#include <QString>
#include <QStringList>

namespace tr::crosscheck {

// A cross-check folder as a setting names it, absolute as it is or relative
// to the data folder `baseFolder`, made clean. Both computers' folders are
// read this way.
QString Setting_Folder_Path(const QString &baseFolder, const QString &setting);

// A folder the user typed in a window (the graded Create File's), taken as a
// setting is: relative to the data folder unless absolute, made clean, so
// every file and message names the folder written into whole. Empty (no
// folder given) stays empty.
QString Typed_Folder_Path(const QString &typed);

// The folder this computer writes its cross-check files into: `chosen`
// (this computer's choice, kept in the user's settings file; see
// Setting_Folder_Path), or when it is empty the data folder's "Compare".
QString Own_Compare_Folder(const QString &baseFolder, const QString &chosen);

// Where every writer (Scrutineer, the save prologue, the premiership's
// Create File) writes: the folder chosen in System Settings
// (Setting_Own_Check_Dir, relative to the data folder unless absolute), else
// the data folder's "Compare". System Settings shows it; nothing else moves it.
QString writersFolder();

// The folder the graded Create File offers: the one its window last wrote
// a copy into this run (Last_Compare_Folder), else writersFolder(). A copy
// written there is a one-off: no other writer follows it.
QString copyFolderOffered();

// What a press of the graded Create File offers: the folder
// (copyFolderOffered) and whether its window comes up before writing, so the
// user sees the folder and may choose another: on the first press of the
// run, before any copy was written from the window.
struct CopyOffer {
    QString folder;
    bool chooseFirst = false;
};

// The offer of this press. On the first press the data folder's own
// "Compare", when it is the folder offered, is made when missing (a folder
// chosen in System Settings is the user's: never made). Throws tr::Failure
// naming the folder when it can't be made.
CopyOffer offerCopyFolder();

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

// Why `folder`, a folder this computer writes a cross-check file into, can't
// take one, naming it: it does not exist (a share not mounted), it is no
// folder, or it is there but can't be looked at (this account may not enter
// it or a folder above it). Empty when it is a folder that is there, or
// when `folder` is empty.
QString ownFolderProblem(const QString &folder);

// The message after a cross-check file that could not be written into
// `folder` (empty: none was given), naming the folder and the cause.
// `placingsSaved`: the placings the window shows are stored (a good save, or
// nothing changed); otherwise the changes on screen are said to be unsaved.
QString compareFileNotWrittenText(const QString &folder, const QString &cause, bool placingsSaved = true);

} // namespace tr::crosscheck
