/*
 * Fixture the publishing tests derive from. SetUp adds a competition to the AppDb database, makes
 * it the current competition in the app state, then fills in events, competitors, judges and
 * results through insert helpers that all key their rows on id_. Tests change that state or add
 * rows before writing pages, and TearDown resets the app state before the database base tears
 * down. siteFolder and competition() tell tests where pages land and what they are written for,
 * while readFile and page let expected pages be compared byte for byte.
 */
#pragma once
// A small hand-made competition with results in every table the pages read:
// an unsplit graded event (G1), a split one (G2) with a tie at first overall,
// a premiership (P1) and a championship (C1) with two judges, one judge
// number of a dance left without a judge.

#include "TestDb.h"
#include "app/State.h"
#include "publishing/Publishing.h"

#include <QFile>

namespace pubtest {

// The hidden letters of every expected page.
inline const char *H = "<SPAN class=no>x</SPAN>";
// Handed to every window and writer as the letter source; H's span holds the same letter, so
// expected pages can be built from H.
inline QChar fixedLetter() { return QLatin1Char('x'); }

// Every row the helpers insert carries id_, so a test that switches id_ to another competition
// writes into that one instead.
class Competition : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        // The date given here is the one the expected page heads carry, and the name is the folder
        // siteFolder() defaults to.
        id_ = trtest::addCompetition(db(), QStringLiteral("Test Games"), QStringLiteral("01/06/2026"));
        tr::app::Current_Competition_Id = qint16(id_);
        tr::app::Current_Competition_Name = QStringLiteral("Test Games");
        tr::app::Current_Competition_Date = QStringLiteral("01/06/2026");
        // The fifth argument is the championship title; with none, the label the windows show is a
        // space and then the age group, e.g. " Under 8", while P1 shows as "Premier Open".
        event("G1", "Under 8", "G", "N", QVariant());
        event("G2", "Under 12", "G", "Y", QVariant());
        event("P1", "Open", "PS", "N", QStringLiteral("Premier"));
        // A premiership is placed only while its category holds four dances.
        for (int dance = 1; dance <= 4; ++dance)
            exec("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) VALUES (?, 'PS', ?, ?)",
                 {id_, dance, dance});
        event("C1", "Adult", "C", "N", QStringLiteral("Scottish"));
        // The group lists are padded with nulls to eight columns by competitor().
        competitor(1, "Amy", "Reid", "Perth", {"G1", "G2", "C1"});
        competitor(2, "Beth", "Ross", "Crieff", {"G1", "G2", "C1"});
        competitor(3, "Cara", "Lee", "Oban", {"C1"});
        // Judge ids come from the inserts and are kept for assign and for tests that delete a
        // judge.
        ann_ = judge("Ann", "Bell");
        don_ = judge("Don", "Muir");

