#include "platform/TextCodec.h"

#include <QStringDecoder>

#include <algorithm>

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

// A Windows-1252 byte's character.
char16_t windows1252Char(unsigned char b) { return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b); }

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

QString decodeWindows1252(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out.append(QChar(windows1252Char(static_cast<unsigned char>(b))));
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
    return decodeWindows1252(body);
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

// What a character of UTF-8 past ASCII in a file without a byte-order mark
// says of the file's encoding, judged by the names it gives read either way.
enum class Sign {
    Utf8,        // a name in UTF-8, letters a name in Windows-1252 never gives
    Windows1252, // a name in Windows-1252, no name in UTF-8
    Either,      // a name either way
};

// Whether `c`, read as UTF-8 between `prev` and `next`, is what a name holds.
bool nameInUtf8(char32_t c, char32_t prev, char32_t next) {
    if (c < 0xA0)
        return false; // a control character
    if (c <= 0xBF || c == 0xD7 || c == 0xF7)
        return !(QChar::isLetter(prev) && QChar::isLetter(next)); // a sign, not inside a word
    if (c == 0xDF)
        return true; // "ß" is small even in a word of capitals
    if (c <= 0x24F) {
        // A small letter inside a word of capitals, or a capital after a
        // small letter, is how a Windows-1252 pair reads.
        if (QChar::isLower(c))
            return !(QChar::isUpper(prev) && QChar::isUpper(next));
        return !QChar::isLower(prev);
    }
    if (c >= 0x300 && c <= 0x36F)
        return QChar::isLetter(prev); // an accent composed after its letter
    if (c >= 0x370 && c <= 0x6FF)
        // Greek, Cyrillic, Armenian, Hebrew or Arabic: a letter of one of
        // them alone among Latin letters is no name's.
        return !QChar::isLetter(prev) && !QChar::isLetter(next);
    return false; // phonetic signs, modifier letters, the rarer scripts
}

bool unassigned(unsigned char b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

// The length of the valid UTF-8 character at `at`, past ASCII; 0 when the
// bytes there are no UTF-8.
int utf8Length(QByteArrayView bytes, qsizetype at) {
    const unsigned lead = static_cast<unsigned char>(bytes[at]);
    const int n = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
    if (n == 0 || at + n > bytes.size() || !decodeUtf8(bytes.sliced(at, n)))
        return 0;
    return n;
}

// A character of two bytes alone among others (ASCII or bytes that are no
// UTF-8). Read as Windows-1252 it is a capital with an accent (lead bytes
// C2 to DF) before a sign or quote (80 to BF): "Ã¼" for "ü", "Å›" for "ś",
// "Ä†" for "Ć". That reads as a name only as a capital before a closing
// quote: the older program's "KÄ’S" and "ANDRÉ’S" (C4 92, C9 92).
Sign pairSign(QByteArrayView bytes, qsizetype at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const auto trail = static_cast<unsigned char>(bytes[at + 1]);
    if (unassigned(trail))
        return Sign::Utf8; // "Ł" is C5 81: no Windows-1252 text holds 81
    const auto around = [&](qsizetype i) -> char32_t {
        return i < 0 || i >= bytes.size() ? U' ' : windows1252Char(static_cast<unsigned char>(bytes[i]));
    };
    const char32_t prev = around(at - 1), next = around(at + 2);
    const char32_t c = (char32_t(lead & 0x1F) << 6) | char32_t(trail & 0x3F);
    if (!nameInUtf8(c, prev, next))
        return Sign::Windows1252;
    const char32_t capital = lead;
    if (trail != 0x92 || !QChar::isUpper(capital) || QChar::isLower(prev))
        return Sign::Utf8;
    // A capital with an accent, then "’": a name of capitals with an
    // apostrophe before a letter in Windows-1252 ("KÄ’S" rather than "KĒS");
    // before anything else a closing quote or an accented capital alike.
    return QChar::isLetter(next) ? Sign::Windows1252 : Sign::Either;
}

// Where a file without a byte-order mark first shows each sign.
struct FileSigns {
    qsizetype notUtf8 = -1;    // bytes that are no UTF-8
    qsizetype utf8 = -1;       // Sign::Utf8
    qsizetype windows = -1;    // Sign::Windows1252
    qsizetype either = -1;     // Sign::Either
    qsizetype neitherWay = -1; // a Sign::Utf8 character Windows-1252 can't give (an unassigned byte)
};

FileSigns signsOf(QByteArrayView bytes) {
    FileSigns s;
    const auto note = [](qsizetype &first, qsizetype at) {
        if (first < 0)
            first = at;
    };
    for (qsizetype i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        // A run of UTF-8 characters back to back.
        const qsizetype start = i;
        int count = 0;
        bool longer = false;
        for (int n; i < bytes.size() && (n = utf8Length(bytes, i)) > 0; i += n) {
            ++count;
            longer = longer || n > 2;
        }
        if (count == 0) {
            note(s.notUtf8, i);
            ++i;
            continue;
        }
        // Three or four bytes ("’" reads "â€™"), or letters back to back (a
        // word of Greek, "Ã©Ã¨"): UTF-8.
        const Sign sign = longer || count > 1 ? Sign::Utf8 : pairSign(bytes, start);
        if (sign == Sign::Utf8) {
            note(s.utf8, start);
            for (qsizetype k = start; k < i; ++k)
                if (unassigned(static_cast<unsigned char>(bytes[k])))
                    note(s.neitherWay, start);
        } else {
            note(sign == Sign::Windows1252 ? s.windows : s.either, start);
        }
    }
    return s;
}

// The 1-based number of the line holding byte `at`, cut where splitLines cuts.
qsizetype lineOf(QByteArrayView bytes, qsizetype at) {
    const char end = bytes.contains('\n') ? '\n' : '\r';
    return bytes.first(at).count(end) + 1;
}

// The TAB-separated value holding byte `at` read both ways, for a message:
// "Müller" as UTF-8, "MÃ¼ller" as Windows-1252. A long one is cut short
// around the byte, at a character's start.
struct Readings {
    QString utf8, windows;
};

Readings readingsAt(QByteArrayView bytes, qsizetype at) {
    const auto isEnd = [](char c) { return c == '\t' || c == '\n' || c == '\r'; };
    qsizetype from = at, to = at;
    while (from > 0 && !isEnd(bytes[from - 1]) && at - from < 40)
        --from;
    while (to < bytes.size() && !isEnd(bytes[to]) && to - at < 40)
        ++to;
    while (from < at && (static_cast<unsigned char>(bytes[from]) & 0xC0) == 0x80)
        ++from;
    while (to > at && to < bytes.size() && (static_cast<unsigned char>(bytes[to]) & 0xC0) == 0x80)
        --to;
    const QByteArrayView value = bytes.sliced(from, to - from);
    return {decodeUtf8(value).value_or(QString()), decodeWindows1252(value)};
}

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

} // namespace

DecodedText decodeTextFileExactly(const QByteArray &bytes) {
    // UTF-16 and UTF-32 are told by their marks or their NUL bytes.
    for (const char *mark : {"\xFF\xFE", "\xFE\xFF", "\x00\x00\xFE\xFF"})
        if (bytes.startsWith(QByteArrayView(mark, mark[0] ? 2 : 4)))
            return decodeTextFile(bytes);
    if (unmarkedWideEncoding(bytes).family)
        return decodeTextFile(bytes);
    QByteArrayView body = bytes;
    // The mark, or the mark after a byte or two put in before it: UTF-8.
    const qsizetype mark = body.first(std::min<qsizetype>(body.size(), 6)).indexOf("\xEF\xBB\xBF");
    if (mark >= 0 && std::all_of(body.begin(), body.begin() + mark,
                                 [](char b) { return static_cast<unsigned char>(b) >= 0x80; })) {
        qsizetype at = 0;
        if (mark == 0) {
            body = body.sliced(3);
            if (std::optional<QString> text = decodeUtf8(body))
                return {*text, {}};
            while (at < body.size() && (static_cast<unsigned char>(body[at]) < 0x80 || utf8Length(body, at) > 0))
                at += static_cast<unsigned char>(body[at]) < 0x80 ? 1 : utf8Length(body, at);
        }
        return {{}, QStringLiteral("The file is UTF-8 text, but line ") + QString::number(lineOf(body, at)) +
                        QStringLiteral(" holds bytes that are not UTF-8: the file is damaged (read in another "
                                       "encoding, every accented letter in it would change).")};
    }
    const FileSigns s = signsOf(body);
    const QString line = QStringLiteral("Line ");
    if (s.notUtf8 >= 0) {
        // Bytes that are no UTF-8: the older program's Windows-1252 - unless
        // a name in it reads as UTF-8 but garbled as Windows-1252. Then it
        // may be UTF-8 with a byte changed, or the older program's with a name
        // it stored garbled ("Oâ€™Neil"): read neither way.
        if (s.utf8 < 0)
            return {decodeWindows1252(body), {}};
        const QString damaged = line + QString::number(lineOf(body, s.utf8)) +
                                QStringLiteral(" of the file is UTF-8 text and line ") +
                                QString::number(lineOf(body, s.notUtf8)) + QStringLiteral(" holds bytes that are not UTF-8");
        if (s.neitherWay >= 0)
            return {{}, damaged + QStringLiteral(": one of them has changed since the file was written, and the file "
                                                 "is damaged (read in either encoding, accented letters in it would "
                                                 "change).")};
        const Readings u = readingsAt(body, s.utf8), w = readingsAt(body, s.notUtf8);
        return {{},
                damaged + QStringLiteral(" (") + quoted(w.windows) + QStringLiteral(" as Windows-1252): line ") +
                    QString::number(lineOf(body, s.utf8)) + QStringLiteral(" reads ") + quoted(u.utf8) +
                    QStringLiteral(", or ") + quoted(u.windows) +
                    QStringLiteral(" as Windows-1252. Either the file is UTF-8 with a byte changed, or the older "
                                   "program wrote it in Windows-1252 with that name garbled. If the older program "
                                   "wrote it, open it in a text editor as Windows-1252, save it as UTF-8 with a "
                                   "byte-order mark, and restore it: every name then comes back as that program "
                                   "held it.")};
    }
    if (s.utf8 >= 0 && s.windows < 0)
        return {*decodeUtf8(body), {}};
    if (s.utf8 < 0 && s.either < 0)
        return {decodeWindows1252(body), {}}; // ASCII too
    const QString again = QStringLiteral("Open the file in a text editor, put its names right and save it as UTF-8 "
                                         "with a byte-order mark, then restore it.");
    if (s.utf8 >= 0) {
        const Readings u = readingsAt(body, s.utf8), w = readingsAt(body, s.windows);
        return {{},
                line + QString::number(lineOf(body, s.utf8)) + QStringLiteral(" of the file reads ") +
                    quoted(u.utf8) + QStringLiteral(" as UTF-8 text (") + quoted(u.windows) +
                    QStringLiteral(" as Windows-1252), and line ") + QString::number(lineOf(body, s.windows)) +
                    QStringLiteral(" reads ") + quoted(w.windows) + QStringLiteral(" as Windows-1252 text (") +
                    quoted(w.utf8) +
                    QStringLiteral(" as UTF-8): the file holds names of both encodings, and either way some of "
                                   "them would change. ") +
                    again};
    }
    if (s.windows >= 0)
        return {decodeWindows1252(body), {}}; // one Windows-1252 name tells the rest
    const Readings e = readingsAt(body, s.either);
    return {{},
            line + QString::number(lineOf(body, s.either)) + QStringLiteral(" of the file reads ") + quoted(e.utf8) +
                QStringLiteral(" as UTF-8 text and ") + quoted(e.windows) +
                QStringLiteral(" as Windows-1252 text, and nothing in the file tells which it is. ") + again};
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
    // and every character of UTF-8 its bytes hold reads as Windows-1252 by
    // decodeTextFileExactly's rule; then no part of the file a reader may be
    // left with (a copy cut short at a line end) reads otherwise. Else UTF-8,
    // always with its byte-order mark.
    QByteArray out;
    bool fits = true;
    for (const QString &line : lines) {
        fits = fits && fitsWindows1252(line);
        out.append(encodeWindows1252(line));
        out.append("\r\n");
    }
    const FileSigns s = signsOf(out);
    if (fits && s.utf8 < 0 && s.either < 0)
        return out;
    out = "\xEF\xBB\xBF";
    for (const QString &l : lines) {
        out.append(l.toUtf8());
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
