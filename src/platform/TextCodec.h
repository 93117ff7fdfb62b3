#pragma once
// Text files shared with other computers and browsers: written in Windows-1252
// with CR LF line ends, read as UTF-8 when the bytes are valid UTF-8, else as
// Windows-1252.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tr {

// Every character outside Windows-1252 becomes "?" (one per character, even
// for those outside the Basic Multilingual Plane).
QByteArray encodeWindows1252(const QString &text);
QString decodeWindows1252(const QByteArray &bytes);

// For HTML pages: every character outside Windows-1252 becomes a numeric
// character reference ("&#322;"), so the page shows it as stored. The text is
// expected composed (NFC) already. C1 control characters and lone surrogates,
// which no reference can show, stay "?".
QByteArray encodeWindows1252Html(const QString &text);

// UTF-8 when valid (a leading byte-order mark is dropped), else Windows-1252.
QString decodeText(const QByteArray &bytes);

// Each line followed by CR LF (the last one too), in Windows-1252.
QByteArray encodeLines(const QStringList &lines);

// Splits decoded text at CR LF or a lone LF; a final line end adds no empty line.
QStringList splitLines(const QString &text);

} // namespace tr
