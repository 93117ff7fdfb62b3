#pragma once
// What the competition chooser lists and what choosing reads, and the count
// behind the main window's current-competition gate.

#include "platform/Database.h"

#include <QString>

#include <optional>
#include <vector>

namespace tr::app {

struct CompetitionItem {
    QString text; // name, one space, date as stored
    int id = 0;
};

struct CompetitionInfo {
    QString name;
    QString date;
};

// The competitions in the order the chooser lists them: names ascending,
// a name's dates descending. A missing name or date counts as empty text.
std::vector<CompetitionItem> Load_Competitions(Database &db);

// Name and date of one competition; nothing when it no longer exists.
std::optional<CompetitionInfo> Read_Competition(Database &db, int competitionId);

int Count_Competitions(Database &db);

} // namespace tr::app
