#pragma once
// A competition with one event of each kind (graded, premiership,
// championship), six dancers in each and every mark in: for the tests that
// drive the three kinds of scrutineering window side by side.

#include "platform/Database.h"

#include <QString>

namespace trtest {

// One of the three events: its code, its age group (the graded event's whole
// text) and the surname its dancers print under.
struct KindEvent {
    QString code;
    QString ageGroup;
    QString surname;
};

struct EventsOfEachKind {
    KindEvent graded;
    KindEvent premiership; // "<age group> Premiership", dances 1 to 4
    KindEvent championship; // "<age group> Championship", dances 1 to 4
    // Whether each dancer's event is in competitors.group_id1 too, as entries
    // leave it.
    bool groupId1 = false;
};

// Adds the three events to `comp`, their dancers numbered from 1, 11 and 21,
// and their marks: graded dancer n gets 90 - n and 80 + n in dances 1 and 2;
// a three-judge dancer n gets 90 - n % 10, 80 + n % 10 and 90 - n % 10 from
// the three judges in each of the four dances.
void addEventsOfEachKind(tr::Database &db, int comp, const EventsOfEachKind &events);

} // namespace trtest
