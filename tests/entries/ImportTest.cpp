/*
 * Tests the competitor import from a delimited text file: splitting a line into fields, building
 * the field lists the user maps from, reading a file into lines whatever its line ends and
 * encoding, and writing competitors through importCompetitors. Database results are compared as
 * text: rows() joins each row's values with "|" and render() quotes strings, so an expected row
 * reads like "12|'Anne'|NULL". The ImportDb tests run on the Competition fixture, which holds two
 * competitions, so each write to comp can also be checked to leave the other one alone. A line
 * that cannot be stored throws ImportError with its line number and a reason, and those tests
 * check that the competitors and their events are exactly as they were before the import.
 */
#include "entries/Import.h"

#include "EntriesFixture.h"

#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using tr::entries::FieldEntry;
using tr::entries::ImportError;
using tr::entries::ImportOptions;
using tr::entries::ImportResult;
using Rows = std::vector<std::string>;

std::string render(const QVariant &v) {
    if (v.isNull())
        return "NULL";
    if (v.typeId() == QMetaType::QString)
        return "'" + v.toString().toStdString() + "'";
    return v.toString().toStdString();
}

// Rows come out in query order, so each caller's ORDER BY decides the order of the expected list.
Rows rows(tr::Database &db, const QString &sql, const tr::Params &params = {}) {
    Rows out;
    for (const tr::Row &r : db.query(sql, params)) {
        std::string line;
        for (int i = 0; i < r.size(); ++i)
            line += (i ? "|" : "") + render(r.at(i));
        out.push_back(line);
    }
    return out;
}

// Summary of a field list: the texts, then the columns.
std::vector<std::string> texts(const std::vector<FieldEntry> &entries) {
    std::vector<std::string> out;
    for (const FieldEntry &e : entries)
        out.push_back(e.text.toStdString() + "#" + std::to_string(e.column));
    return out;
}

// A mapping in which entry i takes file column i; identity(24) maps every entry of the 24-entry
// list straight across.
std::vector<int> identity(int n) {
    std::vector<int> m;
    for (int i = 0; i < n; ++i)
        m.push_back(i);
    return m;
}

// --- Lines and fields ------------------------------------------------------

TEST(ImportLines, SplitReadsQuotedFieldsKeepsBlanksAndMatchesLettersWithoutCase) {
    struct Case {
        const char *line;
        const char *delimiter;
        QStringList fields;
    } cases[] = {
        {"12,Anne,Smith", ",", {"12", "Anne", "Smith"}},
        {" 12 , Anne ,", ",", {" 12 ", " Anne ", ""}},
        // A quoted field holds the delimiter; a doubled quote inside stands for one.
        {"7,\"Smith, Anne\",x", ",", {"7", "Smith, Anne", "x"}},
        {"O'Neil,\"Kate\"", ",", {"O'Neil", "Kate"}},
        {"1,\"Smith, Jr\",\"say \"\"hi\"\"\",", ",", {"1", "Smith, Jr", "say \"hi\"", ""}},
        {"\"\",\"a\tb\"\t\"c\"", "\t", {",\"a", "b\"", "c"}},
        {"2,5'6\" tall,\"open", ",", {"2", "5'6\" tall", "open"}},
        {"\"a\"b,c", ",", {"ab", "c"}},
        {"\"x,y\"SEP\"z\"", "sep", {"x,y", "z"}},
        {"1\t2\t\t3", "\t", {"1", "2", "", "3"}},
        {"1x2X3", "x", {"1", "2", "3"}},
        {"aSEPbsepc", "sep", {"a", "b", "c"}},
        {"", ",", {""}},
        {"a,b", "", {"a,b"}},
    };
    // The table shows the rules: blanks around fields are kept, a trailing delimiter gives an
    // empty last field, a letter delimiter matches either case ("sep" splits at "SEP"), text after
    // a closing quote joins the field ("a"b gives ab), an unclosed quote runs to the end, an empty
    // line is one empty field, and an empty delimiter leaves the line whole.
    for (const Case &c : cases)
        EXPECT_EQ(tr::entries::splitImportLine(QString::fromUtf8(c.line), QString::fromUtf8(c.delimiter)), c.fields)
            << c.line;
}

