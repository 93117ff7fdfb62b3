// The delimited import and the backup restore on mutated files, against a
// temporary database, for a fixed number of inputs from a fixed seed so every
// run tries the same ones. Built with AddressSanitizer and
// UndefinedBehaviorSanitizer: a fault there ends the run. Between runs it
// also checks that a refused file stored nothing.
//
//   tallyreel-fuzz-parsers [--runs N] [--seed S]

#include "db/Schema.h"
#include "entries/Import.h"
#include "exchange/BackupFile.h"
#include "exchange/Restore.h"
#include "platform/Database.h"
#include "platform/Pause.h"
#include "platform/TextCodec.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;

const char *const kImportSeeds[] = {
    "12,Anne,Smith\r\n14,Bob,Reid,11,1 High St,,Oban,PA1,7.5,3 May,Mrs Kerr,note,U12,U14\r\n",
    "Number,Firstname,Lastname,ZIP,Notes\r\n1,\"Smith, Jr\",Lee,PA1 1AA,\"say \"\"hi\"\"\"\r\n,,,,\r\n",
    "1\tA\tB\t9\t\t\t\t\t3.50\t\t\t\tP1\tP2\tP3\tP4\tP5\tP6\tP7\tP8\tc1\tc2\tc3\tc4\r\n2\tC\tD\r\nx\r\n",
    "\"5\",\"Kate\",\"O'Neil\"\n6,\"unterminated,x\n7,a,b,-3,,,,,-5\n",
    "1,Ann,Lee\r\n1.4,Bea,Moss,12.4\r\n2,Cat,Kerr,,,,,,1e400\r\n",
};

const char *const kRestoreSeeds[] = {
    "1\t5\tSt Andrew's Games\t30/11/26\tOrg\tSec\tHall\tPerth\t1 High St\t123\tKEY\ta@b.c\r\n"
    "2\tP\tPremier\r\n4\tP\t1\t1\r\n4\tP\t18\t2\r\n"
    "5\t40\tP1\tUnder 12\tPS\t6\tN\t\t\t\t\t\tA\t3\t\r\n"
    "7\t12\tAnn\tO'Neil\tOban\t11\t7.5\t1 Jan\tP1\tP2\t\t\t\t\t\tP3\ta1\ta2\tMiss T\tn\tc1\tc2\tc3\tc4\tPA1\r\n"
    "8\tP1\t18\t1\t7\r\n9\tP1\t18\t12\t87.5\t90\t\r\n10\tP1\t18\t12\t\r\n11\tP1\t18\t2\r\n"
    "6\t7\tSmith\tJo\r\n3\t1\tHighland Fling\r\n3\t18\tVillage Fling\r\n"
    "12\t3\tBest Fling\r\n13\tP1\r\n14\tX\r\n15\tHighland Fling\r\n",
    "1\t0\tNew\td\n7\t1\tA\tB\tT\t\t\t\t\t\t\t\t\t\t\t\n9\tP1\t1\t12\t80\t\t\n",
};

// Tokens that reach the edges of what the parsers take.
const char *const kTokens[] = {
    "1e300", "-1e300", "1e400", "nan", "inf", "-0", "1.4", "(5)", "32768", "-32769", "2147483648",
    "9223372036854775807", "99999999999999999999", "\"", "\"\"", ",", "\t", "\r\n", "\n", "\r", "\xEF\xBB\xBF",
    "\xC3\xA9", "\xFF", "\x80", "\xFF\xFE", "\xFE\xFF", "GB", "ZIP", "7\t", "1\t", "13\t", "15\t", "'", "%s", "\\",
};

struct Rng {
    std::mt19937_64 engine;
    explicit Rng(unsigned long long seed) : engine(seed) {}
    size_t below(size_t n) { return n == 0 ? 0 : size_t(engine() % n); }
    bool chance(int percent) { return int(below(100)) < percent; }
};

