/*
 * Prints numbers and stored values the way files and reports show them, and reads numbers the user
 * types. formatValue sends floating values through formatNumber and integers straight to
 * QString::number. readTypedNumber checks the text's shape itself before letting QString convert
 * it.
 */
#include "platform/NumberFormat.h"

#include <cmath>

namespace tr {

QString formatNumber(double value) {
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    // Whole values below 1e15 go through a 64-bit integer, so neither a fraction nor an exponent
    // appears: 3.0 gives "3". Larger whole values fall through to the 'g' form, so 1e20 gives
    // "1e+20".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qlonglong>(value));
    QString s = QString::number(value, 'g', 15);
    return s;
}

QString formatValue(const QVariant &value) {
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

} // namespace tr

namespace tr {

std::optional<double> readTypedNumber(const QString &text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    // After an optional sign, the loop allows only digits and one point: "1.2.3" fails at the
    // second point and "1e2" at the e.
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    // Rejects ".", "+", "-" and the empty text.
    if (digits == 0)
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok); // QString reads with the C locale
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // "-0" reads as negative zero; because it compares equal to 0, plain 0.0 is returned instead.
    return v == 0 ? 0.0 : v;
}

} // namespace tr
