// Competitors: writing one with its events, the grid's storing rules,
// deletion, the cell checks and the search, against a real database.
#include "EntriesFixture.h"

#include "entries/Competitors.h"

#include <QSet>

namespace {

using namespace tr::entries;
using entriestest::dancer;

// Fixture over a temporary database holding two competitions, comp and other. Its helpers read
// back what the code under test wrote, and every read is filtered by competition, so a dancer with
// the same number in the other competition never satisfies a check.
class CompetitorsTest : public entriestest::Competition<trtest::TempDb> {
protected:
    // Fetches the whole competitors row for one competition and number. An empty optional means
    // there is no such row, which the tests use to prove that a renumbering or a deletion removed
    // it.
    std::optional<tr::Row> stored(int competition, int number) {
        return db().queryOne(QStringLiteral("SELECT * FROM competitors WHERE competition_id = ? AND competitor_id = ?"),
                             {competition, number});
    }
    // Runs a built query with its own bound parameters and keeps only the number cell of each row,
    // in the order the query returns them, so the search cases check ordering as well as
    // membership.
    QList<int> numbers(const CompetitorQuery &q) {
        QList<int> out;
        for (const auto &r : db().query(q.sql, q.params))
            out << r.at(ColNumber).toInt();
        return out;
    }
    // Each field of the stored competitor against its expected value (null: NULL).
    struct Expect {
        const char *field;
        // A null QVariant demands a NULL column, while an empty string demands a stored empty
        // text; both read as "" through toString, so only the null check below tells them apart.
        QVariant value;
    };
    // Checks each listed column of one competitor of comp. The ASSERT on a missing row ends only
    // this helper; the calling test carries on with the failure recorded.
    void expectStored(int number, std::initializer_list<Expect> expected) {
        const auto row = stored(comp, number);
        ASSERT_TRUE(row) << number;
        for (const Expect &e : expected) {
            const QVariant got = (*row)[QLatin1String(e.field)];
            // Compared before the text because QVariant::toString turns NULL and an empty string
            // alike into "", which on its own would let a NULL pass for "" and the other way
            // round.
            EXPECT_EQ(got.isNull(), e.value.isNull()) << e.field;
            EXPECT_EQ(got.toString(), e.value.toString()) << e.field;
        }
    }
};

} // namespace

// Four event cells are given: "u12", an empty one, "U14" and "U12". Entries are made
// case-insensitively and upper-cased, so both spellings of U12 collapse into one entry and the
// empty cell yields none, while the group columns keep each value as given.
TEST_F(CompetitorsTest, SavingWritesTheCompetitorAndOneEntryPerDistinctEvent) {
    CompetitorRecord r = dancer(7, QStringLiteral("Mairi"), QStringLiteral("O'Neill"),
                                {QStringLiteral("u12"), QString(), QStringLiteral("U14"), QStringLiteral("U12")});
    // Index 4 is the fifth event column, read back below as group_id5.
    r.groups[4] = QVariant(); // NULL column
    // Halves round to the even neighbour: 12.5 lies between 12 and 13 and is stored as 12, the
    // same rule toWholeNumber16 follows further down.
    r.age = QStringLiteral("12.5");
    // The fee is given as text and read back as the number 12.5.
    r.fee = QStringLiteral("12.50");
    r.town = QStringLiteral("Oban");
    r.txnid = QStringLiteral("TX1");
    saveCompetitor(db(), comp, r);

    const auto row = stored(comp, 7);
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["surname"].toString(), QStringLiteral("O'Neill")); // one apostrophe, as typed
    EXPECT_EQ((*row)["age"].toInt(), 12);                                // a half to the even neighbour
    EXPECT_DOUBLE_EQ((*row)["fee"].toDouble(), 12.5);
    EXPECT_EQ((*row)["group_id1"].toString(), QStringLiteral("u12")); // stored as the caller gave it
    // The empty second event cell is stored as an empty string, not NULL, unlike the null fifth
    // cell checked next.
    EXPECT_EQ((*row)["group_id2"].toString(), QString());
    EXPECT_FALSE((*row)["group_id2"].isNull());
    EXPECT_TRUE((*row)["group_id5"].isNull());
    // A plain save leaves registered NULL; the record carries no registration of its own.
    EXPECT_TRUE((*row)["registered"].isNull());
    EXPECT_EQ((*row)["txnid"].toString(), QStringLiteral("TX1"));
    // One entry per event, upper-cased; a code in two columns is one entry.
    EXPECT_EQ(groupsOf(comp, 7), (QStringList{QStringLiteral("U12"), QStringLiteral("U14")}));
}

