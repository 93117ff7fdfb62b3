/*
 * Tests the competition backup file of the exchange module against a temporary database.
 * Backup_Competition and Backup_Lines turn one competition's rows into tab-separated lines, each
 * headed by a record-type number. writeBackupFile puts those lines on disk ending in CR LF, and
 * parseBackup and readBackupFile turn bytes back into BackupRecord values with a type, a 1-based
 * line number and fields. The fixture builds a competition with rows of the kinds the file
 * carries, plus a second competition whose rows must stay out. The tests compare exact bytes,
 * check that a concurrent save never mixes into a backup, and check how the reader handles line
 * ends, encodings, damaged files and paths that are not regular files.
 */
#include "exchange/BackupFile.h"

#include "TestDb.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <future>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace tr::exchange;

// The built-in dance names in their numbered order: entry i is written as dance number i + 1 in
// the "3" lines that every backup carries.
const char *kDances[] = {"Highland Fling",
                         "Sword Dance",
                         "Seann Truibhas",
                         "Reel",
                         "Strathspey and Highland Reel",
                         "Pas de Basque",
                         "Pas de Basque and High Cuts",
                         "Scottish Lilt",
                         "Flora MacDonald's Fancy",
                         "Blue Bonnets",
                         "Irish Jig",
                         "Sailor's Hornpipe",
                         "Highland Laddie",
                         "Earl of Erroll",
                         "Village Maid",
                         "Trophy Fling",
                         "Special Fling"};

// The "3" lines of the built-in dance list, as bytes with CR LF.
QByteArray builtInDanceLines() {
    QByteArray out;
    // 17 is the length of kDances. The encoding test also counts on exactly 17 of these lines
    // being appended after its own records.
    for (int i = 0; i < 17; ++i)
        out += "3\t" + QByteArray::number(i + 1) + "\t" + kDances[i] + "\r\n";
    return out;
}

