// The HTML results pages, compared whole, byte for byte.
#include "HtmlFixture.h"

#include "publishing/HtmlResults.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <string>

namespace {

using namespace pubtest;
using tr::publishing::Write_Html_Results;

// A std::string copy of H so expected pages can be built with +.
const std::string h = H;

class HtmlResults : public pubtest::Competition {
protected:
    // Writes the pages for the given codes into folder() with the fixed letter, and returns the
    // report of files written, failures and folder.
    tr::publishing::ExportReport run(const QStringList &codes) {
        return Write_Html_Results(db(), competition(), codes, folder(), fixedLetter);
    }
    QByteArray file(const char *name) { return readFile(siteFolder() + QLatin1String(name)); }

    // The title has a space before the label and two spaces before the date, so a label with a
    // leading space, like " Under 8", gives two spaces after <title>.
    static std::string head(const std::string &label) {
        return "<html><head><title> " + label + "  01/06/2026</title><LINK href=main.css rel=stylesheet></head>"
               "<body><H2>Test Games 01/06/2026<br>" + label + " </H2><table>";
    }
    static const std::string foot;
};

const std::string HtmlResults::foot = "<br><br><a href=index.htm>Back to Dance Results Index</a><br></body></html>";

// With no codes, the run still writes the stylesheet and an index with an empty table, reports
// them in that order, and writes nothing else.
TEST_F(HtmlResults, StyleSheetAndAnIndexWithNoEvents) {
    const auto report = run({});
    EXPECT_EQ(file("main.css"),
              page("H2 {font-size: 11pt;font-family:  Arial;color: black;background-color: white;}"
                   "H1 {font-size: 10pt;font-family:  Arial;color: black;fontWeight=bold;background-color: white;}"
                   "BODY {font-size: 9pt;font-family:  Arial;color: black;background-color: white;}"
                   "TD {font-size: 9pt;font-family:  Arial;color: black;}"
                   "A {font-size: 9pt;font-family:  Arial;color: black;}"
                   ".no {font-size: 9pt;font-family:  Arial;color: white;}"));
    EXPECT_EQ(file("index.htm"),
              page("<html><head><title> Highland Dancing Results 01/06/2026</title><LINK href=main.css "
                   "rel=stylesheet></head><body><H2>Test Games 01/06/2026<br>Highland Dancing Results</H2><table>"
                   "</table></body></html>"));
    EXPECT_EQ(report.written, QStringList({"main.css", "index.htm"}));
    EXPECT_TRUE(report.failures.empty());
    EXPECT_EQ(QDir(siteFolder()).entryList(QDir::Files), QStringList({"index.htm", "main.css"}));
}

// Codes are passed in code order but rows come in label order. Each row ends in a lone CR, so the
// page's only CR LF is the one page() adds. Premiership and championship rows show the winner
// alone, while graded rows put each line's kind before its winner.
TEST_F(HtmlResults, IndexListsTheTickedEventsInLabelOrderWithTheirWinners) {
    run({"C1", "G1", "G2", "P1"});
    EXPECT_EQ(file("index.htm"),
              page("<html><head><title> Highland Dancing Results 01/06/2026</title><LINK href=main.css "
                   "rel=stylesheet></head><body><H2>Test Games 01/06/2026<br>Highland Dancing Results</H2><table>"
                   // Split: Highland, National, then the two winners tied for first with nothing between.
                   "<tr><td valign=top><a href=G2.htm> Under 12 </a></td><td><a href=G2.htm>Highland: Amy Reid, Perth"
                   "<br>National: Beth Ross, Crieff<br>Overall: Amy Reid, PerthBeth Ross, Crieff</a></td></tr>\r"
                   "<tr><td valign=top><a href=G1.htm> Under 8 </a></td><td><a href=G1.htm>Overall: Amy Reid, Perth"
                   "</a></td></tr>\r"
                   "<tr><td valign=top><a href=P1.htm>Premier Open </a></td><td><a href=P1.htm>Beth Ross, Crieff"
                   "</a></td></tr>\r"
                   "<tr><td valign=top><a href=C1.htm>Scottish Adult </a></td><td><a href=C1.htm>Amy Reid, Perth"
                   "</a></td></tr>\r"
                   "</table></body></html>"));
}

// With no split, the heading lists overall placings only, and each dance gets its own table side
// by side; the gap in a dance name is the hidden letter span.
TEST_F(HtmlResults, GradedEventPageWithoutSplitResults) {
    run({"G1"});
    EXPECT_EQ(file("G1.htm"),
              page(head(" Under 8") + "1) Amy Reid 2) Beth Ross "
                   "<br><br><B>Dance Results</B><table><tr><td valign=top>"
                   "<table><tr><td colspan=2>Highland" + h + "Fling</td></tr>\r"
                   "<tr><td>1 </td><td> Amy Reid </td></tr>\r<tr><td>2 </td><td> Beth Ross </td></tr>\r"
                   "</table></td><td valign=top><table><tr><td colspan=2>Sword" + h + "Dance</td></tr>\r"
                   "<tr><td>1 </td><td> Beth Ross </td></tr>\r<tr><td>2 </td><td> Amy Reid </td></tr>\r"
                   "</table></td></tr>\r</table>" + foot));
}

// The split page takes Highland placings from highland_results, National from national_results and
// the tied overall as 1=); only the dances with results get a table.
TEST_F(HtmlResults, GradedEventPageWithSplitResults) {
    run({"G2"});
    EXPECT_EQ(file("G2.htm"),
              page(head(" Under 12") + "Highland: 1) Amy Reid 2) Beth Ross <br>National: 1) Beth Ross "
                   "<br>Overall: 1=) Amy Reid 1=) Beth Ross "
                   "<br><br><B>Dance Results</B><table><tr><td valign=top>"
                   "<table><tr><td colspan=2>Highland" + h + "Fling</td></tr>\r<tr><td>1 </td><td> Amy Reid </td></tr>\r"
                   "</table></td><td valign=top><table><tr><td colspan=2>Scottish" + h + "Lilt</td></tr>\r"
                   "<tr><td>1 </td><td> Beth Ross </td></tr>\r<tr><td>2 </td><td> Amy Reid </td></tr>\r"
                   "</table></td></tr>\r</table>" + foot));
}

// With no rows in overall_dance_results, the expected page ends right after the Competitors with
// placings heading, its table left open, and then the footer.
TEST_F(HtmlResults, PremiershipPageWithoutDanceResultsLeavesItsTableOpen) {
    run({"P1"});
    EXPECT_EQ(file("P1.htm"),
              page(head("Premier Open") + "<B>Premiership Results</B><br>1) Beth Ross 2) Amy Reid "
                   "<br><br><B>Dance Results</B><table><tr><td valign=top><B>Competitors with placings</B><br>" + foot));
}

// C1's dance results mirror G1's, so its dance tables match those on the G1 page.
const std::string kChampionshipDances =
    "<br><br><B>Dance Results</B><table><tr><td valign=top>"
    "<table><tr><td colspan=2>Highland" + h + "Fling</td></tr>\r"
    "<tr><td>1 </td><td> Amy Reid </td></tr>\r<tr><td>2 </td><td> Beth Ross </td></tr>\r"
    "</table></td><td valign=top><table><tr><td colspan=2>Sword" + h + "Dance</td></tr>\r"
    "<tr><td>1 </td><td> Beth Ross </td></tr>\r<tr><td>2 </td><td> Amy Reid </td></tr>\r"
    "</table></td></tr>\r</table>";

// Cells read placing, then competitor number: the Sword Dance's result 2 placed only competitor 2,
// first, giving the single row 1, 2. The argument is the caption of the Highland Fling's second
// judge; the Sword Dance's is always " - " because no judge was assigned there.
std::string championshipJudges(const std::string &secondJudge) {
    return "<br><B>Judges Results</B><table width=950 border=0 cellspacing=1 cellpadding=1><tr>"
           "<td valign=top><table width=100% border=0 cellpadding=1><tr><td colspan=3 align=center>Highland" + h +
           "Fling</td></tr>\r"
           // The first judge of a dance keeps plain blanks, later ones get hidden letters.
           "<tr><td valign=top><table><tr><td colspan=2>Ann Bell</td></tr>"
           "<tr><td>1</td><td>1</td></tr>\r<tr><td>2</td><td>2</td></tr>\r"
           "</table></td><td valign=top><table><tr><td colspan=2>" + secondJudge + "</td></tr>\r"
           "<tr><td>1</td><td>2</td></tr>\r<tr><td>2</td><td>1</td></tr>\r"
           "</table></table></td><td valign=top><table width=100% border=0 cellpadding=1><tr><td colspan=3 "
           "align=center>Sword" + h + "Dance</td></tr>\r"
           "<tr><td valign=top><table><tr><td colspan=2>Ann Bell</td></tr>"
           "<tr><td>1</td><td>2</td></tr>\r<tr><td>2</td><td>1</td></tr>\r"
           "</table></td><td valign=top><table><tr><td colspan=2> - </td></tr>\r"
           "<tr><td>1</td><td>2</td></tr>\r"
           "</table></table></td></tr>\r</table>";
}

// Competitors with placings lists competitor numbers beside the names.
TEST_F(HtmlResults, ChampionshipPageWithJudgesAndPlacedCompetitors) {
    run({"C1"});
    EXPECT_EQ(file("C1.htm"),
              page(head("Scottish Adult") + "<B>Championship Results</B><br>1) Amy Reid 2) Beth Ross " +
                   kChampionshipDances + championshipJudges("Don" + h + "Muir") +
                   "<B>Competitors with placings</B><br>1 Amy Reid 2 Beth Ross " + foot));
}

// A judge deleted after assignment is shown as " - ", like an unassigned result, and doesn't count
// as a failure.
TEST_F(HtmlResults, AJudgeDeletedAfterAssignmentShowsAsNoJudge) {
    db().exec(QStringLiteral("DELETE FROM judges WHERE judge_id = ?"), {don_});
    const auto report = run({"C1"});
    EXPECT_TRUE(report.failures.empty());
    EXPECT_EQ(file("C1.htm"),
              page(head("Scottish Adult") + "<B>Championship Results</B><br>1) Amy Reid 2) Beth Ross " +
                   kChampionshipDances + championshipJudges(" - ") +
                   "<B>Competitors with placings</B><br>1 Amy Reid 2 Beth Ross " + foot));
}

// A placing in dance 99, unknown to the dance list, fails C1 alone: the reason names the dance, no
// C1.htm is left behind, and G1 is still written.
TEST_F(HtmlResults, ADanceMissingFromTheDanceListFailsThatPageAndTheRunGoesOn) {
    // A judge's placing in a dance the dance list no longer holds.
    judgePlacing("C1", 99, 1, 1, 1);
    const auto report = run({"C1", "G1"});
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures.front().page, QStringLiteral("C1.htm"));
    EXPECT_TRUE(report.failures.front().reason.contains(QStringLiteral("99")));
    EXPECT_FALSE(QFileInfo::exists(siteFolder() + QStringLiteral("C1.htm")));
    EXPECT_TRUE(report.written.contains(QStringLiteral("G1.htm")));
    // The event keeps its row and winner on the index, with no link to the page that isn't there.
    EXPECT_TRUE(file("index.htm").contains("<tr><td valign=top>Scottish Adult </td><td>Amy Reid, Perth</td></tr>\r"));
    EXPECT_FALSE(file("index.htm").contains("C1.htm"));
}

