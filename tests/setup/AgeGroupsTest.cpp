// Events (age groups): the cell and row checks, storing rows from the grid,
// and deleting an event with what refers to its code.
#include "SetupFixtures.h"

#include "setup/AgeGroups.h"
#include "setup/Categories.h"
#include "setup/Competitions.h"

#include <QStringList>

namespace {

using namespace tr::setup;
namespace G = AgeGroupCol;

// Every table a deleted event's code is cleared from, keyed by competition.
const char *const kCodeTables[] = {"dance_results",     "highland_results",      "judges_results",
                                   "comp_judges_results", "judges_results_judges", "overall_dance_results",
                                   "overall_results",   "national_results",      "tie_break",
                                   "dance_no_prizes",   "dance_no_dancers",      "competitor_groups"};

// A grid row: name, code, category and the defaults of a new row.
QStringList gridRow(const QString &name, const QString &code, const QString &category = QStringLiteral("H")) {
    // The list starts with G::Count empty strings, so Title, Type and OrderBy stay empty unless a
    // test sets them; Id "0" marks a row not yet stored.
    QStringList c(G::Count);
    c[G::Id] = QStringLiteral("0");
    c[G::Name] = name;
    c[G::Code] = code;
    c[G::Category] = category;
    c[G::Prizes] = QStringLiteral("6");
    c[G::SplitOveralls] = QStringLiteral("N");
    c[G::SplitAges] = QStringLiteral("N");
    c[G::OverallPrizes] = QStringLiteral("1");
    c[G::DancerOrder] = QStringLiteral("A");
    c[G::IncTFling] = QStringLiteral("Y");
    return c;
}

// Gives each test two competitions, A and B, on a temporary database, so every write or delete in
// one can be checked against the other, which must stay as it was.
class AgeGroupsLogic : public trtest::TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        // The ids come back from the database, so tests keep them in compA and compB rather than
        // assuming values.
        compA = trtest::addCompetition(db(), QStringLiteral("A"));
        compB = trtest::addCompetition(db(), QStringLiteral("B"));
    }

    // One row in every referring table, a trophy counting the event, and a
    // competitor entered in it with its dance names.
    void refer(int comp, const QString &code) {
        // Three tables need more than competition and code (a competitor id, a dance id and a
        // prize count), so they get their own INSERTs; every other table takes just the two
        // columns. Each table gets exactly one row per call.
        for (const char *t : kCodeTables) {
            const QString table = QLatin1String(t);
            if (table == QLatin1String("competitor_groups"))
                db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                         "VALUES (?, 7, ?)"),
                          {comp, code});
            else if (table == QLatin1String("dance_no_prizes"))
                db().exec(QStringLiteral("INSERT INTO dance_no_prizes (competition_id, group_id, dance_id, no_prizes) "
                                         "VALUES (?, ?, 1, 3)"),
                          {comp, code});
            else if (table == QLatin1String("dance_no_dancers"))
                db().exec(QStringLiteral("INSERT INTO dance_no_dancers (competition_id, group_id, dance_id) VALUES "
                                         "(?, ?, 1)"),
                          {comp, code});
            else
                db().exec(QStringLiteral("INSERT INTO %1 (competition_id, group_id) VALUES (?, ?)").arg(table),
                          {comp, code});
        }
        // Adds a trophy whose group row is what trophyGroups counts, the thirteenth reference
        // beside the twelve code-table rows.
        trtest::insertTrophy(db(), comp, QStringLiteral("Trophy ") + code, code);
        // Dance names are written here but left out of references(), because delete keeps them;
        // the delete test checks them on their own.
        db().exec(QStringLiteral("INSERT INTO championship_dance_names (competition_id, group_id, dance_id, name) "
                                 "VALUES (?, ?, 1, 'Fling')"),
                  {comp, code});
        // Competitor 7 is the same in every call for one competition, so OR IGNORE keeps the first
        // call's row: referring P1 then P2 leaves group_id1 at "P1", which the delete test expects
        // to survive.
        db().exec(QStringLiteral("INSERT OR IGNORE INTO competitors (competition_id, competitor_id, forename, surname, "
                                 "group_id1) VALUES (?, 7, 'Ann', 'Ross', ?)"),
                  {comp, code});
    }
    // The table name is pasted into the SQL with arg(), so only the fixed names from kCodeTables
    // and championship_dance_names are passed here.
    int count(const QString &table, int comp, const QString &code) {
        return db()
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE competition_id = ? AND group_id = ?").arg(table),
                    {comp, code})
            .toInt();
    }
    // The group rows are matched to a competition through their trophy in custom_reports, joined
    // on id.
    int trophyGroups(int comp, const QString &code) {
        return db()
            .scalar(QStringLiteral("SELECT count(*) FROM custom_reports_groups g JOIN custom_reports c ON g.id = c.id "
                                   "WHERE c.competition_id = ? AND g.group_id = ?"),
                    {comp, code})
            .toInt();
    }
    // Every row that refers to the code in the competition.
    int references(int comp, const QString &code) {
        // After one refer() call this is 13: one trophy group plus one row in each of the twelve
        // code tables. Competitors and dance names are not counted.
        int n = trophyGroups(comp, code);
        for (const char *t : kCodeTables)
            n += count(QLatin1String(t), comp, code);
        return n;
    }
    qint64 addEvent(int comp, const QString &code, const QString &name = QStringLiteral("Event")) {
        // Stores the default grid row (category H, six prizes) under the given code, bypassing the
        // grid's checks.
        return insertAgeGroup(db(), comp, gridRow(name, code));
    }
    int events(int comp) {
        return db().scalar(QStringLiteral("SELECT count(*) FROM age_groups WHERE competition_id = ?"), {comp}).toInt();
    }

    int compA = 0;
    int compB = 0;
};

