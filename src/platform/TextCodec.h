#pragma once
// Text files shared with other computers and browsers: written with CR LF
// line ends (Windows-1252, UTF-8 with a byte-order mark where a file must keep
// every character, ASCII for pages), read as UTF-8 when the bytes are valid
// UTF-8, else as Windows-1252; a backup by the stricter rule of
// decodeTextFileExactly.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tr {

// Every character outside Windows-1252 becomes "?" (one per character, even
// for those outside the Basic Multilingual Plane).
QByteArray encodeWindows1252(const QString &text);
QString decodeWindows1252(QByteArrayView bytes);

// True when every character of `text` has a Windows-1252 byte.
bool fitsWindows1252(const QString &text);

// For HTML pages: plain ASCII, every other character a decimal numeric
// character reference ("&#233;", "&#322;", an emoji as one), so a page shows
// what is stored whatever character set a browser or a server assumes. The
// text is expected composed (NFC) already. C1 control characters and lone
// surrogates, which no reference can show, become "?".
QByteArray encodeHtml(const QString &text);

// The bytes as UTF-8; nothing when they are not valid UTF-8.
std::optional<QString> decodeUtf8(QByteArrayView bytes);

// UTF-8 when valid (a leading byte-order mark is dropped), else Windows-1252.
QString decodeText(const QByteArray &bytes);

// A text file a user brings (an import file, a backup), decoded.
struct DecodedText {
    QString text;
    // Empty when the file was read; else why not, naming its encoding.
    QString refusal;
};
// As decodeText, and UTF-16 or UTF-32 when the file starts with that
// encoding's byte-order mark (spreadsheets save "Unicode Text" so). Either
// without its mark (a NUL byte in every other or every fourth place) is
// refused rather than guessed at, and so is one whose mark the rest of the
// file doesn't follow.
DecodedText decodeTextFile(const QByteArray &bytes);

// As decodeTextFile, for a file encodeLinesExactly wrote, the older
// program's (a backup) or an editor's, judged by the names it holds: with a
// UTF-8 byte-order mark, UTF-8 (one with bytes that are no UTF-8 is refused as
// damaged, naming the line). Without one, UTF-8 when a name in it reads as
// UTF-8 but garbled as Windows-1252 ("Müller" against "MÃ¼ller"),
// Windows-1252 when bytes in it are no UTF-8 or a name reads only so (the
// older program's "KÄ’S", "ANDRÉ’S"). A file with names of both kinds, or
// whose names read either way, is refused naming the line and both readings,
// and the way to make it readable.
DecodedText decodeTextFileExactly(const QByteArray &bytes);

// Each line followed by CR LF (the last one too), in Windows-1252.
QByteArray encodeLines(const QStringList &lines);

// The same, for a file that must give back exactly what was written: in
// Windows-1252 when every character fits and decodeTextFileExactly reads its
// bytes so, else in UTF-8 with a byte-order mark.
QByteArray encodeLinesExactly(const QStringList &lines);

// Splits decoded text at CR LF or a lone LF; a text without any LF, at CR (a
// file with CR-only line ends). A final line end adds no empty line.
QStringList splitLines(const QString &text);

// True when the text ends with a line end (CR LF, LF or CR).
bool endsWithLineEnd(const QString &text);

} // namespace tr
