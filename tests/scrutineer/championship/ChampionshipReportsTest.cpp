// The championship's own result sheet and judges' results against a
// hand-worked event: a tie at second, dancers placed only for championship
// points (8th to 10th, in number order of place), disqualifications per judge,
// a judge never chosen, and the event's own dance names.
#include "ThreeJudgeFixture.h"
#include "PdfText.h"

#include "platform/gui/ReportRender.h"
#include "scrutineer/championship/ChampionshipReports.h"

#include <QTemporaryDir>

#include <map>

using tr::report::Report;
using tr::scrut::premiership::ReportEvent;
namespace champ = tr::scrut::championship;
namespace prem = tr::scrut::premiership;

namespace {

// Captions join their lines with CRLF, so every expected caption below is built with N.
const QString N = QStringLiteral("\r\n");

// The fixture holds one hand-filled championship, CH, and an empty one, CJ; results go straight
// into the result tables, so each report reads exactly these rows.
class ChampionshipReports : public trtest::ThreeJudgeDb {
protected:
    void SetUp() override {
        ThreeJudgeDb::SetUp();
        // CH's category lists the four dances in reverse order; no results are written for CJ.
        addEvent(event, QStringLiteral("C"), {4, 3, 2, 1});
        addEvent(other, QStringLiteral("C"));
        const char *names[][3] = {{"Ava", "Lamb", "Troon"}, {"Bea", "Moss", "Largs"}, {"Cat", "Nye", "Irvine"},
                                  {"Dot", "Pratt", "Girvan"}, {"Eve", "Quin", "Ayr"},   {"Flo", "Rae", "Alloa"},
                                  {"Gus", "Sim", "Elgin"},   {"Hal", "Tod", "Nairn"}};
        // Competitors 101 to 108 take the names in order, so names[i] belongs to 101 + i.
        for (int i = 0; i < 8; ++i)
            db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, "
                                     "town) VALUES (?, ?, ?, ?, ?)"),
                      {comp, 101 + i, QString::fromLatin1(names[i][0]), QString::fromLatin1(names[i][1]),
                       QString::fromLatin1(names[i][2])});

        // The Fling: a tie at second; 106 to 108 below sixth, stored out of order.
        dance(1, 108, 10, " ", 0);
        // 103 is inserted before 102 at a shared second, yet the sheet lists 102 first, ordering
        // the tie by competitor number.
        dance(1, 103, 2, "=", 91);
        dance(1, 101, 1, " ", 137);
        // 106 to 108 have placings 8 to 10 and zero points; the sheet lists them under the
        // championship points heading, without a place.
        dance(1, 106, 8, " ", 0);
        dance(1, 104, 4, " ", 53);
        dance(1, 107, 9, " ", 0);
        dance(1, 102, 2, "=", 91);
        dance(4, 104, 1, " ", 137);
        dance(5, 101, 1, " ", 137); // not one of the four

        // 105 and 106 place 10th and 9th overall although neither is among the four placed dancers
        // of the Fling.
        total(105, 10, QVariant(), 23);
        total(101, 1, QVariant(), 548);
        // The tied totals are passed as doubles, and the sheet still prints 364.
        total(103, 2, QStringLiteral("="), 364.0);
        total(102, 2, QStringLiteral("="), 364.0);
        total(104, 4, QVariant(), 212);
        total(106, 9, QVariant(), 37);

        // Fixed judge ids 1 and 2 let assign refer to them; the judges' report shows forename and
        // surname on two lines.
        db().exec(QStringLiteral("INSERT INTO judges (judge_id, competition_id, forename, surname) VALUES "
                                 "(1, ?, 'Ann', 'Fox'), (2, ?, 'Bob', 'Gray')"),
                  {comp, comp});
        // assign(dance, position, judge): in the Fling, judge 1 sits at position 1 and judge 2 at
        // position 3, leaving position 2 empty; judge 2 also sits at position 2 of dance 4.
        assign(1, 1, 1);
        assign(1, 3, 2);
        assign(4, 2, 2);
        assign(7, 1, 1); // a dance outside the four
        assign(2, 5, 1); // a position outside the three

