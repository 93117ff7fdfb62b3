/*
 * Builds backup bytes for restore tests: a fixed competition line, one numbered line per built-in
 * dance, then lines from the caller while they still fit ahead of the closing bytes.
 */
#include "ShortLines.h"

#include "db/Schema.h"

namespace trtest {

QByteArray backupOfLines(qint64 size, const std::function<QByteArray(qint64)> &line, const QByteArray &last) {
    QByteArray bytes = "1\t1\tCowal\t28 Aug\r\n";
    const QStringList &builtIn = tr::db::builtInDances();
    for (int id = 1; id <= builtIn.size(); ++id)
        bytes += "3\t" + QByteArray::number(id) + '\t' + builtIn[id - 1].toLatin1() + "\r\n";
    bytes.reserve(size);
    for (qint64 n = 0;; ++n) {
        const QByteArray next = line(n);
        if (bytes.size() + next.size() + last.size() > size)
            break;
        bytes += next;
    }
    return bytes + last;
}

QByteArray shortMarksLine(qint64 n) {
    // For n = 27 this gives event "BB", dance 1 + 27 / 676 % 9 = 1 and dancer 1. The dance digit
    // moves on every 676 lines.
    const char event[] = {char('A' + n % 26), char('A' + n / 26 % 26), 0};
    return "10\t" + QByteArray(event) + '\t' + QByteArray::number(1 + n / 676 % 9) + '\t' +
           QByteArray::number(1 + n / 6084 % 9999) + "\t1\r\n";
}

} // namespace trtest