TEST(ImportLines, FieldListComesFromTheFirstWidestLine) {
    struct Case {
        const char *name;
        QStringList lines;
        std::vector<std::string> first; // leading entries
        int fields;                     // entries that are not <Blank>
    } cases[] = {
        {"six columns", {"1,2,3,4,5,6"}, {"<Field 1> 1#0", "<Field 6> 6#5", "<Blank>#-1"}, 6},
        {"empty sample field has no trailing space", {"a,,c"}, {"<Field 1> a#0", "<Field 2>#1", "<Field 3> c#2"}, 3},
        {"later wider line wins, first of equals", {"a,b", "c,d,e", "f,g,h", "i"}, {"<Field 1> c#0", "<Field 3> e#2"}, 3},
        {"empty file is one empty line", {}, {"<Field 1>#0", "<Blank>#-1"}, 1},
        {"wider than 24 columns", {QStringLiteral("x,").repeated(29) + QStringLiteral("x")}, {"<Field 24> x#23"}, 24},
    };
    // Every list has 24 entries: the numbered fields first, with columns 0, 1, 2 and so on, then
    // <Blank> entries with column -1. The widest line supplies the sample texts, the first of
    // several equally wide ones wins, and a 30-field line still gives only 24 numbered entries.
    for (const Case &c : cases) {
        const auto entries = tr::entries::fileFieldEntries(c.lines, QStringLiteral(","));
        ASSERT_EQ(entries.size(), 24u) << c.name;
        int notBlank = 0;
        for (const FieldEntry &e : entries) {
            if (e.column >= 0) {
                ++notBlank;
                // Columns may not skip, so the count of numbered entries seen so far, less one, is
                // the column this entry must carry.
                EXPECT_EQ(e.column, notBlank - 1) << c.name;
            } else {
                EXPECT_EQ(e.text, QStringLiteral("<Blank>")) << c.name;
            }
        }
        EXPECT_EQ(notBlank, c.fields) << c.name;
        const auto all = texts(entries);
        // Every expected entry appears, in order, at its own column.
        for (const std::string &want : c.first) {
            // Only presence is checked; the column is part of each string through texts(), so a
            // text at the wrong column still fails.
            const bool found = std::find(all.begin(), all.end(), want) != all.end();
            EXPECT_TRUE(found) << c.name << ": " << want;
        }
    }
}

TEST(ImportLines, HeadingsGiveTheMappingWithTheFirstDataLinesTexts) {
    const QStringList lines = {QStringLiteral("Notes, number ,FIRSTNAME,Lastname,ZIP,Postcode,Event1,Event1,Fee Paid"),
                               QStringLiteral("hi,12,Anne,Smith,z,AB1,U12,U14,")};
    // The entries follow the fixed order of the competitor fields (0 number, 1 forename, 2
    // surname, 3 age, 7 postcode, 8 fee, 11 notes, 12 the first event). Each heading is matched
    // ignoring case and the blanks around it, so " number " at file column 1 gives entry 0, and
    // the text comes from the first data line. Age has no heading, so entry 3 stays <Blank>.
    const auto m = tr::entries::headingMapping(lines, QStringLiteral(","));
    ASSERT_EQ(m.size(), 24u);
    EXPECT_EQ(m[0], (FieldEntry{QStringLiteral("<Field 2> 12"), 1}));
    EXPECT_EQ(m[1], (FieldEntry{QStringLiteral("<Field 3> Anne"), 2}));
    EXPECT_EQ(m[2], (FieldEntry{QStringLiteral("<Field 4> Smith"), 3}));
    EXPECT_EQ(m[3], (FieldEntry{QStringLiteral("<Blank>"), -1}));
    // Both ZIP and Postcode are headings here, and the postcode entry takes the Postcode column.
    EXPECT_EQ(m[7], (FieldEntry{QStringLiteral("<Field 6> AB1"), 5})) << "Postcode, not ZIP";
    // The Fee Paid field of the data line is empty, so its text ends after the field number with
    // no trailing space.
    EXPECT_EQ(m[8], (FieldEntry{QStringLiteral("<Field 9>"), 8}));
    EXPECT_EQ(m[11], (FieldEntry{QStringLiteral("<Field 1> hi"), 0}));
    EXPECT_EQ(m[12], (FieldEntry{QStringLiteral("<Field 7> U12"), 6})) << "the first of two equal headings";
    // The second Event1 heading does not stand in for Event2, so entry 13 stays unmapped.
    EXPECT_EQ(m[13].column, -1);
}

