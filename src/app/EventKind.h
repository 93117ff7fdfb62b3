#pragma once
// What kind of event a category makes: "C" a championship, "PS" a
// premiership, any other code a graded event. Codes compare without regard
// to the case of their letters (a restored or edited file may hold "ps"),
// the same in C++ and in SQL. The one reading of it, for the totals, the
// windows, the results pages and the cross-check file alike. Logic only.

#include <QString>

namespace tr::app {

enum class EventKind { Graded, Premiership, Championship };

EventKind Event_Kind(const QString &category);

// A premiership or a championship: three judges mark every dance.
inline bool Is_Three_Judge(EventKind kind) { return kind != EventKind::Graded; }
inline bool Is_Three_Judge(const QString &category) { return Is_Three_Judge(Event_Kind(category)); }

// The SQL test of an age_groups row's `category` for a kind, to put after
// WHERE ... AND. Its texts are this file's own; a NULL category is of no kind.
QString Event_Kind_Sql(EventKind kind);

} // namespace tr::app
