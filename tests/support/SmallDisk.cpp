/*
 * Gives tests small file systems they can fill, freeze or break. SmallDisk mounts a tmpfs of a set
 * size on its temporary folder. leaveFree pads it with one zero-filled file down to an exact free
 * count, and makeReadOnly remounts it read-only. ErrorDisk formats an image as ext4 and mounts it
 * through a loop device; failAsOnDiskError then makes the kernel treat it as failed. Each class
 * keeps the reason for its last failure in error_ and unmounts only what it mounted.
 */
#include "SmallDisk.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace trtest {

namespace {

// Read errno straight after the failing call, before anything else can overwrite it.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

SmallDisk::SmallDisk(qint64 bytes) {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder: ") + dir_.errorString();
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                options.constData()) != 0) {
        error_ = QStringLiteral("can't mount a tmpfs on %1 (the tests run as root): %2").arg(dir_.path(), systemError());
        return;
    }
    mounted_ = true;
}

// MNT_DETACH unmounts even while a test still holds a file open there; the file system goes once
// its last user lets go.
SmallDisk::~SmallDisk() {
    if (mounted_)
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

qint64 SmallDisk::freeBytes() const {
    struct statvfs s {};
    if (::statvfs(QFile::encodeName(dir_.path()).constData(), &s) != 0)
        return -1;
    return qint64(s.f_bavail) * qint64(s.f_frsize);
}

bool SmallDisk::leaveFree(qint64 bytes) {
    if (!mounted_)
        return false;
    const QByteArray filler = QFile::encodeName(path() + QStringLiteral("filler"));
    ::unlink(filler.constData());
    qint64 left = freeBytes() - bytes;
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error_ = QStringLiteral("can't create the filler: ") + systemError();
        return false;
    }
    const std::vector<char> zeros(64 * 1024, '\0');
    while (left > 0) {
        // Writes go in 64 KiB chunks, the last one shortened. A short write only lowers left by
        // what was written, and the loop goes on.
        const ssize_t n = ::write(fd, zeros.data(), size_t(std::min<qint64>(left, qint64(zeros.size()))));
        if (n <= 0) {
            error_ = QStringLiteral("can't fill the disk: ") + systemError();
            ::close(fd);
            return false;
        }
        left -= n;
    }
    ::close(fd);
    // Free space is counted in f_frsize blocks, so an amount that is not a multiple of the block
    // size ends below the request and fails here.
    if (freeBytes() != bytes) {
        error_ = QStringLiteral("%1 bytes free instead of %2").arg(freeBytes()).arg(bytes);
        return false;
    }
    return true;
}

bool SmallDisk::makeReadOnly() {
    if (!mounted_)
        return false;
    if (::mount(nullptr, QFile::encodeName(dir_.path()).constData(), nullptr,
                MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
        error_ = QStringLiteral("can't mount it read-only: ") + systemError();
        return false;
    }
    return true;
}

namespace {

// Runs a system tool; empty when it succeeded, else what it said.
QString runTool(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(program, args);
    // A tool that runs past 60 s, crashes or exits non-zero counts as failed, and its error text
    // and stderr go into the message.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("%1 failed: %2%3")
            .arg(program, p.errorString(), QString::fromLocal8Bit(p.readAllStandardError()));
    return QString();
}

} // namespace

ErrorDisk::ErrorDisk(qint64 bytes) {
    if (!image_.isValid() || !mountPoint_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    const QString image = image_.path() + QStringLiteral("/disk.img");
    {
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(bytes)) {
            error_ = QStringLiteral("can't make the image: ") + f.errorString();
            return;
        }
    }
    error_ = runTool(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), image});
    if (!error_.isEmpty())
        return;
    error_ = runTool(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop,errors=remount-ro"), image,
                                               mountPoint_.path()});
    if (!error_.isEmpty())
        return;
    // Set before the device lookup so that the destructor unmounts even when the lookup fails.
    mounted_ = true;
    QProcess find;
    find.start(QStringLiteral("findmnt"), {QStringLiteral("-n"), QStringLiteral("-o"), QStringLiteral("SOURCE"),
                                           mountPoint_.path()});
    find.waitForFinished(60000);
    // findmnt prints the mount source, e.g. /dev/loop3; its file name, loop3, names the sysfs
    // folder that failAsOnDiskError writes to.
    device_ = QFileInfo(QString::fromLocal8Bit(find.readAllStandardOutput()).trimmed()).fileName();
    if (device_.isEmpty())
        error_ = QStringLiteral("can't find the loop device of ") + mountPoint_.path();
}

ErrorDisk::~ErrorDisk() {
    // The loop device goes with the last use of the mount.
    if (mounted_)
        ::umount2(QFile::encodeName(mountPoint_.path()).constData(), MNT_DETACH);
}

bool ErrorDisk::failAsOnDiskError() {
    QFile trigger(QStringLiteral("/sys/fs/ext4/%1/trigger_fs_error").arg(device_));
    if (device_.isEmpty() || !trigger.open(QIODevice::WriteOnly) || trigger.write("test\n") < 0) {
        error_ = QStringLiteral("can't stop the disk: ") + trigger.errorString();
        return false;
    }
    return true;
}

// Reads the inode flags and writes them back with only the immutable bit changed, so the other
// flags are kept. A failed read skips the write and gives false, and the descriptor is closed
// either way.
bool setImmutable(const QString &path, bool on) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

} // namespace trtest
