#pragma once
#include <QString>

#include <functional>

namespace tr {

// The data folder: the XDG data home, then "Birlwick/Tallyreel2017/". Ends in "/".
// Both sub-folders are created when `create` is set and they are missing,
// private to the user (makePrivateFolder).
// Throws tr::Failure when the folder cannot be created.
QString dataFolder(bool create = true);

// Creates `path` and every folder above it that is missing, each readable
// by the user alone (0700); folders already there are left as they are.
// True when the folder is there afterwards.
bool makePrivateFolder(const QString &path);

// Takes every permission of the group and of others off `path`, a folder or
// a plain file of the user's, so the personal data of a folder made before
// (or by hand) is the user's alone. A link is never followed. Never fails: a
// file system without permissions keeps what it has.
void makePrivate(const QString &path);

// True when the disk holding `path` (a file or a folder) is read-only, as a
// write-protected stick or a disk the system stopped writing is: mounted so,
// or refusing a real write beside `path` as read-only (EROFS).
bool onReadOnlyDisk(const QString &path);

// The system error of a real write in `folder` (a file made and removed at
// once); 0 when it went through.
int writeAttemptError(const QString &folder);

// Whether `path` is a mount point: a share or a bind mount mounted there
// (a device of its own, or a mount the system lists there). Such a folder
// is out of the data folder as a link is.
bool isMountPoint(const QString &path);

// Whether `path`, a file or a folder, really lies in `folder`: links
// resolved, inside it or below, and no mount point on the way down.
bool landsInFolder(const QString &path, const QString &folder);

// Test hook: while installed, isMountPoint asks it instead of the system
// (a real mount needs privileges a test may not have); empty removes it.
using MountPointCheck = std::function<bool(const QString &canonicalPath)>;
void setMountPointCheck(MountPointCheck check);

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
