/*
 * Prints the stewards' line-up sheet for one event of a competition. lineupEvents gives the events
 * to choose from, lineupSheetLayout describes the page, lineupRows reads the dancers and
 * fillLineupSheet clears a report and fills it with captions and rows. The layout and the code
 * that fills it are tied by names: fillLineupSheet sets captions by section and control name
 * ("Section2"/"cname", "Section3"/"Footer"), and each detail control shows the row field named in
 * its column. A name changed on one side must be changed on the other.
 */
#include "publishing/LineupSheet.h"

#include "app/CompetitionChoice.h"
#include "app/Helpers.h"
#include "publishing/Publishing.h"

namespace tr::publishing {

namespace {

using report::Align;
using report::font;
using report::label;
using report::SectionKind;

// The register column's text: NULL gives the empty text, 1 gives "Reg", 0 gives "No Card" and any
// other number the empty text.
QString registerText(const QVariant &registered) {
    if (registered.isNull())
        return QString();
    switch (registered.toInt()) {
    case 1: return QStringLiteral("Reg");
    case 0: return QStringLiteral("No Card");
    default: return QString();
    }
}

} // namespace

// Load_Events with NameAndTitle labels each event by its name, a blank and its title, ordered by
// title, then name; the category it also reads is dropped here.
std::vector<LineupEvent> lineupEvents(Database &db, int competitionId) {
    std::vector<LineupEvent> out;
    for (EventChoice &e : Load_Events(db, competitionId, EventLabel::NameAndTitle))
        out.push_back({std::move(e.code), std::move(e.label)});
    return out;
}

std::vector<report::DetailRow> lineupRows(Database &db, int competitionId, const QString &eventCode) {
    // A dancer entered twice in the event is listed once; the sheet goes by
    // number whatever order the event is danced in.
    std::vector<report::DetailRow> out;
    // DISTINCT collapses a dancer joined to the event by more than one competitor_groups row. The
    // join also matches the competition, so another competition's entries with the same competitor
    // numbers don't count. The two ? take competitionId, then eventCode.
    for (const Row &r : db.query(QStringLiteral("SELECT DISTINCT c.competitor_id, c.forename, c.surname, c.town, "
                                                "c.notes, c.registered FROM competitors AS c "
                                                "INNER JOIN competitor_groups AS g "
                                                "ON g.competition_id = c.competition_id "
                                                "AND g.competitor_id = c.competitor_id "
                                                "WHERE c.competition_id = ? AND g.group_id = ? "
                                                "ORDER BY c.competitor_id"),
                                 {competitionId, eventCode})) {
        // The keys are the column names that the detail controls of lineupSheetLayout show, so
        // they must match them exactly.
        out.push_back({
            {QStringLiteral("competitor_id"), r[0].toString()},
            {QStringLiteral("name"), app::Full_Name(r[1], r[2])},
            {QStringLiteral("town"), r[3].toString()},
            {QStringLiteral("notes"), r[4].toString()},
            {QStringLiteral("reg"), registerText(r[5])},
        });
    }
    return out;
}

report::Layout lineupSheetLayout() {
    report::Layout l;
    l.title = QStringLiteral("Line up sheet");
    l.width = 10215;
    l.marginLeft = l.marginRight = l.marginTop = l.marginBottom = 800;
    const report::Font big = font(12), heading = font(12, true, false, false, QStringLiteral("Arial Narrow"));
    // Makes one detail control: a label with no caption, 195 high in the big font, showing the
    // named field of each row; the detail section it sits in is 255 high.
    const auto field = [&big](const char *name, int left, int width, const char *column) {
        report::Control c = label(QLatin1String(name), left, 0, width, 195, QString(), big);
        c.field = QLatin1String(column);
        return c;
    };
    // The header's column headings start at the same lefts as the detail fields below them (0,
    // 570, 4260, 6480, 9210). The report header and footer are empty and 0 high.
    l.sections = {
        {QStringLiteral("Section4"), SectionKind::ReportHeader, 0, true, {}},
        {QStringLiteral("Section2"), SectionKind::PageHeader, 1620, true,
         {label(QStringLiteral("cname"), 0, 0, 5669, 300, QStringLiteral("Comp Name"), font(12, true)),
          label(QStringLiteral("compdate"), 7290, 0, 2835, 300, QStringLiteral("Label1"), big, Align::Right),
          label(QStringLiteral("aname"), 0, 400, 9105, 300, QStringLiteral("Group Name"), big),
          label(QStringLiteral("Label3"), 0, 800, 5670, 300, QStringLiteral("Line-up Sheet"), big),
          report::line(QStringLiteral("Line1"), 0, 1140, 10095, 0),
          label(QStringLiteral("Label2"), 0, 1260, 540, 285, QStringLiteral("Num"), heading),
          label(QStringLiteral("Label1"), 570, 1260, 3660, 300, QStringLiteral("Name"), heading),
          label(QStringLiteral("Label4"), 4260, 1260, 2190, 300, QStringLiteral("Town"), heading),
          label(QStringLiteral("Label5"), 6480, 1260, 2625, 300, QStringLiteral("Notes"), heading),
          label(QStringLiteral("Label6"), 9210, 1260, 930, 300, QStringLiteral("Register"), heading)}},
        {QStringLiteral("Section1"), SectionKind::Detail, 255, true,
         {field("Text1", 0, 570, "competitor_id"), field("Text2", 570, 3660, "name"), field("town", 4260, 2190, "town"),
          field("notes", 6480, 2700, "notes"), field("Text3", 9210, 945, "reg")}},
        {QStringLiteral("Section3"), SectionKind::PageFooter, 375, true,
         {label(QStringLiteral("Footer"), 0, 0, 8700, 285, QStringLiteral("Label1"), font(8.25, false, true),
                Align::Center)}},
        {QStringLiteral("Section5"), SectionKind::ReportFooter, 0, true, {}},
    };
    return l;
}

void fillLineupSheet(report::Report &report, Database &db, int competitionId, const QString &competitionName,
                     const LineupEvent &event) {
    // Both reads come before report.reset(), so anything they throw is thrown while the report
    // still holds its earlier sheet. A competition that can't be read gives an empty date.
    const std::optional<app::CompetitionInfo> competition = app::Read_Competition(db, competitionId);
    std::vector<report::DetailRow> rows = lineupRows(db, competitionId, event.code);
    report.reset();
    report.setCaption(QStringLiteral("Section2"), QStringLiteral("cname"), competitionName);
    report.setCaption(QStringLiteral("Section2"), QStringLiteral("aname"), event.text);
    report.setCaption(QStringLiteral("Section2"), QStringLiteral("compdate"),
                      competition ? competition->date : QString());
    report.setCaption(QStringLiteral("Section3"), QStringLiteral("Footer"),
                      report::printedLine(app::Get_Machine_Name()));
    for (report::DetailRow &row : rows)
        report.addRow(std::move(row));
}

} // namespace tr::publishing
