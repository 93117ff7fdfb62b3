/*
 * Tests restoring one competition from a backup, a tab-separated text file whose first field gives
 * each line's record type. Most tests build lines in code, turn them into records with
 * parseBackup, look for a stored competition of the same name and date with
 * findMatchingCompetition, and pass that id (or 0 for a new competition) to Restore_Competition,
 * which returns the id it wrote under. Refusals come as RestoreError or BackupError with a line
 * number, and snapshot() compares whole tables to show a refused restore wrote nothing. The
 * CutBackup fixture backs up a real competition with Backup_Competition and then cuts or damages
 * the bytes to test readBackupFile, checkBackup, the content counts and the texts of the
 * confirmation question and the closing message.
 */
#include "exchange/Restore.h"

#include "TestDb.h"
#include "db/Schema.h"
#include "exchange/BackupFile.h"
#include "platform/TextCodec.h"
#include "setup/Competitions.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace {

using namespace tr::exchange;

// One line of a backup file from its fields.
QString rec(std::initializer_list<const char *> fields) {
    // Fields are joined exactly as given, with no quoting, so each argument is one tab-separated
    // column; {"2", "P", "Premier"} gives "2\tP\tPremier".
    QStringList f;
    for (const char *s : fields)
        f << QString::fromUtf8(s);
    return f.join(QLatin1Char('\t'));
}

// The records of a file of these lines, ending with the built-in dances
// every backup's dance list holds that the lines don't bring; in
// Windows-1252, or `exactly` as a backup is written (UTF-8 past it).
BackupRecords records(QStringList lines, bool exactly = false) {
    // Built-in dance ids run from 1 to builtIn.size(), and the name of id n is builtIn[n - 1]; a
    // "3\t<id>\t<name>" line is appended only for ids that no given line already starts with, so a
    // test's own dance line for a built-in id is kept as written.
    const QStringList &builtIn = tr::db::builtInDances();
    for (int id = 1; id <= builtIn.size(); ++id) {
        const QString start = QStringLiteral("3\t%1\t").arg(id);
        // The prefix ends in a tab, so a test's "3\t18\t..." line never counts as dance 1:
        // "3\t1\t" is not a prefix of "3\t18\t".
        if (!std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(start); }))
            lines << start + builtIn[id - 1];
    }
    // The default encoding is Windows-1252, which cannot hold every letter; tests with names
    // outside it pass exactly = true so the bytes match what a backup writes.
    return parseBackup(exactly ? tr::encodeLinesExactly(lines) : tr::encodeLines(lines));
}

// Lets expected rows tell a NULL column from an empty string: a row ending "|<null>" has a NULL
// last column, while one ending "|" has an empty string.
QString text(const QVariant &v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

// Fixture on a temporary database (TempDb) with helpers for reading rows back and for restoring
// lines as the program does: match first, then restore.
class Restore : public trtest::TempDb {
protected:
    // Every row of a query as one text a row, NULL shown as <null>.
    QStringList rows(const QString &sql, const tr::Params &params = {}) {
        // Each row comes back as one string, its columns joined by "|" and formatted by text(),
        // which is the form every expected QStringList in these tests uses.
        return trtest::queryRows(db(), sql, params, text);
    }
    // Row counts of every table a restore writes, to show nothing changed.
    QStringList snapshot() {
        // Despite the comment above, each entry holds the table's full contents, every row as text
        // joined by ";", not a count, so equal snapshots mean no row of these 17 tables was added,
        // removed or changed.
        QStringList out;
        for (const char *t : {"competitions", "categories", "category_dances", "dances", "age_groups", "competitors",
                              "competitor_groups", "judges", "judges_results_judges", "judges_results",
                              "comp_judges_results", "dance_no_prizes", "custom_reports", "custom_reports_groups",
                              "custom_reports_fields", "custom_reports_dances", "championship_dance_names"})
            out << QString::fromLatin1(t) + QLatin1Char('=') +
                       rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t))).join(QLatin1Char(';'));
        return out;
    }
    // A matched competition's id is passed on, so the restore clears and refills it; with no
    // match, 0 makes a new competition. Lines are encoded as Windows-1252 by records().
    int restore(const QStringList &lines) {
        const auto recs = records(lines);
        return Restore_Competition(db(), recs, findMatchingCompetition(db(), recs).value_or(0));
    }
    // Returns the new dance's id; the built-in dances already take the low ids, so a test's first
    // added dance takes the id right after them.
    int addDance(const QString &name) {
        db().exec(QStringLiteral("INSERT INTO dances(dance) VALUES (?)"), {name});
        return int(db().lastInsertId());
    }
};

// A hand-written file with every record type, restored into a database
// where the file's user dance and judges have other ids.
TEST_F(Restore, EveryRecordTypeLandsUnderANewCompetitionWithOurIds) {
    // A second competition holding a judge makes our next judge ids differ from the file's judge
    // ids 7 and 9, and lets the test check at its end that a restore leaves other competitions
    // alone.
    const int other = trtest::addCompetition(db(), QStringLiteral("Other"));
    db().exec(QStringLiteral("INSERT INTO judges(competition_id, surname, forename) VALUES (?, 'Keep', 'Me')"),
              {other});
    // Our dance 18 is taken, so the file's dance 18 ("Village Fling") cannot keep its number and
    // must be added under a new id.
    const int extra = addDance(QStringLiteral("Extra"));     // 18 here
    // Record types, going by the checks below: 1 competition, 2 category, 3 dance, 4 category
    // dance, 5 age group, 6 judge, 7 competitor, 8 judge assignment, 9 three-judge marks, 10
    // single-judge marks, 11 prize override, 12 trophy, 13–15 a trophy's group, field value and
    // dance; 99 is unknown and skipped. Judge and dance lines come after the lines that use their
    // ids, so ids are resolved only after the whole file is read.
    const QStringList lines{
        rec({"1", "5", "St Andrew's Games", "30/11/26", "Org", "Sec", "Hall", "Perth", "1 High St", "123", "KEY",
             "a@b.c"}),
        rec({"2", "P", "Premier"}),
        rec({"4", "P", "1", "1"}),
        rec({"4", "P", "18", "2"}),
        rec({"5", "40", "P1", "Under 12", "PS", "6", "N", "", "", "", "", "", "A", "3", ""}),
        rec({"7", "12", "Ann", "O'Neil", "Oban", "11", "7.5", "1 Jan", "P1", "P2", "", "", "", "", "", "P3", "a1",
             "a2", "Miss T", "n", "c1", "c2", "c3", "c4", "PA1"}),
        rec({"8", "P1", "18", "1", "7"}),
        rec({"8", "P1", "1", "2", "9"}),
        rec({"9", "P1", "18", "12", "87.5", "90", ""}),
        rec({"10", "P1", "18", "12", ""}),
        rec({"11", "P1", "18", "2"}),
        rec({"6", "7", "Smith", "Jo"}),
        rec({"6", "9", "Brown", "Al"}),
        rec({"3", "1", "Highland Fling"}),
        rec({"3", "18", "Village Fling"}),
        rec({"12", "3", "Best Fling"}),
        rec({"13", "P1"}),
        rec({"14", "c1"}),
        rec({"15", "Village Fling"}),
        rec({"99", "ignored"}),
    };
    // The new competition is given an id above every existing one; the file's own number in field
    // 1 ("5") is not used as the id.
    const int id = restore(lines);
    EXPECT_GT(id, other);
    // The file's dance 18 was added right after "Extra", so it got extra + 1; the built-in dance 1
    // keeps id 1, as the category dance check shows.
    const int village = extra + 1;
    const QString v = QString::number(village);
    // Judges get our ids, not the file's 7 and 9, so they are looked up by surname to build the
    // expected assignment rows.
    const QVariant smith = db().scalar(QStringLiteral("SELECT judge_id FROM judges WHERE surname = 'Smith'"));
    const QVariant brown = db().scalar(QStringLiteral("SELECT judge_id FROM judges WHERE surname = 'Brown'"));

    // Fields 2 to 11 of the competition line map in order to name, date, organiser, role, venue,
    // town, address, registration id, key and e-mail.
    EXPECT_EQ(rows(QStringLiteral("SELECT competition_name, competition_date, competition_organiser, organiser_role, "
                                  "competition_venue, competition_town, address, registration_id, registration_key, "
                                  "registration_email FROM competitions WHERE competition_id = ?"),
                   {id}),
              QStringList{QStringLiteral("St Andrew's Games|30/11/26|Org|Sec|Hall|Perth|1 High St|123|KEY|a@b.c")});
    EXPECT_EQ(rows(QStringLiteral("SELECT category_id, category FROM categories WHERE competition_id = ?"), {id}),
              QStringList{QStringLiteral("P|Premier")});
    EXPECT_EQ(rows(QStringLiteral("SELECT category_id, dance_id, orderby FROM category_dances WHERE competition_id = ? "
                                  "ORDER BY orderby"),
                   {id}),
              (QStringList{QStringLiteral("P|1|1"), QStringLiteral("P|") + v + QStringLiteral("|2")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT dance FROM dances WHERE dance_id = ?"), {village}),
              QStringList{QStringLiteral("Village Fling")});
    // The age group line's empty fields take defaults: split_ages becomes N, no_overall_prizes 1
    // and inc_t_fling Y, while the "40" in field 1 goes to none of these columns.
    EXPECT_EQ(rows(QStringLiteral("SELECT competition_group_id, age_group, category, no_prizes, split_overalls, "
                                  "split_ages, no_overall_prizes, dancer_order, orderby, inc_t_fling FROM age_groups "
                                  "WHERE competition_id = ?"),
                   {id}),
              QStringList{QStringLiteral("P1|Under 12|PS|6|N|N|1|A|3|Y")});
    // Fields 8 to 15 are group ids 1 to 8 (here P1, P2, then empties, then P3 in the eighth),
    // followed by address lines, teacher, notes, four custom values and the postcode; `registered`
    // is not in a backup and stays NULL.
    EXPECT_EQ(rows(QStringLiteral("SELECT competitor_id, forename, surname, town, age, fee, date_received, group_id1, "
                                  "group_id2, group_id8, address1, address2, teacher, notes, custom1, custom4, postcode, "
                                  "registered FROM competitors WHERE competition_id = ?"),
                   {id}),
              QStringList{QStringLiteral("12|Ann|O'Neil|Oban|11|7.5|1 Jan|P1|P2|P3|a1|a2|Miss T|n|c1|c4|PA1|<null>")});
    // A competitor_groups row is made for each non-empty group id field, in field order, so the
    // three groups P1, P2 and P3 give three rows and the empty fields give none.
    EXPECT_EQ(rows(QStringLiteral("SELECT competitor_id, group_id FROM competitor_groups WHERE competition_id = ? "
                                  "ORDER BY rowid"),
                   {id}),
              (QStringList{QStringLiteral("12|P1"), QStringLiteral("12|P2"), QStringLiteral("12|P3")}));
    // An assignment line's fields are event, file dance id, result number and file judge id; dance
    // 18 and judges 7 and 9 are translated to our ids, while dance 1 stays 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT group_id, dance_id, result_no, judge_id FROM judges_results_judges WHERE "
                                  "competition_id = ? ORDER BY result_no"),
                   {id}),
              (QStringList{QStringLiteral("P1|") + v + QStringLiteral("|1|") + smith.toString(),
                           QStringLiteral("P1|1|2|") + brown.toString()}));
    // An empty third mark on a three-judge line is stored as NULL, while the two given marks keep
    // their decimals.
    EXPECT_EQ(rows(QStringLiteral("SELECT group_id, dance_id, competitor_id, points_awarded1, points_awarded2, "
                                  "points_awarded3 FROM judges_results WHERE competition_id = ?"),
                   {id}),
              QStringList{QStringLiteral("P1|") + v + QStringLiteral("|12|87.5|90|<null>")});
    // An empty mark on a single-judge line is stored as 0, not NULL, unlike the three-judge case
    // above.
    EXPECT_EQ(rows(QStringLiteral("SELECT group_id, dance_id, competitor_id, points_awarded1 FROM comp_judges_results "
                                  "WHERE competition_id = ?"),
                   {id}),
              QStringList{QStringLiteral("P1|") + v + QStringLiteral("|12|0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT group_id, dance_id, no_prizes FROM dance_no_prizes WHERE competition_id = ?"),
                   {id}),
              QStringList{QStringLiteral("P1|") + v + QStringLiteral("|2")});
    EXPECT_EQ(rows(QStringLiteral("SELECT surname, forename FROM judges WHERE competition_id = ? ORDER BY judge_id"),
                   {id}),
              (QStringList{QStringLiteral("Smith|Jo"), QStringLiteral("Brown|Al")}));
    // Trophy detail lines (13, 14, 15) carry no trophy id and belong to the trophy line before
    // them; the trophy dance is named by "Village Fling", and that name resolves to our added
    // dance.
    const QVariant trophy = db().scalar(QStringLiteral("SELECT id FROM custom_reports WHERE competition_id = ?"), {id});
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM custom_reports WHERE competition_id = ?"), {id}),
              QStringList{QStringLiteral("Best Fling")});
    EXPECT_EQ(rows(QStringLiteral("SELECT group_id FROM custom_reports_groups WHERE id = ?"), {trophy}),
              QStringList{QStringLiteral("P1")});
    EXPECT_EQ(rows(QStringLiteral("SELECT fvalue FROM custom_reports_fields WHERE id = ?"), {trophy}),
              QStringList{QStringLiteral("c1")});
    EXPECT_EQ(rows(QStringLiteral("SELECT dance_id FROM custom_reports_dances WHERE id = ?"), {trophy}),
              QStringList{v});
    // The other competition is untouched.
    EXPECT_EQ(rows(QStringLiteral("SELECT surname FROM judges WHERE competition_id = ?"), {other}),
              QStringList{QStringLiteral("Keep")});
}