// Competitor numbers are unique within a competition only. A clash throws DbError, and the refused
// save adds neither its details nor its event.
TEST_F(CompetitorsTest, ADuplicateNumberIsRefusedAndChangesNothing) {
    saveCompetitor(db(), comp, dancer(7, QStringLiteral("A"), QStringLiteral("First"), {QStringLiteral("U12")}));
    saveCompetitor(db(), other, dancer(7, QStringLiteral("B"), QStringLiteral("Elsewhere"))); // other competition: fine
    EXPECT_THROW(saveCompetitor(db(), comp, dancer(7, QStringLiteral("C"), QStringLiteral("Second"),
                                                   {QStringLiteral("U14")})),
                 tr::DbError);
    // Column 2 of the stored row still holds the first save's forename "A", so the refused record
    // "C" overwrote nothing.
    EXPECT_EQ(stored(comp, 7)->at(2).toString(), QStringLiteral("A"));
    // U14 from the refused record never became an entry, so the competitor row and its entries are
    // written together or not at all.
    EXPECT_EQ(groupsOf(comp, 7), QStringList{QStringLiteral("U12")});
}

TEST_F(CompetitorsTest, ReplacingTakesTheNewDetailsAndEventsButKeepsTheRegistration) {
    CompetitorRecord old = dancer(3, QStringLiteral("A"), QStringLiteral("Old"), {QStringLiteral("U12")});
    old.teacher = QStringLiteral("Gray");
    old.txnid = QStringLiteral("PAY1");
    saveCompetitor(db(), comp, old);
    // The registration is set directly because saveCompetitor never writes it, so the replace
    // below can be seen to keep it.
    db().exec(QStringLiteral("UPDATE competitors SET registered = 1 WHERE competitor_id = 3"));
    // With SaveMode::Replace an existing number is overwritten instead of refused as in the plain
    // save.
    saveCompetitor(db(), comp, dancer(3, QStringLiteral("B"), QStringLiteral("New"), {QStringLiteral("U14")}),
                   SaveMode::Replace);
    // There is still a single row for the competition: the record replaced number 3 instead of
    // being added beside it.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitors WHERE competition_id = ?"), {comp}).toInt(), 1);
    EXPECT_EQ(stored(comp, 3)->at(3).toString(), QStringLiteral("New"));
    EXPECT_TRUE((*stored(comp, 3))["teacher"].isNull()) << "every field comes from the new record";
    // Only the check-in desk writes the registration; the payment reference stays when none is given.
    EXPECT_EQ((*stored(comp, 3))["registered"].toInt(), 1);
    // The new record gives no payment reference, so the stored PAY1 survives even though every
    // other field, such as the teacher, was taken from the new record.
    EXPECT_EQ((*stored(comp, 3))["txnid"].toString(), QStringLiteral("PAY1"));
    // The entries follow the new record: U12 is gone and U14 is the only one.
    EXPECT_EQ(groupsOf(comp, 3), QStringList{QStringLiteral("U14")});

    // A number not stored yet is inserted, unregistered.
    saveCompetitor(db(), comp, dancer(4, QStringLiteral("C"), QStringLiteral("Four")), SaveMode::Replace);
    // The same mode inserts a number not yet stored, with registered NULL as after a plain save.
    EXPECT_TRUE((*stored(comp, 4))["registered"].isNull());
}

