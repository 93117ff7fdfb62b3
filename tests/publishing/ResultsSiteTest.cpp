// The results web site, compared whole, byte for byte.
#include "HtmlFixture.h"

#include "publishing/ResultsSite.h"

#include <QDir>

#include <string>

namespace {

using namespace pubtest;
using tr::publishing::Write_Results_Site;

// A std::string copy of the fixture's H, so it can be joined to literals with `+`. The expected
// pages put it between the words of names and after names in dance tables, judges tables and
// listings.
const std::string h = H;

// Each expected .htm page below starts with this exact head. Its LINK to default.css is the
// stylesheet that the first test checks byte for byte.
const std::string kHeader =
    "<HTML><HEAD><TITLE> 01/06/2026</TITLE><META http-equiv=Content-Type content=text/html; charset=windows-1252>"
    "<META content=Tallyreel presents Highland Dancing Results name=description><LINK href=default.css type=text/css "
    "rel=stylesheet><META content=MSHTML 6.00.2900.2627 name=GENERATOR></HEAD>"
    "<BODY text=#000000 link=#000a78 bgColor=#ffffff leftMargin=0 topMargin=0 marginheight=0 marginwidth=0>"
    "<DIV style=Z-INDEX: 4; LEFT: -49px; WIDTH: 1px; POSITION: absolute; TOP: -49px; HEIGHT: 1px>"
    "<TABLE height=0 cellSpacing=0 cellPadding=0 width=0 border=0><TBODY><TR><TD bgColor=#000248></TD></TR></TBODY>"
    "</TABLE></DIV>"
    "<DIV style=Z-INDEX: 5; LEFT: -50px; WIDTH: 1px; POSITION: absolute; TOP: -50px; HEIGHT: 1px>"
    "<TABLE height=0 cellSpacing=0 cellPadding=0 width=0 border=0><TBODY><TR><TD></TD></TR></TBODY></TABLE></DIV>"
    "<TABLE cellSpacing=0 cellPadding=0 width=770 bgColor=#ffffff border=0>"
    "<TBODY><TR align=middle><TD height=1></TD></TR></TBODY></TABLE></TR></TABLE>"
    "<STYLE type=text/css>.presenter { FONT-WEIGHT: bold; FONT-SIZE: 10px; COLOR: #ffffff; FONT-FAMILY: "
    "verdana,arial,helvetica,sans-serif}</STYLE>"
    "<TABLE cellSpacing=0 cellPadding=0 width=770 border=0><TBODY><TR vAlign=top><TD width=770><DIV "
    "class=whiteshadow></DIV><!-- end content-start-rail-left -->"
    "<STYLE type=text/css>.finalscore {   FONT-SIZE: 10px; FONT-FAMILY: Verdana, Arial, sans-serif}.winarrow {    "
    "FONT-SIZE: 10px; FONT-FAMILY: Verdana, Arial, sans-serif}.no{   FONT-WEIGHT: bold; COLOR: #f0f0f0}.finalscore {"
    "   FONT-WEIGHT: bold; COLOR: #cf0000}.winarrow {   FONT-WEIGHT: bold; COLOR: #cf0000}.columnrow {  "
    "BACKGROUND-COLOR: #bcbcbc}.scoresrow {    BACKGROUND-COLOR: #f0f0f0}.highlight {  BACKGROUND-COLOR: #000a78}"
    ".redzone {  BACKGROUND-COLOR: #c90000}.playreview { FONT-WEIGHT: bold}</STYLE>";

// Opening of both index pages. The title cell is left open, and kIndexHeads or kListingHeads
// closes it with `<br></TD></TR>`.
const std::string kHeading =
    R"(<TABLE cellSpacing=1 cellPadding=2 width="100%" border=0><TBODY><TR><TD class=head2 colspan=3>Test Games<br>01/06/2026)";
// Shared ending of index.htm and competitors.htm. It links each index to itself and to the other.
const std::string kIndexClosing =
    R"(</TBODY></TABLE><DIV class=spacer10>&nbsp;</DIV></DIV></TD></TR></TBODY></TABLE><br>Go To: <a href="index.htm">Results Index</a> | <a href="competitors.htm">Competitors Index</a><br></BODY></HTML>)";
// Three index columns whose widths sum to 100% (40 + 40 + 20), one cell for each of event, winner
// and town in every row.
const std::string kIndexHeads =
    R"(<br></TD></TR><TR class=bg2 vAlign=center align=left><TD class=columnrow width="40%"><B>Event</B></TD><TD class=columnrow width="40%"><B>Winner</B></TD><TD class=columnrow width="20%"><B>Town/ Country</B></TD></TR>)";
// Listing index columns: 60% event and 40% age group, under a COMPETITOR LISTINGS bar that spans
// both.
const std::string kListingHeads =
    R"(<br></TD></TR><TR class=lnbg vAlign=top><TD colspan=2><FONT class=bg0font><B>COMPETITOR LISTINGS</B></FONT></TD></TR><TR class=bg2 vAlign=center align=left><TD class=columnrow width="60%"><B>Event</B></TD><TD class=columnrow width="40%"><B>Age Group</B></TD></TR>)";
// Closes the content table and starts the "Go To:" line. Each event, statistics or listing page
// then appends its own links, which differ by page kind.
const std::string kRail =
    R"(</DIV></TD><TD class=rightrail2 width=10><DIV class=whiteshadow></DIV></TD></TR><TR><TD colSpan=4><DIV class=footerborder></DIV></TD></TR></TBODY></TABLE><br>Go To: <a href="index.htm">Results Index</a> | )";
// Five result columns, 8 + 35 + 25 + 15 + 17 = 100%, matching the five cells of each placing row.
const std::string kColumnHeads =
    R"(<TR class=bg2 vAlign=center align=left><TD class=columnrow width="8%"><B>Placing</B></TD><TD class=columnrow width="35%"><B>Name</B></TD><TD class=columnrow width="25%"><B>Town/ Country</B></TD><TD class=columnrow width="15%"><B>Dance Points</B></TD><TD class=columnrow width="17%"><B>Judges Points</B></TD></TR>)";
// Opens the COMPETITORS WITH PLACINGS block and leaves its one cell open. Graded pages close it
// straight away, while championship pages first write the placed names into it.
const std::string kPlacedHeading =
    R"(<DIV class=spacer10>&nbsp;</DIV><TABLE cellSpacing=1 cellPadding=2 width="100%" border=0><TBODY><TR class=lnbg vAlign=top><TD><FONT class=bg0font><B>COMPETITORS WITH PLACINGS</B></FONT></TD></TR><TR class=bg2 vAlign=center align=left><TD class=scorerow>)";

// Builds the top of an event results page: the titled event name, the winner's bio box, and an
// open results table headed by result and kColumnHeads, ready for placing rows. Arguments are
// pasted in verbatim, so graded callers pass "Under 12 " and "Amy Reid " with the trailing blank
// the page carries.
std::string winnerBox(const std::string &event, const std::string &winner, const std::string &town,
                      const std::string &points, const std::string &result) {
    // The event name follows the date's `<br>` directly, so callers pass it exactly as the title
    // shows it.
    return R"(<TABLE cellSpacing=0 cellPadding=0 width="100%" border=0><TBODY><TR><TD class=head2 colSpan=1>Test Games<br>01/06/2026<br>)" +
           event + "</TD></TR><TR vAlign=top><TD class=playerbio><br>Winner: " + winner + "<BR>Town/ Country: " + town +
           "<BR>Dance Points: " + points +
           R"(</TD></TR></TBODY></TABLE><DIV class=spacer10>&nbsp;</DIV><DIV class=spacer10>&nbsp;</DIV><TABLE cellSpacing=1 cellPadding=2 width="100%" border=0><TBODY><TR class=lnbg vAlign=top><TD colspan=5><FONT class=bg0font><B>)" +
           result + "</B></FONT></TD></TR>" + kColumnHeads;
}

// One statistics bar row for m occurrences of a placing. The coloured cell is 25 px per occurrence
// and the blank cell takes the rest of the 320 px table. For example, m = 2 gives 50 px coloured
// and 270 px blank, and m = 3 gives 75 and 245.
std::string bar(int m, const std::string &label, const std::string &colour) {
    return "<tr><td width=60px>" + std::to_string(m) + " x " + label +
           "</td><td><table border=0 width=320px><tr><td width=" + std::to_string(25 * m) +
           "px height=10px bgcolor=" + colour + "></td><td width=" + std::to_string(320 - 25 * m) +
           "px></td></tr></table></td></tr>";
}

// Adds two shortcuts to pubtest::Competition, whose db(), competition(), folder(), siteFolder(),
// fixedLetter, don_, danceResult and highland the tests use as given.
class ResultsSite : public pubtest::Competition {
protected:
    // Writes the site for the given event codes into folder(). The tests then read the report's
    // written list, in writing order, and its failures.
    tr::publishing::ExportReport run(const QStringList &codes) {
        return Write_Results_Site(db(), competition(), codes, folder(), fixedLetter);
    }
    // The name is appended to siteFolder() as is, and the whole file is returned for byte
    // comparison.
    QByteArray file(const char *name) { return readFile(siteFolder() + QLatin1String(name)); }
};

// With no event codes, the site still gets the stylesheet and both indexes, each with headings but
// no rows.
TEST_F(ResultsSite, StyleSheetAndIndexesWithNoEvents) {
    const auto report = run({});
    // The stylesheet must hold exactly these rules, among them the bg2, lnbg, bg0font, head2,
    // spacer10, whiteshadow and footerborder classes that the page markup refers to.
    EXPECT_EQ(file("default.css"),
              page("BODY {FONT-SIZE: 12px; COLOR: #484848; FONT-FAMILY: Verdana, Geneva, Arial, Helvetica, sans-serif}"
                   "TD {    FONT-SIZE: 12px; COLOR: #484848; FONT-FAMILY: Verdana, Geneva, Arial, Helvetica, sans-serif}"
                   "A:link {    COLOR: #001a79}"
                   "DIV.spacer10 {  FONT-SIZE: 10px; LINE-HEIGHT: 10px; FONT-FAMILY: Arial, Helvetica}"
                   ".bg2 {  BACKGROUND-COLOR: #e8e8ea}"
                   ".bg0font {  FONT-WEIGHT: bold; COLOR: #ffffff}"
                   ".lnbg { BACKGROUND-COLOR: #172693}"
                   ".whiteshadow {  LINE-HEIGHT: 10px; BACKGROUND-REPEAT: repeat-x; HEIGHT: 10px; BACKGROUND-COLOR: #ffffff}"
                   ".rightrail2 {   BORDER-RIGHT: #000000 1px solid}"
                   ".footerborder { BORDER-TOP: #000000 1px solid}"
                   ".ftr {  FONT-SIZE: 10px; COLOR: #000000}"
                   ".head2 {    FONT-SIZE: 18px; COLOR: #484848; TEXT-DECORATION: none}"
                   ".no {font-size: 9pt;font-family:  Arial;color: #484848;}"));
    // No events: the headings run straight into the closing, with no winner rows.
    EXPECT_EQ(file("index.htm"), page(kHeader + kHeading + kIndexHeads + kIndexClosing));
    // Same for the listing index: column heads, then the closing.
    EXPECT_EQ(file("competitors.htm"), page(kHeader + kHeading + kListingHeads + kIndexClosing));
    // An empty code list is not a failure.
    EXPECT_TRUE(report.failures.empty());
    // QDir lists by name by default, so the order is alphabetical. Comparing the whole list shows
    // that no event, statistics or listing page is written without codes.
    EXPECT_EQ(QDir(siteFolder()).entryList(QDir::Files), QStringList({"competitors.htm", "default.css", "index.htm"}));
}

// Codes are passed as G2 then C1, yet the index follows event names. Each winner gets a row, so a
// tie at first in G2 Overall gives two rows.
TEST_F(ResultsSite, IndexesListEveryWinnerIncludingTiesAtFirst) {
    run({"G2", "C1"});
    // Every cell of a G2 row links to G2.htm, and likewise every cell of a C1 row links to C1.htm.
    const std::string g2 = R"(<TR class=bg2 vAlign=center align=left><TD class=scorerow><A href=G2.htm>)";
    // Prefix for rows of the C1 event.
    const std::string c1 = R"(<TR class=bg2 vAlign=center align=left><TD class=scorerow><A href=C1.htm>)";
    // Events by name: Adult (C1) before Under 12 (G2).
    EXPECT_EQ(file("index.htm"),
              page(kHeader + kHeading + kIndexHeads +
                   c1 + "Adult" + h + "Scottish</a>" + h + "</TD><TD class=scorerow><A href=C1.htm>Amy" + h + "Reid</a>" + h +
                   "</TD><TD class=scorerow><A href=C1.htm>Perth</a></TD></TR>" +
                   // No championship title: the Highland row says Highland.
                   g2 + "Under" + h + "12" + h + "Highland</a>" + h + "</TD><TD class=scorerow><A href=G2.htm>Amy" + h +
                   "Reid</a>" + h + "</TD><TD class=scorerow><A href=G2.htm>Perth</a></TD></TR>" +
                   g2 + "Under 12 National</a></TD><TD class=scorerow><A href=G2.htm>Beth Ross</a></TD><TD "
                        "class=scorerow><A href=G2.htm>Crieff</a></TD></TR>" +
                   g2 + "Under 12 Overall</a></TD><TD class=scorerow><A href=G2.htm>Amy Reid</a></TD><TD "
                        "class=scorerow><A href=G2.htm>Perth</a></TD></TR>" +
                   g2 + "Under 12 Overall</a></TD><TD class=scorerow><A href=G2.htm>Beth Ross</a></TD><TD "
                        "class=scorerow><A href=G2.htm>Crieff</a></TD></TR>" +
                   kIndexClosing));
    // The listing index has one row per event, linking both cells to that event's listing page
    // (C1c.htm, G2c.htm), in the same order as index.htm. G2's first cell is empty, while C1's
    // holds "Scottish".
    EXPECT_EQ(file("competitors.htm"),
              page(kHeader + kHeading + kListingHeads +
                   "<TR class=bg2 vAlign=center align=left><TD class=scorerow><A href=C1c.htm>Scottish</a></TD><TD "
                   "class=scorerow><A href=C1c.htm>Adult</a></TD></TR>"
                   "<TR class=bg2 vAlign=center align=left><TD class=scorerow><A href=G2c.htm></a></TD><TD "
                   "class=scorerow><A href=G2c.htm>Under 12</a></TD></TR>" +
                   kIndexClosing));
}

// A graded event gets a results page and a listing page but no statistics page.
TEST_F(ResultsSite, GradedResultsPage) {
    const auto report = run({"G2"});
    // The writing order is stylesheet, event results page, event listing page, then the results
    // index and the listing index.
    EXPECT_EQ(report.written, QStringList({"default.css", "G2.htm", "G2c.htm", "index.htm", "competitors.htm"}));
    // Opening of one dance's cell. At 25% wide, four fit across a row, which the four-to-a-row
    // test counts on.
    const std::string dance = "<td width=25% class=scorerow valign=top><table border = 0><tr><td class=columnrow colspan=2><B>";
    // For graded events, dance points equal judges points (6 and 6, 4 and 4). Each dance table
    // lists placing then name, with rows ended by `\r` and dances in the order Highland Fling,
    // Scottish Lilt.
    EXPECT_EQ(file("G2.htm"),
              page(kHeader + winnerBox("Under 12 ", "Amy Reid ", "Perth", "6", "HIGHLAND RESULT") +
                   "<TR class=bg2 vAlign=center align=left><TD class=scorerow>1</TD><TD class=scorerow><A "
                   "HREF=G2s.htm>Amy Reid </A></TD><TD class=scorerow>Perth</TD><TD class=scorerow>6</TD><TD "
                   "class=scorerow>6</TD></TR>"
                   "<TR class=bg2 vAlign=center align=left><TD class=scorerow>2</TD><TD class=scorerow><A "
                   "HREF=G2s.htm>Beth Ross </A></TD><TD class=scorerow>Crieff</TD><TD class=scorerow>4</TD><TD "
                   "class=scorerow>4</TD></TR>"
                   "</TBODY></TABLE><DIV class=spacer10>&nbsp;</DIV>"
                   R"(<TABLE cellSpacing=1 cellPadding=2 width="100%" border=0><TBODY><TR class=lnbg vAlign=top><TD colspan=4><FONT class=bg0font><B>DANCE RESULTS</B></FONT></TD></TR><TR>)" +
                   dance + "Highland" + h + "Fling</B></td></tr>\r"
                   "<td class=scorerow>1 </td><td>" + h + "Amy" + h + "Reid" + h + "</td></tr>\r"
                   "</table></td>" + dance + "Scottish" + h + "Lilt</B></td></tr>\r"
                   "<td class=scorerow>1 </td><td>" + h + "Beth" + h + "Ross" + h + "</td></tr>\r"
                   "<td class=scorerow>2 </td><td>" + h + "Amy" + h + "Reid" + h + "</td></tr>\r"
                   "</table></TR></TBODY></TABLE>" + kPlacedHeading + "</TD></TR></TBODY></TABLE>" + kRail +
                   R"(<a href="competitors.htm">Competitors Index</a><br></BODY></HTML>)"));
}

// Builds the expected C1.htm with the cell for the second judge passed in, so the same page checks
// both a present judge and a deleted one. The judges table lists two dances to a row, each with a
// cell per judge, and each cell's lines give a place and the competitor number in it.
std::string championshipPage(const std::string &secondJudge) {
    // Prefix shared by the two placing rows.
    const std::string row = "<TR class=bg2 vAlign=center align=left><TD class=scorerow>";
    // Amy has 10 dance points but 12.5 judges points, and Beth has 8 and 9. In championships,
    // unlike graded events, the two columns differ.
    return kHeader + winnerBox("Adult Scottish", "Amy Reid", "Perth", "10", "CHAMPIONSHIP RESULT") +
           row + "1</TD><TD class=scorerow><A HREF=C1s.htm>Amy" + h + "Reid</A>" + h +
           "</TD><TD class=scorerow>Perth</TD><TD class=scorerow>10</TD><TD class=scorerow>12.5</TD></TR>" +
           row + "2</TD><TD class=scorerow><A HREF=C1s.htm>Beth" + h + "Ross</A>" + h +
           "</TD><TD class=scorerow>Crieff</TD><TD class=scorerow>8</TD><TD class=scorerow>9</TD></TR>"
           "</TBODY></TABLE><DIV class=spacer10>&nbsp;</DIV>"
           R"(<TABLE cellSpacing=1 cellPadding=2 width="100%" border=0><TBODY><TR class=lnbg vAlign=top><TD colspan=4><FONT class=bg0font><B>DANCE RESULTS</B></FONT></TD></TR><TR class=bg2 vAlign=center align=left><TD class=columnrow width="25%"><B>Fling</B></TD><TD class=columnrow width="25%"><B>Sword</B></TD><TD class=columnrow width="25%"><B>Sean Truibhas</B></TD><TD class=columnrow width="25%"><B>Reel</B></TD></TR><TR class=bg2 vAlign=top align=left>)"
           "<TD class=scorerow>1  Amy" + h + "Reid" + h + "<br>2  Beth" + h + "Ross" + h + "<br>"
           "</TD><TD class=scorerow>1  Beth" + h + "Ross" + h + "<br>2  Amy" + h + "Reid" + h + "<br>"
           R"(</TR></TBODY></TABLE><DIV class=spacer10>&nbsp;</DIV><TABLE cellSpacing=1 cellPadding=2 width="100%" border=0><TBODY><TR class=lnbg vAlign=top><TD colspan=6><FONT class=bg0font><B>JUDGES RESULTS</B></FONT></TD></TR><TR class=bg2 vAlign=center align=left><TD colspan=3 class=columnrow width="50%"><B>Fling</B></TD><TD colspan=3 class=columnrow width="50%"><B>Sword</B></TD><TR class=bg2 vAlign=center align=left>)"
           "<TD class=scorerow>Ann" + h + "Bell" + h + "</TD>" + secondJudge + "<TD class=scorerow>Ann" + h + "Bell" + h +
           "</TD></TR><TR class=bg2 vAlign=top align=left>"
           "<TD class=scorerow>1 1" + h + "<BR>2 2" + h + "<BR>"
           "</TD><TD class=scorerow>1 2" + h + "<BR>2 1" + h + "<BR>"
           "</TD><TD class=scorerow>1 2" + h + "<BR>2 1" + h + "<BR>"
           "</TD><TD class=scorerow>1 2" + h + "<BR>"
           R"(</TD></TR><TR class=bg2 vAlign=center align=left><TD colspan=3 class=columnrow width="50%"><B>Sean Truibhas</B></TD><TD colspan=3 class=columnrow width="50%"><B>Reel</B></TD><TR class=bg2 vAlign=top align=left>)"
           "</TR><TR class=bg2 vAlign=top align=left></TD></TR></TBODY></TABLE>" +
           kPlacedHeading + "1" + h + "Amy" + h + "Reid 2" + h + "Beth" + h + "Ross </TD></TR></TBODY></TABLE>" + kRail +
           R"(<a href="C1c.htm">Dancers in group</a> | <a href="C1s.htm">Group Stats</a> | <a href="competitors.htm">Dancers Index</a><br><br></BODY></HTML>)";
}

// A championship gets a results page, a statistics page and a listing page.
TEST_F(ResultsSite, ChampionshipResultsStatisticsAndListingPages) {
    const auto report = run({"C1"});
    // Per event, the order is results, statistics, listing, and then come the two indexes.
    EXPECT_EQ(report.written,
              QStringList({"default.css", "C1.htm", "C1s.htm", "C1c.htm", "index.htm", "competitors.htm"}));
    // With the judge present, the second judges column is headed by that judge's name.
    EXPECT_EQ(file("C1.htm"), page(championshipPage("<TD class=scorerow>Don" + h + "Muir" + h + "</TD>")));

    // Opens the left half of a dancer's statistics block. The point total and its closing
    // parenthesis follow.
    const std::string placings =
        R"(<tr vAlign=top><td width=50% align=top><TABLE cellSpacing=0 cellPadding=0 width="100%" border=0><TBODY><tr><td colspan=2 class=scorerow valign="top" width=100%>Dance Placings ()";
    // Closes the dance placings half and opens the judges placings half.
    const std::string judges =
        R"(</tbody></table></td><td width=50% align=top><TABLE cellSpacing=0 cellPadding=0 width="100%" border=0><TBODY><tr><td colspan=2 class=scorerow valign="top" width=100%>Judges Placings ()";
    // Ends a dancer's block with a blank spacer row.
    const std::string end = "</tbody></table></td></tr><tr><td colspan=4>&nbsp;</td></tr>";
    // Bar counts trace back to the judges table in the C1.htm test above. Competitor 2 (Beth) is
    // first in three of the four judge cells and second in one, giving 3 × 1st and 1 × 2nd. Amy is
    // first once and second twice. Blocks follow placing: 1st, then 2nd.
    EXPECT_EQ(file("C1s.htm"),
              page(kHeader +
                   R"(<TABLE cellSpacing=0 cellPadding=1 width="100%" border=0><TBODY><TR><TD class=head2 colspan=4>Test Games<br>01/06/2026<br>Adult Scottish - Dance Statistics</TD></TR>)"
                   "<TR class=lnbg vAlign=top><TD colspan=4 width=100%><FONT class=bg0font><B>Amy Reid - 1st</B></FONT></TD></TR>" +
                   placings + "10 points)</td></tr>" + bar(1, "1st", "red") + bar(1, "2nd", "blue") + judges +
                   "12.5 points)</td></tr>" + bar(1, "1st", "red") + bar(2, "2nd", "blue") + end +
                   "<TR class=lnbg vAlign=top><TD colspan=4 width=100%><FONT class=bg0font><B>Beth Ross - 2nd</B></FONT></TD></TR>" +
                   placings + "8 points)</td></tr>" + bar(1, "1st", "red") + bar(1, "2nd", "blue") + judges +
                   "9 points)</td></tr>" + bar(3, "1st", "red") + bar(1, "2nd", "blue") + end +
                   "</tbody></table><DIV class=spacer10>&nbsp;</DIV>" + kRail +
                   R"(<a href="C1.htm">Group Results</a> | <a href="C1c.htm">Dancers in group</a> | <a href="competitors.htm">Competitors Index</a><br></BODY></HTML>)"));

    // Link to the event's results page, used around cells of dancers a judge placed.
    const std::string a = R"(<a href="C1.htm">)";
    // The listing gives number, name and town for each dancer in number order. Cells end with h
    // and rows end `</tbody></table>` before kRail.
    EXPECT_EQ(file("C1c.htm"),
              page(kHeader +
                   R"(<TABLE cellSpacing=1 cellPadding=2 width="100%" border=0><TBODY><TR><TD class=head2 colspan=3>Test Games<br>01/06/2026<br></TD></TR><TR><TD class=head2 colspan=3>Adult Scottish - Competitor Listings</TD></TR><TR class=bg2 vAlign=center align=left><TD class=columnrow width="10%"><B>Number</B></TD><TD class=columnrow width="60%"><B>Name</B></TD><TD class=columnrow width="30%"><B>Town/ Country</B></TD></TR>)"
                   // Placed by a judge: linked; never placed: plain.
                   "<TR class=bg2 vAlign=top><TD>" + a + "1</a>" + h + "</TD><TD>" + a + "Amy" + h + "Reid</a>" + h +
                   "</TD><TD>" + a + "Perth</a>" + h + "</TD></TR>"
                   "<TR class=bg2 vAlign=top><TD>" + a + "2</a>" + h + "</TD><TD>" + a + "Beth" + h + "Ross</a>" + h +
                   "</TD><TD>" + a + "Crieff</a>" + h + "</TD></TR>"
                   "<TR class=bg2 vAlign=top><TD>3" + h + "</TD><TD>Cara" + h + "Lee" + h + "</TD><TD>Oban" + h +
                   "</TD></TR></tbody></table>" + kRail +
                   R"(<a href="C1.htm">Group Results</a> | <a href="C1s.htm">Group Stats</a> | <a href="competitors.htm">Competitors Index</a><br></BODY></HTML>)"));
}

// Deleting a judge after assignment must not fail the export or drop the judges column.
TEST_F(ResultsSite, AJudgeDeletedAfterAssignmentKeepsItsColumnAsNoJudge) {
    // Removes the fixture's second judge from the judges table only, so its assignment to C1 stays
    // in place.
    db().exec(QStringLiteral("DELETE FROM judges WHERE judge_id = ?"), {don_});
    const auto report = run({"C1"});
    EXPECT_TRUE(report.failures.empty());
    // The missing judge's cell reads " - ". Everything else matches the normal championship page.
    EXPECT_EQ(file("C1.htm"), page(championshipPage("<TD class=scorerow> - </TD>")));
}

// DANCE RESULTS heading with the row left open for dance cells.
const std::string kDanceResultsHeading =
    R"(<TABLE cellSpacing=1 cellPadding=2 width="100%" border=0><TBODY><TR class=lnbg vAlign=top><TD colspan=4><FONT class=bg0font><B>DANCE RESULTS</B></FONT></TD></TR><TR>)";
// Shared ending of event pages without a statistics link: an empty placings block, the rail, and
// only a Competitors Index link.
const std::string kGroupFoot = kPlacedHeading + "</TD></TR></TBODY></TABLE>" + kRail +
                               R"(<a href="competitors.htm">Competitors Index</a><br></BODY></HTML>)";

// Premiership writes results and listing pages only.
TEST_F(ResultsSite, APremiershipGetsAGroupResultsPageAndListingButNoStatistics) {
    const auto report = run({"P1"});
    // No P1s.htm in the written list.
    EXPECT_EQ(report.written, QStringList({"default.css", "P1.htm", "P1c.htm", "index.htm", "competitors.htm"}));
    // The result caption reads HIGHLAND RESULT, as for graded events. The dance results table is
    // opened and closed with no dance cells.
    EXPECT_EQ(file("P1.htm"),
              page(kHeader + winnerBox("Open Premier", "Beth Ross ", "Crieff", "5", "HIGHLAND RESULT") +
                   "<TR class=bg2 vAlign=center align=left><TD class=scorerow>1</TD><TD class=scorerow><A "
                   "HREF=P1s.htm>Beth Ross </A></TD><TD class=scorerow>Crieff</TD><TD class=scorerow>5</TD><TD "
                   "class=scorerow>5</TD></TR>"
                   "<TR class=bg2 vAlign=center align=left><TD class=scorerow>2</TD><TD class=scorerow><A "
                   "HREF=P1s.htm>Amy Reid </A></TD><TD class=scorerow>Perth</TD><TD class=scorerow>3</TD><TD "
                   "class=scorerow>3</TD></TR>"
                   "</TBODY></TABLE><DIV class=spacer10>&nbsp;</DIV>" +
                   kDanceResultsHeading + "</table></TR></TBODY></TABLE>" + kGroupFoot));
}

// G1 gets no winner box and no placing rows. After the header, the page goes straight to the dance
// results, which are still written.
TEST_F(ResultsSite, UnsplitGradedPageHasNoEventResultButItsDances) {
    run({"G1"});
    // Same dance cell opening as in the graded page.
    const std::string dance = "<td width=25% class=scorerow valign=top><table border = 0><tr><td class=columnrow colspan=2><B>";
    // Each dance lists both dancers by place. Highland Fling and Sword Dance have opposite
    // winners.
    EXPECT_EQ(file("G1.htm"),
              page(kHeader + "</TBODY></TABLE><DIV class=spacer10>&nbsp;</DIV>" + kDanceResultsHeading +
                   dance + "Highland" + h + "Fling</B></td></tr>\r"
                   "<td class=scorerow>1 </td><td>" + h + "Amy" + h + "Reid" + h + "</td></tr>\r"
                   "<td class=scorerow>2 </td><td>" + h + "Beth" + h + "Ross" + h + "</td></tr>\r"
                   "</table></td>" + dance + "Sword" + h + "Dance</B></td></tr>\r"
                   "<td class=scorerow>1 </td><td>" + h + "Beth" + h + "Ross" + h + "</td></tr>\r"
                   "<td class=scorerow>2 </td><td>" + h + "Amy" + h + "Reid" + h + "</td></tr>\r"
                   "</table></TR></TBODY></TABLE>" + kGroupFoot));
}

// G1 already has two dances in the fixture, and seven more are added, making nine.
TEST_F(ResultsSite, DanceTablesGoFourToARow) {
    for (int dance : {3, 4, 6, 7, 9, 10, 11})
        danceResult("G1", dance, 1, 1, 3);
    run({"G1"});
    // Nine dances: four, four and one.
    EXPECT_EQ(file("G1.htm").count("</table></td></tr><tr><td width=25%"), 2);
    // Every dance gets a cell, whichever row it falls in.
    EXPECT_EQ(file("G1.htm").count("<td width=25% class=scorerow valign=top>"), 9);
}

// Placing_Name labels only the placings its table holds. Any other value yields an empty QString.
TEST_F(ResultsSite, PlacingsOutsideTheLabelTableHaveNoLabel) {
    using tr::publishing::Placing_Name;
    // The low end of the labelled range.
    EXPECT_EQ(Placing_Name(1), "1st");
    // The high end of the labelled range.
    EXPECT_EQ(Placing_Name(6), "6th");
    // Zero, negatives and anything above 6 (7, 8, 40) all yield an empty string.
    for (qint64 p : {0, 7, 8, 40, -1})
        EXPECT_EQ(Placing_Name(p), QString()) << p;
    // A dancer placed 8th, and one with no placing, head their blocks with an empty label.
    db().exec(QStringLiteral("UPDATE highland_results SET placing = 8 WHERE group_id = 'C1' AND competitor_id = 2"));
    // Gives competitor 3 a Highland result in C1, so the next statement has a row whose placing it
    // can clear.
    highland("C1", 3, 0, 0, 0);
    db().exec(QStringLiteral("UPDATE highland_results SET placing = NULL WHERE group_id = 'C1' AND competitor_id = 3"));
    // Out-of-range or missing placings must not make the export fail.
    const auto report = run({"C1"});
    EXPECT_TRUE(report.failures.empty());
    // Placing labels appear only in the statistics page's block headings, so that is where the
    // empty labels show.
    const QByteArray stats = file("C1s.htm");
    // Placing 8 gives "Name - " with nothing after the dash.
    EXPECT_TRUE(stats.contains("<B>Beth Ross - </B>"));
    // A NULL placing is treated the same as one with no label.
    EXPECT_TRUE(stats.contains("<B>Cara Lee - </B>"));
}

// A forename with a trailing blank plus a surname with inner blanks tests two things: blank runs
// and HTML escaping.
TEST_F(ResultsSite, NamesWithTwoBlanksInARowGetOneHiddenLetterAndValuesAreEscaped) {
    // "Cara " joined to "<Lee> & Co" yields two blanks in a row between the names.
    db().exec(QStringLiteral("UPDATE competitors SET forename = 'Cara ', surname = '<Lee> & Co' WHERE competitor_id = 3"));
    run({"C1"});
    // The double blank collapses to one h, each other blank also becomes h, and `<`, `>` and `&`
    // become entities. c_str is used because QByteArray::contains takes raw bytes.
    EXPECT_TRUE(file("C1c.htm").contains(("<TD>Cara" + h + "&lt;Lee&gt;" + h + "&amp;" + h + "Co" + h + "</TD>").c_str()));
}

} // namespace