// Drives checkAgeGroupCell column by column against the codes the grid knows, here "PS" and
// "DNC1".
TEST(AgeGroupCells, EachColumnAcceptsOrRefusesAsTheGridRequires) {
    const QStringList codes = {QStringLiteral("PS"), QStringLiteral("DNC1")};
    const QString validation = QStringLiteral("Validation Error");
    struct Case {
        int column;
        const char *text;
        // A refusal also carries a title and an exclamation flag; the defaults below fit most
        // cases.
        const char *refusal; // nullptr: accepted
        const char *title = "Validation Error";
        bool exclamation = true;
    };
    const char *required = "All fields are required! If you wish to delete this record, enter a value first";
    const char *invalid = "Invalid Number! Re-enter or Hit <Escape> to exit";
    const char *category = "You must select an existing category. 'H' and 'C' are valid or use 'F2' for list";
    // The empty-required cases expect the title "validation Error" in lower case, unlike the
    // default, and the Group Order refusals an empty title with no exclamation.
    const Case cases[] = {
        {G::Name, "", required, "validation Error"},
        {G::Code, "", required, "validation Error"},
        {G::Category, "", required, "validation Error"},
        {G::Prizes, "", required, "validation Error"},
        {G::Name, "Girls' 8 & under", nullptr},
        {G::Category, "h", nullptr},
        {G::Category, "C", nullptr},
        {G::Category, "c", nullptr},
        {G::Category, "DNC1", nullptr},
        {G::Category, "dnc1", category}, // own codes compare exactly
        {G::Category, "PRI", category},
        {G::Prizes, "1", nullptr},
        {G::Prizes, "0", "Value must be greater than 1!"},
        {G::Prizes, "-2", "Value must be greater than 1!"},
        {G::Prizes, "0.5", "Value must be greater than 1!"}, // half to even: 0
        {G::Prizes, "1.5", nullptr},
        {G::Prizes, "abc", invalid},
        {G::Prizes, "40000", invalid},
        {G::SplitOveralls, "y", nullptr},
        {G::SplitOveralls, "N", nullptr},
        {G::SplitOveralls, "", "Split Highland/ National Award must be set to Y or N"},
        {G::SplitOveralls, "Yes", "Split Highland/ National Award must be set to Y or N"},
        {G::SplitAges, "n", nullptr},
        {G::SplitAges, "", "Split Ages must be set to Y or N"},
        {G::Title, "", nullptr},
        {G::Title, "anything at all", nullptr},
        {G::Type, "", nullptr},
        {G::Type, "o", nullptr},
        {G::Type, "C", nullptr},
        {G::Type, "X", "Open/ Closed must be set to O or C. Only for championships!"},
        {G::OverallPrizes, "6", nullptr},
        {G::OverallPrizes, "7", "Number Overall Prizes must be between 1 and 6"},
        {G::OverallPrizes, "0", "Number Overall Prizes must be between 1 and 6"},
        {G::OverallPrizes, "", invalid},
        {G::DancerOrder, "", nullptr},
        {G::DancerOrder, "d", nullptr},
        {G::DancerOrder, "Z", "Dancer Order must be set to A (Ascending) or D (Descending)!"},
        {G::OrderBy, "", nullptr},
        {G::OrderBy, "12", nullptr},
        {G::OrderBy, "a", "Group Order must be a numberic value", "", false},
        {G::OrderBy, "-1", "Group Order must be a numberic value", "", false},
        {G::IncTFling, "Y", nullptr},
        {G::IncTFling, "", "Include Trophy Fling in Group Trophy must be Y or N"},
    };
    // The trace names the column and text, so a failing case in this long table can be found.
    for (const Case &k : cases) {
        SCOPED_TRACE(QStringLiteral("column %1, \"%2\"").arg(k.column).arg(QString::fromUtf8(k.text)).toStdString());
        const std::optional<AgeGroupRefusal> r = checkAgeGroupCell(k.column, QString::fromUtf8(k.text), codes);
        // A case with no refusal must pass; an unexpected refusal prints its text.
        if (!k.refusal) {
            EXPECT_FALSE(r.has_value()) << (r ? r->text.toStdString() : "");
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->text, QString::fromUtf8(k.refusal));
        EXPECT_EQ(r->title, QString::fromUtf8(k.title));
        EXPECT_EQ(r->exclamation, k.exclamation);
    }
}