class ImportFiles : public ::testing::Test {
protected:
    // Each test gets its own temporary folder; write puts the bytes in a file there and returns
    // its path for readImportFile.
    QString write(const char *name, const QByteArray &bytes) {
        const QString path = dir_.path() + QLatin1Char('/') + QLatin1String(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(ImportFiles, ReadsCrLfOrLfUtf8OrWindows1252) {
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"crlf.txt", "a,b,c\r\nd,e,f\r\n", {"a,b,c", "d,e,f"}},
        {"nofinal.txt", "a,b,c\r\nd,e,f", {"a,b,c", "d,e,f"}},
        {"lf.txt", "a,b,c\nd,e,f\n", {"a,b,c", "d,e,f"}},
        {"cr.txt", "a,b,c\rd,e,f\r", {"a,b,c", "d,e,f"}},
        {"blank.txt", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"bom.txt", "\xEF\xBB\xBFZo\xC3\xAB,b", {QString::fromUtf8("Zo\xC3\xAB,b")}},
        {"cp1252.txt", "Zo\xEB,\x80", {QString::fromUtf8("Zo\xC3\xAB,\xE2\x82\xAC")}},
        {"empty.txt", "", {}},
    };
    // Starting from a "stale" entry shows that a successful read replaces the list rather than
    // appending. CRLF, LF and a lone CR all end lines, a final line end adds no empty line but an
    // inner blank line stays, and an empty file gives no lines at all.
    for (const Case &c : cases) {
        QStringList lines = {QStringLiteral("stale")};
        ASSERT_TRUE(tr::entries::readImportFile(write(c.name, c.bytes), lines)) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
    // A missing file, an empty path and a folder each make readImportFile return false.
    QStringList lines;
    EXPECT_FALSE(tr::entries::readImportFile(dir_.path() + QStringLiteral("/missing.txt"), lines));
    EXPECT_FALSE(tr::entries::readImportFile(QString(), lines));
    EXPECT_FALSE(tr::entries::readImportFile(dir_.path(), lines)) << "a folder";
}

// Files as a secretary has them: a spreadsheet's "Unicode Text" (UTF-16
// with a byte-order mark, TAB between fields) and a CSV with CR-only line
// ends import as the text they hold; UTF-16 without its mark is refused by
// the name of its encoding, never as a control character.
TEST_F(ImportFiles, SpreadsheetUnicodeTextAndCrOnlyFilesImportAsTheTextTheyHold) {
    // The names include a character beyond the 16-bit range, which UTF-16 stores as a surrogate
    // pair, so the decoding has to join two units back into one character.
    const QString names = QStringLiteral("12\t\u0141ucja\tWi\u015bniewska\tA & B\r\n"
                                         "14\t\u00d3 S\u00failleabh\u00e1in\tRoss\tCork \U0001F3F4\r\n");
    // Writes each 16-bit unit low byte first, with the FF FE mark in front when asked, which is
    // the little-endian UTF-16 a spreadsheet saves as Unicode Text.
    const auto utf16 = [](const QString &text, bool mark) {
        QByteArray out = mark ? QByteArray("\xFF\xFE") : QByteArray();
        for (QChar c : text) {
            out += char(c.unicode() & 0xFF);
            out += char(c.unicode() >> 8);
        }
        return out;
    };
    QString crOnly = names;
    // The same names as a comma-separated UTF-8 file whose lines end with CR alone.
    crOnly.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(QLatin1Char('\t'), QLatin1Char(','));
    const struct {
        const char *name;
        QByteArray bytes;
        QString delimiter;
    } files[] = {
        {"unicode.txt", utf16(names, true), QStringLiteral("\t")},
        {"mac.csv", crOnly.toUtf8(), QStringLiteral(",")},
    };
    // Each file gets its own competition, named after it, so the rows checked for one file cannot
    // come from the other.
    tr::Database db = trtest::makeDatabase(dir_.path() + QStringLiteral("/"));
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const int comp = trtest::addCompetition(db, QString::fromLatin1(f.name));
        QStringList lines;
        ASSERT_TRUE(tr::entries::readImportFile(write(f.name, f.bytes), lines));
        ASSERT_EQ(lines.size(), 2);
        ImportOptions o;
        o.delimiter = f.delimiter;
        // Entries 0 to 2 (number, forename, surname) take file columns 0 to 2, entries 3 to 5 are
        // <Blank>, and entry 6, the town, takes column 3.
        o.mapping = {0, 1, 2, -1, -1, -1, 3};
        EXPECT_EQ(tr::entries::importCompetitors(db, comp, lines, o).loaded, 2);
        EXPECT_EQ(rows(db, QStringLiteral("SELECT competitor_id, forename, surname, town FROM competitors "
                                               "WHERE competition_id = ? ORDER BY 1"),
                       {comp}),
                  (Rows{"12|'\xC5\x81ucja'|'Wi\xC5\x9Bniewska'|'A & B'",
                        "14|'\xC3\x93 S\xC3\xBAilleabh\xC3\xA1in'|'Ross'|'Cork \xF0\x9F\x8F\xB4'"}));
    }
    QStringList lines{QStringLiteral("stale")};
    QString why;
    // A failed read leaves the list as it was, still holding "stale", and fills the optional
    // reason.
    EXPECT_FALSE(tr::entries::readImportFile(write("nomark.txt", utf16(names, false)), lines, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("UTF-16"))) << why.toStdString();
    EXPECT_FALSE(why.contains(QStringLiteral("control character")));
    EXPECT_EQ(lines, QStringList{QStringLiteral("stale")});
}

// --- Writing competitors ---------------------------------------------------

class ImportDb : public entriestest::Competition<trtest::TempDb> {
protected:
    // Imports into comp; by default every one of the 24 entries maps straight across, fields are
    // split at commas and the first line is data. Errors reach the caller as ImportError.
    ImportResult run(const QStringList &lines, std::vector<int> mapping = identity(24), bool headings = false,
                     const QString &delimiter = QStringLiteral(",")) {
        ImportOptions o;
        o.delimiter = delimiter;
        o.firstRowHeadings = headings;
        o.mapping = std::move(mapping);
        return tr::entries::importCompetitors(db(), comp, lines, o);
    }
    // Competition 0 selects the fixture's comp. Seventeen columns are read, registered last.
    Rows competitors(int competition = 0) {
        return rows(db(),
                    QStringLiteral("SELECT competitor_id, forename, surname, age, fee, address1, town, postcode, "
                                   "date_received, teacher, notes, group_id1, group_id2, group_id8, custom1, custom4, "
                                   "registered FROM competitors WHERE competition_id = ? ORDER BY competitor_id"),
                    {competition ? competition : comp});
    }
    Rows groups(int competition = 0) {
        return rows(db(),
                    QStringLiteral("SELECT competitor_id, group_id FROM competitor_groups WHERE competition_id = ? "
                                   "ORDER BY competitor_id, group_id"),
                    {competition ? competition : comp});
    }
    int count(const char *sql) { return db().scalar(QLatin1String(sql)).toInt(); }
};

TEST_F(ImportDb, ThreeMappedFieldsLeaveAgeAndFeeNullAndOtherTextsEmpty) {
    const ImportResult r = run({QStringLiteral("12,Anne,Smith")}, {0, 1, 2});
    EXPECT_EQ(r.loaded, 1);
    // With only three entries mapped, age, fee and registered stay NULL while every unmapped text
    // column is stored as an empty string, and no event means no competitor_groups row.
    EXPECT_EQ(competitors(), (Rows{"12|'Anne'|'Smith'|NULL|NULL|''|''|''|''|''|''|''|''|''|''|''|NULL"}));
    EXPECT_TRUE(groups().empty());
}

TEST_F(ImportDb, EveryFieldReachesItsColumnThroughTheMapping) {
    // File columns in an order of their own; the mapping puts them in place.
    // Columns: 0 surname, 1 number, 2 events..., the mapping names each.
    const QStringList lines = {QStringLiteral("Smith,12,Anne,11,1 High St,Oban,PA1,7.5,3 May,Mrs Kerr,O'Neil's "
                                              "pupil,u12,U14,u12,F1,F4")};
    // The entry order this mapping fills: 0 number, 1 forename, 2 surname, 3 age, 4 address1, 6
    // town, 7 postcode, 8 fee, 9 date received, 10 teacher, 11 notes, 12 to 19 events 1 to 8, 20
    // to 23 custom 1 to 4. Entry 5 is left at -1.
    std::vector<int> m(24, -1);
    m[0] = 1;
    m[1] = 2;
    m[2] = 0;
    m[3] = 3;
    m[4] = 4;
    m[6] = 5;
    m[7] = 6;
    m[8] = 7;
    m[9] = 8;
    m[10] = 9;
    m[11] = 10;
    m[12] = 11;
    m[13] = 12;
    m[19] = 13; // Event8
    m[20] = 14;
    m[23] = 15;
    EXPECT_EQ(run(lines, m).loaded, 1);
    // The competitors row keeps each event as typed ("u12"), while competitor_groups holds it
    // upper-cased, so u12 in Event1 and in Event8 become a single U12 row.
    EXPECT_EQ(competitors(), (Rows{"12|'Anne'|'Smith'|11|7.5|'1 High St'|'Oban'|'PA1'|'3 May'|'Mrs Kerr'|"
                                   "'O'Neil's pupil'|'u12'|'U14'|'u12'|'F1'|'F4'|NULL"}));
    // One entry per event, however often the code is repeated.
    EXPECT_EQ(groups(), (Rows{"12|'U12'", "12|'U14'"}));
}

TEST_F(ImportDb, QuotesAreDroppedAndApostrophesKept) {
    run({QStringLiteral("\"5\",\"Kate\",\"O'Neil\""), QStringLiteral("6,\"Smith, Anne\",x")}, {0, 1, 2});
    // The comma inside the quotes is part of the forename.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT competitor_id, forename, surname FROM competitors "
                                        "ORDER BY competitor_id")),
              (Rows{"5|'Kate'|'O'Neil'", "6|'Smith, Anne'|'x'"}));
}

