#pragma once
#include <QString>
#include <QVariant>

#include <optional>

namespace tr {

// Numbers as files and reports print them: whole values without a fraction,
// others with "." and up to 15 significant digits ("3", "2.5", "-1").
QString formatNumber(double value);
// A stored value: numbers as above, text as it is, NULL as the empty text.
QString formatValue(const QVariant &value);

// A number as the user types it into a grid cell or a box, read the same in
// every window whatever the user's locale: blanks around it ignored, an
// optional sign, digits and at most one point ("12", "-3", "90.5", ".5").
// Nothing for any other text: an exponent ("1e2"), a comma, group
// separators, brackets, hex, "inf" and "nan". "-0" is 0. Whether a sign or a
// fraction suits the column is the caller's check, so it can say which.
// Files the program reads have their own readers.
std::optional<double> readTypedNumber(const QString &text);

} // namespace tr
