#include "publishing/LineupSheet.h"

#include "PublishingFixture.h"
#include "app/Helpers.h"

#include <gtest/gtest.h>

using namespace tr::publishing;

namespace {

class LineupSheetTest : public trtest::TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        comp_ = trtest::addCompetition(db(), QStringLiteral("Cowal Gathering"), QStringLiteral("28/08/2026"));
    }

    void enter(int competitionId, int number, const QString &event) {
        db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                 "VALUES (?, ?, ?)"),
                  {competitionId, number, event});
    }

    int comp_ = 0;
};

TEST_F(LineupSheetTest, EventsAreListedByTitleThenName) {
    pubtest::addEvent(db(), comp_, QStringLiteral("P"), QStringLiteral("Premier"), QStringLiteral("H"),
                      QStringLiteral("Scottish"));
    pubtest::addEvent(db(), comp_, QStringLiteral("O"), QStringLiteral("Open"), QStringLiteral("H"),
                      QStringLiteral("Scottish"));
    pubtest::addEvent(db(), comp_, QStringLiteral("N"), QStringLiteral("Novice"), QStringLiteral("H"));
    QStringList listed;
    for (const LineupEvent &e : lineupEvents(db(), comp_))
        listed << e.code + QLatin1Char('=') + e.text;
    EXPECT_EQ(listed, (QStringList{"N=Novice ", "O=Open Scottish", "P=Premier Scottish"}));
    EXPECT_TRUE(lineupEvents(db(), trtest::addCompetition(db(), QStringLiteral("Empty"))).empty());
}

TEST_F(LineupSheetTest, DancersComeOnceByNumberWithTheirCheckIn) {
    pubtest::addEvent(db(), comp_, QStringLiteral("U10"), QStringLiteral("Under 10"), QStringLiteral("H"));
    db().exec(QStringLiteral("UPDATE age_groups SET dancer_order = 'D'"));
    const struct {
        int number;
        const char *forename, *surname, *town, *notes;
        QVariant registered;
    } dancers[] = {
        {12, "Cara", "Cole", "Oban", "Late entry", 1},
        {3, "Amy", nullptr, "Dunoon", nullptr, 0},
        {7, "Beth", "Bell", nullptr, "", QVariant()},
    };
    for (const auto &d : dancers) {
        db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, town, "
                                 "notes, registered) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {comp_, d.number, QString::fromUtf8(d.forename),
                   d.surname ? QVariant(QString::fromUtf8(d.surname)) : QVariant(),
                   d.town ? QVariant(QString::fromUtf8(d.town)) : QVariant(),
                   d.notes ? QVariant(QString::fromUtf8(d.notes)) : QVariant(), d.registered});
        enter(comp_, d.number, QStringLiteral("U10"));
    }
    enter(comp_, 12, QStringLiteral("U10")); // entered twice
    enter(comp_, 40, QStringLiteral("U12")); // another event
    const int other = trtest::addCompetition(db(), QStringLiteral("Braemar"));
    enter(other, 5, QStringLiteral("U10"));

    tr::report::Report report(lineupSheetLayout());
    fillLineupSheet(report, db(), comp_, QStringLiteral("Cowal Gathering"),
                    LineupEvent{QStringLiteral("U10"), QStringLiteral("Under 10 ")});
    EXPECT_EQ(report.title(), QStringLiteral("Line up sheet"));
    EXPECT_EQ(report.caption(QStringLiteral("Section2"), QStringLiteral("cname")), QStringLiteral("Cowal Gathering"));
    EXPECT_EQ(report.caption(QStringLiteral("Section2"), QStringLiteral("compdate")), QStringLiteral("28/08/2026"));
    EXPECT_EQ(report.caption(QStringLiteral("Section2"), QStringLiteral("aname")), QStringLiteral("Under 10 "));
    EXPECT_EQ(report.caption(QStringLiteral("Label3")), QStringLiteral("Line-up Sheet"));
    EXPECT_TRUE(report.caption(QStringLiteral("Footer"))
                    .endsWith(QStringLiteral(" from ") + tr::app::Get_Machine_Name()));

    QStringList lines;
    for (const tr::report::DetailRow &r : report.rows())
        lines << QStringList{r.at("competitor_id"), r.at("name"), r.at("town"), r.at("notes"), r.at("reg")}.join(
                     QLatin1Char('|'));
    EXPECT_EQ(lines, (QStringList{"3|Amy |Dunoon||No Card", "7|Beth Bell|||", "12|Cara Cole|Oban|Late entry|Reg"}));

    // A refill for an empty event leaves no row of the one before.
    fillLineupSheet(report, db(), comp_, QStringLiteral("Cowal Gathering"),
                    LineupEvent{QStringLiteral("X"), QStringLiteral("Nobody ")});
    EXPECT_TRUE(report.rows().empty());
    EXPECT_EQ(report.caption(QStringLiteral("aname")), QStringLiteral("Nobody "));
}

} // namespace
