#pragma once
// What a scrutineering window's results were placed from when it chose its
// event: the event's category and the settings its placings follow, and the
// dancers entered. Another window may change any of them while the event
// is shown (the Events or Competitors window); compared again, the window
// knows its result grids no longer show the event's placings. Its dances
// have their own check (Require_Dances_As_Chosen). Logic only.

#include "platform/Database.h"

#include <QString>
#include <QStringList>

#include <set>

namespace tr::scrut {

struct EventAsLoaded {
    // The category and the placing settings of each of the event's rows.
    QStringList settings;
    // The dancers entered whose record is there.
    std::set<int> dancers;
};

EventAsLoaded Read_Event_As_Loaded(tr::Database &db, int competitionId, const QString &eventCode);

// Whether the placings of `loaded` no longer stand for `now`, and why: its
// category or a setting changed (or the event went), or a dancer it placed
// is no longer entered (the next dance shown takes his rows and places the
// event again). A late entry places no one differently: his rows come at the
// next dance shown, unmarked.
enum class EventChange { None, Dancers, Settings };
EventChange Event_Changed_Since(const EventAsLoaded &loaded, const EventAsLoaded &now);

// What the window says once its event changed so.
inline const char *const kEventChangedText =
    "This event's category, settings or dancers have changed in another window since the event was chosen: the "
    "results shown here were cleared. Choose the event again in \"Select Event\" to see its results as they are "
    "now.";

} // namespace tr::scrut
