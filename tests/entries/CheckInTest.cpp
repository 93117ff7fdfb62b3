// The check-in desk's logic against a real database: finding competitors,
// the three registration states, the details save and register-all.
#include "EntriesFixture.h"

#include "entries/CheckIn.h"

#include <QStringList>

namespace {

using tr::entries::Registration;

// Fixture on a temporary database that provides two competitions, comp and other. Tests put the
// same competitor numbers in both, so any call that strays from the competition it is given shows
// up as a change in the other one.
class CheckInTest : public entriestest::Competition<trtest::TempDb> {
protected:
    // Every competitor added here has age 11 and address1 "Main St", which the details tests read
    // back. registered defaults to a null QVariant, and the Incomplete state is stored as NULL.
    void addCompetitor(int competition, int number, const QVariant &forename, const QVariant &surname,
                       const QVariant &town = QStringLiteral("Dunoon"), const QVariant &registered = QVariant()) {
        insertCompetitor(competition, number, forename, surname, town, 11, registered, QStringLiteral("Main St"));
    }
    // Every competitor row as text, to show that nothing at all was written.
    QString snapshot() {
        QStringList out;
        // Rows are ordered by competition, then number, so two snapshots compare line by line. A
        // NULL is written as <null>, which keeps it distinct from an empty string.
        for (const tr::Row &r : db().query(QStringLiteral("SELECT * FROM competitors ORDER BY competition_id, "
                                                          "competitor_id"))) {
            QStringList cells;
            for (const QVariant &v : r.values())
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n'));
    }
    // Parses the number text the way the search box does, then returns the numbers of the hits in
    // the order searchCompetitors gives them. Text that does not parse fails the test, and a
    // default SearchNumber is used so the search still runs.
    std::vector<qint64> numbersFound(const QString &number, const QString &first, const QString &last) {
        const auto n = tr::entries::parseSearchNumber(number);
        EXPECT_TRUE(n.has_value()) << number.toStdString();
        std::vector<qint64> out;
        for (const auto &h : tr::entries::searchCompetitors(db(), comp, {n.value_or(tr::entries::SearchNumber{}), first,
                                                                         last}))
            out.push_back(h.number);
        return out;
    }
};

// Each case gives the text, whether it is accepted and, if so, whether a number was given and the
// value kept. 12.5 and -0.4 are accepted with their fractions intact, because they round into 0 to
// 32767. 32767.5 is refused because it rounds up to 32768. Empty text is accepted as no number,
// but a lone space is refused. Exponent, hex, nan and inf forms are refused as well.
TEST_F(CheckInTest, SearchNumberIsAWholeNumberFrom0To32767OnceRounded) {
    struct Case {
        const char *text;
        bool accepted;
        bool given;
        double value;
    };
    const Case cases[] = {
        {"", true, false, 0},      {"12", true, true, 12},      {" 7 ", true, true, 7},   {"0", true, true, 0},
        {"32767", true, true, 32767}, {"12.5", true, true, 12.5}, {"1e2", false, false, 0}, {"-0.4", true, true, -0.4},
        {"32768", false, false, 0}, {"-1", false, false, 0},    {"abc", false, false, 0}, {"12a", false, false, 0},
        {" ", false, false, 0},    {"nan", false, false, 0},   {"inf", false, false, 0}, {"(5)", false, false, 0},
        {"32767.5", false, false, 0}, {"0x10", false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto n = tr::entries::parseSearchNumber(QString::fromLatin1(c.text));
        ASSERT_EQ(n.has_value(), c.accepted);
        if (n) {
            EXPECT_EQ(n->given, c.given);
            EXPECT_DOUBLE_EQ(n->value, c.value);
        }
    }
}

// Six dancers go into comp and one into other. The one in other has "Ann" in its first name, so
// its absence from every expected list proves the search keeps to the competition.
TEST_F(CheckInTest, SearchMatchesAnyPartOfTheNamesWithoutRegardToCaseWithinTheCompetition) {
    addCompetitor(comp, 1, QStringLiteral("Anne"), QStringLiteral("Young"));
    addCompetitor(comp, 2, QStringLiteral("Joanna"), QStringLiteral("Brown"));
    addCompetitor(comp, 3, QStringLiteral("Daniel"), QStringLiteral("O'Neill"));
    addCompetitor(comp, 4, QStringLiteral("Mary"), QStringLiteral("Adams"));
    addCompetitor(comp, 5, QStringLiteral("Émilie"), QStringLiteral("Ross_Smith"));
    // A NULL forename must neither drop the row from the full listing nor stop the row matching on
    // its surname.
    addCompetitor(comp, 6, QVariant(), QStringLiteral("Nameless"));
    addCompetitor(other, 7, QStringLiteral("Anna"), QStringLiteral("Other"));

    struct Case {
        const char *number, *first, *last;
        std::vector<qint64> expected; // in surname order
    };
    // Expected numbers follow surname order: Adams 4, Brown 2, Nameless 6, O'Neill 3, Ross_Smith
    // 5, Young 1. The number is matched by value, so "3.0" finds 3 and "3.4" finds nobody. When a
    // number and a name are both given, both must match, so "3" with "mary" finds none.
    const Case cases[] = {
        {"", "", "", {4, 2, 6, 3, 5, 1}}, // everyone of this competition, by surname
        {"", "an", "", {2, 3, 1}},        // Anne, Joanna and Daniel alike
        {"", "AN", "", {2, 3, 1}},
        {"", "", "o'n", {3}},             // an apostrophe is just a character
        {"", "émi", "", {5}},             // case ignored beyond ASCII
        {"", "", "_", {5}},               // no wildcards: "_" and "%" are literal
        {"", "", "%", {}},
        {"", "an", "young", {1}},
        {"3", "", "", {3}},
        {"3", "mary", "", {}},
        {"3.0", "", "", {3}},
        {"3.4", "", "", {}},              // nobody's number
        {"7", "", "", {}},                // a number of another competition
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.number) + "/" + c.first + "/" + c.last);
        EXPECT_EQ(numbersFound(QString::fromUtf8(c.number), QString::fromUtf8(c.first), QString::fromUtf8(c.last)),
                  c.expected);
    }
}

// Each entry is the number, forename and surname joined by spaces, then ", " and the town, with a
// NULL read as empty. Kate has no surname and an empty town, which gives "4 Kate , ". Ann has a
// NULL town, so her entry ends in ", ". The NULL surname sorts first.
TEST_F(CheckInTest, HitEntriesReadNumberNameCommaTown) {
    addCompetitor(comp, 12, QStringLiteral("Mary"), QStringLiteral("O'Neill"), QStringLiteral("Dunoon"));
    addCompetitor(comp, 3, QStringLiteral("Ann"), QStringLiteral("Brown"), QVariant());
    addCompetitor(comp, 4, QStringLiteral("Kate"), QVariant(), QStringLiteral(""));
    QStringList entries;
    for (const auto &h : tr::entries::searchCompetitors(db(), comp, {}))
        entries << h.entry;
    EXPECT_EQ(entries, (QStringList{QStringLiteral("4 Kate , "), QStringLiteral("3 Ann Brown, "),
                                    QStringLiteral("12 Mary O'Neill, Dunoon")}));
}

// Reading a stored value: 1 or 1.0 is Complete, 0 is NoCard, and NULL is Incomplete. Any other
// value, such as 2, also reads as Incomplete.
TEST_F(CheckInTest, RegistrationStatesAreStoredAsOneZeroOrNull) {
    struct Case {
        QVariant stored;
        Registration state;
        const char *text;
    };
    const Case cases[] = {{1, Registration::Complete, "Complete"},
                          {0, Registration::NoCard, "No Card Shown"},
                          {QVariant(), Registration::Incomplete, "Incomplete"},
                          {1.0, Registration::Complete, "Complete"},
                          {2, Registration::Incomplete, "Incomplete"}};
    for (const Case &c : cases) {
        EXPECT_EQ(tr::entries::registrationFrom(c.stored), c.state);
        EXPECT_EQ(tr::entries::registrationText(c.state), QLatin1String(c.text));
    }

    addCompetitor(comp, 12, QStringLiteral("Mary"), QStringLiteral("Ross"));
    addCompetitor(other, 12, QStringLiteral("Kate"), QStringLiteral("Ross"));
    EXPECT_EQ(tr::entries::loadCompetitor(db(), comp, 12)->registration, Registration::Incomplete);
    // The order goes from Incomplete to Complete and later from Incomplete to NoCard, so a state
    // is both entered and left in more than one way. Each write is read back before the next.
    for (Registration r : {Registration::Complete, Registration::NoCard, Registration::Incomplete,
                           Registration::NoCard, Registration::Complete}) {
        ASSERT_TRUE(tr::entries::setRegistration(db(), comp, 12, r));
        const QVariant stored = column(comp, 12, "registered");
        // Incomplete is stored as NULL, not 0. NULL-ness is checked first, and the integer only
        // when a value is present.
        EXPECT_EQ(stored.isNull(), r == Registration::Incomplete);
        if (!stored.isNull()) {
            EXPECT_EQ(stored.toLongLong(), r == Registration::Complete ? 1 : 0);
        }
        EXPECT_EQ(tr::entries::loadCompetitor(db(), comp, 12)->registration, r);
        EXPECT_TRUE(column(other, 12, "registered").isNull()) << "the same number elsewhere is another dancer";
    }
}

// Number 13 exists only in other, so for comp it is nobody. All three registration writes and the
// details save must report that, and every competitor row must read as it did before.
TEST_F(CheckInTest, ANumberThatIsNotACompetitorOfTheCompetitionIsRefusedAndWritesNothing) {
    addCompetitor(comp, 12, QStringLiteral("Mary"), QStringLiteral("Ross"));
    addCompetitor(other, 13, QStringLiteral("Kate"), QStringLiteral("Ross"));
    const QString before = snapshot();
    tr::entries::CheckInDetails d;
    d.number = 13;
    d.forename = QStringLiteral("X");
    d.surname = QStringLiteral("Y");
    for (Registration r : {Registration::Complete, Registration::NoCard, Registration::Incomplete})
        EXPECT_FALSE(tr::entries::setRegistration(db(), comp, 13, r));
    EXPECT_EQ(tr::entries::saveCompetitorDetails(db(), comp, d), tr::entries::DetailsSave::NoSuchCompetitor);
    EXPECT_FALSE(tr::entries::loadCompetitor(db(), comp, 13).has_value());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CheckInTest, DetailsAreSavedAsTypedWithTheAgeAsANumberOrNull) {
    // Mary in comp starts registered with 1. The check after the loop shows that a details save
    // leaves registered as it found it.
    addCompetitor(comp, 12, QStringLiteral("Mary"), QStringLiteral("Ross"), QStringLiteral("Dunoon"), 1);
    addCompetitor(other, 12, QStringLiteral("Kate"), QStringLiteral("Ross"));
    tr::entries::CheckInDetails d = *tr::entries::loadCompetitor(db(), comp, 12);
    EXPECT_EQ(d.age, QStringLiteral("11"));
    EXPECT_EQ(d.address1, QStringLiteral("Main St"));
    EXPECT_EQ(d.teacher, QString()); // NULL shown as empty

    struct Case {
        const char *age;
        QVariant stored;
    };
    // Numbers as the competitor grid reads them: a fraction rounds, a half to the even one.
    const Case cases[] = {{"14", 14}, {" 9 ", 9}, {"", QVariant()}, {"  ", QVariant()},
                          {"12.5", 12}, {"13.5", 14}, {"11.7", 12}};
    // Every save uses names with apostrophes and a note that reads as SQL. They must come back
    // exactly as typed, with the table still in place.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.age);
        d.forename = QStringLiteral("Mary-Kate");
        d.surname = QStringLiteral("O'Neill's");
        d.address1 = QString(); // an emptied box
        d.notes = QStringLiteral("'; DROP TABLE competitors; --");
        d.age = QString::fromLatin1(c.age);
        ASSERT_EQ(tr::entries::saveCompetitorDetails(db(), comp, d), tr::entries::DetailsSave::Saved);
        // The age is read back after each save. An empty or blank box must store NULL, and any
        // other accepted text stores its rounded whole number.
        const QVariant age = column(comp, 12, "age");
        EXPECT_EQ(age.isNull(), c.stored.isNull());
        if (!c.stored.isNull()) {
            EXPECT_EQ(age.toLongLong(), c.stored.toLongLong());
        }
    }
    EXPECT_EQ(column(comp, 12, "surname").toString(), QStringLiteral("O'Neill's"));
    EXPECT_EQ(column(comp, 12, "notes").toString(), QStringLiteral("'; DROP TABLE competitors; --"));
    // An emptied address box is stored as an empty string, not NULL, unlike an emptied age.
    EXPECT_FALSE(column(comp, 12, "address1").isNull());
    EXPECT_EQ(column(comp, 12, "address1").toString(), QString());
    EXPECT_EQ(column(comp, 12, "registered").toLongLong(), 1) << "a save leaves the registration alone";
    EXPECT_EQ(column(other, 12, "forename").toString(), QStringLiteral("Kate"));
}

