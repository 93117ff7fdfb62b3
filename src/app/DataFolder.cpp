/*
 * Names the data folder's subfolders, creates them and strips group and other permissions from
 * them and their files. Own_Data_Subfolders drops any subfolder that is a link or a mount point,
 * and Make_Data_Folder_Private walks only what it returns, so nothing reached through one is
 * changed.
 */
#include "app/DataFolder.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFileInfo>

namespace tr::app {

QString Find_Data_Folder() { return tr::dataFolder(true); }

QStringList Data_Subfolders() {
    return {QStringLiteral("Backup"), QStringLiteral("Compare"), QStringLiteral("Html"), QStringLiteral("Registrations")};
}

QStringList Own_Data_Subfolders(const QString &dataFolder) {
    QStringList own;
    for (const QString &sub : Data_Subfolders()) {
        const QString folder = joinPath(dataFolder, sub);
        if (!QFileInfo(folder).isSymLink() && !isMountPoint(folder))
            own << sub;
    }
    return own;
}

void Make_Data_Folder_Private(const QString &dataFolder) {
    const auto withFiles = [](const QString &folder) {
        makePrivate(folder);
        // Only plain and hidden files are changed, not links or nested folders, so a link's target
        // keeps its mode.
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
            makePrivate(joinPath(folder, name));
    };
    withFiles(dataFolder);
    for (const QString &sub : Own_Data_Subfolders(dataFolder)) {
        const QString folder = joinPath(dataFolder, sub);
        // The Html folder itself turns private, but the pages inside keep their modes.
        if (sub == QLatin1String("Html"))
            makePrivate(folder);
        else
            withFiles(folder);
    }
}

void Create_Data_Subfolders(const QString &dataFolder) {
    for (const QString &sub : Data_Subfolders())
        makePrivateFolder(joinPath(dataFolder, sub));
}

} // namespace tr::app
