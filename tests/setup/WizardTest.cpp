/*
 * Tests the setup wizard's database work against a temporary database: the category choices
 * offered for an event, storing events with their defaults and generated codes, refusing codes
 * already in use, and creating own dance sets with their dances. Each test starts from a
 * competition freshly created in SetUp, which comes with four named categories. Results are
 * compared as Rows, one pipe-joined text line per database row with strings quoted and NULL
 * written out. insertWizardEvent and insertWizardOtherEvent take a code number from the caller and
 * return the code used along with the number to pass next.
 */
#include "setup/Wizard.h"

#include "SetupFixtures.h"
#include "setup/Competitions.h"

#include <string>
#include <vector>

namespace {

using tr::Params;
using tr::setup::CategoryChoice;
using tr::setup::WizardEvent;
using trtest::Rows;
using trtest::rows;

// Writes each choice as "text=code", with "*" appended for the choice marked as other, so a whole
// list compares as one Rows value.
Rows choiceLines(const std::vector<CategoryChoice> &choices) {
    Rows out;
    for (const CategoryChoice &c : choices)
        out.push_back(c.text.toStdString() + "=" + c.code.toStdString() + (c.other ? "*" : ""));
    return out;
}

// Fixture holding a temporary database and the id of the competition SetUp creates in it.
class WizardLogic : public trtest::TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        tr::setup::CompetitionDetails d;
        d.name = QStringLiteral("Cowal");
        d.date = QStringLiteral("28 Aug");
        comp = tr::setup::createCompetition(db(), d);
    }
    // Builds an event with splitAges "N" and empty championship fields, so tests set only what
    // they check.
    WizardEvent event(const QString &name, const QString &code, const QString &category, int orderby) {
        WizardEvent e;
        e.name = name;
        e.code = code;
        e.category = category;
        e.splitAges = QStringLiteral("N");
        e.orderby = orderby;
        return e;
    }
    // Columns of the competition's events in a fixed order, ordered by group_id. Events of other
    // competitions are excluded.
    Rows groups() {
        return rows(db(),
                    QStringLiteral("SELECT age_group, competition_group_id, category, no_prizes, split_overalls, "
                                   "split_ages, championship_title, championship_type, orderby, no_overall_prizes, "
                                   "dancer_order, inc_t_fling FROM age_groups WHERE competition_id = ? ORDER BY group_id"),
                    {comp});
    }
    int count(const QString &sql, const Params &p) { return db().scalar(sql, p).toInt(); }

    int comp = 0;
};

// A new competition offers its four named categories, then Other.
TEST_F(WizardLogic, CategoryChoicesListNamesThenOneSameAsPerDanceSetInUseThenOther) {
    EXPECT_EQ(choiceLines(tr::setup::wizardCategoryChoices(db(), comp)),
              (Rows{"Championship=C", "Highland=H", "Premiership=PS", "Primary Dances=PRI", "Other=Other*"}));

    // Own dance sets are offered only through their events; C, H and PRI only by name.
    const int other = trtest::addCompetition(db(), QStringLiteral("Elsewhere"));
    // This event belongs to another competition, so it adds no choice here.
    tr::setup::insertWizardEvent(db(), other, event(QStringLiteral("Alien"), QString(), QStringLiteral("PS"), 1), 1);
    tr::setup::insertWizardEvent(db(), comp, event(QStringLiteral("Senior"), QString(), QStringLiteral("PS"), 1), 1);
    tr::setup::insertWizardEvent(db(), comp, event(QStringLiteral("Juvenile"), QString(), QStringLiteral("PS"), 2), 2);
    tr::setup::insertWizardEvent(db(), comp, event(QStringLiteral("Novice"), QString(), QStringLiteral("H"), 3), 3);
    tr::setup::insertWizardEvent(db(), comp, event(QStringLiteral("Open"), QString(), QStringLiteral("C"), 4), 4);
    tr::setup::insertWizardEvent(db(), comp, event(QStringLiteral("Tiny"), QString(), QStringLiteral("PRI"), 5), 5);
    tr::setup::insertWizardOtherEvent(db(), comp, event(QStringLiteral("Beginners"), QString(), QString(), 6), 6);
    // The two PS events give a single "Same as" entry, named for Juvenile. H, C and PRI events add
    // none. The other event's own set DNC1 appears under its event's name.
    EXPECT_EQ(choiceLines(tr::setup::wizardCategoryChoices(db(), comp)),
              (Rows{"Championship=C", "Highland=H", "Premiership=PS", "Primary Dances=PRI",
                    "Same as Beginners=DNC1", "Same as Juvenile=PS", "Other=Other*"}));
}

