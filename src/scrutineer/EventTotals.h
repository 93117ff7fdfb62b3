#pragma once
// Totalling events outside their scrutineering windows: whatever changes what
// an event's placings depend on (its category's dances, its category, its own
// placing settings, its entries, a dancer deleted) totals it again at once, in
// the same transaction, so every reader of the stored placings (the windows'
// grids and sheets, the results pages, the trophy sheets, Top 10, the
// cross-check file) shows what choosing the event again would. Logic only.

#include "platform/Database.h"

#include <QString>
#include <QStringList>

namespace tr::scrut {

// An event that could not be totalled: the text names the competition and
// the event, then why.
class EventNotTotalled : public Failure {
public:
    explicit EventNotTotalled(const QString &text) : Failure(text) {}
};

// Totals the event as choosing it in its scrutineering window does: its marks
// rows in step with its entries, the fewer-than-six rule, every dance of
// Dances_Of_Event placed and the event totalled, with no display. A
// premiership whose category doesn't hold four dances is not placed: its
// placings go, its marks stay. An event with neither marks rows nor placings,
// or of no category, is left as it is. Inside the caller's transaction;
// throws EventNotTotalled with nothing changed (a database that can't be
// written throws its own failure).
void Total_Event(tr::Database &db, int competitionId, const QString &eventCode);

// What a change's totals found: one sentence for each event it could not
// total (EventNotTotalled's text and what became of the event).
struct Retotals {
    QStringList notTotalled;
    // The sentences as one message; empty when every event was totalled.
    QString text() const;
};

// Total_Event for a change to what the event's placings depend on. An event
// that can't be totalled doesn't stop the change: it loses its placings (its
// marks stay), so no reader shows a placing the change made wrong, and it is
// told in `told` when given. For the caller's transaction.
void Retotal_Event(tr::Database &db, int competitionId, const QString &eventCode, Retotals *told = nullptr);

// Retotal_Event for every event of the competition whose category is `category`.
void Retotal_Category_Events(tr::Database &db, int competitionId, const QString &category, Retotals *told = nullptr);

} // namespace tr::scrut