// Each case spoils one field of an otherwise valid record with one event. The save must throw and
// leave both competitors and competitor_groups empty, so no entry is written ahead of a competitor
// row that then fails.
TEST_F(CompetitorsTest, BadValuesAreRefusedWithoutAPartialWrite) {
    struct Case {
        const char *what;
        int number;
        QVariant age;
        QVariant fee;
        QVariant notes;
    };
    // The 16-bit cases sit outside -32768..32767, with 40000 above and -40000 below. The notes
    // case is 101 characters, one more than the longest accepted. The age of 40000 is passed as a
    // number, not text, so the range is checked for both kinds of input.
    const Case cases[] = {
        {"age not a number", 1, QStringLiteral("ten"), QVariant(), QVariant()},
        {"fee not a number", 1, QVariant(), QStringLiteral("12,50x"), QVariant()},
        {"fee infinite", 1, QVariant(), QStringLiteral("inf"), QVariant()},
        {"number above 16 bits", 40000, QVariant(), QVariant(), QVariant()},
        {"number below 16 bits", -40000, QVariant(), QVariant(), QVariant()},
        {"notes too long", 1, QVariant(), QVariant(), QString(101, QLatin1Char('x'))},
        // Every way in keeps the columns' ranges, which a restore checks again.
        {"age above its range", 1, 40000, QVariant(), QVariant()},
        {"age below its range", 1, QStringLiteral("-1"), QVariant(), QVariant()},
        {"fee below its range", 1, QVariant(), -5.0, QVariant()},
        {"notes with a NUL", 1, QVariant(), QVariant(), QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
    };
    for (const Case &c : cases) {
        CompetitorRecord r = dancer(c.number, QStringLiteral("A"), QStringLiteral("B"), {QStringLiteral("U12")});
        r.age = c.age;
        r.fee = c.fee;
        r.notes = c.notes;
        // The record differs per case only in number, age, fee and notes, so a throw here comes
        // from that case's value.
        EXPECT_THROW(saveCompetitor(db(), comp, r), tr::DbError) << c.what;
        // Checked after every case, not once at the end, so a partial write from any one case is
        // reported under that case's own name.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitor_groups")).toInt(), 0) << c.what;
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitors")).toInt(), 0) << c.what;
    }
}

// updateCompetitor rebuilds the entries from the record alone. The stray entry inserted by hand,
// U10 and U16 are all dropped, and "u14" is upper-cased. Registered and txnid are kept as stored.
TEST_F(CompetitorsTest, WritingBackRebuildsTheEntriesAndLeavesRegistrationAlone) {
    saveCompetitor(db(), comp,
                   dancer(5, QStringLiteral("A"), QStringLiteral("B"),
                          {QStringLiteral("U10"), QStringLiteral("U12"), QStringLiteral("U16")}));
    // An entry with no matching event column, written straight into competitor_groups.
    db().exec(QStringLiteral("INSERT INTO competitor_groups VALUES (?, 5, 'STRAY')"), {comp});
    // registered is set to 0, not left NULL, so the checks below can tell a kept 0 from one reset
    // to NULL.
    db().exec(QStringLiteral("UPDATE competitors SET registered = 0, txnid = 'T9' WHERE competitor_id = 5"));

    CompetitorRecord r = dancer(5, QStringLiteral("A"), QStringLiteral("B"), {QStringLiteral("U12"), QStringLiteral("u14")});
    updateCompetitor(db(), comp, 5, r);
    EXPECT_EQ(groupsOf(comp, 5), (QStringList{QStringLiteral("U12"), QStringLiteral("U14")}));
    const auto row = stored(comp, 5);
    EXPECT_EQ((*row)["registered"].toInt(), 0);
    EXPECT_FALSE((*row)["registered"].isNull());
    EXPECT_EQ((*row)["txnid"].toString(), QStringLiteral("T9"));
    // The old third event, U16, is cleared because the record has only two event cells.
    EXPECT_TRUE((*row)["group_id3"].isNull());
}

// Renumbering moves the entries from the old number to the new one. Renumbering onto a number
// already stored in the competition throws and leaves both dancers' entries as they were. Once 5
// has been renumbered away, writing back to 5 throws instead of inserting it.
TEST_F(CompetitorsTest, ANewNumberTakesTheEntriesAlongAndADuplicateChangesNothing) {
    saveCompetitor(db(), comp, dancer(5, QStringLiteral("A"), QStringLiteral("Five"), {QStringLiteral("U12")}));
    saveCompetitor(db(), comp, dancer(6, QStringLiteral("B"), QStringLiteral("Six"), {QStringLiteral("U14")}));

    // Renumbering onto a stored number fails whole.
    EXPECT_THROW(updateCompetitor(db(), comp, 5, dancer(6, QStringLiteral("A"), QStringLiteral("Five"),
                                                        {QStringLiteral("U16")})),
                 tr::DbError);
    EXPECT_EQ(groupsOf(comp, 5), QStringList{QStringLiteral("U12")});
    EXPECT_EQ(groupsOf(comp, 6), QStringList{QStringLiteral("U14")});

    // Number 5 is written back as 9: the row and its U12 entry move, and nothing remains under 5.
    updateCompetitor(db(), comp, 5, dancer(9, QStringLiteral("A"), QStringLiteral("Five"), {QStringLiteral("U12")}));
    EXPECT_FALSE(stored(comp, 5));
    EXPECT_TRUE(stored(comp, 9));
    EXPECT_TRUE(groupsOf(comp, 5).isEmpty());
    EXPECT_EQ(groupsOf(comp, 9), QStringList{QStringLiteral("U12")});

    // A competitor no longer stored can't be written back.
    EXPECT_THROW(updateCompetitor(db(), comp, 5, dancer(5, QStringLiteral("A"), QStringLiteral("B"))), tr::DbError);
}

// Every table that competitorResultTables lists is renumbered with the dancer, in comp only; the
// same number in other keeps its rows. A renumbering onto a number that already has results is
// refused whole.
TEST_F(CompetitorsTest, ARenumberedDancerTakesItsMarksAndResultsAlong) {
    saveCompetitor(db(), comp, dancer(5, QStringLiteral("A"), QStringLiteral("Five"), {QStringLiteral("U12")}));
    saveCompetitor(db(), other, dancer(5, QStringLiteral("B"), QStringLiteral("Elsewhere")));
    QStringList tables = competitorResultTables();
    // Entries are checked through groupsOf, and the loop below inserts only the competition and
    // number columns, so competitor_groups is left out of it.
    tables.removeAll(QStringLiteral("competitor_groups"));
    for (const QString &t : tables)
        for (int c : {comp, other})
            db().exec(QStringLiteral("INSERT INTO %1 (competition_id, competitor_id) VALUES (?, 5)").arg(t), {c});
    // Counts the rows in table t for competition c and number n.
    const auto count = [&](const QString &t, int c, int n) {
        return db()
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE competition_id = ? AND competitor_id = ?").arg(t),
                    {c, n})
            .toInt();
    };

    updateCompetitor(db(), comp, 5, dancer(9, QStringLiteral("A"), QStringLiteral("Five"), {QStringLiteral("U12")}));
    for (const QString &t : tables) {
        // Each table's row for 5 in comp has moved to 9, and none is left behind.
        EXPECT_EQ(count(t, comp, 5), 0) << t.toStdString() << ": nothing left for a dancer no longer there";
        EXPECT_EQ(count(t, comp, 9), 1) << t.toStdString();
        // The same number in the other competition is untouched.
        EXPECT_EQ(count(t, other, 5), 1) << t.toStdString();
    }

    // Results already held under the new number are never merged in: the whole write-back is refused.
    db().exec(QStringLiteral("INSERT INTO comp_judges_results (competition_id, competitor_id) VALUES (?, 12)"), {comp});
    // The throw must leave row 9, its U12 entry and its rows in every table exactly as they were.
    EXPECT_THROW(updateCompetitor(db(), comp, 9, dancer(12, QStringLiteral("A"), QStringLiteral("Five"))), tr::DbError);
    EXPECT_TRUE(stored(comp, 9));
    EXPECT_FALSE(stored(comp, 12));
    EXPECT_EQ(groupsOf(comp, 9), QStringList{QStringLiteral("U12")});
    for (const QString &t : tables)
        EXPECT_EQ(count(t, comp, 9), 1) << t.toStdString();
}