// Hand-made bytes with no byte-order mark and lone LF line ends; single bytes above 0x7F are read
// as Windows-1252, giving the accented names the expected strings hold.
TEST_F(Restore, WindowsTextAndLoneLineFeedsAreRead) {
    QByteArray bytes = "1\t0\tF\xE9is Ceili\t1 Mai\n2\tC\tCeil\xED\n7\t1\tM\xE1ire\tO'D\xF3naill\tT\t\t\t\t\t\t\t\t\t\t\t\n"
                       "3\t1\tHighland Fling\n";
    // Dance 1 is already in the bytes, so only ids 2 onward are appended; toLatin1 writes each
    // built-in name one byte a letter.
    for (int id = 2; id <= tr::db::builtInDances().size(); ++id)
        bytes += "3\t" + QByteArray::number(id) + '\t' + tr::db::builtInDances()[id - 1].toLatin1() + '\n';
    const auto recs = parseBackup(bytes);
    // Passing 0 restores as a new competition without asking for a match.
    const int id = Restore_Competition(db(), recs, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT competition_name FROM competitions WHERE competition_id = ?"), {id}),
              QStringList{QString::fromUtf8("Féis Ceili")});
    EXPECT_EQ(rows(QStringLiteral("SELECT category FROM categories WHERE competition_id = ?"), {id}),
              QStringList{QString::fromUtf8("Ceilí")});
    // Empty age and fee fields on a competitor line are stored as NULL, not 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT forename, surname, age, fee FROM competitors WHERE competition_id = ?"), {id}),
              QStringList{QString::fromUtf8("Máire|O'Dónaill|<null>|<null>")});
}

// Older files carry fewer columns; the missing ones take their defaults.
TEST_F(Restore, ShortLinesTakeDefaultsByFieldCount) {
    // Each case is one line restored after a competition line, a query, and the single row that
    // query must return.
    struct Case {
        QString line;
        QString sql;
        QString expected;
    };
    // Columns past the seven fields of `head`, whose defaults show when the line stops early.
    const QString ag = QStringLiteral("SELECT split_ages, parent_group_id, championship_title, championship_type, "
                                      "no_overall_prizes, dancer_order, orderby, inc_t_fling FROM age_groups WHERE "
                                      "competition_id = ?");
    const QString cp = QStringLiteral("SELECT address1, address2, teacher, notes, custom1, custom4, postcode FROM "
                                      "competitors WHERE competition_id = ?");
    // A 7-field age group line: type, a number, event id G1, name, category, prizes and
    // split_overalls; nothing after that.
    const QString head = QStringLiteral("5\t1\tG1\tU10\tG\t3\tN");
    // The shortest competitor line, 16 fields: type, id, forename, surname, town, age, fee, date
    // and eight group ids (G1 and seven empty); address, teacher, notes, custom values and
    // postcode are missing.
    const QString comp = QStringLiteral("7\t1\tA\tB\tT\t9\t5\td\tG1\t\t\t\t\t\t\t");
    // A trailing empty field gives the same result as none, and a missing field its default: with
    // only 7 fields, no_overall_prizes is 6 and dancer_order A. Custom values come four at a time,
    // and only custom1 and custom4 are checked.
    const std::vector<Case> cases{
        {head, ag, QStringLiteral("N||||6|A|<null>|Y")},
        {head + QStringLiteral("\t"), ag, QStringLiteral("N||||6|A|<null>|Y")},
        {head + QStringLiteral("\tY\tG0"), ag, QStringLiteral("Y|G0|||6|A|<null>|Y")},
        {head + QStringLiteral("\tY\tG0\tTitle\tO"), ag, QStringLiteral("Y|G0|Title|O|6|A|<null>|Y")},
        {head + QStringLiteral("\t\tG0\tTitle\tO\t\tD\t\t"), ag, QStringLiteral("N|G0|Title|O|1|D|<null>|Y")},
        {head + QStringLiteral("\tY\t\t\t\t3\tA\t7\tN"), ag, QStringLiteral("Y||||3|A|7|N")},
        {comp, cp, QStringLiteral("||||||")},
        {comp + QStringLiteral("\ta1\ta2"), cp, QStringLiteral("a1|a2|||||")},
        {comp + QStringLiteral("\ta1\ta2\tt\tn"), cp, QStringLiteral("a1|a2|t|n|||")},
        {comp + QStringLiteral("\ta1\ta2\tt\tn\tc1\tc2\tc3\tc4"), cp, QStringLiteral("a1|a2|t|n|c1|c4|")},
        {comp + QStringLiteral("\ta1\ta2\tt\tn\tc1\tc2\tc3\tc4\tPC"), cp, QStringLiteral("a1|a2|t|n|c1|c4|PC")},
        {QStringLiteral("4\tC\t1"), QStringLiteral("SELECT dance_id, orderby FROM category_dances WHERE competition_id = ?"),
         QStringLiteral("1|<null>")},
        {QStringLiteral("4\tC\t1\t"), QStringLiteral("SELECT dance_id, orderby FROM category_dances WHERE competition_id = ?"),
         QStringLiteral("1|<null>")},
    };
    // Each case restores under a new name, "Short 1", "Short 2" and so on, so no earlier case's
    // competition is matched and each query sees only that case's row.
    int n = 0;
    for (const Case &c : cases) {
        const QString name = QStringLiteral("Short %1").arg(++n);
        // The competition line has only 4 fields: type, number, name and date "d".
        const int id = restore({QStringLiteral("1\t0\t") + name + QStringLiteral("\td"), c.line});
        EXPECT_EQ(rows(c.sql, {id}), QStringList{c.expected}) << c.line.toStdString();
    }

    // The competition line's own defaults, by field count.
    struct Head {
        QString line;
        QString expected;
    };
    // A 4- or 8-field line leaves organiser, address and registration fields NULL; a 9-field line
    // with an empty ninth field stores the organiser and an address of one space; the 12-field
    // line stores an empty address, keeps the key K and stores the empty registration id as NULL.
    const QString sql = QStringLiteral("SELECT competition_name, competition_organiser, address, registration_id, "
                                       "registration_key FROM competitions WHERE competition_id = ?");
    for (const Head &h : std::vector<Head>{
             {QStringLiteral("1\t0\tA\td"), QStringLiteral("A|<null>|<null>|<null>|<null>")},
             {QStringLiteral("1\t0\tB\td\tO\tR\tV\tT"), QStringLiteral("B|<null>|<null>|<null>|<null>")},
             {QStringLiteral("1\t0\tC\td\tO\tR\tV\tT\t"), QStringLiteral("C|O| |<null>|<null>")},
             {QStringLiteral("1\t0\tD\td\tO\tR\tV\tT\t\t\tK\tE"), QStringLiteral("D|O||<null>|K")},
         }) {
        const int id = restore({h.line});
        EXPECT_EQ(rows(sql, {id}), QStringList{h.expected}) << h.line.toStdString();
    }
}

// A line that can't be restored stops the restore; nothing of it stays,
// also not the clearing of a matched competition.
TEST_F(Restore, BadLineStoresNothingAndNamesTheLine) {
    // A competition that a "games" file line matches, though the letter case differs, with a
    // category and a championship dance name, so a refused restore over it must keep both.
    const int matched = trtest::addCompetition(db(), QStringLiteral("Games"), QStringLiteral("d"));
    db().exec(QStringLiteral("INSERT INTO categories(competition_id, category_id, category) VALUES (?, 'X', 'Old')"),
              {matched});
    db().exec(QStringLiteral("INSERT INTO championship_dance_names(competition_id, group_id, dance_id, name) "
                             "VALUES (?, 'C1', 1, 'Fling')"),
              {matched});
    struct Case {
        QString competition; // the competition line
        QStringList lines;    // the lines after it
        int badLine;
    };
    const QString fresh = QStringLiteral("1\t0\tNew\td");
    const QString same = QStringLiteral("1\t0\tgames\td");
    // A 16-field competitor line with id 1; the same line twice repeats a competitor id.
    const QString person = QStringLiteral("7\t1\tA\tB\tT\t\t\t\t\t\t\t\t\t\t\t");
    // The faults in order: a competitor id "x"; a mark "8O" with a letter O; a 10-field age group
    // line; a trophy group with no trophy before it; a repeated competitor; a trophy dance the
    // file doesn't list; a second competition line; a championship type "OO"; a 3-field
    // assignment; a 10-field competition line; a dance id "one"; an age "ten"; and a NUL in a
    // name.
    const std::vector<Case> cases{
        {fresh, {QStringLiteral("2\tC\tCat"), QStringLiteral("7\tx\tA\tB\tT\t\t\t\t\t\t\t\t\t\t\t")}, 3},
        {fresh, {QStringLiteral("9\tP1\t1\t12\t8O\t\t")}, 2},
        {fresh, {QStringLiteral("5\t1\tG1\tU10\tG\t3\tN\t\t\t")}, 2},
        {fresh, {QStringLiteral("2\tC\tCat"), QStringLiteral("13\tG1")}, 3},
        {fresh, {person, person}, 3},
        {fresh, {QStringLiteral("12\t1\tT"), QStringLiteral("15\tNo Such Dance")}, 3},
        {fresh, {QStringLiteral("1\t0\tAgain\td")}, 2},
        {fresh, {QStringLiteral("5\t1\tG1\tU10\tG\t3\tN\t\t\t\tOO\t\t\t\t")}, 2},
        {fresh, {QStringLiteral("8\tP1\t1")}, 2},
        {QStringLiteral("1\t0\tNew\td\tO\tR\tV\tT\ta\tb"), {}, 1},
        {same, {QStringLiteral("2\tC\tCat"), QStringLiteral("4\tC\tone\t1")}, 3},
        {same, {QStringLiteral("7\t1\tA\tB\tT\tten\t\t\t\t\t\t\t\t\t\t")}, 2},
        // A control character in a text (here a NUL in a name) would be stored out of sight.
        {fresh,
         {QStringLiteral("2\tC\tCat"),
          QStringLiteral("7\t1\tA") + QChar(0) + QStringLiteral("nn\tB\tT\t\t\t\t\t\t\t\t\t\t\t")},
         3},
    };
    // Taken once, before every case, so each refusal must leave all 17 tables exactly as they
    // were, including the matched competition's rows that a restore over it would clear first.
    const QStringList before = snapshot();
    for (const Case &c : cases) {
        QStringList lines{c.competition};
        lines << c.lines;
        const auto recs = records(lines);
        try {
            // For the `same` cases this is the matched competition's id, so a refusal must also
            // undo the clearing of its old rows.
            Restore_Competition(db(), recs, findMatchingCompetition(db(), recs).value_or(0));
            ADD_FAILURE() << "restored " << lines.join(QLatin1Char('/')).toStdString();
        } catch (const RestoreError &e) {
            // lineNo() and the "Line n: " prefix of message() must name the same line.
            EXPECT_EQ(e.lineNo(), c.badLine) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Line %1: ").arg(c.badLine))) << e.message().toStdString();
        }
        EXPECT_EQ(snapshot(), before) << lines.join(QLatin1Char('/')).toStdString();
    }
    // A record before the competition line, or no competition at all.
    EXPECT_THROW(competitionRecord(records({QStringLiteral("2\tC\tCat"), fresh})), RestoreError);
    EXPECT_THROW(competitionRecord(records({QStringLiteral(""), QStringLiteral("3\t1\tFling")})), RestoreError);
}

