/*
 * Checks that the graded competition report and call-back sheet fill their labels exactly as a
 * hand-worked sheet says, and that both render to PDFs holding that text. The fixture's SetUp
 * stores one event, U12, with its dances, dancers, dance placings and overall, highland and
 * national totals through the dancer, placed and total helpers. Each test builds a Report from a
 * layout, fills it from the database and compares captions by label name. The filled helper keeps
 * only non-empty captions so a whole map can be compared at once, and it leaves out the footer
 * because the footer carries the print time. Several tests fill one Report twice to show that a
 * fill clears what the last fill left.
 */
#include "TestDb.h"
#include "PdfText.h"

#include "platform/gui/ReportRender.h"
#include "scrutineer/graded/GradedReports.h"

#include <map>

using namespace trtest;
using namespace tr::scrut::graded;

namespace {

// A hand-worked event "Under 12" (code U12) of category G: Sword Dance first,
// then Highland Fling, then a Reel nobody was placed in.
//  Sword Dance:    1 #111 (long name), 2 #7 (no town)
//  Highland Fling: 1 #3, 2= #105 and #102, 4 #101, 5 #106, 6 #107, 7 #108,
//                  8 #110, 9 #109, 10 #104, 11 #111
//  Overall:        1 #3 (137), 2= #111 (137) and #7 (91) on equal points
class GradedReports : public TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        comp = addCompetition(db(), QStringLiteral("Spring Games"), QStringLiteral("01/06/2026"));
        // The event row the report looks up by group code U12; its split flag is 'N', while each
        // test passes its own split value through inputs().
        db().exec("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, no_prizes, "
                  "split_overalls, no_overall_prizes, inc_t_fling, orderby) VALUES (?, 'Under 12', 'U12', 'G', 6, "
                  "'N', 3, 'N', 1)",
                  {comp});
        // Pre-incremented, so the three dances get orderby 1, 2 and 3; that order, not the dance
        // id, is what puts dance 2 ahead of dance 1 on the sheet.
        int order = 0;
        for (int dance : {2, 1, 4})
            db().exec("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) VALUES (?, 'G', ?, ?)",
                      {comp, dance, ++order});
        dancer(3, "Ann", "Bell", QStringLiteral("Perth"));
        dancer(7, "Cara", "Dunn", QVariant());
        // Ten plain dancers whose lines read like "4  101 D N101, T", which keeps the expected
        // text in highlandFling short.
        for (int n = 101; n <= 110; ++n)
            dancer(n, "D", QStringLiteral("N%1").arg(n), QStringLiteral("T"));
        // A long surname shows that the report prints a name uncut.
        dancer(111, "Dora", "Abcdefghijklmnopqrstuvwxyz", QStringLiteral("Inverness"));

        placed(2, 111, 1, {}, 137);
        placed(2, 7, 2, {}, 91);
        placed(1, 3, 1, {}, 137);
        // Both ties are stored at place 2 with "=", and 105 is inserted before 102, yet
        // highlandFling lists 102 first, so tied dancers come out by number.
        placed(1, 105, 2, "=", 91);
        placed(1, 102, 2, "=", 91);
        // Pairs of dancer number and placing, read in parallel with points: i = 0 stores dancer
        // 101 at place 4 with 53 points. Dancer 103 gets no row, which is why the callback lists
        // skip it.
        const int rest[][2] = {{101, 4}, {106, 5}, {107, 6}, {108, 7}, {110, 8}, {109, 9}, {104, 10}, {111, 11}};
        const int points[] = {53, 37, 23, 0, 0, 0, 0, 0};
        for (int i = 0; i < 8; ++i)
            placed(1, rest[i][0], rest[i][1], {}, points[i]);

