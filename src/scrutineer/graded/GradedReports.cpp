/*
 * Lays out and fills the two printed sheets of a graded event: the competition report and the
 * call-back sheet. Each Layout function describes sections and their labels by name, position and
 * font. The matching Fill function resets the report and writes text into those labels by section
 * and label name, so a name changed on one side must change on the other. The competition report
 * shows each placed dance's placings from overall_dance_results in up to ten header columns, and
 * the winners of the event's totals in the footer. Callback_Numbers feeds the footer's callbacks
 * line, and the call-back sheet lists each placed dancer once by number.
 */
#include "scrutineer/graded/GradedReports.h"

#include "app/CompetitionChoice.h"
#include "app/Helpers.h"
#include "platform/NumberFormat.h"
#include "scrutineer/EventDances.h"

namespace tr::scrut::graded {

using namespace tr::report;

namespace {

// Every line break in the captions uses this pair.
const QString kCrLf = QStringLiteral("\r\n");
// The header holds ten Label/Dance pairs; placed dances past the tenth get no column.
constexpr int kDanceColumns = 10;

// All database values become text through formatValue.
QString text(const QVariant &v) { return formatValue(v); }

// "Forename Surname, Town": a missing part prints as nothing, the comma stays.
QString nameAndTown(const Row &r, int forename, int surname, int town) {
    return text(r[forename]) + QLatin1Char(' ') + text(r[surname]) + QStringLiteral(", ") + text(r[town]);
}

// Empty when Read_Competition finds no competition.
QString competitionDate(Database &db, int competitionId) {
    const std::optional<tr::app::CompetitionInfo> c = tr::app::Read_Competition(db, competitionId);
    return c ? c->date : QString();
}

// Returns a copy with canGrow set, so the label can stretch for text longer than its box.
Control grow(Control c) {
    c.canGrow = true;
    return c;
}

// Sections are visible unless the caller says otherwise; only the unused page header and detail
// sections are passed false.
Section section(const QString &name, SectionKind kind, int height, bool visible = true) {
    Section s;
    s.name = name;
    s.kind = kind;
    s.height = height;
    s.visible = visible;
    return s;
}

// One dance's name and lines into dance column `column` (1 to 10); later
// columns are not on the sheet.
void fillReportDance(Database &db, Report &report, int column, const QVariant &danceId, const QString &lines) {
    if (column < 1 || column > kDanceColumns)
        return;
    QString name;
    // The name stays empty when no dances row matches.
    for (const Row &r : db.query(QStringLiteral("SELECT dance FROM dances WHERE dance_id = ?"), {danceId}))
        name = text(r[0]);
    report.setCaption(QStringLiteral("Section2"), QStringLiteral("Label%1").arg(column), name);
    // The two trailing breaks leave a gap under the column's last line.
    report.setCaption(QStringLiteral("Section2"), QStringLiteral("Dance%1").arg(column), lines + kCrLf + kCrLf);
}

// Appends an event total's winners to the names and points texts, line for line.
void appendWinners(Database &db, const QString &table, const CompetitionReportInputs &in, QString &names,
                   QString &points) {
    // The table name is one of three fixed names, never user text.
    const QString sql = QStringLiteral("SELECT c.competitor_id, c.forename, c.surname, c.town, d.placing, d.tie, "
                                       "d.dance_points FROM %1 d, competitors c "
                                       "WHERE c.competition_id = ? AND d.group_id = ? "
                                       "AND c.competition_id = d.competition_id AND c.competitor_id = d.competitor_id "
                                       "ORDER BY d.points DESC, d.placing, c.competitor_id")
                            .arg(table);
    // Winners come highest points first, then by placing and dancer number. Each line is the
    // locale's placing label, the tie text, the dancer number, then name and town, while points
    // gets dance_points, the summed points the totals stored.
    for (const Row &r : db.query(sql, {in.competitionId, in.groupId})) {
        const QString line = app::Placing_Label(r[4].toInt(), in.locale) + text(r[5]) + QLatin1Char(' ') +
                             text(r[0]) + QLatin1Char(' ') + nameAndTown(r, 1, 2, 3);
        names += line + kCrLf; // printed whole: a long entry wraps in its column
        points += text(r[6]) + kCrLf;
    }
}

} // namespace

// The header carries the titles, the date at the right and the ten dance columns. The report
// footer carries the event total winners and the callbacks line. The page header and detail are
// kept but hidden at zero height.
Layout Competition_Report_Layout() {
    Layout l;
    l.title = QStringLiteral("Competition Report");
    l.width = 10305;
    l.marginLeft = 800;
    l.marginRight = 800;
    l.marginTop = 500;
    l.marginBottom = 500;

    const Font big = font(12), bigBold = font(12, true), dance = font(11.25), danceBold = font(11.25, true);
    Section header = section(QStringLiteral("Section2"), SectionKind::ReportHeader, 3720);
    auto &hc = header.controls;
    hc.push_back(grow(label(QStringLiteral("Label11"), 0, 0, 7365, 300, {}, bigBold)));
    hc.push_back(grow(label(QStringLiteral("Label12"), 0, 345, 7380, 300, {}, big)));
    hc.push_back(label(QStringLiteral("Label13"), 8010, 0, 2265, 300, {}, big, Align::Right));
    hc.push_back(grow(label(QStringLiteral("Label14"), 7500, 345, 2790, 300, QStringLiteral("Dance Results"), big,
                            Align::Right)));
    hc.push_back(line(QStringLiteral("Line1"), 0, 735, 10305, 0));
    // Dance columns: odd ones on the left half, even ones on the right, two to a row.
    struct Column {
        int labelLeft, labelTop, labelWidth, labelHeight, danceLeft, danceTop, danceWidth, danceHeight;
    };
    // Each entry is a dance name box followed by its placings box; even indices fall on the left,
    // and odd ones start at 5130 on the right.
    const Column columns[kDanceColumns] = {
        {15, 780, 5070, 300, 0, 1080, 5085, 300},        {5130, 780, 5040, 300, 5130, 1080, 5040, 300},
        {0, 1470, 5070, 300, 0, 1800, 5085, 300},        {5130, 1485, 5040, 300, 5130, 1800, 5040, 300},
        {0, 2175, 5070, 300, 0, 2490, 5085, 300},        {5130, 2175, 5085, 300, 5130, 2490, 5085, 300},
        {15, 2820, 5070, 300, 0, 3135, 5085, 300},       {5130, 2820, 5085, 300, 5130, 3135, 5085, 300},
        {0, 3525, 5100, 45, 0, 3615, 5100, 45},          {5130, 3525, 5085, 45, 5130, 3615, 5085, 45},
    };
    // The names Label1 to Label10 and Dance1 to Dance10 are what fillReportDance and
    // Fill_Competition_Report write into; Label11 to Label14 are the titles.
    for (int i = 0; i < kDanceColumns; ++i) {
        const Column &c = columns[i];
        hc.push_back(grow(label(QStringLiteral("Label%1").arg(i + 1), c.labelLeft, c.labelTop, c.labelWidth,
                                c.labelHeight, {}, danceBold)));
        hc.push_back(grow(label(QStringLiteral("Dance%1").arg(i + 1), c.danceLeft, c.danceTop, c.danceWidth,
                                c.danceHeight, {}, dance)));
    }
    hc.push_back(line(QStringLiteral("Line2"), 0, 3720, 10230, 0, 0xC0C0C0));

    Section pageFooter = section(QStringLiteral("Section3"), SectionKind::PageFooter, 300);
    pageFooter.controls.push_back(
        label(QStringLiteral("Footer"), 495, 0, 9135, 300, {}, font(8.25, false, true), Align::Center, true));

    Section footer = section(QStringLiteral("Section5"), SectionKind::ReportFooter, 1710);
    auto &fc = footer.controls;
    fc.push_back(grow(label(QStringLiteral("CompName"), 0, 150, 7365, 300, {}, bigBold)));
    fc.push_back(grow(label(QStringLiteral("Label0"), 7500, 150, 2790, 300, QStringLiteral("Overall Results"), bigBold,
                            Align::Right)));
    fc.push_back(grow(label(QStringLiteral("GroupName"), 0, 495, 7380, 300, {}, big)));
    // Each winner's name stands level with its points.
    const QString winners = QStringLiteral("winners");
    // winners and points form the left pair, and winners2 and points2 form the right pair used by
    // the National total.
    fc.push_back(inStep(grow(label(QStringLiteral("winners"), 0, 870, 4395, 570, {}, dance)), winners));
    fc.push_back(inStep(grow(label(QStringLiteral("points"), 4425, 870, 600, 570, {}, dance, Align::Right)), winners));
    fc.push_back(inStep(grow(label(QStringLiteral("winners2"), 5115, 870, 4470, 570, {}, dance)), winners));
    fc.push_back(inStep(grow(label(QStringLiteral("points2"), 9600, 870, 630, 570, {}, dance, Align::Right)), winners));
    fc.push_back(grow(label(QStringLiteral("lblcallbacks"), 0, 1470, 10245, 240, {}, dance)));

    l.sections = {header, section(QStringLiteral("Section4"), SectionKind::PageHeader, 0, false),
                  section(QStringLiteral("Section1"), SectionKind::Detail, 0, false), pageFooter, footer};
    return l;
}

// Every dance column is emptied first, so columns beyond this event's placed dances print nothing.
void Fill_Competition_Report(Database &db, Report &report, const CompetitionReportInputs &in) {
    report.reset();
    const QString section2 = QStringLiteral("Section2");
    report.setCaption(section2, QStringLiteral("Label13"), competitionDate(db, in.competitionId));
    report.setCaption(section2, QStringLiteral("Label11"), in.competitionName);
    report.setCaption(section2, QStringLiteral("Label12"), in.eventName);
    for (int i = 1; i <= kDanceColumns; ++i) {
        report.setCaption(section2, QStringLiteral("Label%1").arg(i), {});
        report.setCaption(section2, QStringLiteral("Dance%1").arg(i), {});
    }

    // Each dance of the event (Dances_Of_Event), in category order, best
    // placing first; placings compare as numbers and ties by dancer number.
    const auto placed = db.query(
        QStringLiteral("SELECT c.competitor_id, c.forename, c.surname, c.town, d.placing, d.tie, d.dance_id "
                       "FROM overall_dance_results d, competitors c "
                       "WHERE c.competition_id = ? AND d.group_id = ? AND d.competition_id = ? "
                       "AND c.competitor_id = d.competitor_id "
                       "ORDER BY d.dance_id, d.points DESC, d.placing, c.competitor_id"),
        {in.competitionId, in.groupId, in.competitionId});
    // Only dances with placed rows take a column, so gaps close up: if dance 2 of dances 1, 2 and
    // 3 has no rows, dance 1 fills column 1 and dance 3 fills column 2.
    int column = 0;
    for (int dance : Dance_Ids_Of_Event(db, in.competitionId, in.groupId)) {
        QString lines;
        // All placed rows are scanned for each dance, keeping this dance's rows in query order;
        // each line shows the stored placing number, the tie text, the dancer number, then name
        // and town.
        for (const Row &r : placed) {
            if (r[6].toInt() != dance)
                continue;
            const QString line = text(r[4]) + QLatin1Char(' ') + text(r[5]) + QLatin1Char(' ') + text(r[0]) +
                                 QLatin1Char(' ') + nameAndTown(r, 1, 2, 3);
            // Printed whole: a long entry wraps in its column.
            lines += lines.isEmpty() ? line : kCrLf + line;
        }
        if (!lines.isEmpty())
            fillReportDance(db, report, ++column, dance, lines);
    }

    // Both columns open with a heading line so names and points stay level.
    QString winners = QStringLiteral("Overall Winner") + kCrLf, points = QStringLiteral("Pts") + kCrLf;
    QString winners2, points2;
    appendWinners(db, QStringLiteral("overall_results"), in, winners, points);
    // Highland follows Overall in the left pair after a blank line; National fills the right pair,
    // which otherwise stays empty.
    if (in.splitOveralls == QLatin1String("Y")) {
        winners += kCrLf + QStringLiteral("Highland Winner") + kCrLf;
        points += kCrLf + QStringLiteral("Pts") + kCrLf;
        appendWinners(db, QStringLiteral("highland_results"), in, winners, points);
        winners2 = QStringLiteral("National Winner") + kCrLf;
        points2 = QStringLiteral("Pts") + kCrLf;
        appendWinners(db, QStringLiteral("national_results"), in, winners2, points2);
    }

    // Every dancer with a dance row is called back, not only the top six.
    const QString callbacks = Callback_Numbers(db, in.competitionId, in.groupId, false);

    const QString section5 = QStringLiteral("Section5");
    report.setCaption(section5, QStringLiteral("CompName"), in.competitionName);
    report.setCaption(section5, QStringLiteral("GroupName"), in.eventName);
    report.setCaption(section5, QStringLiteral("winners"), winners);
    report.setCaption(section5, QStringLiteral("points"), points);
    report.setCaption(section5, QStringLiteral("winners2"), winners2);
    report.setCaption(section5, QStringLiteral("points2"), points2);
    report.setCaption(section5, QStringLiteral("lblcallbacks"), callbacks);
    // The footer text is built by printedLine from the machine name.
    report.setCaption(QStringLiteral("Section3"), QStringLiteral("Footer"), printedLine(in.machineName));
}

// Titles and date sit in the report header, and the three in-step lists of number, name and town
// sit in Section2, with a footer line below; the detail section is hidden and the report footer
// has no height.
Layout Callback_Report_Layout() {
    Layout l;
    l.title = QStringLiteral("Call-Back Sheet");
    l.width = 8700;
    l.marginLeft = l.marginRight = l.marginTop = l.marginBottom = 1440;
    const Font big = font(12);
    Section header = section(QStringLiteral("Section4"), SectionKind::ReportHeader, 1410);
    header.controls = {grow(label(QStringLiteral("cname"), 0, 0, 5670, 300, {}, font(12, true))),
                       grow(label(QStringLiteral("aname"), 0, 350, 7365, 300, {}, big)),
                       grow(label(QStringLiteral("Label3"), 0, 700, 5670, 300, QStringLiteral("Call-Back Sheet"), big)),
                       label(QStringLiteral("compdate"), 5669, 0, 2835, 300, {}, big, Align::Right),
                       line(QStringLiteral("Line1"), 0, 1134, 8504, 0)};
    // Each competitor's number, name and town stand on one row; the names
    // end a little before the towns begin.
    const QString row = QStringLiteral("competitor");
    Section lists = section(QStringLiteral("Section2"), SectionKind::PageHeader, 585);
    lists.controls = {inStep(grow(label(QStringLiteral("compid"), 0, 0, 570, 315, {}, big)), row),
                      inStep(grow(label(QStringLiteral("compname"), 567, 0, 5609, 345, {}, big)), row),
                      inStep(grow(label(QStringLiteral("comptown"), 6236, 0, 2280, 360, {}, big)), row)};
    Section pageFooter = section(QStringLiteral("Section3"), SectionKind::PageFooter, 375);
    pageFooter.controls = {
        label(QStringLiteral("Footer"), 0, 0, 8700, 285, {}, font(8.25, false, true), Align::Center, true)};
    l.sections = {header, lists, section(QStringLiteral("Section1"), SectionKind::Detail, 0, false), pageFooter,
                  section(QStringLiteral("Section5"), SectionKind::ReportFooter, 0)};
    return l;
}

// DISTINCT lists each dancer once, although a dancer has a row per dance. The text opens with two
// blank lines and the heading, then each number after a space, with a break after every twentieth.
// For example, 45 dancers give breaks after the 20th and 40th, leaving 5 on the last line, and no
// dancers leaves only the heading.
QString Callback_Numbers(Database &db, int competitionId, const QString &groupId, bool placedSixOrBetterOnly) {
    QString sql = QStringLiteral("SELECT DISTINCT competitor_id FROM overall_dance_results "
                                 "WHERE competition_id = ? AND group_id = ?");
    // Keeps dancers placed sixth or better in at least one dance.
    if (placedSixOrBetterOnly)
        sql += QStringLiteral(" AND placing <= 6");
    sql += QStringLiteral(" ORDER BY competitor_id");
    QString callbacks = kCrLf + kCrLf + QStringLiteral("Callbacks:");
    int count = 0;
    for (const Row &r : db.query(sql, {competitionId, groupId})) {
        callbacks += QLatin1Char(' ') + text(r[0]);
        if (++count % 20 == 0)
            callbacks += kCrLf;
    }
    return callbacks;
}

// The dancers come from overall_dance_results joined to competitors, so a dancer with no placed
// dance is not listed.
void Fill_Callback_Report(Database &db, Report &report, const CallbackInputs &in) {
    report.reset();
    const QString section4 = QStringLiteral("Section4");
    report.setCaption(section4, QStringLiteral("cname"), in.competitionName);
    report.setCaption(section4, QStringLiteral("aname"), in.eventText);
    report.setCaption(section4, QStringLiteral("compdate"), competitionDate(db, in.competitionId));

    // Each dancer once, by number; the three lists in step line by line.
    QString sql = QStringLiteral("SELECT DISTINCT c.competitor_id, c.forename, c.surname, c.town "
                                 "FROM competitors c, overall_dance_results o "
                                 "WHERE o.competition_id = ? AND c.competition_id = o.competition_id "
                                 "AND o.competitor_id = c.competitor_id AND o.group_id = ?");
    if (in.placedSixOrBetterOnly)
        sql += QStringLiteral(" AND o.placing <= 6");
    sql += QStringLiteral(" ORDER BY c.competitor_id");
    QString numbers, names, towns;
    // Each row adds one line to each of the three texts, so line n of every column belongs to the
    // same dancer.
    for (const Row &r : db.query(sql, {in.competitionId, in.groupId})) {
        numbers += text(r[0]) + kCrLf;
        names += text(r[1]) + QLatin1Char(' ') + text(r[2]) + kCrLf;
        towns += text(r[3]) + kCrLf;
    }
    const QString section2 = QStringLiteral("Section2");
    report.setCaption(section2, QStringLiteral("compid"), numbers);
    report.setCaption(section2, QStringLiteral("compname"), names);
    report.setCaption(section2, QStringLiteral("comptown"), towns);
    report.setCaption(QStringLiteral("Section3"), QStringLiteral("Footer"), printedLine(in.machineName));
}

} // namespace tr::scrut::graded
