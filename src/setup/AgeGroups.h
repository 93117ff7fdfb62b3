#pragma once
// The events (age groups) of a competition: the checks of the events grid,
// writing its rows, and deleting an event with everything that refers to
// its code.

#include "platform/Database.h"
#include "scrutineer/EventTotals.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tr::setup {

// Grid columns of the events list; column j shows field j of kAgeGroupsQuery.
namespace AgeGroupCol {
enum : int {
    Id = 0,            // group_id
    Name = 1,          // age_group
    Code = 2,          // competition_group_id
    Category = 3,      // category
    Prizes = 4,        // no_prizes
    SplitOveralls = 5, // split_overalls
    SplitAges = 6,     // split_ages
    Title = 7,         // championship_title
    Type = 8,          // championship_type
    OverallPrizes = 9, // no_overall_prizes
    DancerOrder = 10,  // dancer_order
    OrderBy = 11,      // orderby
    IncTFling = 12,    // inc_t_fling
    Count = 13
};
}

// The competition's events, ordered by championship title, then name. Binds
// the competition id. A missing number of overall prizes reads as 6.
extern const char *const kAgeGroupsQuery;

// Stores "N" wherever an event of the competition has no Split Ages value.
// Returns the number of events changed.
int cleanSplitAges(Database &db, int competitionId);

// "C" and "H" in either case, or exactly one of the competition's own codes.
bool isValidCategory(const QString &code, const QStringList &categoryCodes);

// Not empty, digits 0 to 9 only.
bool isDigitsOnly(const QString &text);

// A typed whole number as a 16-bit value: fractions go to the nearest whole
// number, halves to the even one. Nothing when it isn't a number or is out
// of range.
std::optional<int> toWhole16(const QString &text);

struct AgeGroupRefusal {
    int column = -1;
    QString text;
    QString title;          // empty: the program's title
    bool exclamation = true; // else no icon
};

// The check of a text typed into a cell of the events grid; nothing when
// the text may go into the cell.
std::optional<AgeGroupRefusal> checkAgeGroupCell(int column, const QString &text, const QStringList &categoryCodes);

// The checks of a row before it is stored (category, Split H/N, Inc T
// Fling, in that order); the first refusal, naming its column.
std::optional<AgeGroupRefusal> checkAgeGroupRow(const QStringList &cells, const QStringList &categoryCodes);

// A row added to the grid that holds no name, code or category: there is
// nothing to store.
bool isBlankAgeGroup(const QStringList &cells);

// The code test before a save: rows[0 .. storedCount-1] are stored events,
// the rest new. False when two codes are the same without regard to case,
// or when an event that is not blank has no code.
bool eventCodesAreUnique(const std::vector<QStringList> &rows, int storedCount);

// Inserts an event from the cells of a grid row (indexed by AgeGroupCol) and
// returns its id. The name is stored as typed, codes, flags and the title
// upper-cased, an empty Group Order as NULL. Throws DbError when a number
// column holds no whole number or the database refuses a value.
qint64 insertAgeGroup(Database &db, int competitionId, const QStringList &cells);

// Writes a stored event back by its id, with the same values as an insert.
// Events of other competitions are never touched. An event given another
// category or other placing settings (No Prizes, Split H/N, No O'all Prizes,
// Inc T Fling) is totalled again by them at once (tr::scrut::Retotal_Event;
// one that can't be is told in `told`).
void updateAgeGroup(Database &db, int competitionId, qint64 groupId, const QStringList &cells,
                    tr::scrut::Retotals *told = nullptr);

// The number of the competition's events stored with this code (codes
// compare without regard to case).
int eventsWithCode(Database &db, int competitionId, const QString &code);

// True when an event of the competition already has this code (any case).
// An empty code is never in use.
bool groupCodeInUse(Database &db, int competitionId, const QString &code);

// Deletes the rows of the competition that refer to the event code: marks,
// results, prize and trophy settings, entries in competitor_groups and the
// event's place in the competition's trophy definitions.
void Delete_Group_Results(Database &db, int competitionId, const QString &code);

// Deletes a stored event and, by the code it is stored with, the rows that
// refer to it, in one transaction. The referring rows stay when the code is
// empty or another event of the competition has the same code. False when
// there was no such event.
bool deleteAgeGroup(Database &db, int competitionId, qint64 groupId);

} // namespace tr::setup
