/*
 * Tests the line-up sheet publisher against a temporary database. lineupEvents lists a
 * competition's events, fillLineupSheet fills a Report made from lineupSheetLayout with one
 * event's dancers, and renderPdf prints that report. Each test adds a competition in SetUp, then
 * events, competitors and entries through the fixture helpers and raw SQL, and finally reads back
 * captions, detail rows or the text of each PDF page. The cases cover ordering, NULL columns,
 * duplicate and foreign entries, refilling one report and page breaks.
 */
#include "publishing/LineupSheet.h"

#include "PublishingFixture.h"
#include "app/Helpers.h"

#include <gtest/gtest.h>

using namespace tr::publishing;

namespace {

// Every test starts with one competition, dated so that the sheet's compdate caption can be
// checked; comp_ holds its id.
class LineupSheetTest : public trtest::TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        comp_ = trtest::addCompetition(db(), QStringLiteral("Cowal Gathering"), QStringLiteral("28/08/2026"));
    }

    // Each call inserts one more row, so calling it twice for one dancer and event stores two
    // rows; the sheet must still show that dancer once.
    void enter(int competitionId, int number, const QString &event) {
        db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                 "VALUES (?, ?, ?)"),
                  {competitionId, number, event});
    }

    // Set by SetUp, which runs before each test body.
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
    // A missing title sorts first and leaves a trailing blank in the text ("Novice "). The two
    // Scottish events then go by name, Open before Premier, not by code or by the order they were
    // added.
    EXPECT_EQ(listed, (QStringList{"N=Novice ", "O=Open Scottish", "P=Premier Scottish"}));
    // A competition with no events gives an empty list rather than an error.
    EXPECT_TRUE(lineupEvents(db(), trtest::addCompetition(db(), QStringLiteral("Empty"))).empty());
}

TEST_F(LineupSheetTest, DancersComeOnceByNumberWithTheirCheckIn) {
    pubtest::addEvent(db(), comp_, QStringLiteral("U10"), QStringLiteral("Under 10"), QStringLiteral("H"));
    // Every age group is set to descending order, so the ascending numbers checked below can only
    // come from the sheet's own sort.
    db().exec(QStringLiteral("UPDATE age_groups SET dancer_order = 'D'"));
    // registered is a QVariant so one row can store NULL. A nullptr surname, town or notes also
    // stores NULL, while Beth's notes are an empty string; both must print as an empty column.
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
    // An entry in another competition under the same event code must not appear on comp_'s sheet.
    const int other = trtest::addCompetition(db(), QStringLiteral("Braemar"));
    enter(other, 5, QStringLiteral("U10"));

    tr::report::Report report(lineupSheetLayout());
    // The event text "Under 10 " keeps its trailing blank and becomes the aname caption unchanged.
    fillLineupSheet(report, db(), comp_, QStringLiteral("Cowal Gathering"),
                    LineupEvent{QStringLiteral("U10"), QStringLiteral("Under 10 ")});
    EXPECT_EQ(report.title(), QStringLiteral("Line up sheet"));
    EXPECT_EQ(report.caption(QStringLiteral("Section2"), QStringLiteral("cname")), QStringLiteral("Cowal Gathering"));
    EXPECT_EQ(report.caption(QStringLiteral("Section2"), QStringLiteral("compdate")), QStringLiteral("28/08/2026"));
    EXPECT_EQ(report.caption(QStringLiteral("Section2"), QStringLiteral("aname")), QStringLiteral("Under 10 "));
    EXPECT_EQ(report.caption(QStringLiteral("Label3")), QStringLiteral("Line-up Sheet"));
    // Only the end of the footer is fixed, because the start carries the print time.
    EXPECT_TRUE(report.caption(QStringLiteral("Footer"))
                    .endsWith(QStringLiteral(" from ") + tr::app::Get_Machine_Name()));

    QStringList lines;
    // Each row's five columns are joined with '|' so one string compares a whole dancer. Amy has
    // no surname, so her name is "Amy " with a trailing blank. registered 1 prints "Reg", 0 prints
    // "No Card", and NULL prints nothing, as in Beth's row.
    for (const tr::report::DetailRow &r : report.rows())
        lines << QStringList{r.at("competitor_id"), r.at("name"), r.at("town"), r.at("notes"), r.at("reg")}.join(
                     QLatin1Char('|'));
    // The dancers were inserted as 12, 3, 7 with 12 entered twice, yet they come out once each in
    // number order. Dancer 40 (in U12) and the Braemar entry do not appear.
    EXPECT_EQ(lines, (QStringList{"3|Amy |Dunoon||No Card", "7|Beth Bell|||", "12|Cara Cole|Oban|Late entry|Reg"}));

    // A refill for an empty event leaves no row of the one before.
    fillLineupSheet(report, db(), comp_, QStringLiteral("Cowal Gathering"),
                    LineupEvent{QStringLiteral("X"), QStringLiteral("Nobody ")});
    EXPECT_TRUE(report.rows().empty());
    // The caption is found by control name alone, without a section.
    EXPECT_EQ(report.caption(QStringLiteral("aname")), QStringLiteral("Nobody "));
}

} // namespace

