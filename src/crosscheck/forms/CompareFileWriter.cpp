/*
 * Writes an event's cross-check file and always reports the result on the main window's bottom
 * line: the path on success, or the name and folder when nothing was written.
 */
#include "crosscheck/forms/CompareFileWriter.h"

#include "app/State.h"
#include "ui/forms/ChildWindow.h"

namespace tr::crosscheck {

QString writeAndTellCompareFile(CheckKind kind, const QString &name, int competitionId, const QString &groupId,
                                const QString &folder) {
    try {
        const QString path =
            Write_Compare_File(kind, name, app::Data_Folder, app::Db_Password, competitionId, groupId, folder);
        tr::ui::tellOnBottomLine(QStringLiteral("Cross-check file written: %1").arg(path));
        return path;
    } catch (...) {
        tellNoCompareFile(name, folder);
        throw;
    }
}

void tellNoCompareFile(const QString &name, const QString &folder) {
    tr::ui::tellOnBottomLine(
        QStringLiteral("No cross-check file was written for %1 into the folder %2.").arg(name, folder));
}

} // namespace tr::crosscheck
