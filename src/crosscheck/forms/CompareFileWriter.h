#pragma once
// The cross-check file as the windows write it: through the one writer
// (Write_Compare_File), telling on the main window's bottom line where it
// went, or that it went nowhere.

#include "crosscheck/CompareFile.h"
#include "crosscheck/forms/RunFolders.h"

#include <QString>

namespace tr::crosscheck {

// Writes the event's cross-check file (Write_Compare_File) into `folder`,
// writersFolder() unless another is given, and says on the bottom line the
// file written; a failure says there that none was, then goes on to the
// caller. Returns the path written.
QString writeAndTellCompareFile(CheckKind kind, const QString &name, int competitionId, const QString &groupId,
                                const QString &folder = writersFolder());

// Says on the bottom line that no file of `name` was written into `folder`,
// so the line never goes on naming an earlier press's file.
void tellNoCompareFile(const QString &name, const QString &folder);

} // namespace tr::crosscheck
