/*
 * Splits an event into sub-events by dancer age. eventAges counts dancers per age, AgePlan lets
 * the user take those ages as contiguous ranges, and splitEvent turns the ranges into sub-events
 * whose parent_group_id is the event code. resplitLoss and resplitLossText report what replacing
 * an earlier split destroys: marks, results, trophy links and dancers entered only in a sub-event.
 * The shared SQL fragments use numbered parameters, ?1 for the event code and ?2 for the
 * competition, so their callers always bind the code first.
 */
#include "setup/SplitAges.h"

#include "app/Helpers.h"
#include "setup/AgeGroups.h"

#include <algorithm>
#include <optional>

namespace tr::setup {

namespace {

// Dancers entered in the event through any of their eight event columns.
const QString kInEvent = QStringLiteral("(group_id1 = ?1 OR group_id2 = ?1 OR group_id3 = ?1 OR group_id4 = ?1 OR "
                                        "group_id5 = ?1 OR group_id6 = ?1 OR group_id7 = ?1 OR group_id8 = ?1)");

// Any of the eight event columns holds one of `codes` (a subquery that may
// use ?1, the event's code, and ?2, the competition).
QString inAny(const QString &codes) {
    // Builds one IN test per column. Given X, it yields "(group_id1 IN X OR ... OR group_id8 IN
    // X)".
    QStringList terms;
    for (int k = 1; k <= 8; ++k)
        terms << QStringLiteral("group_id%1 IN %2").arg(k).arg(codes);
    return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}
// The codes of the events whose parent is ?1, that is, the sub-events made by an earlier split.
const QString kSubEvents =
    QStringLiteral("(SELECT competition_group_id FROM age_groups WHERE competition_id = ?2 AND parent_group_id = ?1)");
// Dancers entered in the event or in one of its earlier sub-events.
const QString kInEventOrSubEvent =
    inAny(QStringLiteral("(SELECT ?1 UNION ALL SELECT competition_group_id FROM age_groups WHERE competition_id = ?2 "
                         "AND parent_group_id = ?1)"));
// Dancers entered in an earlier sub-event but not in the event itself (an
// empty column makes the test NULL, not false: hence IS NOT 1).
const QString kOnlyInSubEvent = inAny(kSubEvents) + QStringLiteral(" AND ") + kInEvent + QStringLiteral(" IS NOT 1");

// For example, counted(1, "mark", "marks") gives "1 mark", and counted(3, ...) gives "3 marks".
QString counted(int n, const char *one, const char *many) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

// Everything that refers to an event made by an earlier split, and the event.
void removeSubEvent(Database &db, int competitionId, const QString &code) {
    // The sub-event's rows are removed first, then its championship dance names, then the dancers'
    // columns that name it. The event row itself goes last.
    Delete_Group_Results(db, competitionId, code);
    // Unlike a deleted event, a replaced sub-event leaves nothing behind.
    db.exec(QStringLiteral("DELETE FROM championship_dance_names WHERE competition_id = ? AND group_id = ?"),
            {competitionId, code});
    // The dancers leave it, so the column is free for the new split.
    for (int k = 1; k <= 8; ++k)
        db.exec(QStringLiteral("UPDATE competitors SET group_id%1 = NULL WHERE competition_id = ? AND group_id%1 = ?")
                    .arg(k),
                {competitionId, code});
    db.exec(QStringLiteral("DELETE FROM age_groups WHERE competition_id = ? AND competition_group_id = ?"),
            {competitionId, code});
}

// Enters a dancer in an event: in the competitor's event column `column`
// (1 to 8; 0 when a column holds it already) and in competitor_groups once.
void enterInEvent(Database &db, int competitionId, const QString &code, const QVariant &competitorId, int column) {
    // The NOT EXISTS guard below means a dancer already listed in competitor_groups for this event
    // is not added twice. Calling this more than once therefore leaves a single row.
    if (column > 0)
        db.exec(QStringLiteral("UPDATE competitors SET group_id%1 = ? WHERE competition_id = ? AND competitor_id = ?")
                    .arg(column),
                {code, competitionId, competitorId});
    db.exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, group_id, competitor_id) "
                           "SELECT ?1, ?2, ?3 WHERE NOT EXISTS (SELECT 1 FROM competitor_groups WHERE "
                           "competition_id = ?1 AND group_id = ?2 AND competitor_id = ?3)"),
            {competitionId, code, competitorId});
}

} // namespace

// Only events marked with split_ages 'Y' are listed, sorted by name.
std::vector<SplitEvent> splitEvents(Database &db, int competitionId) {
    std::vector<SplitEvent> out;
    for (const Row &r : db.query(QStringLiteral("SELECT competition_group_id, age_group FROM age_groups WHERE "
                                                "competition_id = ? AND split_ages = 'Y' ORDER BY 2"),
                                 {competitionId}))
        out.push_back({r[0].toString(), r[1].toString()});
    return out;
}

