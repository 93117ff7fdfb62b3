/*
 * Writes a static HTML results site for a competition: a stylesheet, one page per chosen event and
 * an index of each event's winners. Write_Html_Results prepares the statements once in Queries and
 * the judge and dance names once in Lookups. It then walks the events in load order, building each
 * chosen event's page with groupPageText and its index row with winnersText. rowsOf resets a
 * statement before binding it, so the shared statements serve every event in turn. A database
 * failure while building an index row is recorded in the report, and that event's row is left out
 * of the index.
 */
#include "publishing/HtmlResults.h"

#include "app/EventKind.h"
#include "scrutineer/premiership/PremiershipEvent.h"

#include <map>
#include <optional>

namespace tr::publishing {

namespace {

// Follows each table row, so the written pages are broken into lines.
const QString CR = QStringLiteral("\r");

// The statements of one run, prepared once and bound per event.
struct Queries {
    // The three entries of winners and placings keep one table order (0 highland, 1 national, 2
    // overall), and winnersText and groupPageText pick them by that index.
    explicit Queries(tr::Database &db)
        : splitOveralls(db, QStringLiteral("SELECT a.split_overalls FROM age_groups a WHERE a.competition_id = ? "
                                           "AND a.competition_group_id = ?")),
          winners{winnerQuery(db, "highland_results"), winnerQuery(db, "national_results"),
                  winnerQuery(db, "overall_results")},
          placings{placingQuery(db, "highland_results"), placingQuery(db, "national_results"),
                   placingQuery(db, "overall_results")},
          danceResults(db, QString::fromLatin1(kDancePlacingsSql)),
          // The judges of the event are read apart and looked up: joined, the
          // unindexed judge table would be scanned once per placing.
          judgesPlacings(db, QStringLiteral(
              "SELECT d.competitor_id, d.placing, d.dance_id, d.result_no FROM dance_results AS d "
              "WHERE d.competition_id = ? AND d.group_id = ? "
              "ORDER BY d.dance_id, d.result_no, d.placing, d.competitor_id")),
          assignedJudges(db, QStringLiteral(
              "SELECT dance_id, result_no, judge_id FROM judges_results_judges WHERE competition_id = ? "
              "AND group_id = ? ORDER BY dance_id, result_no")),
          placedCompetitors(db, QString::fromLatin1(kPlacedCompetitorsSql)) {}

    // First places only, so a tie for first returns several rows, ordered by competitor id; the
    // columns are forename, surname and town.
    static tr::Statement winnerQuery(tr::Database &db, const char *table) {
        return tr::Statement(db, QStringLiteral(
            "SELECT c.forename, c.surname, c.town FROM %1 d, competitors c WHERE c.competition_id = ? "
            "AND d.group_id = ? AND c.competition_id = d.competition_id AND c.competitor_id = d.competitor_id "
            "AND d.placing = 1 ORDER BY d.placing, c.competitor_id").arg(QLatin1String(table)));
    }
    // Every placing of the event, in placing order; the columns are 0 forename, 1 surname, 2
    // placing and 3 tie.
    static tr::Statement placingQuery(tr::Database &db, const char *table) {
        return tr::Statement(db, QStringLiteral(
            "SELECT c.forename, c.surname, d.placing, d.tie FROM %1 d, competitors c WHERE c.competition_id = ? "
            "AND d.group_id = ? AND c.competition_id = d.competition_id AND c.competitor_id = d.competitor_id "
            "ORDER BY d.placing, c.competitor_id").arg(QLatin1String(table)));
    }

