#include "platform/Settings.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace tr {

namespace {

QSettings readStore() { return QSettings(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel")); }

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

QString databasePassword() {
    return readStore().value(QLatin1String(kDatabasePasswordKey), QString::fromLatin1(kDefaultDatabasePassword)).toString();
}

QString settingsFileName() { return readStore().fileName(); }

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