// Each refusal below, whether a return code or an exception, must leave the competitors table
// exactly as the snapshot taken first.
TEST_F(CheckInTest, AFailedDetailsSaveWritesNothing) {
    addCompetitor(comp, 12, QStringLiteral("Mary"), QStringLiteral("Ross"));
    const QString before = snapshot();
    tr::entries::CheckInDetails d = *tr::entries::loadCompetitor(db(), comp, 12);
    d.forename = QStringLiteral("Changed");
    // Outside the age column's range too: 40000 used to be stored, and then no backup restored.
    for (const char *age : {"ten", "12,5", "12 years", "99999999999", "40000", "32768", "-1", "(-5)", "(5)", "1e1"}) {
        d.age = QString::fromLatin1(age);
        EXPECT_EQ(tr::entries::saveCompetitorDetails(db(), comp, d), tr::entries::DetailsSave::BadAge) << age;
    }
    d.age = QStringLiteral("12");
    // A pasted line break or NUL would be stored out of sight.
    for (const QString &name : {QStringLiteral("Mary\r\n"), QStringLiteral("Ma") + QChar(0) + QStringLiteral("ry")}) {
        tr::entries::CheckInDetails pasted = d;
        pasted.forename = name;
        EXPECT_EQ(tr::entries::saveCompetitorDetails(db(), comp, pasted), tr::entries::DetailsSave::BadText);
    }
    // With 101 characters the notes are too wide for their column. Unlike the refusals above, this
    // failure arrives as a thrown DbError rather than a DetailsSave code.
    d.notes = QString(101, QLatin1Char('n')); // wider than the column
    EXPECT_THROW(tr::entries::saveCompetitorDetails(db(), comp, d), tr::DbError);
    EXPECT_EQ(snapshot(), before);
}

