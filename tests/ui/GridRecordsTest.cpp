// The data side of the grid editor against a real database: rows written
// back by the key they were loaded with, saves that store all or nothing.
#include "TestDb.h"
#include "JudgesGrid.h"

#include "ui/GridRecords.h"

using tr::ui::GridRecords;
using tr::ui::GridTable;

using uitest::judgesTable;

namespace {

// A database that refuses one surname, the way a failing statement would.
void refuseSurname(tr::Database &db, const QString &surname) {
    // Installs a trigger that aborts every insert into judges whose surname equals the given text,
    // with the message 'refused'. Updates of stored rows are not checked, so only new rows can be
    // refused.
    db.execScript(QStringLiteral("CREATE TRIGGER refuse_judge BEFORE INSERT ON judges WHEN NEW.surname = '%1' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                      .arg(surname));
}

// Gives one "forename surname" string per judge of the competition in judge_id order, so a single
// comparison checks both what is stored and in which order.
QStringList names(tr::Database &db, int comp) {
    QStringList out;
    for (const tr::Row &r : db.query(QStringLiteral("SELECT forename, surname FROM judges WHERE competition_id = ? "
                                                    "ORDER BY judge_id"),
                                     {comp}))
        out << r[0].toString() + QLatin1Char(' ') + r[1].toString();
    return out;
}

// Each test starts on its own temporary database holding one competition with judges A Smith and A
// Jones, inserted in that order so Smith has the lower judge_id.
class GridRecordsTest : public trtest::TempDb {
protected:
    void SetUp() override {
        // The base setup runs first so that db() is ready before the competition and judges are
        // added.
        TempDb::SetUp();
        comp = trtest::addCompetition(db());
        for (const char *s : {"Smith", "Jones"})
            db().exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'A', ?)"),
                      {comp, QString::fromLatin1(s)});
    }
    int comp = 0;
};

} // namespace

// Two loaded rows (one edited) and two new rows are saved together. The last new row trips the
// trigger, and the test expects nothing at all to be stored. A second save of the same rows must
// then store each change exactly once, so the failed attempt leaves no partial writes behind.
TEST_F(GridRecordsTest, FailedSaveStoresNothingAndASecondSaveStoresEachRowOnce) {
    GridRecords rec(judgesTable(comp));
    rec.load(db());
    ASSERT_EQ(rec.count(), 2);
    refuseSurname(db(), QStringLiteral("Bad"));
    // The first two rows are the loaded ones and are written back as updates. The two rows after
    // them lie beyond the loaded count and are inserted.
    std::vector<QStringList> rows = {rec.texts(0), rec.texts(1), {"0", "New", "One"}, {"0", "New", "Bad"}};
    // Column 2 is the surname, following judgesTable's select of judge_id, forename, surname.
    rows[0][2] = QStringLiteral("Smythe");

    try {
        rec.save(db(), rows);
        ADD_FAILURE() << "saved";
    } catch (const tr::CellRefused &e) {
        // The row is counted in the list given to save: 3 is the "Bad" row.
        EXPECT_EQ(e.row(), 3);
        EXPECT_EQ(e.column(), -1); // the database's refusal of the row
        // The cause carries the database's own message, which begins with the trigger's 'refused'.
        EXPECT_TRUE(e.cause().startsWith(QStringLiteral("refused"))) << e.cause().toStdString();
    }
    EXPECT_EQ(names(db(), comp), (QStringList{"A Smith", "A Jones"})); // neither insert nor update kept

    // With the trigger now letting the row through, the expected list shows Smythe once and each
    // new judge once.
    rows[3][2] = QStringLiteral("Good");
    EXPECT_NO_THROW(rec.save(db(), rows));
    EXPECT_EQ(names(db(), comp), (QStringList{"A Smythe", "A Jones", "New One", "New Good"}));
}

// A write hook refuses a cell without knowing its row: the save names the
// row it was writing, keeps the hook's column, text and title, and stores
// none of the rows before it.
TEST_F(GridRecordsTest, ACellAHookRefusesIsNamedAtItsRowAndNothingIsStored) {
    GridTable t = judgesTable(comp);
    // Copy the original update before replacing t.update, so the wrapper calls the old function
    // and not itself.
    const auto update = t.update;
    t.update = [update](tr::Database &db, const tr::Row &loaded, const QStringList &cells) {
        // The hook only refuses an emptied surname and otherwise passes the row to the table's
        // usual update.
        if (cells.value(2).isEmpty())
            throw tr::CellRefused(2, QStringLiteral("A judge needs a surname"), QStringLiteral("Validation Error"));
        update(db, loaded, cells);
    };
    GridRecords rec(t);
    rec.load(db());
    std::vector<QStringList> rows = {rec.texts(0), rec.texts(1), {"0", "Łucja", "Wiśniewska"}};
    // This forename change sits in a row before the refused one, and the final check shows it was
    // not kept either.
    rows[0][1] = QStringLiteral("B");
    rows[1][2].clear();
    try {
        rec.save(db(), rows);
        ADD_FAILURE() << "saved";
    } catch (const tr::CellRefused &e) {
        // The hook gave only column 2; the save adds row 1, the row it was writing.
        EXPECT_EQ(std::pair(e.row(), e.column()), std::pair(1, 2));
        EXPECT_EQ(e.text(), QStringLiteral("A judge needs a surname"));
        EXPECT_EQ(e.title(), QStringLiteral("Validation Error"));
        EXPECT_FALSE(e.refusedByDatabase());
    }
    EXPECT_EQ(names(db(), comp), (QStringList{"A Smith", "A Jones"}));
}

