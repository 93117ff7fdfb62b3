#pragma once
#include <QString>
#include <QStringList>

#include <functional>

struct stat;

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

// stat(2) of `path`, links followed: 0, or the system's error number.
int statOf(const QString &path, struct stat &st);

// Whether `path` is a mount point: a share or a bind mount mounted there
// (a device of its own, or a mount the system lists there). Such a folder
// is out of the data folder as a link is. A path that is there but can't be
// looked at (a share gone away, another user's mount) is taken for one, so
// it is never counted as the data folder's own.
bool isMountPoint(const QString &path);

// The mount points /proc/self/mountinfo's text lists, each decoded (the
// system writes a blank, a tab, a line end and a backslash as "\" and three
// octal digits).
QStringList mountPointsListed(const QByteArray &mountinfo);

// The one test of whether two folders are one: when both are there, one
// folder on disk however spelled (a link, "..", a second name for a mount:
// one device and inode); when either is missing or can't be looked at, the
// same absolute, clean path. So "Compare/../x" is not "x" when "Compare" is
// a link elsewhere.
bool sameFolder(const QString &folder, const QString &other);

// Whether `path`, a file or a folder, really lies in `folder`: links
// resolved, in a folder that is `folder` (sameFolder) or below it, and no
// mount point on the way down.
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
