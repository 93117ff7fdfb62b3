/*
 * Adds, rewrites and deletes the judges of a competition. Every update and delete is limited by
 * competition_id as well as judge_id. deleteJudge removes the judge's judges_results_judges rows
 * first and then the judge, in one transaction. A null forename or surname is stored as an empty
 * text.
 */
#include "setup/Judges.h"

namespace tr::setup {

const char *const kJudgesQuery = "SELECT judge_id, forename, surname FROM judges WHERE competition_id = ?";

qint64 insertJudge(Database &db, int competitionId, const QString &forename, const QString &surname) {
    db.exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, ?, ?)"),
            {competitionId, forename.isNull() ? QString(QLatin1String("")) : forename,
             surname.isNull() ? QString(QLatin1String("")) : surname});
    // The id is read straight after the insert, so it is the id given to this judge.
    return db.lastInsertId();
}

void updateJudge(Database &db, int competitionId, qint64 judgeId, const QString &forename, const QString &surname) {
    db.exec(QStringLiteral("UPDATE judges SET forename = ?, surname = ? WHERE judge_id = ? AND competition_id = ?"),
            {forename.isNull() ? QString(QLatin1String("")) : forename,
             surname.isNull() ? QString(QLatin1String("")) : surname, judgeId, competitionId});
}

// Only judges_results_judges rows in this competition are removed. Any other table that holds the
// judge id is left untouched here.
void Delete_Judge_Results(Database &db, int competitionId, const QString &judgeId) {
    bool ok = false;
    const qlonglong id = judgeId.trimmed().toLongLong(&ok);
    if (judgeId.isEmpty() || !ok)
        return;
    db.exec(QStringLiteral("DELETE FROM judges_results_judges WHERE competition_id = ? AND judge_id = ?"),
            {competitionId, id});
}

void deleteJudge(Database &db, int competitionId, qint64 judgeId) {
    Transaction tx(db);
    // The id goes through text and is parsed back inside Delete_Judge_Results, where an id that
    // does not parse deletes nothing.
    Delete_Judge_Results(db, competitionId, QString::number(judgeId));
    db.exec(QStringLiteral("DELETE FROM judges WHERE judge_id = ? AND competition_id = ?"), {judgeId, competitionId});
    tx.commit();
}

} // namespace tr::setup