// A judge inserted after load with judge_id 0 sorts first, so writing back by position would
// rename Zero. The expected names show Zero untouched and the edits landing on Smith and Jones.
TEST_F(GridRecordsTest, RowsAreWrittenBackByTheKeyTheyWereLoadedWith) {
    GridRecords rec(judgesTable(comp));
    rec.load(db());
    // Another window adds a judge that sorts first: positions move, keys don't.
    db().exec(QStringLiteral("INSERT INTO judges (judge_id, competition_id, forename, surname) VALUES (0, ?, 'Z', 'Zero')"),
              {comp});
    std::vector<QStringList> rows = {rec.texts(0), rec.texts(1)};
    rows[0][1] = QStringLiteral("B");
    rows[1][1] = QStringLiteral("C");
    ASSERT_NO_THROW(rec.save(db(), rows));
    EXPECT_EQ(names(db(), comp), (QStringList{"Z Zero", "B Smith", "C Jones"}));
}

// After the remove, position 0 holds Jones. A save with an empty first cell still updates Jones,
// so the write follows the loaded record at that position, not the key text.
TEST_F(GridRecordsTest, DeleteGoesByKeyAndKeepsLaterRowsInStep) {
    GridRecords rec(judgesTable(comp));
    rec.load(db());
    rec.remove(db(), 0, rec.texts(0));
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.texts(0).value(2), QStringLiteral("Jones"));
    ASSERT_NO_THROW(rec.save(db(), {{"", "Q", "Jones"}}));
    EXPECT_EQ(names(db(), comp), (QStringList{"Q Jones"}));
}

// Updates a second competition through updateByKey with EmptyCell::AsNull. The empty organiser
// cell must become NULL, the quotes in the name must be stored as typed, and the fixture's
// competition must keep its name.
TEST_F(GridRecordsTest, UpdateByKeyStoresEmptyCellsAsTheTableWants) {
    const int other = trtest::addCompetition(db(), QStringLiteral("Other"));
    GridTable t;
    t.selectSql = QStringLiteral("SELECT competition_id, competition_name, competition_organiser FROM competitions "
                                 "WHERE competition_id = ?");
    t.selectParams = {other};
    t.idField = QStringLiteral("competition_id");
    t.update = tr::ui::updateByKey(QStringLiteral("competitions"), QStringLiteral("competition_id"),
                                   tr::ui::EmptyCell::AsNull);
    GridRecords rec(t);
    rec.load(db());
    ASSERT_NO_THROW(rec.save(db(), {{"", "Renamed 'Games'", ""}}));
    const auto r = db().queryOne(QStringLiteral("SELECT competition_name, competition_organiser FROM competitions "
                                                "WHERE competition_id = ?"),
                                 {other});
    EXPECT_EQ(r->at(0).toString(), QStringLiteral("Renamed 'Games'"));
    EXPECT_TRUE(r->isNull(1));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT competition_name FROM competitions WHERE competition_id = ?"), {comp})
                  .toString(),
              QStringLiteral("Test Games"));
}

TEST_F(GridRecordsTest, LoadShowsNumbersWithoutFractionAndNullAsEmpty) {
    GridTable t;
    // 3.0 must show as "3", NULL as "", and 2.5 unchanged. fieldNames has one entry per selected
    // column, even with no idField set.
    t.selectSql = QStringLiteral("SELECT 1, 3.0, NULL, 2.5, 'x'");
    GridRecords rec(t);
    rec.load(db());
    EXPECT_EQ(rec.texts(0), (QStringList{"1", "3", "", "2.5", "x"}));
    EXPECT_EQ(rec.fieldNames().size(), 5);
}

TEST_F(GridRecordsTest, AFailedLoadLeavesNoRecordsAndReportsTheError) {
    GridRecords rec(judgesTable(comp));
    rec.load(db());
    GridTable bad = judgesTable(comp);
    bad.selectSql = QStringLiteral("SELECT nothing FROM no_such_table");
    // The records from the first, good load are still present, so the check below shows that a
    // failed load clears them.
    rec.setTable(bad);
    EXPECT_THROW(rec.load(db()), tr::DbError);
    EXPECT_EQ(rec.count(), 0);
}

// A new row whose cells after the first are all empty or only whitespace is dropped, as is a row
// with nothing after its first cell. A new row with any value is stored, giving " Only" for an
// empty forename.
TEST_F(GridRecordsTest, NewRowsLeftWhollyEmptyAreDroppedNotStored) {
    GridRecords rec(judgesTable(comp));
    rec.load(db());
    // Stored rows are written back even when emptied; new ones only with a value.
    std::vector<QStringList> rows = {rec.texts(0), rec.texts(1), {"0", "", ""}, {"0", " ", "\t"},
                                     {"0", "", "Only"}, {"0"}};
    EXPECT_NO_THROW(rec.save(db(), rows));
    EXPECT_EQ(names(db(), comp), (QStringList{"A Smith", "A Jones", " Only"}));
}
