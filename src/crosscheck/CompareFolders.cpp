/*
 * Works out this computer's cross-check folders from the run's choices, which come in as
 * arguments, and words what the user is told when one can't be used. Setting paths resolve against
 * the data folder through QDir::filePath, which leaves an absolute setting as it is, and are then
 * cleaned. The copy folder falls back to the writers' folder until a copy has been written.
 */
#include "crosscheck/CompareFolders.h"

#include "app/Helpers.h"
#include "platform/CheckedFile.h"
#include "platform/Failure.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>

namespace tr::crosscheck {

QString Setting_Folder_Path(const QString &baseFolder, const QString &setting) {
    // Example: base "/data/" and setting "../share" give "/data/../share", cleaned to "/share";
    // setting "/mnt/x" stays "/mnt/x".
    return QDir::cleanPath(QDir(baseFolder).filePath(setting));
}

QString Typed_Folder_Path(const QString &baseFolder, const QString &typed) {
    return typed.isEmpty() ? QString() : Setting_Folder_Path(baseFolder, typed);
}

QString Own_Compare_Folder(const QString &baseFolder, const QString &chosen) {
    // Cleaning drops the doubled or trailing separators that joining could leave.
    return chosen.isEmpty() ? QDir::cleanPath(joinPath(baseFolder, QStringLiteral("Compare")))
                            : Setting_Folder_Path(baseFolder, chosen);
}

QString Copy_Folder_Offered(const QString &writers, const QString &lastCopy) {
    return lastCopy.isEmpty() ? writers : lastCopy;
}

CopyOffer Offer_Copy_Folder(const QString &writers, const QString &ownChosen, const QString &lastCopy) {
    // No copy written from the window yet: the first press of the run.
    const bool first = lastCopy.isEmpty();
    const QString folder = Copy_Folder_Offered(writers, lastCopy);
    // Only the first press with no folder chosen may create one; Folder_Exists is checked first so
    // an existing folder is left alone.
    if (first && ownChosen.isEmpty() && !app::Folder_Exists(folder) && !makePrivateFolder(folder))
        throw Failure(QStringLiteral("Unable to create the folder ") + displayPath(folder));
    return {folder, first};
}

QStringList Folders_Written_Into(const QString &writers, const QString &lastCopy) {
    QStringList folders{writers};
    if (!lastCopy.isEmpty())
        folders << lastCopy;
    return folders;
}

QString ownFolderProblem(const QString &folder) {
    if (folder.isEmpty())
        return QString();
    struct stat st {};
    // stat follows links, so a link to a folder counts as a folder here.
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? QString()
                                   : QStringLiteral("%1, named for this computer's cross-check files, is not a folder")
                                         .arg(displayPath(folder));
    // errno is copied at once, before any further call can overwrite it.
    const int error = errno;
    // ENOTDIR covers a path whose part above is a file, which is told as missing too.
    if (error == ENOENT || error == ENOTDIR)
        return QStringLiteral("The folder %1 for this computer's cross-check files does not exist")
            .arg(displayPath(folder));
    // There, but this account may not look: told so, not as missing.
    return QStringLiteral("The folder %1 for this computer's cross-check files can't be looked at: %2. This account "
                          "may not enter it or a folder above it")
        .arg(displayPath(folder), systemErrorText(error));
}

QString compareFileNotWrittenText(const QString &folder, const QString &cause, bool placingsSaved) {
    const QString where = folder.isEmpty() ? QStringLiteral("written: no folder was given")
                                           : QStringLiteral("written into the folder %1").arg(displayPath(folder));
    const QString text = placingsSaved
                             ? QStringLiteral("The placings are saved, but the cross-check file could not be %1.")
                             : QStringLiteral("Your changes are not saved, and the cross-check file could not be %1.");
    // The cause, when given, follows on its own CR LF line.
    return text.arg(where) + (cause.isEmpty() ? QString() : QStringLiteral("\r\n") + cause);
}

} // namespace tr::crosscheck