    // winnersText reads only the first row: a value of "Y" there lists highland and national
    // winners before the overall ones.
    tr::Statement splitOveralls;
    tr::Statement winners[3];
    tr::Statement placings[3];
    tr::Statement danceResults;
    tr::Statement judgesPlacings;
    tr::Statement assignedJudges;
    tr::Statement placedCompetitors;
};

// The reset comes before the bind so that a statement already stepped for one event can run again;
// the competition id fills the first placeholder and the event code the second.
std::vector<tr::Row> rowsOf(tr::Statement &s, int id, const QString &code) {
    s.reset();
    s.bind(0, id).bind(1, code);
    std::vector<tr::Row> out;
    while (s.next())
        out.push_back(s.row());
    return out;
}

QString v(const tr::Row &r, int i) { return Html_Value(r[i]); }

// One letter drawn for the text, put in place of each of its blanks.
QString hideBlanks(const QString &text, const LetterSource &letters) {
    // A text without blanks comes back unchanged, though a letter is still drawn for it.
    QString out = text;
    return out.replace(QLatin1Char(' '), Hidden_Span(QString(letters())));
}

struct Lookups {
    std::map<qint64, QString> judges; // forename, a blank, surname; escaped
    std::map<qint64, QString> dances; // escaped
};

// Judges are limited to the competition, while dances are read whole; names are escaped once here
// so the pages can insert them as they are.
Lookups loadLookups(tr::Database &db, int competitionId) {
    Lookups l;
    for (const tr::Row &r : db.query(QStringLiteral("SELECT j.forename, j.surname, j.judge_id FROM judges j "
                                                    "WHERE j.competition_id = ? ORDER BY 3"), {competitionId}))
        l.judges[r[2].toLongLong()] = v(r, 0) + QLatin1Char(' ') + v(r, 1);
    for (const tr::Row &r : db.query(QStringLiteral("SELECT dance_id, dance FROM dances ORDER BY 1")))
        l.dances[r[0].toLongLong()] = v(r, 1);
    return l;
}

const QString kNotPlaced = QString::fromLatin1(tr::scrut::premiership::kNotPlacedText);

// The list lambda writes each winner of one table and puts the caption only before the first; it
// returns true when the caption ended empty. Three-judge events list only table 0, with no
// caption. For a split age group, "<br>Overall: " is kept only when both the highland and national
// lists wrote a winner; otherwise the overall winners follow with no caption.
QString winnersText(Queries &q, int id, const EventChoice &e, bool notPlaced) {
    if (notPlaced)
        return kNotPlaced;
    QString out;
    const auto list = [&](int table, QString caption) {
        for (const tr::Row &r : rowsOf(q.winners[table], id, e.code)) {
            out += caption + v(r, 0) + QLatin1Char(' ') + v(r, 1) + QStringLiteral(", ") + v(r, 2);
            caption.clear();
        }
        return caption.isEmpty();
    };
    if (tr::app::Is_Three_Judge(e.category)) {
        list(0, QString());
        return out;
    }
    QString overall = QStringLiteral("Overall: ");
    const auto split = rowsOf(q.splitOveralls, id, e.code);
    if (!split.empty() && split.front()[0].toString() == QLatin1String("Y")) {
        const bool highland = list(0, QStringLiteral("Highland: "));
        const bool national = list(1, QStringLiteral("<br>National: "));
        overall = highland && national ? QStringLiteral("<br>Overall: ") : QString();
    }
    list(2, overall);
    return out;
}

QString groupPageText(Queries &q, const Lookups &lookups, const Competition &comp, const EventChoice &e,
                      bool notPlaced, const LetterSource &letters) {
    const QString name = Html_Escape(comp.name);
    const QString date = Html_Escape(comp.date);
    const QString label = Html_Escape(e.label);
    const tr::app::EventKind kind = tr::app::Event_Kind(e.category);
    const bool threeJudge = tr::app::Is_Three_Judge(kind);
    // The title's opening text and the event subtitle are left empty; their blanks stay.
    QString t = QStringLiteral("<html><head><title> ") + label + QStringLiteral("  ") + date +
                QStringLiteral("</title><LINK href=main.css rel=stylesheet></head><body><H2>") + name +
                QLatin1Char(' ') + date + QStringLiteral("<br>") + label + QStringLiteral(" </H2><table>");

    // Event placings.
    QString captions[3] = {kind == tr::app::EventKind::Championship  ? QStringLiteral("<B>Championship Results</B><br>")
                           : kind == tr::app::EventKind::Premiership ? QStringLiteral("<B>Premiership Results</B><br>")
                                                                     : QStringLiteral("Highland: "),
                           QStringLiteral("<br>National: "), QString()};
    // The not-placed text follows the first caption, and the placing tables are still read below.
    if (notPlaced)
        t += captions[0] + kNotPlaced + QLatin1Char(' ');
    for (int table = 0; table < 3; ++table) {
        // The overall caption is set only once the highland or national caption was used up
        // (cleared after its table's first row). For example, an event with highland rows gets
        // "<br>Overall: " before its first overall row; with neither, the overall rows start bare.
        if (table == 2 && (captions[0].isEmpty() || captions[1].isEmpty()))
            captions[2] = QStringLiteral("<br>Overall: ");
        for (const tr::Row &r : rowsOf(q.placings[table], comp.id, e.code)) {
            // Each placing appears as the placing followed at once by the tie column, then ") "
            // and the competitor's forename and surname.
            t += captions[table] + v(r, 2) + v(r, 3) + QStringLiteral(") ") + v(r, 0) + QLatin1Char(' ') + v(r, 1) +
                 QLatin1Char(' ');
            captions[table].clear();
        }
    }

    // Dance results, one column per dance.
    t += QStringLiteral("<br><br><B>Dance Results</B><table><tr><td valign=top>");
    // Rows are grouped into columns by the dance id in column 5, and a new column opens each time
    // it changes, so each dance's rows must come together.
    const auto dances = rowsOf(q.danceResults, comp.id, e.code);
    std::optional<qint64> previous;
    for (const tr::Row &r : dances) {
        const qint64 dance = r[5].toLongLong();
        if (previous != dance) {
            if (previous)
                t += QStringLiteral("</table></td><td valign=top>");
            t += QStringLiteral("<table><tr><td colspan=2>") + hideBlanks(v(r, 6), letters) + QStringLiteral("</td></tr>") + CR;
        }
        t += QStringLiteral("<tr><td>") + v(r, 3) + QLatin1Char(' ') + v(r, 4) + QStringLiteral("</td><td> ") +
             v(r, 1) + QLatin1Char(' ') + v(r, 2) + QStringLiteral(" </td></tr>") + CR;
        previous = dance;
    }
    // The last column and the outer table are closed only when a column was opened.
    if (!dances.empty())
        t += QStringLiteral("</table></td></tr>") + CR + QStringLiteral("</table>");

    if (threeJudge) {
        const auto judgeName = [&](const QVariant &id) -> std::optional<QString> {
            // A judge deleted after being assigned shows as no judge.
            if (id.isNull())
                return std::nullopt;
            const auto it = lookups.judges.find(id.toLongLong());
            if (it == lookups.judges.end())
                return std::nullopt;
            return it->second;
        };
        // A dance gone from the dance list leaves no heading to show: the page fails.
        const auto danceName = [&](qint64 id) {
            const auto it = lookups.dances.find(id);
            if (it == lookups.dances.end())
                throw PublishError(QStringLiteral("The dance %1 of the event %2 is not in the dance list.")
                                       .arg(id)
                                       .arg(e.code));
            return it->second;
        };
        // try_emplace keeps the first judge id returned for each pair of dance and judge number;
        // later rows for the same pair are ignored.
        std::map<std::pair<qint64, qint64>, QVariant> assigned; // (dance, judge number) -> judge id
        for (const tr::Row &r : rowsOf(q.assignedJudges, comp.id, e.code))
            assigned.try_emplace({r[0].toLongLong(), r[1].toLongLong()}, r[2]);
        // Rows come ordered by dance and then by judge number. A new dance opens a new column
        // (with the section heading before the first one), and a new judge number within a dance
        // opens that judge's inner table.
        const auto rows = rowsOf(q.judgesPlacings, comp.id, e.code);
        std::optional<qint64> prevDance, prevJudgeNo;
        for (const tr::Row &r : rows) {
            const qint64 dance = r[2].toLongLong();
            const qint64 judgeNo = r[3].toLongLong();
            const auto found = assigned.find({dance, judgeNo});
            // A pair with no assignment, or a judge id missing from the lookup, is shown as " - ".
            const auto judge = judgeName(found == assigned.end() ? QVariant() : found->second);
            if (prevDance != dance) {
                t += prevDance ? QStringLiteral("</table></table></td>")
                               : QStringLiteral("<br><B>Judges Results</B><table width=950 border=0 cellspacing=1 "
                                                "cellpadding=1><tr>");
                t += QStringLiteral("<td valign=top><table width=100% border=0 cellpadding=1><tr><td colspan=3 "
                                    "align=center>") +
                     hideBlanks(danceName(dance), letters) + QStringLiteral("</td></tr>") + CR;
                if (judge)
                    t += QStringLiteral("<tr><td valign=top><table><tr><td colspan=2>") + *judge +
                         QStringLiteral("</td></tr>");
                else
                    t += QStringLiteral("<tr><td valign=top><table><tr><td colspan=2> - </td></tr>") + CR;
            } else if (prevJudgeNo != judgeNo) {
                if (judge)
                    t += QStringLiteral("</table></td><td valign=top><table><tr><td colspan=2>") +
                         hideBlanks(*judge, letters) + QStringLiteral("</td></tr>") + CR;
                else
                    t += QStringLiteral("</table></td><td valign=top><table><tr><td colspan=2> - </td></tr>") + CR;
            }
            // Each line shows the placing first, then the competitor id.
            t += QStringLiteral("<tr><td>") + v(r, 1) + QStringLiteral("</td><td>") + v(r, 0) +
                 QStringLiteral("</td></tr>") + CR;
            prevDance = dance;
            prevJudgeNo = judgeNo;
        }
        if (!rows.empty())
            t += QStringLiteral("</table></table></td></tr>") + CR + QStringLiteral("</table>");
        // Each placed competitor contributes the three columns of its row, each followed by a
        // blank.
        t += QStringLiteral("<B>Competitors with placings</B><br>");
        for (const tr::Row &r : rowsOf(q.placedCompetitors, comp.id, e.code))
            t += v(r, 0) + QLatin1Char(' ') + v(r, 1) + QLatin1Char(' ') + v(r, 2) + QLatin1Char(' ');
    }
    t += QStringLiteral("<br><br><a href=index.htm>Back to Dance Results Index</a><br></body></html>");
    return t;
}

} // namespace

// Written as main.css and linked from the index and from every event page built here.
QString Main_Css() {
    return QStringLiteral(
        "H2 {font-size: 11pt;font-family:  Arial;color: black;background-color: white;}"
        "H1 {font-size: 10pt;font-family:  Arial;color: black;fontWeight=bold;background-color: white;}"
        "BODY {font-size: 9pt;font-family:  Arial;color: black;background-color: white;}"
        "TD {font-size: 9pt;font-family:  Arial;color: black;}"
        "A {font-size: 9pt;font-family:  Arial;color: black;}"
        ".no {font-size: 9pt;font-family:  Arial;color: white;}");
}

ExportReport Write_Html_Results(tr::Database &db, const Competition &comp, const QStringList &chosenCodes,
                                const QString &baseFolder, const LetterSource &letters, const Progress &progress) {
    ExportReport report =
        Start_Export(baseFolder, comp.name, {QStringLiteral("main.css"), QStringLiteral("index.htm")},
                     Ampersands::Dropped);
    // Wraps fixed text in the producer that Write_Export_Page takes.
    const auto write = [&report](const QString &file, const QString &text) {
        Write_Export_Page(report, file, [&text] { return text; });
    };
    write(QStringLiteral("main.css"), Main_Css());

    const QString name = Html_Escape(comp.name);
    const QString date = Html_Escape(comp.date);
    QString index = QStringLiteral("<html><head><title> Highland Dancing Results ") + date +
                    QStringLiteral("</title><LINK href=main.css rel=stylesheet></head><body><H2>") + name +
                    QLatin1Char(' ') + date + QStringLiteral("<br>Highland Dancing Results</H2><table>");

    const std::vector<EventChoice> events = Load_Events(db, comp.id, EventLabel::TitleAndName);
    Queries q(db);
    const Lookups lookups = loadLookups(db, comp.id);
    const int n = int(events.size());
    for (int i = 0; i < n; ++i) {
        const EventChoice &e = events[i];
        // Events that were not chosen still advance the progress count, so it runs from 1 to the
        // number of events loaded.
        if (chosenCodes.contains(e.code)) {
            // Read once and used both for the event's page and for its index row, so the two
            // agree.
            const bool notPlaced = tr::scrut::premiership::Premiership_Not_Placed(db, comp.id, e.code);
            const bool written = Write_Event_Page(report, e.code, QStringLiteral(".htm"), [&] {
                return groupPageText(q, lookups, comp, e, notPlaced, letters);
            });
            // An event whose page was not written keeps its winners on the
            // index, without a link to a page that isn't there (or is an
            // earlier run's).
            const QString open = written ? QStringLiteral("<a href=") +
                                               Link_Target(Page_File(e.code, QStringLiteral(".htm"))) +
                                               QLatin1Char('>')
                                         : QString();
            const QString close = written ? QStringLiteral("</a>") : QString();
            // Only database errors are caught here; the failure is recorded under the event's
            // code, and the index goes on with the next event.
            try {
                const QString winners = winnersText(q, comp.id, e, notPlaced);
                index += QStringLiteral("<tr><td valign=top>") + open + Html_Escape(e.label) + QLatin1Char(' ') +
                         close + QStringLiteral("</td><td>") + open + winners + close + QStringLiteral("</td></tr>") +
                         CR;
            } catch (const tr::DbError &err) {
                report.failures.push_back({e.code, err.message(), false});
            }
        }
        if (progress)
            progress(i + 1, n);
    }
    index += QStringLiteral("</table></body></html>");
    // The index is written last, after every event page, so its links follow which pages were
    // actually written in this run.
    write(QStringLiteral("index.htm"), index);
    return report;
}

} // namespace tr::publishing