        // The last argument is the dance points, and it is what the "Pts" column shows: 137, 91,
        // 137 for dancers 3, 7, 111, while the totals 300 and 200 never appear.
        total("overall_results", 3, 300, 1, {}, 137);
        total("overall_results", 111, 200, 2, "=", 137);
        total("overall_results", 7, 200, 2, "=", 91);
        // One highland row and one national row; these reach the sheet only when the split is "Y".
        total("highland_results", 3, 137, 1, {}, 137);
        total("national_results", 7, 91, 1, {}, 91);
    }

    // A null QVariant town stores NULL, as for dancer 7, whose line still ends in ", ".
    void dancer(int number, const char *forename, const QString &surname, const QVariant &town) {
        db().exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname, town) VALUES (?, ?, ?, ?, ?)",
                  {comp, number, QString::fromLatin1(forename), surname, town});
    }
    // An empty QVariant tie means untied; the group defaults to U12, and the callback test passes
    // BIG to fill a second event.
    void placed(int dance, int number, int placing, const QVariant &tie, int points, const QString &group = "U12") {
        db().exec("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, competitor_id, points, "
                  "placing, tie) VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {comp, group, dance, number, points, placing, tie});
    }
    void total(const char *table, int number, int points, int placing, const QVariant &tie, int dancePoints) {
        // The table name is put into the SQL text with arg because a table name can't be a bound
        // parameter; only the three literal table names are passed in.
        db().exec(QStringLiteral("INSERT INTO %1 (competition_id, group_id, competitor_id, points, dance_points, "
                                 "placing, tie) VALUES (?, 'U12', ?, ?, ?, ?, ?)")
                      .arg(QLatin1String(table)),
                  {comp, number, points, dancePoints, placing, tie});
    }

    // The braces fill CompetitionReportInputs in member order; "DESK1" is the name the footer ends
    // with (" from DESK1").
    CompetitionReportInputs inputs(const QString &split = "N", int locale = 0, const QString &group = "U12") const {
        return {comp, group, QStringLiteral("Spring Games"), QStringLiteral("Under 12"), split, locale,
                QStringLiteral("DESK1")};
    }

    // The labels that hold text, without the footer's date and time.
    static std::map<QString, QString> filled(const tr::report::Report &r) {
        std::map<QString, QString> out;
        // Names come section-qualified, such as "Section2.Label11", so the expected maps use those
        // full names and the footer is dropped by its suffix.
        for (const auto &[name, caption] : r.captions())
            if (!caption.isEmpty() && !name.endsWith(QStringLiteral(".Footer")))
                out[name] = caption;
        return out;
    }

    int comp = 0;
};

// The expected Highland Fling caption: place, tie mark or nothing, number, name and town, each
// line ended by CRLF, then a blank line. An untied place leaves a double space, as in "10  104".
const QString highlandFling = QStringLiteral(
    "1  3 Ann Bell, Perth\r\n"
    "2 = 102 D N102, T\r\n"
    "2 = 105 D N105, T\r\n"
    "4  101 D N101, T\r\n"
    "5  106 D N106, T\r\n"
    "6  107 D N107, T\r\n"
    "7  108 D N108, T\r\n"
    "8  110 D N110, T\r\n"
    "9  109 D N109, T\r\n"
    "10  104 D N104, T\r\n"
    "11  111 Dora Abcdefghijklmnopqrstuvwxyz, Inverness\r\n\r\n");

} // namespace

// Compares every non-empty label in one map, so a stray caption fails as surely as a wrong one,
// for example a Label3 for the Reel, which has no results.
TEST_F(GradedReports, CompetitionReportMatchesTheHandWorkedSheet) {
    tr::report::Report r(Competition_Report_Layout());
    Fill_Competition_Report(db(), r, inputs());
    const std::map<QString, QString> expected = {
        {"Section2.Label11", "Spring Games"},
        {"Section2.Label12", "Under 12"},
        {"Section2.Label13", "01/06/2026"},
        {"Section2.Label14", "Dance Results"},
        {"Section2.Label1", "Sword Dance"},
        // A missing town leaves the comma.
        {"Section2.Dance1", "1  111 Dora Abcdefghijklmnopqrstuvwxyz, Inverness\r\n2  7 Cara Dunn, \r\n\r\n"},
        {"Section2.Label2", "Highland Fling"},
        {"Section2.Dance2", highlandFling},
        {"Section5.CompName", "Spring Games"},
        {"Section5.Label0", "Overall Results"},
        {"Section5.GroupName", "Under 12"},
        {"Section5.winners",
         "Overall Winner\r\n1 3 Ann Bell, Perth\r\n2= 7 Cara Dunn, \r\n2= 111 Dora Abcdefghijklmnopqrstuvwxyz, Inverness\r\n"},
        {"Section5.points", "Pts\r\n137\r\n91\r\n137\r\n"},
        // Everyone with a dance result (103 has none), by number.
        {"Section5.lblcallbacks", "\r\n\r\nCallbacks: 3 7 101 102 104 105 106 107 108 109 110 111"},
    };
    EXPECT_EQ(filled(r), expected);
    // The footer holds the print time, so only its fixed start and end are checked.
    EXPECT_EQ(r.caption(QStringLiteral("Footer")).left(9), QStringLiteral("Printed: "));
    EXPECT_TRUE(r.caption(QStringLiteral("Footer")).endsWith(QStringLiteral(" from DESK1")));
}

