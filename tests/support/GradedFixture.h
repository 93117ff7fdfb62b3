/*
 * Inline helpers that write graded-event rows straight into the test database for a given
 * competition id, and read rows back as text. setDances and setMark delete before they insert, so
 * calling them again replaces earlier rows instead of adding more. addEvent and addDancer only
 * insert.
 */
#pragma once
// Graded events for the scrutineering tests: events, their dances, dancers
// and entries, marks, and table rows as printable lines.

#include "TestDb.h"

#include "platform/NumberFormat.h"

#include <QStringList>

#include <vector>

namespace trtest::graded {

// Defaults for the age_groups columns addEvent fills: category G, order 1, six prizes, split "N",
// dancer order "A", inc_t_fling "Y".
struct EventDef {
    QString code;
    QString name;
    QVariant category = QStringLiteral("G");
    int orderby = 1;
    int noPrizes = 6;
    QString split = QStringLiteral("N");
    QString dancerOrder = QStringLiteral("A");
    QString incTFling = QStringLiteral("Y");
};

// no_overall_prizes is always 6 here: the SQL fixes it rather than taking it from EventDef.
inline void addEvent(tr::Database &db, int comp, const EventDef &e) {
    db.exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, orderby, "
                           "no_prizes, split_overalls, no_overall_prizes, dancer_order, inc_t_fling) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, 6, ?, ?)"),
            {comp, e.name, e.code, e.category, e.orderby, e.noPrizes, e.split, e.dancerOrder, e.incTFling});
}

// orderby follows position in the list: {3, 1} gives dance 3 order 1 and dance 1 order 2.
inline void setDances(tr::Database &db, int comp, const QString &category, const std::vector<int> &danceIds) {
    db.exec(QStringLiteral("DELETE FROM category_dances WHERE competition_id = ? AND category_id = ?"), {comp, category});
    for (size_t i = 0; i < danceIds.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) "
                               "VALUES (?, ?, ?, ?)"),
                {comp, category, danceIds[i], int(i) + 1});
}

// Dancer `number` ("Dancer" and "No <number>"), entered in `events`.
inline void addDancer(tr::Database &db, int comp, int number, const QStringList &events,
                      const QVariant &registered = 1) {
    // Dancer 7 is "Dancer" "No 7"; registered defaults to 1.
    db.exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, registered) "
                           "VALUES (?, ?, 'Dancer', ?, ?)"),
            {comp, number, QStringLiteral("No %1").arg(number), registered});
    // One competitor_groups row per event code; an empty list leaves the dancer entered in
    // nothing.
    for (const QString &e : events)
        db.exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) VALUES (?, ?, ?)"),
                {comp, number, e});
}

// Deleting first keeps at most one row per event, dance and dancer. Only points_awarded1 is set.
inline void setMark(tr::Database &db, int comp, const QString &code, int dance, int dancer, const QVariant &mark) {
    db.exec(QStringLiteral("DELETE FROM comp_judges_results WHERE competition_id = ? AND group_id = ? AND dance_id = ? "
                           "AND competitor_id = ?"),
            {comp, code, dance, dancer});
    db.exec(QStringLiteral("INSERT INTO comp_judges_results (competition_id, group_id, dance_id, competitor_id, "
                           "points_awarded1) VALUES (?, ?, ?, ?, ?)"),
            {comp, code, dance, dancer, mark});
}

// The Under 12 ("U12") marks of the window tests: dancers 1 to 7 in dances
// 1 and 2, two tied in dance 1.
inline void markUnder12(tr::Database &db, int comp) {
    // Index n - 1 holds dancer n's mark: dancers 2 and 3 both have 85 in dance 1.
    const int dance1[] = {90, 85, 85, 80, 70, 60, 50};
    const int dance2[] = {70, 75, 80, 85, 90, 95, 60};
    for (int n = 1; n <= 7; ++n) {
        setMark(db, comp, QStringLiteral("U12"), 1, n, dance1[n - 1]);
        setMark(db, comp, QStringLiteral("U12"), 2, n, dance2[n - 1]);
    }
}

// Rows as "a|b|c", NULL as "NULL".
inline QStringList lines(tr::Database &db, const QString &sql, const tr::Params &params = {}) {
    // Each non-NULL value goes through tr::formatValue; NULL becomes the text "NULL", so it stays
    // apart from an empty text.
    return trtest::queryRows(db, sql, params,
                             [](const QVariant &v) { return v.isNull() ? QStringLiteral("NULL") : tr::formatValue(v); });
}

} // namespace trtest::graded