Bytes mutate(Bytes b, const std::vector<Bytes> &corpus, Rng &rng) {
    const int steps = 1 + int(rng.below(8));
    for (int s = 0; s < steps; ++s) {
        const size_t at = rng.below(b.size() + 1);
        switch (rng.below(7)) {
        case 0: // flip a byte
            if (!b.empty())
                b[rng.below(b.size())] ^= char(1u << rng.below(8));
            break;
        case 1: // a random byte
            b.insert(b.begin() + std::ptrdiff_t(at), char(rng.below(256)));
            break;
        case 2: { // drop a stretch
            const size_t len = rng.below(16) + 1;
            if (at < b.size())
                b.erase(at, len);
            break;
        }
        case 3: { // repeat a stretch
            if (b.empty())
                break;
            const size_t from = rng.below(b.size());
            const size_t len = std::min(b.size() - from, rng.below(64) + 1);
            b.insert(at, b.substr(from, len));
            break;
        }
        case 4: // a token
            b.insert(at, kTokens[rng.below(std::size(kTokens))]);
            break;
        case 5: { // a stretch of another input
            const Bytes &other = corpus[rng.below(corpus.size())];
            if (other.empty())
                break;
            const size_t from = rng.below(other.size());
            b.insert(at, other.substr(from, rng.below(200) + 1));
            break;
        }
        default: { // a long field
            b.insert(at, Bytes(rng.below(300) + 1, "aZ,\t\""[rng.below(5)]));
            break;
        }
        }
    }
    if (b.size() > 64 * 1024)
        b.resize(64 * 1024);
    return b;
}

[[noreturn]] void die(const char *what, const Bytes &input) {
    std::fprintf(stderr, "fuzz: %s\ninput (%zu bytes):\n", what, input.size());
    std::fwrite(input.data(), 1, input.size(), stderr);
    std::fputc('\n', stderr);
    std::abort();
}

qlonglong rows(tr::Database &db, const char *table) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toLongLong();
}

// What a refused file must leave as it was.
QString fingerprint(tr::Database &db) {
    QString out;
    for (const char *t : {"competitions", "competitors", "competitor_groups", "age_groups", "judges", "dances",
                          "judges_results", "comp_judges_results", "custom_reports"})
        out += QString::number(rows(db, t)) + QLatin1Char(',');
    return out;
}

void runImport(tr::Database &db, int competition, const Bytes &input, Rng &rng) {
    const tr::DecodedText decoded = tr::decodeTextFile(QByteArray::fromStdString(input));
    if (!decoded.refusal.isEmpty())
        return; // the window shows why; nothing reaches the import
    const QStringList lines = tr::splitLines(decoded.text);
    static const char *const delimiters[] = {",", "\t", ";", "x", "SEP", "\"", ""};
    tr::entries::ImportOptions options;
    options.delimiter = QString::fromLatin1(delimiters[rng.below(std::size(delimiters))]);
    options.firstRowHeadings = rng.chance(30);
    if (options.firstRowHeadings && rng.chance(50)) {
        for (const auto &e : tr::entries::headingMapping(lines, options.delimiter))
            options.mapping.push_back(e.column);
    } else {
        const size_t n = rng.chance(80) ? 24 : rng.below(30);
        for (size_t k = 0; k < n; ++k)
            options.mapping.push_back(rng.chance(85) ? int(k) : int(rng.below(32)) - 1);
    }
    (void)tr::entries::fileFieldEntries(lines, options.delimiter);
    // Into an empty competition half the time, where the summary must count
    // exactly the competitors stored; else over what earlier files left.
    const bool empty = rng.chance(50);
    if (empty) {
        db.exec(QStringLiteral("DELETE FROM competitors WHERE competition_id = ?"), {competition});
        db.exec(QStringLiteral("DELETE FROM competitor_groups WHERE competition_id = ?"), {competition});
    }
    const QString before = fingerprint(db);
    try {
        const auto result = tr::entries::importCompetitors(db, competition, lines, options);
        const qlonglong stored =
            db.scalar(QStringLiteral("SELECT count(*) FROM competitors WHERE competition_id = ?"), {competition})
                .toLongLong();
        if (result.loaded < 0 || result.loaded > lines.size() || (empty && stored != result.loaded))
            die("the import's summary does not count what it stored", input);
    } catch (const tr::entries::ImportError &) {
        if (fingerprint(db) != before)
            die("a refused import stored something", input);
    }
}

