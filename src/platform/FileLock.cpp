#include "platform/FileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tr {

FileLock::FileLock(QString path) : path_(std::move(path)) {}

FileLock::~FileLock() {
    if (fd_ < 0)
        return;
    // Removed while still held: whoever opened it meanwhile finds, once it
    // has the lock, that the file is gone, and starts again.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

FileLock::Outcome FileLock::tryLock(const QByteArray &owner) {
    if (fd_ >= 0)
        return Outcome::Locked;
    const QByteArray name = QFile::encodeName(path_);
    // A holder that lets go removes the file: a lock taken on the removed
    // file locks nothing, so it is taken again on the file now there.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            error_ = errno;
            return Outcome::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error_ = errno;
            ::close(fd);
            return error_ == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Failed;
        }
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            fd_ = fd;
            // Who holds it, for whoever looks; a failed write changes nothing.
            if (::ftruncate(fd_, 0) == 0 && !owner.isEmpty()) {
                [[maybe_unused]] const ssize_t written = ::pwrite(fd_, owner.constData(), size_t(owner.size()), 0);
            }
            return Outcome::Locked;
        }
        ::close(fd);
    }
    error_ = EAGAIN;
    return Outcome::Failed;
}

QString FileLock::errorString() const { return QString::fromLocal8Bit(std::strerror(error_)); }

} // namespace tr