TEST_F(ImportDb, ImportingTwiceReplacesEachCompetitorAndItsEvents) {
    // Competitor 12 already exists, registered, in both competitions with an event OLD; only
    // comp's copy may change.
    db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, registered) "
                             "VALUES (?, 12, 'Old', 'Name', 1), (?, 12, 'Kept', 'Elsewhere', 1)"),
              {comp, other});
    db().exec(QStringLiteral("INSERT INTO competitor_groups VALUES (?, 12, 'OLD'), (?, 12, 'OLD')"), {comp, other});
    const QStringList lines = {QStringLiteral("12,Anne,Smith,,,,,,,,,,U12"), QStringLiteral("14,Bob,Reid,,,,,,,,,,U14")};
    EXPECT_EQ(run(lines).loaded, 2);
    EXPECT_EQ(run(lines).loaded, 2);
    // Two rows in comp and one in other: the second import replaced the first instead of adding to
    // it.
    EXPECT_EQ(count("SELECT count(*) FROM competitors"), 3);
    EXPECT_EQ(groups(), (Rows{"12|'U12'", "14|'U14'"}));
    EXPECT_EQ(column(comp, 12, "forename").toString(), QStringLiteral("Anne"));
    EXPECT_EQ(column(comp, 12, "registered").toInt(), 1) << "re-importing keeps the desk registration";
    EXPECT_TRUE(column(comp, 14, "registered").isNull());
    // The row in other keeps its number and names, then thirteen NULLs for age through custom4,
    // then registered 1, since it was written directly and never imported.
    std::string kept = "12|'Kept'|'Elsewhere'|";
    for (int i = 0; i < 13; ++i)
        kept += "NULL|";
    EXPECT_EQ(competitors(other), (Rows{kept + "1"}));
    EXPECT_EQ(groups(other), (Rows{"12|'OLD'"}));
}

