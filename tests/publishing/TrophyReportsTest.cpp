#include "publishing/TrophyReports.h"

#include "PublishingFixture.h"
#include "app/Helpers.h"

#include <gtest/gtest.h>

#include <map>

using namespace tr::publishing;
using pubtest::addResult;
using pubtest::Dancer;

namespace {

std::map<QString, QString> captionsOf(const tr::report::Report &r) {
    std::map<QString, QString> out;
    for (const auto &[name, caption] : r.captions())
        out[name] = caption;
    return out;
}

// Hand-worked: events A, B and D and dances 1 and 2 count for the trophies;
// C and dance 3 don't, and D with dance 1 is listed as not counting.
class TrophyReportsTest : public trtest::TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        comp_ = trtest::addCompetition(db(), QStringLiteral("Cowal Gathering"), QStringLiteral("28/08/2026"));
        other_ = trtest::addCompetition(db(), QStringLiteral("Braemar"));
        const Dancer dancers[] = {
            {101, "Amy", "Aird", "Mrs Reid", {"Club A"}},
            {102, "Beth", "Bell", "MRS REID", {QString(), "club a"}},
            {103, "Cara", "Cole", "Ms Öz", {"Club B", QString(), "CLUB A"}},
            {104, "Dora", "Dunn", QVariant(), {"Other"}},
            {105, "Élodie", "Eyre", "mr ängus", {"", "", "", "ÉCOLE"}},
            {106, "Fay", "Fox", "MR ÄNGUS", {}},
            {107, "Gail", "Gow", "", {}},
            {108, "Hana", "Hay", "Mr Zero", {"Club A"}},
        };
        for (const Dancer &d : dancers)
            pubtest::addDancer(db(), comp_, d);
        const struct {
            const char *event;
            int dance, number, points;
        } results[] = {
            {"A", 1, 101, 137}, {"A", 2, 101, 91}, {"A", 3, 101, 71}, {"C", 1, 101, 137},
            {"A", 1, 102, 91},  {"A", 2, 102, 137},
            {"B", 1, 103, 137}, {"B", 2, 103, 0},
            {"B", 1, 104, 91},  {"B", 2, 104, 137},
            {"B", 2, 105, 53},  {"D", 1, 105, 137},
            {"C", 2, 106, 23},
            {"C", 1, 107, 37},
            {"A", 1, 108, 0},
        };
        for (const auto &r : results)
            addResult(db(), comp_, QLatin1String(r.event), r.dance, r.number, r.points);
        pubtest::excludePair(db(), comp_, QStringLiteral("D"), 1);
        // Another competition's dancers, results and exclusions change nothing here.
        pubtest::addDancer(db(), other_, Dancer{101, "Amy", "Aird", "Mrs Reid", {"Club A"}});
        addResult(db(), other_, QStringLiteral("A"), 1, 101, 500);
        pubtest::excludePair(db(), other_, QStringLiteral("A"), 1);
    }

    const SheetHeading heading_{QStringLiteral("Cowal Gathering"), QStringLiteral("28/08/2026")};
    int comp_ = 0;
    int other_ = 0;
};

