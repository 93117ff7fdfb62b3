#pragma once
#include <QString>

namespace tr {

// The data folder: the XDG data home, then "Birlwick/Tallyreel2017/". Ends in "/".
// Both sub-folders are created when `create` is set and they are missing.
// Throws tr::Failure when the folder cannot be created.
QString dataFolder(bool create = true);

// Joins a folder and a name with exactly one "/".
QString joinPath(const QString &folder, const QString &name);

// A name made fit to be part of a file or folder name: drops only what no
// file system allows, / \ : * ? " < > | and control characters, so that
// another computer naming the same text the same way finds the same file;
// "." and ".." become empty.
QString safeFileName(const QString &name);

// `folder`/ the name made safe, then `suffix` (which holds no separator).
// Empty when nothing but blanks is left of the name or the path would not lie
// directly inside `folder`.
QString fileInFolder(const QString &folder, const QString &name, const QString &suffix = QString());

} // namespace tr
