#pragma once
// Small helpers every subsystem shares. None of them shows a message.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <vector>

namespace tr::app {

// Where error messages ask users to write; one address for every window.
inline constexpr const char *kSupportEmail = "support@tallyreel.invalid";

// Text helpers ----------------------------------------------------------

// `def` when `value` is NULL, else `value` unchanged.
QVariant Null_To_Default(const QVariant &value, const QVariant &def);

// Three address lines joined by "|", the filled ones first. A NULL counts as
// empty; all four empty gives three dotted lines to write on.
QString Format_Address_Lines(const QVariant &address1, const QVariant &address2, const QVariant &town,
                             const QVariant &postcode);

// Forename, a blank and surname, as names are shown and printed; a NULL
// part is empty.
QString Full_Name(const QVariant &forename, const QVariant &surname);

// A placing as printed: its number with the UK locale (0); otherwise "Win",
// "1RU" to "18RU" for places 1 to 19 and an empty text beyond.
QString Placing_Label(int placing, int locale);

// File and machine helpers ---------------------------------------------

bool File_Exists(const QString &path);
bool Folder_Exists(const QString &path);
// The computer's name for report footers; empty when unknown.
QString Get_Machine_Name();

// Collection helpers ----------------------------------------------------

// True when two values are equal as text, as the database compares them
// (tr::noCaseKey: the case of every letter ignored).
bool Has_Duplicates(const QStringList &values);
bool Has_Duplicates(const QVariantList &values);

// `count` integers from `low` to `high`, without repeats when `unique`.
// Empty when the range can't supply them.
std::vector<int> Random_Values(int high, int low, int count, bool unique);

// A whole number from b to a (a >= b), each equally likely.
qint16 Random_Int(int a, int b);

// The next code: upper case, last character stepped ("9" -> "A"), "Z"s carried
// ("AZ" -> "B0", "ZZ" -> "00").
QString Increment_Code(const QString &code);

} // namespace tr::app
