// The premiership's printed sheets against a hand-worked event: a tie for
// first (one winner without an address), a three-way tie at fourth, a long
// name, judges over the slots their dances sit in; then a smaller event filled
// into the same reports.
#include "PdfText.h"
#include "ThreeJudgeFixture.h"

#include "app/Helpers.h"
#include "platform/gui/ReportRender.h"
#include "scrutineer/graded/GradedReports.h"
#include "scrutineer/premiership/PremiershipReports.h"

#include <QTemporaryDir>

#include <map>

using namespace tr::scrut::premiership;

using tr::report::Report;

namespace {

// N is the two-character line break the report captions use between lines, so every expected
// caption below is built by joining pieces with it and compared exactly, breaks included.
const QString N = QStringLiteral("\r\n");

// Seeds one competition with a big event of eight entrants and a small event of two, then fills
// the premiership layouts from the database and checks control captions. The base fixture supplies
// comp, db(), addEvent, judgePlacing and mark.
class PremiershipReports : public trtest::ThreeJudgeDb {
protected:
    void SetUp() override {
        // The base SetUp must run first, because every row written below hangs on comp and goes
        // through db().
        ThreeJudgeDb::SetUp();
        // With organiser_role NULL, the return form's organiser caption ends in ", " with nothing
        // after the comma.
        db().exec(QStringLiteral("UPDATE competitions SET competition_organiser = 'Jean Lowe', organiser_role = NULL, "
                                 "competition_venue = 'Bught Park', competition_town = 'Inverness', "
                                 "address = '1 High St, Inverness' WHERE competition_id = ?"),
                  {comp});
        // The big event's category lists the Sword Dance first.
        addEvent(big, QStringLiteral("PS"), {2, 1, 3, 4});
        // Type 'C' makes the return form's Label15 read "Closed". The small event's type is set to
        // NULL just below, and its Label15 comes out empty.
        db().exec(QStringLiteral("UPDATE age_groups SET age_group = '12 years', championship_title = "
                                 "'Scottish Premiership', championship_type = 'C' WHERE competition_group_id = ?"),
                  {big});
        addEvent(small, QStringLiteral("PT"));
        db().exec(QStringLiteral("UPDATE age_groups SET championship_type = NULL WHERE competition_group_id = ?"),
                  {small});

        // Only dancer 11 has a street and postcode. Dancer 12 has no town, so its lines end "Kerr,
        // " with nothing after the comma. Dancer 13's long name checks that long lines are never
        // cut.
        dancer(11, "Amy", "Ross", "Perth", "2 Tay St", QVariant(), "PH1 5AA");
        dancer(12, "Beth", "Kerr", QVariant(), QVariant(), QVariant(), QVariant());
        dancer(13, "Catriona", "Dunnington-Smythe", "Kirkcudbright", QVariant(), QVariant(), QVariant());
        dancer(14, "Dan", "Muir", "Oban", QVariant(), QVariant(), QVariant());
        dancer(15, "Eve", "Nash", "Ayr", QVariant(), QVariant(), QVariant());
        dancer(16, "Fay", "Orr", "Alloa", QVariant(), QVariant(), QVariant());
        dancer(17, "Gail", "Bell", "Oban", QVariant(), QVariant(), QVariant());
        dancer(18, "Hugh", "Tait", "Elgin", QVariant(), QVariant(), QVariant());
        dancer(21, "Ian", "Page", "Nairn", QVariant(), QVariant(), QVariant());
        dancer(22, "Jo", "Reid", "Forres", QVariant(), QVariant(), QVariant());
        // Eight entries in the big event give "(No entries: 8)" on the return form. Dancers 21 and
        // 22 are entered only in the small event.
        for (int c : {11, 12, 13, 14, 15, 16, 17, 18})
            enter(big, c);
        for (int c : {21, 22})
            enter(small, c);

        // Event total: 11 and 12 tie for first, 14 to 16 tie at fourth
        // (inserted out of number order), 17 seventh.
        total(big, 16, 4, "=", 300, 700, QVariant(), QVariant());
        // Arguments are event, dancer, placing, tie mark, the points column, the judges column,
        // firsts and prizes. 1460.0 is passed as a double to check that the sheet prints it as
        // "1460".
        total(big, 11, 1, "=", 1230, 1460.0, 2, 5);
        total(big, 14, 4, "=", 300, 700, QVariant(), QVariant());
        total(big, 12, 1, "=", 1230, 1460.0, 2, 5);
        total(big, 13, 3, QVariant(), 500, 900, QVariant(), QVariant());
        total(big, 15, 4, "=", 300, 700, QVariant(), QVariant());
        // Dancer 17 sits below the sixth place, so the result sheet's winners list leaves it out.
        total(big, 17, 7, QVariant(), 0, 100, QVariant(), QVariant());
        // The small event's totals go in second place first, so the sheet must sort them.
        total(small, 22, 2, QVariant(), 91, 300, QVariant(), QVariant());
        total(small, 21, 1, QVariant(), 548, 1400, QVariant(), QVariant());

        // Dance results: the Sword Dance (slot 1), the Fling (slot 2); the
        // Seann Truibhas and Reel have none.
        dance(big, 2, 12, 1, " ", 137);
        // Dance 2 is the first slot of the big event, whose dance list is {2, 1, 3, 4}. Hence
        // dance1 on the result sheet shows 12 then 11.
        dance(big, 2, 11, 2, " ", 91);
        dance(big, 1, 14, 2, "=", 91);
        dance(big, 1, 11, 1, " ", 137);
        dance(big, 1, 13, 4, " ", 53);
        dance(big, 1, 12, 2, "=", 91);
        // Seventh in its dance, dancer 17 is left out of dance2 by default. It appears only under
        // the Championship Points heading when judgesPoints is set.
        dance(big, 1, 17, 7, " ", 0);
        dance(small, 1, 21, 1, " ", 137);

        // Judges: Ann Fox twice over (two rows, the same name), a judge of a
        // dance outside the event and a position outside 1 to 3.
        judge(1, "Ann", "Fox");
        // Judges 1 and 5 share a name. The return form prints that name once and numbers only four
        // judges.
        judge(2, "Bob", "Gray");
        judge(3, "Cal", "Hunt");
        judge(4, "Dee", "Irwin");
        judge(5, "Ann", "Fox");
        // Arguments are event, dance, judge position (stored as result_no) and judge. On the
        // judges report the Fling* controls carry dance 2's judges and the sword* controls carry
        // dance 1's.
        assign(big, 2, 1, 1);
        assign(big, 2, 2, 2);
        assign(big, 2, 3, 3);
        assign(big, 1, 1, 4);
        assign(big, 1, 3, 1);
        // Judge 5 in dance 3's first position makes stj1 show the shared name.
        assign(big, 3, 1, 5);
        assign(big, 5, 1, 2);
        // Position 4 lies outside 1 to 3, so reelj1 stays empty.
        assign(big, 4, 4, 3);

        // Per-judge results for dance 2, position 1: Fling1 lists 12 (137) above 11 (91), highest
        // points first.
        judgePlacing(big, 2, 1, 12, 137);
        judgePlacing(big, 2, 1, 11, 91, 2);
        judgePlacing(big, 2, 2, 11, 137);
        judgePlacing(big, 2, 2, 12, 91, 2);
        // Dancers 14 and 12 both score 23 here, and Sword1 prints them in number order, 12 then
        // 14.
        judgePlacing(big, 1, 1, 14, 23, 6);
        judgePlacing(big, 1, 1, 11, 137);
        judgePlacing(big, 1, 1, 12, 23, 6);
        judgePlacing(big, 3, 1, 13, 137);
        judgePlacing(big, 3, 1, 15, 91, 2);
        judgePlacing(big, 3, 1, 16, 71, 3);
        judgePlacing(big, 3, 1, 17, 53, 4);
        // Dance 5 is not in the event, so dancer 18 never reaches lbl_placings.
        judgePlacing(big, 5, 1, 18, 137); // a dance outside the event

        // A -1 in a judge's position counts as a disqualification there. Dancer 15 has one at
        // positions 1 and 3, dancer 16 at position 1 only, and the NULL and 70s count for nothing.
        // So swordd1 lists 16 then 15, and swordd3 lists 15.
        mark(big, 1, 15, -1, 50, -1);
        mark(big, 1, 16, -1, QVariant(), 60);
        mark(big, 1, 14, 70, 70, 70);
    }

