/*
 * Reads and writes the judges assigned to one dance of a premiership event, in three places
 * numbered 1 to 3. Judge_List lists a competition's judges ordered by surname then forename.
 * Assign_Judge replaces the judge in one place inside a transaction and returns that judge's name.
 * Assigned_Judges reads the three places back, and Assigned_Judge_Names keeps only their names.
 */
#include "scrutineer/premiership/JudgeAssignment.h"

#include "app/Helpers.h"

#include <stdexcept>

namespace tr::scrut::premiership {

// The names are TEXT columns, so Full_Name reads them as stored (NULL as empty).
using tr::app::Full_Name;

std::vector<JudgeEntry> Judge_List(Database &db, int competitionId, bool surnameFirst) {
    std::vector<JudgeEntry> out;
    for (const Row &r : db.query(QStringLiteral("SELECT forename, surname, judge_id FROM judges "
                                                "WHERE competition_id = ? ORDER BY surname, forename"),
                                 {competitionId}))
        out.push_back({surnameFirst ? Full_Name(r[1], r[0]) : Full_Name(r[0], r[1]), int(r[2].toLongLong())});
    return out;
}

QString Assign_Judge(Database &db, int competitionId, const QString &eventCode, int danceId, int place,
                     int judgeId) {
    // Places outside 1..3 throw before the transaction opens, so nothing is written.
    if (place < 1 || place > 3)
        throw Failure("judge place out of range");
    Transaction tx(db);
    const auto judge = db.queryOne(QStringLiteral("SELECT forename, surname FROM judges WHERE judge_id = ?"),
                                   {judgeId});
    const Params slot{competitionId, eventCode, danceId, place};
    // Deleting the slot before inserting keeps one row per place when writes go through here.
    db.exec(QStringLiteral("DELETE FROM judges_results_judges WHERE competition_id = ? AND group_id = ? "
                           "AND dance_id = ? AND result_no = ?"),
            slot);
    db.exec(QStringLiteral("INSERT INTO judges_results_judges(competition_id, group_id, dance_id, result_no, "
                           "judge_id) VALUES (?, ?, ?, ?, ?)"),
            {competitionId, eventCode, danceId, place, judgeId});
    tx.commit();
    // An unknown judge_id still gets its row stored and committed, but the returned name is empty.
    return judge ? Full_Name((*judge)[0], (*judge)[1]) : QString();
}

std::array<AssignedJudge, 3> Assigned_Judges(Database &db, int competitionId, const QString &eventCode, int danceId) {
    std::array<AssignedJudge, 3> judges;
    // Only places 1 to 3 are read, so place 2 lands at index 1. If a place has several rows,
    // ordering by rowid lets the last stored one overwrite the earlier ones. A place with no row
    // keeps a default AssignedJudge.
    for (const Row &r : db.query(QStringLiteral("SELECT r.result_no, j.forename, j.surname, j.judge_id "
                                                "FROM judges j, judges_results_judges r "
                                                "WHERE j.competition_id = r.competition_id "
                                                "AND j.judge_id = r.judge_id AND r.group_id = ? "
                                                "AND r.dance_id = ? AND r.competition_id = ? "
                                                "AND r.result_no BETWEEN 1 AND 3 ORDER BY r.result_no, r.rowid"),
                                 {eventCode, danceId, competitionId}))
        judges[size_t(r[0].toInt() - 1)] = {int(r[3].toLongLong()), Full_Name(r[1], r[2])};
    return judges;
}

std::array<QString, 3> Assigned_Judge_Names(Database &db, int competitionId, const QString &eventCode,
                                            int danceId) {
    std::array<QString, 3> names;
    const auto judges = Assigned_Judges(db, competitionId, eventCode, danceId);
    for (size_t k = 0; k < judges.size(); ++k)
        names[k] = judges[k].name;
    return names;
}

} // namespace tr::scrut::premiership
