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

} // namespace

QString databasePassword() {
    return readStore().value(QLatin1String(kDatabasePasswordKey), QString::fromLatin1(kDefaultDatabasePassword)).toString();
}

QString settingsFileName() { return readStore().fileName(); }

SettingsStore::SettingsStore() : QSettings(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel")) {}

SettingsStore::~SettingsStore() { syncPrivately(); }

QSettings::Status SettingsStore::syncPrivately() {
    const QByteArray file = QFile::encodeName(fileName());
    // The file is written whole into a new file that takes the old one's
    // mode, and the old one may be open to others: closed first, so the new
    // text never is. A new file and its folder take their modes from the
    // mask, closed to others while the write runs. The mask is the process's;
    // nothing else here makes files meanwhile.
    struct stat st {};
    if (::lstat(file.constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) != kPrivate)
        ::chmod(file.constData(), kPrivate);
    const mode_t mask = ::umask(S_IRWXG | S_IRWXO);
    sync();
    ::umask(mask);
    if (::lstat(file.constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) != kPrivate)
        ::chmod(file.constData(), kPrivate);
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
