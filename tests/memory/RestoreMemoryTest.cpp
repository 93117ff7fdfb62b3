// What a restore holds at once, counted by the allocations themselves
// (CountingMalloc): the same on a busy machine as on an idle one.
#include "CountingMalloc.h"

#include "TestDb.h"
#include "db/Schema.h"
#include "exchange/BackupFile.h"
#include "exchange/Restore.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

using namespace tr::exchange;

constexpr qint64 kFileBytes = qint64(32) << 20;

class RestoreMemory : public trtest::TempDb {
protected:
    // A backup of `kFileBytes` whose lines past its competition line and
    // dance list come from `line` (given its number from 0), until it is full.
    QString write(const char *name, const std::function<QByteArray(qint64)> &line, const QByteArray &last = {}) {
        QByteArray bytes = "1\t1\tCowal\t28 Aug\r\n";
        const QStringList &builtIn = tr::db::builtInDances();
        for (int id = 1; id <= builtIn.size(); ++id)
            bytes += "3\t" + QByteArray::number(id) + '\t' + builtIn[id - 1].toLatin1() + "\r\n";
        bytes.reserve(kFileBytes);
        for (qint64 n = 0;; ++n) {
            const QByteArray next = line(n);
            if (bytes.size() + next.size() + last.size() > kFileBytes)
                break;
            bytes += next;
        }
        bytes += last;
        const QString path = folder() + QLatin1String(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(bytes), bytes.size());
        return path;
    }
};

// A file of short lines (the shapes that cost most for their size: a marks
// line of a few bytes, an empty line, a later version's record) is read,
// checked, counted for the question and restored, or refused at its last
// line, holding at most 16 times the file's size at any time.
TEST_F(RestoreMemory, AFileOfShortLinesIsRestoredOrRefusedWithinSixteenTimesItsSize) {
    const auto marks = [](qint64 n) {
        // Every row its own event, dance and dancer: none repeats another.
        const char event[] = {char('A' + n % 26), char('A' + n / 26 % 26), 0};
        return "10\t" + QByteArray(event) + '\t' + QByteArray::number(1 + n / 676 % 9) + '\t' +
               QByteArray::number(1 + n / 6084 % 9999) + "\t\r\n";
    };
    const struct {
        const char *what;
        QString path;
        bool restored;
    } files[] = {
        {"marks lines, the last one's dancer no number", write("marks.dmp", marks, "10\tA\t1\tx\t\r\n"), false},
        {"empty lines", write("empty.dmp", [](qint64) { return QByteArray("\r\n"); }), true},
        {"a later version's records", write("later.dmp", [](qint64) { return QByteArray("99\r\n"); }), true},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.what);
        ASSERT_GT(QFileInfo(f.path).size(), kFileBytes - 16);
        const long long before = trtest::heldBytes();
        trtest::markMost();
        bool restored = false;
        try {
            const auto records = readBackupFile(f.path);
            fileContents(records);
            skippedLines(records);
            danceListChanges(db(), records);
            Restore_Competition(db(), records, 0);
            restored = true;
        } catch (const RestoreError &e) {
            EXPECT_GT(e.lineNo(), 0) << e.what();
        }
        EXPECT_EQ(restored, f.restored);
        const long long most = trtest::mostHeldBytes() - before;
        EXPECT_LE(most, 16 * kFileBytes) << most / (1 << 20) << " MiB held for a file of "
                                         << kFileBytes / (1 << 20) << " MiB";
        std::printf("%s: at most %lld MiB held\n", f.what, most >> 20);
        QFile::remove(f.path);
    }
}

} // namespace
