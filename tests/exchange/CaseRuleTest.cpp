// One case rule: every place C++ compares texts the database also compares
// (the restore, the trophies, the trophy wizard, duplicate codes, the online
// entries) holds two names equal exactly when the database's NOCASE columns
// do, and both hold them equal when they differ only in the case of any
// letter.
#include "PublishingFixture.h"

#include "app/Helpers.h"
#include "entries/OnlineEntries.h"
#include "publishing/TrophyReports.h"
#include "publishing/TrophyWizard.h"

namespace {

using CaseRule = trtest::TempDb;

TEST_F(CaseRule, EveryComparisonHoldsTwoNamesEqualAsTheDatabaseDoes) {
    const int comp = trtest::addCompetition(db());
    struct Pair {
        const char *a;
        const char *b;
        bool same;
    };
    const Pair pairs[] = {
        {"Łucja", "ŁUCJA", true},        {"łucja", "ŁUCJA", true},    {"A & B", "a & b", true},
        {"A & B", "A &amp; B", false},   {"é", "É", true},            {"Renée", "RENÉE", true},
        {"Oban", "OBAN", true},          {"Ärger", "ärger", true},    {"Mme Lefèvre", "MME LEFÈVRE", true},
        {"club ébène", "CLUB ÉBÈNE", true}, {"Müller", "MÜLLER", true}, {"Müller", "Muller", false},
        {"ẞ", "ß", true},                {"Straße", "STRASSE", false}, {"Łucja", "Lucja", false},
    };
    int next = 1;
    for (const Pair &p : pairs) {
        const QString a = QString::fromUtf8(p.a), b = QString::fromUtf8(p.b);
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        const bool same = p.same;
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT ? = ? COLLATE NOCASE"), {a, b}).toBool(), same)
            << "the database";
        EXPECT_EQ(tr::noCaseKey(a) == tr::noCaseKey(b), same) << "the restore";
        EXPECT_EQ(tr::app::Has_Duplicates(QStringList{a, b}), same) << "duplicate codes";
        QStringList values{a, b};
        EXPECT_EQ(tr::publishing::Remove_Duplicates(values), same ? 1 : 0) << "the trophy wizard's values";

        // Two dancers of one event, taught by a and by b, the first with a
        // as a custom value; the trophy counts the value b.
        const QString event = QStringLiteral("E%1").arg(next);
        const int first = next, second = next + 1;
        next += 2;
        pubtest::addDancer(db(), comp, {first, QStringLiteral("F%1").arg(first), QStringLiteral("S"), a, {a}});
        pubtest::addDancer(db(), comp, {second, a, QStringLiteral("Surname"), b, {}});
        pubtest::addResult(db(), comp, event, 1, first, 137);
        pubtest::addResult(db(), comp, event, 1, second, 91);
        const int trophy = pubtest::addTrophy(db(), comp, QStringLiteral("T"), {event}, {1}, {b});
        const auto overall = tr::publishing::overallTrophyStandings(db(), comp, trophy);
        EXPECT_EQ(overall.size(), same ? 1u : 0u) << "the trophy's custom values";
        int taughtBoth = 0;
        for (const auto &line : tr::publishing::teachersTrophyStandings(db(), comp))
            taughtBoth += line.points == 137 + 91 && line.who == a;
        EXPECT_EQ(taughtBoth, same ? 1 : 0) << "the teachers' trophy";

        // An online entry named b beside a stored dancer named a.
        tr::entries::OnlineEntry entry;
        entry.firstname = b;
        entry.lastname = QStringLiteral("Surname");
        EXPECT_EQ(tr::entries::newEntries(db(), comp, {entry}).empty(), same) << "the online entries";
        db().exec(QStringLiteral("DELETE FROM competitors WHERE competition_id = ?"), {comp});
    }
}

} // namespace