// Whole numbers round halves to even (2.5 to 2, 3.5 to 4, -0.5 to 0), allow surrounding spaces and
// must fall within -32768..32767; 32768, a thousands comma, an empty text, "nan" and trailing
// letters give no value.
TEST(AgeGroupCells, WholeNumbersRoundHalvesToEvenWithin16Bits) {
    struct Case {
        const char *text;
        std::optional<int> value;
    };
    const Case cases[] = {{"2.5", 2},        {"3.5", 4},       {"-0.5", 0},          {" 7 ", 7},
                          {"32767", 32767},  {"-32768", -32768}, {"32768", std::nullopt}, {"1,000", std::nullopt},
                          {"", std::nullopt}, {"nan", std::nullopt}, {"6a", std::nullopt}};
    for (const Case &k : cases)
        EXPECT_EQ(toWhole16(QString::fromLatin1(k.text)), k.value) << k.text;
    // isDigitsOnly wants at least one digit and nothing else: no sign, point or space.
    EXPECT_TRUE(isDigitsOnly(QStringLiteral("0123")));
    for (const char *t : {"", "1.0", "+1", " 1"})
        EXPECT_FALSE(isDigitsOnly(QString::fromLatin1(t))) << t;
}

// The row check reports the first refused column, with messages worded unlike the cell check's for
// the same columns.
TEST(AgeGroupCells, RowChecksNameTheFirstRefusedColumn) {
    const QStringList codes = {QStringLiteral("PS")};
    // Own codes compare exactly: "ps" is not the stored "PS".
    EXPECT_TRUE(checkAgeGroupRow(gridRow(QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("ps")), codes));
    struct Case {
        int column;
        const char *text;
        int refusedColumn;
        const char *message;
    };
    const Case cases[] = {
        {G::Category, "GONE", G::Category, "You must select an existing category. (Use 'F2' for list)"},
        {G::SplitOveralls, "x", G::SplitOveralls, "Split Highland/ National Award must be set to Y or N"},
        {G::IncTFling, "", G::IncTFling, "Include T Fling in group trophy must be set to Y or N"},
        {G::SplitOveralls, "y", -1, nullptr},
        {G::Category, "PS", -1, nullptr},
    };
    // Each case starts from a valid row and changes one column, so any refusal can only come from
    // that column; cases with no message expect the row to pass.
    for (const Case &k : cases) {
        QStringList row = gridRow(QStringLiteral("Event"), QStringLiteral("E1"));
        row[k.column] = QString::fromLatin1(k.text);
        const std::optional<AgeGroupRefusal> r = checkAgeGroupRow(row, codes);
        SCOPED_TRACE(k.text);
        if (!k.message) {
            EXPECT_FALSE(r.has_value());
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->column, k.refusedColumn);
        EXPECT_EQ(r->text, QString::fromLatin1(k.message));
        EXPECT_EQ(r->title, QStringLiteral("Validation Error"));
    }
}

