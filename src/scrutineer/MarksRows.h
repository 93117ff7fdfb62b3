#pragma once
// An event's marks rows kept in step with its entries, dance by dance: what
// the graded and the three-judge windows share. Logic only.

#include "platform/Database.h"
#include "platform/Failure.h"
#include "scrutineer/Prizes.h"

#include <QString>

#include <set>
#include <vector>

namespace tr::scrut {

struct MarksRowsSynced {
    bool removed = false; // rows of a dancer no longer in the event went
    std::set<int> gone;   // dancers entered whose competitor record is gone
};

// Brings the event's rows in `table` in line with its entries, in one
// transaction: every dancer entered gets an unmarked row in each of
// `danceIds` he has none in (a dance added to the category, a late entry, a
// backup whose rows have gaps), so each dance lists every dancer. A dancer
// taken out of the event, or whose record is gone, loses his rows in every
// dance. Rows of a dance no longer among `danceIds` stay, so its marks come
// back with it; marks are never touched otherwise. Other events are never
// touched.
MarksRowsSynced Sync_Event_Marks_Rows(tr::Database &db, MarksTable table, int competitionId, const QString &eventCode,
                                      const std::vector<int> &danceIds);

// What a save tells after its own first sentence when the marks row of
// `competitorId` in `danceId` is no longer stored: the dancer (number and
// name, while his record is there) and the dance by name, and the way out,
// choosing the event again.
QString Marks_Row_Gone_Text(tr::Database &db, int competitionId, int danceId, int competitorId);

// A dance of an event chosen that can't be shown (no marks row, or the
// event's dances changed since it was chosen), told in its own words: why.
class DanceNotShown : public tr::Failure {
public:
    using Failure::Failure;
};

} // namespace tr::scrut
