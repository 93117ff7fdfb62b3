#pragma once
// The new-competition wizard's writes and look-ups: the category choices an
// event may take, event codes, events with a shared or an own dance set, and
// the dances of an own set. The competition itself comes from
// createCompetition (Competitions.h).

#include "platform/Database.h"
#include "setup/AgeGroups.h" // groupCodeInUse

#include <QString>

#include <utility>
#include <vector>

namespace tr::setup {

// One entry of the wizard's category list: what it shows and the category
// code behind it. The last entry is the choice of an own dance set.
struct CategoryChoice {
    QString code;
    QString text;
    bool other = false;
};

inline constexpr const char *kOtherChoice = "Other";
inline constexpr const char *kSameAsPrefix = "Same as ";

// The competition's categories by name (own dance sets left out), then one
// "Same as <event>" entry per further category code its events use (the
// first such event by name; "C", "H" and "PRI" have entries of their own),
// then "Other".
std::vector<CategoryChoice> wizardCategoryChoices(Database &db, int competitionId);

struct WizardEvent {
    QString name;
    QString code;              // as typed; empty for a numbered one
    QString category;          // a category code (ignored for an own dance set)
    QString splitAges;         // "N" or "Y"
    QString championshipTitle; // shared dance sets only
    QString championshipType;  // "O", "C" or empty; shared dance sets only
    int orderby = 0;
};

struct WrittenEvent {
    QString code;     // the code stored
    QString category; // the category code stored
    int nextCodeNumber = 0;
};

// Writes an event with a shared dance set, in one transaction. An empty
// code becomes the first number from `codeNumber` on that no event of the
// competition uses; the next event's number is codeNumber + 1. A typed code
// is stored in upper case. Throws DbError when a typed code is already used
// or a statement fails; nothing is then written.
WrittenEvent insertWizardEvent(Database &db, int competitionId, const WizardEvent &event, int codeNumber);

// As insertWizardEvent, for an event with a dance set of its own: creates the
// category "DNC<n>" named "Dance Category <n>" (n one more than the
// competition's own dance sets, stepped past codes already taken) and
// stores the event under it, without championship title or type.
WrittenEvent insertWizardOtherEvent(Database &db, int competitionId, const WizardEvent &event, int codeNumber);

// Every dance (id, name), by ascending id: what an own dance set may take.
std::vector<std::pair<int, QString>> wizardDances(Database &db);

// Adds a dance to an own dance set at `orderby`; removes one from it.
// Either totals the category's events again at once (tr::scrut::Retotal_Category_Events).
void addWizardDance(Database &db, int competitionId, const QString &categoryCode, int danceId, int orderby,
                    tr::scrut::Retotals *told = nullptr);
void removeWizardDance(Database &db, int competitionId, const QString &categoryCode, int danceId,
                       tr::scrut::Retotals *told = nullptr);

} // namespace tr::setup
