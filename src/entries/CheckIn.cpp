/*
 * Serves the check-in desk: it finds a competition's competitors by number and name, loads one
 * dancer's details, and writes back the registration state or edited details. The Registration
 * enum maps to the stored registered column as 1 for Complete, 0 for NoCard, and NULL or anything
 * else for Incomplete. Every write opens a Transaction and calls commit only on its success path.
 * Typed numbers for the search and for the age go through tr::readTypedNumber, so they are read
 * the same way the competitor grid reads them.
 */
#include "entries/CheckIn.h"

#include "app/Helpers.h"
#include "db/ColumnValues.h"
#include "entries/Numbers.h"

#include "platform/NumberFormat.h"

#include <cmath>

namespace tr::entries {

namespace {

// The engine keeps "" and NULL apart: a box always gives text, never NULL.
QString asTyped(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

// Dereferences the result of columnRange without a check, so this relies on the layout declaring a
// range for competitors.age.
db::ValueRange ageRange() { return *db::columnRange(QStringLiteral("competitors"), QStringLiteral("age")); }

// Called inside the save transaction, so the existence check and the later UPDATE see the same
// data.
bool competitorExists(Database &db, int competitionId, qint64 number) {
    return db
        .queryOne(QStringLiteral("SELECT 1 FROM competitors WHERE competition_id = ? AND competitor_id = ?"),
                  {competitionId, number})
        .has_value();
}

} // namespace

const char *const kHelpDeskAddress = tr::app::kSupportEmail;

// The message ends with the support address that kHelpDeskAddress takes from the app helpers.
QString checkInErrorMessage() {
    return QStringLiteral("An error occured. Please email ") + QString::fromLatin1(kHelpDeskAddress);
}

// Incomplete gives an invalid QVariant, which registrationFrom reads back as Incomplete.
QVariant registrationValue(Registration r) {
    switch (r) {
    case Registration::Complete: return qlonglong(1);
    case Registration::NoCard: return qlonglong(0);
    case Registration::Incomplete: break;
    }
    return QVariant();
}

// Any value that converts to exactly 1 or 0 as a double counts, so "1", 1.0 and 1 all give
// Complete. Values such as 2 or "yes" give Incomplete.
Registration registrationFrom(const QVariant &stored) {
    if (stored.isNull() || !stored.isValid())
        return Registration::Incomplete;
    bool ok = false;
    const double v = stored.toDouble(&ok);
    if (ok && v == 1)
        return Registration::Complete;
    if (ok && v == 0)
        return Registration::NoCard;
    return Registration::Incomplete;
}

QString registrationText(Registration r) {
    switch (r) {
    case Registration::Complete: return QStringLiteral("Complete");
    case Registration::NoCard: return QStringLiteral("No Card Shown");
    case Registration::Incomplete: break;
    }
    return QStringLiteral("Incomplete");
}

std::optional<SearchNumber> parseSearchNumber(const QString &text) {
    if (text.isEmpty())
        return SearchNumber{};
    // The 16-bit conversion of the number box: rounded half to even.
    const std::optional<double> v = tr::readTypedNumber(text);
    const std::optional<int> whole = v ? roundToWhole16(*v) : std::nullopt;
    if (!whole || *whole < 0)
        return std::nullopt;
    return SearchNumber{true, *v};
}

// The hint is added only when a number was searched for. The value is shown as stored, so a search
// for 12.4 prints "12.4".
QString noCompetitorFoundText(const CheckInSearch &search) {
    const QString none = QStringLiteral("No competitors found!");
    if (!search.number.given)
        return none;
    return none + QStringLiteral("\r\nNo dancer has number %1 now. A dancer given a new number is found by name: "
                                 "type the first or last name and search.")
                      .arg(QString::number(search.number.value));
}

std::vector<CheckInHit> searchCompetitors(Database &db, int competitionId, const CheckInSearch &search) {
    QString sql = QStringLiteral("SELECT competitor_id, forename, surname, town FROM competitors "
                                 "WHERE competition_id = ?");
    Params params{competitionId};
    if (search.number.given) {
        // The number is compared as typed: 12.4 is nobody's number.
        if (search.number.value != std::floor(search.number.value))
            return {};
        sql += QStringLiteral(" AND competitor_id = ?");
        // The number is bound only after the floor check above, so a search for 12.0 binds the
        // whole number 12.
        params.push_back(qlonglong(search.number.value));
    }
    sql += QStringLiteral(" ORDER BY surname, competitor_id");

    // Names are matched here rather than with LIKE, so every character the
    // user types is literal and case is ignored beyond ASCII too.
    std::vector<CheckInHit> hits;
    for (const Row &r : db.query(sql, params)) {
        const QString forename = r[1].toString();
        const QString surname = r[2].toString();
        // An empty filter lets every row through. A NULL name never matches a non-empty filter.
        // The match is a substring test, so "ann" finds "Joanne".
        if (!search.firstName.isEmpty() && (r.isNull(1) || !forename.contains(search.firstName, Qt::CaseInsensitive)))
            continue;
        if (!search.lastName.isEmpty() && (r.isNull(2) || !surname.contains(search.lastName, Qt::CaseInsensitive)))
            continue;
        CheckInHit h;
        h.number = r[0].toLongLong();
        // The entry is built as the number through formatValue, then the forename and surname,
        // then a comma and the town.
        h.entry = tr::formatValue(r[0]) + QLatin1Char(' ') + forename + QLatin1Char(' ') + surname +
                  QStringLiteral(", ") + r[3].toString();
        hits.push_back(std::move(h));
    }
    return hits;
}

// Each part is trimmed and blanks are dropped from the ends. For example, "Checked in", 12, " Ann
// " and "" give "Checked in 12 Ann", and with both names empty the result is "Checked in 12".
QString doneWithDancer(const QString &done, qint64 number, const QString &forename, const QString &surname) {
    const QString name = QStringList{forename.trimmed(), surname.trimmed()}.join(QLatin1Char(' ')).trimmed();
    return QStringLiteral("%1 %2 %3").arg(done, QString::number(number), name).trimmed();
}

// Returns nullopt when the competition has no competitor with that number. The text fields are
// display text from formatValue, and the registration is decoded by registrationFrom.
std::optional<CheckInDetails> loadCompetitor(Database &db, int competitionId, qint64 number) {
    const auto r = db.queryOne(QStringLiteral("SELECT competitor_id, forename, surname, address1, address2, town, age, "
                                              "teacher, notes, registered FROM competitors "
                                              "WHERE competition_id = ? AND competitor_id = ?"),
                               {competitionId, number});
    if (!r)
        return std::nullopt;
    CheckInDetails d;
    d.number = r->at(0).toLongLong();
    d.forename = tr::formatValue(r->at(1));
    d.surname = tr::formatValue(r->at(2));
    d.address1 = tr::formatValue(r->at(3));
    d.address2 = tr::formatValue(r->at(4));
    d.town = tr::formatValue(r->at(5));
    d.age = tr::formatValue(r->at(6));
    d.teacher = tr::formatValue(r->at(7));
    d.notes = tr::formatValue(r->at(8));
    d.registration = registrationFrom(r->at(9));
    return d;
}

bool setRegistration(Database &db, int competitionId, qint64 number, Registration r) {
    Transaction tx(db);
    const int changed = db.exec(QStringLiteral("UPDATE competitors SET registered = ? "
                                               "WHERE competition_id = ? AND competitor_id = ?"),
                                {registrationValue(r), competitionId, number});
    // No row matched, so the function returns false before commit.
    if (changed == 0)
        return false;
    tx.commit();
    return true;
}

std::optional<QVariant> ageValue(const QString &text) {
    const QString t = text.trimmed();
    // A blank box gives a null QVariant, so saving clears the age.
    if (t.isEmpty())
        return QVariant();
    // Read as the competitor grid reads it: "12.5" is a number, rounded half
    // to even, and the age must lie in the column's range.
    const std::optional<double> n = tr::readTypedNumber(t);
    if (!n)
        return std::nullopt;
    // With the default rounding mode, 12.5 becomes 12 and 13.5 becomes 14. The rounded value, not
    // the typed one, is checked against the range.
    const double r = std::nearbyint(*n);
    if (!ageRange().contains(r))
        return std::nullopt;
    return QVariant(qlonglong(r));
}

QString ageRefusal() {
    return QStringLiteral("Invalid Age! Enter %1, or leave the box empty.").arg(ageRange().describe());
}

// The age and every text are checked before the transaction opens, which makes the outcome order
// BadAge, then BadText, then NoSuchCompetitor. asTyped turns a null QString into "", so the boxes
// never write NULL.
DetailsSave saveCompetitorDetails(Database &db, int competitionId, const CheckInDetails &d) {
    const std::optional<QVariant> age = ageValue(d.age);
    if (!age)
        return DetailsSave::BadAge;
    for (const QString *text : {&d.forename, &d.surname, &d.address1, &d.address2, &d.town, &d.teacher, &d.notes})
        if (db::textProblem(*text))
            return DetailsSave::BadText;
    Transaction tx(db);
    if (!competitorExists(db, competitionId, d.number))
        return DetailsSave::NoSuchCompetitor;
    db.exec(QStringLiteral("UPDATE competitors SET forename = ?, surname = ?, age = ?, address1 = ?, address2 = ?, "
                           "town = ?, teacher = ?, notes = ? WHERE competition_id = ? AND competitor_id = ?"),
            {asTyped(d.forename), asTyped(d.surname), *age, asTyped(d.address1), asTyped(d.address2), asTyped(d.town),
             asTyped(d.teacher), asTyped(d.notes), competitionId, d.number});
    tx.commit();
    return DetailsSave::Saved;
}

int registerAllWithMarks(Database &db, int competitionId) {
    Transaction tx(db);
    // Only competitors whose registration is still NULL and who hold a mark are set to NoCard (0).
    // Rows already at 0 or 1 are left as they are.
    int changed = db.exec(QStringLiteral("UPDATE competitors SET registered = 0 "
                                         "WHERE competition_id = ? AND registered IS NULL AND competitor_id IN "
                                         "(SELECT competitor_id FROM comp_judges_results "
                                         "WHERE competition_id = ? AND points_awarded1 IS NOT NULL)"),
                          {competitionId, competitionId});
    // This update's registered IS NULL test skips the rows the first update already set, so each
    // competitor is counted at most once in the returned total.
    changed += db.exec(QStringLiteral("UPDATE competitors SET registered = 0 "
                                      "WHERE competition_id = ? AND registered IS NULL AND competitor_id IN "
                                      "(SELECT competitor_id FROM judges_results WHERE competition_id = ? AND "
                                      "(points_awarded1 IS NOT NULL OR points_awarded2 IS NOT NULL OR "
                                      "points_awarded3 IS NOT NULL))"),
                       {competitionId, competitionId});
    tx.commit();
    return changed;
}

} // namespace tr::entries