TEST_F(ImportDb, ShortLinesAreSkippedAndReportedHeadingsAndFinalLineEndsIgnored) {
    const QStringList lines = {QStringLiteral("Number,First,Last"), QStringLiteral("1,Ann,Lee"),
                               QStringLiteral("2,Bea"),             QStringLiteral(""),
                               QStringLiteral("   "),               QStringLiteral("3,Cat,Moss")};
    const ImportResult r = run(lines, identity(3), true);
    EXPECT_EQ(r.loaded, 2);
    EXPECT_EQ(r.skippedLines, (QList<int>{3})) << "blank lines are skipped without a word";
    EXPECT_EQ(count("SELECT count(*) FROM competitors"), 2);

    // Without the heading box the heading line is a competitor line with a bad number.
    try {
        run(lines, identity(3), false);
        FAIL() << "the heading line was imported";
    } catch (const ImportError &e) {
        EXPECT_EQ(e.line(), 1);
    }
}

TEST_F(ImportDb, ABadLineStopsTheImportNamingItAndStoresNothing) {
    db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname) "
                             "VALUES (?, 1, 'Stored', 'Before')"),
              {comp});
    db().exec(QStringLiteral("INSERT INTO competitor_groups VALUES (?, 1, 'P')"), {comp});
    // A snapshot from before the import, so each case can show the rollback undid the replaced
    // competitor 1 and the new competitor 2.
    const Rows before = competitors();
    struct Case {
        const char *name;
        QString badLine;
        const char *reasonPart;
    } cases[] = {
        {"empty number", QStringLiteral(",Ann,Lee"), "Number is empty"},
        {"number not a number", QStringLiteral("1a,Ann,Lee"), "not a whole number"},
        {"number out of range", QStringLiteral("40000,Ann,Lee"), "not a whole number"},
        {"age not a number", QStringLiteral("5,Ann,Lee,ten"), "Age \"ten\""},
        {"fee not a number", QStringLiteral("5,Ann,Lee,9,,,,,£5"), "fee"},
        {"address too long", QStringLiteral("5,Ann,Lee,9,") + QString(101, QLatin1Char('a')), "Address1"},
        {"postcode too long", QStringLiteral("5,Ann,Lee,9,,,,ABCDEFGHIJK"), "ZIP"},
    };
    for (const Case &c : cases) {
        // Line 1 replaces competitor 1 and line 2 is new: both must be undone.
        const QStringList lines = {QStringLiteral("1,New,Name,,,,,,,,,,Q"), QStringLiteral("2,Ok,Line"), c.badLine,
                                   QStringLiteral("3,Never,Reached")};
        try {
            run(lines);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ImportError &e) {
            // The bad line is always the third, after two good ones.
            EXPECT_EQ(e.line(), 3) << c.name;
            EXPECT_TRUE(e.reason().contains(QString::fromUtf8(c.reasonPart))) << c.name << ": "
                                                                              << e.reason().toStdString();
        }
        EXPECT_EQ(competitors(), before) << c.name;
        EXPECT_EQ(groups(), (Rows{"1|'P'"})) << c.name;
    }
}