int subEventCount(Database &db, int competitionId, const QString &code) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM age_groups WHERE competition_id = ? AND parent_group_id = ?"),
                     {competitionId, code})
        .toInt();
}

// Each piece of the report comes from its own query, and none of them writes anything.
ResplitLoss resplitLoss(Database &db, int competitionId, const QString &code) {
    ResplitLoss out;
    out.eventName = db.scalar(QStringLiteral("SELECT age_group FROM age_groups WHERE competition_id = ? AND "
                                             "competition_group_id = ?"),
                              {competitionId, code})
                        .toString();
    for (const Row &r : db.query(QStringLiteral("SELECT competition_group_id, age_group FROM age_groups WHERE "
                                                "competition_id = ? AND parent_group_id = ? ORDER BY group_id"),
                                 {competitionId, code})) {
        SubEventLoss sub;
        sub.code = r[0].toString();
        sub.name = r[1].toString();
        const Params p{competitionId, sub.code};
        // count(column) counts only non-NULL values. A judges_results row with points_awarded1 and
        // points_awarded2 set and points_awarded3 NULL therefore adds 2 marks.
        sub.marks = db.scalar(QStringLiteral("SELECT count(points_awarded1) FROM comp_judges_results WHERE "
                                             "competition_id = ? AND group_id = ?"),
                              p)
                        .toInt() +
                    db.scalar(QStringLiteral("SELECT count(points_awarded1) + count(points_awarded2) + "
                                             "count(points_awarded3) FROM judges_results WHERE competition_id = ? "
                                             "AND group_id = ?"),
                              p)
                        .toInt();
        // UNION removes duplicates, so a dancer found in several result tables is counted once.
        sub.placed = db.scalar(QStringLiteral("SELECT count(*) FROM ("
                                              "SELECT competitor_id FROM dance_results WHERE competition_id = ?1 AND "
                                              "group_id = ?2 UNION SELECT competitor_id FROM overall_dance_results "
                                              "WHERE competition_id = ?1 AND group_id = ?2 UNION SELECT competitor_id "
                                              "FROM highland_results WHERE competition_id = ?1 AND group_id = ?2 "
                                              "UNION SELECT competitor_id FROM national_results WHERE competition_id "
                                              "= ?1 AND group_id = ?2 UNION SELECT competitor_id FROM "
                                              "overall_results WHERE competition_id = ?1 AND group_id = ?2)"),
                               p)
                         .toInt();
        out.subEvents.push_back(sub);
    }
    qint64 trophy = -1;
    // Rows are ordered by trophy name and then id, so all the rows of one trophy arrive together.
    // Each change of id starts a new entry, and each row adds one sub-event code to it.
    for (const Row &r : db.query(QStringLiteral("SELECT t.id, t.name, g.group_id FROM custom_reports t JOIN "
                                                "custom_reports_groups g ON g.id = t.id WHERE t.competition_id = ?2 "
                                                "AND g.group_id IN ") +
                                     kSubEvents + QStringLiteral(" ORDER BY t.name, t.id, g.group_id"),
                                 {code, competitionId})) {
        if (r[0].toLongLong() != trophy) {
            trophy = r[0].toLongLong();
            out.trophies.push_back({r[1].toString(), {}});
        }
        out.trophies.back().codes << r[2].toString();
    }
    out.enteredOnlyInSubEvents =
        db.scalar(QStringLiteral("SELECT count(*) FROM competitors WHERE competition_id = ?2 AND ") + kOnlyInSubEvent,
                  {code, competitionId})
            .toInt();
    return out;
}

// An empty result means there is no earlier split to lose. The trophy and dancer lines appear only
// when there is something to report, and lines are joined with CRLF.
QString resplitLossText(const ResplitLoss &loss) {
    if (loss.subEvents.empty())
        return {};
    QStringList lines{QStringLiteral("Saving a new split deletes these age groups with their marks and results:")};
    for (const SubEventLoss &s : loss.subEvents)
        lines << QStringLiteral("    %1 (%2): %3, %4")
                     .arg(s.name, s.code,
                          s.marks ? counted(s.marks, "mark", "marks") : QStringLiteral("no marks"),
                          s.placed ? QStringLiteral("results of ") + counted(s.placed, "dancer", "dancers")
                                   : QStringLiteral("no results"));
    if (!loss.trophies.empty()) {
        QStringList trophies;
        for (const TrophyLoss &t : loss.trophies)
            trophies << t.name + QStringLiteral(" (") + t.codes.join(QStringLiteral(", ")) + QLatin1Char(')');
        lines << QStringLiteral("These trophies lose them: ") + trophies.join(QStringLiteral("; "));
    }
    if (loss.enteredOnlyInSubEvents > 0)
        lines << counted(loss.enteredOnlyInSubEvents, "dancer", "dancers") +
                     QStringLiteral(" entered only in a split age group will be entered in ") + loss.eventName +
                     QStringLiteral(" and placed by age like the others.");
    return lines.join(QStringLiteral("\r\n"));
}

