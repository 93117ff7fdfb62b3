#pragma once
// Overall trophy definitions: a trophy of a competition with its events,
// dances and qualifying custom values, as the trophy wizard edits them page
// by page. Each page is saved whole or not at all.

#include "platform/Database.h"
#include "platform/Failure.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace tr::publishing {

// A refusal the user can put right (an empty trophy name); nothing is stored.
class TrophyError : public Failure {
public:
    explicit TrophyError(const QString &message) : Failure(message) {}
    QString message() const { return QString::fromStdString(what()); }
};

inline constexpr const char *kTrophyNameRequired = "You must enter a trophy name";

struct Trophy {
    int id = 0;
    QString name;
};

// The competition's trophies by name, then id.
std::vector<Trophy> loadTrophies(Database &db, int competitionId);

// Stores a new trophy named exactly as typed and returns its id. An empty
// name throws TrophyError; names need not be unique.
int createTrophy(Database &db, int competitionId, const QString &name);

// Deletes the trophy with its events, dances and values, in one transaction.
void deleteTrophy(Database &db, int trophyId);

// One entry of a wizard list: the key stored (event code, dance id as text
// or custom value) and the text shown.
struct ListEntry {
    QString key;
    QString text;
    bool operator==(const ListEntry &) const = default;
};
using EntryList = std::vector<ListEntry>;

// A page's two lists: what may still be added and what the trophy holds.
// `firstAvailable` tells whether the first entry of the page's whole list is
// still among the available ones: only then is it chosen when the page loads,
// never an entry that moved up in its place.
struct PageLists {
    EntryList available;
    EntryList included;
    bool firstAvailable = false;
};

// Events: every event of the competition by championship title, then name,
// shown as the name, a blank and the title; those the trophy holds are in
// `included`, the others in `available`.
PageLists trophyGroups(Database &db, int competitionId, int trophyId);

// Dances: each dance of the trophy's stored events (Dances_Of_Event), once,
// by name; the trophy's stored dances among them are in `included`.
PageLists trophyDances(Database &db, int competitionId, int trophyId);

// Custom values: the competitors' custom1 to custom4 values, each once
// as the database compares them (tr::noCaseKey; the first spelling found wins), sorted by
// character codes; the trophy's stored values are in `included`, and no
// spelling of them (tr::noCaseKey) stays in `available`.
PageLists trophyValues(Database &db, int competitionId, int trophyId);

// Page saves: the page's rows replaced by the keys given, in that order, in
// one transaction. A failing insert throws DbError and leaves the page's
// earlier rows in place.
void saveTrophyGroups(Database &db, int trophyId, const QStringList &codes);
void saveTrophyDances(Database &db, int trophyId, const std::vector<int> &danceIds);
void saveTrophyValues(Database &db, int trophyId, const QStringList &values);

// Resets: only that page's rows of the trophy are deleted.
void resetTrophyGroups(Database &db, int trophyId);
void resetTrophyDances(Database &db, int trophyId);
void resetTrophyValues(Database &db, int trophyId);

// Moves the selected entries of `source` (positions in `selected`, any order)
// to the end of `target`, in their list order. Unselected entries stay where
// they are, even between selected ones. Returns how many moved.
int moveEntries(EntryList &source, const std::vector<int> &selected, EntryList &target);

// Removes the values that repeat an earlier one as the database compares them
// (tr::noCaseKey: the case of every letter ignored); the first spelling stays. Returns how many
// were removed.
int Remove_Duplicates(QStringList &values);

// Sorts positions 0 to `last` (all when negative) by character codes: capital
// letters before small ones, digits one character at a time (10 before 9).
void Sort_Values(QStringList &values, int last = -1, bool descending = false);

} // namespace tr::publishing