TEST_F(TrophyReportsTest, OverallTrophyCaptionsMatchTheHandWorkedSheet) {
    const int clubCup = pubtest::addTrophy(db(), comp_, QStringLiteral("Club Cup"), {"A", "b", "D"}, {1, 2},
                                           {"Club A", "Club B", "école"});
    const int openCup = pubtest::addTrophy(db(), comp_, QStringLiteral("Open Cup"), {"A", "B", "D"}, {1, 2});
    tr::report::Report report(overallTrophyLayout());
    EXPECT_EQ(report.title(), QStringLiteral("Overall Trophy"));

    // Custom values compared without regard to case: club a and CLUB A are
    // Club A, and Élodie's ÉCOLE is école; Cara matches two values and her
    // 137 counts once; Dora holds neither.
    fillOverallTrophy(report, db(), comp_, clubCup, QStringLiteral("Club Cup"), heading_);
    auto c = captionsOf(report);
    EXPECT_EQ(c["Section4.cname"], QStringLiteral("Cowal Gathering"));
    EXPECT_EQ(c["Section4.compdate"], QStringLiteral("28/08/2026"));
    EXPECT_EQ(c["Section4.Label1"], QStringLiteral("Club Cup"));
    EXPECT_EQ(c["Section2.Label2"], QStringLiteral("Winners"));
    EXPECT_EQ(c["Section2.Label3"], QStringLiteral("Dance Points"));
    EXPECT_EQ(c["Section2.lbl_overall"],
              QStringLiteral("101 Amy Aird\r\n102 Beth Bell\r\n103 Cara Cole\r\n105 Élodie Eyre\r\n"));
    EXPECT_EQ(c["Section2.lbl_points"], QStringLiteral("228\r\n228\r\n137\r\n53\r\n"));
    EXPECT_TRUE(c["Section3.Footer"].startsWith(QStringLiteral("Printed: ")));
    EXPECT_TRUE(c["Section3.Footer"].endsWith(QStringLiteral(" from ") + tr::app::Get_Machine_Name()));

    // Without values everyone counts; equal totals go by number. A refill
    // keeps nothing of the trophy before.
    fillOverallTrophy(report, db(), comp_, openCup, QStringLiteral("Open Cup"), heading_);
    c = captionsOf(report);
    EXPECT_EQ(c["Section4.Label1"], QStringLiteral("Open Cup"));
    EXPECT_EQ(c["Section2.lbl_overall"], QStringLiteral("101 Amy Aird\r\n102 Beth Bell\r\n104 Dora Dunn\r\n"
                                                        "103 Cara Cole\r\n105 Élodie Eyre\r\n"));
    EXPECT_EQ(c["Section2.lbl_points"], QStringLiteral("228\r\n228\r\n228\r\n137\r\n53\r\n"));

    // A trophy without dances, and one of another competition, list nobody.
    const int bare = pubtest::addTrophy(db(), comp_, QStringLiteral("Bare"), {"A"}, {});
    const int foreign = pubtest::addTrophy(db(), other_, QStringLiteral("Braemar Cup"), {"A"}, {1});
    for (int t : {bare, foreign}) {
        fillOverallTrophy(report, db(), comp_, t, QStringLiteral("T"), heading_);
        c = captionsOf(report);
        EXPECT_EQ(c["Section2.lbl_overall"], QString()) << t;
        EXPECT_EQ(c["Section2.lbl_points"], QString()) << t;
        EXPECT_EQ(c["Section2.Label2"], QStringLiteral("Winners"));
    }
}

TEST_F(TrophyReportsTest, TeachersTrophyCaptionsMatchTheHandWorkedSheetOnEveryRun) {
    tr::report::Report report(teachersTrophyLayout());
    EXPECT_EQ(report.title(), QStringLiteral("Teachers Trophy"));
    // Mrs Reid 436 + 228 under the spelling of dancer 101 (MRS REID is her);
    // mr ängus 53 and MR ÄNGUS 23 are one, Ä being ä; an empty teacher is a
    // teacher; no teacher (Dora), zero points (Mr Zero) and D with dance 1
    // count nothing.
    const QString expected = QStringLiteral("Mrs Reid - 664\r\nMs Öz - 137\r\nmr ängus - 76\r\n - 37\r\n");
    for (int run = 0; run < 2; ++run) {
        fillTeachersTrophy(report, db(), comp_, heading_);
        auto c = captionsOf(report);
        EXPECT_EQ(c["Section2.lbl1"], expected) << "run " << run;
        EXPECT_EQ(c["Section4.cname"], QStringLiteral("Cowal Gathering"));
        EXPECT_EQ(c["Section4.compdate"], QStringLiteral("28/08/2026"));
        EXPECT_EQ(c["Section4.Label1"], QStringLiteral("Teachers Trophy Report"));
    }
    fillTeachersTrophy(report, db(), trtest::addCompetition(db(), QStringLiteral("Empty")), heading_);
    EXPECT_EQ(report.caption(QStringLiteral("lbl1")), QString());
}

