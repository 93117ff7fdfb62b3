/*
 * Checks and writes a competition's events, the rows of the age_groups table shown in the events
 * grid. A typed cell is checked by checkAgeGroupCell; before a save, whole rows go through
 * checkAgeGroupRow and eventCodesAreUnique. storedValues turns a grid row into the twelve stored
 * values shared by insertAgeGroup and updateAgeGroup, and throws DbError on a number column that
 * isn't whole. An update compares the event's placing settings before and after the write and
 * re-totals the event when they differ. Deleting an event removes the results under its code only
 * when no other event of the competition keeps that code.
 */
#include "setup/AgeGroups.h"

#include "app/Helpers.h"
#include "scrutineer/EventTotals.h"
#include "platform/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tr::setup {

namespace {

namespace G = AgeGroupCol;

// The refusal title unless a check passes another one.
const QString kValidation = QStringLiteral("Validation Error");

// A column past the end of the row, or a null cell, becomes an empty non-null string, so every
// check and stored value sees the two alike.
QString cell(const QStringList &cells, int column) {
    const QString t = cells.value(column);
    return t.isNull() ? QString(QLatin1String("")) : t;
}

bool isYesNo(const QString &t) {
    const QString u = t.toUpper();
    return u == QLatin1String("Y") || u == QLatin1String("N");
}

bool isEmptyOr(const QString &t, const char *a, const char *b) {
    const QString u = t.toUpper();
    return t.isEmpty() || u == QLatin1String(a) || u == QLatin1String(b);
}

// Most refusals use the default title with an exclamation icon; the Group Order refusal is the one
// that overrides both.
AgeGroupRefusal refusal(int column, const char *text, const QString &title = kValidation, bool exclamation = true) {
    return AgeGroupRefusal{column, QString::fromUtf8(text), title, exclamation};
}

// Used for the two prize columns. For example, "3.5" stores 4, while "abc" or "40000" throws
// DbError naming the column as `what`.
int storedWhole(const QString &text, const char *what) {
    const std::optional<int> n = toWhole16(text);
    if (!n)
        throw DbError(QStringLiteral("%1 is not a whole number: \"%2\"").arg(QLatin1String(what), text));
    return *n;
}

// An empty Group Order is stored as NULL. Text is trimmed before parsing, so " 7 " stores 7. A
// value outside 32-bit range, such as 3000000000, throws DbError.
QVariant storedOrder(const QString &text) {
    if (text.isEmpty())
        return QVariant();
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        throw DbError(QStringLiteral("Group Order is not a whole number: \"%1\"").arg(text));
    return n;
}

// The stored values of a grid row, in the order of the columns 1 to 12.
Params storedValues(const QStringList &cells) {
    // Every column except the name is upper-cased before storing, so codes and flags are always
    // stored in capitals whatever was typed.
    auto upper = [&cells](int c) { return QVariant(cell(cells, c).toUpper()); };
    // The order of these values matches the placeholders of both the UPDATE and, after the
    // competition id is put first, the INSERT.
    return {cell(cells, G::Name),
            upper(G::Code),
            upper(G::Category),
            storedWhole(cell(cells, G::Prizes), "No Prizes"),
            upper(G::SplitOveralls),
            upper(G::SplitAges),
            upper(G::Title),
            upper(G::Type),
            storedWhole(cell(cells, G::OverallPrizes), "No O'all Prizes"),
            upper(G::DancerOrder),
            storedOrder(cell(cells, G::OrderBy)),
            upper(G::IncTFling)};
}

} // namespace

// The selected fields are in AgeGroupCol order, so a grid column index reads the field at the same
// index.
const char *const kAgeGroupsQuery =
    "SELECT group_id, age_group, competition_group_id, category, no_prizes, split_overalls, split_ages, "
    "championship_title, championship_type, ifnull(no_overall_prizes, 6) AS no_overall_prizes, dancer_order, "
    "orderby, inc_t_fling FROM age_groups WHERE competition_id = ? ORDER BY championship_title, age_group";

// Only NULL values are set to 'N'; an empty string is left as it is. The return value is the count
// of rows db.exec reports.
int cleanSplitAges(Database &db, int competitionId) {
    return db.exec(
        QStringLiteral("UPDATE age_groups SET split_ages = 'N' WHERE competition_id = ? AND split_ages IS NULL"),
        {competitionId});
}

bool isValidCategory(const QString &code, const QStringList &categoryCodes) {
    const QString u = code.toUpper();
    // The two fixed codes match in any case, but the competition's own codes must match exactly in
    // case.
    if (u == QLatin1String("C") || u == QLatin1String("H"))
        return true;
    return categoryCodes.contains(code, Qt::CaseSensitive);
}

bool isDigitsOnly(const QString &text) {
    if (text.isEmpty())
        return false;
    // Only the ASCII digits pass, so "+3", "-3" and " 3" are refused.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<int> toWhole16(const QString &text) {
    const std::optional<double> d = readTypedNumber(text);
    if (!d)
        return std::nullopt;
    // With the default mode, 2.5 rounds to 2 and 3.5 to 4. The range test runs after rounding, so
    // 32767.4 is accepted while 32767.5 becomes 32768 and is refused.
    const double r = std::nearbyint(*d); // the default rounding: halves to even
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return int(r);
}

