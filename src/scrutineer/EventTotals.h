#pragma once
// Totalling events outside their scrutineering windows: whatever changes the
// dances an event counts (its category's dances, its category) totals it again
// at once, in the same transaction, so every reader of the stored placings
// (the windows' grids and sheets, the results pages, the trophy sheets, the
// cross-check file) counts the dances the category holds now. Logic only.

#include "platform/Database.h"

#include <QString>

namespace tr::scrut {

// Totals the event as choosing it in its scrutineering window does: its marks
// rows in step with its entries, the fewer-than-six rule, every dance of
// Dances_Of_Event placed and the event totalled, with no display. A
// premiership whose category doesn't hold four dances is not placed: its
// placings go, its marks stay. An event with neither marks rows nor placings,
// or of no category, is left as it is. Inside the caller's transaction;
// throws the total's failure with nothing changed.
void Total_Event(tr::Database &db, int competitionId, const QString &eventCode);

// Total_Event for every event of the competition whose category is `category`.
void Total_Category_Events(tr::Database &db, int competitionId, const QString &category);

} // namespace tr::scrut
