#include "platform/FileLock.h"

#include "platform/Failure.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tr {

QString Refusal_Of_Own_File(const struct stat &st, const QByteArray &name) {
    if (S_ISLNK(st.st_mode)) {
        // Qt reads the link: no buffer of the program's own to size.
        const QString target = QFile::symLinkTarget(QFile::decodeName(name));
        return !target.isEmpty() ? QStringLiteral("it is a symbolic link to %1, which the program does not follow")
                                       .arg(target)
                                 : QStringLiteral("it is a symbolic link, which the program does not follow");
    }
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder, not a file");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is not a plain file");
    if (st.st_nlink > 1)
        return QStringLiteral("it is a second name (a hard link) of another file");
    return QString();
}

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
    auto refuse = [this](int error, const QString &why) {
        error_ = error;
        refusal_ = why;
        return Outcome::Failed;
    };
    // A holder that lets go removes the file: a lock taken on the removed
    // file locks nothing, so it is taken again on the file now there.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Looked at before it is opened: opening a device can act on it.
        struct stat found {};
        if (::lstat(name.constData(), &found) == 0) {
            if (const QString why = Refusal_Of_Own_File(found, name); !why.isEmpty())
                return refuse(S_ISLNK(found.st_mode) ? ELOOP : EINVAL, why);
        } else if (errno != ENOENT) {
            return refuse(errno, QString());
        }
        // Never through a link, never blocking on a pipe, never truncated here:
        // a file put under the name since the look is checked again below.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                              0600);
        if (fd < 0) {
            if (errno == ELOOP)
                return refuse(ELOOP, QStringLiteral("it is a symbolic link, which the program does not follow"));
            return refuse(errno, QString());
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0) {
            const int error = errno;
            ::close(fd);
            return refuse(error, QString());
        }
        if (const QString why = Refusal_Of_Own_File(held, name); !why.isEmpty()) {
            ::close(fd);
            return refuse(EINVAL, why);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error_ = errno;
            ::close(fd);
            return error_ == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Failed;
        }
        struct stat named {};
        if (::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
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

QString FileLock::errorString() const {
    return refusal_.isEmpty() ? systemErrorText(error_) : refusal_;
}

} // namespace tr
