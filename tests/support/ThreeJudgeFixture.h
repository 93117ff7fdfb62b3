#pragma once
// A competition in a temporary database with helpers to enter three-judge
// marks, dance results and judges' placings, and to read result rows back as
// text for row-by-row comparison.

#include "TestDb.h"

#include "scrutineer/Progress.h"

#include <QStringList>
#include <QVariant>

#include <ostream>
#include <vector>

// Readable failure output for compared rows.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace trtest {

class ThreeJudgeDb : public TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        comp = addCompetition(db());
    }

    // An event of `category` whose category holds `dances` in that order.
    void addEvent(const QString &code, const QString &category, const std::vector<int> &dances = {1, 2, 3, 4},
                  int competitionId = 0) {
        const int c = competitionId ? competitionId : comp;
        db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                                 "no_prizes, no_overall_prizes) VALUES (?, ?, ?, ?, 6, 6)"),
                  {c, code + QStringLiteral(" years"), code, category});
        int order = 1;
        for (int d : dances)
            db().exec(QStringLiteral("INSERT OR IGNORE INTO category_dances (competition_id, category_id, dance_id, "
                                     "orderby) VALUES (?, ?, ?, ?)"),
                      {c, category, d, order++});
    }

    // One competitor's three marks in a dance (a null QVariant: no mark).
    void mark(const QString &event, int dance, int competitor, const QVariant &m1, const QVariant &m2 = {},
              const QVariant &m3 = {}, int competitionId = 0) {
        db().exec(QStringLiteral("INSERT INTO judges_results (competition_id, group_id, dance_id, competitor_id, "
                                 "points_awarded1, points_awarded2, points_awarded3) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {competitionId ? competitionId : comp, event, dance, competitor, m1, m2, m3});
    }

    // A dance result row as the dance calculation would leave it.
    void danceResult(const QString &event, int dance, int competitor, int points, double total, int placing = 1) {
        db().exec(QStringLiteral("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, "
                                 "competitor_id, points, total_dance_points, placing, tie) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ' ')"),
                  {comp, event, dance, competitor, points, total, placing});
    }

    // One judge's placing row.
    void judgePlacing(const QString &event, int dance, int judge, int competitor, int points, int placing = 1) {
        db().exec(QStringLiteral("INSERT INTO dance_results (competition_id, group_id, dance_id, result_no, "
                                 "competitor_id, points, placing) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {comp, event, dance, judge, competitor, points, placing});
    }

    static QString text(const QVariant &v) {
        if (v.isNull())
            return QStringLiteral("NULL");
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 15);
        if (v.typeId() == QMetaType::QString)
            return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
        return v.toString();
    }

    // Rows of a query, each as its values joined by "|".
    QStringList rows(const QString &sql, const tr::Params &params = {}) {
        return trtest::queryRows(db(), sql, params, text);
    }

    // Every row of a table, sorted: a snapshot to compare before and after.
    QStringList table(const QString &name) {
        QStringList all = rows(QStringLiteral("SELECT * FROM ") + name);
        all.sort();
        return all;
    }

    QStringList resultTables() {
        QStringList all;
        for (const char *t : {"dance_results", "overall_dance_results", "highland_results", "tie_break"})
            all << QString::fromLatin1(t) + QLatin1Char(':') + table(QString::fromLatin1(t)).join(QLatin1Char(';'));
        return all;
    }

    int comp = 0;
    tr::scrut::NoProgress noProgress;
};

} // namespace trtest
