// Timings of the compaction run at every start and exit, on databases of
// about 2, 9 and 38 MB made of large competitions with their results. Each
// step is timed on its own, and the whole is set against a bare export of
// the same file (open, attach the new file with the key, sqlcipher_export).
#include "LargeCompetition.h"
#include "TestDb.h"

#include "db/Compaction.h"
#include "db/Schema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using tr::db::CompactStep;

const QString kKeyText = QString::fromLatin1(trtest::kKey);
// What one event of a large competition takes, with its marks and results.
constexpr qint64 kBytesPerEvent = 62 * 1024;

struct Sized {
    QTemporaryDir dir;
    QString folder, database;
};

qint64 sizeOf(const QString &path) { return QFileInfo(path).size(); }

// A data folder whose database has grown to `megabytes` once compacted, as
// after a start: whole competitions while they fit, then smaller ones.
Sized &databaseOf(int megabytes) {
    static std::map<int, std::unique_ptr<Sized>> made;
    std::unique_ptr<Sized> &s = made[megabytes];
    if (s)
        return *s;
    s = std::make_unique<Sized>();
    s->folder = s->dir.path() + QLatin1Char('/');
    s->database = s->folder + QLatin1String(tr::db::kDatabaseFile);
    trtest::makeDatabase(s->folder).close();
    const qint64 target = qint64(megabytes) * 1024 * 1024;
    for (int n = 1; sizeOf(s->database) < target;) {
        {
            tr::Database db = tr::Database::open(s->database, kKeyText);
            for (; sizeOf(s->database) < target; ++n) {
                const qint64 left = target - sizeOf(s->database);
                const int events =
                    int(std::clamp<qint64>(left / kBytesPerEvent + 1, 5, trbench::kLargeCompetitionEvents));
                const trbench::LargeCompetition c =
                    trbench::addLargeCompetition(db, QStringLiteral("Games %1").arg(n), events);
                trbench::placeEveryEvent(db, c);
            }
        }
        tr::db::Compact_Database(s->folder, kKeyText);
    }
    return *s;
}

// The export alone, with the engine's default settings.
double bareExportSeconds(const Sized &s) {
    const QString target = s.folder + QStringLiteral("bare.mdb");
    QFile::remove(target);
    QElapsedTimer clock;
    clock.start();
    {
        QFile empty(target); // an empty file is an empty database
        empty.open(QIODevice::WriteOnly);
    }
    tr::Database db = tr::Database::open(s.database, kKeyText);
    db.exec(QStringLiteral("ATTACH DATABASE ? AS bare KEY ?"), {target, kKeyText});
    db.scalar(QStringLiteral("SELECT sqlcipher_export('bare')"));
    db.execScript(QStringLiteral("DETACH DATABASE bare"));
    db.close();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    QFile::remove(target);
    return seconds;
}

const char *stepName(CompactStep step) {
    switch (step) {
    case CompactStep::Export:
        return "1_export_ms";
    case CompactStep::Verify:
        return "2_verify_ms";
    case CompactStep::SyncCopy:
        return "3_sync_copy_ms";
    case CompactStep::SetBackupAside:
        return "4_set_backup_aside_ms";
    case CompactStep::RenameToBackup:
        return "5_rename_to_backup_ms";
    case CompactStep::RenameToDatabase:
        return "6_rename_to_database_ms";
    case CompactStep::SyncFolder:
        return "7_sync_folder_ms";
    case CompactStep::RemoveOldBackup:
        return "8_remove_old_backup_ms";
    }
    return "?";
}

void BM_Compaction(benchmark::State &state) {
    Sized &s = databaseOf(int(state.range(0)));
    std::map<std::string, double> steps; // seconds per step, over every run
    double bare = 0, whole = 0;
    for (auto _ : state) {
        bare += bareExportSeconds(s);
        // The hook runs before each step: the time to the next call (or to
        // the end) is the step's.
        QElapsedTimer total, clock;
        const char *current = nullptr;
        auto lap = [&](const char *next) {
            if (current)
                steps[current] += double(clock.nsecsElapsed()) / 1e9;
            current = next;
            clock.restart();
        };
        total.start();
        clock.start();
        tr::db::Compact_Database(s.folder, kKeyText, [&](CompactStep step) { lap(stepName(step)); });
        lap(nullptr);
        const double seconds = double(total.nsecsElapsed()) / 1e9;
        whole += seconds;
        state.SetIterationTime(seconds);
    }
    const double n = double(state.iterations());
    for (const auto &[name, seconds] : steps)
        state.counters[name] = seconds * 1000 / n;
    state.counters["bare_export_ms"] = bare * 1000 / n;
    state.counters["ratio"] = whole / bare;
    state.counters["MB"] = double(sizeOf(s.database)) / (1024 * 1024);
}
BENCHMARK(BM_Compaction)->Arg(2)->Arg(9)->Arg(38)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