// Deleting number 4 in comp clears its row, its entries and its rows in every listed table. Number
// 8 in comp and number 4 in other keep theirs.
TEST_F(CompetitorsTest, DeletingRemovesTheDancersResultsMarksAndEntriesOnly) {
    saveCompetitor(db(), comp, dancer(4, QStringLiteral("A"), QStringLiteral("Gone"), {QStringLiteral("U12")}));
    saveCompetitor(db(), comp, dancer(8, QStringLiteral("B"), QStringLiteral("Stays"), {QStringLiteral("U12")}));
    saveCompetitor(db(), other, dancer(4, QStringLiteral("C"), QStringLiteral("Elsewhere"), {QStringLiteral("U12")}));
    const QStringList tables = competitorResultTables();
    for (const QString &t : tables) {
        // competitor_groups already has one U12 entry per saved dancer, so it is skipped when
        // inserting but still counted below.
        if (t == QLatin1String("competitor_groups"))
            continue;
        // Rows for numbers 4 and 8 in both competitions, giving each table one row per dancer.
        for (int c : {comp, other})
            for (int n : {4, 8})
                db().exec(QStringLiteral("INSERT INTO %1 (competition_id, competitor_id) VALUES (?, ?)").arg(t), {c, n});
    }
    deleteCompetitor(db(), comp, 4);
    for (const QString &t : tables) {
        const auto count = [&](int c, int n) {
            return db()
                .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE competition_id = ? AND competitor_id = ?").arg(t),
                        {c, n})
                .toInt();
        };
        EXPECT_EQ(count(comp, 4), 0) << t.toStdString();
        // One row remains for 8 in every table, including competitor_groups, where that row is the
        // U12 entry saved above.
        EXPECT_EQ(count(comp, 8), 1) << t.toStdString();
        EXPECT_EQ(count(other, 4), 1) << t.toStdString();
    }
    EXPECT_FALSE(stored(comp, 4));
    EXPECT_TRUE(stored(other, 4));
    // Guards the loop above: the list must name at least this results table, so the checks cannot
    // pass on an empty list.
    EXPECT_TRUE(tables.contains(QStringLiteral("comp_judges_results")));
}

