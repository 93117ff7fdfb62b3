// The graded window's logic on a real database: the marks rows kept in step
// with the entries, the write-back of the marks and the validation of a mark.
#include "GradedFixture.h"
#include "TransactionWatch.h"

#include "scrutineer/graded/MarksEntry.h"

using namespace tr::scrut::graded;
using namespace trtest::graded;

namespace {

// Each test starts on a fresh database holding one competition with the events U12 and U14, dances
// 1 and 2 set for G, and dancers 1 to 4 entered in both events. Loading an event therefore gives
// it four times two marks rows.
class MarksEntry : public trtest::TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        comp = trtest::addCompetition(db());
        addEvent(db(), comp, {QStringLiteral("U12"), QStringLiteral("Under 12")});
        addEvent(db(), comp, {QStringLiteral("U14"), QStringLiteral("Under 14")});
        setDances(db(), comp, QStringLiteral("G"), {1, 2});
        for (int d = 1; d <= 4; ++d)
            addDancer(db(), comp, d, {QStringLiteral("U12"), QStringLiteral("U14")});
    }

    // Returns one event's marks rows as "dance|competitor|mark" strings, ordered by dance and then
    // competitor, so a whole event can be compared at once. An unmarked row reads as NULL, as in
    // "1|5|NULL".
    QStringList marks(const QString &code) {
        return lines(db(), QStringLiteral("SELECT dance_id, competitor_id, points_awarded1 FROM comp_judges_results "
                                          "WHERE competition_id = ? AND group_id = ? ORDER BY dance_id, competitor_id"),
                     {comp, code});
    }

    int comp = 0;
    tr::scrut::NoProgress progress;
};

} // namespace

TEST_F(MarksEntry, SyncFollowsTheEntriesAndLeavesOtherEventsAlone) {
    Load_Event(db(), comp, QStringLiteral("U12"), progress);
    Load_Event(db(), comp, QStringLiteral("U14"), progress);
    EXPECT_EQ(marks(QStringLiteral("U12")).size(), 8) << "an unmarked row per dancer and dance";
    // The update names no event, so every dancer gets the same mark 90 - d in U12 and U14 alike.
    // For example, dancer 1 has 89 and dancer 3 has 87 in both dances.
    for (int d = 1; d <= 4; ++d)
        for (int dance : {1, 2})
            db().exec("UPDATE comp_judges_results SET points_awarded1 = ? WHERE competitor_id = ? AND dance_id = ?",
                      {90 - d, d, dance});
    // Loading again places the now marked dances, so both events hold results before their entries
    // change.
    Load_Event(db(), comp, QStringLiteral("U12"), progress);
    Load_Event(db(), comp, QStringLiteral("U14"), progress);
    // Snapshots of U14 are taken before the U12 changes and compared at the end.
    const QStringList u14 = marks(QStringLiteral("U14"));
    const QStringList u14Results = lines(db(), "SELECT * FROM overall_dance_results WHERE group_id = 'U14'");

    // Dancer 2 withdraws, dancer 5 enters, dancer 4's record is deleted: all in U12 only.
    db().exec("DELETE FROM competitor_groups WHERE competitor_id = 2 AND group_id = 'U12'");
    addDancer(db(), comp, 5, {QStringLiteral("U12")});
    // Dancer 4 leaves U14 and loses the competitor record, yet keeps a U12 entry row until the
    // load below.
    db().exec("DELETE FROM competitor_groups WHERE competitor_id = 4 AND group_id = 'U14'");
    db().exec("DELETE FROM competitors WHERE competitor_id = 4");
    // Only U12 is loaded again, so U14's rows still name dancer 4.
    Load_Event(db(), comp, QStringLiteral("U12"), progress);

    // Dancers 2 and 4 lose their rows and dancer 5 gets unmarked ones. The surviving marks, 89 and
    // 87, are kept.
    EXPECT_EQ(marks(QStringLiteral("U12")), (QStringList{"1|1|89", "1|3|87", "1|5|NULL", "2|1|89", "2|3|87", "2|5|NULL"}));
    // The load also drops dancer 4's U12 entry, as that dancer has no competitor record left.
    EXPECT_EQ(lines(db(), "SELECT competitor_id FROM competitor_groups WHERE group_id = 'U12' ORDER BY 1"),
              (QStringList{"1", "3", "5"}));
    // The withdrawn dancer keeps no result: every dance was placed after the sync.
    EXPECT_EQ(lines(db(), "SELECT dance_id, competitor_id, placing FROM overall_dance_results WHERE group_id = 'U12' "
                          "ORDER BY dance_id, placing"),
              (QStringList{"1|1|1", "1|3|2", "2|1|1", "2|3|2"}));
    // Dancer 5, unmarked, is not placed. The totals are placing points summed over both dances:
    // 1st is 137 twice, giving 274, and 2nd is 91 twice, giving 182.
    EXPECT_EQ(lines(db(), "SELECT competitor_id, placing, dance_points FROM overall_results WHERE group_id = 'U12' "
                          "ORDER BY placing"),
              (QStringList{"1|1|274", "3|2|182"}));
    // Dancer 4's deleted record changes neither U14's marks nor its results, since U14 was not
    // loaded again.
    EXPECT_EQ(marks(QStringLiteral("U14")), u14) << "another event is untouched";
    EXPECT_EQ(lines(db(), "SELECT * FROM overall_dance_results WHERE group_id = 'U14'"), u14Results);
}