        // Judge 2 of the Fling was never chosen, yet placed someone.
        judgePlacing(event, 1, 1, 102, 137);
        judgePlacing(event, 1, 1, 103, 91, 2);
        judgePlacing(event, 1, 2, 101, 137);
        judgePlacing(event, 4, 3, 104, 137);

        // -1 is a disqualification and a null mark is not, so judges 1 and 2 disqualify 105, judge
        // 1 disqualifies 106, and the 90s of 101 disqualify nobody.
        mark(event, 1, 105, -1, -1, QVariant());
        mark(event, 1, 106, -1, 70, 70);
        mark(event, 1, 101, 90, 90, 90);
        // In dance 3 only judge 3 disqualifies 101.
        mark(event, 3, 101, QVariant(), QVariant(), -1);
    }

    // One per-dance result row for CH with total_dance_points fixed at 0; tie is a one-character
    // string, " " or "=".
    void dance(int danceId, int id, int placing, const char *tie, int points) {
        db().exec(QStringLiteral("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, "
                                 "competitor_id, points, total_dance_points, placing, tie) "
                                 "VALUES (?, ?, ?, ?, ?, 0, ?, ?)"),
                  {comp, event, danceId, id, points, placing, QString::fromLatin1(tie)});
    }
    // One event total for CH: points is 0, dance_points is champPoints and total_dance_points
    // twice that, e.g. 548 and 1096 for 101; tie may be null.
    void total(int id, int placing, const QVariant &tie, double champPoints) {
        db().exec(QStringLiteral("INSERT INTO highland_results (competition_id, group_id, competitor_id, points, "
                                 "dance_points, total_dance_points, placing, tie) VALUES (?, ?, ?, 0, ?, ?, ?, ?)"),
                  {comp, event, id, champPoints, champPoints * 2, placing, tie});
    }
    // Names the judge at one position (result_no) of one dance of CH.
    void assign(int danceId, int position, int judgeId) {
        db().exec(QStringLiteral("INSERT INTO judges_results_judges (competition_id, group_id, dance_id, result_no, "
                                 "judge_id) VALUES (?, ?, ?, ?, ?)"),
                  {comp, event, danceId, position, judgeId});
    }

    // The window's event; its slots are left unset: a championship always reports dances 1 to 4.
    ReportEvent chosen(const QString &code) const {
        ReportEvent e;
        e.competitionId = comp;
        e.competitionName = QStringLiteral("Test Games");
        e.eventCode = code;
        e.eventText = code + QStringLiteral(" years Open Championship");
        e.danceNames = {QStringLiteral("Fling"), QStringLiteral("Swords"), QStringLiteral("Seann Truibhas"),
                        QStringLiteral("Strathspey")};
        // With judgesPoints on and ten prizes, the sheet is full: winners down to 10th and the
        // Fling's championship-points section; the test later lowers both at once.
        e.overallPrizes = 10;
        e.judgesPoints = true;
        e.machineName = QStringLiteral("DESK2");
        return e;
    }

    // Checks each named caption and reports the caption's name when it differs.
    static void expectCaptions(const Report &r, const std::map<QString, QString> &expected) {
        for (const auto &[name, text] : expected)
            EXPECT_EQ(r.caption(name), text) << name.toStdString();
    }

    // Drops captions whose names end in .Footer, so two fills can be compared on everything else.
    static std::vector<std::pair<QString, QString>> withoutFooter(std::vector<std::pair<QString, QString>> all) {
        std::erase_if(all, [](const auto &c) { return c.first.endsWith(QStringLiteral(".Footer")); });
        return all;
    }

    const QString event = QStringLiteral("CH");
    const QString other = QStringLiteral("CJ");
};