// Numbers no column can hold refuse the file: a cast past the range would
// store some other number (1e300 came back as the smallest 64-bit one).
TEST_F(Restore, OutOfRangeNumbersRefuseTheFileNamingTheLine) {
    const QString competition = QStringLiteral("1\t0\tNew\td");
    // The refused values are one past each edge the checks at the end keep: competitor ids and
    // ages past the 16-bit range (32768, -1e300), a negative age or fee, a fee of 1e400,
    // single-judge marks outside whole 0..100, three-judge marks of 101, -2 or -0.6, inf and nan,
    // dance ids past their range and prize counts past 32 bits.
    const struct {
        QString line;
        const char *column;
    } cases[] = {
        {QStringLiteral("7\t1e300\tA\tB\tT\t\t\t\t\t\t\t\t\t\t\t"), "competitor_id"},
        {QStringLiteral("7\t-1e300\tA\tB\tT\t\t\t\t\t\t\t\t\t\t\t"), "competitor_id"},
        {QStringLiteral("7\t32768\tA\tB\tT\t\t\t\t\t\t\t\t\t\t\t"), "competitor_id"},
        {QStringLiteral("7\t9223372036854775807\tA\tB\tT\t\t\t\t\t\t\t\t\t\t\t"), "competitor_id"},
        {QStringLiteral("7\t1\tA\tB\tT\t40000\t\t\t\t\t\t\t\t\t\t"), "age"},
        {QStringLiteral("7\t1\tA\tB\tT\t-1\t\t\t\t\t\t\t\t\t\t"), "age"},
        {QStringLiteral("7\t1\tA\tB\tT\t9\t-5\t\t\t\t\t\t\t\t\t"), "fee"},
        {QStringLiteral("10\tP1\t1\t12\t-99999999999"), "points_awarded1"},
        {QStringLiteral("10\tP1\t1\t12\t1e300"), "points_awarded1"},
        {QStringLiteral("10\tP1\t1\t12\t100.5"), "points_awarded1"},
        {QStringLiteral("10\tP1\t1\t12\t-1"), "points_awarded1"},
        {QStringLiteral("9\tP1\t1\t12\t101\t\t"), "points_awarded1"},
        {QStringLiteral("9\tP1\t1\t12\t\t-2\t"), "points_awarded2"},
        {QStringLiteral("9\tP1\t1\t12\t\t\t-0.6"), "points_awarded3"},
        {QStringLiteral("7\t1\tA\tB\tT\t9\t1e400\t\t\t\t\t\t\t\t\t"), "fee"},
        {QStringLiteral("9\tP1\t1\t12\tinf\t\t"), "points_awarded1"},
        {QStringLiteral("9\tP1\t1\t12\tnan\t\t"), "points_awarded1"},
        {QStringLiteral("10\tP1\t99999\t12\t80"), "dance_id"},
        {QStringLiteral("11\tP1\t1\t2147483648"), "no_prizes"},
        {QStringLiteral("8\tP1\t1\t1e19\t0"), "result_no"},
        {QStringLiteral("5\t1\tG1\tU10\tG\t-2147483649\tN"), "no_prizes"},
        {QStringLiteral("6\t1e300\tSmith\tJo"), "judge_id"},
        {QStringLiteral("3\t-32769\tFling"), "dance_id"},
    };
    // No case may change any table, not even by adding a dance.
    const QStringList before = snapshot();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const auto recs = records({competition, QStringLiteral("2\tC\tCat"), c.line});
        try {
            Restore_Competition(db(), recs, 0);
            ADD_FAILURE() << "restored";
        } catch (const RestoreError &e) {
            EXPECT_EQ(e.lineNo(), 3) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.column))) << e.message().toStdString();
        }
        EXPECT_EQ(snapshot(), before);
    }
    // The edges of the ranges are kept as they are: what the marks grids take
    // (a three-judge mark rounds to 0..100, or is a disqualification's -1).
    restore({competition, QStringLiteral("7\t-32768\tA\tB\tT\t32767\t1e300\t\t\t\t\t\t\t\t\t"),
             QStringLiteral("7\t1\tA\tB\tT\t0\t0\t\t\t\t\t\t\t\t\t"),
             QStringLiteral("11\tP1\t1\t2147483647"), QStringLiteral("10\tP1\t1\t1\t0"),
             QStringLiteral("10\tP1\t2\t1\t100"), QStringLiteral("9\tP1\t1\t1\t-1\t-0.5\t100.5")});
    // A double read back as text shows 1e300 as "1e+300", so the fee was stored as a real number,
    // not cut to an integer.
    EXPECT_EQ(rows(QStringLiteral("SELECT competitor_id, age, fee FROM competitors ORDER BY 1")),
              (QStringList{"-32768|32767|1e+300", "1|0|0"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT no_prizes FROM dance_no_prizes")), QStringList{"2147483647"});
    // Dancer 2 has no competitor line, yet the mark of 100 is still stored.
    EXPECT_EQ(rows(QStringLiteral("SELECT points_awarded1 FROM comp_judges_results ORDER BY 1")),
              (QStringList{"0", "100"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT points_awarded1, points_awarded2, points_awarded3 FROM judges_results")),
              QStringList{"-1|-0.5|100.5"});
}

// A backup restored over its own competition: same id and competitions row;
// old set-up, entries, marks, results and trophies gone; dance names kept.
TEST_F(Restore, MatchedCompetitionIsClearedAndRefilled) {
    // The competition the file matches, its venue set so the test can show a restore over it keeps
    // the stored competitions row rather than the file's.
    const int id = trtest::addCompetition(db(), QStringLiteral("Cowal's"), QStringLiteral("28 Aug"));
    db().exec(QStringLiteral("UPDATE competitions SET competition_venue = 'Dunoon' WHERE competition_id = ?"), {id});
    const int other = trtest::addCompetition(db(), QStringLiteral("Other"));
    // Both competitions get the same old rows, so the other one's can be compared after the
    // restore; each has two trophies with one group, dance and field value each.
    for (int c : {id, other}) {
        db().exec(QStringLiteral("INSERT INTO judges(competition_id, surname, forename) VALUES (?, 'Old', 'J')"), {c});
        db().exec(QStringLiteral("INSERT INTO competitors(competition_id, competitor_id, forename) VALUES (?, 1, 'O')"),
                  {c});
        db().exec(QStringLiteral("INSERT INTO highland_results(competition_id, group_id, competitor_id) "
                                 "VALUES (?, 'G', 1)"),
                  {c});
        for (const char *name : {"T1", "T2"}) {
            db().exec(QStringLiteral("INSERT INTO custom_reports(competition_id, name) VALUES (?, ?)"),
                      {c, QString::fromLatin1(name)});
            const qint64 t = db().lastInsertId();
            db().exec(QStringLiteral("INSERT INTO custom_reports_groups(id, group_id) VALUES (?, 'G')"), {t});
            db().exec(QStringLiteral("INSERT INTO custom_reports_dances(id, dance_id) VALUES (?, 1)"), {t});
            db().exec(QStringLiteral("INSERT INTO custom_reports_fields(id, fvalue) VALUES (?, 'v')"), {t});
        }
    }
    // Championship dance names are not in a backup, and this row must outlast the restore over its
    // competition.
    db().exec(QStringLiteral("INSERT INTO championship_dance_names(competition_id, group_id, dance_id, name) "
                             "VALUES (?, 'C1', 1, 'Fling')"),
              {id});
    // Rows of four tables for the other competition, taken before the restore so the comparison at
    // the end shows nothing of it was cleared.
    const QStringList otherBefore = [&] {
        QStringList s;
        for (const char *t : {"judges", "competitors", "highland_results", "custom_reports"})
            s << rows(QStringLiteral("SELECT * FROM %1 WHERE competition_id = ?").arg(QLatin1String(t)), {other});
        return s;
    }();

    // An 11-field competition line whose name differs only in letter case and whose venue differs;
    // it still matches, and the stored name and venue stay. The two "T1" trophy lines share a
    // name, and the field line "x" follows the second.
    const auto recs = records({QStringLiteral("1\t9\tcowal's\t28 Aug\tOrg\tR\tElsewhere\tT\tA\t\t\t"),
                               QStringLiteral("7\t5\tNew\tDancer\tT\t\t\t\t\t\t\t\t\t\t\t"),
                               QStringLiteral("6\t1\tNew\tJudge"), QStringLiteral("12\t1\tT1"),
                               QStringLiteral("12\t2\tT1"), QStringLiteral("14\tx")});
    // The date "28 Aug" agrees and the name differs only by case, so the stored competition is the
    // match.
    ASSERT_EQ(findMatchingCompetition(db(), recs), std::optional<int>(id));
    EXPECT_EQ(Restore_Competition(db(), recs, id), id);

    EXPECT_EQ(rows(QStringLiteral("SELECT competition_name, competition_venue FROM competitions WHERE "
                                  "competition_id = ?"),
                   {id}),
              QStringList{QStringLiteral("Cowal's|Dunoon")});
    EXPECT_EQ(rows(QStringLiteral("SELECT competitor_id, forename FROM competitors WHERE competition_id = ?"), {id}),
              QStringList{QStringLiteral("5|New")});
    EXPECT_EQ(rows(QStringLiteral("SELECT surname FROM judges WHERE competition_id = ?"), {id}),
              QStringList{QStringLiteral("New")});
    // highland_results is outside snapshot(), yet the matched competition's rows there are cleared
    // too.
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM highland_results WHERE competition_id = ?"), {id}).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM championship_dance_names WHERE competition_id = ?"), {id}),
              QStringList{QStringLiteral("Fling")});
    // Two trophies of one name stay two, each with its own rows.
    const QStringList trophies =
        rows(QStringLiteral("SELECT id FROM custom_reports WHERE competition_id = ? ORDER BY id"), {id});
    ASSERT_EQ(trophies.size(), 2);
    // The field value belongs to the trophy line just before it, the second "T1", so the first
    // trophy gets no fields.
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM custom_reports_fields WHERE id = ?"), {trophies[0]}).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT fvalue FROM custom_reports_fields WHERE id = ?"), {trophies[1]}),
              QStringList{QStringLiteral("x")});
    // The file has no trophy group lines, so both new trophies have none, and the old groups went
    // with the old trophies.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM custom_reports_groups g JOIN custom_reports r ON r.id = g.id "
                                  "WHERE r.competition_id = ?"),
                   {id}),
              QStringList{QStringLiteral("0")});
    QStringList otherAfter;
    for (const char *t : {"judges", "competitors", "highland_results", "custom_reports"})
        otherAfter << rows(QStringLiteral("SELECT * FROM %1 WHERE competition_id = ?").arg(QLatin1String(t)), {other});
    EXPECT_EQ(otherAfter, otherBefore);
    // Four field rows before (two trophies a competition), minus the matched competition's two,
    // plus the one "x": 3.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM custom_reports_fields")), QStringList{QStringLiteral("3")});
}

// Our id of one dance (or judge) being the file's id of another must not
// merge their rows.
TEST_F(Restore, CrossingIdsAreNotMerged) {
    // Our dance "B" takes the first free id; the file then uses that same number for its dance "A"
    // and the next number for its "B".
    const int b = addDance(QStringLiteral("B")); // 18 here
    const int other = trtest::addCompetition(db(), QStringLiteral("Other"));
    db().exec(QStringLiteral("INSERT INTO judges(competition_id, surname, forename) VALUES (?, 'X', 'X')"), {other});
    // The other competition's judge; the file's judge ids are it and the id after it, while the
    // restore's new judges take ids from firstJudge + 1 on.
    const int firstJudge = int(db().lastInsertId());
    const QString a = QString::number(b), bb = QString::number(b + 1);
    const QString j1 = QString::number(firstJudge), j2 = QString::number(firstJudge + 1);
    // If file ids were translated one after another rather than all from one map, the file's dance
    // 18 (A) would become our 19 and then be read again as the file's 19 (B); the checks show each
    // line's dance and judge keep their own identity.
    const int id = restore({QStringLiteral("1\t1\tCross\td"), QStringLiteral("2\tC\tCat"),
                            QStringLiteral("4\tC\t") + a + QStringLiteral("\t1"),
                            QStringLiteral("4\tC\t") + bb + QStringLiteral("\t2"),
                            QStringLiteral("8\tG\t") + a + QStringLiteral("\t1\t") + j1,
                            QStringLiteral("8\tG\t") + bb + QStringLiteral("\t2\t") + j2,
                            QStringLiteral("6\t") + j1 + QStringLiteral("\tFirst\tJ"),
                            QStringLiteral("6\t") + j2 + QStringLiteral("\tSecond\tJ"),
                            QStringLiteral("3\t") + a + QStringLiteral("\tA"),
                            QStringLiteral("3\t") + bb + QStringLiteral("\tB")});
    // The file's "A" is new to our list and added, so it takes the id after our "B"; the file's
    // "B" maps by name to ours.
    const QString danceA = db().scalar(QStringLiteral("SELECT dance_id FROM dances WHERE dance = 'A'")).toString();
    EXPECT_EQ(danceA, bb); // added after B
    EXPECT_EQ(rows(QStringLiteral("SELECT d.dance, c.orderby FROM category_dances c JOIN dances d ON d.dance_id = "
                                  "c.dance_id WHERE c.competition_id = ? ORDER BY c.orderby"),
                   {id}),
              (QStringList{QStringLiteral("A|1"), QStringLiteral("B|2")}));
    // Assignment 1 named the file's first judge and assignment 2 the second, and they stay so
    // though our id of "First" equals the file's id of "Second".
    EXPECT_EQ(rows(QStringLiteral("SELECT d.dance, j.surname FROM judges_results_judges r JOIN dances d ON d.dance_id "
                                  "= r.dance_id JOIN judges j ON j.judge_id = r.judge_id WHERE r.competition_id = ? "
                                  "ORDER BY r.result_no"),
                   {id}),
              (QStringList{QStringLiteral("A|First"), QStringLiteral("B|Second")}));
}

