/*
 * Turns a system error number, or the write stop a Failure carries, into text a user can read
 * after a window's message.
 */
#include "platform/Failure.h"

#include <QFileInfo>

#include <system_error>

namespace tr {

QString systemErrorText(int err) {
    return QString::fromLocal8Bit(std::error_code(err, std::generic_category()).message());
}

QString writeStopNote(const std::exception &e) {
    // Only a Failure carries a write stop, so any other exception gets an empty note.
    const auto *f = dynamic_cast<const Failure *>(&e);
    if (!f)
        return QString();
    switch (f->writeStop()) {
    case WriteStop::None:
        break;
    case WriteStop::DiskFull:
        // For a full disk the note names the folder holding the stopped file, not the file itself.
        return QStringLiteral("The disk holding %1 is full: make room on it, then try again.")
            .arg(QFileInfo(f->stoppedFile()).absolutePath());
    case WriteStop::ReadOnly:
        return QStringLiteral("%1 can't be written: the file, its folder or its disk is read-only, or you may not "
                              "change them.")
            .arg(f->stoppedFile());
    }
    return QString();
}

} // namespace tr
