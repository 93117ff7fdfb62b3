// Online entries: the entries file, finding new entries, storing them, and
// the fetch against throwaway HTTP and FTP servers on 127.0.0.1.
#include "entries/OnlineEntries.h"
#include "platform/CheckedFile.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"

#include "LocalServers.h"
#include "SmallDisk.h"
#include "SystemSettingsFolder.h"
#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <future>
#include <map>

#include <sys/stat.h>

namespace {

using namespace tr::entries;

// One entry line of 24 TAB-separated fields; unnamed fields are empty.
QByteArray entryLine(const std::map<int, QString> &fields) {
    // Starts from kEntryFieldCount empty strings so every field index exists before the given ones
    // are set. QStringList's operator[] does not grow the list, so each key in fields must be
    // below kEntryFieldCount.
    QStringList f(kEntryFieldCount);
    for (const auto &[index, value] : fields)
        f[index] = value;
    // The fields are joined with TAB and get no line end; callers add "\n" or "\r\n" themselves,
    // which lets each test choose the line end.
    return f.join(QLatin1Char('\t')).toUtf8();
}

// Fills only the fields the tests show the load reading: 1 first name, 2 last name, 5 age, 10
// city, 13 country, 20 event codes, 21 fee and 23 transaction id. The defaults make a line that
// loads cleanly in the fixture's competition: PR1 is one of its events, the age and fee parse as
// numbers, and the town comes out as "Glasgow, UK".
QByteArray entry(const QString &first, const QString &last, const QString &txn,
                 const QString &events = QStringLiteral("PR1"), const QString &age = QStringLiteral("10"),
                 const QString &fee = QStringLiteral("12.5")) {
    return entryLine({{1, first}, {2, last}, {5, age}, {10, QStringLiteral("Glasgow")}, {13, QStringLiteral("GB")},
                      {20, events}, {21, fee}, {23, txn}});
}

const QByteArray kHeading = "id\tfirst\tlast\tetc\n";

// Each entry line gets an LF end, the last one included, so a file built here is always
// terminated. Tests that need CR LF ends or no final end build their bytes themselves.
QByteArray file(std::initializer_list<QByteArray> lines) {
    QByteArray out = kHeading;
    for (const QByteArray &l : lines)
        out += l + '\n';
    return out;
}

// Gives each test a temporary database with two competitions. comp has events PR1, PR2 and PR3,
// and other has only XYZ, so a code or number that is valid in the other competition can be shown
// not to count for comp.
class OnlineEntriesDb : public trtest::TempDb {
protected:
    // The base SetUp has to run first, because db() is used straight afterwards to add the
    // competitions.
    void SetUp() override {
        TempDb::SetUp();
        comp = trtest::addCompetition(db(), QStringLiteral("Cowal"));
        other = trtest::addCompetition(db(), QStringLiteral("Braemar"));
        for (const char *code : {"PR1", "PR2", "PR3"})
            addEvent(comp, QLatin1String(code));
        addEvent(other, QStringLiteral("XYZ"));
    }
    // An event is an age_groups row whose competition_group_id is the code that entry lines name.
    // The category is fixed, and the name is just "Event " followed by the code.
    void addEvent(int competition, const QString &code) {
        db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category) "
                                 "VALUES (?, ?, ?, 'PRE')"),
                  {competition, QStringLiteral("Event ") + code, code});
    }
    // A transaction id left as a null QVariant stores NULL. The tests keep this apart from an
    // empty string stored on purpose.
    void addCompetitor(int competition, int number, const QString &forename, const QString &surname,
                       const QVariant &txn = QVariant()) {
        db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, txnid) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {competition, number, forename, surname, txn});
    }
    // Only comp's row is changed. A null QVariant stores NULL, which is how the tests leave out an
    // id, key or e-mail.
    void setRegistration(const QVariant &id, const QVariant &key, const QVariant &email) {
        db().exec(QStringLiteral("UPDATE competitions SET registration_id = ?, registration_key = ?, "
                                 "registration_email = ? WHERE competition_id = ?"),
                  {id, key, email, comp});
    }
    // The table name goes in through arg() because a bound parameter can't name a table; only
    // literal table names from the tests reach it. Only comp's rows are counted.
    qlonglong count(const char *table) {
        return db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE competition_id = ?").arg(QLatin1String(table)),
                           {comp})
            .toLongLong();
    }
    int comp = 0;
    int other = 0;
};

// --- The entries file -------------------------------------------------------

TEST(OnlineEntriesFile, ReadsPreviewValuesFromTheFieldsItUses) {
    // Every field gets a distinct value "fN", so the cells show which of the 24 field indices the
    // preview reads. It reads the 14 listed; fields 0, 3, 6, 14 to 19 and 22 are left out.
    std::map<int, QString> f;
    for (int i = 0; i < kEntryFieldCount; ++i)
        f[i] = QStringLiteral("f%1").arg(i);
    // Lower-case names show that the first letter is made a capital. Only that letter changes, so
    // the letter after the apostrophe stays small ("o'brien" becomes "O'brien"), and the address
    // is taken exactly as written.
    f[1] = QStringLiteral("mary");
    f[2] = QStringLiteral("o'brien");
    f[8] = QStringLiteral("1 King's Road");
    // The only line ends in CR LF, and the CR must not leak into the last field.
    const EntriesFile parsed = parseEntriesFile(kHeading + entryLine(f) + "\r\n");
    ASSERT_EQ(parsed.entries.size(), 1u);
    EXPECT_EQ(parsed.entries[0].cells(),
              (QStringList{"Mary", "O'brien", "f4", "f5", "f7", "1 King's Road", "f9", "f10", "f11", "f12", "f13",
                           "f20", "f21", "f23"}));
    EXPECT_EQ(parsed.entries[0].line, 2);
    // There is one heading per preview cell.
    EXPECT_EQ(previewHeadings().size(), 14);
    EXPECT_EQ(previewWidths()[13], 0); // the transaction id is hidden
}

