/*
 * Reads and writes the graded scrutineering window's data through the connection it is given: the
 * event and judge lists, the marks rows kept in step with the entries, one dance's marks with
 * their checking and write-back, the dance's judge and the rows of the result grids. Prepare_Event
 * reads the settings and dances, applies the event-level fewer-than-six rule and syncs the marks
 * rows before anything is placed; Load_Event then adds Recalculate_Event. A typed mark passes from
 * Mark_Refusal to Mark_Value to markValues, which checks every edit before Save_Marks writes any
 * of them. A refusal travels as a CellRefused that carries the index of the edit it concerns.
 */
#include "scrutineer/graded/MarksEntry.h"

#include "app/EventKind.h"
#include "app/Helpers.h"
#include "platform/NumberFormat.h"
#include "scrutineer/MarksRows.h"
#include "scrutineer/Prizes.h"

#include <cmath>
#include <limits>

namespace tr::scrut::graded {

using tr::app::Full_Name;

// Event_Kind_Sql supplies the graded filter as SQL text. Each row gives code, list name and
// category, in orderby order and then by age_group.
std::vector<GradedEvent> Graded_Events(Database &db, int competitionId) {
    std::vector<GradedEvent> events;
    // An event of no category is of no kind, so it is not listed.
    for (const Row &r : db.query(QStringLiteral("SELECT competition_group_id, age_group, category FROM age_groups "
                                                "WHERE competition_id = ? AND %1 ORDER BY orderby, age_group")
                                     .arg(tr::app::Event_Kind_Sql(tr::app::EventKind::Graded)),
                                 {competitionId}))
        events.push_back({r[0].toString(), r[1].toString(), r[2].toString()});
    return events;
}

// ORDER BY 1 sorts on the first column selected, the surname. Full_Name is given the forename
// first, so the text reads forename then surname.
std::vector<JudgeEntry> Graded_Judges(Database &db, int competitionId) {
    std::vector<JudgeEntry> judges;
    for (const Row &r : db.query(QStringLiteral("SELECT surname, forename, judge_id FROM judges "
                                                "WHERE competition_id = ? ORDER BY 1"),
                                 {competitionId}))
        judges.push_back({r[2].toInt(), Full_Name(r[1], r[0])});
    return judges;
}

// Sync_Event_Marks_Rows works on the graded marks table. Its `gone` list holds dancers whose
// entries must also be deleted. Those deletes run in the same transaction as the row changes, so
// they are committed together or not at all.
bool Sync_Marks_Rows(Database &db, int competitionId, const QString &eventCode, const std::vector<int> &danceIds) {
    Transaction tx(db);
    const MarksRowsSynced synced =
        Sync_Event_Marks_Rows(db, MarksTable::Graded, competitionId, eventCode, danceIds);
    // An entry whose dancer no longer exists goes with its rows.
    for (int dancer : synced.gone)
        db.exec(QStringLiteral("DELETE FROM competitor_groups WHERE competition_id = ? AND group_id = ? "
                               "AND competitor_id = ?"),
                {competitionId, eventCode, dancer});
    tx.commit();
    return synced.removed;
}

// The order matters. The dance ids come from the dances just read, and both the fewer-than-six
// rule and the sync use those same ids. All of it runs before any placing.
LoadedEvent Prepare_Event(Database &db, int competitionId, const QString &eventCode) {
    Transaction tx(db);
    LoadedEvent e;
    e.settings = Read_Event_Settings(db, competitionId, eventCode);
    e.dances = Dances_Of_Event(db, competitionId, eventCode);
    const std::vector<int> ids = Dance_Ids(e.dances);
    Apply_Event_Fewer_Than_Six(db, competitionId, eventCode, ids);
    // Before any placing: a dancer taken out of the event keeps no result.
    Sync_Marks_Rows(db, competitionId, eventCode, ids);
    tx.commit();
    return e;
}

// Recalculate_Event runs only after Prepare_Event has committed, with `progress` showing its work.
LoadedEvent Load_Event(Database &db, int competitionId, const QString &eventCode, Progress &progress) {
    LoadedEvent e = Prepare_Event(db, competitionId, eventCode);
    Recalculate_Event(db, competitionId, eventCode, progress);
    return e;
}

std::vector<MarkRow> Load_Marks(Database &db, int competitionId, const QString &eventCode, int danceId,
                                bool registeredOnly, bool descending) {
    // The direction word is pasted into the SQL text, not bound, because a placeholder cannot
    // carry a keyword. For example, descending yields "ORDER BY j.competitor_id DESC".
    const QString order = descending ? QStringLiteral("DESC") : QStringLiteral("ASC");
    // With registeredOnly, the marks rows are joined to competitors on the same competition and
    // competitor, and only rows whose `registered` is set are kept. Without it, every marks row of
    // the dance is returned.
    const QString sql =
        registeredOnly
            ? QStringLiteral("SELECT j.competitor_id, j.points_awarded1 FROM comp_judges_results j, competitors c "
                             "WHERE j.competition_id = ? AND j.group_id = ? AND j.dance_id = ? "
                             "AND c.competition_id = j.competition_id AND c.competitor_id = j.competitor_id "
                             "AND c.registered IS NOT NULL ORDER BY j.competitor_id %1")
            : QStringLiteral("SELECT competitor_id, points_awarded1 FROM comp_judges_results "
                             "WHERE competition_id = ? AND group_id = ? AND dance_id = ? ORDER BY competitor_id %1");
    std::vector<MarkRow> rows;
    for (const Row &r : db.query(sql.arg(order), {competitionId, eventCode, danceId}))
        rows.push_back({r[0].toInt(), r[1]});
    return rows;
}

std::optional<QString> Mark_Refusal(const QString &text) {
    if (text.isEmpty())
        return std::nullopt;
    // The check has two steps. First, the text must read as a number that fits in 16 bits once
    // rounded; otherwise it is an invalid number. Second, the unrounded value must lie from 0 to
    // 100. "40000" fails the first step. "-0.3" rounds to 0 and passes the first step, but it is
    // below 0, so it is out of range. "99.6" passes both steps.
    const std::optional<double> typed = readTypedNumber(text);
    // A whole number of 16 bits once rounded, as the mark column has always
    // been read, then a mark from 0 to 100.
    if (!typed || std::nearbyint(*typed) < std::numeric_limits<qint16>::min() ||
        std::nearbyint(*typed) > std::numeric_limits<qint16>::max())
        return QString::fromLatin1(kInvalidNumber);
    const double v = *typed;
    if (v < 0 || v > 100)
        return QString::fromLatin1(kMarkOutOfRange);
    return std::nullopt;
}

QVariant Mark_Value(const QString &text) {
    // The refusal has no row here, only the mark column. markValues adds the row.
    if (const std::optional<QString> refusal = Mark_Refusal(text))
        throw CellRefused(kMarkColumn, *refusal, QString::fromLatin1(kValidationTitle));
    if (text.isEmpty())
        return QVariant();
    // This line is reached only for non-empty text that Mark_Refusal accepted, so readTypedNumber
    // has a value. The stored value is not rounded: "99.6" is kept as 99.6.
    return *readTypedNumber(text);
}

namespace {

// These build the shared caption and message from the header's constants.
QString updateError() { return QString::fromLatin1(kUpdateError); }
QString validationTitle() { return QString::fromLatin1(kValidationTitle); }

// The marks as stored; the first one refused is told as the update error,
// its own refusal kept as the cause.
std::vector<QVariant> markValues(const std::vector<MarkEdit> &marks) {
    std::vector<QVariant> values;
    values.reserve(marks.size());
    // The loop stops at the first refused edit, so later edits are not checked.
    for (size_t i = 0; i < marks.size(); ++i) {
        try {
            values.push_back(Mark_Value(marks[i].text));
        } catch (const CellRefused &e) {
            // The refusal is thrown again with the edit's index as its row. The original column is
            // kept, the message becomes the update error, and the original refusal text becomes
            // the cause. For example, the third edit "abc" is reported as row 2.
            throw CellRefused(int(i), e.column(), updateError(), validationTitle(), e.text());
        }
    }
    return values;
}

} // namespace

void Save_Marks(Database &db, int competitionId, const QString &eventCode, int danceId,
                const std::vector<MarkEdit> &marks) {
    // Every mark is checked before anything is written.
    const std::vector<QVariant> values = markValues(marks);
    Transaction tx(db);
    // The statement is prepared once and then reset and rebound for each edit.
    Statement update(db, QStringLiteral("UPDATE comp_judges_results SET points_awarded1 = ? WHERE competition_id = ? "
                                        "AND group_id = ? AND dance_id = ? AND competitor_id = ?"));
    for (size_t i = 0; i < marks.size(); ++i) {
        update.reset();
        update.bindAll({values[i], competitionId, eventCode, danceId, marks[i].competitorId});
        try {
            update.run();
        } catch (const DbError &e) {
            throw CellRefused::byDatabase(int(i), e, updateError(), validationTitle());
        }
        // No changed row means that no marks row matched the key. The thrown refusal has column
        // -1, so it names no particular cell. Because it is thrown before the commit, the earlier
        // updates of this call are not committed by it.
        if (db.changes() == 0)
            throw CellRefused(int(i), -1,
                              updateError() + QLatin1Char(' ') +
                                  Marks_Row_Gone_Text(db, competitionId, danceId, marks[i].competitorId),
                              validationTitle(),
                              QStringLiteral("The marks row of dancer %1 is no longer there").arg(marks[i].competitorId));
    }
    tx.commit();
}

void Save_And_Place_Dance(Database &db, int competitionId, const QString &eventCode, int danceId,
                          const std::vector<MarkEdit> &marks, Progress &progress) {
    // This call checks the marks only, and its result is discarded. A refused mark therefore
    // throws before the progress display starts. Save_Marks checks them again.
    markValues(marks);
    ProgressScope display(progress); // declared first: the display ends after the transaction
    Transaction tx(db);
    Save_Marks(db, competitionId, eventCode, danceId, marks);
    // The placing runs after the write, inside the same transaction, so the new placings and the
    // new marks are committed together.
    Place_And_Total(db, competitionId, eventCode, danceId);
    tx.commit();
}

QString Dance_Judge_Name(Database &db, int competitionId, const QString &eventCode, int danceId) {
    QString name;
    // The last row read wins, as the label has always shown it.
    for (const Row &r : db.query(QStringLiteral("SELECT j.forename, j.surname FROM judges j, judges_results_judges r "
                                                "WHERE j.competition_id = r.competition_id AND j.judge_id = r.judge_id "
                                                "AND r.group_id = ? AND r.dance_id = ? AND r.competition_id = ?"),
                                 {eventCode, danceId, competitionId}))
        name = Full_Name(r[0], r[1]);
    return name;
}

QString Set_Dance_Judge(Database &db, int competitionId, const QString &eventCode, int danceId, int judgeId) {
    // The judge's name is read first. The dance's judge rows are then all replaced by a single row
    // with result_no 0. When judges has no row for judgeId, the insert still runs and the empty
    // text is returned.
    Transaction tx(db);
    const std::optional<Row> judge =
        db.queryOne(QStringLiteral("SELECT forename, surname FROM judges WHERE judge_id = ?"), {judgeId});
    db.exec(QStringLiteral("DELETE FROM judges_results_judges WHERE competition_id = ? AND group_id = ? "
                           "AND dance_id = ?"),
            {competitionId, eventCode, danceId});
    db.exec(QStringLiteral("INSERT INTO judges_results_judges (competition_id, group_id, dance_id, result_no, "
                           "judge_id) VALUES (?, ?, ?, 0, ?)"),
            {competitionId, eventCode, danceId, judgeId});
    tx.commit();
    return judge ? Full_Name(judge->at(0), judge->at(1)) : QString();
}

std::vector<ResultRow> Result_Rows(Database &db, int competitionId, const QString &eventCode, ResultTable table,
                                   int danceId) {
    QString from;
    // Each kind of result maps to the table named in the SQL. Only Dance adds a dance filter,
    // appended together with its parameter, so the placeholders stay in order.
    switch (table) {
    case ResultTable::Overall: from = QStringLiteral("overall_results"); break;
    case ResultTable::Highland: from = QStringLiteral("highland_results"); break;
    case ResultTable::National: from = QStringLiteral("national_results"); break;
    case ResultTable::Dance: from = QStringLiteral("overall_dance_results"); break;
    }
    Params params{competitionId, eventCode};
    QString dance;
    if (table == ResultTable::Dance) {
        dance = QStringLiteral(" AND o.dance_id = ?");
        params.push_back(danceId);
    }
    // Ordered by the numeric placing: the place text "10" would sort before "7".
    const QString sql = QStringLiteral("SELECT o.competitor_id, o.placing, o.tie, c.forename, c.surname FROM %1 o, "
                                       "competitors c WHERE o.competition_id = ? AND c.competition_id = "
                                       "o.competition_id AND o.competitor_id = c.competitor_id AND o.group_id = ?%2 "
                                       "ORDER BY o.placing, o.competitor_id")
                            .arg(from, dance);
    std::vector<ResultRow> rows;
    for (const Row &r : db.query(sql, params))
        rows.push_back({formatValue(r[0]), formatValue(r[1]) + r[2].toString(), Full_Name(r[3], r[4])});
    return rows;
}

EventResultRows Event_Result_Rows(Database &db, int competitionId, const EventSettings &event, int danceId) {
    EventResultRows out;
    out.overall = Result_Rows(db, competitionId, event.code, ResultTable::Overall);
    // Highland and National are read only for a split event. Otherwise they stay empty optionals,
    // and the caller leaves those grids as they are.
    if (event.splits()) {
        out.highland = Result_Rows(db, competitionId, event.code, ResultTable::Highland);
        out.national = Result_Rows(db, competitionId, event.code, ResultTable::National);
    }
    out.dance = Result_Rows(db, competitionId, event.code, ResultTable::Dance, danceId);
    return out;
}

} // namespace tr::scrut::graded