TEST_F(CompetitorsTest, NewRowsAndWrittenBackRowsFollowTheirCaseRules) {
    // Columns 1..24 of a grid row.
    QStringList cells(GridColumnCount);
    // Cells not set below stay null strings, so every other column reads as empty.
    cells[ColNumber] = QStringLiteral("21");
    cells[ColForename] = QStringLiteral("anna");
    cells[ColSurname] = QStringLiteral("mcrae");
    cells[ColAge] = QStringLiteral("9");
    cells[ColAddress1] = QStringLiteral("1 high st");
    cells[ColTown] = QStringLiteral("oban");
    cells[ColPostcode] = QStringLiteral("pa34");
    cells[ColFee] = QStringLiteral("5");
    cells[ColDateReceived] = QStringLiteral("1 may");
    cells[ColTeacher] = QStringLiteral("miss gray");
    cells[ColNotes] = QStringLiteral("late");
    cells[ColCustom1] = QStringLiteral("club a");
    // ColCustom1 + 3 is the fourth custom column, stored as custom4.
    cells[ColCustom1 + 3] = QStringLiteral("field four");
    cells[ColGroup1] = QStringLiteral("u12");

    // A new row follows its own case rules. The date, teacher and custom fields are upper-cased,
    // while names, address, town, postcode and notes are stored as typed. Empty custom and event
    // cells become NULL, but an empty second address line is stored as an empty string.
    saveCompetitor(db(), comp, recordFromNewRow(cells));
    expectStored(21, {
                         {"forename", QStringLiteral("anna")},     {"address1", QStringLiteral("1 high st")},
                         {"address2", QStringLiteral("")},          {"town", QStringLiteral("oban")},
                         {"postcode", QStringLiteral("pa34")},      {"date_received", QStringLiteral("1 MAY")},
                         {"teacher", QStringLiteral("MISS GRAY")}, {"notes", QStringLiteral("late")},
                         {"custom1", QStringLiteral("CLUB A")},    {"custom2", QVariant()},
                         {"custom4", QStringLiteral("FIELD FOUR")}, {"group_id1", QStringLiteral("U12")},
                         {"group_id2", QVariant()},
                     });
    EXPECT_EQ(groupsOf(comp, 21), QStringList{QStringLiteral("U12")});

    // A write-back from recordFromStoredRow upper-cases the date, the notes, the first custom
    // field and the events. It keeps the teacher and the fourth custom field as typed, and stores
    // an empty second address line as NULL.
    cells[ColAddress2] = QString(); // empty: NULL on write-back
    cells[ColTeacher] = QStringLiteral("miss gray");
    cells[ColCustom1 + 3] = QStringLiteral("field four");
    // The event moves from the first to the second column, so group_id1 becomes NULL and the only
    // entry left is U14.
    cells[ColGroup1] = QString();
    cells[ColGroup1 + 1] = QStringLiteral("u14");
    // The old number 21 identifies the stored row; the cells keep the same number.
    updateCompetitor(db(), comp, 21, recordFromStoredRow(cells));
    expectStored(21, {
                         {"forename", QStringLiteral("anna")},      {"address2", QVariant()},
                         {"town", QStringLiteral("oban")},          {"date_received", QStringLiteral("1 MAY")},
                         {"teacher", QStringLiteral("miss gray")},  {"notes", QStringLiteral("LATE")},
                         {"custom1", QStringLiteral("CLUB A")},     {"custom4", QStringLiteral("field four")},
                         {"group_id1", QVariant()},                 {"group_id2", QStringLiteral("U14")},
                     });
    EXPECT_EQ(groupsOf(comp, 21), QStringList{QStringLiteral("U14")});

    // A row without a number can't be stored.
    cells[ColNumber] = QString();
    // The empty number is refused while the record is built, before anything reaches the database.
    EXPECT_THROW(recordFromNewRow(cells), tr::DbError);
}