TEST_F(WizardLogic, EventsAreStoredWithTheirDefaultsAndNumberedCodes) {
    using tr::setup::insertWizardEvent;
    WizardEvent senior = event(QStringLiteral("Senior's"), QString(), QStringLiteral("PS"), 1);
    senior.championshipTitle = QStringLiteral("Scottish O'pen");
    senior.championshipType = QStringLiteral("O");
    senior.splitAges = QStringLiteral("Y");
    // With no typed code the number becomes the code: number 1 gives "1" and a next number of 2.
    const auto first = insertWizardEvent(db(), comp, senior, 1);
    EXPECT_EQ(first.code, QStringLiteral("1"));
    EXPECT_EQ(first.nextCodeNumber, 2);

    // A typed code goes in upper case and still uses up its number.
    const auto second = insertWizardEvent(db(), comp, event(QStringLiteral("Under 12"), QStringLiteral("u12"),
                                                            QStringLiteral("H"), 2),
                                          first.nextCodeNumber);
    EXPECT_EQ(second.code, QStringLiteral("U12"));
    const auto third =
        insertWizardEvent(db(), comp, event(QStringLiteral("Adult"), QString(), QStringLiteral("H"), 3), 3);
    EXPECT_EQ(third.code, QStringLiteral("3"));

    // Defaults seen in every row: no_prizes 6, split_overalls "N", no_overall_prizes 6,
    // dancer_order "A" and inc_t_fling "Y". Apostrophes are stored as typed. Empty championship
    // fields are stored as '' here, unlike the NULLs written by insertWizardOtherEvent.
    EXPECT_EQ(groups(), (Rows{"'Senior's'|'1'|'PS'|6|'N'|'Y'|'Scottish O'pen'|'O'|1|6|'A'|'Y'",
                              "'Under 12'|'U12'|'H'|6|'N'|'N'|''|''|2|6|'A'|'Y'",
                              "'Adult'|'3'|'H'|6|'N'|'N'|''|''|3|6|'A'|'Y'"}));
}

TEST_F(WizardLogic, ANumberedCodeNeverRepeatsACodeTypedEarlier) {
    using tr::setup::insertWizardEvent;
    // Event A takes the typed code "2".
    insertWizardEvent(db(), comp, event(QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("H"), 1), 1);
    // Number 2 is taken, so B gets "3". The returned next number is still 3, one past the number
    // passed in, not past the code used.
    const auto b = insertWizardEvent(db(), comp, event(QStringLiteral("B"), QString(), QStringLiteral("H"), 2), 2);
    EXPECT_EQ(b.code, QStringLiteral("3"));
    EXPECT_EQ(b.nextCodeNumber, 3);
    // Passing 3 again finds "3" taken and moves on to "4", so the three codes stay distinct.
    const auto c = insertWizardEvent(db(), comp, event(QStringLiteral("C"), QString(), QStringLiteral("H"), 3), 3);
    EXPECT_EQ(c.code, QStringLiteral("4"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT competition_group_id) FROM age_groups WHERE "
                                   "competition_id = ?"),
                    {comp}),
              3);
}