// eventCodesAreUnique takes the grid rows and how many of them are stored; rows past that count
// are new.
TEST(AgeGroupCells, CodeTestComparesWithoutCaseAndRefusesMissingCodes) {
    // A blank row still carries a new row's defaults (six prizes, N, A, Y); the cases show those
    // alone do not make it an event.
    const QStringList blank = gridRow(QString(), QString(), QString());
    struct Case {
        std::vector<QStringList> rows;
        int stored;
        bool unique;
        const char *what;
    };
    // "u8" and "U8" clash, so codes compare without case; a new row with a name but no code, or a
    // stored row without a code, makes the check fail.
    const Case cases[] = {
        {{gridRow("One", "u8"), gridRow("Two", "U8")}, 1, false, "case differs only"},
        {{gridRow("One", "U8"), gridRow("Two", "U10")}, 1, true, "different codes"},
        {{gridRow("One", "U8"), blank}, 1, true, "a blank new row is not an event"},
        {{blank}, 0, true, "the blank row of an empty grid"},
        {{gridRow("One", "U8"), gridRow("Two", "")}, 1, false, "a new event without a code"},
        {{gridRow("", "", "")}, 1, false, "a stored event without a code"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(eventCodesAreUnique(k.rows, k.stored), k.unique) << k.what;
}

// Only the event name keeps its case; code, category, title, type and the Y/N and A/D flags are
// stored upper-cased.
TEST_F(AgeGroupsLogic, InsertStoresNameAsTypedAndEverythingElseUpperCased) {
    QStringList row = gridRow(QStringLiteral("Girls' 8 & under"), QStringLiteral("g8"), QStringLiteral("h"));
    row[G::Title] = QStringLiteral("scottish open");
    row[G::Type] = QStringLiteral("o");
    row[G::SplitOveralls] = QStringLiteral("y");
    row[G::DancerOrder] = QStringLiteral("d");
    row[G::IncTFling] = QStringLiteral("n");
    // 3.5 rounds half to even, to 4, which the stored no_prizes below checks.
    row[G::Prizes] = QStringLiteral("3.5"); // as the cell check converts it
    // Two rows: the first with every text column set in lower case, the second showing a typed
    // OrderBy and untouched title and type.
    const qint64 id = insertAgeGroup(db(), compA, row);
    QStringList second = gridRow(QStringLiteral("Boys"), QStringLiteral("B1"));
    second[G::OrderBy] = QStringLiteral("12");
    const qint64 id2 = insertAgeGroup(db(), compA, second);

    const auto r = db().queryOne(QStringLiteral("SELECT * FROM age_groups WHERE group_id = ?"), {id});
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)["competition_id"].toInt(), compA);
    EXPECT_EQ((*r)["age_group"].toString(), QStringLiteral("Girls' 8 & under"));
    EXPECT_EQ((*r)["competition_group_id"].toString(), QStringLiteral("G8"));
    EXPECT_EQ((*r)["category"].toString(), QStringLiteral("H"));
    EXPECT_EQ((*r)["no_prizes"].toInt(), 4);
    EXPECT_EQ((*r)["split_overalls"].toString(), QStringLiteral("Y"));
    EXPECT_EQ((*r)["split_ages"].toString(), QStringLiteral("N"));
    EXPECT_EQ((*r)["championship_title"].toString(), QStringLiteral("SCOTTISH OPEN"));
    EXPECT_EQ((*r)["championship_type"].toString(), QStringLiteral("O"));
    EXPECT_EQ((*r)["no_overall_prizes"].toInt(), 1);
    EXPECT_EQ((*r)["dancer_order"].toString(), QStringLiteral("D"));
    // OrderBy was left empty in this row and is stored as NULL, not as 0.
    EXPECT_TRUE((*r)["orderby"].isNull());
    EXPECT_EQ((*r)["inc_t_fling"].toString(), QStringLiteral("N"));
    EXPECT_TRUE((*r)["parent_group_id"].isNull());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT orderby FROM age_groups WHERE group_id = ?"), {id2}).toInt(), 12);

    // An untouched title and type are stored as empty texts.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT championship_title || '|' || championship_type FROM age_groups "
                                         "WHERE group_id = ?"),
                          {id2})
                  .toString(),
              QStringLiteral("|"));
}

