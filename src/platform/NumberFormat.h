#pragma once
#include <QString>
#include <QVariant>

namespace tr {

// Numbers as files and reports print them: whole values without a fraction,
// others with "." and up to 15 significant digits ("3", "2.5", "-1").
QString formatNumber(double value);
// A stored value: numbers as above, text as it is, NULL as the empty text.
QString formatValue(const QVariant &value);

} // namespace tr
