#include "platform/Folders.h"

#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tr {

QString dataFolder(bool create) {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        throw Failure(QStringLiteral("No data folder is available for this user"));
    const QString folder = QDir::cleanPath(base + QStringLiteral("/Birlwick/Tallyreel2017")) + QLatin1Char('/');
    if (create && !makePrivateFolder(folder))
        throw Failure(QStringLiteral("Unable to create the data folder ") + folder);
    return folder;
}

bool makePrivateFolder(const QString &path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    // The missing folders from the top down: each made 0700 as it is created,
    // so none is ever open to others, whatever the umask.
    QStringList missing;
    for (QString at = clean; !at.isEmpty() && !QFileInfo::exists(at); at = QFileInfo(at).path()) {
        missing.prepend(at);
        if (at == QFileInfo(at).path())
            break;
    }
    for (const QString &folder : missing)
        if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
    return QFileInfo(clean).isDir();
}

void makePrivate(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)) ||
        st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return;
    // Opened without following a link, then changed through what was opened.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino)
        ::fchmod(fd, opened.st_mode & 07700);
    ::close(fd);
}

namespace {

MountPointCheck &mountPointCheck() {
    static MountPointCheck check;
    return check;
}

// /proc/self/mountinfo writes a blank, a tab, a line end and a backslash
// of a path as three octal digits after a backslash.
QByteArray unescapeMountPath(const QByteArray &field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int c = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(c));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return out;
}

bool listedAsMount(const QString &canonical) {
    QFile info(QStringLiteral("/proc/self/mountinfo"));
    return info.open(QIODevice::ReadOnly) && mountPointsListed(info.readAll()).contains(canonical);
}

QString absoluteClean(const QString &path) { return QDir::cleanPath(QDir(path).absolutePath()); }

} // namespace

int statOf(const QString &path, struct stat &st) {
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? 0 : errno;
}

QStringList mountPointsListed(const QByteArray &mountinfo) {
    QStringList points;
    // Each line: id, parent, device, root, mount point, ...
    for (const QByteArray &line : mountinfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 4)
            points << QFile::decodeName(unescapeMountPath(fields[4]));
    }
    return points;
}

void setMountPointCheck(MountPointCheck check) { mountPointCheck() = std::move(check); }

bool isMountPoint(const QString &path) {
    struct stat here {}, above {};
    // Missing is no mount; anything else that can't be looked at may be one.
    if (const int error = statOf(path, here); error != 0)
        return error != ENOENT && error != ENOTDIR;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (mountPointCheck())
        return mountPointCheck()(canonical);
    if (statOf(canonical + QStringLiteral("/.."), above) == 0 && here.st_dev != above.st_dev)
        return true;
    // A bind mount of a folder of the same file system keeps its device.
    return listedAsMount(canonical);
}

bool sameFolder(const QString &folder, const QString &other) {
    // The disk first: "A/../x" reaches another "x" than the text says when A
    // is a link elsewhere.
    struct stat a {}, b {};
    if (statOf(folder, a) == 0 && statOf(other, b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    return absoluteClean(folder) == absoluteClean(other);
}

bool landsInFolder(const QString &path, const QString &folder) {
    if (folder.isEmpty())
        return false;
    const QFileInfo target(path);
    QString at = target.isDir() ? target.canonicalFilePath() : QFileInfo(target.absolutePath()).canonicalFilePath();
    if (at.isEmpty())
        return false;
    // Up from where the file really is, until `folder` or a mount point.
    for (;;) {
        if (sameFolder(at, folder))
            return true;
        const QString above = QFileInfo(at).path();
        if (above == at || isMountPoint(at))
            return false;
        at = above;
    }
}

QString joinPath(const QString &folder, const QString &name) {
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString safeFileName(const QString &name) {
    static const QString banned = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (banned.contains(c) || c.category() == QChar::Other_Control)
            continue;
        out.append(c);
    }
    if (out == QStringLiteral(".") || out == QStringLiteral(".."))
        return QString();
    return out;
}

QString fileInFolder(const QString &folder, const QString &name, const QString &suffix) {
    const QString safe = safeFileName(name);
    if (safe.trimmed().isEmpty())
        return QString();
    const QString dir = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(joinPath(dir, safe + suffix));
    // The cleaned name can't climb out of the folder; checked all the same.
    if (QFileInfo(path).path() != dir)
        return QString();
    return path;
}

int writeAttemptError(const QString &folder) {
    // A file of the kind a stopped write leaves, so the next start clears it
    // should this run stop before it goes.
    QByteArray name = QFile::encodeName(QDir(folder).absolutePath()) + "/.Tallyreel.tmpXXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(name.constData());
    return 0;
}

bool onReadOnlyDisk(const QString &path) {
    struct statvfs fs {};
    const QByteArray name = QFile::encodeName(path);
    if (::statvfs(name.constData(), &fs) != 0)
        return false;
    if ((fs.f_flag & ST_RDONLY) != 0)
        return true;
    // A disk the system stopped writing after an error (ext4's
    // errors=remount-ro) may still be mounted for writing, and access()
    // still says yes: only a write tells.
    const QFileInfo info(path);
    return writeAttemptError(info.isDir() ? path : info.absolutePath()) == EROFS;
}

} // namespace tr
