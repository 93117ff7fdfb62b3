/*
 * Checks values against what a column takes. ValueRange tests a number and words its bounds for
 * messages. columnRange looks up a number column's range in the layout, and textProblem and
 * lengthProblem return a message only when a text can't be stored.
 */
#include "db/ColumnValues.h"

#include "db/Schema.h"

#include <cmath>

namespace tr::db {

namespace {

// Fifteen significant digits with no trailing zeros, so 32767 prints as "32767" and 0.1 as "0.1".
QString numberText(double v) { return QString::number(v, 'g', 15); }

} // namespace

bool ValueRange::contains(double value) const {
    if (!std::isfinite(value))
        return false;
    // The extra value is tested before the whole-number and bound checks, so -1 passes even when
    // low is 0.
    if (also && value == *also)
        return true;
    // With whole set, 2.5 is refused even when it lies within the bounds.
    if (whole && value != std::floor(value))
        return false;
    return value >= low && value <= high;
}

QString ValueRange::describe() const {
    QString text = whole ? QStringLiteral("a whole number") : QStringLiteral("a number");
    // A bound at ±kLargestNumber counts as open, so kAnyNumber is described simply as "a number".
    if (low > -kLargestNumber && high < kLargestNumber)
        text += QStringLiteral(" from %1 to %2").arg(numberText(low), numberText(high));
    else if (low > -kLargestNumber)
        text += QStringLiteral(" from %1 up").arg(numberText(low));
    else if (high < kLargestNumber)
        text += QStringLiteral(" up to %1").arg(numberText(high));
    if (also)
        text += QStringLiteral(", or ") + numberText(*also);
    return text;
}

std::optional<ValueRange> columnRange(const QString &table, const QString &column) {
    const ColumnDef *c = findColumn(table, column);
    // Text and DateTime columns give nothing; any other type returns the range stored in the
    // layout.
    if (!c || c->type == ColType::Text || c->type == ColType::DateTime)
        return std::nullopt;
    return c->range;
}

std::optional<QString> textProblem(const QString &text) {
    // Only Unicode category Cc counts, so format characters such as a zero-width joiner pass.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("holds a control character (code %1)").arg(c.unicode());
    return std::nullopt;
}

std::optional<QString> lengthProblem(const QString &table, const QString &column, const QString &field,
                                     const QString &text) {
    const ColumnDef *c = findColumn(table, column);
    if (!c || c->type != ColType::Text || c->width <= 0)
        return std::nullopt;
    // The database's length() counts characters, not the halves of a pair.
    const qsizetype length = text.toUcs4().size();
    if (length <= c->width)
        return std::nullopt;
    // A width of 1 gives "1 character"; any other width gives the plural.
    return QStringLiteral("%1 can't be longer than %2 %3 (this text has %4)! Re-enter or Hit <Escape> to exit")
        .arg(field)
        .arg(c->width)
        .arg(c->width == 1 ? QStringLiteral("character") : QStringLiteral("characters"))
        .arg(length);
}

} // namespace tr::db