    // Empty QVariant arguments are stored as NULL, which is how dancers without town, street or
    // postcode are made.
    void dancer(int id, const char *forename, const char *surname, const QVariant &town, const QVariant &a1,
                const QVariant &a2, const QVariant &postcode) {
        db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, town, "
                                 "address1, address2, postcode) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {comp, id, QString::fromLatin1(forename), QString::fromLatin1(surname), town, a1, a2, postcode});
    }
    void enter(const QString &event, int id) {
        db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                 "VALUES (?, ?, ?)"),
                  {comp, id, event});
    }
    // The points column is always written as 0. champPoints goes to dance_points, which the result
    // sheet's "points" caption shows, and dancePoints goes to total_dance_points, shown under
    // "judges".
    void total(const QString &event, int id, int placing, const QVariant &tie, double champPoints, double dancePoints,
               const QVariant &firsts, const QVariant &prizes) {
        db().exec(QStringLiteral("INSERT INTO highland_results (competition_id, group_id, competitor_id, points, "
                                 "dance_points, total_dance_points, placing, tie, no_firsts, no_prizes) "
                                 "VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?)"),
                  {comp, event, id, champPoints, dancePoints, placing, tie, firsts, prizes});
    }
    // total_dance_points is always 0 here. The tie is the text " " for an untied place or "=" for
    // a tie.
    void dance(const QString &event, int danceId, int id, int placing, const char *tie, int points) {
        db().exec(QStringLiteral("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, "
                                 "competitor_id, points, total_dance_points, placing, tie) "
                                 "VALUES (?, ?, ?, ?, ?, 0, ?, ?)"),
                  {comp, event, danceId, id, points, placing, QString::fromLatin1(tie)});
    }
    void judge(int id, const char *forename, const char *surname) {
        db().exec(QStringLiteral("INSERT INTO judges (judge_id, competition_id, forename, surname) VALUES (?, ?, ?, ?)"),
                  {id, comp, QString::fromLatin1(forename), QString::fromLatin1(surname)});
    }
    void assign(const QString &event, int danceId, int position, int judgeId) {
        db().exec(QStringLiteral("INSERT INTO judges_results_judges (competition_id, group_id, dance_id, result_no, "
                                 "judge_id) VALUES (?, ?, ?, ?, ?)"),
                  {comp, event, danceId, position, judgeId});
    }

    // The dance ids set the slot order (slot 1 is dance 2) and danceNames name the slots in that
    // order. The machine name ends the result sheet's footer as " from DESK1".
    ReportEvent bigEvent() const {
        ReportEvent e;
        e.competitionId = comp;
        e.competitionName = QStringLiteral("Test Games");
        e.eventCode = big;
        e.eventText = QStringLiteral("12 years Scottish Premiership");
        e.danceIds = {2, 1, 3, 4};
        e.danceNames = {QStringLiteral("Sword Dance"), QStringLiteral("Highland Fling"),
                        QStringLiteral("Seann Truibhas"), QStringLiteral("Reel")};
        e.machineName = QStringLiteral("DESK1");
        return e;
    }
    // Starts from the big event so that only the code, text, dances and overallPrizes differ
    // between the two.
    ReportEvent smallEvent() const {
        ReportEvent e = bigEvent();
        e.eventCode = small;
        e.eventText = QStringLiteral("PT years");
        e.danceIds = {1, 2, 3, 4};
        e.danceNames = {QStringLiteral("Fling"), QStringLiteral("Swords"), QStringLiteral("Seann Truibhas"),
                        QStringLiteral("Reel")};
        e.overallPrizes = 3;
        return e;
    }

    // Every caption but the footer, whose time moves on.
    static std::vector<std::pair<QString, QString>> captionsWithoutFooter(const Report &r) {
        auto all = r.captions();
        std::erase_if(all, [](const auto &c) { return c.first.endsWith(QStringLiteral(".Footer")); });
        return all;
    }

    // Filling the small event after the big one gives what a fresh report gives.
    template <typename Fill>
    void expectSecondFillLikeFresh(const tr::report::Layout &layout, Fill fill) {
        Report reused(layout), fresh(layout);
        fill(reused, bigEvent());
        fill(reused, smallEvent());
        fill(fresh, smallEvent());
        EXPECT_EQ(captionsWithoutFooter(reused), captionsWithoutFooter(fresh));
        EXPECT_EQ(frames(reused), frames(fresh));
    }

    // Which controls show their frame.
    static QStringList frames(const Report &r) {
        QStringList out;
        for (const auto &s : r.sections())
            for (const auto &c : s.controls)
                if (c.border)
                    out << c.name;
        return out;
    }

    // Checks each named caption separately and prints the name on failure. Controls not in the map
    // are not checked.
    static void expectCaptions(const Report &r, const std::map<QString, QString> &expected) {
        for (const auto &[name, text] : expected)
            EXPECT_EQ(r.caption(name), text) << name.toStdString();
    }

    // Default member initialisers run when the fixture is built, before gtest calls SetUp, so
    // SetUp can already use big and small.
    const QString big = QStringLiteral("PS");
    const QString small = QStringLiteral("PT");
};