TEST(OnlineEntriesFile, LinesHeadingBlankShortAndUnterminated) {
    const struct {
        const char *what;
        QByteArray bytes;
        QStringList firstNames;
        std::vector<int> badLines;
    } cases[] = {
        {"heading only", kHeading, {}, {}},
        {"LF and CR LF ends", kHeading + entry("ann", "a", "t1") + "\r\n" + entry("bea", "b", "t2") + "\n",
         {"Ann", "Bea"}, {}},
        {"blank lines passed over", kHeading + "\n" + entry("ann", "a", "t1") + "\n  \r\n", {"Ann"}, {}},
        {"short line reported, not taken", kHeading + "x\ty\tz\n" + entry("ann", "a", "t1") + "\n", {"Ann"}, {2}},
        {"last line without a line end", kHeading + entry("ann", "a", "t1") + "\n" + entry("bea", "b", "t2"),
         {"Ann", "Bea"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const EntriesFile parsed = parseEntriesFile(c.bytes);
        QStringList names;
        // Only first names are compared, which is enough to show which lines became entries and in
        // what order. Blank lines and lines of spaces are neither entries nor bad lines.
        for (const OnlineEntry &e : parsed.entries)
            names << e.firstname;
        EXPECT_EQ(names, c.firstNames);
        EXPECT_EQ(parsed.badLines, c.badLines);
    }
    // A CR before the LF is not part of the transaction id.
    EXPECT_EQ(parseEntriesFile(kHeading + entry("ann", "a", "T9") + "\r\n").entries.at(0).txn, QStringLiteral("T9"));
}

// Splitting happens at every single space. Leading and trailing spaces yield no codes, but two
// spaces inside leave an empty code between them: "PR1  PR2" gives PR1, "" and PR2. That empty
// code keeps its slot when the entry is stored.
TEST(OnlineEntriesFile, EventCodesSplitAtEverySingleSpace) {
    const struct {
        const char *events;
        QStringList codes;
    } cases[] = {
        {"PR1 PR2 ", {"PR1", "PR2"}},
        {"  PR1 PR2", {"PR1", "PR2"}},
        {"PR1  PR2", {"PR1", "", "PR2"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(entryEventCodes(QLatin1String(c.events)), c.codes) << c.events;
}

TEST(OnlineEntriesFile, TownJoinsCityAndCountryWithGbAsUk) {
    const struct {
        const char *city, *country, *town;
    } cases[] = {
        {"Glasgow", "GB", "Glasgow, UK"},
        {"", "US", ", US"},
        {"Perth", "gb", "Perth, gb"}, // only the upper-case code is replaced
        // Only a whole value of GB: the letters inside other codes stay.
        {"Leeds", "GBR", "Leeds, GBR"},
        {"Lagos", "NGB", "Lagos, NGB"},
        {"Oban", "GB GB", "Oban, GB GB"},
    };
    // The town is the city, a comma and a space, then the country, with an exact "GB" replaced by
    // "UK". An empty city still gives the ", US" form.
    for (const auto &c : cases) {
        OnlineEntry e;
        e.city = QLatin1String(c.city);
        e.country = QLatin1String(c.country);
        EXPECT_EQ(recordFromEntry(e, 1, QString()).town.toString(), QLatin1String(c.town)) << c.city;
    }
}

// --- New entries and the proposed number -----------------------------------

TEST_F(OnlineEntriesDb, OnlyEntriesNotYetStoredAreNew) {
    // Matching is against comp's stored rows only. 101 stores TXN-1, which the first entry's txn-1
    // matches with case ignored. 102 stores a name that the second entry matches with case and
    // apostrophe ignored. 103 stores an empty transaction id, which must not match the entry that
    // has none.
    addCompetitor(comp, 101, QStringLiteral("Jane"), QStringLiteral("Smith"), QStringLiteral("TXN-1"));
    addCompetitor(comp, 102, QStringLiteral("ANNE"), QStringLiteral("o'neill"));
    addCompetitor(comp, 103, QStringLiteral("Old"), QStringLiteral("Entry"), QStringLiteral(""));
    addCompetitor(other, 5, QStringLiteral("Kate"), QStringLiteral("Ross"), QStringLiteral("TXN-9"));
    const EntriesFile parsed = parseEntriesFile(file({
        entry("Someone", "Else", "txn-1"),  // transaction id stored (case ignored)
        entry("anne", "ONeill", "TXN-2"),   // name stored, apostrophe and case ignored
        entry("kate", "ross", "TXN-9"),     // stored in another competition only
        entry("Nora", "Dunn", ""),          // no transaction id: not matched on it
    }));
    QStringList names;
    for (const OnlineEntry &e : newEntries(db(), comp, parsed.entries))
        names << e.firstname + QLatin1Char(' ') + e.lastname;
    // Only the two entries with no match in comp remain, in file order. The entry stored only in
    // the other competition counts as new.
    EXPECT_EQ(names, (QStringList{"Kate Ross", "Nora Dunn"}));
}

// With no competitors in comp, the first number proposed is 600.
TEST_F(OnlineEntriesDb, ProposedNumberIsOneBelowTheLowest) {
    EXPECT_EQ(proposedNumber(db(), comp), 600);
    // A number in the other competition doesn't change the proposal.
    addCompetitor(other, 12, QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(proposedNumber(db(), comp), 600);
    addCompetitor(comp, 150, QStringLiteral("C"), QStringLiteral("D"));
    addCompetitor(comp, 101, QStringLiteral("E"), QStringLiteral("F"));
    // The lowest number in comp is 101, so one below it, 100, is proposed; 150 plays no part.
    EXPECT_EQ(proposedNumber(db(), comp), 100);
}

// Every number handed out is 1 or more and free in the competition: counting
// down below the lowest stored number where the whole run fits there, else
// counting up from above the highest.
TEST_F(OnlineEntriesDb, ProposedNumbersAreFreeAndNeverBelowOne) {
    // expected lists the numbers handed out, in order. When it is left empty, the case only checks
    // that the run starts at 1 and ends at count.
    struct Case {
        const char *what;
        std::vector<int> stored;
        int count;
        std::vector<int> expected; // what a load from the proposed number hands out
    };
    // With 5 and 9 stored, four entries fit as 4, 3, 2, 1, but a fifth would need 0, so the run
    // counts up from 10. With 2, 3, 40 and 32766 stored, only 1 is free below the lowest and only
    // 32767 above the highest, so three entries take 32765 down to 32763. 601 entries into an
    // empty competition can't count down from 600, so their run starts at 1 and ends at 601.
    const Case cases[] = {
        {"no competitors", {}, 3, {600, 599, 598}},
        {"no competitors, more than 600 entries", {}, 601, {}},
        {"room below the lowest", {101, 150}, 3, {100, 99, 98}},
        {"numbered from 1", {1, 2, 3}, 2, {4, 5}},
        {"room for exactly the run", {5, 9}, 4, {4, 3, 2, 1}},
        {"one too many for below", {5, 9}, 5, {10, 11, 12, 13, 14}},
        {"no room below nor above", {2, 3, 40, 32766}, 3, {32765, 32764, 32763}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from no competitors in any competition and then adds its own.
        db().exec(QStringLiteral("DELETE FROM competitors"));
        for (int n : c.stored)
            addCompetitor(comp, n, QStringLiteral("F%1").arg(n), QStringLiteral("S"));
        // The other competition holds 600, the number first proposed for an empty comp. The cases
        // with an empty comp show that 600 is still handed out.
        addCompetitor(other, 600, QStringLiteral("Other"), QStringLiteral("Competition"));
        // The length of the run is passed in, so the proposal can avoid a downward run that
        // doesn't fit.
        const qlonglong first = proposedNumber(db(), comp, c.count);
        const std::vector<int> numbers = entryNumbers(db(), comp, int(first), c.count);
        // ASSERT stops the case before front() or back() could be read from a vector of the wrong
        // size.
        ASSERT_EQ(numbers.size(), size_t(c.count));
        if (!c.expected.empty()) {
            EXPECT_EQ(numbers, c.expected);
        } else {
            EXPECT_EQ(numbers.front(), 1);
            EXPECT_EQ(numbers.back(), c.count);
        }
    }
}

// From a typed first number the numbers count down wherever that whole run
// is free and at least 1, above the stored numbers as below or between
// them; only where it isn't do they count up.
TEST_F(OnlineEntriesDb, ATypedNumberCountsDownWhereverThatRunIsFree) {
    // Stored numbers 101 to 150 form a full block with no gaps. It is used for typed numbers above
    // the block, just above it, below it and inside it.
    std::vector<int> from101to150;
    for (int n = 101; n <= 150; ++n)
        from101to150.push_back(n);
    struct Case {
        const char *what;
        std::vector<int> stored;
        int typed;
        int count;
        std::vector<int> expected;
    };
    // 153 counts down through 152 and 151, all above the block. 151 would reach 150, which is
    // stored, so it counts up to 153 instead. 2 would reach 0, so it counts up to 4. With 5 and 9
    // stored, 7 would hit 5 going down and 9 going up, so entryNumbers throws NumbersRefused.
    const Case cases[] = {
        {"above every stored number", from101to150, 200, 3, {200, 199, 198}},
        {"right above them", from101to150, 153, 3, {153, 152, 151}},
        {"below them", from101to150, 100, 3, {100, 99, 98}},
        {"in a gap between them", {5, 20}, 15, 3, {15, 14, 13}},
        {"filling a gap exactly", {5, 9}, 8, 3, {8, 7, 6}},
        {"the top number", {}, 32767, 2, {32767, 32766}},
        {"down to 1", {}, 3, 3, {3, 2, 1}},
        {"downward run meets a stored number", from101to150, 151, 3, {151, 152, 153}},
        {"downward run goes below 1", {}, 2, 3, {2, 3, 4}},
        {"neither way is free", {5, 9}, 7, 3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(QStringLiteral("DELETE FROM competitors"));
        for (int n : c.stored)
            addCompetitor(comp, n, QStringLiteral("F%1").arg(n), QStringLiteral("S"));
        // The other competition holds the typed number minus 1, which lies inside each expected
        // downward run (199 for 200). The cases therefore also show that numbers stored elsewhere
        // don't block a run.
        addCompetitor(other, c.typed - 1, QStringLiteral("Other"), QStringLiteral("Competition"));
        // An empty expected marks a case that must be refused.
        if (c.expected.empty())
            EXPECT_THROW(entryNumbers(db(), comp, c.typed, c.count), NumbersRefused);
        else
            EXPECT_EQ(entryNumbers(db(), comp, c.typed, c.count), c.expected);
    }

    // A load from a typed number above the stored ones stores them so.
    db().exec(QStringLiteral("DELETE FROM competitors"));
    // Restores the block 101 to 150 for a real load.
    for (int n : from101to150)
        addCompetitor(comp, n, QStringLiteral("F%1").arg(n), QStringLiteral("S"));
    // Four entries, one of them without a first name. Non-ASCII letters and "&" in names must come
    // through the load intact.
    const EntriesFile parsed = parseEntriesFile(
        file({entry("Łucja", "Wiśniewska", "T1"), entry("", "Noname", "T2"), entry("ann", "Ó Súilleabháin", "T3"),
              entry("A & B", "Dancers", "T4")}));
    // The number box holds "200", a typed first number above the block. The three entries with
    // first names take 200, 199 and 198 in file order, and the nameless entry takes no number.
    const std::vector<int> given = loadEntries(db(), comp, parsed.entries, QStringLiteral("200"), QStringLiteral("today"));
    EXPECT_EQ(given, (std::vector<int>{200, 199, 198}));
    // The run is named from first to last in the order handed out, which here is downward.
    EXPECT_EQ(numbersGiven(given), QStringLiteral("numbers 200 to 198"));
    // Only rows above the block are read, highest number first, to see each surname stored under
    // its number.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(competitor_id || ':' || surname, ', ') FROM (SELECT * "
                                         "FROM competitors WHERE competition_id = ? AND competitor_id > 150 "
                                         "ORDER BY competitor_id DESC)"),
                          {comp})
                  .toString(),
              QStringLiteral("200:Wiśniewska, 199:Ó Súilleabháin, 198:Dancers"));
}

TEST(OnlineEntryNumbers, TheNumbersGivenAreNamedAsARun) {
    // No numbers gives a null QString, and one number gives "number N". More than one gives the
    // first and last in the order given, so a downward run reads "600 to 599" and an upward one "4
    // to 6".
    EXPECT_EQ(numbersGiven({}), QString());
    EXPECT_EQ(numbersGiven({109}), QStringLiteral("number 109"));
    EXPECT_EQ(numbersGiven({600, 599}), QStringLiteral("numbers 600 to 599"));
    EXPECT_EQ(numbersGiven({4, 5, 6}), QStringLiteral("numbers 4 to 6"));
}

// A typed first number that can hand out neither a run downward nor one
// upward that is all 1 or above, 32767 or below and free is refused before
// anything is written, naming the upward run and a number that serves.
TEST_F(OnlineEntriesDb, ATypedNumberThatCantServeIsRefusedNamingTheRun) {
    // Stored numbers are 1, 2, 3, 10 and 32766. For three entries, nothing below 1 is allowed, 4
    // to 9 is the only free stretch in the middle, and 32767 is alone at the top.
    for (int n : {1, 2, 3, 10, 32766})
        addCompetitor(comp, n, QStringLiteral("F%1").arg(n), QStringLiteral("S"));
    const EntriesFile parsed =
        parseEntriesFile(file({entry("ann", "Reid", "T1"), entry("bea", "Bell", "T2"), entry("cat", "Cole", "T3")}));
    // Each case pairs a typed number with text the refusal must contain. Typed 2 counts down to 0
    // and up into 2 and 3, both stored, so the reason names the run 2 to 4 with "2, 3" taken.
    // Typed 32767 can't count down past the stored 32766, and counting up runs past 32767.
    const struct {
        const char *typed;
        const char *named; // in the reason
    } refused[] = {
        {"0", "would take the numbers 0 to 2, but competitor numbers start at 1"},
        {"-5", "would take the numbers -5 to -3, but competitor numbers start at 1"},
        {"2", "would take the numbers 2 to 4, but 2, 3 are taken already"},
        {"10", "would take the numbers 10 to 12, but 10 is taken already"},
        {"32767", "would take the numbers 32767 to 32769, but competitor numbers end at 32767"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.typed);
        // The reason is only checked when the load throws; a load that returns counts as a
        // failure.
        try {
            loadEntries(db(), comp, parsed.entries, QLatin1String(c.typed), QStringLiteral("today"));
            ADD_FAILURE() << "loaded";
        } catch (const NumbersRefused &e) {
            EXPECT_TRUE(e.reason().contains(QLatin1String(c.named))) << e.reason().toStdString();
            // Every reason also names the whole range and 32765, which starts the free downward
            // run 32765, 32764, 32763.
            EXPECT_TRUE(e.reason().contains(QStringLiteral("from 1 to 32767; 32765 is free to start from")))
                << e.reason().toStdString();
        }
        // The refusal comes before any write: the five stored rows are still there and there are
        // no event rows.
        EXPECT_EQ(count("competitors"), 5);
        EXPECT_EQ(count("competitor_groups"), 0);
    }
    // 4, 3, 2 are not free: upward.
    ASSERT_EQ(loadEntries(db(), comp, parsed.entries, QStringLiteral("4"), QStringLiteral("today")),
              (std::vector<int>{4, 5, 6}));
    // Typed 4 would count down into 3 and 2, both stored, so the run goes up to 4, 5, 6. The new
    // rows sit between 3 and 10 with capitalised forenames, and 10 keeps its own row.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(competitor_id || ':' || forename) FROM (SELECT * FROM "
                                         "competitors WHERE competition_id = ? AND competitor_id BETWEEN 4 AND 10 "
                                         "ORDER BY competitor_id)"),
                          {comp})
                  .toString(),
              QStringLiteral("4:Ann,5:Bea,6:Cat,10:F10"));
}

// Apostrophes are kept (the first letter still made a capital); an entry
// stored by an earlier load without its apostrophe, or with it, is still known.
TEST_F(OnlineEntriesDb, ApostrophesAreKeptAndEntriesStoredEitherWayAreKnown) {
    // One stored surname lacks its apostrophe and one has it, each row with a transaction id. The
    // file's four entries test the name match both ways and the id match with an apostrophe.
    addCompetitor(comp, 101, QStringLiteral("Jean"), QStringLiteral("DArcy"), QStringLiteral("TXN1"));
    addCompetitor(comp, 102, QStringLiteral("Siobhán"), QStringLiteral("O'Neill"), QStringLiteral("TXN2"));
    const EntriesFile parsed = parseEntriesFile(file({
        entry("Jean", "d'Arcy", "NEW1"),      // stored before without its apostrophe
        entry("siobhán", "ONeill", "NEW2"),   // stored with one
        entry("Kate", "d'Arcy", "K'1"),       // new
        entry("Nora", "Dunn", "TXN'1"),       // its transaction id stored without the apostrophe
    }));
    // Of the four entries, only the third is new. The first two match stored names, and the fourth
    // matches through its transaction id alone, although its name matches no row.
    const std::vector<OnlineEntry> fresh = newEntries(db(), comp, parsed.entries);
    ASSERT_EQ(fresh.size(), 1u);
    // "d'Arcy" comes out as "D'Arcy": the first letter is capitalised and the apostrophe is kept.
    EXPECT_EQ(fresh[0].lastname, QStringLiteral("D'Arcy"));
    // Typed "100" with a single entry hands out just 100.
    ASSERT_EQ(loadEntries(db(), comp, fresh, QStringLiteral("100"), QStringLiteral("today")), std::vector<int>{100});
    const auto row = db().queryOne(
        QStringLiteral("SELECT forename, surname, txnid FROM competitors WHERE competition_id = ? AND competitor_id = 100"),
        {comp});
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)[0].toString(), QStringLiteral("Kate"));
    EXPECT_EQ((*row)[1].toString(), QStringLiteral("D'Arcy"));
    // The transaction id is stored as written, apostrophe included, even though matching ignores
    // the apostrophe.
    EXPECT_EQ((*row)[2].toString(), QStringLiteral("K'1"));
    // Once the new entry is stored, all four entries of the file are known, so a second check
    // finds nothing new.
    EXPECT_TRUE(newEntries(db(), comp, parsed.entries).empty()) << "loaded once, known after";
}

