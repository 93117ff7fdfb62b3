// What a restore holds at once, counted by the allocations themselves
// (CountingMalloc): the same on a busy machine as on an idle one.
#include "CountingMalloc.h"

#include "ShortLines.h"
#include "TestDb.h"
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
        const QByteArray bytes = trtest::backupOfLines(kFileBytes, line, last);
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
    const struct {
        const char *what;
        QString path;
        bool restored;
    } files[] = {
        {"marks lines, the last one's dancer no number", write("marks.dmp", trtest::shortMarksLine, "10\tA\t1\tx\t\r\n"), false},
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