TEST_F(PremiershipReports, ResultSheetListsDancesByTheirSlotWinnersAndCallbacks) {
    Report r(Result_Sheet_Layout());
    Fill_Championship_Report(r, db(), bigEvent());
    // Each dance line is the place, a two-character tie field, the number, then name and town, and
    // each slot ends with an extra break. Slots with no results hold a single space.
    expectCaptions(r, {
        {"cname", "Test Games"},
        {"aname", "12 years Scottish Premiership"},
        {"compdate", "01/06/2026"},
        {"Label2", "Sword Dance"},
        {"Label3", "Highland Fling"},
        {"Label4", "Seann Truibhas"},
        {"Label5", "Reel"},
        // Slot 1 is the Sword Dance; untied places carry two blanks, tied ones " =".
        {"dance1", "1   12 Beth Kerr, " + N + "2   11 Amy Ross, Perth" + N + N},
        // Equal places in number order; the long line whole; the 7th left out.
        {"dance2", "1   11 Amy Ross, Perth" + N + "2 = 12 Beth Kerr, " + N + "2 = 14 Dan Muir, Oban" + N +
                       "4   13 Catriona Dunnington-Smythe, Kirkcudbright" + N + N},
        {"dance3", " "},
        {"dance4", " "},
        {"Label6", N + "Overall" + N + "Winner" + N + N},
        {"Label8", N + "No" + N + "Firsts" + N + N},
        {"Label10", N + "No Judges" + N + "Prizes" + N + N},
        // Down to sixth, ties in number order; REAL points print whole.
        {"winners", "1= 11 Amy Ross, Perth" + N + "1= 12 Beth Kerr, " + N +
                        "3 13 Catriona Dunnington-Smythe, Kirkcudbright" + N + "4= 14 Dan Muir, Oban" + N +
                        "4= 15 Eve Nash, Ayr" + N + "4= 16 Fay Orr, Alloa" + N},
        {"points", "1230" + N + "1230" + N + "500" + N + "300" + N + "300" + N + "300" + N},
        {"firsts", "2 " + N + "2 " + N + " " + N + " " + N + " " + N + " " + N},
        {"judges", "1460" + N + "1460" + N + "900" + N + "700" + N + "700" + N + "700" + N},
        {"prizes", "5 " + N + "5 " + N + " " + N + " " + N + " " + N + " " + N},
        {"lblcallbacks", N + N + "Callbacks: 11 12 13 14"},
    });
    // Only the two ends of the footer are checked, because the printed time sits between them.
    EXPECT_TRUE(r.caption(QStringLiteral("Footer")).startsWith(QStringLiteral("Printed: ")));
    EXPECT_TRUE(r.caption(QStringLiteral("Footer")).endsWith(QStringLiteral(" from DESK1")));

    // All judges' placings: the dancers below sixth under their own heading,
    // without a place; the call-backs take everyone with a dance result.
    ReportEvent all = bigEvent();
    // With judges' points on, locale 1 and one overall prize, the same Report is refilled. Each
    // fill replaces the captions instead of adding to them, as the following checks show.
    all.judgesPoints = true;
    all.locale = 1;
    all.overallPrizes = 1;
    Fill_Championship_Report(r, db(), all);
    EXPECT_EQ(r.caption(QStringLiteral("dance2")),
              "1   11 Amy Ross, Perth" + N + "2 = 12 Beth Kerr, " + N + "2 = 14 Dan Muir, Oban" + N +
                  "4   13 Catriona Dunnington-Smythe, Kirkcudbright" + N + N + "---- Championship Points ----" + N +
                  "17 Gail Bell, Oban" + N + N);
    // Only the tied first place is kept, and both dancers sharing it appear.
    EXPECT_EQ(r.caption(QStringLiteral("winners")), "Win= 11 Amy Ross, Perth" + N + "Win= 12 Beth Kerr, " + N);
    EXPECT_EQ(r.caption(QStringLiteral("lblcallbacks")), N + N + "Callbacks: 11 12 13 14 17");
}