std::optional<AgeGroupRefusal> checkAgeGroupCell(int column, const QString &t, const QStringList &categoryCodes) {
    // Columns below SplitOveralls (Name, Code, Category, Prizes) may not be left empty; an empty
    // value in any later column falls through to its own case.
    if (t.isEmpty() && column < G::SplitOveralls)
        return refusal(column, "All fields are required! If you wish to delete this record, enter a value first",
                       QStringLiteral("validation Error"));
    const char *invalidNumber = "Invalid Number! Re-enter or Hit <Escape> to exit";
    switch (column) {
    case G::Category:
        if (!isValidCategory(t, categoryCodes))
            return refusal(column, "You must select an existing category. 'H' and 'C' are valid or use 'F2' for list");
        break;
    case G::Prizes: {
        const std::optional<int> n = toWhole16(t);
        if (!n)
            return refusal(column, invalidNumber);
        if (*n < 1)
            return refusal(column, "Value must be greater than 1!");
        break;
    }
    case G::SplitOveralls:
        if (!isYesNo(t))
            return refusal(column, "Split Highland/ National Award must be set to Y or N");
        break;
    case G::SplitAges:
        if (!isYesNo(t))
            return refusal(column, "Split Ages must be set to Y or N");
        break;
    case G::Type:
        if (!isEmptyOr(t, "O", "C"))
            return refusal(column, "Open/ Closed must be set to O or C. Only for championships!");
        break;
    case G::OverallPrizes: {
        const std::optional<int> n = toWhole16(t);
        if (!n)
            return refusal(column, invalidNumber);
        if (*n < 1 || *n > 6)
            return refusal(column, "Number Overall Prizes must be between 1 and 6");
        break;
    }
    case G::DancerOrder:
        if (!isEmptyOr(t, "A", "D"))
            return refusal(column, "Dancer Order must be set to A (Ascending) or D (Descending)!");
        break;
    // Group Order may be left empty, which is stored as NULL. A non-empty value must be digits
    // only, so a negative order can't be typed here even though storedOrder would accept one.
    case G::OrderBy:
        if (!t.isEmpty() && !isDigitsOnly(t))
            return refusal(column, "Group Order must be a numberic value", QString(), false);
        break;
    case G::IncTFling:
        if (!isYesNo(t))
            return refusal(column, "Include Trophy Fling in Group Trophy must be Y or N");
        break;
    // Name, Code and Title take any non-empty text.
    default:
        break;
    }
    return std::nullopt;
}

// Only three columns are checked again here, in the order given, and the first failure is
// returned. The Category refusal has its own text, different from the cell check's.
std::optional<AgeGroupRefusal> checkAgeGroupRow(const QStringList &cells, const QStringList &categoryCodes) {
    if (!isValidCategory(cell(cells, G::Category), categoryCodes))
        return refusal(G::Category, "You must select an existing category. (Use 'F2' for list)");
    if (!isYesNo(cell(cells, G::SplitOveralls)))
        return refusal(G::SplitOveralls, "Split Highland/ National Award must be set to Y or N");
    if (!isYesNo(cell(cells, G::IncTFling)))
        return refusal(G::IncTFling, "Include T Fling in group trophy must be set to Y or N");
    return std::nullopt;
}

bool isBlankAgeGroup(const QStringList &cells) {
    // Only Name, Code and Category decide blankness; a row with only flags or numbers filled still
    // counts as blank.
    return cells.value(G::Name).isEmpty() && cells.value(G::Code).isEmpty() && cells.value(G::Category).isEmpty();
}

bool eventCodesAreUnique(const std::vector<QStringList> &rows, int storedCount) {
    QStringList codes;
    for (int i = 0; i < int(rows.size()); ++i) {
        const QStringList &cells = rows[size_t(i)];
        // A blank row is skipped only when it is new. A stored row with an empty code makes the
        // whole test fail.
        if (i >= storedCount && isBlankAgeGroup(cells))
            continue; // not stored, so it can't clash
        const QString code = cells.value(G::Code);
        if (code.isEmpty())
            return false;
        // Codes are compared upper-cased, so "a1" and "A1" count as a duplicate and the result is
        // false.
        codes << code.toUpper();
    }
    return !app::Has_Duplicates(codes);
}

qint64 insertAgeGroup(Database &db, int competitionId, const QStringList &cells) {
    Params p = storedValues(cells);
    // The competition id is put first, so the values line up with the thirteen placeholders below.
    p.insert(p.begin(), competitionId);
    db.exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                           "no_prizes, split_overalls, split_ages, championship_title, championship_type, "
                           "no_overall_prizes, dancer_order, orderby, inc_t_fling) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            p);
    return db.lastInsertId();
}

