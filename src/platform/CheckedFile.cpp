#include "platform/CheckedFile.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tr {

namespace {

constexpr int kMessageNameLength = 80;

const QByteArray kTempSuffix = ".tmp";
const QByteArray kTempAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kTempRandomLength = 6;

// ".<name>.tmp" and the random letters, where `prefix` is ".<name>.tmp"
// (empty: any name).
bool isTemporaryName(const char *entry, const QByteArray &prefix) {
    const QByteArray name(entry);
    if (prefix.isEmpty()) {
        if (!name.startsWith('.') || name.size() < 2 + kTempSuffix.size() + kTempRandomLength)
            return false;
    } else if (!name.startsWith(prefix) || name.size() != prefix.size() + kTempRandomLength) {
        return false;
    }
    const qsizetype random = name.size() - kTempRandomLength;
    if (name.mid(random - kTempSuffix.size(), kTempSuffix.size()) != kTempSuffix)
        return false;
    for (qsizetype i = random; i < name.size(); ++i)
        if (!kTempAlphabet.contains(name[i]))
            return false;
    return true;
}

// The random end of a temporary file's name.
QByteArray randomLetters() {
    QByteArray letters;
    for (int i = 0; i < kTempRandomLength; ++i)
        letters += kTempAlphabet[int(QRandomGenerator::global()->bounded(quint32(kTempAlphabet.size())))];
    return letters;
}

// Removes `path` when it is a regular file that no writer holds. The lock is
// taken first and the name checked to still be that file, so a writer that
// has just created it (and not yet locked it) sees it gone and picks another.
void removeIfNotHeld(const QByteArray &path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        ::lstat(path.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        ::unlink(path.constData());
    ::close(fd);
}

void removeStaleIn(const QByteArray &folder, const QByteArray &prefix) {
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    QList<QByteArray> stale;
    while (const dirent *e = ::readdir(dir))
        if (isTemporaryName(e->d_name, prefix))
            stale << folder + '/' + e->d_name;
    ::closedir(dir);
    for (const QByteArray &path : stale)
        removeIfNotHeld(path);
}

// Longest file name the folder's file system takes, in bytes.
qsizetype nameLimit(const QByteArray &folder) {
    const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : 255;
}

// ".<name>.tmp", how a temporary file's name beside the file `name` begins;
// its random letters follow.
QByteArray temporaryPrefix(const QByteArray &name) { return "." + name + kTempSuffix; }

} // namespace

QString temporaryNameBeside(const QString &target) {
    const QFileInfo info(target);
    return info.absolutePath() + QLatin1Char('/') +
           QFile::decodeName(temporaryPrefix(QFile::encodeName(info.fileName())) + randomLetters());
}

QString displayPath(const QString &path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    if (name.size() <= kMessageNameLength)
        return path;
    return path.left(slash + 1) + name.left(kMessageNameLength / 2) + QStringLiteral("...") +
           name.right(kMessageNameLength / 4);
}

FileWriteError::FileWriteError(const QString &path, const QString &reason)
    // The message may shorten the path; the log keeps it whole.
    : Failure(QStringLiteral("Unable to write ") + displayPath(path) + QStringLiteral(": ") + reason, path),
      path_(path), reason_(reason) {}

CheckedFile::CheckedFile(const QString &path, Sync sync, Access access) : path_(path), sync_(sync), access_(access) {}

CheckedFile::~CheckedFile() { discard(); }

bool CheckedFile::fail(const QString &reason) {
    if (reason_.isEmpty())
        reason_ = reason;
    discard();
    return false;
}

bool CheckedFile::failWith(int err) {
    if (reason_.isEmpty())
        stop_ = writeStopOf(err);
    return fail(systemErrorText(err ? err : EIO));
}

FileWriteError CheckedFile::error() const {
    FileWriteError e(path_, reason_);
    e.setWriteStop(stop_, path_);
    return e;
}

bool CheckedFile::open() {
    if (fd_ >= 0 || !reason_.isEmpty())
        return fail(QStringLiteral("the file is already open"));
    const QFileInfo info(path_);
    // Writing through a link replaces the file it points to, not the link.
    const QString target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir())
        return failWith(EISDIR);
    target_ = QFile::encodeName(target);
    folder_ = QFile::encodeName(targetInfo.absolutePath());
    const QByteArray name = QFile::encodeName(targetInfo.fileName());
    const qsizetype limit = nameLimit(folder_);
    if (name.isEmpty())
        return fail(QStringLiteral("the file has no name"));
    if (name.size() > limit)
        return fail(QStringLiteral("the file name is %1 bytes long, and the file system allows at most %2")
                        .arg(name.size())
                        .arg(limit));

    // ".<name>.tmp<random>" beside the target, the name cut so the whole fits.
    const qsizetype room = limit - 1 - kTempSuffix.size() - kTempRandomLength;
    const QByteArray prefix = temporaryPrefix(name.left(room));
    // What earlier writes of this target left when they were stopped midway.
    removeStaleIn(folder_, prefix);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const QByteArray candidate = folder_ + "/" + prefix + randomLetters();
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              access_ == Access::Private ? 0600 : 0666);
        if (fd < 0) {
            if (errno != EEXIST)
                return failWith(errno);
            continue;
        }
        // Held while this writer lives (the system lets go when it dies), so
        // no other write's clean-up takes it for a stale one. A file system
        // without locks still gets the file written.
        struct stat mine {}, named {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &mine) == 0 &&
            (::lstat(candidate.constData(), &named) != 0 || named.st_dev != mine.st_dev ||
             named.st_ino != mine.st_ino)) {
            ::close(fd); // removed as stale before it was held: another name
            continue;
        }
        fd_ = fd;
        temporary_ = candidate;
    }
    if (fd_ < 0)
        return failWith(EEXIST);
    // The new file keeps the earlier one's permissions, but a private one
    // none of the group's or others'.
    struct stat earlier {};
    if (::stat(target_.constData(), &earlier) == 0 && S_ISREG(earlier.st_mode))
        ::fchmod(fd_, earlier.st_mode & (access_ == Access::Private ? 07700 : 07777));
    return true;
}

bool CheckedFile::write(const char *data, qint64 size) {
    if (fd_ < 0)
        return fail(reason_.isEmpty() ? QStringLiteral("the file is not open") : reason_);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failWith(errno);
        if (n == 0)
            return failWith(ENOSPC);
        done += n;
    }
    return true;
}

bool CheckedFile::commit() {
    if (fd_ < 0)
        return fail(reason_.isEmpty() ? QStringLiteral("the file is not open") : reason_);
    // A file system may report a full disk or a lost write only here.
    if (sync_ == Sync::ToDisk && ::fsync(fd_) != 0 && errno != EINVAL)
        return failWith(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        return failWith(errno);
    if (::rename(temporary_.constData(), target_.constData()) != 0)
        return failWith(errno);
    temporary_.clear();
    if (sync_ == Sync::ToDisk) {
        // The rename itself survives a power cut once its folder is synced.
        const int dir = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

void CheckedFile::discard() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
    temporary_.clear();
}

void removeStaleTemporaryFiles(const QString &folder, bool subfolders) {
    removeStaleIn(QFile::encodeName(folder), QByteArray());
    if (!subfolders)
        return;
    QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        removeStaleIn(QFile::encodeName(it.next()), QByteArray());
}

void writeWholeFile(const QString &path, const QByteArray &bytes, CheckedFile::Sync sync, CheckedFile::Access access) {
    CheckedFile file(path, sync, access);
    if (!file.open() || !file.write(bytes) || !file.commit())
        throw file.error();
}

} // namespace tr