// A failed open is recorded as a test failure but does not stop the test. The empty array that
// comes back then shows up as a byte mismatch in the caller's comparison.
QByteArray readAll(const QString &path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The fixture adds the sample competition builder and a short exec wrapper to the temporary
// database of trtest::TempDb.
class BackupFile : public trtest::TempDb {
protected:
    void exec(const char *sql, const tr::Params &p) { db().exec(QString::fromUtf8(sql), p); }

    // A small competition with a row of every kind the file carries,
    // apostrophes, NULLs and characters of Windows-1252 beyond ASCII;
    // and a second competition whose rows must stay out of the file.
    int buildCompetition() {
        // A default QVariant is bound as SQL NULL. The expected file shows each such value as an
        // empty field, never as text.
        const QVariant null;
        exec("INSERT INTO competitions (competition_name, competition_date, competition_organiser, organiser_role, "
             "competition_venue, competition_town, address, registration_id, registration_key, registration_email) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {QStringLiteral("Cowal's Gathering"), QStringLiteral("1/6/24"), null, QStringLiteral("Secretary"),
              QStringLiteral("Caf\u00e9 Park"), QStringLiteral("Dunoon"), null, QStringLiteral("R1"),
              QStringLiteral("K9"), QStringLiteral("a@b.org")});
        // Read straight after the insert, before any other insert can move lastInsertId. Every row
        // below is tied to this id.
        const int id = int(db().lastInsertId());
        // Rows given this id below must not appear in the file; they show that the backup filters
        // by competition.
        const int other = trtest::addCompetition(db(), QStringLiteral("Other"), QStringLiteral("2/6/24"));

        exec("INSERT INTO categories VALUES (?, ?, ?)", {id, QStringLiteral("H"), QStringLiteral("Highland")});
        // The euro sign and S with caron lie beyond ASCII in Windows-1252. The expected file shows
        // them as single bytes, not as UTF-8 sequences.
        exec("INSERT INTO categories VALUES (?, ?, ?)",
             {id, QStringLiteral("N"), QStringLiteral("National \u20ac \u0160")});
        exec("INSERT INTO categories VALUES (?, ?, ?)", {other, QStringLiteral("X"), QStringLiteral("Not me")});

        // The weight 1.0 is expected back as "1", so whole-number reals lose their decimal part in
        // the file.
        exec("INSERT INTO category_dances VALUES (?, ?, ?, ?)", {id, QStringLiteral("H"), 1, 1.0});
        exec("INSERT INTO category_dances VALUES (?, ?, ?, ?)", {id, QStringLiteral("H"), 2, null});
        // Dance 18 is the one added to the dances table below, past the 17 built-in ones; its name
        // is written on the "3" line after the built-in list.
        exec("INSERT INTO category_dances VALUES (?, ?, ?, ?)", {id, QStringLiteral("N"), 18, 2.5});

        exec("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, no_prizes, "
             "split_overalls, split_ages, parent_group_id, championship_title, championship_type, "
             "no_overall_prizes, dancer_order, orderby, inc_t_fling) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {id, QStringLiteral("Under 12's"), QStringLiteral("P1"), QStringLiteral("PS"), 6, QStringLiteral("N"),
              QStringLiteral("N"), null, null, null, 6, QStringLiteral("A"), null, QStringLiteral("Y")});
        // The expected file lists this group before the first one. Rows come out in the order the
        // query returns them, not in insertion order.
        exec("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, no_prizes, "
             "split_overalls, split_ages, parent_group_id, championship_title, championship_type, "
             "no_overall_prizes, dancer_order, orderby, inc_t_fling) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {id, QStringLiteral("Adult"), QStringLiteral("C1"), QStringLiteral("C"), 3, QStringLiteral("N"),
              QStringLiteral("Y"), QStringLiteral("P1"), QStringLiteral("Scottish \"Open\""), QStringLiteral("O"), 4,
              QStringLiteral("R"), 2, QStringLiteral("N")});

        // The notes value is a null QString and comes out as an empty field. custom1 and custom4
        // land far apart in the 25-field competitor line.
        exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname, town, age, fee, "
             "date_received, group_id1, group_id2, address1, teacher, notes, custom1, custom4, postcode, registered, "
             "txnid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {id, 12, QStringLiteral("Mary"), QStringLiteral("O'Neil"), QStringLiteral("Oban"), 11, 7.5,
              QStringLiteral("3/5/24"), QStringLiteral("P1"), QStringLiteral("C1"), QStringLiteral("1 Main St"),
              QStringLiteral("Mrs M\u00fcller"), QString(), QStringLiteral("Club"), QStringLiteral("z"),
              QStringLiteral("PA23"), 1, QStringLiteral("T1")});
        // Every column but the names empty: still 25 fields.
        exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname) VALUES (?, ?, ?, ?)",
             {id, 7, QStringLiteral("Ann"), QStringLiteral("Bell")});
        exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname) VALUES (?, ?, ?, ?)",
             {other, 1, QStringLiteral("Not"), QStringLiteral("Me")});

        exec("INSERT INTO judges (competition_id, forename, surname) VALUES (?, ?, ?)",
             {id, QStringLiteral("Jean"), QStringLiteral("D'Arcy")});
        exec("INSERT INTO judges (competition_id, forename, surname) VALUES (?, ?, ?)",
             {other, QStringLiteral("Not"), QStringLiteral("Me")});
        exec("INSERT INTO judges_results_judges VALUES (?, ?, ?, ?, ?)", {id, QStringLiteral("P1"), 2, 1, 1});

        // Eight columns go in, but the expected "9" line stops after the NULL. The last value,
        // 3.0, is not carried in this record.
        exec("INSERT INTO judges_results VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {id, QStringLiteral("P1"), 2, 12, 87.5, 90.0, null, 3.0});
        exec("INSERT INTO judges_results VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {id, QStringLiteral("P1"), 2, 7, -1.0, null, null, null});
        // As with judges_results, the last column (1.0) does not appear in the expected "10" line.
        exec("INSERT INTO comp_judges_results VALUES (?, ?, ?, ?, ?, ?)", {id, QStringLiteral("C1"), 1, 12, 3.0, 1.0});
        exec("INSERT INTO dance_no_prizes VALUES (?, ?, ?, ?)", {id, QStringLiteral("P1"), 2, 3});

        // The dance takes no competition id. It is written twice: once on its own "3" line and
        // once by name on the custom report's "15" line.
        exec("INSERT INTO dances (dance) VALUES (?)", {QStringLiteral("Zo\u00eb's Jig")});

        exec("INSERT INTO custom_reports (competition_id, name) VALUES (?, ?)", {id, QStringLiteral("Best 'Fling'")});
        // Kept so the report's groups, fields and dances below can be attached to this report
        // rather than to "Empty".
        const qint64 best = db().lastInsertId();
        exec("INSERT INTO custom_reports (competition_id, name) VALUES (?, ?)", {id, QStringLiteral("Empty")});
        exec("INSERT INTO custom_reports (competition_id, name) VALUES (?, ?)", {other, QStringLiteral("Not me")});
        exec("INSERT INTO custom_reports_groups VALUES (?, ?)", {best, QStringLiteral("P1")});
        exec("INSERT INTO custom_reports_groups VALUES (?, ?)", {best, QStringLiteral("C1")});
        exec("INSERT INTO custom_reports_fields VALUES (?, ?)", {best, QStringLiteral("Club")});
        exec("INSERT INTO custom_reports_dances VALUES (?, ?)", {best, 18});
        // Dance 99 has no row in the dances table. The expected file has only one "15" line, so an
        // unmatched dance is dropped silently.
        exec("INSERT INTO custom_reports_dances VALUES (?, ?)", {best, 99}); // no such dance: no line
        return id;
    }
};