TEST_F(ImportDb, NumbersMayCarryBlanks) {
    run({QStringLiteral(" 7 ,A,B, 12 ,,,,, 3.50 ")});
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT competitor_id, age, fee FROM competitors")), (Rows{"7|12|3.5"}));
}

// Values that would change other data, or that no column holds, refuse the
// file naming the line and field; nothing is stored. "1.4" used to round to 1
// and replace competitor 1 while two rows were counted.
TEST_F(ImportDb, ValuesOutsideTheirColumnsRefuseTheFile) {
    db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname) "
                             "VALUES (?, 1, 'Stored', 'One')"),
              {comp});
    const Rows before = competitors();
    // One character longer than the 50 the expected reason names.
    const QString code51(51, QLatin1Char('E'));
    const struct {
        QString line;
        const char *reasonPart;
    } cases[] = {
        {QStringLiteral("1.4,Ann,Lee"), "Number \"1.4\""},
        {QStringLiteral("1.0,Ann,Lee"), "Number \"1.0\""},
        {QStringLiteral("1e0,Ann,Lee"), "Number \"1e0\""},
        {QStringLiteral("99999999999999999999,Ann,Lee"), "Number"},
        {QStringLiteral("-40000,Ann,Lee"), "Number"},
        {QStringLiteral("(5),Ann,Lee"), "Number"},
        {QStringLiteral("5,Ann,Lee,12.4"), "Age \"12.4\""},
        {QStringLiteral("5,Ann,Lee,-3"), "Age \"-3\""},
        {QStringLiteral("5,Ann,Lee,40000"), "Age \"40000\""},
        {QStringLiteral("5,Ann,Lee,9,,,,,-5"), "Fee Paid \"-5\""},
        {QStringLiteral("5,Ann,Lee,9,,,,,(-5)"), "Fee Paid \"(-5)\""},
        {QStringLiteral("5,An") + QChar(0) + QStringLiteral("n,Lee"), "Firstname value holds a control character"},
        {QStringLiteral("5,Ann,Lee,,,,,,,,,note\rmore"), "Notes value holds a control character"},
        {QStringLiteral("5,Ann,Lee,9,,,,,1e400"), "Fee Paid \"1e400\""},
        {QStringLiteral("5,Ann,Lee,9,,,,,nan"), "Fee Paid \"nan\""},
        {QStringLiteral("5,Ann,Lee,9,,,,,,,,,U12,") + code51, "Event2 value is longer than 50"},
        {QStringLiteral("5,Ann,Lee,,,,,,,,\"Kerr, ") + QString(100, QLatin1Char('x')) + QStringLiteral("\""), "Teacher"},
        {QStringLiteral("5,Ann,Lee,,\"") + QString(101, QLatin1Char(',')) + QStringLiteral("\""), "Address1"},
        {QStringLiteral("2,Same,Number"), "Number 2 is on line 1 too"},
    };
    // The cases show that a number must be a plain whole number ("1.0" and "1e0" are refused), age
    // must be a whole number that is not negative, fee refuses negatives, nan and overflow, text
    // may hold no control character, the delimiters inside quotes count toward a field's length,
    // and a number may appear only once in the file.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.left(60).toStdString());
        try {
            run({QStringLiteral("2,Ok,Line"), c.line, QStringLiteral("3,Never,Reached")});
            ADD_FAILURE() << "imported";
        } catch (const ImportError &e) {
            EXPECT_EQ(e.line(), 2);
            EXPECT_TRUE(e.reason().contains(QString::fromUtf8(c.reasonPart))) << e.reason().toStdString();
        }
        EXPECT_EQ(competitors(), before);
    }
}

