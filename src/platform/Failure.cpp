#include "platform/Failure.h"

#include <QFileInfo>

namespace tr {

QString writeStopNote(const std::exception &e) {
    const auto *f = dynamic_cast<const Failure *>(&e);
    if (!f)
        return QString();
    switch (f->writeStop()) {
    case WriteStop::None:
        break;
    case WriteStop::DiskFull:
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
