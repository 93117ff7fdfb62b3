/*
 * Inline helpers that insert the rows trophy and line-up tests read: events, dance categories,
 * dancers, dance results, excluded event-dance pairs and trophies. Each only inserts, keyed by the
 * competition id passed in. rows reads query results back as "a|b" text.
 */
#pragma once
// A competition with events, dance categories, dancers and dance results, as
// the trophy and line-up tests need them.
#include "TestDb.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>
#include <vector>

namespace pubtest {

// title defaults to a null QVariant, which leaves championship_title NULL.
inline void addEvent(tr::Database &db, int competitionId, const QString &code, const QString &name,
                     const QString &category, const QVariant &title = QVariant()) {
    db.exec(QStringLiteral("INSERT INTO age_groups (competition_id, competition_group_id, age_group, category, "
                           "championship_title) VALUES (?, ?, ?, ?, ?)"),
            {competitionId, code, name, category, title});
}

// A dance category of the competition holding `dances` in that order.
inline void addCategory(tr::Database &db, int competitionId, const QString &code, const std::vector<int> &dances) {
    // The category's name is its code.
    db.exec(QStringLiteral("INSERT INTO categories (competition_id, category_id, category) VALUES (?, ?, ?)"),
            {competitionId, code, code});
    // orderby counts from 1 in list order: {4, 2} gives dance 4 order 1 and dance 2 order 2.
    int order = 0;
    for (int d : dances)
        db.exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) "
                               "VALUES (?, ?, ?, ?)"),
                {competitionId, code, d, ++order});
}

struct Dancer {
    int number;
    QString forename;
    QString surname;
    // A QVariant, so the teacher can be left NULL.
    QVariant teacher;
    // Entries past the fourth are ignored.
    QStringList custom; // custom1 to custom4; missing ones stay NULL
};

inline void addDancer(tr::Database &db, int competitionId, const Dancer &d) {
    // Five fixed parameters; the loop adds the four custom ones in column order.
    tr::Params p = {competitionId, d.number, d.forename, d.surname, d.teacher};
    for (int k = 0; k < 4; ++k)
        p.push_back(k < d.custom.size() && !d.custom[k].isNull() ? QVariant(d.custom[k]) : QVariant());
    db.exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, teacher, "
                           "custom1, custom2, custom3, custom4) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            p);
}

inline void addResult(tr::Database &db, int competitionId, const QString &event, int dance, int number, int points) {
    // One points row for an event, dance and dancer.
    db.exec(QStringLiteral("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, competitor_id, "
                           "points) VALUES (?, ?, ?, ?, ?)"),
            {competitionId, event, dance, number, points});
}

inline void excludePair(tr::Database &db, int competitionId, const QString &event, int dance) {
    // Records that the event has no dancers in that dance.
    db.exec(QStringLiteral("INSERT INTO dance_no_dancers (competition_id, group_id, dance_id) VALUES (?, ?, ?)"),
            {competitionId, event, dance});
}

// A trophy counting those events, dances and custom values.
inline int addTrophy(tr::Database &db, int competitionId, const QString &name, const QStringList &events,
                     const std::vector<int> &dances, const QStringList &values = {}) {
    // The new report's id, read back by lastInsertId, keys the group, dance and field rows below
    // it.
    db.exec(QStringLiteral("INSERT INTO custom_reports (competition_id, name) VALUES (?, ?)"), {competitionId, name});
    // The id is also returned, so tests can refer to the trophy.
    const int id = int(db.lastInsertId());
    for (const QString &e : events)
        db.exec(QStringLiteral("INSERT INTO custom_reports_groups (id, group_id) VALUES (?, ?)"), {id, e});
    for (int d : dances)
        db.exec(QStringLiteral("INSERT INTO custom_reports_dances (id, dance_id) VALUES (?, ?)"), {id, d});
    for (const QString &v : values)
        db.exec(QStringLiteral("INSERT INTO custom_reports_fields (id, fvalue) VALUES (?, ?)"), {id, v});
    return id;
}

// Rows of a query as "a|b" texts, NULL spelled out.
inline QStringList rows(tr::Database &db, const QString &sql, const tr::Params &params = {}) {
    // Non-NULL values use QVariant::toString, unlike the graded fixture's lines, which formats
    // through tr::formatValue.
    return trtest::queryRows(db, sql, params,
                             [](const QVariant &v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); });
}

} // namespace pubtest

// Readable texts in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