// Every value from the database, and the competition name, is entity-escaped while the templates'
// own tags stay raw. The folder name drops &, < and > instead, so "Games & <Gala>" keeps both
// spaces around the dropped & as "Games  Gala".
TEST_F(HtmlResults, DatabaseValuesAreEscapedAndTheTemplatesAreNot) {
    db().exec(QStringLiteral("UPDATE competitors SET forename = '<b>Amy', surname = 'Reid & Co', town = 'P\"th' "
                             "WHERE competitor_id = 1"));
    db().exec(QStringLiteral("UPDATE age_groups SET age_group = 'Under <8>' WHERE competition_group_id = 'G1'"));
    tr::app::Current_Competition_Name = QStringLiteral("Games & <Gala>");
    run({"G1"});
    const QString folderName = QStringLiteral("Games  Gala");
    const QByteArray index = readFile(siteFolder(folderName) + QStringLiteral("index.htm"));
    EXPECT_TRUE(index.contains("<H2>Games &amp; &lt;Gala&gt; 01/06/2026<br>Highland Dancing Results</H2><table>"));
    EXPECT_TRUE(index.contains("<a href=G1.htm> Under &lt;8&gt; </a></td><td><a href=G1.htm>Overall: "
                               "&lt;b&gt;Amy Reid &amp; Co, P&quot;th</a>"));
    const QByteArray page = readFile(siteFolder(folderName) + QStringLiteral("G1.htm"));
    EXPECT_TRUE(page.contains("1) &lt;b&gt;Amy Reid &amp; Co 2) Beth Ross ")) << page.toStdString();
    EXPECT_TRUE(page.contains("<tr><td>1 </td><td> &lt;b&gt;Amy Reid &amp; Co </td></tr>"));
    // The raw tag from the forename must not survive anywhere on the page.
    EXPECT_FALSE(page.contains("<b>Amy"));
}