// Two spellings of a name that differ only in the case of their letters,
// ASCII or not, are one teacher and match one custom value.
TEST_F(TrophyReportsTest, NamesDifferingOnlyInCaseAreOneTeacherAndOneValue) {
    const struct {
        const char *first, *second;
    } names[] = {{"Mme Lefèvre", "MME LEFÈVRE"}, {"club ébène", "CLUB ÉBÈNE"}, {"Łucja", "ŁUCJA"},
                 {"A & B", "a & b"},             {"Müller", "MÜLLER"},         {"ẞ", "ß"}};
    for (const auto &n : names) {
        const QString first = QString::fromUtf8(n.first), second = QString::fromUtf8(n.second);
        SCOPED_TRACE(first.toStdString());
        const int comp = trtest::addCompetition(db(), first);
        // Taught by the name in both spellings, holding it in the other.
        pubtest::addDancer(db(), comp, Dancer{1, "Amy", "Aird", first, {QString(), second}});
        pubtest::addDancer(db(), comp, Dancer{2, "Beth", "Bell", second, {first}});
        pubtest::addDancer(db(), comp, Dancer{3, "Cara", "Cole", "Other", {"Other"}});
        addResult(db(), comp, QStringLiteral("A"), 1, 1, 137);
        addResult(db(), comp, QStringLiteral("A"), 1, 2, 53);
        addResult(db(), comp, QStringLiteral("A"), 1, 3, 91);

        const auto teachers = teachersTrophyStandings(db(), comp);
        ASSERT_EQ(teachers.size(), 2u);
        EXPECT_EQ(teachers[0].who, first);
        EXPECT_EQ(teachers[0].points, 190);

        for (const QString &value : {first, second}) {
            const int trophy = pubtest::addTrophy(db(), comp, QStringLiteral("Cup"), {"A"}, {1}, {value});
            const auto winners = overallTrophyStandings(db(), comp, trophy);
            ASSERT_EQ(winners.size(), 2u) << value.toStdString();
            EXPECT_EQ(winners[0].who, QStringLiteral("1 Amy Aird"));
            EXPECT_EQ(winners[1].who, QStringLiteral("2 Beth Bell"));
        }
    }
}

// Twelve dancers, each with their own teacher: 300, 290, ... 220 for the
// first nine, 100 for the tenth and eleventh, 50 for the twelfth.
TEST_F(TrophyReportsTest, ATieAtTenthListsElevenTeachersButTenDancers) {
    const int comp = trtest::addCompetition(db(), QStringLiteral("Ties"));
    QString teachers, dancers, points;
    for (int n = 1; n <= 12; ++n) {
        const int total = n <= 9 ? 310 - 10 * n : (n <= 11 ? 100 : 50);
        const QString teacher = QStringLiteral("T%1").arg(n, 2, 10, QLatin1Char('0'));
        pubtest::addDancer(db(), comp, Dancer{n, "D", QString::number(n), teacher, {}});
        addResult(db(), comp, QStringLiteral("A"), 1, n, total);
        if (n <= 11)
            teachers += teacher + QStringLiteral(" - ") + QString::number(total) + QStringLiteral("\r\n");
        if (n <= 10) {
            dancers += QStringLiteral("%1 D %1\r\n").arg(n);
            points += QString::number(total) + QStringLiteral("\r\n");
        }
    }
    tr::report::Report teachersReport(teachersTrophyLayout());
    fillTeachersTrophy(teachersReport, db(), comp, heading_);
    EXPECT_EQ(teachersReport.caption(QStringLiteral("lbl1")), teachers);

    const int trophy = pubtest::addTrophy(db(), comp, QStringLiteral("Cup"), {"A"}, {1});
    tr::report::Report overall(overallTrophyLayout());
    fillOverallTrophy(overall, db(), comp, trophy, QStringLiteral("Cup"), heading_);
    EXPECT_EQ(overall.caption(QStringLiteral("lbl_overall")), dancers);
    EXPECT_EQ(overall.caption(QStringLiteral("lbl_points")), points);
}

} // namespace