// For each number column, an empty or non-numeric text must make both insert and update throw
// DbError and write nothing.
TEST_F(AgeGroupsLogic, NumbersThatAreNoWholeNumbersAreRefusedAndNothingIsStored) {
    for (int column : {int(G::Prizes), int(G::OverallPrizes), int(G::OrderBy)}) {
        for (const char *text : {"", "abc"}) {
            // An empty Group Order is skipped because it stands for NULL rather than a bad number.
            if (column == G::OrderBy && !*text)
                continue; // an empty Group Order is NULL
            QStringList row = gridRow(QStringLiteral("Bad"), QStringLiteral("X1"));
            row[column] = QString::fromLatin1(text);
            EXPECT_THROW(insertAgeGroup(db(), compA, row), tr::DbError) << column << text;
            const qint64 id = addEvent(compA, QStringLiteral("OK1"));
            EXPECT_THROW(updateAgeGroup(db(), compA, id, row), tr::DbError) << column << text;
            // The failed update left the earlier stored row, code OK1, as it was.
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT competition_group_id FROM age_groups WHERE group_id = ?"),
                                  {id})
                          .toString(),
                      QStringLiteral("OK1"));
            // Clears the table so each round starts empty; the final count of zero then shows no
            // failed insert stored a row.
            db().exec(QStringLiteral("DELETE FROM age_groups"));
        }
    }
    EXPECT_EQ(events(compA), 0);
}

// Update is limited to the given competition: an id from another competition is left unchanged
// rather than moved or overwritten.
TEST_F(AgeGroupsLogic, UpdateWritesOnlyTheCompetitionsOwnRow) {
    const qint64 mine = addEvent(compA, QStringLiteral("P1"), QStringLiteral("Mine"));
    const qint64 theirs = addEvent(compB, QStringLiteral("P1"), QStringLiteral("Theirs"));
    QStringList row = gridRow(QStringLiteral("renamed's"), QStringLiteral("p2"), QStringLiteral("c"));
    row[G::Title] = QStringLiteral("title");
    updateAgeGroup(db(), compA, mine, row);
    // This call must not throw; it just writes nothing because the row belongs to compB.
    updateAgeGroup(db(), compA, theirs, row); // not this competition's: no change

    const auto a = db().queryOne(QStringLiteral("SELECT age_group, competition_group_id, category, championship_title, "
                                                "orderby FROM age_groups WHERE group_id = ?"),
                                 {mine});
    // Reading by position follows the SELECT's column order: name, code, category, title, orderby.
    EXPECT_EQ((*a)[0].toString(), QStringLiteral("renamed's"));
    EXPECT_EQ((*a)[1].toString(), QStringLiteral("P2"));
    EXPECT_EQ((*a)[2].toString(), QStringLiteral("C"));
    EXPECT_EQ((*a)[3].toString(), QStringLiteral("TITLE"));
    // The empty OrderBy of the grid row is written as NULL.
    EXPECT_TRUE((*a)[4].isNull());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT age_group FROM age_groups WHERE group_id = ?"), {theirs}).toString(),
              QStringLiteral("Theirs"));
}