TEST_F(PremiershipReports, ResultSheetOfAnUntiedWinnerAndTwentyCallbacksALine) {
    // Twenty-one extra dance results (dancers 30 to 50) fill the small event's call-back list.
    for (int c = 30; c < 51; ++c)
        dance(small, 2, c, 1, " ", 137);
    Report r(Result_Sheet_Layout());
    Fill_Championship_Report(r, db(), smallEvent());
    EXPECT_EQ(r.caption(QStringLiteral("winners")), "1 21 Ian Page, Nairn" + N + "2 22 Jo Reid, Forres" + N);
    // NULL firsts print as a single space on each line.
    EXPECT_EQ(r.caption(QStringLiteral("firsts")), " " + N + " " + N);
    EXPECT_EQ(r.caption(QStringLiteral("points")), "548" + N + "91" + N);
    QString numbers;
    for (int c = 30; c < 50; ++c)
        numbers += QStringLiteral(" %1").arg(c);
    // A line holds twenty numbers: 21 plus 30 to 48, since left() drops " 49" from the built run.
    // After a break come " 49 50".
    EXPECT_EQ(r.caption(QStringLiteral("lblcallbacks")), N + N + "Callbacks: 21" + numbers.left(numbers.size() - 3) +
                                                             N + " 49 50");

    // A competition without a date prints an empty one.
    db().exec(QStringLiteral("UPDATE competitions SET competition_date = NULL"));
    Fill_Championship_Report(r, db(), smallEvent());
    EXPECT_EQ(r.caption(QStringLiteral("compdate")), QString());
}