TEST_F(BackupFile, WritesEveryRecordTypeByteForByte) {
    const int id = buildCompetition();
    const QString path = folder() + QStringLiteral("Cowal.dmp");
    int steps = 0;
    // The callback receives the running count of finished steps. Each call must be exactly one
    // more than the last, so 11 calls prove the steps run 1..11 in order with none skipped.
    Backup_Competition(db(), id, path, [&](int done) { EXPECT_EQ(done, ++steps); });
    EXPECT_EQ(steps, 11);

    // Section order: competition, categories, category dances, age groups, competitors, judge
    // tables, judges, dance list, then custom reports. Each report's own lines follow it. "Empty"
    // has a report line and nothing after it.
    const QByteArray expected =
        // Rows in the order the database gives them; venue before town;
        // NULL organiser and address as empty fields.
        "1\t1\tCowal's Gathering\t1/6/24\t\tSecretary\tCaf\xe9 Park\tDunoon\t\tR1\tK9\ta@b.org\r\n"
        "2\tH\tHighland\r\n"
        "2\tN\tNational \x80 \x8a\r\n"
        "4\tH\t1\t1\r\n"
        "4\tH\t2\t\r\n"
        "4\tN\t18\t2.5\r\n"
        "5\t2\tC1\tAdult\tC\t3\tN\tY\tP1\tScottish \"Open\"\tO\t4\tR\t2\tN\r\n"
        "5\t1\tP1\tUnder 12's\tPS\t6\tN\tN\t\t\t\t6\tA\t\tY\r\n"
        "7\t7\tAnn\tBell\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\r\n"
        "7\t12\tMary\tO'Neil\tOban\t11\t7.5\t3/5/24\tP1\tC1\t\t\t\t\t\t\t1 Main St\t\tMrs M\xfcller\t\tClub\t\t\tz\tPA23\r\n"
        "8\tP1\t2\t1\t1\r\n"
        "9\tP1\t2\t12\t87.5\t90\t\r\n"
        "9\tP1\t2\t7\t-1\t\t\r\n"
        "10\tC1\t1\t12\t3\r\n"
        "11\tP1\t2\t3\r\n"
        "6\t1\tD'Arcy\tJean\r\n" +
        builtInDanceLines() +
        "3\t18\tZo\xeb's Jig\r\n"
        "12\t1\tBest 'Fling'\r\n"
        "13\tC1\r\n"
        "13\tP1\r\n"
        "14\tClub\r\n"
        "15\tZo\xeb's Jig\r\n"
        "12\t2\tEmpty\r\n";
    // Line by line first, so a difference shows where it is.
    const QByteArray got = readAll(path);
    // Splitting on LF leaves the CR on each line and an empty last element after the final LF.
    // Both sides are split the same way, so the elements line up.
    const auto lines = [](const QByteArray &b) {
        std::vector<std::string> out;
        for (const QByteArray &l : b.split('\n'))
            out.push_back(l.toStdString());
        return out;
    };
    const auto g = lines(got), e = lines(expected);
    // Runs to the longer of the two lists. "(none)" marks a line that one side lacks, so an extra
    // or missing line is reported by its number.
    for (std::size_t i = 0; i < std::max(g.size(), e.size()); ++i)
        EXPECT_EQ(i < g.size() ? g[i] : "(none)", i < e.size() ? e[i] : "(none)") << "line " << i + 1;
    // The whole-file comparison stays the deciding check; the line view above only locates the
    // first difference.
    EXPECT_EQ(got, expected);
}

// Another connection saves a change to two sections while the backup is
// between them: the file holds the competition as it was before the save
// or as it is after it, never half of each.
TEST_F(BackupFile, ReadsTheCompetitionInOneSnapshot) {
    const int id = buildCompetition();
    // The competition's lines before any concurrent change, used to tell the two possible outcomes
    // apart.
    const std::vector<QString> before = Backup_Lines(db(), id);
    // A second connection to the same database file, standing in for another window saving while
    // the backup runs.
    tr::Database other = open();
    // A save that can't get the file goes back to its window at once.
    other.scalar("PRAGMA busy_timeout = 0");
    bool saved = false;
    // The callback fires after each step. Only after step 1 (the competition line) does it try a
    // save that touches the competition and its categories in one transaction, so a backup without
    // one consistent read would mix the two states.
    const std::vector<QString> during = Backup_Lines(db(), id, [&](int done) {
        if (done != 1) // only the competition's own line is read
            return;
        // With busy_timeout 0 the save either commits at once or throws DbError. Both outcomes are
        // valid; only a mixed result fails the test.
        try {
            tr::Transaction tx(other);
            other.exec("UPDATE competitions SET competition_name = ? WHERE competition_id = ?",
                       {QStringLiteral("Renamed & Moved"), id});
            other.exec("INSERT INTO categories VALUES (?, ?, ?)", {id, QStringLiteral("Z"), QStringLiteral("Łucja")});
            tx.commit();
            saved = true;
        } catch (const tr::DbError &) {
            // The backup's hold on the file kept the save out.
        }
    });
    const std::vector<QString> after = Backup_Lines(db(), id);
    // The stored competition changed exactly when the save committed. This rules out a save that
    // reported success without writing.
    EXPECT_EQ(after != before, saved);
    EXPECT_TRUE(during == before || during == after)
        << "the backup mixed two states: " << during.front().toStdString();
}