TEST_F(Restore, BackupThenRestoreGivesTheSameRowsUnderANewId) {
    // Fills one row or more in every table a backup holds, with a user dance, a name with an
    // apostrophe and a letter past ASCII, a -1 mark and decimal marks.
    const int src = trtest::addCompetition(db(), QStringLiteral("Round's Trip"), QStringLiteral("1 May"));
    const int user = addDance(QStringLiteral("Lilt Special"));
    // Runs SQL with bound values; several inserts name no columns, so their values follow the
    // tables' column order.
    auto exec = [&](const char *sql, tr::Params p) { db().exec(QString::fromUtf8(sql), p); };
    exec("INSERT INTO categories VALUES (?, 'C', 'Champ')", {src});
    exec("INSERT INTO category_dances VALUES (?, 'C', ?, 1)", {src, user});
    exec("INSERT INTO age_groups(competition_id, age_group, competition_group_id, category, no_prizes, split_overalls, "
         "split_ages, parent_group_id, championship_title, championship_type, no_overall_prizes, dancer_order, "
         "orderby, inc_t_fling) VALUES (?, 'Open', 'C1', 'C', 6, 'N', 'N', '', 'Title', 'O', 3, 'D', 2, 'N')",
         {src});
    exec("INSERT INTO competitors(competition_id, competitor_id, forename, surname, town, age, fee, group_id1, "
         "group_id2, custom1, postcode) VALUES (?, 7, 'Zoë', 'D''Arcy', 'Oban', 14, 12.5, 'C1', 'C2', 'x', 'AB1')",
         {src});
    exec("INSERT INTO competitor_groups VALUES (?, 7, 'C1')", {src});
    exec("INSERT INTO competitor_groups VALUES (?, 7, 'C2')", {src});
    exec("INSERT INTO judges(competition_id, surname, forename) VALUES (?, 'Ross', 'Ann')", {src});
    const qint64 judge = db().lastInsertId();
    exec("INSERT INTO judges_results_judges VALUES (?, 'C1', ?, 1, ?)", {src, user, judge});
    exec("INSERT INTO judges_results(competition_id, group_id, dance_id, competitor_id, points_awarded1, "
         "points_awarded2) VALUES (?, 'C1', ?, 7, 88.5, -1)",
         {src, user});
    exec("INSERT INTO comp_judges_results(competition_id, group_id, dance_id, competitor_id, points_awarded1) "
         "VALUES (?, 'C1', ?, 7, 91)",
         {src, user});
    exec("INSERT INTO dance_no_prizes VALUES (?, 'C1', ?, 4)", {src, user});
    exec("INSERT INTO custom_reports(competition_id, name) VALUES (?, 'Cup')", {src});
    const qint64 cup = db().lastInsertId();
    exec("INSERT INTO custom_reports_groups VALUES (?, 'C1')", {cup});
    exec("INSERT INTO custom_reports_fields VALUES (?, 'x')", {cup});
    exec("INSERT INTO custom_reports_dances VALUES (?, ?)", {cup, user});

    // What a competition holds, without its own ids.
    auto dump = [&](int c) {
        QStringList out;
        for (const char *sql :
             {"SELECT competition_name, competition_date FROM competitions WHERE competition_id = ?",
              "SELECT category_id, category FROM categories WHERE competition_id = ?",
              "SELECT category_id, dance_id, orderby FROM category_dances WHERE competition_id = ?",
              "SELECT age_group, competition_group_id, category, no_prizes, split_overalls, split_ages, "
              "parent_group_id, championship_title, championship_type, no_overall_prizes, dancer_order, orderby, "
              "inc_t_fling FROM age_groups WHERE competition_id = ?",
              "SELECT competitor_id, forename, surname, town, age, fee, group_id1, group_id2, custom1, postcode FROM "
              "competitors WHERE competition_id = ?",
              "SELECT competitor_id, group_id FROM competitor_groups WHERE competition_id = ? ORDER BY group_id",
              "SELECT j.surname, j.forename FROM judges j WHERE competition_id = ?",
              "SELECT r.group_id, r.dance_id, r.result_no, j.surname FROM judges_results_judges r JOIN judges j ON "
              "j.judge_id = r.judge_id WHERE r.competition_id = ?",
              "SELECT group_id, dance_id, competitor_id, points_awarded1, points_awarded2, points_awarded3 FROM "
              "judges_results WHERE competition_id = ?",
              "SELECT group_id, dance_id, competitor_id, points_awarded1 FROM comp_judges_results WHERE "
              "competition_id = ?",
              "SELECT group_id, dance_id, no_prizes FROM dance_no_prizes WHERE competition_id = ?",
              "SELECT r.name, g.group_id, f.fvalue, d.dance_id FROM custom_reports r JOIN custom_reports_groups g ON "
              "g.id = r.id JOIN custom_reports_fields f ON f.id = r.id JOIN custom_reports_dances d ON d.id = r.id "
              "WHERE r.competition_id = ?"})
            out << rows(QString::fromUtf8(sql), {c}).join(QLatin1Char(';'));
        return out;
    };
    // Taken before the backup, since the source is deleted below.
    const QStringList before = dump(src);
    const QString path = folder() + QStringLiteral("round.dmp");
    Backup_Competition(db(), src, path);
    // Deleting the source leaves no competition for findMatchingCompetition to find, so the
    // restore must make a new one with a new id.
    ASSERT_TRUE(tr::setup::deleteCompetition(db(), src));

    const auto recs = readBackupFile(path);
    ASSERT_FALSE(findMatchingCompetition(db(), recs).has_value());
    const int id = Restore_Competition(db(), recs, 0);
    EXPECT_NE(id, src);
    // User dance ids match between the dumps because the dance survives the deletion and the
    // restore finds it by name.
    EXPECT_EQ(dump(id), before);
    // Still one dance of this name: the restore reused the dance list's entry instead of adding a
    // second.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM dances WHERE dance = 'Lilt Special'")),
              QStringList{QStringLiteral("1")});
}

// Names in any script come back exactly; a file of Windows-1252 names keeps
// the classic bytes.
TEST_F(Restore, BackupThenRestoreKeepsEveryName) {
    // Each case's names are written as UTF-8 bytes in the source; classic says which encoding the
    // backup writer must choose for them.
    struct Case {
        const char *forename, *surname, *town; // UTF-8
        bool classic; // the file is Windows-1252 (else UTF-8)
    } const cases[] = {
        {"\xC5\x81ucja", "Wi\xC5\x9Bniewska", "Gda\xC5\x84sk", false},                       // Polish
        {"Pawe\xC5\x82", "Ko\xC5\x82odziej", "\xC5\x81\xC3\xB3" "d\xC5\xBA", false},          // Polish
        {"Ji\xC5\x99\xC3\xAD", "\xC4\x8C" "ern\xC3\xBD", "Ostrava", false},                   // Czech
        {"\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7", "\xCE\x9D\xCE\xAF\xCE\xBA\xCE\xBF\xCF\x85", "A", false}, // Greek
        {"Aoife", "\xC3\x93 S\xC3\xBAilleabh\xC3\xA1in", "Cork \xF0\x9F\x8F\xB4", false},       // an emoji in a town
        {"Ren\xC3\xA9" "e", "M\xC3\xBCller & Fils", "A & B", true},                           // Latin-1, "&"
        {"\xC5\x81ucja", "Wi\xC5\x9Bniewska", "A & B", false},
        {"A & B", "\xC3\x93 S\xC3\xBAilleabh\xC3\xA1in", "Cork", true},
        // In the code page, but as its bytes (C3 A9) UTF-8's "é": UTF-8.
        {"\xC3\x83\xC2\xA9", "Ross", "Perth", false},
        // As its bytes (C4 92) UTF-8's "Ē" too, but read as the older program's Windows-1252.
        {"K\xC3\x84\xE2\x80\x99S", "Zo\xC3\xAB", "\xE2\x82\xAC", true},
        {"ANDR\xC3\x89\xE2\x80\x99S", "Zo\xC3\xAB", "\xE2\x82\xAC", true},
        // In the code page, but as its bytes (E2 80 99) a quote only UTF-8 writes.
        {"\xC3\xA2\xE2\x82\xAC\xE2\x84\xA2", "Ross", "Perth", false},
    };
    // Every case creates, backs up, deletes and restores its own competition, and the restored
    // copy is deleted at the end, so no case can match another's competition.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.surname);
        const QString forename = QString::fromUtf8(c.forename), surname = QString::fromUtf8(c.surname),
                      town = QString::fromUtf8(c.town);
        // The competition's date is the town, so names also pass through the matching fields.
        const int src = trtest::addCompetition(db(), surname + QStringLiteral(" Games"), town);
        db().exec(QStringLiteral("INSERT INTO categories VALUES (?, 'H', ?)"), {src, town});
        db().exec(QStringLiteral("INSERT INTO age_groups(competition_id, age_group, competition_group_id, category, "
                                 "championship_title) VALUES (?, ?, ?, 'H', ?)"),
                  {src, forename, surname, town});
        db().exec(QStringLiteral("INSERT INTO competitors(competition_id, competitor_id, forename, surname, town, "
                                 "teacher, group_id1) VALUES (?, 1, ?, ?, ?, ?, ?)"),
                  {src, forename, surname, town, surname, surname});
        db().exec(QStringLiteral("INSERT INTO judges(competition_id, surname, forename) VALUES (?, ?, ?)"),
                  {src, surname, forename});
        db().exec(QStringLiteral("INSERT INTO custom_reports(competition_id, name) VALUES (?, ?)"), {src, town});
        // Every text column the case filled, read back for comparison after the restore.
        const auto dump = [&](int competition) {
            QStringList out;
            for (const char *sql :
                 {"SELECT competition_name, competition_date FROM competitions WHERE competition_id = ?",
                  "SELECT category_id, category FROM categories WHERE competition_id = ?",
                  "SELECT age_group, competition_group_id, championship_title FROM age_groups WHERE competition_id = ?",
                  "SELECT forename, surname, town, teacher, group_id1 FROM competitors WHERE competition_id = ?",
                  "SELECT surname, forename FROM judges WHERE competition_id = ?",
                  "SELECT name FROM custom_reports WHERE competition_id = ?"})
                out << rows(QString::fromUtf8(sql), {competition}).join(QLatin1Char(';'));
            return out;
        };
        const QStringList before = dump(src);
        // Confirms that the database stored the names the case asked for before comparing against
        // the restored copy.
        EXPECT_TRUE(before.join(QString()).contains(surname)); // the rows hold the names asked for

        const QString path = folder() + QStringLiteral("names.dmp");
        Backup_Competition(db(), src, path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        // Backup_Lines gives the text lines the file holds; in UTF-8, the file must be a
        // byte-order mark and then each line plus CR LF.
        const auto lines = Backup_Lines(db(), src);
        QByteArray utf8 = "\xEF\xBB\xBF";
        for (const QString &line : lines)
            utf8 += line.toUtf8() + "\r\n";
        // A classic file must equal encodeLines' Windows-1252 bytes exactly; any other must be the
        // UTF-8 form built above, mark included.
        EXPECT_EQ(bytes, c.classic ? tr::encodeLines(QStringList(lines.begin(), lines.end())) : utf8);
        ASSERT_TRUE(tr::setup::deleteCompetition(db(), src));

        const int id = Restore_Competition(db(), readBackupFile(path), 0);
        EXPECT_EQ(dump(id), before);
        // Deleting the restored copy leaves no competition of this name for the next case with the
        // same surname.
        ASSERT_TRUE(tr::setup::deleteCompetition(db(), id));
    }
}