// Runs checkCompetitorCell over one case per rule, with U12 and P1 as the known event codes. An
// accepted cell returns nothing; a refused one returns its message and title.
TEST_F(CompetitorsTest, CellChecksOfTheCompetitorList) {
    const QStringList codes = {QStringLiteral("U12"), QStringLiteral("P1")};
    const QString invalidNumber = QStringLiteral("Invalid number!");
    // Text that is not a plain decimal, or whose value falls outside 16 bits, gets this message
    // under Data Error. A decimal that is signed or fractional gets the shorter invalidNumber
    // under Invalid Data.
    const QString notNumber = QStringLiteral("Invalid Number! Re-enter or Hit <Escape> to exit");
    const QString positive = QStringLiteral("Value must be positive!");
    const QString badEvent = QStringLiteral("Invalid event! Use 'F2' for list");
    struct Case {
        int col;
        const char *text;
        QString message; // empty: accepted
        QString title;
    };
    // "0" passes as a number, since the required-number message offers 0 as the way to delete a
    // record. "40000" reads as a number but exceeds 32767, so it gets the same message as text
    // that is not a number. Event codes match case-insensitively in any of the eight columns.
    const Case cases[] = {
        {ColNumber, "0", {}, {}},
        {ColNumber, "12", {}, {}},
        {ColNumber, "12.5", invalidNumber, QStringLiteral("Invalid Data")},
        {ColNumber, "-3", invalidNumber, QStringLiteral("Invalid Data")},
        {ColNumber, "+3", invalidNumber, QStringLiteral("Invalid Data")},
        {ColNumber, "abc", notNumber, QStringLiteral("Data Error")},
        {ColNumber, "40000", notNumber, QStringLiteral("Data Error")},
        // Plain decimals only, as in every window: no exponent, no brackets.
        {ColNumber, "1e3", notNumber, QStringLiteral("Data Error")},
        {ColNumber, "(5)", notNumber, QStringLiteral("Data Error")},
        {ColAge, "1e1", notNumber, QStringLiteral("Data Error")},
        {ColFee, "1e1", notNumber, QStringLiteral("Data Error")},
        {ColFee, "12,50", notNumber, QStringLiteral("Data Error")},
        {ColFee, " 12.50 ", {}, {}},
        {ColNumber, "", QStringLiteral("Number is required! If you wish to delete this record, enter a value 0 into "
                                       "the field!"),
         QStringLiteral("Missing Data")},
        {ColForename, "", QStringLiteral("Forename and surname are required! If you wish to delete this record, enter "
                                         "a value first"),
         QStringLiteral("Missing Data")},
        {ColSurname, " ", {}, {}},
        {ColAge, "", {}, {}},
        {ColAge, "0", {}, {}},
        {ColAge, "12.50", {}, {}},
        {ColAge, "-1", positive, QStringLiteral("Invalid Data")},
        {ColFee, "12.50", {}, {}},
        {ColFee, "-1", positive, QStringLiteral("Invalid Data")},
        {ColFee, "lots", notNumber, QStringLiteral("Data Error")},
        {ColPostcode, "pa34 4xx", {}, {}},
        {ColTown, "", {}, {}},
        {ColGroup1, "", {}, {}},
        {ColGroup1 + 2, "u12", {}, {}},
        {ColGroup1 + 7, "P1", {}, {}},
        {ColGroup1, "U99", badEvent, QStringLiteral("Invalid Data")},
    };
    // p is empty for an accepted cell; otherwise it carries the text and title that would be
    // shown.
    for (const Case &c : cases) {
        const auto p = checkCompetitorCell(c.col, QString::fromLatin1(c.text), codes);
        if (c.message.isEmpty()) {
            EXPECT_FALSE(p) << c.col << " '" << c.text << "'";
        } else {
            ASSERT_TRUE(p) << c.col << " '" << c.text << "'";
            EXPECT_EQ(p->text, c.message) << c.col << " '" << c.text << "'";
            EXPECT_EQ(p->title, c.title) << c.col << " '" << c.text << "'";
        }
    }
    // The postcode is upper-cased when accepted. The age is kept as typed even with a fraction and
    // is rounded only when stored.
    EXPECT_EQ(acceptedCellText(ColPostcode, QStringLiteral("pa34 4xx")), QStringLiteral("PA34 4XX"));
    EXPECT_EQ(acceptedCellText(ColAge, QStringLiteral("12.50")), QStringLiteral("12.50"));
}

// Halves go to the even neighbour, so 12.5 gives 12 and 13.5 gives 14. "(5)" in accounting
// brackets is -5. Exponents pass here though the cell checks refuse them. 32767.5 rounds to the
// even 32768, one above the 16-bit limit, so it yields nothing.
TEST_F(CompetitorsTest, WholeNumbersRoundHalvesToEvenWithinSixteenBits) {
    const std::pair<const char *, std::optional<int>> cases[] = {
        {"12", 12},  {" 7 ", 7},    {"12.5", 12},       {"13.5", 14},       {"-0.4", 0},  {"(5)", -5},
        {"1e3", 1000}, {"32767", 32767}, {"32767.5", std::nullopt}, {"-32768", -32768}, {"", std::nullopt},
        {"nan", std::nullopt}, {"0x10", std::nullopt}, {"12a", std::nullopt},
        // A sign inside the accounting brackets is no number: "(-5)" is not plus five.
        {"(-5)", std::nullopt}, {"(+5)", std::nullopt}};
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(toWholeNumber16(QString::fromLatin1(text)), expected) << text;
}

// addEvent takes a code, a name and an optional title: C1 has "Scottish", U12 has none and is
// stored NULL, and b2 has an empty one. A NULL title joins as an empty part, so neither list loses
// the event's name.
TEST_F(CompetitorsTest, EventListsJoinTitleAndNameWithoutLosingNullParts) {
    addEvent(QStringLiteral("C1"), QStringLiteral("Adult"), QStringLiteral("Scottish"));
    addEvent(QStringLiteral("U12"), QStringLiteral("Under 12"));
    addEvent(QStringLiteral("b2"), QStringLiteral("beginners"), QStringLiteral(""));

    // eventLookup joins title then name, so a missing title leaves a leading blank;
    // searchEventList below joins name then title, which leaves a trailing blank.
    const auto lookup = eventLookup(db(), comp);
    ASSERT_EQ(lookup.size(), 3u);
    EXPECT_EQ(lookup[0].label, QStringLiteral(" beginners"));
    EXPECT_EQ(lookup[1].label, QStringLiteral(" Under 12"));
    EXPECT_EQ(lookup[2].label, QStringLiteral("Scottish Adult"));
    EXPECT_EQ(lookup[2].code, QStringLiteral("C1"));

    const auto search = searchEventList(db(), comp);
    ASSERT_EQ(search.size(), 3u);
    EXPECT_EQ(search[0].label, QStringLiteral("Under 12 ")); // NULL title first
    EXPECT_EQ(search[1].label, QStringLiteral("beginners "));
    EXPECT_EQ(search[2].label, QStringLiteral("Adult Scottish"));
    // Events belong to one competition, and other has none.
    EXPECT_TRUE(eventLookup(db(), other).empty());
}