// Split "Y" and locale 1: placings print as "Win" and "1RU=", the highland winner follows the
// overall block after a blank line, and the national winner goes into winners2.
TEST_F(GradedReports, SplitTotalsAndInternationalPlacings) {
    tr::report::Report r(Competition_Report_Layout());
    Fill_Competition_Report(db(), r, inputs(QStringLiteral("Y"), 1));
    EXPECT_EQ(r.caption(QStringLiteral("winners")),
              QStringLiteral("Overall Winner\r\nWin 3 Ann Bell, Perth\r\n1RU= 7 Cara Dunn, \r\n"
                             "1RU= 111 Dora Abcdefghijklmnopqrstuvwxyz, Inverness\r\n\r\nHighland Winner\r\nWin 3 Ann Bell, Perth\r\n"));
    EXPECT_EQ(r.caption(QStringLiteral("points")), QStringLiteral("Pts\r\n137\r\n91\r\n137\r\n\r\nPts\r\n137\r\n"));
    EXPECT_EQ(r.caption(QStringLiteral("winners2")), QStringLiteral("National Winner\r\nWin 7 Cara Dunn, \r\n"));
    EXPECT_EQ(r.caption(QStringLiteral("points2")), QStringLiteral("Pts\r\n91\r\n"));
    // Only exactly "Y" splits.
    Fill_Competition_Report(db(), r, inputs(QStringLiteral("y")));
    // The same Report is filled again with "y", so empty winners2 and points2 show that the fill
    // also clears what the split fill wrote.
    EXPECT_EQ(r.caption(QStringLiteral("winners2")), QString());
    EXPECT_EQ(r.caption(QStringLiteral("points2")), QString());
}

// The second fill is for a group with no rows at all and reuses the Report the split fill wrote
// into.
TEST_F(GradedReports, ASecondFillOfAnEmptyEventLeavesNothingAndCallBacksRunTwentyToALine) {
    tr::report::Report r(Competition_Report_Layout());
    Fill_Competition_Report(db(), r, inputs(QStringLiteral("Y")));
    Fill_Competition_Report(db(), r, inputs(QStringLiteral("N"), 0, QStringLiteral("EMPTY")));
    // Ten label and dance slots are checked, all empty after the fill for the empty group.
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(r.caption(QStringLiteral("Label%1").arg(i)), QString());
        EXPECT_EQ(r.caption(QStringLiteral("Dance%1").arg(i)), QString());
    }
    // Headings stay even when there are no rows.
    EXPECT_EQ(r.caption(QStringLiteral("winners")), QStringLiteral("Overall Winner\r\n"));
    EXPECT_EQ(r.caption(QStringLiteral("points")), QStringLiteral("Pts\r\n"));
    EXPECT_EQ(r.caption(QStringLiteral("winners2")), QString());
    EXPECT_EQ(r.caption(QStringLiteral("lblcallbacks")), QStringLiteral("\r\n\r\nCallbacks:"));

    // Dancers 201 to 241, 41 in all, are placed in dance 1 of group BIG.
    for (int n = 1; n <= 41; ++n)
        placed(1, 200 + n, 1, {}, 137, QStringLiteral("BIG"));
    Fill_Competition_Report(db(), r, inputs(QStringLiteral("N"), 0, QStringLiteral("BIG")));
    QStringList rows[3];
    // (n - 1) / 20 puts 201 to 220 in row 0, 221 to 240 in row 1 and 241 alone in row 2; each
    // continuation line starts with CRLF and a space.
    for (int n = 1; n <= 41; ++n)
        rows[(n - 1) / 20] << QString::number(200 + n);
    EXPECT_EQ(r.caption(QStringLiteral("lblcallbacks")),
              QStringLiteral("\r\n\r\nCallbacks: ") + rows[0].join(' ') + QStringLiteral("\r\n ") + rows[1].join(' ') +
                  QStringLiteral("\r\n ") + rows[2].join(' '));
}