// A competition of 12 competitors in 3 events with 20 single-judge and 8
// three-judge marks rows, backed up; its lines, as the file holds them.
class CutBackup : public Restore {
protected:
    // 3 events, 12 competitors (10 in U12, 2 in P1), 10 × 2 = 20 single-judge rows in U12 and 2 ×
    // 4 = 8 three-judge rows in P1: 28 marks rows in all.
    void SetUp() override {
        Restore::SetUp();
        id_ = trtest::addCompetition(db(), QStringLiteral("Cowal Gathering"), QStringLiteral("28 Aug"));
        auto exec = [&](const char *sql, const tr::Params &p) { db().exec(QString::fromUtf8(sql), p); };
        for (const char *code : {"U8", "U12", "P1"})
            exec("INSERT INTO age_groups(competition_id, age_group, competition_group_id, category, no_prizes) "
                 "VALUES (?, ?, ?, 'H', 6)",
                 {id_, code, code});
        // Every competitor has the same two names, whose letters are past ASCII, so the file has
        // such letters on many lines.
        for (int n = 1; n <= 12; ++n) {
            exec("INSERT INTO competitors(competition_id, competitor_id, forename, surname, group_id1) "
                 "VALUES (?, ?, '\xC5\x81ucja', 'Wi\xC5\x9Bniewska', ?)",
                 {id_, n, n <= 10 ? "U12" : "P1"});
            exec("INSERT INTO competitor_groups(competition_id, competitor_id, group_id) VALUES (?, ?, ?)",
                 {id_, n, n <= 10 ? "U12" : "P1"});
        }
        for (int n = 1; n <= 10; ++n)
            for (int dance : {1, 2})
                exec("INSERT INTO comp_judges_results(competition_id, group_id, dance_id, competitor_id, "
                     "points_awarded1) VALUES (?, 'U12', ?, ?, ?)",
                     {id_, dance, n, 70 + n});
        for (int n : {11, 12})
            for (int dance = 1; dance <= 4; ++dance)
                exec("INSERT INTO judges_results(competition_id, group_id, dance_id, competitor_id, points_awarded1, "
                     "points_awarded2, points_awarded3) VALUES (?, 'P1', ?, ?, 80, 81, 82)",
                     {id_, dance, n});
        // Three judges, two of them assigned, and a trophy.
        for (const char *surname : {"Grant", "Ross", "Munro"})
            exec("INSERT INTO judges(competition_id, surname, forename) VALUES (?, ?, 'Ann')", {id_, surname});
        // Judges get database ids, so the assignments look them up by surname; Munro is the third
        // judge, assigned to nothing.
        const QVariant grant = db().scalar(QStringLiteral("SELECT judge_id FROM judges WHERE surname = 'Grant'"));
        const QVariant ross = db().scalar(QStringLiteral("SELECT judge_id FROM judges WHERE surname = 'Ross'"));
        exec("INSERT INTO judges_results_judges(competition_id, group_id, dance_id, result_no, judge_id) "
             "VALUES (?, 'U12', 1, 0, ?)",
             {id_, grant});
        exec("INSERT INTO judges_results_judges(competition_id, group_id, dance_id, result_no, judge_id) "
             "VALUES (?, 'U12', 2, 0, ?)",
             {id_, ross});
        // One trophy with one group and one dance: 2 trophy details in the counts below.
        exec("INSERT INTO custom_reports(competition_id, name) VALUES (?, 'Best Dancer')", {id_});
        const QVariant trophy = db().lastInsertId();
        exec("INSERT INTO custom_reports_groups(id, group_id) VALUES (?, 'U12')", {trophy});
        exec("INSERT INTO custom_reports_dances(id, dance_id) VALUES (?, 1)", {trophy});
        path_ = folder() + QStringLiteral("cowal.dmp");
        Backup_Competition(db(), id_, path_);
        // whole_ holds the file's bytes exactly as written, which every cut below starts from.
        whole_ = trtest::fileBytes(path_);
    }
    // The file up to the end of the last line of `type` it holds (the CR LF
    // kept), and `more` lines of the next type after it.
    QByteArray cutAfter(int type, int more = 0) const {
        // Splitting on '\n' leaves each piece with its '\r', so adding 1 a piece puts the '\n'
        // back: lines of 10 bytes each (CR included), with last = 2 and more = 1, give end = 4 ×
        // 11 = 44, ending right after a line end.
        const QList<QByteArray> lines = whole_.split('\n');
        int end = 0, last = -1;
        // The last line whose type field equals `type`; the trailing tab keeps type 1 from
        // matching lines of type 10 to 15.
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(QByteArray::number(type) + '\t'))
                last = i;
        for (int i = 0; i <= last + more; ++i)
            end += int(lines[i].size()) + 1;
        return whole_.left(end);
    }
    int id_ = 0;
    QString path_;
    QByteArray whole_;
};

// Cut inside its last line, as a full disk or a stopped copy leaves it: the
// file is refused whole before anything is matched or written.
TEST_F(CutBackup, AFileCutInsideItsLastLineIsRefusedAndChangesNothing) {
    // Taken before any cut, to show that reading a cut file writes nothing.
    const QStringList before = snapshot();
    // "3\t15\tVillage Maid" cut to "3\t15\tVillage", and the file cut at 50 %.
    const QByteArray atVillage = whole_.left(whole_.indexOf("Village Maid") + 7);
    // Half the size, generally inside a line; the assert below makes sure the cut doesn't happen
    // to land just after a line end.
    const QByteArray half = whole_.left(whole_.size() / 2);
    ASSERT_NE(half.right(1), "\n");
    for (const QByteArray &cut : {atVillage, half}) {
        QFile f(path_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cut);
        f.close();
        // The refusal must come from reading the file, before any match or restore is tried.
        try {
            readBackupFile(path_);
            ADD_FAILURE() << "a cut file was read";
        } catch (const BackupError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("The file is incomplete: it was cut short inside line ")))
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(snapshot(), before);
    // A restore of the cut line would have added "Village" as a new dance, which snapshot() alone
    // would also show.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM dances WHERE dance = 'Village'")).toInt(), 0);
}

// Cut at a line end, the file reads; the question before it replaces the
// competition counts what it holds against what goes.
TEST_F(CutBackup, TheQuestionBeforeReplacingCountsTheFileAgainstTheCompetition) {
    // The competition as stored: 12 competitors, 3 events and 20 + 8 = 28 marks rows.
    const CompetitionContents stored = storedContents(db(), id_);
    EXPECT_EQ(stored.competitors, 12);
    EXPECT_EQ(stored.events, 3);
    EXPECT_EQ(stored.marksRows, 28);
    // Cuts at a line end still parse and still match the competition, and fileContents counts only
    // the lines kept: six competitor lines past the age groups give 6 competitors and no marks; 5
    // single-judge lines past the three-judge ones give 8 + 5 = 13 marks rows.
    const struct {
        const char *what;
        QByteArray bytes;
        qlonglong competitors, events, marksRows;
    } cases[] = {
        {"whole", whole_, 12, 3, 28},
        {"before the competitors", cutAfter(RecAgeGroup), 0, 3, 0},
        {"half the competitors", cutAfter(RecAgeGroup, 6), 6, 3, 0},
        {"three-judge marks, no others", cutAfter(RecJudgesResult), 12, 3, 8},
        {"some single-judge marks", cutAfter(RecJudgesResult, 5), 12, 3, 13},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto recs = parseBackup(c.bytes);
        ASSERT_EQ(findMatchingCompetition(db(), recs), std::optional<int>(id_));
        const CompetitionContents file = fileContents(recs);
        EXPECT_EQ(file.competitors, c.competitors);
        EXPECT_EQ(file.events, c.events);
        EXPECT_EQ(file.marksRows, c.marksRows);
    }
    // The question with the file cut one competitor line past the age groups: its counts are given
    // first, then the stored ones they replace, each with its details in a second list.
    EXPECT_EQ(continueQuestion(QStringLiteral("Cowal Gathering"), QStringLiteral("28 Aug"),
                               fileContents(parseBackup(cutAfter(RecAgeGroup, 1))), stored),
              QStringLiteral("A matching event has been found in the database: \r\nCowal Gathering 28 Aug\r\n"
                             "Continuing may delete data relating to that event.\r\n\r\n"
                             "The file holds 1 competitor, 3 events, 0 marks rows, 0 judges and 0 trophies, with 0 "
                             "categories, 0 category dances, 0 judge assignments, 0 prize overrides and 0 trophy "
                             "details.\r\nThey replace the 12 competitors, 3 events, 28 marks rows, 3 judges and 1 "
                             "trophy, with 0 categories, 0 category dances, 2 judge assignments, 0 prize overrides "
                             "and 2 trophy details, stored now.\r\nCheck-ins and calculated placings are not in a backup: a restore clears the "
                             "competition's, and each event must be placed again with Scrutineer."));
}

// A file that stops at a line end between its parts. Every backup holds the
// shared dance list after its marks and judges, so one without it, or
// without a judge it assigns, is refused before anything changes, over its
// competition and as a new one alike. One that stops before its trophies
// reads like a competition without any: restored, its counts (what the
// question shows first and the end tells) say so.
TEST_F(CutBackup, AFileCutBetweenItsPartsIsRefusedOrRestoredWholeWithItsCounts) {
    // The whole file minus its judge lines (type 6); each kept piece keeps its '\r', so lines
    // still end in CR LF.
    QByteArray withoutJudges;
    for (const QByteArray &line : whole_.split('\n'))
        if (!line.isEmpty() && !line.startsWith("6\t"))
            withoutJudges += line + '\n';
    // The number of complete lines in some bytes, which is the number of the last whole line.
    const auto lines = [](const QByteArray &b) { return int(b.count('\n')); };
    // The file ends right after its single-judge marks, before the judges and before the dance
    // list, and must be refused as missing the dance list.
    const QByteArray beforeJudges = cutAfter(RecCompJudgesResult);
    const QByteArray beforeDances = cutAfter(RecJudge);
    // The first line after the competitors is the first judge assignment, naming a judge this file
    // no longer holds.
    const int firstAssignment = lines(cutAfter(RecCompetitor)) + 1;
    // Cuts four bytes into the trophy name, inside a line, which parseBackup itself refuses.
    const QByteArray insideTrophy = whole_.left(whole_.indexOf("Best Dancer") + 4);
    const struct {
        const char *what;
        QByteArray bytes;
        QString refusal; // empty: restored
        CompetitionContents file;
    } cases[] = {
        {"inside a line", insideTrophy,
         QStringLiteral("The file is incomplete: it was cut short inside line %1, which has no line end.")
             .arg(lines(insideTrophy) + 1),
         {}},
        {"before the judges", beforeJudges,
         QStringLiteral("The file is incomplete: it was cut short after line %1, before the list of dances every "
                        "backup holds.")
             .arg(lines(beforeJudges)),
         {}},
        {"before the dance list", beforeDances,
         QStringLiteral("The file is incomplete: it was cut short after line %1, before the list of dances every "
                        "backup holds.")
             .arg(lines(beforeDances)),
         {}},
        {"without the judges it assigns", withoutJudges,
         QStringLiteral("The file is incomplete: line %1 names judge ").arg(firstAssignment), {}},
        {"before the trophies", cutAfter(RecDance), QString(), {12, 3, 28, 3, 0}},
        {"whole", whole_, QString(), {12, 3, 28, 3, 1}},
    };
    // The stored counts every case starts from: 12 competitors, 3 events, 28 marks rows, 3 judges,
    // 1 trophy.
    const CompetitionContents whole{12, 3, 28, 3, 1};
    for (const auto &c : cases) {
        // Each case is tried over the matched competition and as a new one; a refusal must change
        // nothing either way.
        for (const bool overIt : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (overIt ? ", over its competition" : ", as a new one"));
            // Shows the previous case, if restored over the competition, was put back whole.
            ASSERT_EQ(contentsText(storedContents(db(), id_)).toStdString(), contentsText(whole).toStdString());
            const QStringList before = snapshot();
            int restored = 0;
            try {
                // Inside the try, so a refusal from parsing, as for the cut inside a line, is
                // caught the same as one from the restore.
                const auto recs = parseBackup(c.bytes);
                ASSERT_EQ(findMatchingCompetition(db(), recs), std::optional<int>(id_));
                if (c.refusal.isEmpty()) { // what the question shows against the 12, 3, 28, 3 and 1 stored
                    EXPECT_EQ(contentsText(fileContents(recs)).toStdString(), contentsText(c.file).toStdString());
                }
                restored = Restore_Competition(db(), recs, overIt ? id_ : 0);
            } catch (const tr::Failure &e) {
                ASSERT_FALSE(c.refusal.isEmpty()) << e.what();
                EXPECT_TRUE(e.text().startsWith(c.refusal)) << e.what();
                EXPECT_EQ(snapshot(), before);
                continue;
            }
            ASSERT_TRUE(c.refusal.isEmpty()) << "restored";
            // The restore returns the matched id only when given it; given 0, it returns a new id.
            EXPECT_EQ(restored == id_, overIt);
            // What was stored must match what fileContents reported for the file, so the question
            // before a restore tells true counts; the file cut before its trophies restores with 0
            // trophies.
            EXPECT_EQ(contentsText(storedContents(db(), restored)).toStdString(), contentsText(c.file).toStdString());
            // The competition back as it was, for the next case.
            if (overIt)
                Restore_Competition(db(), parseBackup(whole_), id_);
        }
    }
}