// A bare competition still yields its own line of 12 fields (type, id, name, date and eight empty
// ones) followed by the built-in dance lines.
TEST_F(BackupFile, EmptyCompetitionHoldsItsLineAndTheDanceList) {
    const int id = trtest::addCompetition(db(), QStringLiteral("Bare"), QStringLiteral("x"));
    const auto lines = Backup_Lines(db(), id);
    QStringList got(lines.begin(), lines.end());
    EXPECT_EQ(tr::encodeLines(got),
              QByteArray("1\t") + QByteArray::number(id) + "\tBare\tx\t\t\t\t\t\t\t\t\r\n" + builtInDanceLines());
}

TEST_F(BackupFile, MissingCompetitionIsRefusedAndWritesNothing) {
    const QString path = folder() + QStringLiteral("gone.dmp");
    // Competition 4242 was never created. The backup must throw BackupError before it creates the
    // target file.
    EXPECT_THROW(Backup_Competition(db(), 4242, path), BackupError);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(BackupFile, TabsLineBreaksAndOtherControlCharactersInsideValuesBecomeSpaces) {
    // A tab in the name becomes one space. CR LF in the date becomes two spaces, one per control
    // character, as the expected "1  2" shows.
    const int id = trtest::addCompetition(db(), QStringLiteral("A\tB"), QStringLiteral("1\r\n2"));
    // U+0085 (next line) and U+0001, which no window takes but a database from elsewhere may hold.
    exec("INSERT INTO categories VALUES (?, ?, ?)", {id, QStringLiteral("H"), QStringLiteral("x\ny\u0085z\u0001")});
    const auto lines = Backup_Lines(db(), id);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1\t%1\tA B\t1  2\t").arg(id))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("2\tH\tx y z "));
    // Encoding the cleaned lines and parsing them back must give one record per line and the same
    // 12 fields in the first one. A stray tab or line break would have added fields or records.
    const auto records = parseBackup(tr::encodeLines(QStringList(lines.begin(), lines.end())));
    EXPECT_EQ(records.size(), lines.size());
    EXPECT_EQ(records[0].fieldCount(), 12);
}

// The program ends every line with CR LF: a file whose last line has none was
// cut short, and is refused whole. Line ends of other computers are read.
TEST_F(BackupFile, ReaderRefusesAFileCutInsideItsLastLineAndReadsEveryLineEnd) {
    // lines is the number of records expected, or -1 when parseBackup must throw. cut names the
    // line that the error message must report as cut short.
    struct Case {
        const char *what;
        QByteArray bytes;
        int lines;      // records read; -1: refused
        const char *cut; // the refusal names the file as cut, at this line
    } const cases[] = {
        {"CR LF", "1\t0\tG\td\r\n3\t15\tVillage Maid\r\n", 2, nullptr},
        {"LF", "1\t0\tG\td\n3\t15\tVillage Maid\n", 2, nullptr},
        {"CR", "1\t0\tG\td\r3\t15\tVillage Maid\r", 2, nullptr},
        {"UTF-8", "1\t0\t\xC5\x81\xC3\xB3" "d\xC5\xBA\td\r\n", 1, nullptr},
        {"cut in the last line", "1\t0\tG\td\r\n3\t15\tVillage", -1, "line 2"},
        {"cut after its CR", "1\t0\tG\td\r\n3\t15\tVillage Maid\r", 2, nullptr},
        {"cut in the only line", "1\t0\tG", -1, "line 1"},
        {"CR-only, cut", "1\t0\tG\td\r3\t15\tVill", -1, "line 2"},
        {"empty", "", 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // For refused files the message must say the file is incomplete and name the cut line.
        // ADD_FAILURE catches a parse that returned normally.
        if (c.lines < 0) {
            try {
                parseBackup(c.bytes);
                ADD_FAILURE() << "not refused";
            } catch (const BackupError &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("incomplete"))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QStringLiteral("cut short inside ") + QLatin1String(c.cut)))
                    << e.message().toStdString();
            }
            continue;
        }
        // Covers CR LF, LF alone and CR alone as line ends. A file ending right after a CR counts
        // as complete, and an empty file gives zero records rather than an error.
        const auto records = parseBackup(c.bytes);
        ASSERT_EQ(int(records.size()), c.lines);
        // In the two-line cases the second record is the Village Maid line. Its line number counts
        // from 1.
        if (c.lines > 1) {
            EXPECT_EQ(records[1].field(2), QStringLiteral("Village Maid"));
            EXPECT_EQ(records[1].lineNo, 2);
        }
    }
    // A backup opened and saved again as UTF-16 is read; without its byte-order mark it is refused by name.
    QByteArray utf16("\xFF\xFE");
    // Builds UTF-16 little-endian by hand, low byte then high byte of each code unit, after the FF
    // FE byte-order mark.
    for (const QChar c : QStringLiteral("1\t0\t\u0141ucja Games\td\r\n")) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    const auto records = parseBackup(utf16);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field(2), QStringLiteral("\u0141ucja Games"));
    try {
        // The same bytes without the mark must be refused with a message naming UTF-16. It must
        // not be reported as control characters, even though every other byte is zero.
        parseBackup(utf16.mid(2));
        ADD_FAILURE() << "UTF-16 without its mark was read";
    } catch (const BackupError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("UTF-16"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("control character")));
    }
}

