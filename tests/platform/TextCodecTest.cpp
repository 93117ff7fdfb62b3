#include "platform/TextCodec.h"

#include <gtest/gtest.h>

using namespace tr;

TEST(TextCodec, Windows1252RoundTripAndReplacement) {
    const QString text = QStringLiteral("Caf\u00e9 \u20ac5 \u2019s \u0141\U0001F600 end");
    const QByteArray bytes = encodeWindows1252(text);
    // é = E9, € = 80, ’ = 92; Ł (not in the code page) and the emoji become one "?" each.
    EXPECT_EQ(bytes, QByteArray("Caf\xE9 \x80" "5 \x92s ?? end"));
    EXPECT_EQ(decodeWindows1252(bytes), QStringLiteral("Caf\u00e9 \u20ac5 \u2019s ?? end"));
}

TEST(TextCodec, PagesArePlainAsciiWithAReferenceForEveryOtherCharacter) {
    struct Case {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("Caf\u00e9 \u20ac5 \u2019s"), QByteArray("Caf&#233; &#8364;5 &#8217;s")}, // Windows-1252 too
        {QStringLiteral("Micha\u0142 \u0141\u00f3d\u017a"), QByteArray("Micha&#322; &#321;&#243;d&#378;")},
        {QStringLiteral("\U0001F389!"), QByteArray("&#127881;!")},               // one reference, not two halves
        {QStringLiteral("e\u0301"), QByteArray("e&#769;")},                       // composing is the caller's
        {QStringLiteral("a?b <&> \r"), QByteArray("a?b <&> \r")},                 // ASCII as it is
        {QString(QChar(0xA0)) + QChar(0xFF), QByteArray("&#160;&#255;")},
        // No reference can show these: 128 to 159 would read as Windows-1252's characters.
        {QString(QChar(0x80)) + QChar(0x81) + QChar(0x9F) + QChar(0xD800) + QLatin1Char('x'), QByteArray("????x")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(encodeHtml(c.text), c.bytes) << c.text.toStdString();
}

TEST(TextCodec, ExactFilesAreWindows1252WhenThatReadsBackElseUtf8) {
    struct Case {
        QString line;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("Ren\u00e9e \u20ac A & B"), QByteArray("Ren\xE9" "e \x80 A & B\r\n")},  // the classic bytes
        {QStringLiteral("plain"), QByteArray("plain\r\n")},
        // Outside the code page: UTF-8, always with its mark.
        {QStringLiteral("\u0141ucja"), QByteArray("\xEF\xBB\xBF\xC5\x81ucja\r\n")},
        {QStringLiteral("\U0001F3F4 Cork"), QByteArray("\xEF\xBB\xBF\xF0\x9F\x8F\xB4 Cork\r\n")},
        // Windows-1252 bytes C3 A9 would read as UTF-8's "é"; C4 92 S reads as the older program's "KÄ’S".
        {QStringLiteral("\u00c3\u00a9"), QByteArray("\xEF\xBB\xBF\xC3\x83\xC2\xA9\r\n")},
        {QStringLiteral("K\u00c4\u2019S"), QByteArray("K\xC4\x92S\r\n")},
        // Windows-1252 bytes E2 80 99 would read as a UTF-8 quote.
        {QStringLiteral("\u00e2\u20ac\u2122"), QByteArray("\xEF\xBB\xBF\xC3\xA2\xE2\x82\xAC\xE2\x84\xA2\r\n")},
    };
    for (const Case &c : cases) {
        const QByteArray bytes = encodeLinesExactly({c.line});
        EXPECT_EQ(bytes, c.bytes) << c.line.toStdString();
        EXPECT_EQ(splitLines(decodeTextFileExactly(bytes).text), QStringList{c.line}) << c.line.toStdString();
    }
    // One line outside the code page makes the whole file UTF-8.
    EXPECT_EQ(encodeLinesExactly({QStringLiteral("Ren\u00e9e"), QStringLiteral("Pawe\u0142")}),
              QByteArray("\xEF\xBB\xBFRen\xC3\xA9" "e\r\nPawe\xC5\x82\r\n"));
}

TEST(TextCodec, EveryByteDecodesAndEncodesBack) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(encodeWindows1252(decodeWindows1252(all)), all);
}