// Events P1 and P2 in A and P1 in B, each with a full set of referring rows, so the delete can be
// shown to clear only A's P1.
TEST_F(AgeGroupsLogic, DeleteClearsTheEventsCodeInItsCompetitionOnly) {
    const qint64 gone = addEvent(compA, QStringLiteral("P1"));
    addEvent(compA, QStringLiteral("P2"));
    addEvent(compB, QStringLiteral("P1"));
    refer(compA, QStringLiteral("P1"));
    refer(compA, QStringLiteral("P2"));
    refer(compB, QStringLiteral("P1"));

    // deleteAgeGroup returns true when it found and removed the competition's own event.
    ASSERT_TRUE(deleteAgeGroup(db(), compA, gone));

    EXPECT_EQ(references(compA, QStringLiteral("P1")), 0);
    for (const char *t : kCodeTables) {
        EXPECT_EQ(count(QLatin1String(t), compA, QStringLiteral("P2")), 1) << t;
        EXPECT_EQ(count(QLatin1String(t), compB, QStringLiteral("P1")), 1) << t;
    }
    // Trophy group rows under other codes, or in the other competition, are kept.
    EXPECT_EQ(trophyGroups(compA, QStringLiteral("P2")), 1);
    EXPECT_EQ(trophyGroups(compB, QStringLiteral("P1")), 1);
    EXPECT_EQ(events(compA), 1);
    EXPECT_EQ(events(compB), 1);
    // Left in place: the trophies, the competitors' event columns and the event's dance names.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM custom_reports WHERE competition_id = ?"), {compA})
                  .toInt(),
              2);
    // The competitor row kept its first event, P1, even though that event is gone.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_id1 FROM competitors WHERE competition_id = ?"), {compA})
                  .toString(),
              QStringLiteral("P1"));
    EXPECT_EQ(count(QStringLiteral("championship_dance_names"), compA, QStringLiteral("P1")), 1);
}

// Rows under a code are cleared only when the last event holding that code is deleted.
TEST_F(AgeGroupsLogic, DeleteKeepsRowsAnotherEventStillOwns) {
    // A code shared by two events (an older database), and an event without a code.
    const qint64 first = addEvent(compA, QStringLiteral("P1"));
    // "p1" is stored upper-cased, so this twin holds the same code P1 as the first event.
    const qint64 twin = insertAgeGroup(db(), compA, gridRow(QStringLiteral("Twin"), QStringLiteral("p1")));
    const qint64 noCode = insertAgeGroup(db(), compA, gridRow(QStringLiteral("No code"), QString()));
    refer(compA, QStringLiteral("P1"));
    // Rows under an empty code; deleting the event without a code must leave them.
    refer(compA, QString(QLatin1String("")));
    const int shared = references(compA, QStringLiteral("P1"));
    const int empty = references(compA, QString(QLatin1String("")));

    // The twin still holds P1, so the count of rows under it must not change.
    ASSERT_TRUE(deleteAgeGroup(db(), compA, first));
    EXPECT_EQ(references(compA, QStringLiteral("P1")), shared);
    ASSERT_TRUE(deleteAgeGroup(db(), compA, noCode));
    EXPECT_EQ(references(compA, QString(QLatin1String(""))), empty);
    // The last event with the code takes its rows with it.
    ASSERT_TRUE(deleteAgeGroup(db(), compA, twin));
    EXPECT_EQ(references(compA, QStringLiteral("P1")), 0);
    EXPECT_EQ(events(compA), 0);
}