TEST_F(MarksEntry, MarksAreWrittenByTheirKeyAndAFailedSaveStoresNothing) {
    // The rows are made without a load, so no placings exist and only the marks table changes.
    Sync_Marks_Rows(db(), comp, QStringLiteral("U12"), {1, 2});
    // Edits are keyed by competitor. An empty text stores NULL, and both 0 and 100 stand as marks.
    Save_Marks(db(), comp, QStringLiteral("U12"), 1,
               {{1, QStringLiteral("55.5")}, {2, QStringLiteral("0")}, {3, QString()}, {4, QStringLiteral("100")}});
    const QStringList saved = marks(QStringLiteral("U12"));
    EXPECT_EQ(saved, (QStringList{"1|1|55.5", "1|2|0", "1|3|NULL", "1|4|100", "2|1|NULL", "2|2|NULL", "2|3|NULL",
                                  "2|4|NULL"}));

    // Each case is a save that must be refused. The row is the refused edit's index in the list,
    // not its competitor: the first case's fourth edit gives row 3.
    struct Case {
        const char *what;
        std::vector<MarkEdit> edits;
        int row;
        int column; // -1: the row itself was refused, which the log gets
    };
    const Case cases[] = {
        {"a mark over 100 in the last row", {{1, "60"}, {2, "61"}, {3, "62"}, {4, "100.4"}}, 3, kMarkColumn},
        {"a text", {{1, "60"}, {2, "abc"}}, 1, kMarkColumn},
        {"a row no longer there", {{1, "60"}, {9, "61"}}, 1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Save_Marks(db(), comp, QStringLiteral("U12"), 1, c.edits);
            ADD_FAILURE() << "saved";
        } catch (const tr::CellRefused &e) {
            EXPECT_EQ(std::pair(e.row(), e.column()), std::pair(c.row, c.column));
            if (c.column < 0) {
                // After the message's own sentence: whose row, and the way out.
                EXPECT_TRUE(e.text().startsWith(QString::fromLatin1(kUpdateError) + QLatin1Char(' ')));
                for (const char *part : {"dancer 9 in \"Highland Fling\"", "Choose the event again"})
                    EXPECT_TRUE(e.text().contains(QLatin1String(part))) << e.text().toStdString();
            } else {
                // A refused mark carries only the standard sentence, with nothing added.
                EXPECT_EQ(e.text(), QString::fromLatin1(kUpdateError));
            }
            EXPECT_EQ(e.title(), QString::fromLatin1(kValidationTitle));
        }
        // Even the valid edits before the refused one are not stored: a save keeps the whole list
        // or nothing.
        EXPECT_EQ(marks(QStringLiteral("U12")), saved);
    }

    // The database refusing a row: named, with the engine's text kept for the log.
    db().execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON comp_judges_results "
                                   "WHEN NEW.competitor_id = 2 BEGIN SELECT RAISE(ABORT, 'Łódź locked'); END;"));
    try {
        Save_Marks(db(), comp, QStringLiteral("U12"), 1, {{1, QStringLiteral("60")}, {2, QStringLiteral("61")}});
        ADD_FAILURE() << "saved";
    } catch (const tr::CellRefused &e) {
        // A refusal by the database is reported against the edit's row with column -1, the same as
        // a missing row.
        EXPECT_EQ(std::pair(e.row(), e.column()), std::pair(1, -1));
        EXPECT_EQ(e.text(), QString::fromLatin1(kUpdateError));
        // Only the start of the cause is compared, so anything the engine adds after the raised
        // text does not matter.
        EXPECT_TRUE(e.cause().startsWith(QStringLiteral("Łódź locked"))) << e.cause().toStdString();
    }
    // The first edit, which the trigger accepted, is not kept either.
    EXPECT_EQ(marks(QStringLiteral("U12")), saved);
}