// Dancers with a NULL age are left out. Ages 8, 8 and 9 give {8, 2} and {9, 1}, in ascending age.
std::vector<AgeCount> eventAges(Database &db, int competitionId, const QString &code) {
    std::vector<AgeCount> out;
    for (const Row &r : db.query(QStringLiteral("SELECT age, count(*) AS no_dancers FROM competitors WHERE "
                                                "competition_id = ?2 AND age IS NOT NULL AND ") +
                                     kInEventOrSubEvent + QStringLiteral(" GROUP BY age ORDER BY age"),
                                 {code, competitionId}))
        out.push_back({r[0].toInt(), r[1].toInt()});
    return out;
}

QString ageText(const AgeCount &a) {
    return QStringLiteral("%1 yrs (%2 dancers)").arg(a.age).arg(a.dancers);
}

// For example, a range {8, 10, 12} reads "8 - 10 yrs (12 dancers)", and {9, 9, 4} reads "9 yrs (4
// dancers)".
QString rangeText(const AgeRange &r) {
    if (r.first == r.last)
        return QStringLiteral("%1 yrs (%2 dancers)").arg(r.first).arg(r.dancers);
    return QStringLiteral("%1 - %2 yrs (%3 dancers)").arg(r.first).arg(r.last).arg(r.dancers);
}

// The sub-event name is the event name followed by the range. "Primary" with a range of 8 to 10
// gives "Primary 8 - 10 yrs".
QString subEventName(const QString &eventName, const AgeRange &r) {
    if (r.first == r.last)
        return eventName + QStringLiteral(" %1 yrs").arg(r.first);
    return eventName + QStringLiteral(" %1 - %2 yrs").arg(r.first).arg(r.last);
}

void AgePlan::reset(std::vector<AgeCount> ages) {
    remaining_ = std::move(ages);
    ranges_.clear();
}

// Selected positions index the ages still remaining, and out-of-range positions are ignored. The
// range runs from the lowest to the highest valid position, so every age between them is taken
// too.
AgePlan::Result AgePlan::add(const std::vector<int> &selectedPositions) {
    if (remaining_.empty())
        return Result::Empty;
    int firstPos = -1, lastPos = -1;
    for (int p : selectedPositions) {
        if (p < 0 || p >= int(remaining_.size()))
            continue;
        if (firstPos < 0 || p < firstPos)
            firstPos = p;
        if (p > lastPos)
            lastPos = p;
    }
    if (firstPos < 0)
        return Result::NoSelection;
    AgeRange range{remaining_[size_t(firstPos)].age, remaining_[size_t(lastPos)].age, 0};
    // Because taken ages leave the remaining list, neighbouring positions can span a range already
    // made. With ages 8, 9 and 10, taking 9 first and then selecting 8 and 10 gives 8-10, which
    // encloses 9-9 and returns Overlap.
    for (const AgeRange &k : ranges_)
        if (range.first < k.first && range.last > k.last)
            return Result::Overlap;
    // Ages are erased from the highest position down, so the lower positions stay valid while
    // erasing.
    for (int p = lastPos; p >= firstPos; --p) {
        range.dancers += remaining_[size_t(p)].dancers;
        remaining_.erase(remaining_.begin() + p);
    }
    ranges_.push_back(range);
    // A single leftover age becomes a range of its own automatically. With ages 8, 9 and 10,
    // adding positions 0 and 1 makes 8-9, and this call then makes 10-10.
    if (remaining_.size() == 1)
        add({0});
    return Result::Added;
}

// The prefix is the name's first four characters with spaces removed. "Pre Premier" gives "Pre",
// and a name of only spaces falls back to the event code.
QString subEventPrefix(const QString &eventName, const QString &eventCode) {
    QString prefix = eventName.left(4);
    prefix.remove(QLatin1Char(' '));
    return prefix.isEmpty() ? eventCode : prefix;
}

// Codes are tried in the order Increment_Code produces them, starting after `code`, so `code`
// itself is never returned. An empty code, or 100000 taken codes in a row, ends in DbError.
QString uniqueGroupCode(Database &db, int competitionId, const QString &code) {
    QString c = code;
    // Short codes run through every value they can take; give up rather than
    // loop for ever when a competition has used them all. An empty code has
    // no next one.
    for (int tries = 0; tries < 100000 && !c.isEmpty(); ++tries) {
        c = app::Increment_Code(c);
        if (!c.isEmpty() && !groupCodeInUse(db, competitionId, c))
            return c;
    }
    throw DbError(QStringLiteral("No free event code follows ") + code);
}

