#include "app/EventKind.h"

#include "platform/Database.h"

namespace tr::app {

// The names' one case rule, as the database's NOCASE columns compare.
EventKind Event_Kind(const QString &category) {
    const QString key = tr::noCaseKey(category);
    if (key == tr::noCaseKey(QStringLiteral("C")))
        return EventKind::Championship;
    if (key == tr::noCaseKey(QStringLiteral("PS")))
        return EventKind::Premiership;
    return EventKind::Graded;
}

// `category` is a NOCASE column: = and IN compare by the same rule.
QString Event_Kind_Sql(EventKind kind) {
    switch (kind) {
    case EventKind::Championship:
        return QStringLiteral("category = 'C'");
    case EventKind::Premiership:
        return QStringLiteral("category = 'PS'");
    case EventKind::Graded:
        break;
    }
    return QStringLiteral("category NOT IN ('C', 'PS')");
}

} // namespace tr::app