// Each dancer's marks text chooses which marks rows are inserted for that dancer. The call must
// return 2, for dancers 2 and 5, who both become 0 (No Card Shown). Dancers who are already
// registered keep their value.
TEST_F(CheckInTest, RegisterAllRegistersWithoutCardOnlyUnregisteredDancersWithAMark) {
    struct Dancer {
        int number;
        QVariant registered;
        const char *marks; // where the dancer has marks
        QVariant expected;
    };
    const Dancer dancers[] = {
        {1, 1, "graded", 1},                   // registered dancers keep their state
        {2, QVariant(), "graded 0", 0},        // a mark of 0 counts
        {3, QVariant(), "", QVariant()},       // no mark at all
        {4, QVariant(), "graded null", QVariant()},
        {5, QVariant(), "judge 3", 0},         // any of the three judges
        {6, QVariant(), "judges null", QVariant()},
        {7, QVariant(), "elsewhere", QVariant()}, // marks in another competition don't count
        {8, 0, "judge 1", 0},
    };
    for (const Dancer &d : dancers) {
        addCompetitor(comp, d.number, QStringLiteral("F"), QStringLiteral("S"), QStringLiteral("T"), d.registered);
        const QString m = QString::fromLatin1(d.marks);
        // A graded mark goes into comp_judges_results.points_awarded1: NULL for "graded null", 0
        // for "graded 0", and 75 otherwise.
        if (m.startsWith(QLatin1String("graded")))
            db().exec(QStringLiteral("INSERT INTO comp_judges_results (competition_id, group_id, dance_id, competitor_id, "
                                     "points_awarded1) VALUES (?, 'P1', 1, ?, ?)"),
                      {comp, d.number, m == QLatin1String("graded null") ? QVariant() : QVariant(m == QLatin1String("graded 0") ? 0 : 75)});
        // Judges' marks go into judges_results in event C1, dance 2. "judge 1" fills only the
        // first column and "judge 3" only the third. "judges null" leaves all three NULL, and such
        // a row must not count as a mark.
        if (m == QLatin1String("judge 3") || m == QLatin1String("judge 1") || m == QLatin1String("judges null"))
            db().exec(QStringLiteral("INSERT INTO judges_results (competition_id, group_id, dance_id, competitor_id, "
                                     "points_awarded1, points_awarded3) VALUES (?, 'C1', 2, ?, ?, ?)"),
                      {comp, d.number, m == QLatin1String("judge 1") ? QVariant(80) : QVariant(),
                       m == QLatin1String("judge 3") ? QVariant(70) : QVariant()});
        // Real marks in both tables, but under other, so dancer 7 must stay unregistered in comp.
        if (m == QLatin1String("elsewhere")) {
            db().exec(QStringLiteral("INSERT INTO comp_judges_results (competition_id, group_id, dance_id, competitor_id, "
                                     "points_awarded1) VALUES (?, 'P1', 1, ?, 80)"),
                      {other, d.number});
            db().exec(QStringLiteral("INSERT INTO judges_results (competition_id, group_id, dance_id, competitor_id, "
                                     "points_awarded2) VALUES (?, 'C1', 1, ?, 80)"),
                      {other, d.number});
        }
    }
    // Number 2 in other has no marks. It must stay NULL even though number 2 in comp gets
    // registered.
    addCompetitor(other, 2, QStringLiteral("F"), QStringLiteral("S")); // same number, other competition, no marks

    EXPECT_EQ(tr::entries::registerAllWithMarks(db(), comp), 2);
    for (const Dancer &d : dancers) {
        SCOPED_TRACE(d.number);
        const QVariant stored = column(comp, d.number, "registered");
        ASSERT_EQ(stored.isNull(), d.expected.isNull());
        if (!stored.isNull()) {
            EXPECT_EQ(stored.toLongLong(), d.expected.toLongLong());
        }
    }
    EXPECT_TRUE(column(other, 2, "registered").isNull());
    // The second run returns 0 because dancers already set are skipped, so running the call again
    // is harmless.
    EXPECT_EQ(tr::entries::registerAllWithMarks(db(), comp), 0) << "a second run changes nothing";
}

} // namespace