TEST_F(BackupFile, FileNamesLoseTheNineCharactersAndStayInTheFolder) {
    const struct {
        const char *typed;
        const char *name;
    } cases[] = {
        {"Spring Games 1/6/24", "Spring Games 1624.dmp"},
        {"A&B: Open?", "A&B Open.dmp"},
        {"/\\:*?\"<>|", ".dmp"},
        {" Mr. \"O'Hare\" ", " Mr. O'Hare .dmp"},
        {"../../etc/x", "....etcx.dmp"},
        {"..", ".dmp"},
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA\tGames\x7F \xF0\x9F\x8E\x89", "\xC5\x81\xC3\xB3" "d\xC5\xBAGames \xF0\x9F\x8E\x89.dmp"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(backupFileName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.name)) << c.typed;
        // For every typed name, including the path-like ones, the file's directory must be exactly
        // the Backup folder.
        const QString path = backupFilePath(folder() + QStringLiteral("Backup"), QString::fromUtf8(c.typed));
        EXPECT_EQ(QFileInfo(path).path(), folder() + QStringLiteral("Backup")) << c.typed;
    }
}

TEST_F(BackupFile, SecondBackupReplacesTheFirstAndAFailedWriteLeavesNoFile) {
    const QString path = folder() + QStringLiteral("same.dmp");
    writeBackupFile(path, {QStringLiteral("1\tfirst"), QStringLiteral("3\t1\tlonger line")});
    // The second write is shorter than the first. The exact bytes read back prove nothing of the
    // longer first file is left behind.
    writeBackupFile(path, {QStringLiteral("1\tsecond")});
    EXPECT_EQ(readAll(path), QByteArray("1\tsecond\r\n"));
    // Hidden files and the "*.dmp*" pattern are listed so that any temporary sibling left by the
    // write would show up.
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("*.dmp*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("same.dmp")});

    const QString nowhere = folder() + QStringLiteral("missing/x.dmp");
    // The directory does not exist, so the write must throw BackupError and leave no file at that
    // path.
    EXPECT_THROW(writeBackupFile(nowhere, {QStringLiteral("1")}), BackupError);
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

TEST_F(BackupFile, AWriteThatRunsOutOfRoomSaysWhyAndKeepsTheEarlierFile) {
    const QString path = folder() + QStringLiteral("games.dmp");
    writeBackupFile(path, {QStringLiteral("1\tearlier")});
    const QByteArray earlier = readAll(path);
    // The file may grow no further than 64 bytes, as on a disk with no room left.
    std::vector<QString> lines(50, QStringLiteral("5\t12\tMary\tO'Neill\tDunoon"));
    // With 3 lines the limit is hit when a small amount of buffered output is flushed; with 50
    // lines (1300 bytes) it is hit while writing. Both failures must be reported the same way.
    for (const size_t size : {size_t(3), lines.size()}) { // one buffer's worth, and more
        SCOPED_TRACE(size);
        const std::vector<QString> some(lines.begin(), lines.begin() + std::ptrdiff_t(size));
        QString message;
        {
            // Past RLIMIT_FSIZE the kernel sends SIGXFSZ, whose default action ends the process.
            // Ignoring it makes the write fail with EFBIG instead.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit saved{};
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit small = saved;
            // Only the soft limit is lowered, so the saved limit can be restored afterwards.
            small.rlim_cur = 64;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            try {
                writeBackupFile(path, some);
            } catch (const BackupError &e) {
                message = e.message();
            }
            // The limit and the signal handler are restored before the checks below read files, so
            // those reads run unrestricted.
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        }
        // The message must name the path and give the system's text for EFBIG, not a generic
        // "Unknown error".
        EXPECT_TRUE(message.startsWith(QStringLiteral("Unable to write the backup file ") + path + ": "))
            << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("Unknown error"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << message.toStdString();
        // The earlier backup must be byte for byte unchanged, and no partial or temporary file may
        // remain next to it.
        EXPECT_EQ(readAll(path), earlier);
        EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("*.dmp*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("games.dmp")});
    }
}

TEST_F(BackupFile, ReaderGivesBackWhatTheWriterWrote) {
    const int id = buildCompetition();
    const QString path = folder() + QStringLiteral("round.dmp");
    const auto lines = Backup_Lines(db(), id);
    writeBackupFile(path, lines);
    // Round trip: what Backup_Lines produced and writeBackupFile stored must come back from
    // readBackupFile line for line.
    const auto records = readBackupFile(path);

    ASSERT_EQ(records.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const BackupRecord &r = records[i];
        EXPECT_EQ(r.lineNo, int(i) + 1);
        const QString &want = lines[i];
        // Joining the fields with tabs must rebuild the exact line, so no field is trimmed, added
        // or lost.
        EXPECT_EQ(r.fields().join(QLatin1Char('\t')), want);
        EXPECT_EQ(r.type, lines[i].section(QLatin1Char('\t'), 0, 0).toInt());
        // For known types (type 0 marks an unknown one) the field count is the type's column list
        // plus one for the leading type code.
        if (r.type >= 1) {
            EXPECT_EQ(r.fieldCount(), backupColumns(r.type).size() + 1) << want.toStdString();
        }
    }

    const BackupRecord &comp = records[0];
    EXPECT_EQ(comp.value(QStringLiteral("competition_name")), QStringLiteral("Cowal's Gathering"));
    EXPECT_EQ(comp.value(QStringLiteral("competition_venue")), QStringLiteral("Caf\u00e9 Park"));
    EXPECT_EQ(comp.value(QStringLiteral("competition_town")), QStringLiteral("Dunoon"));
    EXPECT_TRUE(comp.value(QStringLiteral("address")).isEmpty());

    // Finds the judges_results line of dancer 12, whose marks are 87.5, 90 and NULL.
    const auto marks = std::find_if(records.begin(), records.end(), [](const BackupRecord &r) {
        return r.type == RecJudgesResult && r.field(3) == QStringLiteral("12");
    });
    ASSERT_NE(marks, records.end());
    // number() returns a double for 87.5, a qlonglong for the whole value 90 and a null QVariant
    // for an empty field.
    EXPECT_EQ(marks->number(4), QVariant(87.5));
    EXPECT_EQ(marks->number(5), QVariant(qlonglong(90)));
    EXPECT_TRUE(marks->number(6).isNull());

    const auto dancer = std::find_if(records.begin(), records.end(), [](const BackupRecord &r) {
        return r.type == RecCompetitor && r.value(QStringLiteral("competitor_id")) == QStringLiteral("12");
    });
    ASSERT_NE(dancer, records.end());
    EXPECT_EQ(dancer->value(QStringLiteral("surname")), QStringLiteral("O'Neil"));
    EXPECT_EQ(dancer->value(QStringLiteral("teacher")), QStringLiteral("Mrs M\u00fcller"));
    EXPECT_EQ(dancer->value(QStringLiteral("postcode")), QStringLiteral("PA23"));
}

TEST_F(BackupFile, ReaderSplitsLinesAndTellsUnknownRecords) {
    // LF line ends, an empty line, an unknown and a padded code.
    const auto records = parseBackup(QByteArray("2\tH\tHigh\xe9\n\n99\tx\n 7\t1\n14\t'v'\n"));
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].type, RecCategory);
    EXPECT_EQ(records[0].value(QStringLiteral("category")), QStringLiteral("High\u00e9"));
    // The empty line still yields a record, of type 0, and still counts toward the line numbers of
    // the records after it.
    EXPECT_EQ(records[1].type, 0);
    EXPECT_EQ(records[2].type, 0);
    // " 7" is not trimmed to 7, so a padded code is treated as unknown.
    EXPECT_EQ(records[3].type, 0);
    EXPECT_EQ(records[4].type, RecTrophyField);
    EXPECT_EQ(records[4].field(1), QStringLiteral("'v'"));
    EXPECT_EQ(records[4].lineNo, 5);
    // field() beyond the last field gives an empty string rather than failing.
    EXPECT_TRUE(records[4].field(7).isEmpty());

    // UTF-8 files with their mark read as UTF-8; without it, as UTF-8 too
    // when a name reads as UTF-8 and garbled as Windows-1252 ("HighÃ©").
    EXPECT_EQ(parseBackup(QByteArray("\xEF\xBB\xBF" "2\tH\tHigh\xc3\xa9\r\n"))[0].field(2), QStringLiteral("High\u00e9"));
    EXPECT_EQ(parseBackup(QByteArray("2\tH\tHigh\xc3\xa9\r\n"))[0].field(2), QStringLiteral("High\u00e9"));
    EXPECT_EQ(parseBackup(QByteArray("2\tH\tHigh\xe2\x80\x99\r\n"))[0].field(2), QStringLiteral("High\u2019"));

    const struct {
        const char *text;
        QVariant value;
        bool ok;
    } numbers[] = {
        {"87.5", 87.5, true}, {"87,5", 87.5, true}, {"-1", qlonglong(-1), true},
        {"90", qlonglong(90), true}, {"", QVariant(), true}, {"abc", QVariant(), false},
    };
    for (const auto &n : numbers) {
        const QString line = QStringLiteral("9\t") + QString::fromUtf8(n.text);
        // The record is built by setting its line directly, with no file, so number() is tested on
        // its own.
        BackupRecord r;
        r.line = line;
        // ok starts as the opposite of the expected value, so the check only passes if number()
        // writes ok itself.
        bool ok = !n.ok;
        const QVariant v = r.number(1, &ok);
        EXPECT_EQ(ok, n.ok) << n.text;
        if (n.ok) {
            EXPECT_EQ(v, n.value) << n.text;
            EXPECT_EQ(v.isNull(), n.value.isNull()) << n.text;
        }
    }
    // A path with no file behind it must raise BackupError, not return an empty list.
    EXPECT_THROW(readBackupFile(folder() + QStringLiteral("none.dmp")), BackupError);
}

} // namespace

// A UTF-8 backup (with its mark) of a competition with a plain name, its
// first accent on a later line, with one byte changed in a line before that
// accent: refused naming the changed line, never read as Windows-1252 with
// every accented name changed.
TEST_F(BackupFile, AStrayByteBeforeTheFirstAccentOfAUtf8BackupIsRefusedByItsLine) {
    // Each backup starts with an ASCII-only dancer, so at least one line lies between the
    // competition line and the first accent.
    const struct {
        const char *what;
        QStringList surnames; // of the dancers after an ASCII one
    } backups[] = {
        {"two accented dancers", {QStringLiteral("Zo\u00eb Bront\u00eb"), QStringLiteral("Wi\u015bniewska")}},
        {"one", {QStringLiteral("Wi\u015bniewska")}},
    };
    for (const auto &b : backups) {
        // The count in the name keeps the two competitions apart while both use the same fixture
        // database.
        const int id = trtest::addCompetition(db(), QStringLiteral("Cowal Games %1").arg(b.surnames.size()));
        exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname) VALUES (?, 1, 'Ann', 'Lee')",
             {id});
        for (int n = 0; n < b.surnames.size(); ++n)
            exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname) VALUES (?, ?, 'Maja', ?)",
                 {id, n + 2, b.surnames[n]});
        const QString path = folder() + QStringLiteral("stray.dmp");
        Backup_Competition(db(), id, path);
        const QByteArray whole = readAll(path);
        // Confirms the writer chose UTF-8 for this competition; otherwise the damage below would
        // test nothing.
        ASSERT_TRUE(whole.contains(b.surnames.last().toUtf8())) << "written in UTF-8";
        const QList<QByteArray> lines = whole.split('\n');
        // 1-based number of the first line holding "Maja", the forename of the accented dancers
        // and so the first line with a non-ASCII byte.
        const int accent = int(std::find_if(lines.begin(), lines.end(), [](const QByteArray &l) {
                                   return l.contains("Maja");
                               }) - lines.begin()) + 1;
        ASSERT_GT(accent, 1);
        // Each line before that first accent is damaged in turn with each of three bytes.
        for (int line = 1; line < accent; ++line) {
            for (const char stray : {'\xe9', '\x80', '\xc3'}) {
                SCOPED_TRACE(testing::Message() << b.what << ", byte " << int(uchar(stray)) << " in line " << line);
                qsizetype at = 0;
                // Walks past line - 1 LF characters to find the byte offset where the damaged line
                // starts.
                for (int i = 1; i < line; ++i)
                    at = whole.indexOf('\n', at) + 1;
                QByteArray bytes = whole;
                // The stray byte goes three bytes into that line.
                bytes.insert(at + 3, stray);
                try {
                    parseBackup(bytes);
                    ADD_FAILURE() << "read";
                } catch (const BackupError &e) {
                    // The error must name the damaged line exactly, rather than the whole file
                    // being decoded as Windows-1252.
                    const QString want =
                        QStringLiteral("The file is UTF-8 text, but line %1 holds bytes that are not UTF-8: the file "
                                       "is damaged (read in another encoding, every accented letter in it would "
                                       "change).")
                            .arg(line);
                    EXPECT_EQ(e.message().toStdString(), want.toStdString());
                }
            }
        }
    }
}

