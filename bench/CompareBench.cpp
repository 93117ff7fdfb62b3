// Reading the other computer's cross-check file at the largest size taken
// (a real one is under 50 KB): every line valid, so the whole file is read
// and checked.
#include "crosscheck/CompareResults.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_ReadLargestPeerFile(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Under 12.cmp"));
    QByteArray text;
    for (int n = 0; text.size() + 40 < tr::crosscheck::kMaxPeerCompareBytes; ++n)
        text += "2\t" + QByteArray::number(100 + n % 900) + '\t' + QByteArray::number(n % 6 + 1) + '\t' +
                QByteArray::number(n % 17 + 1) + '\t' + QByteArray::number(n % 3 + 1) + "\r\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
        state.SkipWithError("can't write the file");
        return;
    }
    f.close();
    tr::crosscheck::DanceNames dances;
    for (int d = 1; d <= 17; ++d)
        dances[QString::number(d)] = QStringLiteral("Dance %1").arg(d);
    for (auto _ : state)
        benchmark::DoNotOptimize(tr::crosscheck::Read_Peer_Compare_File(path, dances));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadLargestPeerFile)->Unit(benchmark::kMillisecond);

} // namespace
