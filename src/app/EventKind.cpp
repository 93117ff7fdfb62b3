#include "app/EventKind.h"

namespace tr::app {

namespace {

// SQL's upper() changes ASCII letters alone: so does this, so that a code
// is of one kind in both.
bool sameCode(const QString &category, QLatin1String code) {
    if (category.size() != code.size())
        return false;
    for (qsizetype i = 0; i < category.size(); ++i) {
        const char16_t c = category.at(i).unicode();
        const char16_t upper = c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
        if (upper != char16_t(code.at(i).unicode()))
            return false;
    }
    return true;
}

} // namespace

EventKind Event_Kind(const QString &category) {
    if (sameCode(category, QLatin1String("C")))
        return EventKind::Championship;
    if (sameCode(category, QLatin1String("PS")))
        return EventKind::Premiership;
    return EventKind::Graded;
}

QString Event_Kind_Sql(EventKind kind) {
    switch (kind) {
    case EventKind::Championship:
        return QStringLiteral("upper(category) = 'C'");
    case EventKind::Premiership:
        return QStringLiteral("upper(category) = 'PS'");
    case EventKind::Graded:
        break;
    }
    return QStringLiteral("upper(category) NOT IN ('C', 'PS')");
}

} // namespace tr::app