namespace {

// What an event's placings depend on of its own row: its category (its
// dances, read by the code as stored, and its kind) and the settings the
// totals read, as one key.
QString placingSettings(Database &db, int competitionId, qint64 groupId) {
    // The key covers category, no_prizes, split_overalls, no_overall_prizes and inc_t_fling, read
    // from the stored row. It is an empty string when no row matches the id within the
    // competition.
    const std::optional<Row> r =
        db.queryOne(QStringLiteral("SELECT category, no_prizes, split_overalls, no_overall_prizes, inc_t_fling "
                                   "FROM age_groups WHERE group_id = ? AND competition_id = ?"),
                    {groupId, competitionId});
    if (!r)
        return QString();
    QStringList key;
    // A NULL field is written as a fixed marker rather than as its text form. Fields are joined
    // with a separator character, so all five values compare as one string.
    for (int i = 0; i < r->size(); ++i)
        key << ((*r)[i].isNull() ? QStringLiteral("\x1") : (*r)[i].toString());
    return key.join(QChar(0));
}

} // namespace

void updateAgeGroup(Database &db, int competitionId, qint64 groupId, const QStringList &cells,
                    tr::scrut::Retotals *told) {
    // The group and competition ids are added last to fill the WHERE placeholders after the twelve
    // SET values.
    Params p = storedValues(cells);
    p.push_back(groupId);
    p.push_back(competitionId);
    // The key is read inside the transaction, so the before and after keys, the update and any
    // re-total are committed together.
    Transaction tx(db);
    const QString before = placingSettings(db, competitionId, groupId);
    // The same values include p[1], the upper-cased code, which is passed to Retotal_Event when
    // the key changes.
    db.exec(QStringLiteral("UPDATE age_groups SET age_group = ?, competition_group_id = ?, category = ?, "
                           "no_prizes = ?, split_overalls = ?, split_ages = ?, championship_title = ?, "
                           "championship_type = ?, no_overall_prizes = ?, dancer_order = ?, orderby = ?, "
                           "inc_t_fling = ? WHERE group_id = ? AND competition_id = ?"),
            p);
    // Another category (other dances, another kind) or other prizes, split
    // or flings: the event is placed by them at once.
    if (placingSettings(db, competitionId, groupId) != before)
        tr::scrut::Retotal_Event(db, competitionId, p[1].toString(), told);
    tx.commit();
}

int eventsWithCode(Database &db, int competitionId, const QString &code) {
    // A null code is bound as an empty string, so it counts the events stored with an empty code.
    return db.scalar(QStringLiteral("SELECT count(*) FROM age_groups WHERE competition_id = ? AND "
                                    "competition_group_id = ?"),
                     {competitionId, code.isNull() ? QString(QLatin1String("")) : code})
        .toInt();
}

bool groupCodeInUse(Database &db, int competitionId, const QString &code) {
    // An empty code returns false without querying.
    return !code.isEmpty() && eventsWithCode(db, competitionId, code) > 0;
}

void Delete_Group_Results(Database &db, int competitionId, const QString &code) {
    // Each table is cleared by competition and by group_id, which holds the event code, not the
    // numeric event id.
    static const char *const tables[] = {"dance_results",     "highland_results",      "judges_results",
                                         "comp_judges_results", "judges_results_judges", "overall_dance_results",
                                         "overall_results",   "national_results",      "tie_break",
                                         "dance_no_prizes",   "dance_no_dancers",      "competitor_groups"};
    // A null code is turned into an empty string here too, matching how the query in
    // eventsWithCode binds it.
    const QString c = code.isNull() ? QString(QLatin1String("")) : code;
    Transaction tx(db);
    for (const char *table : tables)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE competition_id = ? AND group_id = ?").arg(QLatin1String(table)),
                {competitionId, c});
    // Only this competition's trophies lose the event; the trophies stay.
    db.exec(QStringLiteral("DELETE FROM custom_reports_groups WHERE group_id = ? AND id IN "
                           "(SELECT id FROM custom_reports WHERE competition_id = ?)"),
            {c, competitionId});
    tx.commit();
}

bool deleteAgeGroup(Database &db, int competitionId, qint64 groupId) {
    Transaction tx(db);
    // Reading the code and deleting happen in one transaction. An id not found within this
    // competition returns false before anything is written.
    const std::optional<Row> stored =
        db.queryOne(QStringLiteral("SELECT competition_group_id FROM age_groups WHERE group_id = ? AND "
                                   "competition_id = ?"),
                    {groupId, competitionId});
    if (!stored)
        return false;
    const QString code = stored->at(0).toString();
    const bool shared = eventsWithCode(db, competitionId, code) > 1; // this event is one of them
    // An empty code never deletes results, and neither does a code still held by a second event,
    // so an event sharing its code leaves the shared results in place.
    if (!code.isEmpty() && !shared)
        Delete_Group_Results(db, competitionId, code);
    db.exec(QStringLiteral("DELETE FROM age_groups WHERE group_id = ? AND competition_id = ?"),
            {groupId, competitionId});
    tx.commit();
    return true;
}

} // namespace tr::setup