// --- Storing ------------------------------------------------------------------

TEST_F(OnlineEntriesDb, LoadStoresEntriesWithNumbersCountingDown) {
    // One full line with every field the load stores, then an entry without a first name, one with
    // event PR3, and one with no events at all.
    const EntriesFile parsed = parseEntriesFile(file({
        entryLine({{1, "mary"}, {2, "O'Brien"}, {5, "11"}, {7, "Miss Reid"}, {8, "1 Main St"}, {9, "Flat 2"},
                   {10, "Glasgow"}, {12, "G1 1AA"}, {13, "GB"}, {20, "pr1  PR2 "}, {21, "12.50"}, {23, "TX1"}}),
        entry("", "Noname", "TX2"),
        entry("bea", "Bell", "TX3", QStringLiteral("PR3")),
        entry("cat", "Cole", "TX4", QStringLiteral("")),
    }));
    // Four entries get three numbers. The entry without a first name is passed over, while the one
    // with no events is still stored.
    ASSERT_EQ(loadEntries(db(), comp, parsed.entries, QStringLiteral("600"), QStringLiteral("01/06/2026")),
              (std::vector<int>{600, 599, 598}));

    auto row = db().queryOne(QStringLiteral("SELECT * FROM competitors WHERE competition_id = ? AND competitor_id = 600"),
                             {comp});
    ASSERT_TRUE(row);
    // "11" is stored as an integer and "12.50" as the real 12.5. "pr1  PR2 " gives PR1, an empty
    // code and PR2 in group_id1 to group_id3: the lower-case code is made upper-case, the trailing
    // space adds no code, and group_id4 stays empty.
    const std::map<QString, QVariant> expected = {
        {"forename", "Mary"},         {"surname", "O'Brien"},     {"age", 11LL},         {"fee", 12.5},
        {"teacher", "Miss Reid"},     {"address1", "1 Main St"}, {"address2", "Flat 2"}, {"town", "Glasgow, UK"},
        {"postcode", "G1 1AA"},       {"txnid", "TX1"},          {"date_received", "01/06/2026"},
        {"group_id1", "PR1"},         {"group_id2", ""},         {"group_id3", "PR2"},  {"group_id4", ""},
    };
    for (const auto &[column, value] : expected)
        EXPECT_EQ((*row)[column], value) << column.toStdString();
    // A load leaves registered as NULL.
    EXPECT_TRUE((*row)[QStringLiteral("registered")].isNull());

    // The entry without a first name used no number.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(competitor_id || ':' || surname) FROM "
                                         "(SELECT * FROM competitors WHERE competition_id = ? ORDER BY competitor_id DESC)"),
                          {comp})
                  .toString(),
              QStringLiteral("600:O'Brien,599:Bell,598:Cole"));
    // One row per event entered; the empty code is no event.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(competitor_id || ':' || group_id) FROM "
                                         "(SELECT * FROM competitor_groups WHERE competition_id = ? "
                                         "ORDER BY competitor_id DESC, group_id)"),
                          {comp})
                  .toString(),
              QStringLiteral("600:PR1,600:PR2,599:PR3"));
}

