/*
 * Shared helpers with no window of their own: NULL-aware reading of database values, address and
 * placing text, file checks, case-blind duplicate tests, random draws and code stepping. Both
 * random helpers draw from one Mersenne Twister. It is seeded once from the system's random device
 * on first use, so later calls continue its sequence instead of reseeding. The duplicate tests
 * fold case with tr::noCaseKey before comparing.
 */
#include "app/Helpers.h"

#include "platform/Database.h"

#include <QFileInfo>
#include <QSet>
#include <QSysInfo>

#include <algorithm>
#include <cmath>
#include <random>

namespace tr::app {

namespace {

// An invalid QVariant (nothing set) counts as NULL just as a typed NULL does, so absent values and
// NULL columns are treated alike.
bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Either kind of NULL gives the empty string, so the callers below need no separate NULL test.
QString textOf(const QVariant &v) { return isNull(v) ? QString() : v.toString(); }

// Only trailing spaces go, not tabs; this drops the joining blank when a town has no postcode, as
// in "Leeds ".
QString rightTrimBlanks(QString s) {
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// A function-local static, seeded on its first call and shared by Random_Values and Random_Int.
std::mt19937 &generator() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}

} // namespace

QVariant Null_To_Default(const QVariant &value, const QVariant &def) { return isNull(value) ? def : value; }

QString Full_Name(const QVariant &forename, const QVariant &surname) {
    return forename.toString() + QLatin1Char(' ') + surname.toString();
}

QString Format_Address_Lines(const QVariant &address1, const QVariant &address2, const QVariant &town,
                             const QVariant &postcode) {
    const QString a1 = textOf(address1), a2 = textOf(address2), t = textOf(town), pc = textOf(postcode);
    if (a1.isEmpty() && a2.isEmpty() && t.isEmpty() && pc.isEmpty()) {
        // All four parts empty gives "Address" plus 70 dots, then two lines of 77 dots each.
        const QString dots(77, QLatin1Char('.'));
        return QStringLiteral("Address") + QString(70, QLatin1Char('.')) + QLatin1Char('|') + dots +
               QLatin1Char('|') + dots;
    }
    // Lines move up over gaps: with a1 empty, a2 "High St", town "Leeds" and no postcode, l1
    // becomes "High St" and l2 "Leeds", giving "High St|Leeds|".
    QString l1 = a1, l2 = a2, l3 = rightTrimBlanks(t + QLatin1Char(' ') + pc);
    if (l1.isEmpty()) {
        l1 = l2;
        l2 = l3;
        l3.clear();
    }
    if (l2.isEmpty()) {
        l2 = l3;
        l3.clear();
    }
    // This is reached when only the town line has text, as in "Leeds||".
    if (l3.isEmpty() && l1.isEmpty()) {
        l1 = l2;
        l2.clear();
    }
    return l1 + QLatin1Char('|') + l2 + QLatin1Char('|') + l3;
}

// Any locale but 0 takes the other style: 2 gives "1RU" and 19 gives "18RU", while 0, negatives
// and 20 up give an empty text.
QString Placing_Label(int placing, int locale) {
    if (locale == 0)
        return QString::number(placing);
    if (placing == 1)
        return QStringLiteral("Win");
    if (placing >= 2 && placing <= 19)
        return QString::number(placing - 1) + QStringLiteral("RU");
    return QString();
}

// An empty path is false at once rather than resolved against the working folder.
bool File_Exists(const QString &path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

bool Folder_Exists(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

QString Get_Machine_Name() { return QSysInfo::machineHostName(); }

bool Has_Duplicates(const QStringList &values) {
    QSet<QString> seen;
    for (const QString &v : values) {
        const QString key = tr::noCaseKey(v);
        if (seen.contains(key))
            return true;
        seen.insert(key);
    }
    return false;
}

// NULLs become empty strings, so two NULLs, or a NULL and "", count as duplicates.
bool Has_Duplicates(const QVariantList &values) {
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant &v : values)
        texts << textOf(v);
    return Has_Duplicates(texts);
}

std::vector<int> Random_Values(int high, int low, int count, bool unique) {
    // The bound is one more than the range holds: a draw with repeats may take
    // one value more than the range, a unique one then runs dry below.
    if (count <= 0 || qint64(count) > qint64(high) - low + 2)
        return {};
    // Values are drawn by index from a pool of low..high. With unique, each drawn value is erased
    // so it can't come again; e.g. low 1, high 3, count 4 passes the bound, and the fourth draw
    // finds the pool empty.
    std::vector<int> pool;
    for (int v = low; v <= high; ++v)
        pool.push_back(v);
    std::vector<int> out;
    out.reserve(size_t(count));
    for (int j = 0; j < count; ++j) {
        if (pool.empty())
            return {};
        // The distribution is rebuilt on each draw because the pool shrinks when unique.
        std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
        const size_t k = pick(generator());
        out.push_back(pool[k]);
        if (unique)
            pool.erase(pool.begin() + std::ptrdiff_t(k));
    }
    return out;
}

qint16 Random_Int(int a, int b) {
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    const float r = uniform(generator());
    // Scales r in [0,1) by the range size a-b+1 and floors; e.g. a 6, b 1, r 0.5 gives floor(3 +
    // 1) = 4.
    int v = int(std::floor(float(a - b + 1) * r + float(b)));
    // Single precision can round up to a + 1 when r is just below 1.
    if (a >= b)
        v = std::clamp(v, b, a);
    return qint16(v);
}

QString Increment_Code(const QString &code) {
    QString s = code.toUpper();
    if (s.isEmpty())
        return s;
    auto step = [](QChar c) {
        if (c == QLatin1Char('9'))
            return QChar(QLatin1Char('A'));
        return QChar(char16_t(c.unicode() + 1));
    };
    // Walks back from the end, turning each Z into 0 as a carry, then steps the first non-Z by one
    // code unit; e.g. "A9Z" gives "AA0".
    qsizetype i = s.size() - 1;
    while (i >= 0 && s[i] == QLatin1Char('Z')) {
        s[i] = QLatin1Char('0');
        --i;
    }
    if (i >= 0)
        s[i] = step(s[i]);
    return s;
}

} // namespace tr::app