// What spreadsheets write: rows of empty fields at the end, quoted fields
// holding the delimiter or doubled quotes, "ZIP" for the postcode.
TEST_F(ImportDb, SpreadsheetFilesImportAndTheSummaryCountsWhatWasStored) {
    const QStringList lines = {QStringLiteral("Number,Firstname,Lastname,ZIP,Notes"),
                               QStringLiteral("1,\"Smith, Jr\",Lee,PA1 1AA,\"say \"\"hi\"\"\""),
                               QStringLiteral("2,Ann,\"O'Neil\",,"),
                               QStringLiteral(",,,,"),
                               QStringLiteral(" , ,  ,"),
                               QStringLiteral("")};
    // There is no Postcode heading in this file, so the ZIP heading supplies entry 7.
    std::vector<int> mapping;
    for (const FieldEntry &e : tr::entries::headingMapping(lines, QStringLiteral(",")))
        mapping.push_back(e.column);
    EXPECT_EQ(mapping[7], 3) << "ZIP names the postcode";
    const ImportResult r = run(lines, mapping, true);
    EXPECT_EQ(r.loaded, 2);
    EXPECT_EQ(r.skippedLines, (QList<int>{4, 5}));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT competitor_id, forename, surname, postcode, notes FROM competitors "
                                        "ORDER BY competitor_id")),
              (Rows{"1|'Smith, Jr'|'Lee'|'PA1 1AA'|'say \"hi\"'", "2|'Ann'|'O'Neil'|''|''"}));
}