// The older program wrote every backup in Windows-1252, whatever its names:
// one whose accented names happen to be valid UTF-8 ("É’" is C9 92, "Ä’" C4
// 92), alone or among others that are not, is read byte for byte.
TEST_F(BackupFile, AWindows1252BackupWhoseAccentsReadAsUtf8IsReadAsWritten) {
    // Each file is Windows-1252 text in which one name's bytes also form valid UTF-8; in two of
    // them other names do not.
    const struct {
        const char *what;
        QStringList lines;
    } files[] = {
        {"the only accented name", {QStringLiteral("1\t4\tCowal Games\t28 Aug"), QStringLiteral("7\t1\tAnn\tK\u00c4\u2019S")}},
        {"among others",
         {QStringLiteral("1\t4\tCowal Games\t28 Aug"), QStringLiteral("7\t1\tAnn\tK\u00c4\u2019S"),
          QStringLiteral("7\t2\tZo\u00eb\tBront\u00eb"), QStringLiteral("6\t1\tM\u00fcller\tJean")}},
        {"the first of others",
         {QStringLiteral("1\t4\tCowal Games\t28 Aug"), QStringLiteral("7\t1\tAnn\tANDR\u00c9\u2019S"),
          QStringLiteral("7\t2\tZo\u00eb\tBront\u00eb"), QStringLiteral("6\t1\tM\u00fcller\tJean")}},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.what);
        // Joining the lines with encodeLines yields Windows-1252 bytes, as the next check
        // confirms. The 17 built-in dance lines are appended as in a real backup.
        const QByteArray bytes = tr::encodeLines(f.lines) + builtInDanceLines();
        // Guards the premise: the encoded bytes must contain one of the two pairs that also read
        // as valid UTF-8.
        ASSERT_TRUE(bytes.contains("K\xC4\x92S") || bytes.contains("ANDR\xC9\x92S"));
        const auto records = parseBackup(bytes);
        // One record per given line plus the 17 dance lines, each given line read back exactly, as
        // Windows-1252.
        ASSERT_EQ(records.size(), size_t(f.lines.size()) + 17u);
        for (qsizetype i = 0; i < f.lines.size(); ++i)
            EXPECT_EQ(records[size_t(i)].fields().join(QLatin1Char('\t')), f.lines[i]);
    }
}

