#include "platform/FailureLog.h"

#include "platform/Failure.h"
#include "platform/Folders.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cxxabi.h>

#include <algorithm>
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
    const QFileInfo info(path);
    if (!info.exists() || info.size() == 0 || info.size() + bytes <= kFailureLogLimit)
        return true;
    const QString older = path + QStringLiteral(".1");
    QFile::remove(older);
    return QFile::rename(path, older);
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
    QFile file(s.path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(bytes);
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
    }
}

void logFailure(const FailureContext &where, const QString &cause) noexcept {
    try {
        write(where, cause);
    } catch (...) {
    }
}

} // namespace tr