// "U12" is used in this competition and "X1" only in another.
TEST_F(WizardLogic, ATypedCodeInUseIsRefusedWhateverItsCase) {
    tr::setup::insertWizardEvent(db(), comp, event(QStringLiteral("A"), QStringLiteral("U12"), QStringLiteral("H"), 1),
                                 1);
    const int elsewhere = trtest::addCompetition(db(), QStringLiteral("Elsewhere"));
    tr::setup::insertWizardEvent(db(), elsewhere,
                                 event(QStringLiteral("X"), QStringLiteral("X1"), QStringLiteral("H"), 1), 1);
    const struct {
        const char *code;
        bool inUse;
    } cases[] = {{"U12", true}, {"u12", true}, {"", false}, {"X1", false}, {"U12'", false}, {"'; DROP TABLE x", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(tr::setup::groupCodeInUse(db(), comp, QString::fromLatin1(c.code)), c.inUse);
    }
    const Rows before = groups();
    // A taken code is refused with DbError whatever its case, by both insert functions.
    EXPECT_THROW(tr::setup::insertWizardEvent(db(), comp,
                                              event(QStringLiteral("B"), QStringLiteral("u12"), QStringLiteral("H"), 2),
                                              2),
                 tr::DbError);
    EXPECT_THROW(tr::setup::insertWizardOtherEvent(db(), comp,
                                                   event(QStringLiteral("B"), QStringLiteral("U12"), QString(), 2), 2),
                 tr::DbError);
    // Neither refusal wrote an event. The other-event refusal also created no own set: the
    // competition still has only its four categories.
    EXPECT_EQ(groups(), before);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM categories WHERE competition_id = ?"), {comp}), 4);

    // An apostrophe in a code is only text.
    const auto q = tr::setup::insertWizardEvent(
        db(), comp, event(QStringLiteral("Q"), QStringLiteral("o'1"), QStringLiteral("H"), 3), 3);
    // The typed code is upper-cased with its apostrophe kept, and is then found as in use.
    EXPECT_EQ(q.code, QStringLiteral("O'1"));
    EXPECT_TRUE(tr::setup::groupCodeInUse(db(), comp, QStringLiteral("O'1")));
}

TEST_F(WizardLogic, OwnDanceSetsAreNumberedPastCodesStillTaken) {
    using tr::setup::insertWizardOtherEvent;
    // Category "H" and the championship fields are passed in, but the stored row shows the new own
    // set DNC1 and NULL championship fields.
    WizardEvent e = event(QStringLiteral("Beginners"), QString(), QStringLiteral("H"), 1);
    e.championshipTitle = QStringLiteral("ignored");
    e.championshipType = QStringLiteral("O");
    const auto first = insertWizardOtherEvent(db(), comp, e, 1);
    EXPECT_EQ(first.category, QStringLiteral("DNC1"));
    EXPECT_EQ(first.code, QStringLiteral("1"));
    const auto second = insertWizardOtherEvent(db(), comp, event(QStringLiteral("Pre"), QString(), QString(), 2), 2);
    // The second own set becomes DNC2.
    EXPECT_EQ(second.category, QStringLiteral("DNC2"));

    // With DNC1 deleted elsewhere the count says 2, but DNC2 is taken.
    db().exec(QStringLiteral("DELETE FROM categories WHERE competition_id = ? AND category_id = 'DNC1'"), {comp});
    // After DNC1 is deleted, one set is left, so counting alone would give DNC2; that is taken, so
    // DNC3 is used.
    const auto third = insertWizardOtherEvent(db(), comp, event(QStringLiteral("Tots"), QString(), QString(), 3), 3);
    EXPECT_EQ(third.category, QStringLiteral("DNC3"));

    // Sets are named "Dance Category" with their number; DNC1 is gone.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT category_id, category FROM categories WHERE competition_id = ? AND "
                                        "category_id LIKE 'DNC%' ORDER BY 1"),
                   {comp}),
              (Rows{"'DNC2'|'Dance Category 2'", "'DNC3'|'Dance Category 3'"}));
    EXPECT_EQ(groups(), (Rows{"'Beginners'|'1'|'DNC1'|6|'N'|'N'|NULL|NULL|1|6|'A'|'Y'",
                              "'Pre'|'2'|'DNC2'|6|'N'|'N'|NULL|NULL|2|6|'A'|'Y'",
                              "'Tots'|'3'|'DNC3'|6|'N'|'N'|NULL|NULL|3|6|'A'|'Y'"}));
}

TEST_F(WizardLogic, AnOwnDanceSetEventIsWrittenWholeOrNotAtAll) {
    // The trigger refuses every new category, so creating the own set fails.
    db().exec(QStringLiteral("CREATE TRIGGER refuse_set BEFORE INSERT ON categories "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(tr::setup::insertWizardOtherEvent(db(), comp, event(QStringLiteral("B"), QString(), QString(), 1), 1),
                 tr::DbError);
    // The refusal also leaves no event row: the set and its event are written together or not at
    // all.
    EXPECT_TRUE(groups().empty());
}

TEST_F(WizardLogic, DancesOfAnOwnSetAreAddedAtTheGivenPlaceAndRemoved) {
    // The 17 dances are numbered 1 to 17 in order, starting with Highland Fling.
    const auto dances = tr::setup::wizardDances(db());
    ASSERT_EQ(dances.size(), 17u);
    for (size_t i = 0; i < dances.size(); ++i)
        EXPECT_EQ(dances[i].first, int(i) + 1);
    EXPECT_EQ(dances[0].second, QStringLiteral("Highland Fling"));

    // The last argument is stored as orderby, so dances 6, 11 and 1 go at places 0, 1 and 2.
    tr::setup::addWizardDance(db(), comp, QStringLiteral("DNC1"), 6, 0);
    tr::setup::addWizardDance(db(), comp, QStringLiteral("DNC1"), 11, 1);
    tr::setup::addWizardDance(db(), comp, QStringLiteral("DNC1"), 1, 2);
    tr::setup::removeWizardDance(db(), comp, QStringLiteral("DNC1"), 6);
    // Removal is scoped to its competition, so comp + 1 removes nothing here.
    tr::setup::removeWizardDance(db(), comp + 1, QStringLiteral("DNC1"), 11); // another competition's: untouched
    // Removing dance 6 does not renumber the others; they keep places 1 and 2.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT dance_id, orderby FROM category_dances WHERE competition_id = ? AND "
                                        "category_id = 'DNC1' ORDER BY orderby"),
                   {comp}),
              (Rows{"11|1", "1|2"}));
    // Adding dance 11 to the set a second time fails with DbError.
    EXPECT_THROW(tr::setup::addWizardDance(db(), comp, QStringLiteral("DNC1"), 11, 3), tr::DbError);
}

} // namespace