TEST_F(ChampionshipReports, ResultSheetOfDancesOneToFour) {
    // The premiership result-sheet layout is reused; only the fill is championship-specific.
    Report r(prem::Result_Sheet_Layout());
    champ::Fill_Championship_Result_Sheet(r, db(), chosen(event));
    // dance2 and dance3 read a single space because CH has no rows for them, and dance4 has 104
    // alone. Winners run in placing order down to 10th, with ties shown as 2= and ordered by
    // number. The points and judges columns come from dance_points and total_dance_points.
    expectCaptions(r, {
        {"aname", "CH years Open Championship"},
        {"Label2", "Fling"},
        {"Label5", "Strathspey"},
        // Places below sixth as numbers: 8, 9, 10.
        {"dance1", "1   101 Ava Lamb, Troon" + N + "2 = 102 Bea Moss, Largs" + N + "2 = 103 Cat Nye, Irvine" + N +
                       "4   104 Dot Pratt, Girvan" + N + N + "---- Championship Points ----" + N + "106 Flo Rae, Alloa" +
                       N + "107 Gus Sim, Elgin" + N + "108 Hal Tod, Nairn" + N + N},
        {"dance2", " "},
        {"dance3", " "},
        {"dance4", "1   104 Dot Pratt, Girvan" + N + N},
        {"winners", "1 101 Ava Lamb, Troon" + N + "2= 102 Bea Moss, Largs" + N + "2= 103 Cat Nye, Irvine" + N +
                        "4 104 Dot Pratt, Girvan" + N + "9 106 Flo Rae, Alloa" + N + "10 105 Eve Quin, Ayr" + N},
        {"points", "548" + N + "364" + N + "364" + N + "212" + N + "37" + N + "23" + N},
        {"judges", "1096" + N + "728" + N + "728" + N + "424" + N + "74" + N + "46" + N},
        {"lblcallbacks", N + N + "Callbacks: 101 102 103 104 106 107 108"},
    });

    // Without all judges' placings, only the prize winners; again, nothing doubles.
    ReportEvent winnersOnly = chosen(event);
    winnersOnly.judgesPoints = false;
    winnersOnly.overallPrizes = 2;
    // Refilling the same report overwrites it: with two prizes the winners stop after the tie at
    // second, three lines, and dance1 and the callbacks lose 106 to 108.
    champ::Fill_Championship_Result_Sheet(r, db(), winnersOnly);
    EXPECT_EQ(r.caption(QStringLiteral("dance1")), "1   101 Ava Lamb, Troon" + N + "2 = 102 Bea Moss, Largs" + N +
                                                       "2 = 103 Cat Nye, Irvine" + N + "4   104 Dot Pratt, Girvan" +
                                                       N + N);
    EXPECT_EQ(r.caption(QStringLiteral("winners")),
              "1 101 Ava Lamb, Troon" + N + "2= 102 Bea Moss, Largs" + N + "2= 103 Cat Nye, Irvine" + N);
    EXPECT_EQ(r.caption(QStringLiteral("lblcallbacks")), N + N + "Callbacks: 101 102 103 104");

    Report fresh(prem::Result_Sheet_Layout());
    // Filling the empty CJ over the used report must match a fresh fill, so every caption CH set
    // is reset; only the footers are left out of the comparison.
    champ::Fill_Championship_Result_Sheet(fresh, db(), chosen(other));
    champ::Fill_Championship_Result_Sheet(r, db(), chosen(other));
    EXPECT_EQ(withoutFooter(r.captions()), withoutFooter(fresh.captions()));
    EXPECT_EQ(r.caption(QStringLiteral("winners")), QString());
    // With no results, the callbacks caption keeps only its label.
    EXPECT_EQ(r.caption(QStringLiteral("lblcallbacks")), N + N + "Callbacks:");
}