TEST_F(ImportDb, MappingEntriesBeyondTheLineOrBlankGiveEmptyValues) {
    // Entry 3 (Age) names column 7 which the line lacks; entry 4 is <Blank>.
    run({QStringLiteral("9,Ann,Lee,x")}, {0, 1, 2, 7, -1, 3});
    // A missing column counts as an empty field: age becomes NULL, the <Blank> address1 entry
    // gives '', and entry 5, address2, takes column 3's "x".
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT age, address1, address2 FROM competitors")), (Rows{"NULL|''|'x'"}));
}

TEST_F(ImportDb, MoreThanTwentySixMappingEntriesFail) {
    EXPECT_EQ(run({QStringLiteral("1,A,B")}, identity(26)).loaded, 1);
    try {
        run({QStringLiteral("2,A,B")}, identity(27));
        FAIL() << "27 entries imported";
    } catch (const ImportError &e) {
        EXPECT_EQ(e.line(), 0);
    }
    EXPECT_EQ(count("SELECT count(*) FROM competitors"), 1);
}

TEST_F(ImportDb, OtherDelimitersAndProgressPerLine) {
    ImportOptions o;
    o.delimiter = QStringLiteral("\t");
    o.mapping = identity(3);
    std::vector<int> seen;
    const auto r = tr::entries::importCompetitors(
        db(), comp, {QStringLiteral("1\tA\tB"), QStringLiteral("x"), QStringLiteral("2\tC\tD")}, o,
        [&](int n) { seen.push_back(n); });
    EXPECT_EQ(r.loaded, 2);
    // The callback gets each line number in turn, 1 to 3, including the single-field line "x" that
    // was skipped, which is why only two rows were loaded.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(ImportDb, CompetitionChoicesInNameOrder) {
    // Braemar comes first even though Cowal was added first, so the list is in name order, not
    // insertion order.
    const auto list = tr::entries::importCompetitions(db());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, QStringLiteral("Braemar"));
    EXPECT_EQ(list[0].id, other);
    EXPECT_EQ(list[1].id, comp);
}

} // namespace