// A foreign id or an id that does not exist returns false and leaves both competitions' rows
// whole.
TEST_F(AgeGroupsLogic, DeleteOfAnUnknownOrForeignIdChangesNothing) {
    const qint64 theirs = addEvent(compB, QStringLiteral("P1"));
    refer(compB, QStringLiteral("P1"));
    refer(compA, QStringLiteral("P1"));
    EXPECT_FALSE(deleteAgeGroup(db(), compA, theirs));
    EXPECT_FALSE(deleteAgeGroup(db(), compA, 9999));
    EXPECT_EQ(events(compB), 1);
    // 13 is one trophy group plus one row in each of the twelve code tables, as refer() made them.
    EXPECT_EQ(references(compB, QStringLiteral("P1")), 13);
    EXPECT_EQ(references(compA, QStringLiteral("P1")), 13);
}

TEST_F(AgeGroupsLogic, AFailingDeleteLeavesEverythingInPlace) {
    const qint64 id = addEvent(compA, QStringLiteral("P1"));
    refer(compA, QStringLiteral("P1"));
    // The trigger aborts any delete on age_groups, so deleteAgeGroup fails after it may already
    // have cleared referring rows.
    db().execScript(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE DELETE ON age_groups BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The throw must leave all 13 references in place, so clearing the referring rows does not
    // outlast the failed delete.
    EXPECT_THROW(deleteAgeGroup(db(), compA, id), tr::DbError);
    EXPECT_EQ(references(compA, QStringLiteral("P1")), 13);
    EXPECT_EQ(events(compA), 1);
}

// The F2 list holds only this competition's categories, ordered by name, with codes in that same
// order.
TEST_F(AgeGroupsLogic, CategoryLookupListsTheCompetitionsCategoriesByName) {
    // Gives A four categories; B's "Other" is added to show it stays out of A's list.
    insertDefaultCategories(db(), compA);
    db().exec(QStringLiteral("INSERT INTO categories (competition_id, category_id, category) VALUES (?, 'X', 'Other')"),
              {compB});
    // The list the events window offers under F2.
    QStringList names, ids;
    for (const CategoryRow &e : listCategories(db(), compA)) {
        names << e.name;
        ids << e.code;
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Championship"), QStringLiteral("Highland"),
                                  QStringLiteral("Premiership"), QStringLiteral("Primary Dances")}));
    // Codes follow the names' order, not their own: PS comes before PRI because Premiership sorts
    // before Primary Dances.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("C"), QStringLiteral("H"), QStringLiteral("PS"), QStringLiteral("PRI")}));
}

// cleanSplitAges sets a missing split_ages to N in one competition and returns how many rows it
// changed.
TEST_F(AgeGroupsLogic, SplitAgesCleanUpSetsMissingValuesOfTheCompetitionOnly) {
    // Databases from before split ages was required can hold NULL here.
    db().execScript(QStringLiteral(
        "DROP TABLE age_groups;"
        "CREATE TABLE age_groups (group_id INTEGER PRIMARY KEY AUTOINCREMENT, competition_id INTEGER, "
        "competition_group_id TEXT, split_ages TEXT);"));
    // Each competition gets one "Y" row and one NULL row, so the count of 1 shows only A's NULL
    // was changed.
    for (int comp : {compA, compB})
        for (const char *value : std::initializer_list<const char *>{"Y", nullptr})
            db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, competition_group_id, split_ages) VALUES "
                                     "(?, 'E', ?)"),
                      {comp, value ? QVariant(QString::fromLatin1(value)) : QVariant()});
    EXPECT_EQ(cleanSplitAges(db(), compA), 1);
    auto values = [this](int comp) {
        QStringList out;
        // ifnull turns NULL into the text "NULL", so a missing value can be told apart from an
        // empty one in the list.
        for (const tr::Row &r : db().query(QStringLiteral("SELECT ifnull(split_ages, 'NULL') FROM age_groups WHERE "
                                                          "competition_id = ? ORDER BY group_id"),
                                           {comp}))
            out << r[0].toString();
        return out;
    };
    EXPECT_EQ(values(compA), (QStringList{QStringLiteral("Y"), QStringLiteral("N")}));
    // B's NULL is still there, so the clean-up kept to competition A.
    EXPECT_EQ(values(compB), (QStringList{QStringLiteral("Y"), QStringLiteral("NULL")}));
}

} // namespace
