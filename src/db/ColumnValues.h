#pragma once
// What a column takes, whichever way a value comes in: typed into a grid or
// at the check-in desk, imported from a delimited file, loaded from the
// online entries or restored from a backup. Every way in checks against
// these, so nothing one of them stores is refused by another (a backup of a
// live competition always restores). The ranges themselves stand with the
// columns in the layout (Schema.cpp).

#include <QString>

#include <limits>
#include <optional>

namespace tr::db {

struct ValueRange {
    double low;
    double high;
    bool whole;                 // whole numbers only
    std::optional<double> also; // one more value outside low..high (a disqualified mark's -1)

    // False for NaN and the infinities.
    bool contains(double value) const;
    // As a message puts it: "a whole number from 0 to 32767", "a number
    // from 0 up", "a number from 0 to 100".
    QString describe() const;
};

inline constexpr double kLargestNumber = std::numeric_limits<double>::max();
inline constexpr ValueRange kWhole32{-2147483648.0, 2147483647.0, true, std::nullopt};
// Numbers the windows read as 16-bit values: competitor numbers and dance ids.
inline constexpr ValueRange kWhole16{-32768.0, 32767.0, true, std::nullopt};
inline constexpr ValueRange kAnyNumber{-kLargestNumber, kLargestNumber, false, std::nullopt};

// The range of a number column of the layout; nothing for a text column or
// a name the layout doesn't have.
std::optional<ValueRange> columnRange(const QString &table, const QString &column);

// Why a text can't be stored: it holds a control character (a NUL, a line
// break, a TAB...), which no window shows and which would break the lines
// and fields of the files written from it. Nothing when it can.
std::optional<QString> textProblem(const QString &text);

// Why a text can't be stored in `column` of `table`, a text(n) column of the
// layout: it is longer than n characters, as the database counts them. The
// message names the field as the user knows it (`field`) and its length.
// Nothing when it fits, or the column has no fixed width.
std::optional<QString> lengthProblem(const QString &table, const QString &column, const QString &field,
                                     const QString &text);

} // namespace tr::db
