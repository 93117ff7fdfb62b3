/*
 * Stores the competitors of a competition, and builds the grid rules and search statements around
 * them. Each writer checks the number, opens a Transaction and reads the dancer's events before
 * writing. It writes the competitors row through recordValues, which checks texts and converts age
 * and fee. It then rebuilds competitor_groups from the eight codes, retotals the events whose set
 * changed and commits last, so the totals belong to the same transaction. The grid helpers turn
 * cell texts into a CompetitorRecord, with different case and NULL rules for new and stored rows,
 * and checkCompetitorCell refuses cells as they are typed. The search builds SQL whose values are
 * all bound; only names from fixed lists are pasted into it.
 */
#include "entries/Competitors.h"

#include "db/ColumnValues.h"
#include "platform/NumberFormat.h"
#include "scrutineer/EventTotals.h"

#include <QSet>

#include <cmath>

namespace tr::entries {

namespace {

// Indexed by GridColumn, so kFields[ColAge] is "age"; checkCompetitorCell looks up a column's
// range by this index, and competitorFieldList lists the names in this order. Entries must stay in
// the same order as the enum.
const char *const kFields[GridColumnCount] = {
    "competition_id", "competitor_id", "forename", "surname",   "age",       "address1",  "address2",
    "town",           "postcode",      "fee",      "date_received", "teacher", "notes",   "custom1",
    "custom2",        "custom3",       "custom4",  "group_id1", "group_id2", "group_id3", "group_id4",
    "group_id5",      "group_id6",     "group_id7", "group_id8"};

// Both helpers store an empty cell as NULL; the second also upper-cases a non-empty one, so "hf1"
// is stored as "HF1".
QVariant nullIfEmpty(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant upperOrNull(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s.toUpper()); }
// A null string becomes empty text, so an untyped cell in a new row is stored as '' rather than
// NULL.
QVariant asTyped(const QString &s) { return QVariant(s.isNull() ? QStringLiteral("") : s); }

// A stored number column: null stays NULL; a number or a numeric text becomes
// a number (a whole-number column's rounded, a half to the even one); anything
// else, or a number outside the column's range, is refused.
QVariant numericValue(const QVariant &v, const char *column) {
    // A NULL or invalid value stays NULL, and the range check below is skipped.
    if (v.isNull() || !v.isValid())
        return QVariant();
    double d;
    // Text goes through readNumber, so "12" is stored as the number 12, and "twelve" is refused
    // with the column named in the message.
    if (v.typeId() == QMetaType::QString) {
        const auto n = readNumber(v.toString());
        if (!n)
            throw DbError(QStringLiteral("Data type mismatch: '%1' is not a number for %2")
                              .arg(v.toString(), QLatin1String(column)));
        d = *n;
    } else {
        // Any other type must convert to a finite double; an infinity or NaN is refused.
        bool ok = false;
        d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            throw DbError(QStringLiteral("Data type mismatch for %1").arg(QLatin1String(column)));
    }
    // The dereference assumes the column has a range in db/ColumnValues.h; numericValue is only
    // called for age and fee.
    const db::ValueRange range = *db::columnRange(QStringLiteral("competitors"), QLatin1String(column));
    // nearbyint under the default rounding mode sends halves to the even neighbour: an age of 12.5
    // becomes 12, and 13.5 becomes 14.
    if (range.whole)
        d = std::nearbyint(d);
    // The range is tested after rounding, so a value that only rounds into range is accepted.
    if (!range.contains(d))
        throw DbError(QStringLiteral("The %1 %2 is not %3")
                          .arg(QLatin1String(column), formatValue(QVariant(d)), range.describe()));
    // Whole columns are bound as integers and the rest as doubles, so the stored type follows the
    // column.
    return range.whole ? QVariant(qlonglong(d)) : QVariant(d);
}

// Called before any Transaction opens, so a number outside the competitor_id range writes nothing.
void checkNumberRange(int n) {
    const db::ValueRange range = *db::columnRange(QStringLiteral("competitors"), QStringLiteral("competitor_id"));
    if (!range.contains(n))
        throw DbError(QStringLiteral("The competitor number %1 is not %2").arg(n).arg(range.describe()));
}

// Texts with a control character are refused whichever way they come.
QVariant checkedText(const QVariant &v, const char *column) {
    // Only strings are checked; NULL and numbers pass unchanged.
    if (v.typeId() == QMetaType::QString)
        if (const std::optional<QString> problem = db::textProblem(v.toString()))
            throw DbError(QStringLiteral("The %1 \"%2\" %3")
                              .arg(QLatin1String(column), v.toString().remove(QChar(0)), *problem));
    return v;
}

// Values are bound by position: their order must match kValueColumns exactly. That is 11 fields,
// then 4 custom and 8 group values, 23 in all.
Params recordValues(const CompetitorRecord &rec) {
    Params p;
    p.push_back(checkedText(rec.forename, "forename"));
    p.push_back(checkedText(rec.surname, "surname"));
    p.push_back(numericValue(rec.age, "age"));
    p.push_back(checkedText(rec.address1, "address1"));
    p.push_back(checkedText(rec.address2, "address2"));
    p.push_back(checkedText(rec.town, "town"));
    p.push_back(checkedText(rec.postcode, "postcode"));
    p.push_back(numericValue(rec.fee, "fee"));
    p.push_back(checkedText(rec.dateReceived, "date_received"));
    p.push_back(checkedText(rec.teacher, "teacher"));
    p.push_back(checkedText(rec.notes, "notes"));
    for (const QVariant &v : rec.custom)
        p.push_back(checkedText(v, "custom"));
    for (const QVariant &v : rec.groups)
        p.push_back(checkedText(v, "event code"));
    return p;
}

// writeOver splits this list on ", ", so the separator must stay exactly that, and the names must
// follow recordValues' order.
const char *const kValueColumns =
    "forename, surname, age, address1, address2, town, postcode, fee, date_received, teacher, notes, "
    "custom1, custom2, custom3, custom4, group_id1, group_id2, group_id3, group_id4, group_id5, group_id6, "
    "group_id7, group_id8";

} // namespace

// --- Writing ----------------------------------------------------------------

void rewriteCompetitorGroups(Database &db, int competitionId, int competitorId, const std::array<QVariant, 8> &groups) {
    // Deletes every row first, so codes dropped from the record leave no stale entry behind.
    db.exec(QStringLiteral("DELETE FROM competitor_groups WHERE competition_id = ? AND competitor_id = ?"),
            {competitionId, competitorId});
    // One row per event: a code repeated in two columns would list the dancer twice.
    QSet<QString> seen;
    for (const QVariant &g : groups) {
        if (g.isNull() || !g.isValid())
            continue;
        // Codes are upper-cased before the duplicate test, so "hf1" in one column and "HF1" in
        // another give a single row.
        const QString code = g.toString().toUpper();
        if (code.isEmpty() || seen.contains(code))
            continue;
        seen.insert(code);
        db.exec(QStringLiteral("INSERT INTO competitor_groups(competition_id, competitor_id, group_id) VALUES (?, ?, ?)"),
                {competitionId, competitorId, code});
    }
}

namespace {

// Writes the record's values over the stored competitor `storedNumber`
// (its number included); `registered` is never touched, `txnid` only when
// `takeTxnid` and the record carries one. Returns the rows written.
int writeOver(Database &db, int competitionId, int storedNumber, const CompetitorRecord &rec, bool takeTxnid) {
    // competitor_id is set first, so the parameters start with the new number, then the 23 values,
    // then an optional txnid, and finally the two WHERE values.
    QStringList sets{QStringLiteral("competitor_id = ?")};
    for (const QString &c : QString::fromLatin1(kValueColumns).split(QStringLiteral(", ")))
        sets << c + QStringLiteral(" = ?");
    Params p{rec.competitorId};
    const Params values = recordValues(rec);
    p.insert(p.end(), values.begin(), values.end());
    if (takeTxnid) {
        // coalesce keeps the stored reference when the record binds NULL.
        sets << QStringLiteral("txnid = coalesce(?, txnid)");
        p.push_back(checkedText(rec.txnid, "txnid"));
    }
    p.push_back(competitionId);
    p.push_back(storedNumber);
    // The row count tells the caller whether any stored competitor had that number; 0 means none
    // did.
    return db.exec(QStringLiteral("UPDATE competitors SET %1 WHERE competition_id = ? AND competitor_id = ?")
                       .arg(sets.join(QStringLiteral(", "))),
                   p);
}

// The events the dancer is entered in.
QSet<QString> entriesOf(Database &db, int competitionId, int number) {
    QSet<QString> events;
    for (const Row &r : db.query(QStringLiteral("SELECT group_id FROM competitor_groups WHERE competition_id = ? "
                                                "AND competitor_id = ?"),
                                 {competitionId, number}))
        events.insert(r[0].toString());
    return events;
}

// The events whose placings count the dancer: entered in, marked or placed in.
QSet<QString> eventsOf(Database &db, int competitionId, int number) {
    // Reads every table in competitorResultTables, competitor_groups included, so an event the
    // dancer is only marked in still counts.
    QSet<QString> events;
    // Table names come from the fixed list, never from the user.
    for (const QString &table : competitorResultTables())
        for (const Row &r : db.query(QStringLiteral("SELECT DISTINCT group_id FROM %1 WHERE competition_id = ? "
                                                    "AND competitor_id = ?")
                                         .arg(table),
                                     {competitionId, number}))
            events.insert(r[0].toString());
    return events;
}

void retotal(Database &db, int competitionId, const QSet<QString> &events, tr::scrut::Retotals *told) {
    // Sorted so the events are retotalled in the same alphabetical order on every run, whatever
    // order the set holds them in.
    QStringList codes(events.begin(), events.end());
    codes.sort();
    for (const QString &code : codes)
        tr::scrut::Retotal_Event(db, competitionId, code, told);
}

// A renumbered dancer takes its marks and results along: left under the old
// number they would be placed for nobody and lost to the dancer.
void moveResults(Database &db, int competitionId, int from, int to) {
    // Every table is checked before any row moves, so a clash throws before anything is
    // renumbered.
    const QStringList tables = competitorResultTables();
    for (const QString &table : tables) {
        // competitor_groups is skipped in both loops: updateCompetitor deletes those rows and
        // rebuilds them under the new number itself.
        if (table == QLatin1String("competitor_groups"))
            continue;
        // Rows left under the new number by an earlier program must not be merged in.
        if (db.queryOne(QStringLiteral("SELECT 1 FROM %1 WHERE competition_id = ? AND competitor_id = ?").arg(table),
                        {competitionId, to}))
            throw DbError(QStringLiteral("Number %1 already has results in %2").arg(to).arg(table));
    }
    for (const QString &table : tables)
        if (table != QLatin1String("competitor_groups"))
            db.exec(QStringLiteral("UPDATE %1 SET competitor_id = ? WHERE competition_id = ? AND competitor_id = ?")
                        .arg(table),
                    {to, competitionId, from});
}

} // namespace

void saveCompetitor(Database &db, int competitionId, const CompetitorRecord &rec, SaveMode mode,
                    tr::scrut::Retotals *told) {
    // The range is checked before the transaction, so an out-of-range number throws with nothing
    // begun.
    checkNumberRange(rec.competitorId);
    Transaction tx(db);
    // Entries are read before the write, so a replaced dancer's old events are known for the
    // retotal.
    const QSet<QString> entered = entriesOf(db, competitionId, rec.competitorId);
    // A replaced competitor keeps its desk registration (only the check-in
    // desk writes it) and its payment reference when the record has none.
    const bool replaced =
        mode == SaveMode::Replace && writeOver(db, competitionId, rec.competitorId, rec, true) > 0;
    if (!replaced) {
        Params p{competitionId, rec.competitorId};
        const Params values = recordValues(rec);
        p.insert(p.end(), values.begin(), values.end());
        p.push_back(checkedText(rec.txnid, "txnid"));
        QStringList marks;
        // One placeholder per bound value: 2 keys, 23 values and txnid make 26.
        for (size_t i = 0; i < p.size(); ++i)
            marks << QStringLiteral("?");
        db.exec(QStringLiteral("INSERT INTO competitors(competition_id, competitor_id, %1, txnid) VALUES (%2)")
                    .arg(QLatin1String(kValueColumns), marks.join(QStringLiteral(", "))),
                p);
    }
    rewriteCompetitorGroups(db, competitionId, rec.competitorId, rec.groups);
    // Joined or left: the entries count and the marks rows change.
    const QSet<QString> now = entriesOf(db, competitionId, rec.competitorId);
    // Only events joined or left are retotalled: with entries {A,B} before and {B,C} after, A and
    // C are retotalled and B is not.
    retotal(db, competitionId, (entered - now) | (now - entered), told);
    tx.commit();
}

void updateCompetitor(Database &db, int competitionId, int storedNumber, const CompetitorRecord &rec,
                      tr::scrut::Retotals *told) {
    checkNumberRange(rec.competitorId);
    Transaction tx(db);
    const bool renumbered = storedNumber != rec.competitorId;
    // A renumbered dancer needs every event it is marked or placed in, since its number decides
    // ties there; otherwise entries alone are enough.
    const QSet<QString> entered =
        renumbered ? eventsOf(db, competitionId, storedNumber) : entriesOf(db, competitionId, storedNumber);
    // writeOver also moves the competitors row to the new number; a count of 0 means the stored
    // number has gone since the row was loaded.
    if (writeOver(db, competitionId, storedNumber, rec, false) == 0)
        throw DbError(QStringLiteral("Competitor %1 is no longer stored").arg(storedNumber));
    if (renumbered) {
        // The old number's entries go before the results move, and rewriteCompetitorGroups then
        // writes them under the new number.
        db.exec(QStringLiteral("DELETE FROM competitor_groups WHERE competition_id = ? AND competitor_id = ?"),
                {competitionId, storedNumber});
        moveResults(db, competitionId, storedNumber, rec.competitorId);
    }
    rewriteCompetitorGroups(db, competitionId, rec.competitorId, rec.groups);
    const QSet<QString> now = entriesOf(db, competitionId, rec.competitorId);
    // A new number moves the dancer among equal totals in every event of its.
    retotal(db, competitionId, renumbered ? entered | now : (entered - now) | (now - entered), told);
    tx.commit();
}

// deleteCompetitor clears these tables in this order; moveResults checks and moves all of them
// except competitor_groups.
QStringList competitorResultTables() {
    // A deleted dancer's graded marks and totals go too: the graded placing
    // reads its marks table directly, and a number given out again would
    // inherit them.
    return {QStringLiteral("dance_results"),       QStringLiteral("highland_results"),
            QStringLiteral("judges_results"),      QStringLiteral("overall_dance_results"),
            QStringLiteral("tie_break"),           QStringLiteral("competitor_groups"),
            QStringLiteral("comp_judges_results"), QStringLiteral("overall_results"),
            QStringLiteral("national_results")};
}

void deleteCompetitor(Database &db, int competitionId, int competitorId, tr::scrut::Retotals *told) {
    Transaction tx(db);
    // Events are read before the rows go; afterwards no table would name them. An unknown number
    // finds no events, deletes nothing and retotals nothing.
    const QSet<QString> events = eventsOf(db, competitionId, competitorId);
    // Table names come from the fixed list above, never from the user.
    for (const QString &table : competitorResultTables())
        db.exec(QStringLiteral("DELETE FROM %1 WHERE competition_id = ? AND competitor_id = ?").arg(table),
                {competitionId, competitorId});
    // The competitors row goes last, after everything held under its number.
    db.exec(QStringLiteral("DELETE FROM competitors WHERE competition_id = ? AND competitor_id = ?"),
            {competitionId, competitorId});
    // The others move up into the places left.
    retotal(db, competitionId, events, told);
    tx.commit();
}

// --- Grid rules ---------------------------------------------------------------

QString competitorFieldList(const QString &alias) {
    QStringList out;
    // With alias "c" this gives "c.competition_id, c.competitor_id, ..."; with no alias, the bare
    // names.
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    for (const char *f : kFields)
        out << prefix + QLatin1String(f);
    return out.join(QStringLiteral(", "));
}

int competitorNumberFromText(const QString &text) {
    // Whitespace alone counts as empty and gets the "required" message rather than "not a number".
    if (text.trimmed().isEmpty())
        throw DbError(QStringLiteral("The competitor number is required"));
    const auto n = typedWhole16(text);
    if (!n)
        throw DbError(QStringLiteral("'%1' is not a competitor number").arg(text));
    return *n;
}

// A row with fewer cells than columns reads the missing ones as null text, so short lists still
// build a record.
static QString cell(const QStringList &cells, int c) { return c < cells.size() ? cells[c] : QString(); }

CompetitorRecord recordFromNewRow(const QStringList &cells) {
    CompetitorRecord r;
    // The number is read first, so a bad number throws before any other cell is converted.
    r.competitorId = competitorNumberFromText(cell(cells, ColNumber));
    r.forename = asTyped(cell(cells, ColForename));
    r.surname = asTyped(cell(cells, ColSurname));
    r.age = nullIfEmpty(cell(cells, ColAge));
    r.address1 = asTyped(cell(cells, ColAddress1));
    r.address2 = asTyped(cell(cells, ColAddress2));
    r.town = asTyped(cell(cells, ColTown));
    r.postcode = asTyped(cell(cells, ColPostcode));
    r.fee = upperOrNull(cell(cells, ColFee));
    r.dateReceived = upperOrNull(cell(cells, ColDateReceived));
    r.teacher = upperOrNull(cell(cells, ColTeacher));
    r.notes = asTyped(cell(cells, ColNotes));
    for (int i = 0; i < 4; ++i)
        r.custom[size_t(i)] = upperOrNull(cell(cells, ColCustom1 + i));
    for (int i = 0; i < 8; ++i)
        r.groups[size_t(i)] = upperOrNull(cell(cells, ColGroup1 + i));
    return r;
}

CompetitorRecord recordFromStoredRow(const QStringList &cells) {
    CompetitorRecord r;
    r.competitorId = competitorNumberFromText(cell(cells, ColNumber));
    r.forename = nullIfEmpty(cell(cells, ColForename));
    r.surname = nullIfEmpty(cell(cells, ColSurname));
    r.age = nullIfEmpty(cell(cells, ColAge));
    r.address1 = nullIfEmpty(cell(cells, ColAddress1));
    r.address2 = nullIfEmpty(cell(cells, ColAddress2));
    r.town = nullIfEmpty(cell(cells, ColTown));
    r.postcode = nullIfEmpty(cell(cells, ColPostcode));
    // Unlike a new row, a stored row keeps the fee and teacher as typed, and Field4 as typed while
    // Field1-3 are upper-cased.
    r.fee = nullIfEmpty(cell(cells, ColFee));
    r.dateReceived = upperOrNull(cell(cells, ColDateReceived));
    r.teacher = nullIfEmpty(cell(cells, ColTeacher));
    r.notes = upperOrNull(cell(cells, ColNotes));
    for (int i = 0; i < 3; ++i)
        r.custom[size_t(i)] = upperOrNull(cell(cells, ColCustom1 + i));
    r.custom[3] = nullIfEmpty(cell(cells, ColCustom1 + 3));
    for (int i = 0; i < 8; ++i)
        r.groups[size_t(i)] = upperOrNull(cell(cells, ColGroup1 + i));
    return r;
}

std::optional<CellProblem> checkCompetitorCell(int col, const QString &text, const QStringList &eventCodes) {
    const QString missing = QStringLiteral("Missing Data");
    const QString invalid = QStringLiteral("Invalid Data");
    const CellProblem notNumber{QStringLiteral("Invalid Number! Re-enter or Hit <Escape> to exit"),
                                QStringLiteral("Data Error")};
    // Names are tested for emptiness only; whitespace passes this check.
    if ((col == ColForename || col == ColSurname) && text.isEmpty())
        return CellProblem{QStringLiteral("Forename and surname are required! If you wish to delete this record, "
                                          "enter a value first"),
                           missing};
    if (col == ColNumber && text.isEmpty())
        return CellProblem{
            QStringLiteral("Number is required! If you wish to delete this record, enter a value 0 into the field!"),
            missing};
    if (col == ColNumber) {
        // A number must first parse as a 16-bit whole number; even then, text containing "(", "+",
        // "-" or "." is refused, so "-5" and "5.0" are both refused.
        if (!typedWhole16(text))
            return notNumber;
        for (QChar ch : {QLatin1Char('('), QLatin1Char('+'), QLatin1Char('-'), QLatin1Char('.')})
            if (text.contains(ch))
                return CellProblem{QStringLiteral("Invalid number!"), invalid};
        return std::nullopt;
    }
    // An empty age or fee is accepted, since it is stored as NULL.
    if (col == ColAge || col == ColFee) {
        if (text.isEmpty())
            return std::nullopt;
        const auto n = typedWhole16(text);
        if (!n)
            return notNumber;
        // Within 16 bits only the range's lower end (0) can be missed; a fee
        // is tested as typed, not rounded (-0.01 is no fee).
        const db::ValueRange range = *db::columnRange(QStringLiteral("competitors"), QLatin1String(kFields[col]));
        // For age, the rounded value is tested against the range. For fee, the value as typed is
        // tested.
        if (!range.contains(range.whole ? *n : *readTypedNumber(text)))
            return CellProblem{QStringLiteral("Value must be positive!"), invalid};
        return std::nullopt;
    }
    // Columns 17 to 24 are the eight event cells.
    if (col >= ColGroup1 && col < GridColumnCount) {
        if (text.isEmpty())
            return std::nullopt;
        // Codes compare without regard to case, as the database compares
        // them, so a code chosen from the list is always accepted.
        for (const QString &code : eventCodes)
            if (!code.isEmpty() && code.compare(text, Qt::CaseInsensitive) == 0)
                return std::nullopt;
        return CellProblem{QStringLiteral("Invalid event! Use 'F2' for list"), invalid};
    }
    // Every other column is accepted as typed.
    return std::nullopt;
}

// Only the postcode is changed on acceptance, to upper case; every other cell keeps its text.
QString acceptedCellText(int col, const QString &text) { return col == ColPostcode ? text.toUpper() : text; }

std::optional<RefusedCell> checkCompetitorEvents(const QStringList &cells, const QStringList &eventCodes) {
    // cells.value returns empty text for a missing column, and empty is accepted, so a short row
    // passes. The first refusal in column order is returned.
    for (int col = ColGroup1; col < GridColumnCount; ++col)
        if (std::optional<CellProblem> p = checkCompetitorCell(col, cells.value(col), eventCodes))
            return RefusedCell{col, *p};
    return std::nullopt;
}

// --- Events -------------------------------------------------------------------

std::vector<EventChoice> eventLookup(Database &db, int competitionId) {
    std::vector<EventChoice> out;
    // The original joined with '&', which reads NULL as empty.
    const auto rows = db.query(QStringLiteral("SELECT competition_group_id, "
                                              "ifnull(championship_title, '') || ' ' || ifnull(age_group, '') AS age_group "
                                              "FROM age_groups WHERE competition_id = ? ORDER BY 2 COLLATE NOCASE"),
                               {competitionId});
    for (const Row &r : rows)
        out.push_back({r.at(0).toString(), r.at(1).toString()});
    return out;
}

std::vector<EventChoice> searchEventList(Database &db, int competitionId) {
    std::vector<EventChoice> out;
    // ORDER BY 4, 2 sorts by championship_title, then age_group. A NULL title reads as empty text
    // in the label.
    const auto rows = db.query(QStringLiteral("SELECT competition_group_id, age_group, category, championship_title "
                                              "FROM age_groups WHERE competition_id = ? ORDER BY 4, 2"),
                               {competitionId});
    for (const Row &r : rows)
        out.push_back({r.at(0).toString(), r.at(1).toString() + QLatin1Char(' ') + r.at(3).toString()});
    return out;
}

// --- Search -------------------------------------------------------------------

CompetitorQuery competitorListQuery(int competitionId) {
    // Uses the unaliased field list, so each row's columns come back in grid column order.
    return {QStringLiteral("SELECT %1 FROM competitors WHERE competition_id = ? ORDER BY competitor_id DESC")
                .arg(competitorFieldList()),
            {competitionId}};
}

namespace {

// A number as the user typed it, or NULL, which equals nothing. Not the
// text: the engine would read "1e3" in it as a number after all.
QVariant typedNumber(const QString &text) {
    // Text readTypedNumber refuses is bound as NULL, and a comparison with NULL matches no row.
    if (const auto d = readTypedNumber(text))
        return *d;
    return QVariant();
}

// A LIKE pattern matching the text anywhere, each character of it literal
// ("%" and "_" too), for " LIKE ? ESCAPE '\'".
QString likeAnywhere(const QString &text) {
    QString escaped = text;
    // Backslashes are escaped first; otherwise the backslashes added for % and _ would be doubled.
    // "50%_x" becomes "%50\%\_x%".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

CompetitorQuery competitorSearchQuery(int competitionId, const CompetitorSearch &s) {
    // Each condition below appends its SQL and pushes its values in the same order; a new
    // condition must keep the two in step.
    QString sql = QStringLiteral("SELECT %1 FROM competitors c WHERE c.competition_id = ?").arg(competitorFieldList("c"));
    Params p{competitionId};
    // Subqueries rather than joins, so each competitor is listed once.
    if (!s.eventCode.isEmpty()) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM competitor_groups cg WHERE cg.competition_id = c.competition_id"
                              " AND cg.competitor_id = c.competitor_id AND cg.group_id = ?)");
        p.push_back(s.eventCode);
    }
    if (s.topSixOnly) {
        // Limited to the chosen event when one is given, otherwise any event where the dancer
        // placed 6th or better.
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM highland_results d WHERE d.competition_id = c.competition_id"
                              " AND d.competitor_id = c.competitor_id AND d.placing <= 6");
        if (!s.eventCode.isEmpty()) {
            sql += QStringLiteral(" AND d.group_id = ?");
            p.push_back(s.eventCode);
        }
        sql += QLatin1Char(')');
    }
    if (!s.number.isEmpty()) {
        sql += QStringLiteral(" AND c.competitor_id = ?");
        p.push_back(typedNumber(s.number));
    }
    if (!s.forename.isEmpty()) {
        sql += QStringLiteral(" AND c.forename LIKE ? ESCAPE '\\'");
        p.push_back(likeAnywhere(s.forename));
    }
    if (!s.surname.isEmpty()) {
        sql += QStringLiteral(" AND c.surname LIKE ? ESCAPE '\\'");
        p.push_back(likeAnywhere(s.surname));
    }
    if (!s.teacher.isEmpty()) {
        sql += QStringLiteral(" AND c.teacher LIKE ? ESCAPE '\\'");
        p.push_back(likeAnywhere(s.teacher));
    }
    // With both ages a range is matched, and with From alone that exact age; To alone adds no
    // condition.
    if (!s.ageFrom.isEmpty() && !s.ageTo.isEmpty()) {
        sql += QStringLiteral(" AND c.age >= ? AND c.age <= ?");
        p.push_back(typedNumber(s.ageFrom));
        p.push_back(typedNumber(s.ageTo));
    } else if (!s.ageFrom.isEmpty()) {
        sql += QStringLiteral(" AND c.age = ?");
        p.push_back(typedNumber(s.ageFrom));
    }
    // The stored values are 1 (registered), 0 (no card) and NULL (not registered). Testing NULL
    // needs IS NULL, since = never matches it.
    switch (s.registered) {
    case RegisteredFilter::All:
        break;
    case RegisteredFilter::Registered:
        sql += QStringLiteral(" AND c.registered = 1");
        break;
    case RegisteredFilter::NotRegistered:
        sql += QStringLiteral(" AND c.registered IS NULL");
        break;
    case RegisteredFilter::NoCard:
        sql += QStringLiteral(" AND c.registered = 0");
        break;
    }
    // Every order but the number orders breaks ties by competitor_id, so equal keys list in a
    // fixed order. Group sorts by the first event column only.
    switch (s.order) {
    case SearchOrder::NumberDesc:
        sql += QStringLiteral(" ORDER BY c.competitor_id DESC");
        break;
    case SearchOrder::NumberAsc:
        sql += QStringLiteral(" ORDER BY c.competitor_id ASC");
        break;
    case SearchOrder::Group:
        sql += QStringLiteral(" ORDER BY c.group_id1, c.competitor_id");
        break;
    case SearchOrder::Age:
        sql += QStringLiteral(" ORDER BY c.age, c.competitor_id");
        break;
    case SearchOrder::Surname:
        sql += QStringLiteral(" ORDER BY c.surname, c.competitor_id");
        break;
    }
    return {sql, p};
}

} // namespace tr::entries