// Every backup lists every built-in dance, which no one can delete: a file
// that stops at the end of any line of its dance list but the last misses
// one, and is refused before anything changes, over its competition and as
// a new one alike, naming the line it stops after.
TEST_F(CutBackup, AFileCutAtAnyLineEndOfItsDanceListIsRefused) {
    // Tries a cut at the end of each dance line, stopping before the first trophy line.
    const QList<QByteArray> lines = whole_.split('\n');
    int end = 0, cuts = 0;
    for (int i = 0; i < lines.size() && !lines[i].startsWith("12\t"); ++i) {
        end += int(lines[i].size()) + 1;
        // A cut after the list's last dance line keeps the whole list, so it is skipped, along
        // with every line of another type.
        if (!lines[i].startsWith("3\t") || lines[i + 1].startsWith("3\t") == false)
            continue; // not a dance line, or the list's last
        ++cuts;
        // Parsed once; each cut is tried over the competition and as a new one.
        const auto recs = parseBackup(whole_.left(end));
        ASSERT_EQ(findMatchingCompetition(db(), recs), std::optional<int>(id_));
        for (const bool overIt : {true, false}) {
            SCOPED_TRACE(testing::Message() << "cut after line " << i + 1 << (overIt ? ", over it" : ", as new"));
            const QStringList before = snapshot();
            try {
                Restore_Competition(db(), recs, overIt ? id_ : 0);
                ADD_FAILURE() << "restored";
            } catch (const RestoreError &e) {
                // The message names the line the file stops after, counted from 1.
                EXPECT_EQ(e.message(), QStringLiteral("The file is incomplete: it was cut short after line %1, "
                                                      "inside the list of dances every backup holds.")
                                           .arg(i + 1));
            }
            // checkBackup gives the same refusal without writing anything.
            EXPECT_THROW(checkBackup(recs), RestoreError);
            EXPECT_EQ(snapshot(), before);
        }
    }
    // The file lists only the built-in dances, so every dance line but the last is a cut: one
    // fewer than there are built-in dances.
    EXPECT_EQ(cuts, int(tr::db::builtInDances().size()) - 1);
}

// Whatever a backup writes, its restore takes back: every character the
// windows accept comes back as stored, and the control characters they
// refuse (U+0085 among them, from a database made elsewhere) as spaces.
TEST_F(Restore, BackupAndRestoreAgreeOnEveryCharacter) {
    // Every code point but the surrogates' halves, a block of 256 a name,
    // and characters from the planes beyond.
    std::vector<QString> names;
    // 256 blocks cover 0 to 0xFFFF; the 8 blocks from 0xD800 to 0xDFFF hold only surrogates and
    // come out empty, so 248 names are kept, and one name of characters past 0xFFFF makes 249.
    for (char32_t block = 0; block < 0x10000; block += 0x100) {
        QString name;
        for (char32_t c = block; c < block + 0x100; ++c)
            if (!QChar::isSurrogate(c))
                name += QChar(char16_t(c));
        if (!name.isEmpty())
            names.push_back(name);
    }
    names.push_back(QString::fromUcs4(U"\U00010000\U0001F389\U0001F3F4\U000E0067\U0010FFFD\U000F0000"));
    // Only characters of category Other_Control become a space; a surrogate pair is never of that
    // category, so characters past 0xFFFF pass unchanged.
    const auto expected = [](const QString &stored) {
        QString out = stored;
        for (QChar &c : out)
            if (c.category() == QChar::Other_Control)
                c = QLatin1Char(' ');
        return out;
    };
    // U+0085 is a control character, so the restored name holds two spaces ("Every  Character")
    // and the date "d ".
    const int src = trtest::addCompetition(db(), QStringLiteral("Every \u0085Character"), QStringLiteral("d\u0085"));
    db().exec(QStringLiteral("INSERT INTO categories VALUES (?, 'H', ?)"), {src, names[0]});
    db().exec(QStringLiteral("INSERT INTO judges(competition_id, surname, forename) VALUES (?, ?, ?)"),
              {src, names[1], QStringLiteral("A\u0085B")});
    // A trophy's name and custom values hold at most 100 characters.
    db().exec(QStringLiteral("INSERT INTO custom_reports(competition_id, name) VALUES (?, ?)"),
              {src, names[2].left(100)});
    const qint64 trophy = db().lastInsertId();
    db().exec(QStringLiteral("INSERT INTO custom_reports_fields(id, fvalue) VALUES (?, ?)"),
              {trophy, names[3].left(100)});
    // One competitor per name, ids 1 to 249, with the first two UTF-16 units of the name as
    // surname; the fixed town and notes carry "&" and letters past ASCII on every line.
    for (int i = 0; i < int(names.size()); ++i)
        db().exec(QStringLiteral("INSERT INTO competitors(competition_id, competitor_id, forename, surname, town, "
                                 "notes) VALUES (?, ?, ?, ?, ?, ?)"),
                  {src, i + 1, names[std::size_t(i)], names[std::size_t(i)].left(2),
                   QStringLiteral("\u0141\u00f3d\u017a A & B"), QStringLiteral("\u00d3 S\u00failleabh\u00e1in")});
    const QString path = folder() + QStringLiteral("every.dmp");
    Backup_Competition(db(), src, path);
    ASSERT_TRUE(tr::setup::deleteCompetition(db(), src));

    // The source was deleted, so no competition matches and the restore makes a new one.
    const auto recs = readBackupFile(path);
    ASSERT_FALSE(findMatchingCompetition(db(), recs).has_value());
    const int id = Restore_Competition(db(), recs, 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT competition_name || '|' || competition_date FROM competitions "
                                         "WHERE competition_id = ?"),
                          {id}),
              QStringLiteral("Every  Character|d "));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT category FROM categories WHERE competition_id = ?"), {id}),
              expected(names[0]));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT surname || '|' || forename FROM judges WHERE competition_id = ?"),
                          {id}),
              expected(names[1]) + QStringLiteral("|A B"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT r.name || '|' || f.fvalue FROM custom_reports r "
                                         "JOIN custom_reports_fields f ON f.id = r.id WHERE r.competition_id = ?"),
                          {id}),
              expected(names[2].left(100)) + QLatin1Char('|') + expected(names[3].left(100)));
    const auto restored = db().query(QStringLiteral("SELECT competitor_id, forename, surname, town, notes "
                                                    "FROM competitors WHERE competition_id = ? ORDER BY 1"),
                                     {id});
    // Rows come back ordered by competitor id, so row i holds names[i].
    ASSERT_EQ(restored.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        // The failure trace names the block by its first code point in hex.
        SCOPED_TRACE(QStringLiteral("block from U+%1").arg(uint(name.isEmpty() ? 0 : name[0].unicode()), 4, 16,
                                                              QLatin1Char('0')).toStdString());
        EXPECT_EQ(restored[i][1].toString(), expected(name));
        EXPECT_EQ(restored[i][2].toString(), expected(name.left(2)));
        EXPECT_EQ(restored[i][3].toString(), QStringLiteral("\u0141\u00f3d\u017a A & B"));
        EXPECT_EQ(restored[i][4].toString(), QStringLiteral("\u00d3 S\u00failleabh\u00e1in"));
    }
}

TEST_F(Restore, BackupFilesOfAFolderAreListed) {
    // The extension check is case-sensitive and looks at the name's end only: "b.DMP" and "f.dmp2"
    // fail, "e.dmp.dmp" and "g:h.dmp" pass, and a backslash after ".dmp" fails.
    for (const auto &[name, ok] : std::vector<std::pair<const char *, bool>>{
             {"a.dmp", true}, {"b.DMP", false}, {"c.dmp.txt", false}, {"d", false}, {"e.dmp.dmp", true},
             {"f.dmp2", false}, {"g:h.dmp", true}, {"dir\\x", false}, {"x.dmp\\y", false}}) {
        EXPECT_EQ(CheckFileExtension(QString::fromLatin1(name)), ok) << name;
    }
    const QString dir = folder() + QStringLiteral("Backup");
    // A folder named "sub.dmp" must not be listed as a backup file.
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/sub.dmp")));
    for (const char *name : {"a.dmp", "b.DMP", "c.dmp.txt", "d", "e.dmp.dmp"}) {
        QFile f(dir + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const auto files = List_Backup_Files(dir);
    // Only a.dmp and e.dmp.dmp are listed; a listed name drops only the final ".dmp", so
    // "e.dmp.dmp" shows as "e".
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, QStringLiteral("a"));
    EXPECT_EQ(files[1].name, QStringLiteral("e"));
    EXPECT_EQ(files[1].path, dir + QStringLiteral("/e.dmp.dmp"));
    // DirExists is true only for an existing folder: not for a file, an empty path or a missing
    // folder.
    EXPECT_TRUE(DirExists(dir));
    EXPECT_FALSE(DirExists(dir + QStringLiteral("/a.dmp")));
    EXPECT_FALSE(DirExists(QString()));
    EXPECT_FALSE(DirExists(dir + QStringLiteral("/missing")));
}

} // namespace

// A run of NUL bytes from a line's start over its line end (a disk that
// lost a block) makes one line of two, of no known type: in every section,
// the file is refused naming that line, never restored without the rows.
TEST_F(CutBackup, NulBytesAtALineStartRefuseTheFileNamingTheLineInEverySection) {
    // The lines past the file's byte-order mark, which stays.
    const qsizetype mark = whole_.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // The byte-order mark is kept in place and left out of the split, so `at` starts past it and
    // stays a byte offset in whole_.
    const QList<QByteArray> lines = whole_.mid(mark).split('\n');
    // Types already damaged; only the first line of each type is tried.
    std::set<int> seen;
    qsizetype at = mark;
    // Line i is damaged together with its line end and two bytes of the next line, so a following
    // line must exist; the last piece of the split is empty, and the bound keeps i at least two
    // from the end.
    for (int i = 0; i + 2 < lines.size(); at += lines[i].size() + 1, ++i) {
        // The type is the text before the first tab; toInt() gives 0 for none.
        const int type = lines[i].left(lines[i].indexOf('\t')).toInt();
        if (!seen.insert(type).second)
            continue;
        SCOPED_TRACE(lines[i].toStdString());
        QByteArray damaged = whole_;
        // NUL bytes replace line i (CR included), its LF and the next line's first two bytes,
        // turning two lines into one that starts with NUL.
        damaged.replace(at, lines[i].size() + 3, QByteArray(lines[i].size() + 3, '\0'));
        try {
            checkBackup(parseBackup(damaged));
            ADD_FAILURE() << "a damaged file was taken";
        } catch (const RestoreError &e) {
            // Must name the damaged line i + 1 and the control character's code, 0.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Line %1: the line is damaged: it holds a control "
                                                              "character (code 0)")
                                                   .arg(i + 1)))
                << e.message().toStdString();
        }
    }
    // The types of the fixture's lines the loop reached: it has no categories, category dances,
    // prize overrides or trophy field values, and the loop leaves out the file's last line.
    EXPECT_EQ(seen, (std::set<int>{1, 3, 5, 6, 7, 8, 9, 10, 12, 13}));
    // A type field that is no whole number is damage too; a later version's
    // whole-number type is skipped.
    for (const auto &[line, refused] :
         {std::pair{QByteArray("7x\t1\tAnn\r\n"), true}, std::pair{QByteArray(" 7\t1\tAnn\r\n"), true},
          std::pair{QByteArray("16\tfrom a later version\r\n"), false}}) {
        SCOPED_TRACE(line.toStdString());
        const QByteArray file = whole_ + line;
        const auto check = [&] { checkBackup(parseBackup(file)); };
        if (refused) {
            EXPECT_THROW(check(), RestoreError);
        } else {
            EXPECT_NO_THROW(check());
        }
    }
}