// Saving a dance stores its marks, its placing and the event's totals as
// one: a failure after the marks are written keeps the earlier marks with
// the earlier placings, and the display runs outside the transaction.
TEST_F(MarksEntry, SavingADanceStoresTheMarksWithTheirPlacingsOrNothing) {
    // Loading U12 makes the marks rows this save writes into.
    Load_Event(db(), comp, QStringLiteral("U12"), progress);
    const auto grid = [](const char *first, const char *second) {
        return std::vector<MarkEdit>{{1, QString::fromLatin1(first)}, {2, QString::fromLatin1(second)}};
    };
    // The watch is handed to every save below, and its counters are read after each one.
    trtest::TransactionWatch watch(db());
    // Competitor 1's 80.5 beats competitor 2's 80, so the totals put 1 first and 2 second.
    Save_And_Place_Dance(db(), comp, QStringLiteral("U12"), 1, grid("80.5", "80"), watch);
    // Marks, dance placings and totals are gathered in one sorted list. Each result row is tagged
    // 'dance' or 'total' so the two tables sort apart.
    const auto stored = [&] {
        return marks(QStringLiteral("U12")) +
               lines(db(), "SELECT 'dance', dance_id, competitor_id, placing FROM overall_dance_results "
                           "UNION ALL SELECT 'total', 0, competitor_id, placing FROM overall_results ORDER BY 1, 2, 3");
    };
    const QStringList before = stored();
    EXPECT_TRUE(before.contains(QStringLiteral("total|0|1|1")));
    EXPECT_TRUE(before.contains(QStringLiteral("total|0|2|2")));

    // The temp trigger fails the save only when the totals are inserted, after the marks and the
    // dance placing have been written.
    db().execScript(QStringLiteral("CREATE TEMP TRIGGER cut AFTER INSERT ON overall_results "
                                   "BEGIN SELECT RAISE(ABORT, 'power cut'); END;"));
    // These marks would put competitor 2 first, so the rollback has to restore the old marks
    // together with the old placings.
    EXPECT_THROW(Save_And_Place_Dance(db(), comp, QStringLiteral("U12"), 1, grid("70", "99"), watch), tr::DbError);
    EXPECT_EQ(stored(), before);
    // Both saves so far, the failed one included, started and finished the watch once each, and no
    // transaction is left open.
    EXPECT_EQ(watch.starts, 2);
    EXPECT_EQ(watch.finishes, 2);
    EXPECT_FALSE(watch.inTransaction);

    // A refused mark is named before the display, and nothing is written.
    try {
        // 101 is out of range, and the refusal names row 1, the second edit.
        Save_And_Place_Dance(db(), comp, QStringLiteral("U12"), 1, grid("70", "101"), watch);
        ADD_FAILURE() << "saved";
    } catch (const tr::CellRefused &e) {
        EXPECT_EQ(std::pair(e.row(), e.column()), std::pair(1, kMarkColumn));
    }
    // The count of starts stays at 2 because the refused mark is caught before the watch is
    // reached.
    EXPECT_EQ(watch.starts, 2);
    EXPECT_EQ(stored(), before);
}

TEST_F(MarksEntry, WhichMarkTextsMayStand) {
    // Both refusal texts are compared as given, character for character.
    const QString invalid = QStringLiteral("Invalid Number! Re-enter or Hit <Escape> to exit");
    const QString range = QStringLiteral("Nunber must be between 0 and 100! Re-enter or Hit <Escape> to exit");
    struct Case {
        const char *text;
        std::optional<QString> refusal;
        QVariant stored;
    };
    // A blank text is refused, while an empty one means no mark. 40000 is refused as invalid
    // rather than out of range. -0.4 is out of range and is not rounded to 0.
    const Case cases[] = {
        {"", std::nullopt, QVariant()},
        {"0", std::nullopt, 0.0},
        {"100", std::nullopt, 100.0},
        {"55.5", std::nullopt, 55.5},
        {"90.5", std::nullopt, 90.5},
        {" 7 ", std::nullopt, 7.0},
        // Plain decimals whatever the user's locale: no exponent, no comma.
        {"1e2", invalid, {}},
        {"7,5", invalid, {}},
        {" 7", std::nullopt, 7.0},
        {"100.4", range, {}},
        {"-0.4", range, {}},
        {"101", range, {}},
        {"abc", invalid, {}},
        {"40000", invalid, {}},
        {"7a", invalid, {}},
        {"inf", invalid, {}},
        {"nan", invalid, {}},
        {" ", invalid, {}},
    };
    // Mark_Refusal gives the refusal text or nothing. Mark_Value throws CellRefused for exactly
    // the refused texts and otherwise gives the stored value, which is a null QVariant for an
    // empty text.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Mark_Refusal(QString::fromLatin1(c.text)), c.refusal);
        if (c.refusal) {
            EXPECT_THROW(Mark_Value(QString::fromLatin1(c.text)), tr::CellRefused);
        } else {
            EXPECT_EQ(Mark_Value(QString::fromLatin1(c.text)), c.stored);
        }
    }
}