#include "PdfText.h"
#include "platform/gui/ReportRender.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Sixty dancers entered in reverse number order, in an event danced in
// descending order: the sheet still goes by number, over two pages (a page
// holds 47 rows on A4, each as tall as its 12-point line, which is more than
// the sheet's 255-twip band), with the heading and the printed-by line on each.
TEST_F(LineupSheetTest, ALongSheetPrintsByNumberWithItsHeadingAndFooterOnEveryPage) {
    // U12 has the title "Cowal Cup", so its heading text is "Under 12 Cowal Cup".
    pubtest::addEvent(db(), comp_, QStringLiteral("U12"), QStringLiteral("Under 12"), QStringLiteral("H"),
                      QStringLiteral("Cowal Cup"));
    db().exec(QStringLiteral("UPDATE age_groups SET dancer_order = 'D'"));
    const int dancers = 60;
    // Numbers run from 160 down to 101. Odd n are registered and even n are not, and the surname
    // No<n> ties each printed row back to its number.
    for (int n = dancers; n >= 1; --n) {
        db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, town, "
                                 "registered) VALUES (?, ?, 'Dancer', ?, 'Oban', ?)"),
                  {comp_, 100 + n, QStringLiteral("No%1").arg(n), n % 2});
        enter(comp_, 100 + n, QStringLiteral("U12"));
    }
    tr::report::Report report(lineupSheetLayout());
    fillLineupSheet(report, db(), comp_, QStringLiteral("Cowal Gathering"),
                    LineupEvent{QStringLiteral("U12"), QStringLiteral("Under 12 Cowal Cup")});
    // The temporary folder and the PDF inside it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString pdf = dir.path() + QStringLiteral("/lineup.pdf");
    tr::report::renderPdf(report, pdf);
    // pdfPages returns the text of each page, one string per page.
    const QStringList pages = trtest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);

    // Captures the number, the n in the surname and the register text, with runs of blanks between
    // columns. Heading and footer lines don't match, so they are skipped.
    const QRegularExpression detail(QStringLiteral("^(\\d+) +Dancer No(\\d+) +Oban +(Reg|No Card)$"));
    QList<int> numbers;
    QList<int> perPage;
    for (const QString &page : pages) {
        for (const char *heading : {"Cowal Gathering", "28/08/2026", "Under 12 Cowal Cup", "Line-up Sheet", "Num",
                                    "Name", "Town", "Notes", "Register"})
            EXPECT_TRUE(page.contains(QLatin1String(heading))) << heading;
        EXPECT_TRUE(page.contains(QStringLiteral("Printed: ")));
        EXPECT_TRUE(page.contains(QStringLiteral(" from ") + tr::app::Get_Machine_Name()));
        int rowsHere = 0;
        for (const QString &line : page.split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = detail.match(line.trimmed());
            if (!m.hasMatch())
                continue;
            const int number = m.captured(1).toInt();
            // The surname must match the number minus 100, which shows that columns from different
            // dancers were not mixed on one line.
            EXPECT_EQ(m.captured(2).toInt(), number - 100);
            EXPECT_EQ(m.captured(3), number % 2 ? QStringLiteral("Reg") : QStringLiteral("No Card"));
            numbers << number;
            ++rowsHere;
        }
        perPage << rowsHere;
    }
    QList<int> expected;
    for (int n = 1; n <= dancers; ++n)
        expected << 100 + n;
    EXPECT_EQ(numbers, expected);
    // 47 rows fill the first A4 page, and the other 13 of the 60 go to the second.
    EXPECT_EQ(perPage, (QList<int>{47, 13}));
}

} // namespace
