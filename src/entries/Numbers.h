#pragma once
// Numbers read by the entries windows: readNumber for the fields of files
// (an import's "(5)", an exponent), typedWhole16 for what the user types.

#include <QString>

#include <optional>

namespace tr::entries {

// A number in plain decimal notation: blanks around it ignored, a sign, a
// fraction and an exponent allowed, "(5)" read as minus five (with no sign
// inside). Nothing for any other text, "inf", "nan" and hex included.
std::optional<double> readNumber(const QString &text);

// A number rounded to a whole one within the 16-bit range: a fraction goes to
// the nearest whole number, a half to the even one. Nothing beyond the range.
std::optional<int> roundToWhole16(double value);

// readNumber, then roundToWhole16.
std::optional<int> toWholeNumber16(const QString &text);

// A typed number (tr::readTypedNumber), then roundToWhole16.
std::optional<int> typedWhole16(const QString &text);

} // namespace tr::entries
