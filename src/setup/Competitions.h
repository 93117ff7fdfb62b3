#pragma once
// Competitions: creating one with its default dance categories, writing its
// details back, deleting it with everything that refers to it, and copying
// its set-up (and optionally its dancers) into a new competition.

#include "platform/Database.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tr::setup {

// The competitions list, in name order; column 0 is the id, columns 1 to 10
// the details in the order of CompetitionDetails.
extern const char *const kCompetitionsQuery;

// Columns 1 to 10 of the competitions list.
struct CompetitionDetails {
    QString name;
    QString date;
    QString organiser;
    QString role;
    QString venue;
    QString town;
    QString address;
    QString registrationId;
    QString registrationEmail;
    QString registrationKey;

    // From the texts of grid columns 1 to 10 (missing ones count as empty).
    static CompetitionDetails fromTexts(const QStringList &texts);
};

struct DefaultCategory {
    const char *id;
    const char *name;
    std::vector<int> dances; // dance ids, in orderby order 1, 2, ...
};

// The dance categories and dance sets every new competition starts with.
const std::vector<DefaultCategory> &defaultCategories();

// Adds the default categories and their dances to a competition.
void insertDefaultCategories(Database &db, int competitionId);

// Inserts a competition with its details and defaults in one transaction and
// returns its id (the id the engine gave this very insert). Name to address
// are stored as typed, empty ones as empty texts; empty registration fields
// as NULL.
int createCompetition(Database &db, const CompetitionDetails &details);

// A stored competition's details, or nothing when there is no such competition.
std::optional<CompetitionDetails> findCompetition(Database &db, int competitionId);

// Writes a stored competition's details back; an empty text is stored as NULL.
void updateCompetition(Database &db, int competitionId, const CompetitionDetails &details);

// The tables cleared by competition_id when a competition is deleted, in order.
const QStringList &competitionTables();

// Deletes a competition, every row that refers to it (entries, judges, marks,
// results, events, categories, trophy definitions) and its own row, in one
// transaction. Returns false when no such competition was stored (its
// dependent rows are removed all the same).
bool deleteCompetition(Database &db, int competitionId);

// Creates a competition named `name` on `date` from the set-up of `sourceId`:
// its categories, category dances and events, and with `withCompetitors` its
// dancers and their event entries. Values copy as stored. Events lose their
// split-ages mark and parent event; copied dancers start unregistered, with
// no postcode or payment reference. One transaction; returns the new id.
// Throws DbError when the source does not exist or a statement fails.
int copyCompetition(Database &db, int sourceId, const QString &name, const QString &date, bool withCompetitors);

} // namespace tr::setup