        // G1: overall only, two dances.
        result("overall_results", "G1", 1, 1, "");
        result("overall_results", "G1", 2, 2, "");
        // danceResult(code, dance, dancer, placing, points): Amy wins dance 1 and Beth wins dance
        // 2, as the G1 page shows.
        danceResult("G1", 1, 1, 1, 3);
        danceResult("G1", 1, 2, 2, 2);
        danceResult("G1", 2, 2, 1, 3);
        danceResult("G1", 2, 1, 2, 2);
        // G2: split, tied first overall.
        highland("G2", 1, 1, 6, 6);
        highland("G2", 2, 2, 4, 4);
        result("national_results", "G2", 2, 1, "");
        // Both rows carry "=", which the G2 page shows as "1=)".
        result("overall_results", "G2", 1, 1, "=");
        result("overall_results", "G2", 2, 1, "=");
        danceResult("G2", 1, 1, 1, 3);
        // Dance 8 is the one the G2 page heads Scottish Lilt.
        danceResult("G2", 8, 2, 1, 3);
        danceResult("G2", 8, 1, 2, 2);
        // P1: an event result and nothing else.
        highland("P1", 2, 1, 5, 5);
        highland("P1", 1, 2, 3, 3);
        // C1: two dances, judge 2 of the Sword Dance has no judge.
        highland("C1", 1, 1, 10, 12.5);
        highland("C1", 2, 2, 8, 9);
        danceResult("C1", 1, 1, 1, 137);
        danceResult("C1", 1, 2, 2, 91);
        danceResult("C1", 2, 2, 1, 137);
        danceResult("C1", 2, 1, 2, 91);
        // Ann judges result 1 of both dances and Don judges result 2 of dance 1; result 2 of dance
        // 2 gets no judge, which the pages show as " - ".
        assign("C1", 1, 1, ann_);
        assign("C1", 1, 2, don_);
        assign("C1", 2, 1, ann_);
        judgePlacing("C1", 1, 1, 1, 1);
        judgePlacing("C1", 1, 1, 2, 2);
        judgePlacing("C1", 1, 2, 2, 1);
        judgePlacing("C1", 1, 2, 1, 2);
        judgePlacing("C1", 2, 1, 2, 1);
        judgePlacing("C1", 2, 1, 1, 2);
        // A placing still exists under the unjudged result, so its column is written even without
        // a judge.
        judgePlacing("C1", 2, 2, 2, 1);
    }
    void TearDown() override {
        // The current competition state is reset before the database goes, so no later test
        // inherits a name or id set here.
        tr::app::Reset_State();
        AppDb::TearDown();
    }

    // Name and date are read from the app state at call time, so a test that renames the
    // competition changes both the page heads and the folder.
    tr::publishing::Competition competition() const {
        return {id_, tr::app::Current_Competition_Name, tr::app::Current_Competition_Date};
    }
    // Ends in a slash so file names can be appended directly: siteFolder() is folder() +
    // "Html/Test Games/".
    QString siteFolder(const QString &name = QStringLiteral("Test Games")) const {
        return folder() + QStringLiteral("Html/") + name + QLatin1Char('/');
    }
    // An unreadable file becomes a marker naming its path, so a failed comparison shows which file
    // was absent rather than an empty array.
    static QByteArray readFile(const QString &path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<missing ") + path.toUtf8() + ">";
        return f.readAll();
    }
    // An expected page: its text, then CR LF.
    static QByteArray page(const std::string &text) { return QByteArray::fromStdString(text + "\r\n"); }

    void exec(const char *sql, const tr::Params &p) { db().exec(QString::fromLatin1(sql), p); }
    void event(const char *code, const char *name, const char *category, const char *split, const QVariant &title) {
        exec("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, no_prizes, "
             "split_overalls, championship_title) VALUES (?, ?, ?, ?, 6, ?, ?)",
             {id_, name, code, category, split, title});
    }
    // Pads groups with nulls to eight so the thirteen placeholders always receive thirteen values;
    // entries past eight are dropped by the resize.
    void competitor(int number, const char *forename, const char *surname, const char *town,
                    std::vector<const char *> groups) {
        groups.resize(8, nullptr);
        tr::Params p{id_, number, forename, surname, town};
        for (const char *g : groups)
            p.push_back(g ? QVariant(QString::fromUtf8(g)) : QVariant());
        exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname, town, group_id1, group_id2, "
             "group_id3, group_id4, group_id5, group_id6, group_id7, group_id8) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
             p);
    }
    int judge(const char *forename, const char *surname) {
        exec("INSERT INTO judges (competition_id, forename, surname) VALUES (?, ?, ?)", {id_, forename, surname});
        // The new judge's id, used by assign and by tests that delete that judge.
        return int(db().lastInsertId());
    }
    void result(const char *table, const char *code, int dancer, int placing, const char *tie) {
        // The table name is formatted into the statement text because placeholders bind values
        // only.
        db().exec(QStringLiteral("INSERT INTO %1 (competition_id, group_id, competitor_id, placing, tie) "
                                 "VALUES (?, ?, ?, ?, ?)").arg(QLatin1String(table)),
                  {id_, code, dancer, placing, tie});
    }
    void highland(const char *code, int dancer, int placing, double dancePoints, double judgesPoints) {
        exec("INSERT INTO highland_results (competition_id, group_id, competitor_id, placing, tie, dance_points, "
             "total_dance_points) VALUES (?, ?, ?, ?, '', ?, ?)",
             {id_, code, dancer, placing, dancePoints, judgesPoints});
    }
    void danceResult(const char *code, int dance, int dancer, int placing, int points) {
        exec("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, competitor_id, points, placing, "
             "tie) VALUES (?, ?, ?, ?, ?, ?, '')",
             {id_, code, dance, dancer, points, placing});
    }
    void assign(const char *code, int dance, int resultNo, int judgeId) {
        exec("INSERT INTO judges_results_judges (competition_id, group_id, dance_id, result_no, judge_id) "
             "VALUES (?, ?, ?, ?, ?)",
             {id_, code, dance, resultNo, judgeId});
    }
    void judgePlacing(const char *code, int dance, int resultNo, int dancer, int placing) {
        exec("INSERT INTO dance_results (competition_id, group_id, dance_id, result_no, competitor_id, placing) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {id_, code, dance, resultNo, dancer, placing});
    }

    // Reassigned by tests that switch to a competition of their own.
    int id_ = 0;
    int ann_ = 0, don_ = 0;
};

} // namespace pubtest