TEST_F(ChampionshipReports, JudgesReportPerDanceAndJudge) {
    Report r(prem::Judges_Report_Layout());
    // Captions are keyed by dance and judge position: Flingj1 names the judge at position 1,
    // Fling1 lists that position's placings and Flingd1 its disqualifications.
    champ::Fill_Judges_Report(r, db(), chosen(event));
    // Fling2 shows position 2's placing though no judge holds that position, Flingd1 lists 106
    // before 105, and lbl_placings puts three dancers to a line, each followed by two spaces where
    // no line break follows.
    expectCaptions(r, {
        {"Label1", "Fling"},
        {"Label2", "Swords"},
        {"Label6", N + N + "Seann Truibhas"},
        {"Label10", N + N + "Strathspey"},
        {"Flingj1", "Ann" + N + "Fox"},
        {"Flingj2", ""},
        {"Flingj3", "Bob" + N + "Gray"},
        {"Fling1", N + N + "102   137" + N + "103   91" + N + N},
        {"Fling2", N + N + "101   137" + N + N},
        {"Flingd1", "Disq: 106" + N + "Disq: 105" + N},
        {"Flingd2", "Disq: 105" + N},
        {"Flingd3", ""},
        {"std3", "Disq: 101" + N},
        {"std1", ""},
        {"reelj2", "Bob" + N + "Gray"},
        {"reelj1", ""},
        // Every dance's list closes with two line breaks in a championship.
        {"reel3", N + N + "104   137" + N + N},
        {"st1", N + N + N},
        {"lbl_placings", N + N + "Dancers with placings:" + N + "101 Ava Lamb  102 Bea Moss  103 Cat Nye" + N +
                             "104 Dot Pratt  "},
    });

    const auto once = r.captions();
    // Filling the same event twice gives identical captions, so a fill does not append to earlier
    // text.
    champ::Fill_Judges_Report(r, db(), chosen(event));
    EXPECT_EQ(r.captions(), once);

    Report fresh(prem::Judges_Report_Layout());
    champ::Fill_Judges_Report(fresh, db(), chosen(other));
    // As with the result sheet, filling CJ over CH must equal a fresh fill, here with the footers
    // included.
    champ::Fill_Judges_Report(r, db(), chosen(other));
    EXPECT_EQ(r.captions(), fresh.captions());
    EXPECT_EQ(r.caption(QStringLiteral("Flingd1")), QString());
    // Nobody placed: the label keeps its layout caption.
    EXPECT_EQ(r.caption(QStringLiteral("lbl_placings")),
              Report(prem::Judges_Report_Layout()).caption(QStringLiteral("lbl_placings")));
}

TEST_F(ChampionshipReports, BothSheetsPrintToPdf) {
    QTemporaryDir out;
    Report sheet(prem::Result_Sheet_Layout());
    champ::Fill_Championship_Result_Sheet(sheet, db(), chosen(event));
    // renderPdf writes the filled report; pdfText reads it back.
    tr::report::renderPdf(sheet, out.path() + "/result.pdf");
    // simplified() collapses runs of whitespace, so "102   137" is matched below as "102 137".
    const QString sheetText = trtest::pdfText(out.path() + "/result.pdf").simplified();
    for (const char *want : {"Championship/ Premiership Result", "CH years Open Championship", "Strathspey",
                             "1 101 Ava Lamb, Troon", "---- Championship Points ----", "Callbacks: 101"})
        EXPECT_TRUE(sheetText.contains(QLatin1String(want))) << want << "\n" << sheetText.toStdString();

    Report judges(prem::Judges_Report_Layout());
    champ::Fill_Judges_Report(judges, db(), chosen(event));
    tr::report::renderPdf(judges, out.path() + "/judges.pdf");
    const QString judgesText = trtest::pdfText(out.path() + "/judges.pdf").simplified();
    for (const char *want : {"Judges Results", "Fling", "102 137", "Disq: 106", "101 Ava Lamb"})
        EXPECT_TRUE(judgesText.contains(QLatin1String(want))) << want << "\n" << judgesText.toStdString();
}

} // namespace
