#include "platform/Settings.h"

#include "platform/Failure.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tr {

namespace {

QSettings readStore() { return QSettings(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel")); }

// The folder the store keeps its files of `scope` in, found without reading
// any of them: a store of a name no program uses shows where they lie.
QString storeFolder(QSettings::Scope scope) {
    const QSettings probe(QSettings::NativeFormat, scope, QStringLiteral("Tallyreel store folder"),
                          QStringLiteral("none"));
    return QFileInfo(QFileInfo(probe.fileName()).path()).path();
}

// Every file the store reads, the user's own first.
QStringList storeFiles() {
    QStringList files;
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        const QString folder = storeFolder(scope);
        files << folder + QStringLiteral("/Birlwick/Tallyreel.conf") << folder + QStringLiteral("/Birlwick.conf");
    }
    return files;
}

// Far more than any settings file holds.
constexpr qint64 kLargestSettingsFile = 1 << 20;

// Why the file at `path` can't serve as a settings file; empty when it can
// or is not there. Only a regular file is opened, and without waiting.
QString fileProblem(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT ? QString() : QStringLiteral("it can't be read: %1").arg(systemErrorText(errno));
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder, not a file");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is not a regular file (a named pipe or a device)");
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("it can't be read: %1").arg(systemErrorText(errno));
    QByteArray bytes;
    QString problem;
    // Looked at again through what was opened: the name may have changed hands.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = QStringLiteral("it is not a regular file (a named pipe or a device)");
    } else if (st.st_size > kLargestSettingsFile) {
        problem = QStringLiteral("it is too large to be a settings file");
    } else {
        QFile file;
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            problem = QStringLiteral("it can't be read: %1").arg(file.errorString());
        bytes = file.read(kLargestSettingsFile + 1);
        if (file.error() != QFileDevice::NoError)
            problem = QStringLiteral("it can't be read: %1").arg(file.errorString());
    }
    ::close(fd);
    if (!problem.isEmpty())
        return problem;
    // The store writes text alone (it escapes every control character), in UTF-8.
    const std::optional<QString> text = decodeUtf8(bytes);
    if (!text)
        return QStringLiteral("it is not text");
    for (const QChar c : *text)
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return QStringLiteral("it is not a settings file's text");
    return QString();
}

constexpr mode_t kPrivate = S_IRUSR | S_IWUSR;

// The file a write of the store lands in: a settings file that is a
// symbolic link is written through, into its target, as the toolkit does.
QByteArray landingFile(const QString &name) {
    QFileInfo info(name);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return QFile::encodeName(info.filePath());
}

void makePrivate(const QByteArray &file) {
    struct stat st {};
    if (::lstat(file.constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) != kPrivate)
        ::chmod(file.constData(), kPrivate);
}

} // namespace

void checkSettingsFiles() {
    for (const QString &file : storeFiles())
        if (const QString problem = fileProblem(file); !problem.isEmpty())
            throw SettingsError(QStringLiteral("The settings file %1 can't be used: %2.").arg(file, problem));
    // Each file on its own: the store's status doesn't say which one it was.
    for (const QString &file : settingsFilesFound())
        if (QSettings(file, QSettings::IniFormat).status() == QSettings::FormatError)
            throw SettingsError(QStringLiteral("The settings file %1 can't be used: it is not in the settings file's "
                                               "format.")
                                    .arg(file));
}

QString databasePassword() {
    checkSettingsFiles();
    return readStore().value(QLatin1String(kDatabasePasswordKey), QString::fromLatin1(kDefaultDatabasePassword)).toString();
}

QString settingsFileName() { return storeFiles().first(); }

QStringList settingsFilesFound() {
    QStringList found;
    for (const QString &file : storeFiles())
        if (QFileInfo::exists(file))
            found << file;
    return found;
}

QString settingsFileHolding(const QString &key) {
    // The store's own order: the first file holding the key gives its value.
    for (const QString &file : settingsFilesFound())
        if (QSettings(file, QSettings::IniFormat).contains(key))
            return file;
    return QString();
}

SettingsStore::SettingsStore() : QSettings(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel")) {}

SettingsStore::~SettingsStore() { syncPrivately(); }

QSettings::Status SettingsStore::syncPrivately() {
    // The file is written whole into a new file that takes the old one's
    // mode, and the old one may be open to others: closed first, so the new
    // text never is. A new file and its folder take their modes from the
    // mask, closed to others while the write runs. The mask is the process's;
    // nothing else here makes files meanwhile. Through a link, all of this
    // holds for the link's target, where the text lands.
    makePrivate(landingFile(fileName()));
    const mode_t mask = ::umask(S_IRWXG | S_IRWXO);
    sync();
    ::umask(mask);
    makePrivate(landingFile(fileName()));
    return status();
}

bool SettingsStore::event(QEvent *event) {
    if (event->type() == QEvent::UpdateRequest) {
        syncPrivately();
        return true;
    }
    return QSettings::event(event);
}

} // namespace tr