// 599 is already taken in comp, so the count of 1 below is that row alone.
TEST_F(OnlineEntriesDb, AFailingEntryStoresNothing) {
    addCompetitor(comp, 599, QStringLiteral("Taken"), QStringLiteral("Number"));
    // Each case has one bad part, either the number box text or the middle entry. "7e2" is refused
    // even though it could be read as 700, and "40000" is above 32767. With "599", the run starts
    // on a number that is already taken, whichever way it counts.
    const struct {
        const char *what;
        QString number;
        QByteArray bad;
    } cases[] = {
        {"number box not a number", QStringLiteral("abc"), entry("bad", "B", "T9")},
        {"number box out of range", QStringLiteral("40000"), entry("bad", "B", "T9")},
        {"number box in exponent form", QStringLiteral("7e2"), entry("bad", "B", "T9")},
        {"empty age", QStringLiteral("700"), entry("bad", "B", "T9", QStringLiteral("PR1"), QString())},
        {"age not a number", QStringLiteral("700"), entry("bad", "B", "T9", QStringLiteral("PR1"), QStringLiteral("ten"))},
        {"empty fee", QStringLiteral("700"),
         entry("bad", "B", "T9", QStringLiteral("PR1"), QStringLiteral("9"), QString())},
        {"nine events", QStringLiteral("700"), entry("bad", "B", "T9", QStringLiteral("A B C D E F G H I"))},
        {"number already used", QStringLiteral("599"), entry("bad", "B", "T9")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The bad entry sits between two good ones. Finding nothing stored shows that the good
        // entry before the bad one was not kept either.
        const EntriesFile parsed = parseEntriesFile(file({entry("good", "G", "T1"), c.bad, entry("last", "L", "T2")}));
        EXPECT_THROW(loadEntries(db(), comp, parsed.entries, c.number, QStringLiteral("today")), LoadError);
        // Whatever the cause of the failure, only the row numbered 599 remains and there are no
        // event rows.
        EXPECT_EQ(count("competitors"), 1);
        EXPECT_EQ(count("competitor_groups"), 0);
    }
}

// An entry naming an event the competition doesn't have is named with that
// code; the load stores it only as chosen: refused whole, or without it.
TEST_F(OnlineEntriesDb, UnknownEventCodesAreNamedAndStoredOnlyAsChosen) {
    // XYZ is an event of the other competition only, so for comp it is as unknown as Q1.
    const EntriesFile parsed = parseEntriesFile(file({
        entry("Łucja", "Wiśniewska", "T1", QStringLiteral("pr1 xyz PR2")), // XYZ is another competition's
        entry("A & B", "Dancers", "T2", QStringLiteral("PR3")),
        entry("", "Noname", "T3", QStringLiteral("NOPE")),                 // not loaded, not named
        entry("ann", "Reid", "T4", QStringLiteral("Q1  Q1 PR1")),
    }));
    // Each loaded entry with unknown codes is named in file order, with its name capitalised. The
    // nameless entry's NOPE is not named, Q1 given twice is named once, and the empty code from
    // the double space doesn't count as unknown.
    const std::vector<UnknownEvents> unknown = unknownEvents(db(), comp, parsed.entries);
    ASSERT_EQ(unknown.size(), 2u);
    EXPECT_EQ(unknown[0].dancer, QStringLiteral("Łucja Wiśniewska"));
    EXPECT_EQ(unknown[0].codes, QStringList{QStringLiteral("XYZ")});
    EXPECT_EQ(unknown[1].dancer, QStringLiteral("Ann Reid"));
    EXPECT_EQ(unknown[1].codes, QStringList{QStringLiteral("Q1")});

    // By default an unknown code refuses the whole load. The error names the first such entry and
    // its code, and no competitor is stored.
    try {
        loadEntries(db(), comp, parsed.entries, QStringLiteral("600"), QStringLiteral("today"));
        ADD_FAILURE() << "an unknown event code was stored";
    } catch (const LoadError &e) {
        EXPECT_EQ(e.entry(), QStringLiteral("Łucja Wiśniewska"));
        EXPECT_TRUE(e.reason().contains(QStringLiteral("XYZ")));
    }
    EXPECT_EQ(count("competitors"), 0);

    // With LeaveOut the load goes ahead, and the three entries with first names take 600, 599 and
    // 598.
    ASSERT_EQ(loadEntries(db(), comp, parsed.entries, QStringLiteral("600"), QStringLiteral("today"),
                          UnknownEventCodes::LeaveOut),
              (std::vector<int>{600, 599, 598}));
    // Reads the four event columns, in column order, of the competitor with the given number in
    // comp.
    const auto groups = [&](int number) {
        const auto r = db().queryOne(QStringLiteral("SELECT group_id1, group_id2, group_id3, group_id4 FROM "
                                                    "competitors WHERE competition_id = ? AND competitor_id = ?"),
                                     {comp, number});
        QStringList out;
        for (int k = 0; k < 4; ++k)
            out << r->at(k).toString();
        return out;
    };
    // XYZ is left out and PR2 moves up into its slot. For the last entry, "Q1  Q1 PR1" loses both
    // Q1 codes but keeps the empty code and PR1.
    EXPECT_EQ(groups(600), (QStringList{"PR1", "PR2", "", ""}));
    EXPECT_EQ(groups(599), (QStringList{"PR3", "", "", ""}));
    EXPECT_EQ(groups(598), (QStringList{"", "PR1", "", ""})) << "the gap of two spaces stays";
    // No event row in comp names a code outside comp's events, leaving empty codes aside.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitor_groups WHERE competition_id = ? AND "
                                         "group_id NOT IN (SELECT competition_group_id FROM age_groups WHERE "
                                         "competition_id = ?) AND group_id <> ''"),
                          {comp, comp})
                  .toInt(),
              0);
}

