#include "platform/TextCodec.h"

#include <QStringDecoder>

namespace tr {

namespace {

// 0x80..0x9F of Windows-1252. The five bytes the code page leaves unassigned
// map to the control characters of the same value, as Windows itself does.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

char encodeOne(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

QByteArray encodeWindows1252(const QString &text) {
    // Written in place: pages of several hundred kilobytes pass through here.
    QByteArray out(text.size(), Qt::Uninitialized);
    char *to = out.data();
    const char16_t *from = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *end = from + text.size();
    while (from != end) {
        const char16_t c = *from++;
        // A surrogate pair is one character outside the code page: one "?".
        if (QChar::isHighSurrogate(c) && from != end && QChar::isLowSurrogate(*from)) {
            ++from;
            *to++ = '?';
        } else {
            *to++ = encodeOne(c);
        }
    }
    out.truncate(to - out.data());
    return out;
}

bool fitsWindows1252(const QString &text) {
    for (QChar c : text)
        if (encodeOne(c.unicode()) == '?' && c != QLatin1Char('?'))
            return false; // a surrogate half too: nothing outside the BMP fits
    return true;
}

QByteArray encodeHtml(const QString &text) {
    QByteArray out;
    out.reserve(text.size() + text.size() / 8);
    const char16_t *from = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *end = from + text.size();
    while (from != end) {
        char32_t c = *from++;
        if (QChar::isHighSurrogate(c) && from != end && QChar::isLowSurrogate(*from))
            c = QChar::surrogateToUcs4(char16_t(c), *from++);
        if (c < 0x80) {
            out.append(char(c));
        } else if (c <= 0x9F || QChar::isSurrogate(c)) {
            // Browsers read the references 128 to 159 as Windows-1252's
            // characters, not as the control characters they number.
            out.append('?');
        } else {
            out.append("&#");
            out.append(QByteArray::number(uint(c)));
            out.append(';');
        }
    }
    return out;
}

QString decodeWindows1252(const QByteArray &bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out.append(u >= 0x80 && u < 0xA0 ? QChar(kHigh[u - 0x80]) : QChar(char16_t(u)));
    }
    return out;
}

QString decodeText(const QByteArray &bytes) {
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    // A byte-order mark says nothing in a Windows-1252 text either.
    return decodeWindows1252(body);
}

QByteArray encodeLines(const QStringList &lines) {
    QByteArray out;
    for (const QString &line : lines) {
        out.append(encodeWindows1252(line));
        out.append("\r\n");
    }
    return out;
}

QByteArray encodeLinesExactly(const QStringList &lines) {
    const QByteArray classic = encodeLines(lines);
    bool fits = true;
    for (const QString &line : lines)
        fits = fits && fitsWindows1252(line);
    if (fits && decodeText(classic) == decodeWindows1252(classic))
        return classic;
    // Windows-1252 bytes that are also valid UTF-8 (a capital A tilde and a
    // copyright sign give C3 A9, which reads as e acute) would come back as
    // other characters; UTF-8 can't be misread.
    QByteArray out;
    for (const QString &line : lines) {
        out.append(line.toUtf8());
        out.append("\r\n");
    }
    return out;
}

QStringList splitLines(const QString &text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

} // namespace tr
