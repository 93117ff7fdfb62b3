/*
 * Totals an event again outside its window. The private totalEvent opens a transaction, reads the
 * category, skips an event with no category or with neither marks rows nor placings, and runs the
 * prepare and recalculate steps of the event's kind. Total_Event rethrows database write stops as
 * they are and turns any other Failure into an EventNotTotalled that names the event.
 * Retotal_Event catches that error, clears the event's placings and adds a message.
 * Retotal_Category_Events does the same for each event code of a category inside one transaction.
 */
#include "scrutineer/EventTotals.h"

#include "app/EventKind.h"
#include "scrutineer/EventDances.h"

#include "scrutineer/championship/ChampionshipEvent.h"
#include "scrutineer/graded/GradedPlacing.h"
#include "scrutineer/graded/MarksEntry.h"
#include "scrutineer/premiership/PremiershipEvent.h"
#include "scrutineer/threejudge/ThreeJudge.h"

namespace tr::scrut {

namespace {

// Every table an event's placings are stored in. The file's own constants.
const char *const kPlacingTables[] = {"dance_results",    "overall_dance_results", "overall_results",
                                      "highland_results", "national_results",      "tie_break"};

// Tests for existence only: LIMIT 1 stops at the first matching row.
bool hasAny(Database &db, const char *table, int competitionId, const QString &eventCode) {
    return db.queryOne(QStringLiteral("SELECT 1 FROM %1 WHERE competition_id = ? AND group_id = ? LIMIT 1")
                           .arg(QLatin1String(table)),
                       {competitionId, eventCode})
        .has_value();
}

// Nothing to total: the event was never chosen nor placed.
bool untouched(Database &db, int competitionId, const QString &eventCode) {
    // A marks row of either kind means the event has been chosen in a window.
    if (hasAny(db, "comp_judges_results", competitionId, eventCode) ||
        hasAny(db, "judges_results", competitionId, eventCode))
        return false;
    for (const char *table : kPlacingTables)
        if (hasAny(db, table, competitionId, eventCode))
            return false;
    return true;
}

// Deletes only from the placing tables; the marks tables comp_judges_results and judges_results
// are left alone.
void clearPlacings(Database &db, int competitionId, const QString &eventCode) {
    for (const char *table : kPlacingTables)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE competition_id = ? AND group_id = ?").arg(QLatin1String(table)),
                {competitionId, eventCode});
}

// The event and its competition as a secretary knows them: by name, then code.
QString eventNamed(Database &db, int competitionId, const QString &eventCode) {
    // Reads the event's name from the same last row, by group_id, that Event_Category reads.
    const QVariant name =
        db.scalar(QStringLiteral("SELECT age_group FROM age_groups WHERE competition_id = ? AND "
                                 "competition_group_id = ? ORDER BY group_id DESC"),
                  {competitionId, eventCode});
    const QVariant competition =
        db.scalar(QStringLiteral("SELECT competition_name FROM competitions WHERE competition_id = ?"), {competitionId});
    return QStringLiteral("The event \"%1\" (%2) of the competition \"%3\"")
        .arg(name.toString(), eventCode, competition.toString());
}

// A failure the database gives when it can't be written stops the change
// whole; any other is this event's own.
bool databaseStopped(const Failure &f) {
    // A write stop on any Failure, or a DbError for a full disk or a damaged file, counts as the
    // database stopping.
    const auto *e = dynamic_cast<const DbError *>(&f);
    return f.writeStop() != WriteStop::None || (e && (e->diskFull() || e->damaged()));
}

void totalEvent(Database &db, int competitionId, const QString &eventCode) {
    Transaction tx(db);
    const std::optional<QString> of = Event_Category(db, competitionId, eventCode);
    // Nothing has been written yet, so returning here leaves the event as it was.
    if (!of || untouched(db, competitionId, eventCode))
        return;
    switch (app::Event_Kind(*of)) {
    case app::EventKind::Championship:
        championship::Prepare_Championship(db, competitionId, eventCode);
        threejudge::Recalculate_Event(db, competitionId, eventCode);
        break;
    case app::EventKind::Premiership:
        // A premiership is placed only when its category holds exactly kPremiershipDances dances;
        // otherwise its placings are cleared and its marks kept.
        if (premiership::Event_Dance_Count(db, competitionId, eventCode) != premiership::kPremiershipDances) {
            // Refused by its window until its category holds four again.
            clearPlacings(db, competitionId, eventCode);
        } else {
            const premiership::LoadedEvent e = premiership::Prepare_Event(db, competitionId, eventCode);
            // Passes the dance ids of the prepared event so that the recalculation uses the same
            // dances.
            threejudge::Recalculate_Event(db, competitionId, eventCode, Dance_Ids(e.dances));
        }
        break;
    case app::EventKind::Graded:
        graded::Prepare_Event(db, competitionId, eventCode);
        graded::Recalculate_Event(db, competitionId, eventCode);
        break;
    }
    tx.commit();
}

} // namespace

void Total_Event(Database &db, int competitionId, const QString &eventCode) {
    try {
        totalEvent(db, competitionId, eventCode);
    } catch (const Failure &f) {
        // Rethrown unchanged, so the whole change stops rather than only this event.
        if (databaseStopped(f))
            throw;
        QString why = f.text();
        // "No marks" becomes "No marks.", while "Stop!" is kept as it is, so the sentence added
        // after it starts cleanly.
        if (!why.endsWith(QLatin1Char('.')) && !why.endsWith(QLatin1Char('!')))
            why += QLatin1Char('.'); // a sentence follows it
        // eventNamed reads the database again after the failure to build the message.
        throw EventNotTotalled(eventNamed(db, competitionId, eventCode) + QStringLiteral(" could not be totalled: ") +
                               why);
    }
}

QString Retotals::text() const { return notTotalled.join(QStringLiteral("\n\n")); }

void Retotal_Event(Database &db, int competitionId, const QString &eventCode, Retotals *told) {
    try {
        Total_Event(db, competitionId, eventCode);
    } catch (const EventNotTotalled &e) {
        // Placings the change made wrong would otherwise stay published.
        clearPlacings(db, competitionId, eventCode);
        // Without a Retotals, the event is still cleared but nothing is reported.
        if (told)
            told->notTotalled << e.text() + QStringLiteral(
                                               " Its placings have been cleared; its marks are kept. Once what "
                                               "stops it is put right, choose the event again in its "
                                               "scrutineering window to place it.");
    }
}

void Retotal_Category_Events(Database &db, int competitionId, const QString &category, Retotals *told) {
    // Every event of the category shares this one transaction. An event that can't be totalled
    // does not end the loop, but a database stop thrown through Total_Event leaves it before the
    // commit.
    Transaction tx(db);
    for (const Row &r : db.query(QStringLiteral("SELECT DISTINCT competition_group_id FROM age_groups "
                                                "WHERE competition_id = ? AND category = ? ORDER BY 1"),
                                 {competitionId, category}))
        Retotal_Event(db, competitionId, r[0].toString(), told);
    tx.commit();
}

} // namespace tr::scrut
