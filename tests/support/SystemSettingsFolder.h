#pragma once
// The system-wide settings files read from a temporary folder of the test's
// own while this lives, so a test never reads or writes this computer's; the
// folder read before is put back after, even when the test fails.
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

namespace trtest {

class SystemSettingsFolder {
public:
    SystemSettingsFolder() : before_(folderNow()) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir_.path());
    }
    ~SystemSettingsFolder() { QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, before_); }
    SystemSettingsFolder(const SystemSettingsFolder &) = delete;
    SystemSettingsFolder &operator=(const SystemSettingsFolder &) = delete;

    QString path() const { return dir_.path(); }
    // The system-wide file the program reads its settings from.
    QString file() const { return dir_.path() + QStringLiteral("/Birlwick/Tallyreel.conf"); }

private:
    // The folder the store reads system-wide files from now: two levels
    // above a probe file's name (organisation folder, then the file).
    static QString folderNow() {
        const QSettings probe(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Tallyreel probe"),
                              QStringLiteral("p"));
        return QFileInfo(QFileInfo(probe.fileName()).path()).path();
    }

    QTemporaryDir dir_;
    QString before_;
};

} // namespace trtest
