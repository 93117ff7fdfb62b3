#include "entries/Numbers.h"

#include "platform/NumberFormat.h"

#include <QRegularExpression>

#include <cmath>

namespace tr::entries {

std::optional<double> readNumber(const QString &text) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negate = false;
    // "(5)" is an accounting-style negative five. A sign inside as well
    // ("(-5)") is no number: read as plus five it would turn a refund into a fee.
    if (t.size() > 2 && t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        t = t.mid(1, t.size() - 2).trimmed();
        if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
            return std::nullopt;
        negate = true;
    }
    // Only plain decimal notation; "inf", "nan" and hex are not numbers here.
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!plain.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return negate ? -v : v;
}

std::optional<int> roundToWhole16(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value);
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return int(r);
}

std::optional<int> toWholeNumber16(const QString &text) {
    const std::optional<double> d = readNumber(text);
    return d ? roundToWhole16(*d) : std::nullopt;
}

std::optional<int> typedWhole16(const QString &text) {
    const std::optional<double> d = tr::readTypedNumber(text);
    return d ? roundToWhole16(*d) : std::nullopt;
}

} // namespace tr::entries