// A file no backup could be is refused naming it before a byte of it is
// read: a link to a device that never ends, a named pipe (whose bytes stay
// in it, and which would otherwise wait for a writer) and a file larger
// than a backup of the largest competition the program keeps (one read
// first would be told as grown past it while read).
TEST_F(BackupFile, AFileNoBackupCouldBeIsRefusedByNameBeforeItIsRead) {
    const QString link = folder() + QStringLiteral("Zero.dmp");
    // A symbolic link whose target is a device that never runs out of bytes.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
    const QString pipe = folder() + QStringLiteral("Pipe.dmp");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Held open for writing, so a reader that opened it would not wait but read.
    int writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const QByteArray waiting("1\t1\tCowal Games\t28 Aug\r\n");
    // The bytes put in the pipe are checked at the end. If they are all still there, the reader
    // never took any.
    ASSERT_EQ(::write(writer, waiting.constData(), size_t(waiting.size())), waiting.size());
    const QString huge = folder() + QStringLiteral("Huge.dmp");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over kMaxBackupFileBytes, so the size alone must get the file refused.
        ASSERT_TRUE(f.resize(kMaxBackupFileBytes + 1)); // sparse: no room taken
    }
    const struct {
        QString path;
        QString said;
    } cases[] = {
        {link, link + " is no backup file: it is a device, not a file."},
        {pipe, pipe + " is no backup file: it is a named pipe, not a file."},
        {huge, huge + QStringLiteral(" is no backup file: it holds %1 bytes, more than the %2 a backup of the largest "
                                     "competition the program keeps can hold.")
                          .arg(kMaxBackupFileBytes + 1)
                          .arg(kMaxBackupFileBytes)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Off the test's thread: a reader that waits on the pipe is ended by
        // closing its writer, so the test fails instead of waiting for ever.
        std::future<QString> said = std::async(std::launch::async, [&c] {
            try {
                readBackupFile(c.path);
                return QStringLiteral("not refused");
            } catch (const std::exception &e) {
                return QString::fromUtf8(e.what());
            }
        });
        // After 20 seconds the read is taken to be stuck. Closing the only writer gives a read
        // that waits on the pipe end of file, so get() below returns.
        if (said.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the read waited on the file";
            ::close(writer);
            writer = -1;
        }
        // get() waits for the thread. Each message must name the path and the reason exactly.
        EXPECT_EQ(said.get().toStdString(), c.said.toStdString());
    }
    // The writer is still open only if no case timed out.
    ASSERT_GE(writer, 0);
    // Asks for one byte more than was written. Getting back exactly the written count shows the
    // pipe's contents were never read.
    QByteArray left(waiting.size() + 1, '\0');
    EXPECT_EQ(::read(writer, left.data(), size_t(left.size())), waiting.size()) << "the pipe was read";
    ::close(writer);
}