namespace {

// Sets up five dancers in comp with their teachers, ages, registration states and events, one
// dancer in other numbered 1 and named Smith, and highland results in C1 and U12. Every criterion
// therefore has something to keep out, including a dancer of the other competition.
class CompetitorSearchTest : public CompetitorsTest {
protected:
    void SetUp() override {
        CompetitorsTest::SetUp();
        struct D {
            int n;
            const char *fore, *sur, *teacher;
            QVariant age, registered;
            QStringList events;
        };
        const D ds[] = {
            {1, "Amy", "Smith", "Gray", 10, 1, {QStringLiteral("U12"), QStringLiteral("C1")}},
            {2, "Beth", "Smithers", "Grant", 11, 0, {QStringLiteral("U12")}},
            {3, "Cara", "Brown", "Gray", 12, QVariant(), {QStringLiteral("C1")}},
            {4, "Dora", "O'Hara", "McKay", 13, QVariant(), {QStringLiteral("C1")}},
            {5, "Ella", "Jones", "Gray", QVariant(), 1, {}},
        };
        // saveCompetitor leaves registered NULL, so each dancer's value of 1, 0 or NULL is written
        // afterwards.
        for (const D &d : ds) {
            CompetitorRecord r = dancer(d.n, QLatin1String(d.fore), QLatin1String(d.sur), d.events);
            r.teacher = QLatin1String(d.teacher);
            r.age = d.age;
            saveCompetitor(db(), comp, r);
            db().exec(QStringLiteral("UPDATE competitors SET registered = ? WHERE competition_id = ? AND "
                                     "competitor_id = ?"),
                      {d.registered, comp, d.n});
        }
        // Same number and surname as dancer 1 in comp, so any search that leaked across
        // competitions would show it.
        saveCompetitor(db(), other, dancer(1, QStringLiteral("Zoe"), QStringLiteral("Smith"), {QStringLiteral("U12")}));
        // C1 result: 4 and 3 tied sixth, 1 seventh.
        for (auto [n, placing] : {std::pair{4, 6}, std::pair{3, 6}, std::pair{1, 7}})
            db().exec(QStringLiteral("INSERT INTO highland_results (competition_id, group_id, competitor_id, placing) "
                                     "VALUES (?, 'C1', ?, ?)"),
                      {comp, n, placing});
        db().exec(QStringLiteral("INSERT INTO highland_results (competition_id, group_id, competitor_id, placing) "
                                 "VALUES (?, 'U12', 2, 1)"),
                  {comp});
    }
    // Always searches comp and returns the numbers in the query's order.
    QList<int> find(const CompetitorSearch &s) { return numbers(competitorSearchQuery(comp, s)); }
};

// A search case: the criteria, set by a lambda, and the numbers found in order.
struct SearchCase {
    const char *what;
    CompetitorSearch s;
    QList<int> expected;
};

// Builds the criteria from a default CompetitorSearch and a lambda that sets only the fields a
// case needs, so each case fits on one line of the table.
template <typename Set>
CompetitorSearch with(Set set) {
    CompetitorSearch s;
    set(s);
    return s;
}

} // namespace