// --- Keeping entries not yet loaded -------------------------------------------

TEST(OnlineEntriesFile, ADownloadIsAddedToTheCopyLineByLine) {
    // Three entry lines, two of them with non-ASCII names, used to build copies and downloads.
    const QByteArray a = entry("ann", "Reid", "T1"), b = entry("Ó", "Súilleabháin", "T2"),
                     c = entry("Łucja", "Wiśniewska", "T3");
    // copy is the local file, downloaded holds the new bytes, merged is the expected result, and
    // earlier is the number of entry lines the copy held.
    const struct {
        const char *what;
        QByteArray copy, downloaded, merged;
        int earlier;
    } cases[] = {
        {"new lines follow the copy's", "head\n" + a + "\n", "head2\r\n" + c + "\r\n",
         "head\r\n" + a + "\r\n" + c + "\r\n", 1},
        {"lines the copy holds are not added twice", "head\n" + a + "\n\n" + b + "\n",
         "head\n" + b + "\n" + c + "\n" + c + "\n", "head\r\n" + a + "\r\n" + b + "\r\n" + c + "\r\n", 2},
        {"a copy in Windows-1252 joins a UTF-8 download", "head\n" + tr::encodeWindows1252(QString::fromUtf8(b)) + "\n",
         "head\n" + c, "head\r\n" + b + "\r\n" + c + "\r\n", 1},
        {"an empty copy takes the download's heading", "", "head\n" + a + "\n", "head\r\n" + a + "\r\n", 0},
    };
    // In the second case the copy holds a, a blank line and b, so earlier is 2. The download
    // brings b again and c twice, and only one c is added. The merged file keeps the copy's
    // heading, drops blank lines and ends every line with CR LF.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // earlier starts at -1, so a call that never writes it fails the check in every case,
        // including the one expecting 0.
        int earlier = -1;
        // The Windows-1252 copy comes out as the UTF-8 bytes of the same line. A download's last
        // line is taken even when it has no line end.
        EXPECT_EQ(addEntryLines(k.copy, k.downloaded, &earlier), k.merged);
        EXPECT_EQ(earlier, k.earlier);
    }
}

// --- Settings -----------------------------------------------------------------

TEST_F(OnlineEntriesDb, RegistrationSettingsNeedIdKeyAndEmail) {
    // Each case gives the stored id, key and e-mail, the id expected to be read, and whether the
    // settings are complete. "42" reads as 42 even when the key or e-mail is missing. "0", NULL,
    // "../1" and "99999" all read as 0, and an id of 0 makes the settings incomplete.
    const struct {
        QVariant id, key, email;
        int readId;
        bool complete;
    } cases[] = {
        {QStringLiteral("42"), QStringLiteral("k"), QStringLiteral("a@b"), 42, true},
        {QStringLiteral("42"), QVariant(), QStringLiteral("a@b"), 42, false},
        {QStringLiteral("42"), QStringLiteral("k"), QStringLiteral(""), 42, false},
        {QStringLiteral("0"), QStringLiteral("k"), QStringLiteral("a@b"), 0, false},
        {QVariant(), QStringLiteral("k"), QStringLiteral("a@b"), 0, false},
        {QStringLiteral("../1"), QStringLiteral("k"), QStringLiteral("a@b"), 0, false},
        {QStringLiteral("99999"), QStringLiteral("k"), QStringLiteral("a@b"), 0, false},
    };
    // setRegistration overwrites all three columns, so each case starts from its own values.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toString().toStdString());
        setRegistration(c.id, c.key, c.email);
        const RegistrationSettings s = registrationSettings(db(), comp);
        EXPECT_EQ(s.id, c.readId);
        EXPECT_EQ(s.complete(), c.complete);
    }
    // A competition with no row gives settings that aren't complete.
    EXPECT_FALSE(registrationSettings(db(), 9999).complete());
    // The path is the data folder, then Registrations, then the id with ".csv". The id goes in as
    // given, even when it is negative.
    EXPECT_EQ(entriesFilePath(QStringLiteral("/data/"), 42), QStringLiteral("/data/Registrations/42.csv"));
    EXPECT_EQ(entriesFilePath(QStringLiteral("/data/"), -3), QStringLiteral("/data/Registrations/-3.csv"));
}

// A test may write the online settings group into the user's own settings. TearDown removes the
// group so that no value passes on to the next test.
class OnlineServiceSettings : public ::testing::Test {
protected:
    void TearDown() override {
        QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
        s.remove(QLatin1String(kOnlineSettingsGroup));
    }
};

TEST_F(OnlineServiceSettings, NoAccountUntilSetAndPortsDefault) {
    // Read with nothing set, there is no account and the web and FTP ports have their defaults.
    OnlineService service = readOnlineService();
    EXPECT_FALSE(service.configured());
    EXPECT_TRUE(service.ftpUser.isEmpty());
    EXPECT_TRUE(service.ftpPassword.isEmpty());
    EXPECT_EQ(service.webPort, 80);
    EXPECT_EQ(service.ftpPort, 21);
    {
        QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
        s.setValue(QStringLiteral("OnlineEntries/Host"), QStringLiteral("entries.example"));
        s.setValue(QStringLiteral("OnlineEntries/FtpUser"), QStringLiteral("club"));
        s.setValue(QStringLiteral("OnlineEntries/FtpPassword"), QStringLiteral("pw"));
        s.setValue(QStringLiteral("OnlineEntries/FtpPort"), 2121);
    }
    service = readOnlineService();
    // Host, user name and password make the service configured, and FtpPort overrides the default
    // of 21.
    EXPECT_TRUE(service.configured());
    EXPECT_EQ(service.ftpPort, 2121);
    // The request URL carries the host, the fixed page path and the registration id as compid.
    EXPECT_EQ(entriesRequestUrl(service, 42).toString(),
              QStringLiteral("http://entries.example/tallyreel/onlinereg/online_entries.php?compid=42"));
    // The message on how to set up the service never includes the stored password.
    EXPECT_FALSE(serviceNotSetUpMessage().contains(QStringLiteral("pw")));
}

