/*
 * Computes two trophy standings from the competition's dance results and fills the matching report
 * layouts with them. Both standings add up points from overall_dance_results, leaving out rows
 * with no points and any event and dance pair listed in dance_no_dancers, then rank the totals
 * highest first. The overall trophy counts only its own groups and dances, and only competitors
 * holding one of its free-field values, or everyone when it has no values. The teachers trophy
 * adds points per teacher. The layout functions name the sections and controls that the fill
 * functions set captions on, so the two sides must use the same names.
 */
#include "publishing/TrophyReports.h"

#include "app/Helpers.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

namespace tr::publishing {

namespace {

using report::Align;
using report::font;
using report::inStep;
using report::label;
using report::line;
using report::SectionKind;

// Ends each entry in a multi-line caption, the last entry included.
const QString kCrLf = QStringLiteral("\r\n");

// Texts are compared as the database compares them (tr::noCaseKey).
QString folded(const QString &s) { return tr::noCaseKey(s); }

// The 0x1F separator keeps the group and the number apart: without it, group "A1" with dance 2 and
// group "A" with dance 12 would both give "A12".
QString pairKey(const QString &group, int dance) { return folded(group) + QChar(0x1f) + QString::number(dance); }

// The event and dance pairs that don't count for trophies.
QSet<QString> excludedPairs(Database &db, int competitionId) {
    QSet<QString> out;
    for (const Row &r : db.query(QStringLiteral("SELECT group_id, dance_id FROM dance_no_dancers "
                                                "WHERE competition_id = ?"),
                                 {competitionId}))
        out.insert(pairKey(r[0].toString(), r[1].toInt()));
    return out;
}

// One row of overall_dance_results, kept only while it can still count for a trophy.
struct Result {
    QString group;
    int dance = 0;
    int competitor = 0;
    qint64 points = 0;
};

// The competition's dance results that may count for a trophy.
std::vector<Result> countingResults(Database &db, int competitionId) {
    // Built once per call, so each result is checked against a set rather than by a query of its
    // own.
    const QSet<QString> excluded = excludedPairs(db, competitionId);
    std::vector<Result> out;
    for (const Row &r : db.query(QStringLiteral("SELECT group_id, dance_id, competitor_id, points "
                                                "FROM overall_dance_results WHERE competition_id = ? AND points > 0"),
                                 {competitionId})) {
        Result res{r[0].toString(), r[1].toInt(), r[2].toInt(), r[3].toLongLong()};
        if (!excluded.contains(pairKey(res.group, res.dance)))
            out.push_back(std::move(res));
    }
    return out;
}

// The printed line with this machine's name, shown at the foot of the overall trophy page.
QString Footer_Line() { return report::printedLine(app::Get_Machine_Name()); }

} // namespace

// Returns up to ten lines, or none when the trophy id doesn't belong to this competition.
std::vector<TrophyLine> overallTrophyStandings(Database &db, int competitionId, int trophyId) {
    if (!db.queryOne(QStringLiteral("SELECT 1 FROM custom_reports WHERE competition_id = ? AND id = ?"),
                     {competitionId, trophyId}))
        return {};
    // Groups and field values are folded here and folded again at lookup, so spellings that fold
    // to the same key match.
    QSet<QString> groups;
    for (const Row &r : db.query(QStringLiteral("SELECT group_id FROM custom_reports_groups WHERE id = ?"),
                                 {trophyId}))
        groups.insert(folded(r[0].toString()));
    QSet<int> dances;
    for (const Row &r : db.query(QStringLiteral("SELECT dance_id FROM custom_reports_dances WHERE id = ?"),
                                 {trophyId}))
        dances.insert(r[0].toInt());
    QSet<QString> values;
    for (const Row &r : db.query(QStringLiteral("SELECT fvalue FROM custom_reports_fields "
                                                "WHERE id = ? AND fvalue IS NOT NULL"),
                                 {trophyId}))
        values.insert(folded(r[0].toString()));

    // The competitors who may win it: all of them, or those holding one of
    // the values in a free field.
    QHash<int, QString> names;
    for (const Row &r : db.query(QStringLiteral("SELECT competitor_id, forename, surname, custom1, custom2, custom3, "
                                                "custom4 FROM competitors WHERE competition_id = ?"),
                                 {competitionId})) {
        // A null custom field never qualifies. The loop reads columns 3 to 6, custom1 to custom4,
        // and stops at the first match.
        bool qualifies = values.isEmpty();
        for (int k = 3; k <= 6 && !qualifies; ++k)
            qualifies = !r.isNull(k) && values.contains(folded(r[k].toString()));
        if (qualifies)
            names.insert(r[0].toInt(), app::Full_Name(r[1], r[2]));
    }

    // Each result once, however many of the values its competitor matches.
    std::map<int, qint64> totals;
    // A result counts only when its group, its dance and its competitor are all in the trophy's
    // sets.
    for (const Result &res : countingResults(db, competitionId))
        if (groups.contains(folded(res.group)) && dances.contains(res.dance) && names.contains(res.competitor))
            totals[res.competitor] += res.points;

    std::vector<std::pair<int, qint64>> ranked(totals.begin(), totals.end());
    // By total, highest first; the map gave them by number already.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    // Cut at exactly ten even when the eleventh total ties the tenth, unlike the teachers trophy.
    if (ranked.size() > 10)
        ranked.resize(10);
    std::vector<TrophyLine> out;
    for (const auto &[number, points] : ranked)
        out.push_back({QString::number(number) + QLatin1Char(' ') + names.value(number), points});
    return out;
}

// Returns the teachers by total points, highest first, with no names given to them.
std::vector<TrophyLine> teachersTrophyStandings(Database &db, int competitionId) {
    // Teacher key of each competitor, and the spelling of the lowest number.
    QHash<int, QString> teacherOf;
    QHash<QString, QString> spelling;
    for (const Row &r : db.query(QStringLiteral("SELECT competitor_id, teacher FROM competitors "
                                                "WHERE competition_id = ? AND teacher IS NOT NULL "
                                                "ORDER BY competitor_id"),
                                 {competitionId})) {
        const QString teacher = r[1].toString();
        const QString key = folded(teacher);
        // Competitors with no teacher are left out by the query, so their results count for no
        // one.
        teacherOf.insert(r[0].toInt(), key);
        if (!spelling.contains(key))
            spelling.insert(key, teacher);
    }
    // The map keeps keys in order, so after the stable sort, teachers with equal totals stay in
    // folded-key order.
    std::map<QString, qint64> totals;
    for (const Result &res : countingResults(db, competitionId)) {
        const auto it = teacherOf.constFind(res.competitor);
        if (it != teacherOf.constEnd())
            totals[*it] += res.points;
    }
    std::vector<std::pair<QString, qint64>> ranked(totals.begin(), totals.end());
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    // The ten best and every teacher tied with the tenth.
    size_t keep = std::min<size_t>(ranked.size(), 10);
    while (keep > 0 && keep < ranked.size() && ranked[keep].second == ranked[keep - 1].second)
        ++keep;
    ranked.resize(keep);
    std::vector<TrophyLine> out;
    for (const auto &[key, points] : ranked)
        out.push_back({spelling.value(key), points});
    return out;
}

// fillOverallTrophy sets captions on Section4's cname, Label1 and compdate, on Section2's
// lbl_overall and lbl_points, and on Section3's Footer. Renaming any of them here breaks that
// link.
report::Layout overallTrophyLayout() {
    report::Layout l;
    l.title = QStringLiteral("Overall Trophy");
    l.width = 8955;
    l.marginLeft = l.marginRight = l.marginTop = l.marginBottom = 1440;
    const report::Font heading = font(12), title = font(12, true), underlined = font(12, false, false, true);
    l.sections = {
        {QStringLiteral("Section4"), SectionKind::ReportHeader, 915, true,
         {label(QStringLiteral("cname"), 0, 15, 5670, 300, QStringLiteral("Comp Name"), title, Align::Left, true),
          label(QStringLiteral("Label1"), 0, 345, 7365, 300, QStringLiteral("Label1"), heading, Align::Left, true),
          label(QStringLiteral("compdate"), 6570, 0, 2265, 300, QStringLiteral("Label1"), heading, Align::Right),
          line(QStringLiteral("Line1"), 15, 825, 8820, 0)}},
        {QStringLiteral("Section2"), SectionKind::PageHeader, 2715, true,
         {label(QStringLiteral("Label2"), 0, 0, 3375, 240, QStringLiteral("Winners"), underlined),
          label(QStringLiteral("Label3"), 7335, 0, 1590, 255, QStringLiteral("Dance Points"), underlined),
          inStep(label(QStringLiteral("lbl_overall"), 0, 435, 7215, 2250, QString(), font(11.25), Align::Left, true),
                 QStringLiteral("standings")),
          inStep(label(QStringLiteral("lbl_points"), 7335, 435, 1545, 2250, QString(), font(11.25), Align::Left, true),
                 QStringLiteral("standings"))}},
        {QStringLiteral("Section1"), SectionKind::Detail, 0, true, {}},
        {QStringLiteral("Section3"), SectionKind::PageFooter, 330, true,
         {label(QStringLiteral("Footer"), 0, 0, 8700, 285, QStringLiteral("Label1"), font(8.25, false, true),
                Align::Center, true)}},
        {QStringLiteral("Section5"), SectionKind::ReportFooter, 135, true, {}},
    };
    return l;
}

// The whole list goes into the single Section2 label lbl1. The page footer has no controls, so
// this report prints no machine line.
report::Layout teachersTrophyLayout() {
    report::Layout l;
    l.title = QStringLiteral("Teachers Trophy");
    l.width = 8940;
    l.marginLeft = l.marginRight = l.marginTop = l.marginBottom = 1440;
    const report::Font heading = font(12);
    l.sections = {
        {QStringLiteral("Section4"), SectionKind::ReportHeader, 915, true,
         {label(QStringLiteral("cname"), 0, 15, 5670, 300, QStringLiteral("Comp Name"), font(12, true), Align::Left,
                true),
          label(QStringLiteral("Label1"), 0, 345, 7365, 300, QStringLiteral("Teachers Trophy Report"), heading,
                Align::Left, true),
          label(QStringLiteral("compdate"), 6570, 0, 2265, 300, QStringLiteral("Label1"), heading, Align::Right),
          line(QStringLiteral("Line1"), 0, 765, 8925, 0)}},
        {QStringLiteral("Section2"), SectionKind::PageHeader, 2550, true,
         {label(QStringLiteral("lbl1"), 0, 0, 8385, 2220, QString(), font(14.25), Align::Left, true)}},
        {QStringLiteral("Section1"), SectionKind::Detail, 0, true, {}},
        {QStringLiteral("Section3"), SectionKind::PageFooter, 0, true, {}},
        {QStringLiteral("Section5"), SectionKind::ReportFooter, 360, true, {}},
    };
    return l;
}

// Reads the standings before reset, so a failing query leaves the report as it was. The trophy
// name replaces the placeholder text in Label1.
void fillOverallTrophy(report::Report &report, Database &db, int competitionId, int trophyId,
                       const QString &trophyName, const SheetHeading &heading) {
    const std::vector<TrophyLine> lines = overallTrophyStandings(db, competitionId, trophyId);
    report.reset();
    report.setCaption(QStringLiteral("Section4"), QStringLiteral("compdate"), heading.competitionDate);
    report.setCaption(QStringLiteral("Section4"), QStringLiteral("cname"), heading.competitionName);
    report.setCaption(QStringLiteral("Section4"), QStringLiteral("Label1"), trophyName);
    // Two parallel multi-line texts, one line per standing, so line i of the names matches line i
    // of the points.
    QString who, points;
    for (const TrophyLine &t : lines) {
        who += t.who + kCrLf;
        points += QString::number(t.points) + kCrLf;
    }
    report.setCaption(QStringLiteral("Section2"), QStringLiteral("lbl_overall"), who);
    report.setCaption(QStringLiteral("Section2"), QStringLiteral("lbl_points"), points);
    report.setCaption(QStringLiteral("Section3"), QStringLiteral("Footer"), Footer_Line());
}

void fillTeachersTrophy(report::Report &report, Database &db, int competitionId, const SheetHeading &heading) {
    const std::vector<TrophyLine> lines = teachersTrophyStandings(db, competitionId);
    // From the layout every time: a second run lists the teachers once.
    report.reset();
    report.setCaption(QStringLiteral("Section4"), QStringLiteral("cname"), heading.competitionName);
    report.setCaption(QStringLiteral("Section4"), QStringLiteral("compdate"), heading.competitionDate);
    QString text;
    for (const TrophyLine &t : lines)
        text += t.who + QStringLiteral(" - ") + QString::number(t.points) + kCrLf;
    report.setCaption(QStringLiteral("Section2"), QStringLiteral("lbl1"), text);
}

} // namespace tr::publishing