TEST_F(PremiershipReports, ReturnFormCarriesPlacesAddressesJudgesAndTheEvent) {
    Report r(Return_Form_Layout());
    ReportEvent e = bigEvent();
    e.showAddress = true;
    Fill_SOBHD_Report(r, db(), e);
    // Four empty parts give three '|'-separated placeholder lines, the first being "Address"
    // followed by 70 dots. Dancer 12, with no address, expects these in Label13, Label14 and
    // Label22.
    const QStringList noAddress = tr::app::Format_Address_Lines({}, {}, {}, {}).split(QLatin1Char('|'));
    ASSERT_EQ(noAddress.size(), 3);
    EXPECT_EQ(noAddress[0], QStringLiteral("Address") + QString(70, QLatin1Char('.')));
    // Each judge's caption is followed by four breaks and the yes/no line.
    const QString box = N + N + N + N + "Information provided overleaf Yes/ No";
    expectCaptions(r, {
        {"txt1", "1= Amy Ross"},
        {"txt2", "1= Beth Kerr"},
        {"txt3", "3. Catriona Dunnington-Smythe"},
        {"txt4", "4= Dan Muir"},
        {"txt5", "4= Eve Nash"},
        {"txt6", "4= Fay Orr"},
        {"txt7", ""},
        {"Label5", "2 Tay St"},
        {"Label12", "Perth PH1 5AA"},
        {"Label21", ""},
        {"Label13", noAddress[0]},
        {"Label14", noAddress[1]},
        {"Label22", noAddress[2]},
        // Each judge once by surname, the same name once.
        {"txtjudge1", "1. Ann Fox" + box},
        {"txtjudge2", "2. Bob Gray" + box},
        {"txtjudge3", "3. Cal Hunt" + box},
        {"txtjudge4", "4. Dee Irwin" + box},
        {"txtjudge5", ""},
        {"txttitle", "Scottish Premiership"},
        {"txtgroup", "12 years"},
        {"Label15", "Closed"},
        {"txtno", "(No entries: 8)"},
        {"txtcompname", "Test Games"},
        {"txtorgname", "Jean Lowe, "},
        {"txtdate", "01/06/2026"},
        {"txtvenue", "Bught Park, Inverness"},
        {"Label59", "1 High St, Inverness"},
        {"Label1", "SCOTTISH OFFICIAL BOARD OF HIGHLAND DANCING"},
        {"Label3", "ORGANISERS'/JUDGES' CHAMPIONSHIP REPORT"},
    });
    // With six places filled, txt7 stays empty and frameless, and no image is set.
    EXPECT_FALSE(r.control(QStringLiteral("txt7")).border);
    EXPECT_TRUE(r.control(QStringLiteral("Image1")).image.isEmpty());

    // Three more tied at sixth: the seventh and eighth rows share txt7; the
    // ninth is not printed.
    db().exec(QStringLiteral("UPDATE highland_results SET placing = 6, tie = '=' WHERE group_id = ? AND "
                             "competitor_id IN (16, 17)"),
              {big});
    // Dancer 21 gets a big-event total without being entered in it. With 16, 17, 18 and 21 tied at
    // sixth, txt6 takes 16 and txt7 joins 17 and 18 with a break and gains a frame; 21 is not
    // printed.
    total(big, 18, 6, QStringLiteral("="), 100, 100, QVariant(), QVariant());
    total(big, 21, 6, QStringLiteral("="), 100, 100, QVariant(), QVariant());
    // With addresses off, the first dancer's address captions come out empty.
    e.showAddress = false;
    Fill_SOBHD_Report(r, db(), e);
    EXPECT_EQ(r.caption(QStringLiteral("txt6")), QStringLiteral("6= Fay Orr"));
    EXPECT_EQ(r.caption(QStringLiteral("txt7")), "6= Gail Bell" + N + "6= Hugh Tait");
    EXPECT_TRUE(r.control(QStringLiteral("txt7")).border);
    EXPECT_EQ(r.caption(QStringLiteral("Label5")), QString());
}

