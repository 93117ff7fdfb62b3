#pragma once
// This computer's cross-check folders.
//
// This header holds the folders: how a setting names one
// (Setting_Folder_Path, Own_Compare_Folder), the copy folder the graded
// Create File offers and whether its window comes up first
// (Copy_Folder_Offered, Offer_Copy_Folder), all the folders a check refuses
// to read as the other computer's (Folders_Written_Into), and what is told
// about a folder that took no file. Each takes the run's choices as
// arguments; the windows read and set them (forms/RunFolders.h). A file's
// name inside a folder, its lines and its writer are CompareFile.h's.

#include <QString>
#include <QStringList>

namespace tr::crosscheck {

// A cross-check folder as a setting names it, absolute as it is or relative
// to the data folder `baseFolder`, made clean. Both computers' folders are
// read this way.
QString Setting_Folder_Path(const QString &baseFolder, const QString &setting);

// A folder the user typed in a window (the graded Create File's), taken as a
// setting is: relative to the data folder `baseFolder` unless absolute, made
// clean, so every file and message names the folder written into whole.
// Empty (no folder given) stays empty.
QString Typed_Folder_Path(const QString &baseFolder, const QString &typed);

// The folder this computer writes its cross-check files into: `chosen`
// (this computer's choice, kept in the user's settings file; see
// Setting_Folder_Path), or when it is empty the data folder's "Compare".
QString Own_Compare_Folder(const QString &baseFolder, const QString &chosen);

// The folder the graded Create File offers: `lastCopy`, the one its window
// last wrote a copy into this run, else `writers`, the folder every writer
// writes into (Own_Compare_Folder). A copy written there is a one-off: no
// other writer follows it.
QString Copy_Folder_Offered(const QString &writers, const QString &lastCopy);

// What a press of the graded Create File offers: the folder
// (Copy_Folder_Offered) and whether its window comes up before writing, so the
// user sees the folder and may choose another: on the first press of the
// run, before any copy was written from the window.
struct CopyOffer {
    QString folder;
    bool chooseFirst = false;
};

// The offer of this press (the first of the run while `lastCopy` is empty).
// On the first press the data folder's own "Compare", when it is the folder
// offered (`ownChosen`, the folder chosen in System Settings, is empty), is
// made when missing (a folder chosen there is the user's: never made).
// Throws tr::Failure naming the folder when it can't be made.
CopyOffer Offer_Copy_Folder(const QString &writers, const QString &ownChosen, const QString &lastCopy);

// Every folder this computer writes into this run: `writers` and the
// window's copy folder `lastCopy`, if any. A check reads none of them.
QStringList Folders_Written_Into(const QString &writers, const QString &lastCopy);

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