// The results pages' folder drops every "&" of the competition's name, as
// it drops the characters no file system allows.
TEST_F(HtmlResults, TheResultsFolderDropsEveryAmpersand) {
    // Each name and the folder it must give: "&&A & B&" loses all four & and keeps its two spaces,
    // while "Braemar: A&B?" loses its & along with the : and ?.
    const struct {
        const char *name, *folder;
    } cases[] = {
        {"Games & Gala", "Games  Gala"},
        {"&&A & B&", "A  B"},
        {"Braemar: A&B?", "Braemar AB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tr::app::Current_Competition_Name = QString::fromLatin1(c.name);
        const auto report = run({"G1"});
        EXPECT_EQ(report.folder, folder() + QStringLiteral("Html/") + QLatin1String(c.folder));
        EXPECT_TRUE(report.failures.empty());
        EXPECT_TRUE(QFileInfo::exists(siteFolder(QLatin1String(c.folder)) + QStringLiteral("G1.htm")));
    }
    // One folder per name, none merged into another.
    EXPECT_EQ(QDir(folder() + QStringLiteral("Html")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"A  B", "Braemar AB", "Games  Gala"}));
    // Nothing but "&" is no folder name.
    tr::app::Current_Competition_Name = QStringLiteral("& &");
    // With every & gone, "& &" leaves only a space, so the run throws instead of writing.
    EXPECT_THROW(run({"G1"}), tr::publishing::PublishError);
}

