#pragma once
// The global dance list. Dances 1 to 17 are built in: never changed or
// deleted. User dances get ids from 18; deleting one clears it from the
// results, marks, judge assignments and categories of every competition.

#include "platform/Database.h"
#include "scrutineer/EventTotals.h"

#include <QString>

namespace tr::setup {

inline constexpr int kFirstUserDanceId = 18;

// Every dance, by id.
extern const char *const kDancesQuery;

bool isBuiltInDance(qint64 danceId);

// Whether a grid row may be edited, from its id text: a user dance, a new
// row ("0") or a row whose id is not a number (the blank row of an empty list).
bool isEditableDanceId(const QString &idText);

// Inserts a user dance as typed and returns its id (18 or above).
qint64 insertDance(Database &db, const QString &name);

// Renames a user dance; a built-in dance is left as it is.
void updateDance(Database &db, qint64 danceId, const QString &name);

// Deletes the rows that refer to a dance, in every competition. Empty or
// non-numeric ids and built-in dances delete nothing.
void Delete_Dance_Results(Database &db, const QString &danceId);

// Deletes a user dance with what refers to it, in one transaction. False
// (and nothing deleted) for a built-in dance. Every event whose category held
// it, in any competition, is totalled again without it; one that can't be
// loses its placings and is told in `told`, the deletion going on.
bool deleteDance(Database &db, qint64 danceId, tr::scrut::Retotals *told = nullptr);

} // namespace tr::setup