// Dancer 111 is placed in both dances but appears once, 103 has no placing and is absent, and
// dancer 7's NULL town gives an empty line.
TEST_F(GradedReports, CallbackSheetListsEachPlacedDancerOnceByNumber) {
    tr::report::Report r(Callback_Report_Layout());
    CallbackInputs in{comp, QStringLiteral("U12"), QStringLiteral("Spring Games"), QStringLiteral("Under 12"), false,
                      QStringLiteral("DESK1")};
    Fill_Callback_Report(db(), r, in);
    QStringList numbers{"3", "7"}, names{"Ann Bell", "Cara Dunn"}, towns{"Perth", ""};
    for (int n : {101, 102, 104, 105, 106, 107, 108, 109, 110}) {
        numbers << QString::number(n);
        names << QStringLiteral("D N%1").arg(n);
        towns << QStringLiteral("T");
    }
    numbers << "111";
    names << "Dora Abcdefghijklmnopqrstuvwxyz";
    towns << "Inverness";
    // Joins with CRLF and adds a trailing CRLF, as each list caption ends.
    const auto lines = [](const QStringList &l) { return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); };
    const std::map<QString, QString> expected = {
        {"Section4.cname", "Spring Games"}, {"Section4.aname", "Under 12"},
        {"Section4.Label3", "Call-Back Sheet"}, {"Section4.compdate", "01/06/2026"},
        {"Section2.compid", lines(numbers)},  {"Section2.compname", lines(names)},
        {"Section2.comptown", lines(towns)},
    };
    EXPECT_EQ(filled(r), expected);

    // The three-judge windows call back the first six of each dance only.
    in.placedSixOrBetterOnly = true;
    Fill_Callback_Report(db(), r, in);
    // Places 1 to 6 in any dance: 111 and 7 from the Sword Dance, and 3, 102, 105, 101, 106, 107
    // from the Fling. Sorted by number that gives 3 7 101 102 105 106 107 111; 108 at place 7
    // drops out.
    EXPECT_EQ(r.caption(QStringLiteral("compid")), QStringLiteral("3\r\n7\r\n101\r\n102\r\n105\r\n106\r\n107\r\n111\r\n"));

    // An event without results: heading, empty lists, footer.
    in.groupId = QStringLiteral("EMPTY");
    // Switching groupId on the same inputs shows that the lists are cleared, not left from the
    // earlier fill.
    Fill_Callback_Report(db(), r, in);
    EXPECT_EQ(r.caption(QStringLiteral("compid")), QString());
    EXPECT_EQ(r.caption(QStringLiteral("comptown")), QString());
    EXPECT_TRUE(r.caption(QStringLiteral("Footer")).startsWith(QStringLiteral("Printed: ")));
}

// Split "Y" so that "National Winner" is printed; a failed check prints the wanted text and the
// whole extracted text.
TEST_F(GradedReports, PdfsShowTheHeadingAndAPlacedDancer) {
    QTemporaryDir out;
    tr::report::Report report(Competition_Report_Layout());
    Fill_Competition_Report(db(), report, inputs(QStringLiteral("Y")));
    tr::report::renderPdf(report, out.path() + "/competition.pdf");
    const QString text = pdfText(out.path() + "/competition.pdf");
    for (const char *want : {"Spring Games", "Under 12", "Dance Results", "Highland Fling", "2 = 102 D N102, T",
                             "Overall Results", "National Winner", "Callbacks: 3 7 101"})
        EXPECT_TRUE(text.contains(QLatin1String(want))) << want << "\n" << text.toStdString();

    tr::report::Report sheet(Callback_Report_Layout());
    // The same inputs as the callback test, without the six-or-better limit.
    Fill_Callback_Report(db(), sheet,
                         {comp, QStringLiteral("U12"), QStringLiteral("Spring Games"), QStringLiteral("Under 12"),
                          false, QStringLiteral("DESK1")});
    tr::report::renderPdf(sheet, out.path() + "/callbacks.pdf");
    const QString sheetText = pdfText(out.path() + "/callbacks.pdf");
    for (const char *want : {"Spring Games", "Call-Back Sheet", "Ann Bell", "Perth", "Printed: "})
        EXPECT_TRUE(sheetText.contains(QLatin1String(want))) << want << "\n" << sheetText.toStdString();
}
