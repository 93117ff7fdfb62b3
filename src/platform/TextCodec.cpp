#include "platform/TextCodec.h"

#include <QStringDecoder>

#include <optional>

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

std::optional<QString> decodeUtf8(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs only as the text is made.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

QString decodeText(const QByteArray &bytes) {
    QByteArrayView body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    if (std::optional<QString> text = decodeUtf8(body))
        return *text;
    // A byte-order mark says nothing in a Windows-1252 text either.
    return decodeWindows1252(body.toByteArray());
}

namespace {

// A file without a byte-order mark whose NUL bytes fall in every other or
// every fourth place, as plain letters give in UTF-16 or UTF-32: which one
// (the family, and the byte order). 8-bit text has no NUL bytes.
struct WideEncoding {
    const char *family = nullptr; // null: not such a file
    const char *order = nullptr;
};

WideEncoding unmarkedWideEncoding(const QByteArray &bytes) {
    qsizetype nul[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0')
            ++nul[i % 4];
    if (nul[0] + nul[1] + nul[2] + nul[3] == 0)
        return {};
    // Every character below U+10000 has two NUL bytes in UTF-32.
    const qsizetype quads = bytes.size() / 4;
    const auto most = [&](qsizetype n) { return n * 10 >= quads * 9; };
    const auto few = [&](qsizetype n) { return n * 10 < quads; };
    if (quads > 0 && most(nul[2]) && most(nul[3]) && few(nul[0]))
        return {"UTF-32", "little-endian"};
    if (quads > 0 && most(nul[0]) && most(nul[1]) && few(nul[3]))
        return {"UTF-32", "big-endian"};
    // In UTF-16 a NUL byte beside each Latin letter, on the same side.
    const qsizetype pairs = bytes.size() / 2;
    const qsizetype odd = nul[1] + nul[3], even = nul[0] + nul[2];
    if (pairs > 0 && odd * 10 >= pairs * 3 && even * 20 < pairs)
        return {"UTF-16", "little-endian"};
    if (pairs > 0 && even * 10 >= pairs * 3 && odd * 20 < pairs)
        return {"UTF-16", "big-endian"};
    return {};
}

} // namespace

DecodedText decodeTextFile(const QByteArray &bytes) {
    const struct {
        const char *mark;
        int size;
        QStringDecoder::Encoding encoding;
        const char *name;
    } marked[] = {
        // UTF-32's little-endian mark starts like UTF-16's: tried first.
        {"\xFF\xFE\x00\x00", 4, QStringDecoder::Utf32LE, "UTF-32"},
        {"\x00\x00\xFE\xFF", 4, QStringDecoder::Utf32BE, "UTF-32"},
        {"\xFF\xFE", 2, QStringDecoder::Utf16LE, "UTF-16"},
        {"\xFE\xFF", 2, QStringDecoder::Utf16BE, "UTF-16"},
    };
    for (const auto &m : marked) {
        if (!bytes.startsWith(QByteArray(m.mark, m.size)))
            continue;
        const QByteArrayView body = QByteArrayView(bytes).sliced(m.size);
        QStringDecoder decoder(m.encoding, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(body);
        // A file cut inside a character ends in half a code unit or in half
        // a surrogate pair; the decoder lets both pass without an error.
        const bool cut = body.size() % (m.size == 4 ? 4 : 2) != 0 ||
                         (!text.isEmpty() && text.back().isHighSurrogate());
        if (decoder.hasError() || cut)
            return {{}, QStringLiteral("The file starts as %1 text but the rest of it isn't %1: it may be damaged "
                                       "or cut short.")
                            .arg(QLatin1String(m.name))};
        return {text, {}};
    }
    const WideEncoding wide = unmarkedWideEncoding(bytes);
    if (wide.family)
        return {{}, QStringLiteral("The file is %1 (%2) text without a byte-order mark, which can't be read: save "
                                   "it again as UTF-8, or as %1 with a byte-order mark.")
                        .arg(QLatin1String(wide.family), QLatin1String(wide.order))};
    return {decodeText(bytes), {}};
}

namespace {

// The file's lines as bytes, cut where splitLines cuts the decoded text.
QList<QByteArrayView> byteLines(QByteArrayView bytes) {
    const char end = bytes.contains('\n') ? '\n' : '\r';
    QList<QByteArrayView> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype at = bytes.indexOf(end, from);
        if (at < 0)
            at = bytes.size();
        lines << bytes.sliced(from, at - from);
        from = at + 1;
    }
    return lines;
}

// The one rule for a file that must read back exactly (a backup): a file
// with a UTF-8 byte-order mark is UTF-8 (this program writes its UTF-8 files
// so, always); a file without one is Windows-1252, as the older program
// wrote every file, even where some of its accents also read as UTF-8
// ("KÄ’S" is K, C4 92, S: "KĒS" in UTF-8) - unless it holds a character
// a name in Windows-1252 doesn't give (utf8Sign), the sign of a UTF-8 file saved
// without a mark.

// One character of UTF-8 past ASCII that a name in Windows-1252 doesn't give
// in practice: three or four bytes ("’" reads "â€™" there, a small accented letter
// and two signs), a byte the code page leaves unassigned (81, 8D, 8F, 90, 9D:
// "Ł" is C5 81), or one straight after another (a word of Greek or Cyrillic).
// A lone pair (C2 to DF, then 80 to BF) is also a capital with an accent
// before a sign ("Ä’", "É’" in "ANDRÉ’S") and tells nothing. `at` is where a
// valid character starts; `length` gets its length, 0 when the bytes there
// are no UTF-8.
bool utf8Sign(QByteArrayView bytes, qsizetype at, bool afterAnother, int *length) {
    const unsigned lead = static_cast<unsigned char>(bytes[at]);
    const int n = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
    *length = 0;
    if (n == 0 || at + n > bytes.size() || !decodeUtf8(bytes.sliced(at, n)))
        return false;
    *length = n;
    if (n > 2 || afterAnother)
        return true;
    const unsigned next = static_cast<unsigned char>(bytes[at + 1]);
    return next == 0x81 || next == 0x8D || next == 0x8F || next == 0x90 || next == 0x9D;
}

// What a file's line says of the file's encoding.
struct LineSigns {
    bool notUtf8 = false; // bytes that are no UTF-8
    bool utf8 = false;    // a character Windows-1252 text never gives (utf8Sign)
};

LineSigns signsOf(QByteArrayView line) {
    LineSigns s;
    bool afterAnother = false;
    for (qsizetype i = 0; i < line.size();) {
        if (static_cast<unsigned char>(line[i]) < 0x80) {
            afterAnother = false;
            ++i;
            continue;
        }
        int length = 0;
        if (utf8Sign(line, i, afterAnother, &length))
            s.utf8 = true;
        if (length == 0) {
            s.notUtf8 = true;
            afterAnother = false;
            ++i;
        } else {
            afterAnother = true;
            i += length;
        }
    }
    return s;
}

} // namespace

DecodedText decodeTextFileExactly(const QByteArray &bytes) {
    // UTF-16 and UTF-32 are told by their marks or their NUL bytes.
    for (const char *mark : {"\xFF\xFE", "\xFE\xFF", "\x00\x00\xFE\xFF"})
        if (bytes.startsWith(QByteArrayView(mark, mark[0] ? 2 : 4)))
            return decodeTextFile(bytes);
    if (unmarkedWideEncoding(bytes).family)
        return decodeTextFile(bytes);
    QByteArrayView body = bytes;
    const bool marked = body.startsWith("\xEF\xBB\xBF");
    if (marked)
        body = body.sliced(3);
    const QList<QByteArrayView> lines = byteLines(body);
    qsizetype firstNotUtf8 = -1, firstUtf8 = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const LineSigns s = signsOf(lines[i]);
        if (s.notUtf8 && firstNotUtf8 < 0)
            firstNotUtf8 = i;
        if (s.utf8 && firstUtf8 < 0)
            firstUtf8 = i;
    }
    if (firstNotUtf8 >= 0 && (marked || firstUtf8 == firstNotUtf8))
        return {{}, QStringLiteral("The file is UTF-8 text, but line %1 holds bytes that are not UTF-8: the file is "
                                   "damaged (read in another encoding, every accented letter in it would change).")
                        .arg(firstNotUtf8 + 1)};
    if (!marked && firstUtf8 < 0)
        return {decodeWindows1252(body.toByteArray()), {}};
    if (firstNotUtf8 < 0)
        return {*decodeUtf8(body), {}};
    return {{},
            QStringLiteral("Line %1 of the file is UTF-8 text and line %2 holds bytes that are not UTF-8: one of "
                           "them has changed since the file was written, and the file is damaged (read in either "
                           "encoding, accented letters in it would change).")
                .arg(firstUtf8 + 1)
                .arg(firstNotUtf8 + 1)};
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
    // Windows-1252, as the older program reads it, when every character fits
    // and no line holds a character that reads as only UTF-8 writes it
    // (decodeTextFileExactly); then no part of the file a reader may be left
    // with (a copy cut short) reads otherwise. Else UTF-8, always with its
    // byte-order mark.
    QByteArray out;
    for (const QString &line : lines) {
        const QByteArray bytes = encodeWindows1252(line);
        if (!fitsWindows1252(line) || signsOf(bytes).utf8) {
            out = "\xEF\xBB\xBF";
            for (const QString &l : lines) {
                out.append(l.toUtf8());
                out.append("\r\n");
            }
            return out;
        }
        out.append(bytes);
        out.append("\r\n");
    }
    return out;
}

QStringList splitLines(const QString &text) {
    // Only where no line ends in LF does a CR end one: elsewhere a lone CR
    // stays in its line, where the readers refuse it as a control character.
    const bool crOnly = !text.contains(QLatin1Char('\n'));
    QStringList lines = text.split(crOnly ? QLatin1Char('\r') : QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (!crOnly)
        for (QString &l : lines)
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
    return lines;
}

bool endsWithLineEnd(const QString &text) {
    return text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
}

} // namespace tr
