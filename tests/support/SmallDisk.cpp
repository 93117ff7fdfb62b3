#include "SmallDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace trtest {

namespace {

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
        const ssize_t n = ::write(fd, zeros.data(), size_t(std::min<qint64>(left, qint64(zeros.size()))));
        if (n <= 0) {
            error_ = QStringLiteral("can't fill the disk: ") + systemError();
            ::close(fd);
            return false;
        }
        left -= n;
    }
    ::close(fd);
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

} // namespace trtest
