#include "platform/Folders.h"

#include "platform/Failure.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tr {

QString dataFolder(bool create) {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        throw Failure(QStringLiteral("No data folder is available for this user"));
    const QString folder = QDir::cleanPath(base + QStringLiteral("/Birlwick/Tallyreel2017")) + QLatin1Char('/');
    if (create && !QDir().mkpath(folder))
        throw Failure(QStringLiteral("Unable to create the data folder ") + folder);
    return folder;
}

QString joinPath(const QString &folder, const QString &name) {
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString safeFileName(const QString &name) {
    static const QString banned = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (banned.contains(c) || c.category() == QChar::Other_Control)
            continue;
        out.append(c);
    }
    if (out == QStringLiteral(".") || out == QStringLiteral(".."))
        return QString();
    return out;
}

QString fileInFolder(const QString &folder, const QString &name, const QString &suffix) {
    const QString safe = safeFileName(name);
    if (safe.trimmed().isEmpty())
        return QString();
    const QString dir = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(joinPath(dir, safe + suffix));
    // The cleaned name can't climb out of the folder; checked all the same.
    if (QFileInfo(path).path() != dir)
        return QString();
    return path;
}

} // namespace tr
