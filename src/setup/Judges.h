#pragma once
// The judges of a competition: reading, adding, writing back and deleting
// them with their dance assignments.

#include "platform/Database.h"

#include <QString>

namespace tr::setup {

// id, forename, surname of the competition's judges, in the engine's order.
extern const char *const kJudgesQuery;

// Inserts a judge as typed and returns its id.
qint64 insertJudge(Database &db, int competitionId, const QString &forename, const QString &surname);

// Writes a judge back by its id; judges of other competitions are never touched.
void updateJudge(Database &db, int competitionId, qint64 judgeId, const QString &forename, const QString &surname);

// Deletes the judge's assignments (judges_results_judges) in the competition.
// An empty or non-numeric id deletes nothing.
void Delete_Judge_Results(Database &db, int competitionId, const QString &judgeId);

// Deletes a judge and its assignments in one transaction.
void deleteJudge(Database &db, int competitionId, qint64 judgeId);

} // namespace tr::setup
