// A restore of files of short lines of 8 and 32 MB (the shape that costs most
// for its size: a marks line of a few bytes), all of it restored: its time,
// and the most memory the process held meanwhile against the file's size
// (the peak resident size, reset before each run). Both should grow in
// proportion to the file.
#include "TestDb.h"

#include "db/Schema.h"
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

QByteArray shortLinesBackup(qint64 size) {
    QByteArray bytes = "1\t1\tCowal\t28 Aug\r\n";
    const QStringList &builtIn = tr::db::builtInDances();
    for (int id = 1; id <= builtIn.size(); ++id)
        bytes += "3\t" + QByteArray::number(id) + '\t' + builtIn[id - 1].toLatin1() + "\r\n";
    bytes.reserve(size);
    for (qint64 n = 0;; ++n) {
        const char event[] = {char('A' + n % 26), char('A' + n / 26 % 26), 0};
        const QByteArray line = "10\t" + QByteArray(event) + '\t' + QByteArray::number(1 + n / 676 % 9) + '\t' +
                                QByteArray::number(1 + n / 6084 % 9999) + "\t1\r\n";
        if (bytes.size() + line.size() > size)
            break;
        bytes += line;
    }
    return bytes;
}

void BM_RestoreShortLines(benchmark::State &state) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    tr::Database db = trtest::makeDatabase(folder);
    const QString path = folder + QStringLiteral("short.dmp");
    const QByteArray bytes = shortLinesBackup(qint64(state.range(0)) << 20);
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    double peak = 0;
    for (auto _ : state) {
        const qint64 before = residentBytes("VmRSS:");
        resetPeak();
        QElapsedTimer t;
        t.start();
        tr::exchange::Restore_Competition(db, tr::exchange::readBackupFile(path), 0);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        peak = std::max(peak, double(residentBytes("VmHWM:") - before));
    }
    state.counters["file_MiB"] = double(bytes.size()) / (1 << 20);
    state.counters["peak_MiB"] = peak / (1 << 20);
    state.counters["peak_x_file"] = peak / double(bytes.size());
}
BENCHMARK(BM_RestoreShortLines)->Arg(8)->Arg(32)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