// Works in one transaction. It first moves dancers entered only in earlier sub-events back into
// the event and removes those sub-events. It then re-reads the event, and finally creates and
// fills one sub-event per range in the given order.
SplitResult splitEvent(Database &db, int competitionId, const QString &code, const QString &eventName,
                       const std::vector<AgeRange> &ranges) {
    SplitResult result;
    Transaction tx(db);

    QStringList oldCodes;
    for (const Row &r : db.query(QStringLiteral("SELECT competition_group_id FROM age_groups WHERE competition_id = ? "
                                                "AND parent_group_id = ?"),
                                 {competitionId, code}))
        oldCodes << r[0].toString();
    // A dancer entered only in an earlier sub-event is entered in the event
    // in its place, so the new split places them by age like the others.
    for (const Row &d : db.query(QStringLiteral("SELECT competitor_id, group_id1, group_id2, group_id3, group_id4, "
                                                "group_id5, group_id6, group_id7, group_id8 FROM competitors WHERE "
                                                "competition_id = ?2 AND ") +
                                     kOnlyInSubEvent,
                                 {code, competitionId})) {
        // d[0] is the competitor id and d[1] to d[8] are group_id1 to group_id8. The event code
        // goes into the first column holding an old sub-event code, which this query guarantees
        // exists, with column 8 as the stop value.
        int column = 1;
        while (column < 8 && !oldCodes.contains(d[column].toString(), Qt::CaseInsensitive))
            ++column;
        enterInEvent(db, competitionId, code, d[0], column);
    }
    // Removal follows the re-entry above, because kOnlyInSubEvent can only find these dancers
    // while the old sub-event codes are still in their columns.
    for (const QString &old : oldCodes)
        removeSubEvent(db, competitionId, old);

    // An event deleted meanwhile gets no sub-events.
    const std::optional<Row> event =
        db.queryOne(QStringLiteral("SELECT category FROM age_groups WHERE competition_id = ? AND "
                                   "competition_group_id = ?"),
                    {competitionId, code});
    // Throws without committing when the event row is gone.
    if (!event)
        throw DbError(QStringLiteral("No event has the code ") + code);
    const QVariant category = event->at(0);

    // Each sub-event's code is searched for starting after the previous one's, so the new codes
    // follow one another from the name prefix.
    QString subCode = subEventPrefix(eventName, code);
    for (const AgeRange &range : ranges) {
        subCode = uniqueGroupCode(db, competitionId, subCode);
        // New sub-events take the event's category and fixed settings, and have split_ages 'N'. A
        // sub-event is therefore never offered for splitting itself.
        db.exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                               "no_prizes, split_overalls, split_ages, parent_group_id) "
                               "VALUES (?, ?, ?, ?, 6, 'N', 'N', ?)"),
                {competitionId, subEventName(eventName, range), subCode, category, code});
        result.codes << subCode;

        // Only dancers entered in the event itself are matched. The age bounds are inclusive, and
        // dancers with a NULL age are never placed in a sub-event.
        const auto dancers = db.query(
            QStringLiteral("SELECT competitor_id, group_id1, group_id2, group_id3, group_id4, group_id5, group_id6, "
                           "group_id7, group_id8 FROM competitors WHERE competition_id = ?2 AND ") +
                kInEvent + QStringLiteral(" AND age IS NOT NULL AND age >= ?3 AND age <= ?4 ORDER BY competitor_id"),
            {code, competitionId, range.first, range.last});
        for (const Row &d : dancers) {
            int freeColumn = 0;
            bool holds = false;
            // A column already holding the sub-event code, compared case-insensitively, needs no
            // new column. Otherwise the first empty column is used.
            for (int k = 1; k <= 8; ++k) {
                const QString v = d[k].toString();
                if (v.compare(subCode, Qt::CaseInsensitive) == 0)
                    holds = true;
                else if (v.isEmpty() && freeColumn == 0)
                    freeColumn = k;
            }
            // A dancer whose eight columns are all taken by other events is listed in noRoom and
            // not entered.
            if (!holds && freeColumn == 0) {
                result.noRoom << d[0].toInt();
                continue;
            }
            enterInEvent(db, competitionId, subCode, d[0], holds ? 0 : freeColumn);
        }
    }
    // Any dancer without room means the transaction is left uncommitted. The caller gets the
    // noRoom list with no codes and saved still false.
    if (!result.noRoom.isEmpty()) {
        result.codes.clear();
        return result; // rolled back
    }
    tx.commit();
    result.saved = true;
    return result;
}

} // namespace tr::setup
