#pragma once
// An event's own display names for its dances 1 to 4, kept in
// championship_dance_names; a dance without a row shows its default name.

#include "platform/Database.h"

#include <QString>

#include <array>

namespace tr::scrut::threejudge {

inline const std::array<QString, 4> kDefaultDanceNames = {QStringLiteral("Fling"), QStringLiteral("Swords"),
                                                          QStringLiteral("Seann Truibhas"), QStringLiteral("Reel")};
inline constexpr int kDanceNameLength = 50;
inline const char *const kDanceNameError = "an error occurred";

// Stores `name` for dance n (1 to 4) of the event, replacing its earlier one,
// in one transaction; a failure leaves the earlier name. A name equal to the
// default (case-sensitive) only removes the stored one. Returns true when the
// name was stored (the button then shows it).
bool Save_Dance_Name(tr::Database &db, int competitionId, const QString &eventCode, int dance, const QString &name);

// Removes the event's names of dances 1 to 4.
void Default_Dance_Names(tr::Database &db, int competitionId, const QString &eventCode);

// The event's display names of dances 1 to 4: `names` becomes the defaults,
// then each stored name replaces its dance's, dance by dance. The first row
// that can't be taken (a NULL name) throws tr::DbError: the names set before
// it stand, later ones are not read.
void Load_Dance_Names(tr::Database &db, int competitionId, const QString &eventCode, std::array<QString, 4> &names);

} // namespace tr::scrut::threejudge
