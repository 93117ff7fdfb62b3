#pragma once
// Splitting an event by the dancers' ages: the ages entered, the ranges the
// user builds from them, and the save that turns each range into a sub-event
// with its dancers.

#include "platform/Database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tr::setup {

struct SplitEvent {
    QString code; // competition_group_id
    QString name; // age_group
};

struct AgeCount {
    int age = 0;
    int dancers = 0;
};

struct AgeRange {
    int first = 0;
    int last = 0;
    int dancers = 0;
};

// Events marked for splitting, by name.
std::vector<SplitEvent> splitEvents(Database &db, int competitionId);

// The number of events made by an earlier split of `code`.
int subEventCount(Database &db, int competitionId, const QString &code);

// What a new split of an event takes away: its earlier sub-events with the
// marks and results stored for them, and the trophies that count them.
struct SubEventLoss {
    QString code;
    QString name;
    int marks = 0;   // judges' marks entered
    int placed = 0;  // dancers with a result
};
struct TrophyLoss {
    QString name;
    QStringList codes; // the sub-events it counts
};
struct ResplitLoss {
    QString eventName;
    std::vector<SubEventLoss> subEvents;
    std::vector<TrophyLoss> trophies;
    // Dancers entered in a sub-event but not in the event itself: a new
    // split enters them in the event and places them by age.
    int enteredOnlyInSubEvents = 0;
};
ResplitLoss resplitLoss(Database &db, int competitionId, const QString &code);
// The loss in words, one line each: the sub-events, the trophies, the
// dancers placed again. Empty when there are no sub-events.
QString resplitLossText(const ResplitLoss &loss);

// Ages of the dancers entered in the event (in any of their eight event
// columns, or in one of its sub-events only), ascending, with the number of
// dancers of each. Dancers without an age are left out.
std::vector<AgeCount> eventAges(Database &db, int competitionId, const QString &code);

// "8 yrs (3 dancers)"
QString ageText(const AgeCount &a);
// "11 yrs (1 dancers)" or "8 - 10 yrs (9 dancers)"
QString rangeText(const AgeRange &r);
// The sub-event's name: "Under 12 Fling 8 yrs" or "Under 12 Fling 8 - 10 yrs".
QString subEventName(const QString &eventName, const AgeRange &r);

// The ages still to be placed and the ranges made so far.
class AgePlan {
public:
    enum class Result { Added, Empty, NoSelection, Overlap };

    void reset(std::vector<AgeCount> ages);
    const std::vector<AgeCount> &remaining() const { return remaining_; }
    const std::vector<AgeRange> &ranges() const { return ranges_; }

    // Makes one range from the first to the last selected remaining age,
    // taking every age between them. When a single age is left afterwards it
    // becomes a range of its own. Nothing changes unless the result is Added.
    Result add(const std::vector<int> &selectedPositions);

private:
    std::vector<AgeCount> remaining_;
    std::vector<AgeRange> ranges_;
};

// The code of the first sub-event: the event name's first four characters
// without spaces; the event's code when that leaves nothing.
QString subEventPrefix(const QString &eventName, const QString &eventCode);

// The first code after `code` (stepped with Increment_Code) that no event of
// the competition has. `code` itself is not tested.
QString uniqueGroupCode(Database &db, int competitionId, const QString &code);

struct SplitResult {
    bool saved = false;
    QStringList codes;            // the sub-events made, in range order
    QList<int> noRoom;            // dancers already in eight events: nothing saved
};

// Replaces the earlier sub-events of `code` (with their entries, marks and
// results) by one sub-event per range, and enters each dancer of a range in
// it through a free event column. A dancer entered only in an earlier
// sub-event is entered in the event first, so no one loses an entry. One transaction: when a dancer has no free
// column, nothing is written and `noRoom` names them.
SplitResult splitEvent(Database &db, int competitionId, const QString &code, const QString &eventName,
                       const std::vector<AgeRange> &ranges);

} // namespace tr::setup
