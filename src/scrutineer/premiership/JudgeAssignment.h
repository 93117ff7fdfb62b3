#pragma once
// The three judge places of a three-judge dance: who may be chosen, storing a
// choice at once, and the names the marks grid heads its columns with.

#include "platform/Database.h"

#include <QString>

#include <array>
#include <vector>

namespace tr::scrut::premiership {

struct JudgeEntry {
    QString text; // as listed: surname first when the setting says so
    int judgeId = 0;
};

// The competition's judges by surname, then forename.
std::vector<JudgeEntry> Judge_List(tr::Database &db, int competitionId, bool surnameFirst);

// Stores `judgeId` in place 1, 2 or 3 of the dance, replacing that place's
// earlier judge, in one transaction. Returns the judge's heading name
// (forename, blank, surname).
QString Assign_Judge(tr::Database &db, int competitionId, const QString &eventCode, int danceId, int place,
                     int judgeId);

struct AssignedJudge {
    int judgeId = 0; // 0: the place has no judge
    QString name;    // the heading: forename, blank, surname
};

// The judges of places 1 to 3 of the dance.
std::array<AssignedJudge, 3> Assigned_Judges(tr::Database &db, int competitionId, const QString &eventCode,
                                             int danceId);

// The headings of places 1 to 3: forename and surname of each assigned judge,
// empty for a place without one.
std::array<QString, 3> Assigned_Judge_Names(tr::Database &db, int competitionId, const QString &eventCode,
                                            int danceId);

} // namespace tr::scrut::premiership
