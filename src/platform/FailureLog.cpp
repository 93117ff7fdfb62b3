#include "platform/FailureLog.h"

#include "platform/Failure.h"
#include "platform/FileLock.h"
#include "platform/Folders.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace tr {

Q_LOGGING_CATEGORY(lcFailure, "tallyreel.failure")

namespace {

// One entry can't fill the log by itself: a longer text is cut here.
constexpr qsizetype kMaxEntryChars = 16 * 1024;

struct LogState {
    QMutex mutex;
    QString path;
    QStringList secrets; // longest first, so a secret inside another is not left half shown
};

LogState &state() {
    static LogState s;
    return s;
}

QString typeName(const std::exception &e) {
    const char *mangled = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && plain ? plain.get() : mangled);
}

QString masked(QString text, const QStringList &secrets) {
    for (const QString &s : secrets)
        text.replace(s, QStringLiteral("***"));
    return text;
}

// A timestamp, then the fields known; the text's own line breaks go on
// indented lines, so each entry starts with its time.
QString entryText(const FailureContext &where, const QString &cause) {
    QStringList fields;
    fields << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    fields << (where.operation.isEmpty() ? QStringLiteral("(operation not named)") : where.operation);
    if (where.competitionId != 0)
        fields << QStringLiteral("competition %1").arg(where.competitionId);
    if (!where.event.isEmpty())
        fields << QStringLiteral("event %1").arg(where.event);
    fields << cause;
    QString text = fields.join(QStringLiteral(" | "));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n    "));
    return text;
}

// Room for `bytes` more: a full log moves to ".1" first. False when it
// could not move, so the log never grows past its limit.
bool makeRoom(const QString &path, qint64 bytes) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !Refusal_Of_Own_File(st, QFile::encodeName(path)).isEmpty() || st.st_size == 0 ||
        st.st_size + bytes <= kFailureLogLimit)
        return true;
    const QString older = path + QStringLiteral(".1");
    QFile::remove(older);
    return QFile::rename(path, older);
}

// Appends to the log, never through a link nor into another kind of file;
// such a file is left as it is and named on the category instead.
void append(const QString &path, const QByteArray &bytes) {
    const QByteArray name = QFile::encodeName(path);
    // The user's alone: a failure's text may name a dancer.
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                          0600);
    if (fd < 0) {
        if (errno == ELOOP)
            qCWarning(lcFailure).noquote() << QStringLiteral("%1 not written: it is a symbolic link, which the program "
                                                              "does not follow")
                                                  .arg(path);
        return;
    }
    struct stat st {};
    QString why = ::fstat(fd, &st) == 0 ? Refusal_Of_Own_File(st, name) : QStringLiteral("it could not be examined");
    if (why.isEmpty()) {
        const char *p = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            p += n;
            left -= n;
        }
        // No room for all of it (a full disk): the entry goes whole or not
        // at all, and a log that would hold nothing is not left behind.
        if (left > 0 && ::ftruncate(fd, st.st_size) == 0 && st.st_size == 0)
            ::unlink(name.constData());
    }
    ::close(fd);
    if (!why.isEmpty())
        qCWarning(lcFailure).noquote() << QStringLiteral("%1 not written: %2").arg(path, why);
}

void write(const FailureContext &where, const QString &cause) {
    LogState &s = state();
    QMutexLocker lock(&s.mutex);
    QString text = masked(entryText(where, cause), s.secrets);
    if (text.size() > kMaxEntryChars)
        text = text.left(kMaxEntryChars) + QStringLiteral("...");
    qCWarning(lcFailure).noquote() << text;
    if (s.path.isEmpty())
        return;
    const QByteArray bytes = (text + QStringLiteral("\r\n")).toUtf8();
    if (!makeRoom(s.path, bytes.size()))
        return;
    append(s.path, bytes);
}

} // namespace

void installFailureLog(const QString &folder, const QStringList &secrets) noexcept {
    try {
        LogState &s = state();
        QMutexLocker lock(&s.mutex);
        s.path = folder.isEmpty() ? QString() : joinPath(folder, QLatin1String(kFailureLogFile));
        s.secrets.clear();
        for (const QString &secret : secrets)
            if (!secret.isEmpty() && !s.secrets.contains(secret))
                s.secrets << secret;
        std::sort(s.secrets.begin(), s.secrets.end(),
                  [](const QString &a, const QString &b) { return a.size() > b.size(); });
    } catch (...) {
        // Setting up the log must never stop the program; entries then go
        // to the logging category alone.
    }
}

QString failureLogPath() {
    LogState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.path;
}

void logFailure(const FailureContext &where, const std::exception &e) noexcept {
    try {
        QString cause = typeName(e) + QStringLiteral(": ") + QString::fromUtf8(e.what());
        if (const auto *f = dynamic_cast<const Failure *>(&e); f && !f->cause().isEmpty())
            cause += QStringLiteral(" (") + f->cause() + QLatin1Char(')');
        write(where, cause);
    } catch (...) {
        // The log must never cost the user anything: the entry is left out.
    }
}

void logFailure(const FailureContext &where, const QString &cause) noexcept {
    try {
        write(where, cause);
    } catch (...) {
        // The log must never cost the user anything: the entry is left out.
    }
}

} // namespace tr