TEST_F(PremiershipReports, ReturnFormOfASmallerEventKeepsNothingOfTheLargerOne) {
    expectSecondFillLikeFresh(Return_Form_Layout(), [&](Report &r, ReportEvent e) {
        e.showAddress = true;
        Fill_SOBHD_Report(r, db(), e);
    });
    Report r(Return_Form_Layout());
    ReportEvent e = smallEvent();
    e.showAddress = true;
    Fill_SOBHD_Report(r, db(), e);
    // Places past the results still print their number, as "3." and "6.". The small event has no
    // judges assigned and a NULL championship type, so those captions are empty.
    expectCaptions(r, {{"txt1", "1. Ian Page"}, {"txt2", "2. Jo Reid"}, {"txt3", "3."}, {"txt6", "6."},
                       {"Label13", ""}, {"txtjudge1", ""}, {"Label15", ""}, {"txtno", "(No entries: 2)"}});
    // A missing event is a failure, not a half-filled form.
    e.eventCode = QStringLiteral("XX");
    // The code XX matches no event in the seeded data.
    EXPECT_THROW(Fill_SOBHD_Report(r, db(), e), tr::DbError);
}

TEST_F(PremiershipReports, JudgesReportPutsEachJudgeOverTheirOwnDance) {
    Report r(Judges_Report_Layout());
    // Slot headings follow the event's dance order, but the Fling* and sword* control groups hold
    // dance 2 and dance 1 data respectively.
    Fill_Judges_Report(r, db(), bigEvent());
    expectCaptions(r, {
        {"cname", "Test Games"},
        {"Label3", "Judges Results"},
        {"Label1", "Sword Dance"},
        {"Label2", "Highland Fling"},
        {"Label6", N + N + "Seann Truibhas"},
        {"Label10", N + N + "Reel"},
        {"FlingJ1", "Ann" + N + "Fox"},
        {"FlingJ2", "Bob" + N + "Gray"},
        {"FlingJ3", "Cal" + N + "Hunt"},
        {"Fling1", N + N + "12   137" + N + "11   91" + N + N},
        {"Fling3", N + N + N},
        {"swordj1", "Dee" + N + "Irwin"},
        {"swordJ2", ""},
        {"swordj3", "Ann" + N + "Fox"},
        // Equal points in number order.
        {"Sword1", N + N + "11   137" + N + "12   23" + N + "14   23" + N + N},
        // Highest number first; a NULL mark is no disqualification.
        {"swordd1", "Disq: 16" + N + "Disq: 15" + N},
        {"swordd2", ""},
        {"swordd3", "Disq: 15" + N},
        {"flingd1", ""},
        {"stj1", "Ann" + N + "Fox"},
        {"stj2", ""},
        // Slots 3 and 4 have no closing line breaks in a premiership.
        {"st1", N + N + "13   137" + N + "15   91" + N + "16   71" + N + "17   53"},
        {"reel1", N},
        {"reelj1", ""},
        {"lbl_placings", N + N + "Dancers with placings:" + N + "11 Amy Ross  12 Beth Kerr  13 Catriona Dunnington-Smythe" +
                             N + "14 Dan Muir  15 Eve Nash  16 Fay Orr" + N + "17 Gail Bell  "},
    });

    // Filled again, nothing doubles; a smaller event keeps nothing of it.
    const auto once = r.captions();
    Fill_Judges_Report(r, db(), bigEvent());
    EXPECT_EQ(r.captions(), once);
    expectSecondFillLikeFresh(Judges_Report_Layout(),
                              [&](Report &rep, const ReportEvent &e) { Fill_Judges_Report(rep, db(), e); });
    // The small event has no per-judge placings, so only the heading remains.
    Fill_Judges_Report(r, db(), smallEvent());
    EXPECT_EQ(r.caption(QStringLiteral("lbl_placings")), N + N + "Dancers with placings:" + N);
}

