/*
 * Builds the three-kind competition in one pass. The graded event goes in through the graded
 * fixture's helpers, and the premiership and championship events go in by direct inserts into
 * age_groups. Then each event gets six dancers with their entries and marks. Graded marks go to
 * comp_judges_results, one mark per dance. Three-judge marks go to judges_results, three judges'
 * points per dance.
 */
#include "EventsOfEachKind.h"

#include "GradedFixture.h"

namespace trtest {

void addEventsOfEachKind(tr::Database &db, int comp, const EventsOfEachKind &events) {
    using namespace trtest::graded;
    addEvent(db, comp, {events.graded.code, events.graded.ageGroup});
    // Category G gets dances 1 and 2, and both three-judge categories get dances 1 to 4; setDances
    // replaces any earlier list for the category.
    setDances(db, comp, QStringLiteral("G"), {1, 2});
    for (const char *cat : {"PS", "C"})
        setDances(db, comp, QLatin1String(cat), {1, 2, 3, 4});
    // One insert gives both rows. Their categories, PS and C, are the ones whose dances were just
    // set.
    db.exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                           "championship_title, orderby, no_overall_prizes) VALUES (?, ?, ?, 'PS', "
                           "'Premiership', 1, 6), (?, ?, ?, 'C', 'Championship', 1, 6)"),
            {comp, events.premiership.ageGroup, events.premiership.code, comp, events.championship.ageGroup,
             events.championship.code});
    // Starting numbers 1, 11 and 21 give dancers 1-6, 11-16 and 21-26, so no two events share a
    // number.
    const struct {
        const KindEvent &event;
        int from;
    } numbered[] = {{events.graded, 1}, {events.premiership, 11}, {events.championship, 21}};
    for (const auto &[e, from] : numbered)
        for (int n = from; n < from + 6; ++n) {
            db.exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, town, "
                                   "registered, group_id1) VALUES (?, ?, 'Łucja', ?, 'Oban', 1, ?)"),
                    {comp, n, e.surname, events.groupId1 ? QVariant(e.code) : QVariant()});
            db.exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                   "VALUES (?, ?, ?)"),
                    {comp, n, e.code});
            // Only the graded event starts at 1. Dancer 3 gets 87 in dance 1 and 83 in dance 2.
            if (from == 1) {
                setMark(db, comp, e.code, 1, n, 90 - n);
                setMark(db, comp, e.code, 2, n, 80 + n);
                continue;
            }
            // n % 10 gives dancers 11 and 21 the same marks, 89, 81 and 89, so the same place in
            // either three-judge event scores alike.
            for (int d = 1; d <= 4; ++d)
                db.exec(QStringLiteral("INSERT INTO judges_results (competition_id, group_id, dance_id, "
                                       "competitor_id, points_awarded1, points_awarded2, points_awarded3) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        {comp, e.code, d, n, 90 - n % 10, 80 + n % 10, 90 - n % 10});
        }
}

} // namespace trtest