// A backup in Windows-1252 whose first part, cut short at a line end before
// its trophies, would happen to be valid UTF-8 ("É’" is C9 92) reads as the
// whole file does: each name byte for byte, and over its own competition
// the file finds it.
TEST_F(Restore, ABackupCutBeforeItsTrophiesReadsItsNamesAsTheWholeFileDoes) {
    // Both cases have a surname whose Windows-1252 bytes are in the file; the second case's
    // competition name also has a letter past ASCII.
    const struct {
        const char *what;
        QString competition, surname;
        bool windows1252;
    } cases[] = {
        {"a first name past ASCII that reads as UTF-8", QStringLiteral("ANDR\u00c9\u2019S Games"),
         QStringLiteral("ANDR\u00c9\u2019S"), true},
        {"a first name past ASCII that can't", QStringLiteral("Caf\u00e9 Games"), QStringLiteral("ANDR\u00c9\u2019S"),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int id = trtest::addCompetition(db(), c.competition, QStringLiteral("28 Aug"));
        db().exec(QStringLiteral("INSERT INTO competitors(competition_id, competitor_id, forename, surname) "
                                 "VALUES (?, 1, 'Ann', ?)"),
                  {id, c.surname});
        db().exec(QStringLiteral("INSERT INTO custom_reports(competition_id, name) VALUES (?, 'Caf\u00e9 Cup')"), {id});
        const QString path = folder() + QStringLiteral("cut.dmp");
        Backup_Competition(db(), id, path);
        const QByteArray whole = trtest::fileBytes(path);
        // Proves the writer chose Windows-1252 for this competition, which the test relies on.
        EXPECT_EQ(whole.contains(tr::encodeWindows1252(c.surname)), c.windows1252);
        // Keeps every byte up to and including the line end before the first trophy line, dropping
        // the trophies.
        const QByteArray cut = whole.left(whole.indexOf("\n12\t") + 1);
        ASSERT_LT(cut.size(), whole.size());

        const auto recs = parseBackup(cut);
        // The cut at a line end before the trophies passes the checks, since every part before it
        // is whole.
        checkBackup(recs);
        EXPECT_EQ(findMatchingCompetition(db(), recs), std::optional<int>(id));
        // The cut file must find its own competition and restore over it, keeping the
        // competition's name and the surname exact.
        EXPECT_EQ(Restore_Competition(db(), recs, id), id);
        EXPECT_EQ(rows(QStringLiteral("SELECT competition_name FROM competitions WHERE competition_id = ?"), {id}),
                  QStringList{c.competition});
        EXPECT_EQ(rows(QStringLiteral("SELECT surname FROM competitors WHERE competition_id = ?"), {id}),
                  QStringList{c.surname});
    }
}

// A UTF-8 backup (one name outside Windows-1252, so the writer chose UTF-8
// and its mark), with one byte past ASCII put in anywhere, its mark too:
// refused naming the line, or read with every name exact. Never read as
// Windows-1252 with every accented name changed, which over its own
// competition would match none and make a second.
TEST_F(Restore, AUtf8BackupWithOneStrayByteIsRefusedOrReadExactly) {
    // names[0] is the competition's name, the others are the surnames of competitors 1 to 3; per
    // the comment above, one name makes the writer use UTF-8.
    const QString names[] = {QStringLiteral("ANDR\u00c9\u2019S Games"), QStringLiteral("Bront\u00eb"),
                             QStringLiteral("\u00d3 S\u00failleabh\u00e1in"), QStringLiteral("Wi\u015bniewska")};
    const int id = trtest::addCompetition(db(), names[0], QStringLiteral("28 Aug"));
    for (int n = 1; n < 4; ++n)
        db().exec(QStringLiteral("INSERT INTO competitors(competition_id, competitor_id, forename, surname) "
                                 "VALUES (?, ?, 'A & B', ?)"),
                  {id, n, names[n]});
    const QString path = folder() + QStringLiteral("stray.dmp");
    Backup_Competition(db(), id, path);
    const QByteArray whole = trtest::fileBytes(path);
    // The test is about UTF-8 files, so it first checks for the mark and the name as UTF-8 bytes.
    ASSERT_TRUE(whole.startsWith("\xEF\xBB\xBF") && whole.contains(names[0].toUtf8())) << "written in UTF-8";
    int refused = 0;
    // Five stray byte values, each put in at every seventh offset, the mark's bytes included.
    for (const char stray : {'\x80', '\x92', '\xc3', '\xe9', '\xff'}) {
        for (qsizetype at = 0; at < whole.size(); at += 7) {
            SCOPED_TRACE(testing::Message() << "byte " << int(uchar(stray)) << " at " << at);
            QByteArray bytes = whole;
            bytes.insert(at, stray);
            BackupRecords recs;
            try {
                recs = parseBackup(bytes);
            } catch (const BackupError &e) {
                ++refused;
                // The line the byte went into: one more than the line ends before the offset.
                const int line = int(bytes.left(at).count('\n')) + 1;
                EXPECT_EQ(e.message().toStdString(),
                          QStringLiteral("The file is UTF-8 text, but line %1 holds bytes that are not UTF-8: the "
                                         "file is damaged (read in another encoding, every accented letter in it "
                                         "would change).")
                              .arg(line)
                              .toStdString());
                continue;
            }
            // Read: every name is as written, the one the byte landed in aside.
            int exact = 0;
            // Counts the fields equal to a whole name; a byte landing inside one name can change
            // only that one, so at least 3 of the 4 stay exact.
            for (const BackupRecord &r : recs)
                for (const QString &name : names)
                    exact += r.fields().contains(name) ? 1 : 0;
            EXPECT_GE(exact, 3);
        }
    }
    // At least one insertion must be refused, so the refusal path is tested too.
    EXPECT_GT(refused, 0);
}

// A damaged type field that reads as a whole number ("9" become "99") is
// skipped as a later version's record: the question and the closing
// message count it, with its line, and count what the competition holds
// beyond the five main kinds, kept marks rows apart from those the windows drop.
TEST_F(Restore, SkippedLinesAndEveryKindOfRowAreCounted) {
    const QStringList lines = {
        QStringLiteral("1\t1\tCowal Gathering\t28 Aug"),
        QStringLiteral("2\tSTD\tStandard"),
        QStringLiteral("4\tSTD\t1\t1"),
        QStringLiteral("5\t1\tP1\tPrimary\tSTD\t6\tN"),
        QStringLiteral("7\t1\t\u0141ucja\tWi\u015bniewska\tOban\t8\t5\t01/06\tP1\t\t\t\t\t\t\t"),
        QStringLiteral("7\t2\tA & B\tMacLeod\tOban\t8\t5\t01/06\t\t\t\t\t\t\t\t"),
        QStringLiteral("8\tP1\t1\t1\t1"),
        QStringLiteral("99\tP1\t1\t1\t70\t71\t72"),
        QStringLiteral("10\tP1\t1\t1\t80"),
        QStringLiteral("10\tP1\t1\t2\t75"),
        QStringLiteral("11\tP1\t1\t3"),
        QStringLiteral("6\t1\tSmith\tJean"),
    };
    // Two trophy details: the group line (13) and the dance line (15).
    const auto recs = records(lines + QStringList{QStringLiteral("12\t1\tBest Dancer"), QStringLiteral("13\tP1"),
                                                  QStringLiteral("15\tReel")});
    const SkippedLines skipped = skippedLines(recs);
    EXPECT_EQ(skipped.count, 1);
    EXPECT_EQ(skipped.firstLine, 8);
    const CompetitionContents file = fileContents(recs);
    const QString counts = QStringLiteral(
        "2 competitors, 1 event, 1 marks row, 1 judge and 1 trophy, with 1 category, 1 category dance, 1 judge "
        "assignment, 1 prize override and 2 trophy details");
    EXPECT_EQ((contentsText(file) + ", with " + detailsText(file)).toStdString(), counts.toStdString());
    // The dancer-2 marks row is counted in unkeptMarksRows, not in marksRows' 1.
    EXPECT_EQ(file.unkeptMarksRows, 1);
    const QString notes = QStringLiteral(
        "1 marks row %1 of a dancer not entered in the event, which the marks windows drop.\r\n"
        "One line of a type this program doesn't know (a later version's records, the first line 8) is skipped.\r\n");
    // The question against an empty stored competition must give the file's counts, the replaced
    // (zero) counts, and the notes for the dropped marks row and the skipped line.
    EXPECT_TRUE(continueQuestion("Cowal Gathering", "28 Aug", file, CompetitionContents{}, skipped)
                    .contains(QStringLiteral("The file holds ") + counts + QStringLiteral(".\r\nThey replace the ") +
                              contentsText(CompetitionContents{}) + ", with " + detailsText(CompetitionContents{}) +
                              ", stored now.\r\n" + notes.arg("in the file is")))
        << continueQuestion("Cowal Gathering", "28 Aug", file, CompetitionContents{}, skipped).toStdString();

    // The skipped line is not stored and the dropped marks row is, so what is stored matches the
    // counts the question gave.
    const int id = Restore_Competition(db(), recs, 0);
    const CompetitionContents stored = storedContents(db(), id);
    EXPECT_EQ((contentsText(stored) + ", with " + detailsText(stored)).toStdString(), counts.toStdString());
    EXPECT_EQ(stored.unkeptMarksRows, 1);
    // With true, the closing message states that a new competition was made, and it ends with the
    // kNotInBackup text.
    EXPECT_EQ(restoredMessage("Cowal Gathering", "28 Aug", stored, skipped, true).toStdString(),
              (QStringLiteral("Restored Cowal Gathering 28 Aug: ") + counts +
               ".\r\nNo competition stored had its name and date: it is a new competition.\r\n" +
               notes.arg("restored is") + QLatin1String(kNotInBackup))
                  .toStdString());
}

// A marks line repeated (the same event, as the database compares events,
// dance and dancer) is refused naming both lines before anything is
// written, so no marks table holds two rows for one dancer, dance and event.
TEST_F(Restore, AMarksLineRepeatedIsRefusedNamingItsLine) {
    const QStringList head = {
        QStringLiteral("1\t1\tCowal Gathering\t28 Aug"),
        QStringLiteral("5\t1\tP1\tPrimary\tSTD\t6\tN"),
        QStringLiteral("7\t1\tAnn\tRoss\tOban\t8\t5\t01/06\tP1\t\t\t\t\t\t\t"),
    };
    struct Repeat {
        const char *what;
        QString first, again;
    };
    // A repeat has the same event, dance and dancer, whatever its marks; the event "p1" is the
    // same as "P1" to the database.
    const Repeat repeats[] = {
        {"three-judge marks", "9\tP1\t1\t1\t70\t71\t72", "9\tP1\t1\t1\t70\t71\t72"},
        {"three-judge marks, other marks", "9\tP1\t2\t1\t70\t71\t72", "9\tP1\t2\t1\t60\t61\t62"},
        {"graded marks, the event in other case", "10\tP1\t1\t1\t80", "10\tp1\t1\t1\t80"},
    };
    for (const Repeat &r : repeats) {
        SCOPED_TRACE(r.what);
        const auto recs = records(head + QStringList{r.first, QStringLiteral("6\t1\tSmith\tJean"), r.again});
        const QStringList before = snapshot();
        try {
            checkBackup(recs);
            ADD_FAILURE() << "not refused";
        } catch (const RestoreError &e) {
            EXPECT_EQ(e.lineNo(), 6);
            EXPECT_TRUE(e.message().contains(QStringLiteral("line 4"))) << e.message().toStdString();
        }
        // Restoring the same records is refused too, and nothing is written.
        EXPECT_THROW(Restore_Competition(db(), recs, 0), RestoreError);
        EXPECT_EQ(snapshot(), before);
    }
    // Other dances, dancers, events and tables are rows of their own.
    const int id = restore(head + QStringList{QStringLiteral("9\tP1\t1\t1\t70\t71\t72"),
                                              QStringLiteral("9\tP1\t2\t1\t70\t71\t72"),
                                              QStringLiteral("10\tP1\t1\t1\t80"), QStringLiteral("9\tP2\t1\t1\t1\t1\t1"),
                                              QStringLiteral("6\t1\tSmith\tJean")});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM judges_results WHERE competition_id = ?"), {id}),
              QStringList{"3"});
}