void runRestore(tr::Database &db, Bytes input, Rng &rng) {
    // A file cut inside its last line is refused whole; most mutants end
    // whole, to reach the records.
    if (rng.chance(80) && !input.empty() && input.back() != '\n' && input.back() != '\r')
        input += "\r\n";
    // A file without the dance list every backup ends its set-up with is
    // refused as cut short; most mutants get one, to reach the records.
    if (rng.chance(80) && !input.empty() && (input.back() == '\n' || input.back() == '\r'))
        for (int id = 1; id <= tr::db::builtInDances().size(); ++id)
            input += "3\t" + std::to_string(id) + '\t' + tr::db::builtInDances()[id - 1].toStdString() + "\r\n";
    const QString before = fingerprint(db);
    try {
        const auto records = tr::exchange::parseBackup(QByteArray::fromStdString(input));
        const int matched = tr::exchange::findMatchingCompetition(db, records).value_or(0);
        tr::exchange::Restore_Competition(db, records, matched);
    } catch (const tr::exchange::RestoreError &) {
        if (fingerprint(db) != before)
            die("a refused restore stored something", input);
    } catch (const tr::exchange::BackupError &) {
        if (fingerprint(db) != before)
            die("a refused backup file stored something", input);
    }
}

} // namespace

int main(int argc, char **argv) {
    long runs = 3000;
    unsigned long long seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::strtol(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--seed") == 0)
            seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    tr::setPausesEnabled(false);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "fuzz: no temporary folder\n");
        return 2;
    }
    const QString key = QStringLiteral("fuzz-key");
    tr::Database db = tr::Database::open(tr::db::createNewDatabase(dir.path() + QLatin1Char('/'), key), key);
    // A throwaway file: no waiting for the disk between runs.
    db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    db.query(QStringLiteral("PRAGMA journal_mode = MEMORY"));
    db.exec(QStringLiteral("INSERT INTO competitions(competition_name, competition_date) VALUES ('Fuzz', 'd')"));
    const int competition = int(db.lastInsertId());

    std::vector<Bytes> importCorpus(std::begin(kImportSeeds), std::end(kImportSeeds));
    std::vector<Bytes> restoreCorpus(std::begin(kRestoreSeeds), std::end(kRestoreSeeds));
    Rng rng(seed);
    long imports = 0, restores = 0;
    for (long run = 0; run < runs; ++run) {
        const bool restore = run % 2 == 1;
        std::vector<Bytes> &corpus = restore ? restoreCorpus : importCorpus;
        Bytes input = mutate(corpus[rng.below(corpus.size())], corpus, rng);
        try {
            if (restore) {
                runRestore(db, input, rng);
                ++restores;
            } else {
                runImport(db, competition, input, rng);
                ++imports;
            }
        } catch (const tr::DbError &e) {
            // The database refusing a value is a sound outcome; the parsers
            // must still have undone their work (checked on the next file).
            (void)e;
        }
        // Keep some mutants as seeds so later runs go deeper.
        if (corpus.size() < 200 && rng.chance(10))
            corpus.push_back(input);
        // Restores add competitions; keep the database small.
        if (rows(db, "competitions") > 50)
            db.exec(QStringLiteral("DELETE FROM competitions WHERE competition_id <> ?"), {competition});
    }
    std::printf("fuzz: ran %ld inputs (%ld imports, %ld restores), seed %llu\n", imports + restores, imports, restores,
                seed);
    return 0;
}