// Without criteria, the list query and the search agree: all five competitors, highest number
// first.
TEST_F(CompetitorSearchTest, NoCriterionGivesTheListInItsOrder) {
    EXPECT_EQ(numbers(competitorListQuery(comp)), (QList<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(find({}), (QList<int>{5, 4, 3, 2, 1}));
    // The same fields, in grid column order.
    const auto list = db().queryOne(competitorListQuery(comp).sql, competitorListQuery(comp).params);
    const auto found = db().queryOne(competitorSearchQuery(comp, {}).sql, competitorSearchQuery(comp, {}).params);
    // queryOne takes the first row of each query, here number 5's. The list must have one value
    // per grid column, and the search must have the same values.
    EXPECT_EQ(list->size(), GridColumnCount);
    EXPECT_EQ(list->values(), found->values());
}

// Text criteria match case-insensitively anywhere in the field: "a" finds Amy but not Beth, and
// "gra" finds both Gray and Grant. Results come highest number first unless an order is set.
// Registered matches 1, NotRegistered matches NULL and NoCard matches 0. A number that is not
// plain text for a number finds nobody.
TEST_F(CompetitorSearchTest, CriteriaNarrowAndOrder) {
    const SearchCase cases[] = {
        {"surname anywhere", with([](auto &s) { s.surname = QStringLiteral("mit"); }), {2, 1}},
        {"forename", with([](auto &s) { s.forename = QStringLiteral("a"); }), {5, 4, 3, 1}},
        {"teacher", with([](auto &s) { s.teacher = QStringLiteral("gra"); }), {5, 3, 2, 1}},
        {"apostrophe", with([](auto &s) { s.surname = QStringLiteral("O'H"); }), {4}},
        {"number", with([](auto &s) { s.number = QStringLiteral("3"); }), {3}},
        {"number not a number", with([](auto &s) { s.number = QStringLiteral("3 or 1=1"); }), {}},
        {"age range", with([](auto &s) { s.ageFrom = QStringLiteral("10"); s.ageTo = QStringLiteral("12"); }), {3, 2, 1}},
        {"age from alone", with([](auto &s) { s.ageFrom = QStringLiteral("10"); }), {1}},
        {"age to alone", with([](auto &s) { s.ageTo = QStringLiteral("12"); }), {5, 4, 3, 2, 1}},
        {"registered", with([](auto &s) { s.registered = RegisteredFilter::Registered; }), {5, 1}},
        {"not registered", with([](auto &s) { s.registered = RegisteredFilter::NotRegistered; }), {4, 3}},
        {"no card", with([](auto &s) { s.registered = RegisteredFilter::NoCard; }), {2}},
        {"event", with([](auto &s) { s.eventCode = QStringLiteral("U12"); }), {2, 1}},
        {"number and event",
         with([](auto &s) { s.eventCode = QStringLiteral("U12"); s.number = QStringLiteral("3"); }), {}},
        {"number in event", with([](auto &s) { s.eventCode = QStringLiteral("C1"); s.number = QStringLiteral("3"); }), {3}},
        {"top six of event, tied sixth",
         with([](auto &s) { s.eventCode = QStringLiteral("C1"); s.topSixOnly = true; s.order = SearchOrder::NumberAsc; }),
         {3, 4}},
        {"top six of any event, listed once", with([](auto &s) { s.topSixOnly = true; }), {4, 3, 2}},
        {"ascending", with([](auto &s) { s.order = SearchOrder::NumberAsc; }), {1, 2, 3, 4, 5}},
        {"by age, no age first", with([](auto &s) { s.order = SearchOrder::Age; }), {5, 1, 2, 3, 4}},
        {"by surname", with([](auto &s) { s.order = SearchOrder::Surname; }), {3, 5, 4, 1, 2}},
        {"by first event", with([](auto &s) { s.order = SearchOrder::Group; }), {5, 3, 4, 1, 2}},
    };
    // ageFrom alone finds only age 10, as if it were an exact age, while ageTo alone narrows
    // nothing and keeps 13 and no age. The top-six cases keep placings up to 6, so both tied
    // sixths stay and 1, placed seventh, drops out; 2, first in U12, is listed once. A NULL age or
    // no event sorts first.
    for (const SearchCase &c : cases)
        EXPECT_EQ(find(c.s), c.expected) << c.what;
}

// Dancer 6 carries an underscore, a percent sign and letters beyond ASCII. Both wildcard
// characters count as themselves: read as wildcards, "h_r" would also find Smithers and O'Hara and
// "G%y" the teachers named Gray, yet both find nobody. A criterion in exponent form finds nobody
// instead of being ignored.
TEST_F(CompetitorSearchTest, TypedTextIsTakenLiterallyAndNumbersOnlyInPlainDecimals) {
    CompetitorRecord r = dancer(6, QStringLiteral("Łucja"), QStringLiteral("Ó Súilleabháin_Wiśniewska"), {});
    r.teacher = QStringLiteral("A & B 100%");
    r.age = 9;
    saveCompetitor(db(), comp, r);
    const SearchCase cases[] = {
        {"underscore is itself", with([](auto &s) { s.surname = QStringLiteral("_"); }), {6}},
        {"underscore inside", with([](auto &s) { s.surname = QStringLiteral("h_r"); }), {}},
        {"percent is itself", with([](auto &s) { s.teacher = QStringLiteral("%"); }), {6}},
        {"percent inside", with([](auto &s) { s.teacher = QStringLiteral("G%y"); }), {}},
        {"backslash is itself", with([](auto &s) { s.forename = QStringLiteral("\\"); }), {}},
        {"name beyond ASCII", with([](auto &s) { s.surname = QStringLiteral("Súil"); }), {6}},
        {"number with blanks", with([](auto &s) { s.number = QStringLiteral(" 3 "); }), {3}},
        {"number in exponent form", with([](auto &s) { s.number = QStringLiteral("1e0"); }), {}},
        {"age in exponent form", with([](auto &s) { s.ageFrom = QStringLiteral("1e1"); }), {}},
        {"age range in exponent form",
         with([](auto &s) { s.ageFrom = QStringLiteral("9"); s.ageTo = QStringLiteral("1.1e1"); }), {}},
        {"age range", with([](auto &s) { s.ageFrom = QStringLiteral("9"); s.ageTo = QStringLiteral("10.0"); }), {6, 1}},
    };
    // The last case's range, 9 to 10.0, finds 6 aged 9 and 1 aged 10, highest number first.
    for (const SearchCase &c : cases)
        EXPECT_EQ(find(c.s), c.expected) << c.what;
}
