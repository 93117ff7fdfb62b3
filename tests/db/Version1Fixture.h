#pragma once
// A competition database as the first version left it, written out by hand:
// no db_version, no tables or columns that later versions added, competitors
// with the old teacher column, marks tables with the old orderby.
#include "platform/Database.h"

#include <QString>

namespace trtest {

// Creates Tallyreel.mdb in `folder` (ending in "/") at version "1" with a few rows:
// competition 1 "Cowal Gathering", event "P1", competitor 101 (teacher "Mrs Reid"),
// marks for dance 1, and two dances in category "H".
tr::Database makeVersion1Database(const QString &folder);

} // namespace trtest