TEST_F(PremiershipReports, TopTenKeepsEveryoneTiedWithTheTenth) {
    // Twelve dancers: totals 800 down to 100 for 30 to 37, then 38 to 41 all 50.
    for (int i = 0; i < 12; ++i) {
        const int c = 30 + i;
        // Each extra dancer's surname is its number, so a line reads "30 D 30, Town".
        dancer(c, "D", QString::number(c).toLatin1().constData(), "Town", {}, {}, {});
        // i from 0 to 7 gives 800 down to 100, and i from 8 to 11 gives 50. Each total is split
        // over the two dances as points/2 plus the rest, for example 700 as 350 + 350.
        const int points = i < 8 ? 800 - 100 * i : 50;
        dance(small, 1, c, i + 1, " ", points / 2);
        dance(small, 2, c, i + 1, " ", points - points / 2);
    }
    Report r(Top_Ten_Layout());
    Fill_Top_Ten_Report(r, db(), smallEvent());
    // 21's 137 sits between 36 (200) and 37 (100); 38 to 41 tie with the tenth.
    QString expected;
    // Dancer 21's 137 from its one dance ranks eighth, 37 ninth and 38 tenth, and 39 to 41 tie
    // with 38. That makes thirteen lines, ties in number order.
    for (int c : {30, 31, 32, 33, 34, 35, 36, 21, 37, 38, 39, 40, 41})
        expected += (c == 21 ? QStringLiteral("21 Ian Page, Nairn") : QStringLiteral("%1 D %1, Town").arg(c)) + N;
    EXPECT_EQ(r.caption(QStringLiteral("compid")), expected);
    expectCaptions(r, {{"Label3", "Top 10 Dancers"}, {"aname", "PT years"}, {"compdate", "01/06/2026"}});

    // Five dancers, five lines; a smaller event after a larger one keeps nothing.
    Fill_Top_Ten_Report(r, db(), bigEvent());
    EXPECT_EQ(r.caption(QStringLiteral("compid")).count(N), 5);
    EXPECT_TRUE(r.caption(QStringLiteral("compid")).startsWith("11 Amy Ross, Perth" + N));
    expectSecondFillLikeFresh(Top_Ten_Layout(),
                              [&](Report &rep, const ReportEvent &e) { Fill_Top_Ten_Report(rep, db(), e); });
}

