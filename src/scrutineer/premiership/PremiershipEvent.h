#pragma once
// What the premiership window reads and writes when an event is listed and
// chosen, and the rows of its result grids. Logic only.

#include "platform/Database.h"
#include "scrutineer/EventDances.h"
#include "scrutineer/Progress.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tr::scrut::premiership {

// A premiership holds exactly this many dances.
inline constexpr int kPremiershipDances = 4;
inline const char *const kFourDancesMessage = "Premierships require 4 dances in dance categories!";

struct PremiershipEvent {
    QString code; // competition_group_id
    QString text; // as listed: age group, a blank, championship title; also the cross-check file's name
};

// The competition's premierships (category "PS" in any case) by orderby,
// title, age group.
std::vector<PremiershipEvent> Premiership_Events(tr::Database &db, int competitionId);
// The same for the events of `category` ("C": championships), compared as
// the column compares names, case aside.
std::vector<PremiershipEvent> Category_Events(tr::Database &db, int competitionId, const QString &category);

using tr::scrut::EventDance;

// How many dances the event holds (Dances_Of_Event); a premiership is placed
// only with kPremiershipDances.
int Event_Dance_Count(tr::Database &db, int competitionId, const QString &eventCode);

// What every published page says of a premiership whose category doesn't hold
// four dances: its window refuses it and its totals hold no placing
// (tr::scrut::Total_Event), so it is not placed until the category holds four again.
inline const char *const kNotPlacedText = "Not placed: premierships require 4 dances in dance categories.";
// Whether the event is such a premiership.
bool Premiership_Not_Placed(tr::Database &db, int competitionId, const QString &eventCode);

struct LoadedEvent {
    std::vector<EventDance> dances;
    int noOverallPrizes = 0;
};

// Choosing an event, once it has passed the four-dance rule, up to its
// placing: its marks rows follow its entries and a small event's own dances
// are listed as not counting for trophies, in one transaction. The window
// then places its dances and totals it (Recalculate_Event with `dances`), so
// that a placing that fails still leaves the event's marks to correct.
LoadedEvent Prepare_Event(tr::Database &db, int competitionId, const QString &eventCode);

// The overall grid, in placing order: Place (placing and tie), Num, Pts, then
// for competitors whose points tied what broke the tie (dances won, dance
// points, judges' placings), and Name.
std::vector<QStringList> Overall_Result_Rows(tr::Database &db, int competitionId, const QString &eventCode);
// The dance grid: Place, Num, Name of the dance's placed competitors (points above 0).
std::vector<QStringList> Dance_Result_Rows(tr::Database &db, int competitionId, const QString &eventCode,
                                           int danceId);

} // namespace tr::scrut::premiership
