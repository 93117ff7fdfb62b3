// A restore of files of short lines of 8 and 32 MB (the shape that costs most
// for its size: a marks line of a few bytes), all of it restored: its time,
// and the most memory the process held meanwhile against the file's size
// (the peak resident size, reset before each run). Both should grow in
// proportion to the file.
#include "ShortLines.h"
#include "TestDb.h"

#include "exchange/BackupFile.h"
#include "exchange/Restore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The process's resident size now, or at most since the last reset, in bytes.
qint64 residentBytes(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void BM_RestoreShortLines(benchmark::State &state) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    tr::Database db = trtest::makeDatabase(folder);
    const QString path = folder + QStringLiteral("short.dmp");
    const QByteArray bytes = trtest::backupOfLines(qint64(state.range(0)) << 20, trtest::shortMarksLine);
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    double peak = 0;
    double seconds = 0;
    for (auto _ : state) {
        const qint64 before = residentBytes("VmRSS:");
        resetPeak();
        QElapsedTimer t;
        t.start();
        tr::exchange::Restore_Competition(db, tr::exchange::readBackupFile(path), 0);
        seconds = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        peak = std::max(peak, double(residentBytes("VmHWM:") - before));
    }
    state.counters["file_MiB"] = double(bytes.size()) / (1 << 20);
    state.counters["peak_MiB"] = peak / (1 << 20);
    state.counters["peak_x_file"] = peak / double(bytes.size());
    // The same for both sizes when the time grows in proportion to the file.
    state.counters["s_per_MiB"] = seconds / (double(bytes.size()) / (1 << 20));
}
BENCHMARK(BM_RestoreShortLines)->Arg(8)->Arg(32)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