// The first line at fault is the one named, whether it repeats an earlier
// line's marks row or holds a value that is no number, as a secretary
// mends the file from its top.
TEST_F(Restore, TheFirstFaultIsNamedWhetherARepeatOrABadValue) {
    const QStringList head = {
        QStringLiteral("1\t1\tCowal Gathering\t28 Aug"),
        QStringLiteral("5\t1\tP1\tPrimary\tSTD\t6\tN"),
        QStringLiteral("7\t1\tAnn\tRoss\tOban\t8\t5\t01/06\tP1\t\t\t\t\t\t\t"),
        QStringLiteral("10\tP1\t1\t1\t80"),
    };
    struct Case {
        const char *what;
        QStringList lines; // lines 5 and 6
        bool repeat;       // line 5 is refused as a repeat of line 4
    };
    const Case cases[] = {
        {"a repeat, then a bad value", {"10\tP1\t1\t1\t80", "10\tP1\t2\t1\tx"}, true},
        {"a bad value, then a repeat", {"10\tP1\t2\t1\tx", "10\tP1\t1\t1\t80"}, false},
        {"a repeat whose marks are no number", {"10\tP1\t1\t1\tx", "10\tP1\t2\t1\t80"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto recs = records(head + c.lines);
        // checkBackup and the restore itself must name the same line and the same fault.
        for (const bool writing : {false, true}) {
            try {
                // Casting to void gives both branches of the conditional the type void.
                writing ? void(Restore_Competition(db(), recs, 0)) : checkBackup(recs);
                ADD_FAILURE() << "not refused";
            } catch (const RestoreError &e) {
                EXPECT_EQ(e.lineNo(), 5);
                EXPECT_EQ(e.message().contains(QStringLiteral("on line 4 already")), c.repeat)
                    << e.message().toStdString();
            }
        }
    }
}

// Two of the file's dances that are one of ours (the same name) make their
// marks lines one row: refused naming the dance and dancer as each line
// writes them, never by our id, and the event as written ("%1" in it too).
TEST_F(Restore, ARepeatedMarksLineIsNamedByWhatTheLinesHold) {
    // The file's dances 30 and 31 both have our dance's name, so both map to it; the asserts keep
    // our id from being confused with either in the message.
    const int ours = addDance(QStringLiteral("Extra"));
    ASSERT_NE(ours, 30);
    ASSERT_NE(ours, 31);
    // "%1" in the event name shows the message inserts it as written, never as a format
    // placeholder.
    const auto recs = records({QStringLiteral("1\t1\tCowal Gathering\t28 Aug"),
                               QStringLiteral("5\t1\tP%1\tPrimary\tSTD\t6\tN"),
                               QStringLiteral("7\t1\tAnn\tRoss\tOban\t8\t5\t01/06\tP%1\t\t\t\t\t\t\t"),
                               QStringLiteral("10\tP%1\t30\t1\t80"), QStringLiteral("10\tP%1\t31\t1\t81"),
                               QStringLiteral("3\t30\tExtra"), QStringLiteral("3\t31\tExtra")});
    const QStringList before = snapshot();
    try {
        Restore_Competition(db(), recs, 0);
        ADD_FAILURE() << "not refused";
    } catch (const RestoreError &e) {
        EXPECT_EQ(e.lineNo(), 5);
        EXPECT_TRUE(e.message().contains(QStringLiteral("the marks of dancer 1 in dance 31 of the event \"P%1\" are "
                                                        "on line 4 already (as dance 30, the same dance here)")))
            << e.message().toStdString();
        // The message must not name the dance by our id.
        EXPECT_FALSE(e.message().contains(QStringLiteral("dance %1 ").arg(ours))) << e.message().toStdString();
    }
    EXPECT_EQ(snapshot(), before);
}

// Whether a marks row's dancer is entered in its event is decided by one
// rule on both sides of the restore's question, the database's: no letter
// differs by case ("ś" is "Ś"). So what the file is said to hold is what is
// stored.
TEST_F(Restore, TheFileAndTheStoredSideCountEventsByOneCaseRule) {
    // An event named like a person, U12 and OPN; the competitor is entered in the first two. Marks
    // lines write her event in capitals, in its own case, "UNDER 12", and "OPEN", which is not
    // hers.
    const QStringList lines = {
        QStringLiteral("1\t1\tCowal Gathering\t28 Aug"),
        QStringLiteral("5\t1\t\u0141ucja Wi\u015bniewska\tNamed\tSTD\t6\tN"),
        QStringLiteral("5\t1\tUnder 12\tU12\tSTD\t6\tN"),
        QStringLiteral("5\t1\tOpen\tOPN\tSTD\t6\tN"),
        QStringLiteral("7\t1\tAnn\tRoss\tOban\t8\t5\t01/06\t\u0141ucja Wi\u015bniewska\tUnder 12\t\t\t\t\t\t"),
        QStringLiteral("10\t\u0141UCJA WI\u015aNIEWSKA\t1\t1\t80"), // her event, in capitals
        QStringLiteral("10\t\u0141ucja Wi\u015bniewska\t2\t1\t81"),
        QStringLiteral("10\tUNDER 12\t1\t1\t82"), // the same event to the database
        QStringLiteral("10\tOPEN\t1\t1\t83"),     // not her event
    };
    // Written as a backup writes it, so the capital and small letters reach parseBackup exactly;
    // the assert below checks the record's field.
    const auto recs = records(lines, true);
    ASSERT_EQ(recs[5].field(1), QStringLiteral("\u0141UCJA WI\u015aNIEWSKA"));
    const CompetitionContents file = fileContents(recs);
    // Three marks rows are of events the dancer is entered in, the case ignored; the "OPEN" one is
    // not.
    EXPECT_EQ(file.marksRows, 3);
    EXPECT_EQ(file.unkeptMarksRows, 1);
    // Counting the stored rows after the restore must give the same split as counting the file.
    const CompetitionContents stored = storedContents(db(), Restore_Competition(db(), recs, 0));
    EXPECT_EQ(stored.marksRows, file.marksRows);
    EXPECT_EQ(stored.unkeptMarksRows, file.unkeptMarksRows);
}

namespace {

// A whole backup of one competition named `games` with `names` as its
// competitors' surnames (forename "A") and judges, its lines as written.
QStringList namesBackup(const QString &games, const QStringList &names) {
    // Competitor lines are 16 fields (type, id, "A", surname and 12 empty fields); judges follow
    // with the same ids and names, then the built-in dance list.
    QStringList lines{QStringLiteral("1\t1\t") + games + QStringLiteral("\t28 Aug")};
    for (int n = 0; n < names.size(); ++n)
        lines << QStringLiteral("7\t%1\tA\t").arg(n + 1) + names[n] + QStringLiteral("\t\t\t\t\t\t\t\t\t\t\t\t");
    for (int n = 0; n < names.size(); ++n)
        lines << QStringLiteral("6\t%1\t").arg(n + 1) + names[n] + QStringLiteral("\tA");
    const QStringList &builtIn = tr::db::builtInDances();
    for (int id = 1; id <= builtIn.size(); ++id)
        lines << QStringLiteral("3\t%1\t").arg(id) + builtIn[id - 1];
    return lines;
}

// UTF-8 bytes with an optional mark and a chosen line end, to build files as other writers wrote
// them.
QByteArray utf8Lines(const QStringList &lines, const char *mark, const char *end) {
    QByteArray out(mark);
    for (const QString &l : lines)
        out += l.toUtf8() + end;
    return out;
}

} // namespace

// Files as each writer wrote them, by their bytes: this program's previous
// version (UTF-8 without a mark), a text editor (the same, LF line ends),
// the older program (Windows-1252), and this version (a mark before UTF-8,
// Windows-1252 when that reads back); each restored name for name.
TEST_F(Restore, EveryWritersFileRestoresEveryNameAsWritten) {
    const struct {
        const char *names; // UTF-8, "|" between names
    } sets[] = {
        {"Zofia Wi\xC5\x9Bniewska"},
        {"J\xC3\xBCrgen M\xC3\xBCller"},
        {"Ay\xC5\x9F" "e \xC5\x9E" "ahin"},
        {"Ayd\xC4\xB1n"},
        {"\xC4\x86wik"},
        {"Zofia Wi\xC5\x9Bniewska|J\xC3\xBCrgen M\xC3\xBCller|Ay\xC5\x9F" "e \xC5\x9E" "ahin|Ayd\xC4\xB1n|\xC4\x86wik"},
        {"S\xC3\xB8ren \xC3\x98rsted|L\xC3\xA9" "a Fran\xC3\xA7oise|Erd\xC5\x91s|MU\xC3\x91OZ|SCHR\xC3\x96" "DER"},
        // Windows-1252's: the older program's names.
        {"K\xC3\x84\xE2\x80\x99S"},
        {"ANDR\xC3\x89\xE2\x80\x99S"},
        {"Zo\xC3\xAB \xC3\x86r\xC3\xB8sk\xC3\xB8" "bing"},
        {"O\xE2\x80\x99Neil"},
        {"Smith\xE2\x80\x93Jones"},
        {"K\xC3\x84\xE2\x80\x99S|ANDR\xC3\x89\xE2\x80\x99S|Zo\xC3\xAB \xC3\x86r\xC3\xB8sk\xC3\xB8" "bing|O\xE2\x80\x99Neil|"
         "Smith\xE2\x80\x93Jones"},
    };
    int games = 0;
    for (const auto &set : sets) {
        // Each set lists one name or several, split on "|".
        const QStringList names = QString::fromUtf8(set.names).split(QLatin1Char('|'));
        // A counter makes each set's competition name unique.
        const QString competition = QStringLiteral("Games %1 ").arg(++games) + names.first();
        const QStringList lines = namesBackup(competition, names);
        struct File {
            const char *writer;
            QByteArray bytes;
        };
        // This version's file from encodeLinesExactly, plus a UTF-8 file with its mark and CR LF.
        std::vector<File> files{{"this version", tr::encodeLinesExactly(lines)},
                                {"UTF-8 with its mark", utf8Lines(lines, "\xEF\xBB\xBF", "\r\n")}};
        // A Windows-1252 file is made only when every name fits that code page.
        const bool fits = std::all_of(names.begin(), names.end(), [](const QString &n) { return tr::fitsWindows1252(n); });
        if (fits)
            files.push_back({"the older program", tr::encodeLines(lines)});
        // The previous version and an editor wrote UTF-8 without a mark; the
        // older program's names came only in Windows-1252.
        const bool olderNames = QString::fromUtf8(set.names).contains(QStringLiteral("\u2019S")) ||
                                QString::fromUtf8(set.names).contains(QStringLiteral("Zo\u00eb")) ||
                                QString::fromUtf8(set.names).contains(QStringLiteral("\u2019N")) ||
                                QString::fromUtf8(set.names).contains(QStringLiteral("\u2013"));
        if (!olderNames) {
            files.push_back({"the previous version", utf8Lines(lines, "", "\r\n")});
            files.push_back({"a text editor", utf8Lines(lines, "", "\n")});
        }
        for (const File &f : files) {
            SCOPED_TRACE(testing::Message() << f.writer << ": " << set.names);
            int id = 0;
            try {
                // A refusal is recorded as a failure, and the loop goes on to the next file.
                id = Restore_Competition(db(), parseBackup(f.bytes), 0);
            } catch (const tr::Failure &e) {
                ADD_FAILURE() << e.what();
                continue;
            }
            EXPECT_EQ(rows(QStringLiteral("SELECT competition_name FROM competitions WHERE competition_id = ?"), {id}),
                      QStringList{competition});
            EXPECT_EQ(rows(QStringLiteral("SELECT surname FROM competitors WHERE competition_id = ? ORDER BY "
                                          "competitor_id"),
                           {id}),
                      names);
            EXPECT_EQ(rows(QStringLiteral("SELECT surname FROM judges WHERE competition_id = ? ORDER BY judge_id"),
                           {id}),
                      names);
            // Deleting each restored copy leaves the next file of the same set no competition to
            // match.
            ASSERT_TRUE(tr::setup::deleteCompetition(db(), id));
        }
    }
}

// A dance line names a built-in dance by its id: a changed byte in its
// name leaves its rows on it, and says so; a dance the list lacks is added
// and counted.
TEST_F(Restore, ABuiltInDanceKeepsItsRowsWhateverItsNameAndAnAddedDanceIsTold) {
    // Built-in dances are numbered from 1, so index 4 is dance 5.
    const QString sword = tr::db::builtInDances()[4]; // dance 5
    QString flipped = sword;
    // Changes the name's second character to 'x', so the file's dance 5 no longer matches the
    // built-in name.
    flipped[1] = QLatin1Char('x');
    const auto recs = records({rec({"1", "1", "Cowal", "28 Aug"}), rec({"2", "H", "Highland"}),
                               rec({"4", "H", "5", "1"}), rec({"4", "H", "18", "2"}),
                               rec({"5", "1", "U12", "Under 12", "H", "6", "N", "N"}),
                               rec({"7", "1", "A", "B", "", "", "", "", "U12", "", "", "", "", "", "", ""}),
                               rec({"10", "U12", "5", "1", "90"}), rec({"10", "U12", "18", "1", "80"}),
                               QStringLiteral("3\t5\t") + flipped, rec({"3", "18", "Lilt Special"}),
                               rec({"3", "19", "lilt special"})});
    const int dancesBefore = rows(QStringLiteral("SELECT count(*) FROM dances")).first().toInt();
    const DanceListChanges changes = danceListChanges(db(), recs);
    EXPECT_EQ(changes.added, 1);
    EXPECT_EQ(changes.firstAdded.name, QStringLiteral("Lilt Special"));
    // Dance 5 is taken by its id as our built-in dance, its file name being recorded as a rename.
    EXPECT_EQ(changes.renamed, 1);
    EXPECT_EQ(changes.firstRenamed.id, 5);
    EXPECT_EQ(changes.firstRenamed.name, flipped);
    EXPECT_EQ(changes.firstRenamed.ours, sword);
    // Restored as new; the marks of dance 5 stay on the built-in dance, so only one dance is added
    // to the list.
    const int id = Restore_Competition(db(), recs, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM dances")).first().toInt(), dancesBefore + 1);
    // Ordered by mark, highest first: 90 for dance 5 and 80 for the added dance.
    EXPECT_EQ(rows(QStringLiteral("SELECT d.dance FROM comp_judges_results m JOIN dances d ON d.dance_id = m.dance_id "
                                  "WHERE m.competition_id = ? ORDER BY m.points_awarded1 DESC"),
                   {id}),
              (QStringList{sword, QStringLiteral("Lilt Special")}));
    // The line numbers are those of the dance lines: 9 for dance 5 and 10 for the added dance.
    const QString told = QStringLiteral(
                             "1 dance of the file, not in the dance list, was added to it: \"Lilt Special\" (line 10)."
                             "\r\n1 built-in dance of the file has another name than in the dance list, and was "
                             "restored under its name there: dance 5 \"") +
                         flipped + QStringLiteral("\" (line 9), is \"") + sword + QStringLiteral("\".\r\n");
    EXPECT_TRUE(restoredMessage(QStringLiteral("Cowal"), QStringLiteral("28 Aug"), storedContents(db(), id), {},
                                true, changes)
                    .contains(told))
        << told.toStdString();
    // The question before a restore tells of the dance to be added, in present tense, with its
    // line.
    EXPECT_TRUE(continueQuestion(QStringLiteral("Cowal"), QStringLiteral("28 Aug"), fileContents(recs),
                                 storedContents(db(), id), {}, changes)
                    .contains(QStringLiteral("1 dance of the file is not in the dance list, and is added to it: "
                                             "\"Lilt Special\" (line 10).")));
    // Restored again over itself: nothing more is added.
    EXPECT_EQ(danceListChanges(db(), recs).added, 0);
}
