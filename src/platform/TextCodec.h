#pragma once
// Text files shared with other computers and browsers: written with CR LF
// line ends (Windows-1252, UTF-8 where a file must keep every character, ASCII
// for pages), read as UTF-8 when the bytes are valid UTF-8, else as
// Windows-1252.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tr {

// Every character outside Windows-1252 becomes "?" (one per character, even
// for those outside the Basic Multilingual Plane).
QByteArray encodeWindows1252(const QString &text);
QString decodeWindows1252(const QByteArray &bytes);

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

// As decodeTextFile, for a file encodeLinesExactly wrote (or an older
// program's Windows-1252 one), judged on the whole file: its lines with bytes
// that are no UTF-8 speak for Windows-1252, those with a character only UTF-8
// writes (three or four bytes, a first byte C2 to C5, or two characters back
// to back) for UTF-8. A file with both kinds, or with a UTF-8 byte-order mark
// and bytes that are no UTF-8, is refused naming the line that changed (the
// fewer kind's first; both at a tie), and one that is UTF-8 throughout but
// says neither ("ANDRÉ’S" in Windows-1252 is valid UTF-8) naming its first
// line past ASCII with both readings, rather than read with names changed.
DecodedText decodeTextFileExactly(const QByteArray &bytes);

// Each line followed by CR LF (the last one too), in Windows-1252.
QByteArray encodeLines(const QStringList &lines);

// The same, for a file that must give back exactly what was written: in
// Windows-1252 when every character fits, no line holds a character only
// UTF-8 writes, and its first line past ASCII can't be read as UTF-8 (so
// decodeTextFileExactly reads the file, and every run of its first lines, as
// Windows-1252); else in UTF-8, with a byte-order mark when its first line
// past ASCII holds no character only UTF-8 writes.
QByteArray encodeLinesExactly(const QStringList &lines);

// Splits decoded text at CR LF or a lone LF; a text without any LF, at CR (a
// file with CR-only line ends). A final line end adds no empty line.
QStringList splitLines(const QString &text);

// True when the text ends with a line end (CR LF, LF or CR).
bool endsWithLineEnd(const QString &text);

} // namespace tr
