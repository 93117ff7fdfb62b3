#pragma once
// The check-in desk: finding a competitor of a competition, recording whether
// the dancer has registered at the desk, correcting details on the spot, and
// registering every dancer who already has marks.

#include "platform/Database.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace tr::entries {

// Desk registration as stored in competitors.registered: 1, 0 or NULL.
enum class Registration { Complete, NoCard, Incomplete };

QVariant registrationValue(Registration r);
// 1 is Complete, 0 No Card; NULL (and anything no writer produces) Incomplete.
Registration registrationFrom(const QVariant &stored);
// "Complete", "No Card Shown" or "Incomplete".
QString registrationText(Registration r);

// Where the desk's failure message sends the user.
extern const char *const kHelpDeskAddress;
// "An error occured. Please email " and the address.
QString checkInErrorMessage();

// The number typed into the search: empty is no condition; otherwise a number
// from 0 to 32767 once rounded, typed in plain decimals. Nothing when it must
// be refused.
struct SearchNumber {
    bool given = false;
    double value = 0;
};
std::optional<SearchNumber> parseSearchNumber(const QString &text);

struct CheckInSearch {
    SearchNumber number;
    QString firstName; // matched anywhere in the forename, without regard to case
    QString lastName;  // the same for the surname
};

struct CheckInHit {
    qint64 number = 0;
    QString entry; // "12 Mary O'Neill, Dunoon"
};

// What the desk says when a search finds nobody: "No competitors found!",
// and for a number, that a dancer given another number is found by name
// (nothing keeps a dancer's old number).
QString noCompetitorFoundText(const CheckInSearch &search);

// The competition's competitors that match, ordered by surname.
std::vector<CheckInHit> searchCompetitors(Database &db, int competitionId, const CheckInSearch &search);

struct CheckInDetails {
    qint64 number = 0;
    QString forename, surname, address1, address2, town, age, teacher, notes; // NULL as empty
    Registration registration = Registration::Incomplete;
};

// What the desk's line says once an action is done ("Registration
// Complete!"): the action, then the dancer's number and name, so a number
// typed wrong reads differently from the one meant.
QString doneWithDancer(const QString &done, qint64 number, const QString &forename, const QString &surname);

// Nothing when the number is not a competitor of the competition.
std::optional<CheckInDetails> loadCompetitor(Database &db, int competitionId, qint64 number);

// False, with nothing written, when the number is not a competitor of the
// competition.
bool setRegistration(Database &db, int competitionId, qint64 number, Registration r);

// BadText: a box holds a control character (a pasted line break, a NUL).
enum class DetailsSave { Saved, NoSuchCompetitor, BadAge, BadText };

// The age box as stored, read as the competitor grid reads it: empty is NULL,
// a number its nearest whole value (a half to the even one); nothing when it
// is not a number or outside the age column's range (db/ColumnValues.h).
std::optional<QVariant> ageValue(const QString &text);
// What the desk says of an age ageValue refuses (title "Invalid Data").
QString ageRefusal();

// Writes the details shown at the desk (not the number, not the registration)
// in one transaction. Texts are stored as typed; nothing is written unless
// the result is Saved.
DetailsSave saveCompetitorDetails(Database &db, int competitionId, const CheckInDetails &details);

// Every unregistered dancer of the competition with any stored mark (graded
// or three-judge, 0 included) becomes registered without card; registered
// dancers keep their state. One transaction; returns how many changed.
int registerAllWithMarks(Database &db, int competitionId);

} // namespace tr::entries