// Each sheet as a PDF: its heading and a winner come out in the text.
TEST_F(PremiershipReports, EachSheetPrintsToAPdfWithItsHeadingAndAWinner) {
    // The directory and the PDFs are removed when out goes out of scope.
    QTemporaryDir out;
    ReportEvent e = bigEvent();
    e.showAddress = true;
    // Each sheet pairs a file name, its layout, a fill step and the text fragments that must
    // appear in the PDF.
    struct Sheet {
        const char *file;
        tr::report::Layout layout;
        std::function<void(Report &)> fill;
        std::vector<const char *> want;
    };
    const std::vector<Sheet> sheets = {
        {"result.pdf", Result_Sheet_Layout(), [&](Report &r) { Fill_Championship_Report(r, db(), e); },
         {"Championship/ Premiership Result", "Test Games", "1= 11 Amy Ross, Perth", "Callbacks: 11 12 13 14",
          "Printed: "}},
        {"return.pdf", Return_Form_Layout(), [&](Report &r) { Fill_SOBHD_Report(r, db(), e); },
         {"ORGANISERS'/JUDGES' CHAMPIONSHIP REPORT", "1= Amy Ross", "2 Tay St", "1. Ann Fox", "(No entries: 8)"}},
        {"judges.pdf", Judges_Report_Layout(), [&](Report &r) { Fill_Judges_Report(r, db(), e); },
         {"Judges Results", "Sword Dance", "12 137", "Disq: 16", "Dancers with placings:", "11 Amy Ross"}},
        {"topten.pdf", Top_Ten_Layout(), [&](Report &r) { Fill_Top_Ten_Report(r, db(), e); },
         {"Top 10 Dancers", "11 Amy Ross, Perth", "Printed: "}},
        {"callbacks.pdf", tr::scrut::graded::Callback_Report_Layout(),
         [&](Report &r) {
             tr::scrut::graded::Fill_Callback_Report(db(), r,
                                                     {comp, big, e.competitionName, e.eventText, true, e.machineName});
         },
         {"Call-Back Sheet", "Amy Ross", "Perth"}},
    };
    for (const Sheet &s : sheets) {
        // Tags any failure with the sheet's file name.
        SCOPED_TRACE(s.file);
        Report r(s.layout);
        s.fill(r);
        const QString path = out.path() + QLatin1Char('/') + QString::fromLatin1(s.file);
        tr::report::renderPdf(r, path);
        // simplified() collapses line breaks and runs of spaces on both sides, so each fragment is
        // matched regardless of how the caption breaks its lines.
        const QString text = trtest::pdfText(path).simplified();
        for (const char *want : s.want)
            EXPECT_TRUE(text.contains(QString::fromLatin1(want).simplified())) << want << "\n" << text.toStdString();
    }
    // The call-back sheet of a premiership leaves out the dancer placed only seventh.
    Report callbacks(tr::scrut::graded::Callback_Report_Layout());
    // Filled again without the machine name, the premiership call-back sheet must leave out dancer
    // 17, whose only result is a seventh place.
    tr::scrut::graded::Fill_Callback_Report(db(), callbacks, {comp, big, e.competitionName, e.eventText, true, {}});
    EXPECT_FALSE(callbacks.caption(QStringLiteral("compname")).contains(QStringLiteral("Gail")));
}

} // namespace