// Each stored forename must appear as the given ASCII bytes on the page and the index alike.
TEST_F(HtmlResults, TextsBeyondAsciiBecomeCharacterReferencesAndLinesEndInCrLf) {
    const struct {
        const char *stored; // UTF-8
        const char *shown;  // the page's bytes
    } cases[] = {
        {"Zo\xC3\xAB", "Zo&#235;"},                         // Windows-1252 too: a reference all the same
        {"Micha\xC5\x82", "Micha&#322;"},
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "&#321;&#243;d&#378;"},
        {"Rene\xCC\x81" "e", "Ren&#233;e"},                  // decomposed: composed first
        {"A\xC2\x85" "B", "A?B"},                            // a C1 control: no reference shows it
        {"\xE4\xB8\x80\xF0\x9F\x8E\x89", "&#19968;&#127881;"}, // one reference per character
        {"Amy?", "Amy?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // The same competitor is overwritten each time and the pages are rewritten into the same
        // folder, so each case reads only its own output.
        db().exec(QStringLiteral("UPDATE competitors SET forename = ? WHERE competitor_id = 1"),
                  {QString::fromUtf8(c.stored)});
        run({"G1"});
        const QByteArray page = file("G1.htm");
        EXPECT_TRUE(page.contains(QByteArray("1) ") + c.shown + " Reid ")) << page.toStdString();
        EXPECT_TRUE(file("index.htm").contains(QByteArray("Overall: ") + c.shown + " Reid, Perth"));
        EXPECT_TRUE(page.endsWith("</body></html>\r\n"));
        // Lines inside the page end in a lone CR, so the closing CR LF holds the only line feed.
        EXPECT_EQ(page.count('\n'), 1);
        for (const QByteArray &f : {page, file("index.htm")})
            EXPECT_TRUE(std::all_of(f.begin(), f.end(), [](char b) { return uchar(b) < 0x80; }));
    }
}

} // namespace