// With part of the service set in a system-wide settings file, which every
// account can read, the message sends what is missing (the password above
// all) to the user's own file, and says which values come from elsewhere.
TEST_F(OnlineServiceSettings, WhatIsMissingGoesInTheUsersOwnFileNeverTheSystemWideOne) {
    // Gives QSettings a system-wide folder of the test's own. The file inside it follows the
    // organization and application layout that QSettings uses for system-wide settings.
    trtest::SystemSettingsFolder system;
    const QString systemFile = system.path() + QStringLiteral("/Birlwick/Tallyreel.conf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(systemFile).path()));
    {
        QFile f(systemFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Only Host and FtpPort are set system-wide; without a user name and password the service
        // is still not set up.
        f.write("[OnlineEntries]\nHost=entries.example\nFtpPort=2121\n");
    }
    ASSERT_FALSE(readOnlineService().configured());
    const QString own = tr::settingsFileName();
    // The user's own file has to be a different file, or the message couldn't send the password
    // somewhere else.
    ASSERT_NE(own, systemFile);
    // The message names the user's own file for the missing values and names the system-wide file
    // for each value read from it.
    EXPECT_EQ(serviceNotSetUpMessage(),
              QStringLiteral("The online entries service is not set up on this computer.\r\nIts host, user name and "
                             "password go in your own settings file %1,\r\nsection [OnlineEntries], keys Host, FtpUser "
                             "and FtpPassword (and WebPort or FtpPort when the service uses other ports). The password "
                             "always goes there: no other account can read that file.\r\nHost is read from %2; FtpPort "
                             "is read from %2.")
                  .arg(own, systemFile));
}

// --- Fetching from the service ----------------------------------------------

class OnlineFetch : public OnlineEntriesDb {
protected:
    // The database setup runs first, then the web, FTP and data folders are made under the test's
    // temporary folder.
    void SetUp() override {
        OnlineEntriesDb::SetUp();
        webDir_ = folder() + QStringLiteral("web");
        ftpDir_ = folder() + QStringLiteral("ftp");
        // dataDir_ ends in a slash because the paths below are built by appending
        // "Registrations/..." directly to it.
        dataDir_ = folder() + QStringLiteral("data/");
        for (const QString &d : {webDir_, ftpDir_, dataDir_})
            QDir().mkpath(d);
        // ASSERT_NO_FATAL_FAILURE stops SetUp when a server fails to start, because a failed
        // assertion inside startServers only returns from that helper.
        ASSERT_NO_FATAL_FAILURE(startServers());
        // The service points at both local servers, with the user name and password the FTP server
        // accepts.
        service_.host = QStringLiteral("127.0.0.1");
        service_.webPort = webServer_.port();
        service_.ftpPort = ftpServer_.port();
        service_.ftpUser = QStringLiteral("club");
        service_.ftpPassword = QStringLiteral("club-pw");
        // Both limits use the roomy value, so only tests that set a stall limit can time out.
        service_.connectTimeoutMs = trtest::kRoomyLimitMs;
        service_.operationTimeoutMs = trtest::kRoomyLimitMs;
        // Transfers run in active mode and binary, and binary keeps the bytes exactly as served,
        // which the tests compare byte for byte.
        ftp_.SetModeActive();
        ftp_.SetTransferBinary();
        // Registration id 42 with a key and e-mail makes comp's settings complete, and 42 names
        // the file the fetch asks for.
        setRegistration(QStringLiteral("42"), QStringLiteral("key"), QStringLiteral("club@example.org"));
    }
    // The service's page (answered 200) and its file server, misbehaving as asked.
    void startServers(trtest::Fault webFault = trtest::Fault::None, trtest::Fault ftpFault = trtest::Fault::None) {
        // The page file is written at the path in the request URL, so the web server answers 200.
        QDir().mkpath(webDir_ + QStringLiteral("/tallyreel/onlinereg"));
        QFile page(webDir_ + QStringLiteral("/tallyreel/onlinereg/online_entries.php"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("ok");
        page.close();
        // The FTP server accepts only this user name and password, which match service_.
        ASSERT_TRUE(ftpServer_.startFtp(ftpDir_, QStringLiteral("club"), QStringLiteral("club-pw"), ftpFault))
            << ftpServer_.error().toStdString();
        ASSERT_TRUE(webServer_.startHttp(webDir_, webFault)) << webServer_.error().toStdString();
        // Tests that want faults call this again, so the ports are read from the servers after
        // each start.
        service_.webPort = webServer_.port();
        service_.ftpPort = ftpServer_.port();
    }
    // Puts a file where the FTP server serves it; 42.csv is the name that registration id 42
    // produces.
    void serve(const QString &name, const QByteArray &bytes) {
        QFile f(ftpDir_ + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Fetches with no callbacks, so there is no progress report and no cancel.
    FetchResult fetch() { return fetchOnlineEntries(db(), comp, dataDir_, service_, ftp_); }

    QString webDir_, ftpDir_, dataDir_;
    trtest::LocalServer ftpServer_;
    trtest::LocalServer webServer_;
    OnlineService service_;
    tr::Ftp ftp_;
};

// The entries (names, addresses, telephone numbers) are their user's alone,
// in a folder of the user's alone, whatever the umask.
TEST_F(OnlineFetch, RequestsThenFetchesIntoRegistrationsAndDeletesServerCopy) {
    // One entry, served under the name that the registration id produces.
    const QByteArray bytes = file({entry("ann", "Reid", "T1")});
    serve(QStringLiteral("42.csv"), bytes);
    // With umask 022, new files and folders would normally be readable by group and others. The
    // checks below show that the folder and the file still end up with none of those bits.
    const mode_t umaskBefore = ::umask(022);
    std::vector<int> steps;
    // The progress callback records each value reported, in order; the other member is left empty.
    const FetchResult r = fetchOnlineEntries(db(), comp, dataDir_, service_, ftp_,
                                             {[&](int v) { steps.push_back(v); }, {}});
    // waitForLog waits for the web server's log line. The space after 42 ends the request target,
    // so compid=42 is the whole query.
    EXPECT_TRUE(webServer_.waitForLog(QStringLiteral("GET /tallyreel/onlinereg/online_entries.php?compid=42 ")));
    EXPECT_EQ(r.status, FetchStatus::Done);
    EXPECT_TRUE(r.downloaded);
    EXPECT_TRUE(r.ftpError.isEmpty());
    EXPECT_EQ(r.entriesPath, dataDir_ + QStringLiteral("Registrations/42.csv"));
    QFile got(r.entriesPath);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), bytes);
    // After a complete download, the server's copy is deleted.
    EXPECT_FALSE(QFile::exists(ftpDir_ + QStringLiteral("/42.csv")));
    EXPECT_EQ(steps, (std::vector<int>{1, 5, 6, 7, 9, 8}));
    EXPECT_EQ(count("competitors"), 0); // fetching stores nothing
    ::umask(umaskBefore);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    // Neither the Registrations folder nor the file may give group or others any access.
    EXPECT_EQ(QFileInfo(dataDir_ + QStringLiteral("Registrations")).permissions() & others, QFile::Permissions());
    EXPECT_EQ(QFileInfo(r.entriesPath).permissions() & others, QFile::Permissions());
}

// Entries downloaded but not loaded (the window closed, a load failed, a
// second check) are never overwritten: the next download is added to them.
// Once every entry of the copy is stored, a download replaces it.
TEST_F(OnlineFetch, ADownloadNeverReplacesEntriesNotYetLoaded) {
    // The first download has no local copy, so the file is stored as served and earlierLines is 0.
    const QByteArray first = file({entry("Łucja", "Wiśniewska", "T1"), entry("A & B", "Dancers", "T2")});
    serve(QStringLiteral("42.csv"), first);
    FetchResult r = fetch();
    ASSERT_TRUE(r.downloaded) << r.ftpError.toStdString();
    EXPECT_EQ(r.earlierLines, 0);
    EXPECT_EQ(trtest::fileBytes(r.entriesPath), first);

    // Nothing loaded; the second download holds one entry again and a new one.
    serve(QStringLiteral("42.csv"), file({entry("A & B", "Dancers", "T2"), entry("ann", "Reid", "T3")}));
    // The local copy held two entries, none of them loaded, so the download is added to it.
    // earlierLines is 2, the repeated entry is not added again, and the merged file has CR LF
    // ends.
    r = fetch();
    ASSERT_TRUE(r.downloaded) << r.ftpError.toStdString();
    EXPECT_FALSE(QFile::exists(ftpDir_ + QStringLiteral("/42.csv")));
    EXPECT_EQ(r.earlierLines, 2);
    const QByteArray both = "id\tfirst\tlast\tetc\r\n" + entry("Łucja", "Wiśniewska", "T1") + "\r\n" +
                            entry("A & B", "Dancers", "T2") + "\r\n" + entry("ann", "Reid", "T3") + "\r\n";
    EXPECT_EQ(trtest::fileBytes(r.entriesPath), both);
    // All three entries of the merged copy are still not loaded.
    EXPECT_EQ(entriesNotLoaded(db(), comp, r.entriesPath).size(), 3u);
    // Adding to the copy never makes a second file in the folder.
    EXPECT_EQ(QDir(dataDir_ + QStringLiteral("Registrations")).entryList(QDir::Files), QStringList{"42.csv"});

    // Two of the three loaded: the third is still kept.
    addCompetitor(comp, 600, QStringLiteral("Łucja"), QStringLiteral("Wiśniewska"), QStringLiteral("T1"));
    // Two of the three entries are now stored, matched by transaction ids T1 and T2, so the copy
    // is still to be added to.
    addCompetitor(comp, 599, QStringLiteral("A & B"), QStringLiteral("Dancers"), QStringLiteral("T2"));
    EXPECT_EQ(localCopyFor(db(), comp, r.entriesPath), LocalCopy::AddTo);
    serve(QStringLiteral("42.csv"), file({entry("cat", "Cole", "T4")}));
    // earlierLines is 3, the entries of the merged copy. Of its four entries, two remain not
    // loaded.
    r = fetch();
    ASSERT_TRUE(r.downloaded);
    EXPECT_EQ(r.earlierLines, 3);
    EXPECT_EQ(entriesNotLoaded(db(), comp, r.entriesPath).size(), 2u);

    // All loaded: the next download replaces the copy.
    addCompetitor(comp, 598, QStringLiteral("Ann"), QStringLiteral("Reid"), QStringLiteral("T3"));
    addCompetitor(comp, 597, QStringLiteral("Cat"), QStringLiteral("Cole"), QStringLiteral("T4"));
    // With every entry of the copy stored, the next download overwrites the copy with its own
    // bytes, and earlierLines is 0.
    EXPECT_EQ(localCopyFor(db(), comp, r.entriesPath), LocalCopy::Replace);
    const QByteArray last = file({entry("dot", "Dunn", "T5")});
    serve(QStringLiteral("42.csv"), last);
    r = fetch();
    ASSERT_TRUE(r.downloaded);
    EXPECT_EQ(r.earlierLines, 0);
    EXPECT_EQ(trtest::fileBytes(r.entriesPath), last);
}

// The key is NULL, so comp's settings aren't complete. The request to the page is still sent, but
// the FTP file is neither fetched nor deleted.
TEST_F(OnlineFetch, IncompleteCompetitionSettingsStopAfterTheRequest) {
    setRegistration(QStringLiteral("42"), QVariant(), QStringLiteral("club@example.org"));
    serve(QStringLiteral("42.csv"), file({entry("ann", "Reid", "T1")}));
    EXPECT_EQ(fetch().status, FetchStatus::NotSetUp);
    EXPECT_TRUE(webServer_.waitForLog(QStringLiteral("compid=42 ")));
    EXPECT_TRUE(QFile::exists(ftpDir_ + QStringLiteral("/42.csv")));
    EXPECT_FALSE(QFile::exists(dataDir_ + QStringLiteral("Registrations/42.csv")));

    // With no id, the request goes out with compid=0, the value a missing id reads as.
    setRegistration(QVariant(), QStringLiteral("key"), QStringLiteral("club@example.org"));
    EXPECT_EQ(fetch().status, FetchStatus::NotSetUp);
    EXPECT_TRUE(webServer_.waitForLog(QStringLiteral("compid=0 ")));
}

TEST_F(OnlineFetch, NoAccountOnThisComputerSendsNothing) {
    // Without the password the service isn't configured, and the fetch sends nothing: no HTTP
    // request and no FTP login.
    service_.ftpPassword.clear();
    EXPECT_EQ(fetch().status, FetchStatus::ServiceNotSetUp);
    EXPECT_FALSE(webServer_.log().contains(QStringLiteral("GET ")));
    EXPECT_FALSE(ftpServer_.log().contains(QStringLiteral("USER")));
}

TEST_F(OnlineFetch, FailedTransfersTellWhyAndWriteNothing) {
    serve(QStringLiteral("42.csv"), file({entry("ann", "Reid", "T1")}));
    // errorStart is how ftpError must begin: with the server's 530 reply for a wrong password, or
    // with the connect error text for a closed port.
    const struct {
        const char *what;
        QString password;
        bool closedPort;
        const char *errorStart;
    } cases[] = {
        {"wrong password", QStringLiteral("wrong"), false, "530"},
        {"server unreachable", QStringLiteral("club-pw"), true, "InternetConnect error code: 7 Message: "},
    };
    // A port with nothing listening on it, shared by both cases.
    const trtest::ClosedPort closed;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A copy of service_, so the fixture's settings stay as they were for the rest of the
        // test.
        OnlineService s = service_;
        s.ftpPassword = c.password;
        if (c.closedPort)
            s.ftpPort = closed.port();
        const FetchResult r = fetchOnlineEntries(db(), comp, dataDir_, s, ftp_);
        // FTP failures leave the status as Done and are reported through downloaded and ftpError.
        EXPECT_EQ(r.status, FetchStatus::Done);
        EXPECT_FALSE(r.downloaded);
        EXPECT_TRUE(r.ftpError.startsWith(QLatin1String(c.errorStart))) << r.ftpError.toStdString();
        // The password never appears in the error text.
        EXPECT_FALSE(r.ftpError.contains(c.password));
        // No local copy is written, and the server's file is kept.
        EXPECT_FALSE(QFile::exists(r.entriesPath));
        EXPECT_TRUE(QFile::exists(ftpDir_ + QStringLiteral("/42.csv")));
    }
    // No file prepared on the server: a failure without a text of its own.
    QFile::remove(ftpDir_ + QStringLiteral("/42.csv"));
    // With no file on the server, the fetch downloads nothing and gives no error text.
    const FetchResult r = fetch();
    EXPECT_FALSE(r.downloaded);
    EXPECT_TRUE(r.ftpError.isEmpty()) << r.ftpError.toStdString();
    EXPECT_EQ(count("competitors"), 0);
}

// The service's page failing: a status of 400 or above, or no answer in
// time, is a failure with its cause, and the file server is not asked.
TEST_F(OnlineFetch, AFailedRequestIsToldWithItsCauseAndNothingIsFetched) {
    // Each case starts the web server with a fault. The stall case gets the short stall limit so
    // that it times out; the other case gets the roomy limit.
    const struct {
        trtest::Fault fault;
        const char *error;
    } cases[] = {
        {trtest::Fault::Status500, "HTTP status 500"},
        {trtest::Fault::Stall, "Timeout was reached"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        ASSERT_NO_FATAL_FAILURE(startServers(c.fault));
        serve(QStringLiteral("42.csv"), file({entry("ann", "Reid", "T1")}));
        service_.operationTimeoutMs = c.fault == trtest::Fault::Stall ? trtest::kStallLimitMs : trtest::kRoomyLimitMs;
        const FetchResult r = fetch();
        // A failed page request gets its own status, with its cause in requestError. The FTP
        // server sees no login, its file stays, and no local copy is made.
        EXPECT_EQ(r.status, FetchStatus::RequestFailed);
        EXPECT_EQ(r.requestError, QLatin1String(c.error));
        EXPECT_FALSE(r.downloaded);
        EXPECT_FALSE(ftpServer_.log().contains(QStringLiteral("USER")));
        EXPECT_TRUE(QFile::exists(ftpDir_ + QStringLiteral("/42.csv")));
        EXPECT_FALSE(QFile::exists(dataDir_ + QStringLiteral("Registrations/42.csv")));
    }
}

// Each test starts with an older local copy of 42.csv that holds oldBytes.
class OnlineFetchFaults : public OnlineFetch {
protected:
    // An earlier copy in the Registrations folder and a new file on the server.
    void SetUp() override {
        OnlineFetch::SetUp();
        QDir().mkpath(dataDir_ + QStringLiteral("Registrations"));
        QFile old(localCopy());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(oldBytes);
    }
    QString localCopy() const { return dataDir_ + QStringLiteral("Registrations/42.csv"); }
    QByteArray bytesOf(const QString &path) const { return trtest::fileBytes(path); }
    // A file large enough that half of it is a transfer of its own.
    QByteArray bigFile() const {
        // Whole entry lines are added until the size reaches 200000 bytes, so the file ends with a
        // complete line.
        QByteArray b = "heading\n";
        while (b.size() < 200000)
            b += entry("ann", "Reid", "T1") + '\n';
        return b;
    }
    // Checks the local copy and the server's file, and that no second file, such as a partial one,
    // was left in Registrations.
    void expectBothCopiesAsTheyWere(const QByteArray &served) {
        EXPECT_EQ(bytesOf(localCopy()), oldBytes);
        EXPECT_EQ(bytesOf(ftpDir_ + QStringLiteral("/42.csv")), served);
        EXPECT_EQ(QDir(dataDir_ + QStringLiteral("Registrations")).entryList(QDir::Files), QStringList{"42.csv"});
    }
    // The older copy's bytes: a heading and one line that is not an entry.
    const QByteArray oldBytes = "heading\nolder copy\n";
};

// A transfer that breaks off or stalls half-way is told by its real cause;
// the older local copy and the server's file stay as they were.
TEST_F(OnlineFetchFaults, ABrokenOrStalledTransferKeepsBothCopiesAndTellsItsCause) {
    // A server that drops the transfer may close the data connection before
    // any byte reaches us; then its own abort reply (426) is the cause told.
    const struct {
        // error is the local error text expected. serverReply, when set, is an FTP reply code that
        // is also accepted as the start of the error.
        trtest::Fault fault;
        const char *error;
        const char *serverReply;
    } cases[] = {
        {trtest::Fault::DropMidTransfer, "InternetReadFile error code: 18 Message: Transferred a partial file",
         "426 "},
        {trtest::Fault::Stall, "InternetReadFile error code: 28 Message: Timeout was reached", nullptr},
    };
    const QByteArray served = bigFile();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        ASSERT_NO_FATAL_FAILURE(startServers(trtest::Fault::None, c.fault));
        serve(QStringLiteral("42.csv"), served);
        // Only the stall case gets the short stall limit.
        service_.operationTimeoutMs = c.fault == trtest::Fault::Stall ? trtest::kStallLimitMs : trtest::kRoomyLimitMs;
        const FetchResult r = fetch();
        EXPECT_EQ(r.status, FetchStatus::Done);
        EXPECT_FALSE(r.downloaded);
        // ftpError must start with the transfer error text or, for the dropped transfer, with the
        // server's reply.
        EXPECT_TRUE(r.ftpError.startsWith(QLatin1String(c.error)) ||
                    (c.serverReply && r.ftpError.startsWith(QLatin1String(c.serverReply))))
            << r.ftpError.toStdString();
        EXPECT_FALSE(r.ftpError.contains(QStringLiteral("inet_ntop")));
        expectBothCopiesAsTheyWere(served);
    }
}

// A disk that fills up during the transfer (or has no room at all) fails the
// download with its cause; the earlier copy stays, and so does the server's
// file, which is deleted only once the whole file is on this disk.
TEST_F(OnlineFetchFaults, AFullDiskKeepsTheEarlierCopyAndTheServersFile) {
    const QByteArray served = bigFile();
    // Two cases: 0 bytes free, and 192 KiB (196608 bytes) free. Both are less than the file of at
    // least 200000 bytes, so the first fails at once and the second fails part-way.
    for (const qint64 free : {qint64(0), qint64(192 * 1024)}) {
        SCOPED_TRACE(testing::Message() << free << " bytes free");
        // Each case mounts its own small disk and moves the data folder onto it.
        trtest::SmallDisk disk;
        ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
        dataDir_ = disk.path();
        ASSERT_TRUE(QDir().mkpath(dataDir_ + QStringLiteral("Registrations")));
        // The older copy is written before the free space is cut down, so it is complete.
        tr::writeWholeFile(localCopy(), oldBytes);
        ASSERT_TRUE(disk.leaveFree(free)) << disk.error().toStdString();
        serve(QStringLiteral("42.csv"), served);
        const FetchResult r = fetch();
        EXPECT_EQ(r.status, FetchStatus::Done);
        EXPECT_FALSE(r.downloaded);
        // The error ends with the local file's name and the system's text for ENOSPC.
        EXPECT_TRUE(r.ftpError.endsWith(QStringLiteral("42.csv: ") + QString::fromLocal8Bit(std::strerror(ENOSPC))))
            << r.ftpError.toStdString();
        // No DELE command reached the server, so its file was not deleted.
        EXPECT_FALSE(ftpServer_.log().contains(QStringLiteral("DELE")));
        expectBothCopiesAsTheyWere(served);
    }
}

TEST_F(OnlineFetchFaults, AFileOverTheLimitIsRefusedBeforeItReplacesAnything) {
    // The server's file is one byte over kMaxEntriesFileBytes.
    QFile big(ftpDir_ + QStringLiteral("/42.csv"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(kMaxEntriesFileBytes + 1)); // sparse: no 20 MB written
    big.close();
    const FetchResult r = fetch();
    EXPECT_FALSE(r.downloaded);
    // The file is refused with error code 63 before any RETR is sent, so it is turned down without
    // a transfer.
    EXPECT_TRUE(r.ftpError.startsWith(QStringLiteral("FtpOpenFile:GetFile error code: 63 Message: The file is larger")))
        << r.ftpError.toStdString();
    EXPECT_FALSE(ftpServer_.log().contains(QStringLiteral("RETR")));
    EXPECT_EQ(bytesOf(localCopy()), oldBytes);
    // The server's file keeps its size.
    EXPECT_EQ(QFileInfo(ftpDir_ + QStringLiteral("/42.csv")).size(), kMaxEntriesFileBytes + 1);
}

// Cancel ends a stalled request or transfer, and leaves the server's file
// and the local copy as they were. The server never ends its stall by itself
// and the time limits are longer than the test waits: a fetch that ends
// before the stall is released was ended by Cancel.
TEST_F(OnlineFetchFaults, CancelEndsAStalledRequestOrTransferChangingNothing) {
    // Each stall case stalls either the web page or the FTP transfer.
    const QByteArray served = bigFile();
    for (const auto &c : trtest::kStallCases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(startServers(c.web, c.ftp));
        serve(QStringLiteral("42.csv"), served);
        // Both limits are set to twice the roomy limit, longer than the wait below, so a time-out
        // can't end the fetch first.
        service_.connectTimeoutMs = service_.operationTimeoutMs = 2 * trtest::kRoomyLimitMs;
        // The server that stalls in this case: the web server when its fault is Stall, otherwise
        // the FTP server.
        trtest::LocalServer &stalling = c.web == trtest::Fault::Stall ? webServer_ : ftpServer_;
        // The cancel flag is shared with the fetch running on another thread, and std::atomic
        // makes the write below visible to that thread.
        std::atomic<bool> cancel{false};
        FetchCallbacks callbacks;
        callbacks.cancel = &cancel;
        // std::launch::async runs the fetch on its own thread, so this thread can wait for the
        // stall and then cancel.
        std::future<FetchResult> running = std::async(std::launch::async, [&] {
            return fetchOnlineEntries(db(), comp, dataDir_, service_, ftp_, callbacks);
        });
        // The page stalls at once; the transfer once half the file is out.
        EXPECT_TRUE(stalling.waitForStall());
        // Cancel is set only once the server has stalled, so it has to end a fetch that is in the
        // middle of the request or the transfer.
        cancel = true;
        // The stall is released only to end a test whose Cancel does nothing.
        const bool endedByCancel =
            running.wait_for(std::chrono::milliseconds(trtest::kRoomyLimitMs)) == std::future_status::ready;
        // The stall is released so that running.get() below can't block for ever.
        if (!endedByCancel)
            stalling.releaseStall();
        const FetchResult r = running.get();
        EXPECT_TRUE(endedByCancel) << "the fetch went on until the server's stall was released";
        // A cancelled fetch gets its own status, downloads nothing and reports no FTP error.
        EXPECT_EQ(r.status, FetchStatus::Cancelled);
        EXPECT_FALSE(r.downloaded);
        EXPECT_TRUE(r.ftpError.isEmpty()) << r.ftpError.toStdString();
        expectBothCopiesAsTheyWere(served);
    }
}

} // namespace