TEST(TextCodec, ReadsUtf8WhenValidElseWindows1252) {
    struct Case {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("Caf\xC3\xA9 \xE2\x82\xAC"), QStringLiteral("Caf\u00e9 \u20ac")},     // UTF-8
        {QByteArray("\xEF\xBB\xBF" "Reel"), QStringLiteral("Reel")},                        // BOM dropped
        {QByteArray("Caf\xE9 \x80"), QStringLiteral("Caf\u00e9 \u20ac")},                   // not UTF-8
        {QByteArray("plain"), QStringLiteral("plain")},
        {QByteArray("\xEF\xBB\xBF" "Caf\xE9"), QStringLiteral("Caf\u00e9")},                   // BOM, then not UTF-8
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeText(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(TextCodec, LinesEndInCrLfAndSplitEitherWay) {
    EXPECT_EQ(encodeLines({QStringLiteral("a\tb"), QStringLiteral("\u00e9")}), QByteArray("a\tb\r\n\xE9\r\n"));
    EXPECT_EQ(encodeLines({}), QByteArray());
    EXPECT_EQ(splitLines(QStringLiteral("a\r\nb\nc\r\n")), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\nb")), (QStringList{"a", "", "b"}));
}

namespace {

// `text` in UTF-16 or UTF-32 of either byte order, with or without the mark.
QByteArray wide(const QString &text, int width, bool little, bool mark) {
    QByteArray out;
    const auto put = [&](char32_t c) {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (little ? i : width - 1 - i);
            out += char((c >> shift) & 0xFF);
        }
    };
    if (mark)
        put(0xFEFF);
    if (width == 4) {
        for (char32_t c : text.toUcs4())
            put(c);
    } else {
        for (QChar c : text)
            put(c.unicode());
    }
    return out;
}

} // namespace

// Files a secretary has: spreadsheets save "Unicode Text" as UTF-16 with a
// byte-order mark; without the mark the encoding is named, never guessed at.
TEST(TextCodec, TextFilesInUtf16OrUtf32AreReadWithTheirMarkAndRefusedByNameWithout) {
    const QString text = QStringLiteral("Number\tFirstname\r\n1\t\u0141ucja \U0001F389\r\n");
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *refusal; // nullptr: read as `text`
    } const cases[] = {
        {"UTF-16 LE, marked", wide(text, 2, true, true), nullptr},
        {"UTF-16 BE, marked", wide(text, 2, false, true), nullptr},
        {"UTF-32 LE, marked", wide(text, 4, true, true), nullptr},
        {"UTF-32 BE, marked", wide(text, 4, false, true), nullptr},
        {"UTF-8, marked", "\xEF\xBB\xBF" + text.toUtf8(), nullptr},
        {"UTF-8", text.toUtf8(), nullptr},
        {"UTF-16 LE", wide(text, 2, true, false), "UTF-16 (little-endian) text without a byte-order mark"},
        {"UTF-16 BE", wide(text, 2, false, false), "UTF-16 (big-endian) text without a byte-order mark"},
        {"UTF-32 LE", wide(text, 4, true, false), "UTF-32 (little-endian) text without a byte-order mark"},
        {"UTF-32 BE", wide(text, 4, false, false), "UTF-32 (big-endian) text without a byte-order mark"},
        // Cut inside a character: the mark promised UTF-16.
        {"UTF-16 LE, marked, cut", wide(text, 2, true, true).chopped(1), "starts as UTF-16 text but the rest"},
        {"UTF-16 BE, marked, cut in a pair", wide(text + QStringLiteral("\U0001F389"), 2, false, true).chopped(2),
         "starts as UTF-16 text but the rest"},
        {"UTF-32 LE, marked, cut", wide(text, 4, true, true).chopped(2), "starts as UTF-32 text but the rest"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedText d = decodeTextFile(c.bytes);
        if (!c.refusal) {
            EXPECT_EQ(d.text, text);
            EXPECT_TRUE(d.refusal.isEmpty()) << d.refusal.toStdString();
        } else {
            EXPECT_TRUE(d.refusal.contains(QLatin1String(c.refusal))) << d.refusal.toStdString();
            EXPECT_TRUE(d.text.isEmpty());
        }
    }
    // A stray NUL in 8-bit text is no encoding: the text is read, and its
    // readers refuse the character where it stands.
    const DecodedText stray = decodeTextFile(QByteArray("1,Ann,Lee\r\n2,B\0b,Ross\r\n", 24));
    EXPECT_TRUE(stray.refusal.isEmpty());
    EXPECT_EQ(stray.text, QString::fromLatin1("1,Ann,Lee\r\n2,B\0b,Ross\r\n", 24));
    EXPECT_EQ(decodeTextFile(QByteArray("Caf\xE9\r\n")).text, QStringLiteral("Caf\u00e9\r\n"));
}

TEST(TextCodec, CrAloneEndsALineOnlyInAFileWithoutLineFeeds) {
    struct Case {
        QString text;
        QStringList lines;
        bool ended;
    } const cases[] = {
        {QStringLiteral("a\rb\r"), {"a", "b"}, true},
        {QStringLiteral("a\r\rb"), {"a", "", "b"}, false},
        {QStringLiteral("a\r\nb\n"), {"a", "b"}, true},
        {QStringLiteral("a\rx\r\nb\n"), {"a\rx", "b"}, true}, // a lone CR among LF lines stays in its line
        {QStringLiteral("a\r\nb\r"), {"a", "b"}, true},
        {QStringLiteral("a"), {"a"}, false},
        {QString(), {}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(splitLines(c.text), c.lines) << c.text.toStdString();
        EXPECT_EQ(endsWithLineEnd(c.text), c.ended) << c.text.toStdString();
    }
}

// A backup's encoding, by one rule: with a UTF-8 byte-order mark, UTF-8;
// without, Windows-1252 as the older program wrote it, whatever of it also
// reads as UTF-8, unless a character in it reads as only UTF-8 writes it.
TEST(TextCodec, AnExactFileIsUtf8WithItsMarkElseWindows1252) {
    const struct {
        const char *what;
        QByteArray bytes;
        QString text;    // when read
        QString refusal; // else
    } cases[] = {
        {"Windows-1252 whose first accented line is valid UTF-8", "1\tANDR\xC9\x92S\r\n7\tCaf\xE9\r\n",
         QStringLiteral("1\tANDR\u00c9\u2019S\r\n7\tCaf\u00e9\r\n"), {}},
        {"Windows-1252, its only accented name valid UTF-8", "1\tGames\r\n7\tK\xC4\x92S\r\n",
         QStringLiteral("1\tGames\r\n7\tK\u00c4\u2019S\r\n"), {}},
        {"Windows-1252, a name valid UTF-8 among others", "1\tGam\xE9s\r\n7\tK\xC4\x92S\r\n7\tZo\xEB\r\n",
         QStringLiteral("1\tGam\u00e9s\r\n7\tK\u00c4\u2019S\r\n7\tZo\u00eb\r\n"), {}},
        // "Gamés" in UTF-8 against the older program's "ANDRÉ’S": no reading keeps both.
        {"Windows-1252, every accent of it valid UTF-8, of both kinds", "1\tGam\xC3\xA9s\r\n7\tANDR\xC9\x92S\r\n", {},
         QStringLiteral("Line 1 of the file reads \"Gam\u00e9s\" as UTF-8 text (\"Gam\u00c3\u00a9s\" as "
                        "Windows-1252), and line 2 reads \"ANDR\u00c9\u2019S\" as Windows-1252 text (\"ANDR\u0252S\" "
                        "as UTF-8): the file holds names of both encodings, and either way some of them would change. "
                        "Open the file in a text editor, put its names right and save it as UTF-8 with a byte-order "
                        "mark, then restore it.")},
        // A capital with an accent before a closing quote: "NICCOLÒ" or "NICCOLÃ’".
        {"a name that reads either way", "7\tNICCOL\xC3\x92\r\n", {},
         QStringLiteral("Line 1 of the file reads \"NICCOL\u00d2\" as UTF-8 text and \"NICCOL\u00c3\u2019\" as "
                        "Windows-1252 text, and nothing in the file tells which it is. Open the file in a text "
                        "editor, put its names right and save it as UTF-8 with a byte-order mark, then restore it.")},
        // Or UTF-8 with a byte changed: refused with both readings, and the way on.
        {"the older program's Windows-1252 with a name it stored garbled", "7\tO\xE2\x80\x99Neil\r\n7\tZo\xEB\r\n", {},
         QStringLiteral("Line 1 of the file is UTF-8 text and line 2 holds bytes that are not UTF-8 (\"Zo\u00eb\" as "
                        "Windows-1252): line 1 reads \"O\u2019Neil\", or \"O\u00e2\u20ac\u2122Neil\" as Windows-1252. "
                        "Either the file is UTF-8 with a byte changed, or the older program wrote it in Windows-1252 "
                        "with that name garbled. If the older program wrote it, open it in a text editor as "
                        "Windows-1252, save it as UTF-8 with a byte-order mark, and restore it: every name then comes "
                        "back as that program held it.")},
        {"the same, saved again as told", "\xEF\xBB\xBF" "7\tO\xC3\xA2\xE2\x82\xAC\xE2\x84\xA2Neil\r\n7\tZo\xC3\xAB\r\n",
         QStringLiteral("7\tO\u00e2\u20ac\u2122Neil\r\n7\tZo\u00eb\r\n"), {}},
        {"UTF-8 with its mark and a stray byte", "\xEF\xBB\xBF" "1\tGames\r\n7\tMure\xC8\x99" "an\x80\r\n", {},
         QStringLiteral("The file is UTF-8 text, but line 2 holds bytes that are not UTF-8: the file is damaged (read "
                        "in another encoding, every accented letter in it would change).")},
        {"UTF-8 without its mark and a stray byte", "7\t\xC5\x81ucja\r\n7\tZo\xEB\r\n", {},
         QStringLiteral("Line 1 of the file is UTF-8 text and line 2 holds bytes that are not UTF-8: one of them has "
                        "changed since the file was written, and the file is damaged (read in either encoding, "
                        "accented letters in it would change).")},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "7\tMure\xC8\x99" "an\r\n", QStringLiteral("7\tMure\u0219an\r\n"), {}},
        {"UTF-8 with its mark, a lone pair", "\xEF\xBB\xBF" "7\tK\xC4\x92S\r\n", QStringLiteral("7\tK\u0112S\r\n"), {}},
        {"UTF-8 without its mark, three bytes", "7\tO\xE2\x80\x99Neil\r\n", QStringLiteral("7\tO\u2019Neil\r\n"), {}},
        {"UTF-8 without its mark, a byte Windows-1252 leaves unassigned", "7\t\xC5\x81ucja Wi\xC5\x9Bniewska\r\n",
         QStringLiteral("7\t\u0141ucja Wi\u015bniewska\r\n"), {}},
        {"Greek", "7\t\xCE\x91\xCE\xB8\r\n", QStringLiteral("7\t\u0391\u03b8\r\n"), {}},
        {"ASCII", "1\tGames\r\n", QStringLiteral("1\tGames\r\n"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedText d = decodeTextFileExactly(c.bytes);
        EXPECT_EQ(d.refusal.toStdString(), c.refusal.toStdString());
        EXPECT_EQ(d.text, c.text);
    }
}

// What the exact writer writes reads back as written, whole and cut short at
// any line end.
TEST(TextCodec, AnExactFileReadsBackWholeOrCutAtAnyLineEnd) {
    const struct {
        const char *what;
        QStringList lines;
        const char *starts; // the file's first bytes past the first line's "1\t"
    } cases[] = {
        {"Windows-1252 with a name that is valid UTF-8 later",
         {QStringLiteral("1\tCaf\u00e9"), QStringLiteral("7\tANDR\u00c9\u2019S")}, "Caf\xE9"},
        {"a first name past ASCII that is valid UTF-8 in Windows-1252",
         {QStringLiteral("1\tGames"), QStringLiteral("7\tANDR\u00c9\u2019S"), QStringLiteral("7\tCaf\u00e9")}, "Games"},
        {"a later line that would read as UTF-8 in Windows-1252",
         {QStringLiteral("1\tCaf\u00e9"), QStringLiteral("7\tM\u00c3\u00a9")}, nullptr},
        {"a name that reads as UTF-8 among others",
         {QStringLiteral("1\tK\u00c4\u2019S"), QStringLiteral("7\tZo\u00eb")}, "K\xC4\x92S"},
        {"UTF-8", {QStringLiteral("1\tMure\u0219an"), QStringLiteral("7\tZo\u00eb")}, nullptr},
        {"Greek", {QStringLiteral("1\t\u0391\u03b8\u03ae\u03bd\u03b1")}, nullptr},
        {"Polish", {QStringLiteral("1\t\u0141ucja Wi\u015bniewska"), QStringLiteral("7\tA & B")}, nullptr},
        {"Irish", {QStringLiteral("1\t\u00d3 S\u00failleabh\u00e1in"), QStringLiteral("7\tA & B")}, "\xD3 S"},
        {"ASCII", {QStringLiteral("1\tGames")}, "Games"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = encodeLinesExactly(c.lines);
        if (c.starts)
            EXPECT_TRUE(bytes.startsWith(QByteArray("1\t") + c.starts)) << bytes.toHex().constData();
        else
            EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "1\t")) << bytes.toHex().constData();
        for (qsizetype n = 1; n <= c.lines.size(); ++n) {
            qsizetype end = 0;
            for (qsizetype i = 0; i < n; ++i)
                end = bytes.indexOf('\n', end) + 1;
            const DecodedText d = decodeTextFileExactly(bytes.left(end));
            EXPECT_TRUE(d.refusal.isEmpty()) << n << ": " << d.refusal.toStdString();
            EXPECT_EQ(splitLines(d.text), c.lines.mid(0, n)) << n;
        }
    }
}
