/*
 * Builds four printed reports for an event: a result sheet, a results return form, a judges'
 * results sheet and a top-ten list. Each report has a *_Layout function that fixes sections and
 * positioned labels, and a Fill_* function that resets the report and sets captions by section and
 * label name, so the names in each pair must match exactly. setHeader fills the shared cname,
 * aname and compdate labels of Section4 for the result, judges and top-ten reports. slotOf maps a
 * dance id to one of the ReportEvent's four dance slots. The fill functions read the result tables
 * directly and build multi-line captions joined with CR-LF breaks.
 */
#include "scrutineer/premiership/PremiershipReports.h"

#include "app/Helpers.h"
#include "platform/NumberFormat.h"
#include "scrutineer/graded/GradedReports.h"
#include "scrutineer/threejudge/ThreeJudge.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <vector>

namespace tr::scrut::premiership {

using tr::report::Align;
using tr::report::Control;
using tr::report::Font;
using tr::report::inStep;
using tr::report::Layout;
using tr::report::Report;
using tr::report::Section;
using tr::report::SectionKind;

namespace {

// The line break of every multi-line caption here; two in a row leave an empty line between
// blocks.
const QString kCrLf = QStringLiteral("\r\n");

// Builds the label through tr::report::label, then sets the frame that call doesn't take; `grows`
// defaults to true, so most captions may extend their box downward.
Control lbl(const QString &name, int left, int top, int width, int height, const QString &caption, Font f,
            Align align = Align::Left, bool grows = true, bool border = false) {
    Control c = tr::report::label(name, left, top, width, height, caption, std::move(f), align, grows);
    c.border = border;
    return c;
}

// With no controls passed, the section is empty; the layouts use such sections, often with height
// 0, to complete the five-section set.
Section section(const QString &name, SectionKind kind, int height, std::vector<Control> controls = {}) {
    Section s;
    s.name = name;
    s.kind = kind;
    s.height = height;
    s.controls = std::move(controls);
    return s;
}

// A stored value inside a text: NULL as nothing, whole REAL values without ".0".
QString v(const QVariant &value) { return tr::formatValue(value); }

// forename, a blank and surname; ", " and the town when asked.
QString nameLine(const tr::Row &r, bool withTown) {
    // Each part goes through v, so a NULL town still adds ", " and leaves the line ending in a
    // comma and blank.
    QString s = v(r[QStringLiteral("forename")]) + QLatin1Char(' ') + v(r[QStringLiteral("surname")]);
    if (withTown)
        s += QStringLiteral(", ") + v(r[QStringLiteral("town")]);
    return s;
}

// The slot (0 to 3) of a dance; -1 for a dance that is not one of the event's four.
int slotOf(const ReportEvent &e, int danceId) {
    // The nonzero check keeps an empty slot (id 0) from ever matching, so a dance id of 0 also
    // returns -1.
    for (int k = 0; k < 4; ++k)
        if (e.danceIds[k] != 0 && e.danceIds[k] == danceId)
            return k;
    return -1;
}

void setHeader(Report &report, tr::Database &db, const ReportEvent &e) {
    // Sets only Section4 captions, so it suits just layouts whose report header has cname, aname
    // and compdate; the result sheet, judges' and top-ten layouts each do.
    report.setCaption(QStringLiteral("Section4"), QStringLiteral("cname"), e.competitionName);
    report.setCaption(QStringLiteral("Section4"), QStringLiteral("aname"), e.eventText);
    report.setCaption(QStringLiteral("Section4"), QStringLiteral("compdate"), Competition_Date(db, e.competitionId));
}

} // namespace

QString Competition_Date(tr::Database &db, int competitionId) {
    // The last row read wins; a competition without a date (or without a row)
    // prints an empty date.
    QString date;
    for (const auto &r : db.query(QStringLiteral("SELECT competition_date FROM competitions WHERE competition_id = ?"),
                                  {competitionId}))
        date = v(r[0]);
    return date;
}

// ---------------------------------------------------------------------------
// Layouts

Layout Result_Sheet_Layout() {
    // All positions and sizes share the units of l.width; the fonts are size, then bold, italic
    // and underline flags as passed to tr::report::font.
    const Font head = tr::report::font(12, true);
    const Font big = tr::report::font(12);
    const Font body = tr::report::font(11.25);
    const Font dance = tr::report::font(11.25, true, false, true);
    const QString headings = QStringLiteral("headings"), winners = QStringLiteral("winners");
    Layout l;
    l.title = QStringLiteral("Championship Report");
    l.width = 10215;
    l.sections.push_back(section(
        QStringLiteral("Section4"), SectionKind::ReportHeader, 1440,
        {lbl(QStringLiteral("cname"), 0, 50, 5669, 300, QStringLiteral("Label1"), head),
         lbl(QStringLiteral("aname"), 0, 400, 7370, 300, QStringLiteral("Label1"), big),
         lbl(QStringLiteral("Label1"), 0, 795, 7365, 300, QStringLiteral("Championship/ Premiership Result"), big),
         tr::report::line(QStringLiteral("Line1"), 0, 1140, 10140, 0),
         lbl(QStringLiteral("compdate"), 7905, 45, 2265, 300, QStringLiteral("Label12"), big, Align::Right, false)}));
    // Everything the sheet prints sits in this page header: the four dance headings (Label2 to
    // Label5, overwritten with the event's dance names), the dance lists, the winners' columns and
    // the call-backs.
    l.sections.push_back(section(
        QStringLiteral("Section2"), SectionKind::PageHeader, 3435,
        {lbl(QStringLiteral("Label2"), 0, 0, 5115, 300, QStringLiteral("Highland Fling"), dance),
         lbl(QStringLiteral("Label3"), 5190, 0, 5000, 300, QStringLiteral("Sword Dance"), dance),
         lbl(QStringLiteral("dance1"), 0, 400, 5115, 300, QStringLiteral("    "), body),
         lbl(QStringLiteral("Dance2"), 5190, 400, 5000, 300, QString(), body),
         lbl(QStringLiteral("Label4"), 0, 700, 5115, 300, QStringLiteral("Seann Truibhas"), dance),
         lbl(QStringLiteral("Label5"), 5190, 700, 5000, 300, QStringLiteral("Reel"), dance),
         lbl(QStringLiteral("Dance3"), 0, 1134, 5115, 300, QStringLiteral("    "), body),
         lbl(QStringLiteral("Dance4"), 5190, 1134, 5000, 300, QStringLiteral("   "), body),
         // The column headings, and the winners' columns line for line.
         inStep(lbl(QStringLiteral("Label6"), 0, 1740, 1770, 300, QStringLiteral("Overall Winner"), dance), headings),
         inStep(lbl(QStringLiteral("Label7"), 5220, 1740, 2025, 300, QStringLiteral("Championship Points"), body,
                    Align::Right),
                headings),
         inStep(lbl(QStringLiteral("Label8"), 7410, 1740, 555, 300, QStringLiteral("No 1sts"), body, Align::Right),
                headings),
         inStep(lbl(QStringLiteral("Label9"), 8100, 1740, 825, 300, QStringLiteral("Dance Points"), body, Align::Right),
                headings),
         inStep(lbl(QStringLiteral("Label10"), 9090, 1740, 1080, 300, QStringLiteral("No Judges Places"), body,
                    Align::Right),
                headings),
         inStep(lbl(QStringLiteral("winners"), 0, 2310, 6615, 570, QStringLiteral("Label1"), body), winners),
         inStep(lbl(QStringLiteral("points"), 6675, 2265, 555, 570, QString(), body, Align::Right), winners),
         inStep(lbl(QStringLiteral("firsts"), 7380, 2310, 570, 570, QString(), body, Align::Right), winners),
         inStep(lbl(QStringLiteral("judges"), 8355, 2310, 570, 570, QString(), body, Align::Right), winners),
         inStep(lbl(QStringLiteral("prizes"), 9615, 2310, 570, 570, QString(), body, Align::Right), winners),
         lbl(QStringLiteral("lblcallbacks"), 0, 3060, 9675, 360, QStringLiteral("Callbacks"), body)}));
    // An empty detail section of height 0: the results live entirely in the page header's growing
    // labels.
    l.sections.push_back(section(QStringLiteral("Section1"), SectionKind::Detail, 0));
    l.sections.push_back(section(
        QStringLiteral("Section3"), SectionKind::PageFooter, 315,
        {lbl(QStringLiteral("Footer"), 30, 15, 8475, 255, QStringLiteral("Label11"),
             tr::report::font(8.25, false, true), Align::Center)}));
    l.sections.push_back(section(QStringLiteral("Section5"), SectionKind::ReportFooter, 30));
    return l;
}

// Texts of the governing body that are not ours to reproduce: a neutral
// wording stands in their place and the emblem's picture stays empty.
const QString kGoverningBodyAddress = QStringLiteral("(governing body's postal address)");
const QString kObjectionsNote = QStringLiteral(
    "b) Any objection lodged must be detailed overleaf or a written complaint attached. No objection will be "
    "considered unless accompanied by the deposit, which is refunded only if the complaint is upheld.");

Layout Return_Form_Layout() {
    const Font text = tr::report::font(9.75);
    const Font bold = tr::report::font(9.75, true);
    const Font black = tr::report::font(9.75, false, false, false, QStringLiteral("Arial Black"));
    // 114 dots make the signature and correspondence lines of sections 6 and 7.
    const QString dots = QString(114, QLatin1Char('.'));
    Layout l;
    l.title = QStringLiteral("SOBHD Championship Report");
    l.width = 10215;
    // All four margins are 500, on a page 10215 wide.
    l.marginLeft = l.marginRight = l.marginTop = l.marginBottom = 500;

    std::vector<Control> header = {
        tr::report::image(QStringLiteral("Image1"), 0, 0, 1530, 1695),
        lbl(QStringLiteral("Label1"), 1935, 0, 6165, 300, QStringLiteral("SCOTTISH OFFICIAL BOARD OF HIGHLAND DANCING"),
            black, Align::Center, false),
        lbl(QStringLiteral("Label2"), 1935, 300, 6165, 300, kGoverningBodyAddress, black, Align::Center, false),
        lbl(QStringLiteral("Label3"), 1890, 600, 6210, 300, QStringLiteral("ORGANISERS'/JUDGES' CHAMPIONSHIP REPORT"),
            black, Align::Center, false),
        lbl(QStringLiteral("Label4"), 1575, 1050, 8565, 930,
            QStringLiteral("This report should be sent to the SOBHD Head Office as soon as possible after the event "
                           "and certainly within 10 days. Delays could prejudice a future renewal. The Championship "
                           "was conducted with the under-signed Judges officiating. Details of any irregularity or "
                           "untoward occurrence in connection with the Championship, as well as suggested "
                           "improvements to the organization of the events, are given overleaf (by the Judges "
                           "and/or the Organiser). "),
            tr::report::font(8.25, false, true, false, QStringLiteral("Times New Roman")), Align::Center, false),
        lbl(QStringLiteral("Label41"), 3405, 2040, 3480, 300, QStringLiteral("Judges - Sign below name"), bold,
            Align::Center)};
    // Twelve judge boxes in three rows of four: k / 4 picks the row and k % 4 the column, so box 6
    // (k = 5) sits at left 2550, top 3060; box 9 (k = 8) alone starts at 15 instead of 0.
    const int lefts[4] = {0, 2550, 5100, 7650};
    const int tops[3] = {2355, 3060, 3735};
    for (int k = 0; k < 12; ++k) {
        const int left = k == 8 ? 15 : lefts[k % 4];
        header.push_back(lbl(QStringLiteral("txtjudge%1").arg(k + 1), left, tops[k / 4], 2490, 600, QString(), text,
                             Align::Left, true, true));
    }
    header.push_back(lbl(QStringLiteral("Label16"), 60, 4485, 10065, 240, QString(), text, Align::Left, false));
    l.sections.push_back(section(QStringLiteral("Section4"), SectionKind::ReportHeader, 4860, std::move(header)));

    // A framed, growing result field in the body font; txt1 to txt6 and the address lines under
    // the first two places all use it.
    auto result = [&](const QString &name, int left, int top, int width, int height, const QString &caption) {
        return lbl(name, left, top, width, height, caption, text, Align::Left, true, true);
    };
    // The results block pairs a left column at 195 (places 1, 3, 5 and the winner's address lines)
    // with a right column at 5010 (places 2, 4, 6 and a tied winner's address lines).
    std::vector<Control> body = {
        lbl(QStringLiteral("lblbody"), 0, 15, 2565, 300, QStringLiteral("1. Competition Organiser:"), bold,
            Align::Left, false),
        lbl(QStringLiteral("txtcompname"), 2625, 15, 7575, 300, QString(), text),
        lbl(QStringLiteral("lblname"), 0, 330, 2895, 300, QStringLiteral("2. Contact name and position:"), bold,
            Align::Left, false),
        lbl(QStringLiteral("txtorgname"), 2955, 330, 7230, 300, QString(), text),
        // The two headings are a little wider than the form had them, so that
        // each stands whole on its line.
        lbl(QStringLiteral("lbldetails"), 0, 630, 2130, 300, QStringLiteral("3. Championship Title:"), bold,
            Align::Left, false),
        lbl(QStringLiteral("txttitle"), 2175, 630, 4125, 300, QString(), text),
        lbl(QStringLiteral("Label6"), 6330, 630, 1110, 300, QStringLiteral("Age Group:"), bold, Align::Right, false),
        lbl(QStringLiteral("txtgroup"), 7500, 630, 2670, 300, QString(), text),
        lbl(QStringLiteral("Label7"), 0, 945, 1305, 300, QStringLiteral("Open/Closed:"), bold, Align::Left, false),
        lbl(QStringLiteral("Label15"), 1350, 945, 990, 300, QString(), text),
        lbl(QStringLiteral("Label8"), 2355, 945, 1935, 300, QStringLiteral("No. of Competitors:"), bold, Align::Left,
            false),
        lbl(QStringLiteral("txtno"), 4290, 945, 2310, 300, QString(), text, Align::Left, false),
        lbl(QStringLiteral("Label9"), 6600, 945, 540, 300, QStringLiteral("Date:"), bold, Align::Right, false),
        lbl(QStringLiteral("txtdate"), 7230, 945, 2940, 300, QString(), text, Align::Left, false),
        lbl(QStringLiteral("Label10"), 0, 1230, 1830, 300, QStringLiteral("Venue and Town:"), bold, Align::Left,
            false),
        lbl(QStringLiteral("txtvenue"), 1845, 1230, 8205, 300, QString(), text),
        lbl(QStringLiteral("Label11"), 15, 1740, 6000, 300, QStringLiteral("4. Results"), bold, Align::Left, false),
        result(QStringLiteral("txt1"), 195, 2085, 4800, 250, QStringLiteral("1.")),
        result(QStringLiteral("txt2"), 5010, 2085, 4800, 250, QStringLiteral("2.")),
        result(QStringLiteral("Label5"), 195, 2355, 4800, 255, QString()),
        result(QStringLiteral("Label12"), 195, 2625, 4800, 255, QString()),
        result(QStringLiteral("Label21"), 195, 2895, 4800, 255, QString()),
        result(QStringLiteral("Label13"), 5010, 2355, 4800, 250, QString()),
        result(QStringLiteral("Label14"), 5010, 2625, 4800, 255, QString()),
        result(QStringLiteral("Label22"), 5010, 2895, 4800, 255, QString()),
        result(QStringLiteral("txt3"), 195, 3165, 4800, 255, QStringLiteral("3.")),
        result(QStringLiteral("txt4"), 5010, 3165, 4800, 255, QStringLiteral("4.")),
        result(QStringLiteral("txt5"), 195, 3435, 4800, 255, QStringLiteral("5.")),
        result(QStringLiteral("txt6"), 5010, 3435, 4800, 255, QStringLiteral("6.")),
        // Hidden until a seventh row comes: empty and without its frame.
        lbl(QStringLiteral("txt7"), 210, 3705, 9585, 255, QString(), text, Align::Left, true, false),
        lbl(QStringLiteral("Label49"), 0, 4485, 180, 570, QStringLiteral("5."), bold),
        lbl(QStringLiteral("Label50"), 225, 4485, 9975, 240,
            QStringLiteral("a) If the competition was not conducted strictly according to all SOBHD rules and "
                           "regulations give full details and explanation overleaf."),
            text),
        lbl(QStringLiteral("Label51"), 255, 4800, 9945, 480, kObjectionsNote, text),
        lbl(QStringLiteral("Label52"), 255, 5310, 9855, 270,
            QStringLiteral("c) If you, as an Organiser, have any complaints or suggestions, please give full details "
                           "overleaf."),
            text),
        lbl(QStringLiteral("Label53"), 240, 5760, 2715, 270, QStringLiteral("Signature of person in charge"), text),
        lbl(QStringLiteral("Label54"), 0, 5775, 225, 285, QStringLiteral("6."), bold),
        lbl(QStringLiteral("Label58"), 3060, 5970, 6990, 225, dots, text),
        lbl(QStringLiteral("Label55"), 240, 6255, 2820, 270, QStringLiteral("Address for correspondance"), text),
        lbl(QStringLiteral("Label56"), 0, 6270, 225, 345, QStringLiteral("7."), bold),
        lbl(QStringLiteral("Label59"), 3075, 6360, 6975, 255, dots, text)};
    // The whole form lives in the report header and this page header; the detail, page footer and
    // report footer are empty and of height 0.
    l.sections.push_back(section(QStringLiteral("Section2"), SectionKind::PageHeader, 8490, std::move(body)));
    l.sections.push_back(section(QStringLiteral("Section1"), SectionKind::Detail, 0));
    l.sections.push_back(section(QStringLiteral("Section3"), SectionKind::PageFooter, 0));
    l.sections.push_back(section(QStringLiteral("Section5"), SectionKind::ReportFooter, 0));
    return l;
}

namespace {

// The judges' results' labels of each slot: heading, then per judge position
// the name, list and disqualification labels.
struct JudgeSlotNames {
    // The section holding this slot's labels: slots 0 and 1 sit in the report header, slots 2 and
    // 3 in the report footer.
    const char *section;
    const char *heading;
    std::array<const char *, 3> names;
    std::array<const char *, 3> lists;
    std::array<const char *, 3> disqualified;
};

// Indexed by the dance slot slotOf returns; the layout creates its labels from these names and the
// fill sets captions by them, so the mixed letter case is shared and must stay identical in both.
const std::array<JudgeSlotNames, 4> kJudgeSlots = {{
    {"Section4", "Label1", {"FlingJ1", "FlingJ2", "FlingJ3"}, {"Fling1", "Fling2", "Fling3"},
     {"flingd1", "flingd2", "flingd3"}},
    {"Section4", "Label2", {"swordj1", "swordJ2", "swordj3"}, {"Sword1", "Sword2", "Sword3"},
     {"swordd1", "swordd2", "swordd3"}},
    {"Section5", "Label6", {"stj1", "stj2", "stj3"}, {"st1", "st2", "st3"}, {"std1", "std2", "std3"}},
    {"Section5", "Label10", {"reelj1", "reelj2", "reelj3"}, {"reel1", "Reel2", "reel3"},
     {"reeld1", "reeld2", "reeld3"}},
}};

} // namespace

// Lays out the judges' sheet from kJudgeSlots and per-slot geometry; the first two dances go into
// the report header under the title, and the last two into the report footer with the placings
// line.
Layout Judges_Report_Layout() {
    const Font big = tr::report::font(12);
    const Font heading = tr::report::font(12, true, false, true);
    const Font judge = tr::report::font(12, false, false, true);
    const auto s = [](const char *n) { return QString::fromLatin1(n); };

    // Positions of one slot's labels: the heading, then per judge position the name, list and
    // disqualification boxes; disqTop and disqAlign are shared by all three of that slot's
    // disqualification boxes.
    struct Geometry {
        int headingLeft, headingTop;
        std::array<int, 3> nameLefts, nameTops, nameWidths;
        std::array<int, 3> listLefts, listTops, listWidths;
        std::array<int, 3> disqLefts;
        int disqTop;
        Align disqAlign;
    };
    // Each judge's column ends a little before the next one begins (the
    // left-hand dance's third column before the right-hand dance starts), so
    // that long names and lists stand apart.
    const std::array<Geometry, 4> geo = {{
        {420, 1290, {30, 1455, 2895}, {1650, 1650, 1650}, {1395, 1395, 1335}, {0, 1425, 2865}, {2145, 2145, 2145},
         {1395, 1395, 1335}, {0, 1425, 2865}, 2760, Align::Right},
        {4830, 1290, {4260, 5775, 7170}, {1650, 1650, 1650}, {1395, 1365, 1395}, {4230, 5745, 7140},
         {2175, 2175, 2160}, {1395, 1365, 1395}, {4305, 5730, 7170}, 2760, Align::Right},
        {780, 0, {0, 1440, 2895}, {375, 375, 375}, {1410, 1425, 1335}, {0, 1440, 2895}, {900, 900, 900},
         {1395, 1410, 1335}, {0, 1425, 2865}, 1500, Align::Center},
        {4830, 0, {4260, 5775, 7170}, {375, 375, 345}, {1395, 1365, 1395}, {4260, 5775, 7170}, {900, 900, 900},
         {1395, 1365, 1395}, {4305, 5730, 7170}, 1500, Align::Center},
    }};
    // Default dance headings; Fill_Judges_Report replaces them with the event's own dance names.
    const std::array<QString, 4> headings = {QStringLiteral("Highland Fling"), QStringLiteral("Swords"),
                                             QStringLiteral("Sean Truibhas"), QStringLiteral("Reel")};

    std::vector<Control> header = {
        lbl(QStringLiteral("cname"), 0, 0, 6270, 345, QStringLiteral("cname"), tr::report::font(12, true)),
        lbl(QStringLiteral("aname"), 0, 390, 7410, 345, QStringLiteral("aname"), big),
        lbl(QStringLiteral("Label3"), 0, 765, 7410, 330, QStringLiteral("Judges Results"), big),
        lbl(QStringLiteral("compdate"), 6225, 75, 2265, 345, QStringLiteral("compdate"), big, Align::Right),
        tr::report::line(QStringLiteral("Line1"), 0, 1200, 8505, 0)};
    std::vector<Control> footer;
    // Slots 0 and 1 go to the header and 2 and 3 to the footer, matching the section each
    // kJudgeSlots entry names.
    for (int k = 0; k < 4; ++k) {
        auto &out = k < 2 ? header : footer;
        const auto &g = geo[k];
        const auto &n = kJudgeSlots[k];
        out.push_back(lbl(s(n.heading), g.headingLeft, g.headingTop, 3405, 300, headings[k], heading, Align::Center));
        for (int j = 0; j < 3; ++j) {
            // Name and list labels start with their own names as captions until the fill sets
            // them; each judge's list box is 570 high and grows with its entries.
            out.push_back(lbl(s(n.names[j]), g.nameLefts[j], g.nameTops[j], g.nameWidths[j], 285, s(n.names[j]), judge,
                              Align::Center));
            out.push_back(lbl(s(n.lists[j]), g.listLefts[j], g.listTops[j], g.listWidths[j], 570, s(n.lists[j]), big,
                              Align::Center));
            out.push_back(lbl(s(n.disqualified[j]), g.disqLefts[j], g.disqTop, 1395, 420, QString(), big, g.disqAlign));
        }
    }
    // Empty in the layout; Fill_Judges_Report fills it, except for a championship where nobody is
    // placed.
    footer.push_back(lbl(QStringLiteral("lbl_placings"), 0, 2055, 8565, 480, QString(), tr::report::font(11.25)));

    Layout l;
    l.title = QStringLiteral("Judges Results");
    l.width = 9000;
    l.sections.push_back(section(QStringLiteral("Section4"), SectionKind::ReportHeader, 3450, std::move(header)));
    l.sections.push_back(section(QStringLiteral("Section2"), SectionKind::PageHeader, 0));
    l.sections.push_back(section(QStringLiteral("Section1"), SectionKind::Detail, 0));
    l.sections.push_back(section(QStringLiteral("Section3"), SectionKind::PageFooter, 0));
    l.sections.push_back(section(QStringLiteral("Section5"), SectionKind::ReportFooter, 2655, std::move(footer)));
    return l;
}

// The ranked list is a single growing label, compid, in the page header; the detail section stays
// empty.
Layout Top_Ten_Layout() {
    const Font big = tr::report::font(12);
    Layout l;
    l.title = QStringLiteral("Top 10 Dancers");
    l.width = 8700;
    l.sections.push_back(section(
        QStringLiteral("Section4"), SectionKind::ReportHeader, 1440,
        {lbl(QStringLiteral("cname"), 0, 0, 5670, 300, QString(), tr::report::font(12, true)),
         lbl(QStringLiteral("aname"), 0, 350, 7365, 300, QString(), big),
         lbl(QStringLiteral("Label3"), 0, 700, 5670, 300, QStringLiteral("Top 10 Dancers"), big),
         lbl(QStringLiteral("compdate"), 5669, 0, 2835, 300, QString(), big, Align::Right),
         tr::report::line(QStringLiteral("Line1"), 0, 1134, 8504, 0)}));
    l.sections.push_back(section(QStringLiteral("Section2"), SectionKind::PageHeader, 585,
                                 {lbl(QStringLiteral("compid"), 0, 0, 8505, 315, QString(), big)}));
    l.sections.push_back(section(QStringLiteral("Section1"), SectionKind::Detail, 0));
    l.sections.push_back(section(
        QStringLiteral("Section3"), SectionKind::PageFooter, 375,
        {lbl(QStringLiteral("Footer"), 0, 0, 8700, 285, QString(), tr::report::font(8.25, false, true),
             Align::Center)}));
    l.sections.push_back(section(QStringLiteral("Section5"), SectionKind::ReportFooter, 0));
    return l;
}

// ---------------------------------------------------------------------------
// Result sheet

void Fill_Championship_Report(Report &report, tr::Database &db, const ReportEvent &e) {
    // Reset first so captions from an earlier fill of the same report don't carry over.
    report.reset();
    const QString s2 = QStringLiteral("Section2");
    static const char *const kDanceLabels[4] = {"dance1", "dance2", "dance3", "dance4"};
    static const char *const kHeadings[4] = {"Label2", "Label3", "Label4", "Label5"};

    // A dance without results prints blank.
    for (const char *d : kDanceLabels)
        report.setCaption(s2, QString::fromLatin1(d), QStringLiteral(" "));
    setHeader(report, db, e);
    for (int k = 0; k < 4; ++k)
        report.setCaption(s2, QString::fromLatin1(kHeadings[k]), e.danceNames[k]);

    // Dance lists: each dance by placing points, best first; equal places in
    // number order. Without judgesPoints only the dance's prize winners.
    const auto danceRows = db.query(
        QStringLiteral("SELECT d.competitor_id, c.forename, c.surname, c.town, d.placing, d.tie, d.dance_id "
                       "FROM overall_dance_results d JOIN competitors c "
                       "ON c.competition_id = d.competition_id AND c.competitor_id = d.competitor_id "
                       "WHERE d.competition_id = ? AND d.group_id = ?") +
            (e.judgesPoints ? QString() : QStringLiteral(" AND d.points > 0")) +
            QStringLiteral(" ORDER BY d.dance_id, d.points DESC, d.placing, d.competitor_id"),
        {e.competitionId, e.eventCode});
    std::array<QString, 4> lists;
    std::array<bool, 4> started{}, pointsHeading{};
    for (const auto &r : danceRows) {
        // Rows of dances outside the event's four slots are skipped.
        const int slot = slotOf(e, r[QStringLiteral("dance_id")].toInt());
        if (slot < 0)
            continue;
        const QString number = v(r[QStringLiteral("competitor_id")]);
        const QString name = nameLine(r, true);
        // Entries print whole: a long one wraps in its column.
        const QString placed = v(r[QStringLiteral("placing")]) + QLatin1Char(' ') + v(r[QStringLiteral("tie")]) +
                               QLatin1Char(' ') + number + QLatin1Char(' ') + name;
        // The first row of a slot always opens its list with placing and tie, even if it is placed
        // seventh or lower.
        if (!started[slot]) {
            started[slot] = true;
            lists[slot] = placed;
        } else if (e.judgesPoints && r[QStringLiteral("placing")].toInt() >= 7) {
            if (!pointsHeading[slot]) {
                pointsHeading[slot] = true;
                lists[slot] += kCrLf + kCrLf + QStringLiteral("---- Championship Points ----");
            }
            lists[slot] += kCrLf + number + QLatin1Char(' ') + name;
        } else {
            lists[slot] += kCrLf + placed;
        }
    }
    // Slots with no rows keep the blank set above; a filled list ends with an empty line.
    for (int k = 0; k < 4; ++k)
        if (started[k])
            report.setCaption(s2, QString::fromLatin1(kDanceLabels[k]), lists[k] + kCrLf + kCrLf);

    // Each heading becomes break, first word, break, second word and an empty line, replacing the
    // single-line layout caption.
    const auto heading = [](const char *a, const char *b) {
        return kCrLf + QString::fromLatin1(a) + kCrLf + QString::fromLatin1(b) + kCrLf + kCrLf;
    };
    report.setCaption(s2, QStringLiteral("Label6"), heading("Overall", "Winner"));
    report.setCaption(s2, QStringLiteral("Label7"), heading("Championship", "Points"));
    report.setCaption(s2, QStringLiteral("Label8"), heading("No", "Firsts"));
    report.setCaption(s2, QStringLiteral("Label9"), heading("Dance", "Points"));
    report.setCaption(s2, QStringLiteral("Label10"), heading("No Judges", "Prizes"));

    // Winners down to the event's overall prizes; a tie at the last place
    // counted brings every tied dancer in. Columns stay line for line.
    QString winners, points, firsts, judges, prizes;
    // Winners down to overallPrizes, so a tie at the last counted place brings in every tied
    // dancer: with 3 prizes and two dancers placed 3, four lines print. Each column adds exactly
    // one break per row to stay line for line; firsts and prizes also carry a trailing blank.
    for (const auto &r : db.query(
             QStringLiteral("SELECT d.competitor_id, c.forename, c.surname, c.town, d.placing, d.tie, d.dance_points, "
                            "d.total_dance_points, d.no_firsts, d.no_prizes "
                            "FROM highland_results d JOIN competitors c "
                            "ON c.competition_id = d.competition_id AND c.competitor_id = d.competitor_id "
                            "WHERE d.competition_id = ? AND d.group_id = ? AND d.placing <= ? "
                            "ORDER BY d.placing, d.competitor_id"),
             {e.competitionId, e.eventCode, e.overallPrizes})) {
        winners += tr::app::Placing_Label(r[QStringLiteral("placing")].toInt(), e.locale) +
                   v(r[QStringLiteral("tie")]) + QLatin1Char(' ') + v(r[QStringLiteral("competitor_id")]) +
                   QLatin1Char(' ') + nameLine(r, true) + kCrLf;
        points += v(r[QStringLiteral("dance_points")]) + kCrLf;
        firsts += v(r[QStringLiteral("no_firsts")]) + QLatin1Char(' ') + kCrLf;
        judges += v(r[QStringLiteral("total_dance_points")]) + kCrLf;
        prizes += v(r[QStringLiteral("no_prizes")]) + QLatin1Char(' ') + kCrLf;
    }

    // Call-backs: without the judges' points, the first six of each dance only.
    const QString callbacks = graded::Callback_Numbers(db, e.competitionId, e.eventCode, !e.judgesPoints);

    report.setCaption(s2, QStringLiteral("winners"), winners);
    report.setCaption(s2, QStringLiteral("points"), points);
    report.setCaption(s2, QStringLiteral("firsts"), firsts);
    report.setCaption(s2, QStringLiteral("judges"), judges);
    report.setCaption(s2, QStringLiteral("prizes"), prizes);
    report.setCaption(s2, QStringLiteral("lblcallbacks"), callbacks);
    // The footer gets the printed line built from the machine name.
    report.setCaption(QStringLiteral("Section3"), QStringLiteral("Footer"), tr::report::printedLine(e.machineName));
}

// ---------------------------------------------------------------------------
// Results return form

void Fill_SOBHD_Report(Report &report, tr::Database &db, const ReportEvent &e) {
    // Reset first, so Label15, the judge boxes and txt7 start empty and unframed as the layout
    // made them.
    report.reset();
    const QString s2 = QStringLiteral("Section2");
    const QString s4 = QStringLiteral("Section4");

    // 1. The first six places; a tie at sixth can bring two more lines (txt7).
    std::array<QString, 9> texts;     // by row number 1 to 8
    int n = 0;
    // No placing equals 9999, so the first row is never taken as tied.
    int previousPlacing = 9999;
    QString previousName;
    for (const auto &r : db.query(
             QStringLiteral("SELECT c.competitor_id, c.forename, c.surname, d.placing, d.tie, c.address1, c.address2, "
                            "c.town, c.postcode FROM highland_results d JOIN competitors c "
                            "ON c.competition_id = d.competition_id AND c.competitor_id = d.competitor_id "
                            "WHERE d.competition_id = ? AND d.group_id = ? AND d.placing <= 6 "
                            "ORDER BY d.placing, d.competitor_id"),
             {e.competitionId, e.eventCode})) {
        const QStringList address =
            tr::app::Format_Address_Lines(r[QStringLiteral("address1")], r[QStringLiteral("address2")],
                                          r[QStringLiteral("town")], r[QStringLiteral("postcode")])
                .split(QLatin1Char('|'));
        ++n;
        const int placing = r[QStringLiteral("placing")].toInt();
        const QString name = nameLine(r, false);
        const bool tied = placing == previousPlacing;
        // When a row ties the previous one, the previous text is rewritten with "=": two dancers
        // placed 3 give "3= A" and "3= B", while an untied place prints as "3. A". Rows past the
        // eighth are counted but not stored.
        if (tied && n >= 2 && n <= 8)
            texts[n - 1] = QString::number(previousPlacing) + QStringLiteral("= ") + previousName;
        if (n <= 8)
            texts[n] = QString::number(placing) + (tied ? QStringLiteral("= ") : QStringLiteral(". ")) + name;
        // The winner's address fills the left column's three lines; a second row shares it only if
        // it is also placed 1, and then fills the right column. value(i) gives an empty text for a
        // missing line.
        if (e.showAddress && (n == 1 || (n == 2 && placing == 1))) {
            static const char *const kFirst[3] = {"Label5", "Label12", "Label21"};
            static const char *const kSecond[3] = {"Label13", "Label14", "Label22"};
            for (int i = 0; i < 3; ++i)
                report.setCaption(s2, QString::fromLatin1(n == 1 ? kFirst[i] : kSecond[i]), address.value(i));
        }
        previousPlacing = placing;
        previousName = name;
    }
    // Only txt1 to txt6 are set here, one per row for up to six rows.
    for (int i = 1; i <= std::min(n, 6); ++i)
        report.setCaption(s2, QStringLiteral("txt%1").arg(i), texts[i]);
    // A seventh or eighth row exists only when ties reach past sixth; both go into txt7, one per
    // line, and the box takes its frame only then.
    if (n >= 7) {
        auto &seventh = report.control(s2, QStringLiteral("txt7"));
        seventh.border = true; // shown: it takes its frame like the other result fields
        seventh.caption = texts[7] + (n >= 8 ? kCrLf + texts[8] : QString());
    }

    // 2. Each judge of the event once, by surname, into twelve boxes.
    int k = 0;
    // DISTINCT with NOCASE lists each judge name once, whatever its letter case, sorted by
    // surname, then full name.
    for (const auto &r : db.query(
             QStringLiteral("SELECT DISTINCT ifnull(j.surname, '') COLLATE NOCASE AS surname, "
                            "ifnull(j.forename, '') || ' ' || ifnull(j.surname, '') COLLATE NOCASE AS name "
                            "FROM judges_results_judges jr JOIN judges j ON jr.judge_id = j.judge_id "
                            "WHERE jr.competition_id = ? AND jr.group_id = ? ORDER BY 1, 2"),
             {e.competitionId, e.eventCode})) {
        // Only twelve boxes exist, so any judges after the twelfth are left off the form.
        if (++k > 12)
            break;
        report.setCaption(s4, QStringLiteral("txtjudge%1").arg(k),
                          QString::number(k) + QStringLiteral(". ") + v(r[QStringLiteral("name")]) + kCrLf + kCrLf +
                              kCrLf + kCrLf + QStringLiteral("Information provided overleaf Yes/ No"));
    }

    // 3. The event.
    const auto event = db.queryOne(QStringLiteral("SELECT championship_title, age_group, championship_type "
                                                  "FROM age_groups WHERE competition_id = ? AND "
                                                  "competition_group_id = ?"),
                                   {e.competitionId, e.eventCode});
    // A missing event or competition row throws DbError, leaving the captions set so far in place.
    if (!event)
        throw tr::DbError(QStringLiteral("The event %1 is not in the competition").arg(e.eventCode));
    report.setCaption(s2, QStringLiteral("txttitle"), v((*event)[0]));
    report.setCaption(s2, QStringLiteral("txtgroup"), v((*event)[1]));
    const QVariant type = (*event)[2];
    // Any other type or a NULL leaves Label15 empty.
    if (!type.isNull() && type.toString() == QLatin1String("C"))
        report.setCaption(s2, QStringLiteral("Label15"), QStringLiteral("Closed"));
    else if (!type.isNull() && type.toString() == QLatin1String("O"))
        report.setCaption(s2, QStringLiteral("Label15"), QStringLiteral("Open"));

    // 4. Every entry of the event, marked or not.
    const QVariant entries = db.scalar(
        QStringLiteral("SELECT count(*) FROM competitor_groups WHERE competition_id = ? AND group_id = ?"),
        {e.competitionId, e.eventCode});
    report.setCaption(s2, QStringLiteral("txtno"), QStringLiteral("(No entries: ") + v(entries) + QLatin1Char(')'));

    // 5. The competition.
    const auto comp = db.queryOne(
        QStringLiteral("SELECT competition_name, competition_organiser, organiser_role, competition_date, "
                       "competition_venue, competition_town, address FROM competitions WHERE competition_id = ?"),
        {e.competitionId});
    if (!comp)
        throw tr::DbError(QStringLiteral("The competition %1 is not in the database").arg(e.competitionId));
    const tr::Row &c = *comp;
    report.setCaption(s2, QStringLiteral("txtcompname"), v(c[0]));
    // Organiser and role join with ", ", and a NULL part prints as nothing.
    report.setCaption(s2, QStringLiteral("txtorgname"), v(c[1]) + QStringLiteral(", ") + v(c[2]));
    // The competition's address replaces the dotted correspondence line of section 7.
    report.setCaption(s2, QStringLiteral("Label59"), v(c[6]));
    report.setCaption(s2, QStringLiteral("txtdate"), v(c[3]));
    report.setCaption(s2, QStringLiteral("txtvenue"), v(c[4]) + QStringLiteral(", ") + v(c[5]));
}

// ---------------------------------------------------------------------------
// Judges' results

void Fill_Judges_Report(Report &report, tr::Database &db, const ReportEvent &e, Variant variant) {
    // Reset first, then the shared header.
    report.reset();
    setHeader(report, db, e);
    const auto name = [](const char *n) { return QString::fromLatin1(n); };

    for (int k = 0; k < 4; ++k) {
        // Headings of slots 2 and 3 open with two breaks.
        const QString heading = k < 2 ? e.danceNames[k] : kCrLf + kCrLf + e.danceNames[k];
        report.setCaption(name(kJudgeSlots[k].section), name(kJudgeSlots[k].heading), heading);
    }

    // The judges of each slot and position; an assignment of another dance
    // or of a position outside 1 to 3 has no label and is left out.
    std::array<std::array<QString, 3>, 4> judges;
    // Each slot and position keeps forename and surname on two lines; if a slot and position
    // appear twice, the later row (by dance and result_no order) wins.
    for (const auto &r : db.query(QStringLiteral("SELECT j.forename, j.surname, jr.dance_id, jr.result_no "
                                                 "FROM judges_results_judges jr JOIN judges j ON jr.judge_id = "
                                                 "j.judge_id WHERE jr.competition_id = ? AND jr.group_id = ? "
                                                 "ORDER BY jr.dance_id, jr.result_no"),
                                  {e.competitionId, e.eventCode})) {
        const int slot = slotOf(e, r[2].toInt());
        const int position = r[3].toInt();
        if (slot < 0 || position < 1 || position > 3)
            continue;
        judges[slot][position - 1] = v(r[0]) + kCrLf + v(r[1]);
    }

    // Both statements are prepared once and reused for every slot and judge; reset before each new
    // binding clears the previous run.
    auto placings = db.prepare(QStringLiteral("SELECT competitor_id, points FROM dance_results "
                                              "WHERE competition_id = ? AND group_id = ? AND dance_id = ? "
                                              "AND result_no = ? ORDER BY points DESC, competitor_id"));
    auto disqualified = db.prepare(
        QStringLiteral("SELECT competitor_id, points_awarded1, points_awarded2, points_awarded3 FROM judges_results "
                       "WHERE competition_id = ? AND group_id = ? AND dance_id = ? AND (points_awarded1 = -1 OR "
                       "points_awarded2 = -1 OR points_awarded3 = -1) ORDER BY competitor_id DESC"));
    for (int k = 0; k < 4; ++k) {
        const auto &labels = kJudgeSlots[k];
        const QString section = name(labels.section);
        // Lists of slots 0 and 1 always end with an empty line; those of slots 2 and 3 only in the
        // championship variant.
        const bool closing = k < 2 || variant == Variant::Championship;
        for (int j = 0; j < 3; ++j) {
            // Each list opens with a break, then one "number   points" line per competitor,
            // highest points first.
            QString list = kCrLf;
            placings.reset();
            placings.bindAll({e.competitionId, e.eventCode, e.danceIds[k], j + 1});
            while (placings.next())
                list += kCrLf + v(placings.value(0)) + QStringLiteral("   ") + v(placings.value(1));
            if (closing)
                list += kCrLf + kCrLf;
            report.setCaption(section, name(labels.lists[j]), list);
            report.setCaption(section, name(labels.names[j]), judges[k][j]);
        }
        // A competitor appears under each judge whose mark is -1: marks 5, -1 and 3 for number 14
        // put "Disq: 14" under judge 2 only. Numbers run in descending order.
        std::array<QString, 3> disq;
        disqualified.reset();
        disqualified.bindAll({e.competitionId, e.eventCode, e.danceIds[k]});
        while (disqualified.next())
            for (int j = 0; j < 3; ++j) {
                const QVariant m = disqualified.value(1 + j);
                if (!m.isNull() && m.toDouble() == -1)
                    disq[j] += QStringLiteral("Disq: ") + v(disqualified.value(0)) + kCrLf;
            }
        for (int j = 0; j < 3; ++j)
            report.setCaption(section, name(labels.disqualified[j]), disq[j]);
    }

    // Every dancer a judge placed in one of the event's dances, three to a line.
    QString entries;
    int counter = 1;
    // Competitors placed sixth or better in any of the four dances, each once, in number order.
    for (const auto &r : db.query(QStringLiteral("SELECT DISTINCT c.competitor_id, c.forename, c.surname "
                                                 "FROM competitors c JOIN dance_results o "
                                                 "ON c.competition_id = o.competition_id AND o.competitor_id = "
                                                 "c.competitor_id WHERE o.competition_id = ? AND o.group_id = ? "
                                                 "AND o.placing <= 6 AND o.dance_id IN (?, ?, ?, ?) ORDER BY 1"),
                                  {e.competitionId, e.eventCode, e.danceIds[0], e.danceIds[1], e.danceIds[2],
                                   e.danceIds[3]})) {
        entries += v(r[0]) + QLatin1Char(' ') + nameLine(r, false);
        // The counter runs 1, 2, 3: the first two entries of a line end with two blanks, the third
        // with a break, after which the counter returns to 1.
        if (counter == 3) {
            entries += kCrLf;
            counter = 0;
        } else {
            entries += QStringLiteral("  ");
        }
        ++counter;
    }
    // With nobody placed, a championship's sheet keeps the label's own caption.
    if (!entries.isEmpty() || variant == Variant::Premiership)
        report.setCaption(QStringLiteral("Section5"), QStringLiteral("lbl_placings"),
                          kCrLf + kCrLf + QStringLiteral("Dancers with placings:") + kCrLf + entries);
}

// ---------------------------------------------------------------------------
// Top ten

void Fill_Top_Ten_Report(Report &report, tr::Database &db, const ReportEvent &e) {
    // Reset, then the shared header; the list goes into compid.
    report.reset();
    setHeader(report, db, e);

    // Equal totals in the result sheet's order.
    const std::vector<threejudge::Standing> rows = threejudge::Event_Standings(db, e.competitionId, e.eventCode);
    tr::Statement names(db, QStringLiteral("SELECT forename, surname, town FROM competitors "
                                           "WHERE competition_id = ? AND competitor_id = ?"));
    // Ten lines, and everyone tied with the tenth.
    constexpr int kTop = 10;
    QString list;
    for (int i = 0; i < int(rows.size()); ++i) {
        // Stops at the first row past the tenth whose points differ from the tenth's. If rows 10
        // and 11 score 20 like the tenth and row 12 scores 18, eleven lines print.
        if (i >= kTop && rows[i].points != rows[kTop - 1].points)
            break;
        // Reset before binding a new competitor, and again after reading, so the statement holds
        // no open result between rows.
        names.reset();
        names.bind(0, e.competitionId).bind(1, rows[i].competitorId);
        // A number no longer among the competitors shows without a name, as joined.
        const QString name = names.next() ? nameLine(names.row(), true) : QStringLiteral(" , ");
        names.reset();
        list += QString::number(rows[i].competitorId) + QLatin1Char(' ') + name + kCrLf;
    }
    // An event without standings prints an empty list.
    report.setCaption(QStringLiteral("Section2"), QStringLiteral("compid"), list);
    report.setCaption(QStringLiteral("Section3"), QStringLiteral("Footer"), tr::report::printedLine(e.machineName));
}

} // namespace tr::scrut::premiership
