/*
 * Builds the HTML results site of a competition: default.css, then for each chosen event a results
 * page (the championship layout with a dance statistics page, or the group layout) and a
 * competitor listing page, and finally two index pages of winners and listings. Write_Results_Site
 * drives one Site object. Start_Indexes begins both index texts. Each chosen event's pages are
 * written through Write_Event_Page before Add_Index_Rows adds its rows, and Finish_Indexes closes
 * the two texts, which are written last. Site caches the prepared statements and every event's
 * entries for the run. Many blanks in names and titles become hidden letters from the
 * LetterSource, inside spans of class no.
 */
#include "publishing/ResultsSite.h"

#include "app/EventKind.h"
#include "scrutineer/premiership/PremiershipEvent.h"

#include <map>
#include <optional>
#include <set>

namespace tr::publishing {

namespace {

using L = QLatin1String;

// The line break the group results page puts after its dance cells; the other pages put none.
const QString CR = QStringLiteral("\r");

// The five column headings of the result table; resultTable adds them once, right after the
// heading that follows the winner's box.
const L kColumnHeads(R"(<TR class=bg2 vAlign=center align=left><TD class=columnrow width="8%"><B>Placing</B></TD><TD class=columnrow width="35%"><B>Name</B></TD><TD class=columnrow width="25%"><B>Town/ Country</B></TD><TD class=columnrow width="15%"><B>Dance Points</B></TD><TD class=columnrow width="17%"><B>Judges Points</B></TD></TR>)");
// Opens the COMPETITORS WITH PLACINGS table and its single cell. Each page then writes the placed
// dancers into it and closes the cell, row and table itself.
const L kPlacedHeading(R"(<DIV class=spacer10>&nbsp;</DIV><TABLE cellSpacing=1 cellPadding=2 width="100%" border=0><TBODY><TR class=lnbg vAlign=top><TD><FONT class=bg0font><B>COMPETITORS WITH PLACINGS</B></FONT></TD></TR><TR class=bg2 vAlign=center align=left><TD class=scorerow>)");
// Closes the page's outer layout and begins the "Go To:" line with a link to index.htm. Each page
// adds its own further links and the closing BODY and HTML tags.
const L kRail(R"(</DIV></TD><TD class=rightrail2 width=10><DIV class=whiteshadow></DIV></TD></TR><TR><TD colSpan=4><DIV class=footerborder></DIV></TD></TR></TBODY></TABLE><br>Go To: <a href="index.htm">Results Index</a> | )");

// A column escaped for the page, by position or by its name in the SELECT; the name must match the
// query's column or alias.
QString v(const tr::Row &r, int i) { return Html_Value(r[i]); }
QString v(const tr::Row &r, const char *name) { return Html_Value(r[QLatin1String(name)]); }

// Builds the texts of every page of one run. It keeps references to the database, competition and
// letter source, which must outlive it. For the whole run it caches the prepared statements and
// each event's entries.
class Site {
public:
    // The page header and the escaped competition name and date are made once here and reused by
    // every page.
    Site(tr::Database &db, const Competition &comp, const LetterSource &letters)
        : db_(db), comp_(comp), letters_(letters), header_(Page_Header(comp)),
          name_(Html_Escape(comp.name)), date_(Html_Escape(comp.date)) {}

    // The texts of the two index pages, as far as the chosen events go.
    QString index, listings;

    // Must run before the first Add_Index_Rows, as it replaces both texts. Each text starts with
    // the page header and the competition's name and date, then the index's Event/Winner/Town
    // columns or the listings' Event/Age Group columns.
    void Start_Indexes() {
        const QString heading =
            L(R"(<TABLE cellSpacing=1 cellPadding=2 width="100%" border=0><TBODY><TR><TD class=head2 colspan=3>)") +
            name_ + L("<br>") + date_;
        index = header_ + heading +
                L(R"(<br></TD></TR><TR class=bg2 vAlign=center align=left><TD class=columnrow width="40%"><B>Event</B></TD><TD class=columnrow width="40%"><B>Winner</B></TD><TD class=columnrow width="20%"><B>Town/ Country</B></TD></TR>)");
        listings = header_ + heading +
                   L(R"(<br></TD></TR><TR class=lnbg vAlign=top><TD colspan=2><FONT class=bg0font><B>COMPETITOR LISTINGS</B></FONT></TD></TR><TR class=bg2 vAlign=center align=left><TD class=columnrow width="60%"><B>Event</B></TD><TD class=columnrow width="40%"><B>Age Group</B></TD></TR>)");
    }

    // Both index pages end alike; call once, after the last event's rows and before the texts are
    // written.
    void Finish_Indexes() {
        const L closing(R"(</TBODY></TABLE><DIV class=spacer10>&nbsp;</DIV></DIV></TD></TR></TBODY></TABLE><br>Go To: <a href="index.htm">Results Index</a> | <a href="competitors.htm">Competitors Index</a><br></BODY></HTML>)");
        index += closing;
        listings += closing;
    }

    // The event's rows of both indexes, built apart and added together, so
    // a failing event leaves no half rows behind. The rows of a page that
    // was not written show their text without a link to it.
    void Add_Index_Rows(const QString &code, bool resultsWritten, bool listingWritten) {
        // Link tags go only around text whose page was written: with listingWritten false, the
        // title and age group appear without an anchor.
        const QString openListing = listingWritten ? L("<A href=") + link(code, "c.htm") + L(">") : QString();
        const QString closeListing = listingWritten ? QString(L("</a>")) : QString();
        QString listing;
        // One listing row per age_groups row of the event: title first, then its name, each linked
        // to the event's c.htm.
        for (const tr::Row &r : q(QStringLiteral("SELECT a.age_group, a.championship_title FROM age_groups a "
                                                 "WHERE a.competition_id = ? AND a.competition_group_id = ? ORDER BY 1"),
                                  code))
            listing += L("<TR class=bg2 vAlign=center align=left><TD class=scorerow>") + openListing + v(r, 1) +
                       closeListing + L("</TD><TD class=scorerow>") + openListing + v(r, 0) + closeListing +
                       L("</TD></TR>");

        QString winners;
        const QString open = resultsWritten ? L("<A href=") + link(code, ".htm") + L(">") : QString();
        const QString close = resultsWritten ? QString(L("</a>")) : QString();
        const QString rowStart = L("<TR class=bg2 vAlign=center align=left><TD class=scorerow>") + open;
        // The Highland winners: highland_results rows with placing 1, with the event's age group
        // and title.
        for (const tr::Row &r : q(QStringLiteral(
                 "SELECT c.forename, c.surname, c.town, a.age_group, a.championship_title "
                 "FROM highland_results d, competitors c, age_groups a WHERE c.competition_id = ? AND d.group_id = ? "
                 "AND c.competition_id = d.competition_id AND c.competition_id = a.competition_id "
                 "AND c.competitor_id = d.competitor_id AND a.competition_group_id = d.group_id AND d.placing = 1 "
                 "ORDER BY d.placing, c.competitor_id"), code)) {
            // A NULL or empty championship title shows as "Highland", so the title part of the
            // event text is never empty.
            const QString title = r.isNull(4) || r[4].toString().isEmpty() ? QStringLiteral("Highland") : v(r, 4);
            // Blanks become hidden letters; for example "Under 12" and "Highland" give Under, a
            // span, 12, a span, Highland.
            const QString event = hideBlanks(v(r, 3) + L(" ") + title);
            const QString winner = hideBlanks(v(r, 0) + L(" ") + v(r, 1));
            winners += rowStart + event + close + hidden() + L("</TD><TD class=scorerow>") + open + winner + close +
                       hidden() + L("</TD><TD class=scorerow>") + open + v(r, 2) + close + L("</TD></TR>");
        }
        // Winners of the other two result tables: the age group with `removed` taken out
        // (case-sensitive), escaped, then `word`. For example, "National Under 10" from
        // national_results gives " Under 10 National".
        const auto plain = [&](const char *table, const char *removed, const char *word) {
            for (const tr::Row &r : q(QStringLiteral(
                     "SELECT c.forename, c.surname, c.town, a.age_group FROM %1 d, competitors c, age_groups a "
                     "WHERE c.competition_id = ? AND d.group_id = ? AND c.competition_id = d.competition_id "
                     "AND c.competition_id = a.competition_id AND c.competitor_id = d.competitor_id "
                     "AND a.competition_group_id = d.group_id AND d.placing = 1 ORDER BY c.competitor_id")
                                          .arg(L(table)),
                                      code))
                winners += rowStart + Html_Escape(r[3].toString().remove(L(removed), Qt::CaseSensitive)) + L(" ") +
                           L(word) + close + L("</TD><TD class=scorerow>") + open + v(r, 0) + L(" ") + v(r, 1) + close +
                           L("</TD><TD class=scorerow>") + open + v(r, 2) + close + L("</TD></TR>");
        };
        plain("national_results", "National", "National");
        plain("overall_results", "Highland", "Overall");
        listings += listing;
        index += winners;
    }

    // The championship page: the result table, the dance placings under four fixed dance headings,
    // the judges' names and placings, then the placed dancers.
    QString Championship_Page(const QString &code, const QString &name) {
        QString t = header_ + resultTable(code, name, true);

        t += L(R"(<TABLE cellSpacing=1 cellPadding=2 width="100%" border=0><TBODY><TR class=lnbg vAlign=top><TD colspan=4><FONT class=bg0font><B>DANCE RESULTS</B></FONT></TD></TR><TR class=bg2 vAlign=center align=left><TD class=columnrow width="25%"><B>Fling</B></TD><TD class=columnrow width="25%"><B>Sword</B></TD><TD class=columnrow width="25%"><B>Sean Truibhas</B></TD><TD class=columnrow width="25%"><B>Reel</B></TD></TR><TR class=bg2 vAlign=top align=left>)");
        std::optional<qint64> previous;
        // danceRows comes dance by dance; a new cell opens whenever dance_id changes, after
        // closing the one before it. For dance ids 1, 1, 2 that is one cell with two names, then
        // one with one.
        for (const tr::Row &r : danceRows(code)) {
            const qint64 dance = r[QStringLiteral("dance_id")].toLongLong();
            if (previous != dance) {
                if (previous)
                    t += L("</TD>");
                t += L("<TD class=scorerow>");
            }
            t += v(r, "placing") + L(" ") + v(r, "tie") + L(" ") +
                 nameWithHiddenBlanks(r[QStringLiteral("forename")], r[QStringLiteral("surname")]) + hidden() + L("<br>");
            previous = dance;
        }

        t += L(R"(</TR></TBODY></TABLE><DIV class=spacer10>&nbsp;</DIV><TABLE cellSpacing=1 cellPadding=2 width="100%" border=0><TBODY><TR class=lnbg vAlign=top><TD colspan=6><FONT class=bg0font><B>JUDGES RESULTS</B></FONT></TD></TR><TR class=bg2 vAlign=center align=left><TD colspan=3 class=columnrow width="50%"><B>Fling</B></TD><TD colspan=3 class=columnrow width="50%"><B>Sword</B></TD><TR class=bg2 vAlign=center align=left>)");
        // Dance ids 1 and 2 go under the Fling and Sword headings, 3 and 4 under Sean Truibhas and
        // Reel. judgesPart leaves its last cell open, and the literal after each call begins by
        // closing it.
        judgesPart(t, code, 1, 2);
        t += L(R"(</TD></TR><TR class=bg2 vAlign=center align=left><TD colspan=3 class=columnrow width="50%"><B>Sean Truibhas</B></TD><TD colspan=3 class=columnrow width="50%"><B>Reel</B></TD><TR class=bg2 vAlign=top align=left>)");
        judgesPart(t, code, 3, 4);
        t += L("</TD></TR></TBODY></TABLE>");

        t += kPlacedHeading;
        // Each placed dancer: the number, a hidden letter, the name with hidden blanks, then a
        // blank.
        for (const tr::Row &r : placedRows(code))
            t += v(r, 0) + hidden() + nameWithHiddenBlanks(r[1], r[2]) + L(" ");
        t += L("</TD></TR></TBODY></TABLE>") + kRail + L("<a href=\"") + link(code, "c.htm") + L("\">Dancers in group</a> | <a href=\"") +
             link(code, "s.htm") + L("\">Group Stats</a> | <a href=\"competitors.htm\">Dancers Index</a><br><br></BODY></HTML>");
        return t;
    }

    // The results page of an event that isn't a championship: the result table, a notice when
    // Premiership_Not_Placed says so, each dance's placings in its own cell, then the placed
    // dancers.
    QString Group_Results_Page(const QString &code, const QString &name) {
        QString t = header_ + resultTable(code, name, false);
        if (tr::scrut::premiership::Premiership_Not_Placed(db_, comp_.id, code))
            t += L("<B>") + L(tr::scrut::premiership::kNotPlacedText) + L("</B><br>");
        t += L(R"(<TABLE cellSpacing=1 cellPadding=2 width="100%" border=0><TBODY><TR class=lnbg vAlign=top><TD colspan=4><FONT class=bg0font><B>DANCE RESULTS</B></FONT></TD></TR><TR>)");
        std::optional<qint64> previous;
        int dances = 0;
        for (const tr::Row &r : danceRows(code)) {
            const qint64 dance = r[QStringLiteral("dance_id")].toLongLong();
            // `dances` counts the dance cells so far. The second dance only closes the cell before
            // it, while the fifth (5 % 4 == 1) also ends the row and starts a new one.
            if (previous != dance) {
                ++dances;
                // Four dances to a row of the outer table.
                if (previous)
                    t += dances % 4 == 1 ? L("</table></td></tr><tr>") : L("</table></td>");
                t += L("<td width=25% class=scorerow valign=top><table border = 0><tr><td class=columnrow colspan=2><B>") +
                     hideBlanks(v(r, "dance")) + L("</B></td></tr>") + CR;
            }
            // Each placing row: placing and tie, then the forename and surname, with hidden
            // letters before, between and after them.
            t += L("<td class=scorerow>") + v(r, "placing") + L(" ") + v(r, "tie") + L("</td><td>") + hidden() +
                 v(r, "forename") + hidden() + v(r, "surname") + hidden() + L("</td></tr>") + CR;
            previous = dance;
        }
        t += L("</table></TR></TBODY></TABLE>");
        t += kPlacedHeading;
        // Here the placed dancers are number, forename and surname with plain blanks and no hidden
        // letters.
        for (const tr::Row &r : placedRows(code))
            t += v(r, 0) + L(" ") + v(r, 1) + L(" ") + v(r, 2) + L(" ");
        t += L("</TD></TR></TBODY></TABLE>") + kRail +
             L("<a href=\"competitors.htm\">Competitors Index</a><br></BODY></HTML>");
        return t;
    }

    // The statistics page: a block per dancer of the event's result, with a bar for each place
    // they got, from the dances' placings and from the judges'.
    QString Dance_Statistics_Page(const QString &code, const QString &name) {
        QString t = header_ + L(R"(<TABLE cellSpacing=0 cellPadding=1 width="100%" border=0><TBODY><TR><TD class=head2 colspan=4>)") +
                    name_ + L("<br>") + date_ + L("<br>") + Html_Escape(name) + L(" ") + eventTitle(code) +
                    L(" - Dance Statistics</TD></TR>");
        // Each dancer's counts of places, read once for the event.
        const auto counts = [&](const char *table) {
            // Dancer number to (placing, how many times) for placings up to 6, in placing order;
            // one query per table covers the whole event, rather than one per dancer.
            std::map<qint64, std::vector<std::pair<qint64, qint64>>> out;
            for (const tr::Row &r : q(QStringLiteral("SELECT competitor_id, placing, count(*) FROM %1 WHERE "
                                                     "competition_id = ? AND group_id = ? AND placing <= 6 "
                                                     "GROUP BY competitor_id, placing ORDER BY competitor_id, placing")
                                          .arg(L(table)),
                                      code))
                out[r[0].toLongLong()].push_back({r[1].toLongLong(), r[2].toLongLong()});
            return out;
        };
        // overall_dance_results feeds the dance placings half, dance_results the judges' half.
        const auto dancePlaces = counts("overall_dance_results");
        const auto judgePlaces = counts("dance_results");
        // A dancer with no counts gets no rows. Each count m shows as "m x 1st" and a coloured bar
        // of 25 px per time in a 320 px table: m = 3 gives a 75 px bar and 245 px of space.
        const auto bars = [&](const std::map<qint64, std::vector<std::pair<qint64, qint64>>> &all, qint64 dancer) {
            QString out;
            const auto it = all.find(dancer);
            if (it == all.end())
                return out;
            for (const auto &[placing, m] : it->second)
                out += L("<tr><td width=60px>") + QString::number(m) + L(" x ") + Placing_Name(placing) +
                       L("</td><td><table border=0 width=320px><tr><td width=") + QString::number(25 * m) +
                       L("px height=10px bgcolor=") + placingColour(placing) + L("></td><td width=") +
                       QString::number(320 - 25 * m) + L("px></td></tr></table></td></tr>");
            return out;
        };
        // One block per highland_results row, best placing first, then by number; dance_points
        // heads the dance half and total_dance_points the judges' half.
        for (const tr::Row &r : q(QStringLiteral(
                 "SELECT c.forename, c.surname, d.competitor_id, d.placing, d.dance_points, d.total_dance_points "
                 "FROM highland_results d, competitors c WHERE c.competition_id = ? AND d.group_id = ? "
                 "AND c.competition_id = d.competition_id AND c.competitor_id = d.competitor_id "
                 "ORDER BY d.placing, d.competitor_id"), code)) {
            const qint64 dancer = r[2].toLongLong();
            // A dancer without a placing, or placed 8th and below, has no label.
            const QString label = r.isNull(3) ? QString() : Placing_Name(r[3].toLongLong());
            t += L("<TR class=lnbg vAlign=top><TD colspan=4 width=100%><FONT class=bg0font><B>") + v(r, 0) + L(" ") +
                 v(r, 1) + L(" - ") + label +
                 L(R"(</B></FONT></TD></TR><tr vAlign=top><td width=50% align=top><TABLE cellSpacing=0 cellPadding=0 width="100%" border=0><TBODY><tr><td colspan=2 class=scorerow valign="top" width=100%>Dance Placings ()") +
                 v(r, 4) + L(" points)</td></tr>") + bars(dancePlaces, dancer) +
                 L(R"(</tbody></table></td><td width=50% align=top><TABLE cellSpacing=0 cellPadding=0 width="100%" border=0><TBODY><tr><td colspan=2 class=scorerow valign="top" width=100%>Judges Placings ()") +
                 v(r, 5) + L(" points)</td></tr>") + bars(judgePlaces, dancer) +
                 L("</tbody></table></td></tr><tr><td colspan=4>&nbsp;</td></tr>");
        }
        t += L("</tbody></table><DIV class=spacer10>&nbsp;</DIV>") + kRail + L("<a href=\"") + link(code, ".htm") +
             L("\">Group Results</a> | <a href=\"") + link(code, "c.htm") +
             L("\">Dancers in group</a> | <a href=\"competitors.htm\">Competitors Index</a><br></BODY></HTML>");
        return t;
    }

    // Every dancer entered in the event, taken from entriesOf by number, with a hidden letter
    // after each cell.
    QString Competitor_Listing_Page(const QString &code, const QString &name) {
        QString t = header_ +
                    L(R"(<TABLE cellSpacing=1 cellPadding=2 width="100%" border=0><TBODY><TR><TD class=head2 colspan=3>)") +
                    name_ + L("<br>") + date_ + L("<br></TD></TR><TR><TD class=head2 colspan=3>") + Html_Escape(name) +
                    L(" ") + eventTitle(code) +
                    L(R"( - Competitor Listings</TD></TR><TR class=bg2 vAlign=center align=left><TD class=columnrow width="10%"><B>Number</B></TD><TD class=columnrow width="60%"><B>Name</B></TD><TD class=columnrow width="30%"><B>Town/ Country</B></TD></TR>)");
        // Dancers any judge placed in the top six link to the results page.
        std::set<qint64> placed;
        for (const tr::Row &r : placedRows(code))
            placed.insert(r[0].toLongLong());
        // The same opening tag serves all three linked cells of a row.
        const QString results = L("<a href=\"") + link(code, ".htm") + L("\">");
        for (const tr::Row &r : entriesOf(code)) {
            const QString number = v(r, 0), dancer = nameWithHiddenBlanks(r[1], r[2]), town = v(r, 3);
            if (placed.count(r[0].toLongLong()))
                t += L("<TR class=bg2 vAlign=top><TD>") + results + number + L("</a>") + hidden() + L("</TD><TD>") +
                     results + dancer + L("</a>") + hidden() + L("</TD><TD>") + results + town + L("</a>") + hidden() +
                     L("</TD></TR>");
            else
                t += L("<TR class=bg2 vAlign=top><TD>") + number + hidden() + L("</TD><TD>") + dancer + hidden() +
                     L("</TD><TD>") + town + hidden() + L("</TD></TR>");
        }
        t += L("</tbody></table>") + kRail + L("<a href=\"") + link(code, ".htm") + L("\">Group Results</a> | <a href=\"") +
             link(code, "s.htm") + L("\">Group Stats</a> | <a href=\"competitors.htm\">Competitors Index</a><br></BODY></HTML>");
        return t;
    }

private:
    // Binds the competition id, then the event code, so it suits only queries whose two ? come in
    // that order. judgesPart's second query binds the code first and calls rows itself.
    std::vector<tr::Row> q(const QString &sql, const QString &code) { return rows(sql, {comp_.id, code}); }

    // Each statement is prepared once for the run and bound per event.
    std::vector<tr::Row> rows(const QString &sql, const tr::Params &params) {
        // try_emplace builds a Statement from db_ and sql only the first time that text is seen;
        // texts built with .arg differ per table and are cached apart. reset clears the previous
        // use before binding.
        tr::Statement &s = statements_.try_emplace(sql, db_, sql).first->second;
        s.reset();
        s.bindAll(params);
        // All rows are read before returning, so a caller looping over them may run other queries,
        // the same text included, without disturbing the loop.
        std::vector<tr::Row> out;
        while (s.next())
            out.push_back(s.row());
        return out;
    }

    // The competitors entered in an event (any of their eight event columns),
    // by number. Every entry is read once for the run: asked per event, the
    // whole competitor list would be scanned for each one.
    const std::vector<tr::Row> &entriesOf(const QString &code) {
        // Read once, on the first call: for each competitor, columns 4 to 11 are the eight event
        // columns. `seen` adds a dancer once per event even when two columns hold the same code in
        // different case, e.g. "U12" and "u12". Rows come by number, so each event's list stays by
        // number.
        if (!entriesRead_) {
            for (const tr::Row &r : db_.query(QStringLiteral(
                     "SELECT competitor_id, forename, surname, town, group_id1, group_id2, group_id3, group_id4, "
                     "group_id5, group_id6, group_id7, group_id8 FROM competitors WHERE competition_id = ? "
                     "ORDER BY competitor_id"), {comp_.id})) {
                std::set<QString> seen;
                for (int g = 4; g < 12; ++g)
                    if (!r.isNull(g) && seen.insert(tr::noCaseKey(r[g].toString())).second)
                        entries_[tr::noCaseKey(r[g].toString())].push_back(r);
            }
            entriesRead_ = true;
        }
        // An event no one entered returns this empty list. The references returned stay valid for
        // the Site's life, as entries_ is not changed after the first call.
        static const std::vector<tr::Row> none;
        const auto it = entries_.find(tr::noCaseKey(code));
        return it == entries_.end() ? none : it->second;
    }

    // Draws a new letter from the letter source on each call.
    QString hidden() { return Hidden_Span(QString(letters_())); }

    // The target of a link to one of the event's pages.
    static QString link(const QString &code, const char *suffix) {
        // The code goes through the file-name rule, then is percent-encoded where Link_Target
        // requires it.
        return Link_Target(Page_File(code, QLatin1String(suffix)));
    }

    QString hideBlanks(const QString &text) {
        QString out = text;
        // hidden() is evaluated once, before replace runs, so every blank of one text gets the
        // same letter; the next text draws a new one.
        return out.replace(QLatin1Char(' '), hidden());
    }

    // Forename and surname; two blanks in a row count as one, then each blank is one hidden letter.
    QString nameWithHiddenBlanks(const QVariant &forename, const QVariant &surname) {
        QString n = Html_Value(forename) + L(" ") + Html_Value(surname);
        // One pass: "Ann  Smith" (a forename ending in a blank) becomes "Ann Smith"; four blanks
        // in a row would leave two.
        n.replace(L("  "), L(" "));
        return hideBlanks(n);
    }

    QString eventTitle(const QString &code) {
        const auto rows = q(QStringLiteral("SELECT a.championship_title FROM age_groups a WHERE a.competition_id = ? "
                                           "AND a.competition_group_id = ?"),
                            code);
        // The escaped title of the first matching age_groups row; empty when the event has no row.
        return rows.empty() ? QString() : v(rows.front(), 0);
    }

    static QString placingColour(qint64 placing) {
        // Indexed by placing: 1st red, 2nd blue, 3rd green, 4th brown, 5th yellow, 6th grey; 0, 7
        // and anything else get no colour.
        static const char *colours[] = {"", "red", "blue", "green", "brown", "yellow", "grey", ""};
        return placing >= 0 && placing <= 7 ? L(colours[placing]) : QString();
    }

    // The event result with its winner boxes; `championship` links each name to the statistics page.
    QString resultTable(const QString &code, const QString &name, bool championship) {
        const QString title = eventTitle(code);
        QString t;
        for (const tr::Row &r : q(QStringLiteral(
                 "SELECT d.total_dance_points, d.dance_points, c.forename, c.surname, c.town, d.placing, d.tie "
                 "FROM highland_results d, competitors c WHERE c.competition_id = ? AND d.group_id = ? "
                 "AND c.competition_id = d.competition_id AND c.competitor_id = d.competitor_id "
                 "ORDER BY d.placing, d.competitor_id"), code)) {
            // On group pages the plain name gets a trailing blank.
            const QString plainName = v(r, 2) + L(" ") + v(r, 3) + (championship ? L("") : L(" "));
            // The placing-1 row brings the winner's box and opens the result table with its
            // heading and column heads; every row, this one included, is then added as a table
            // row. Two rows placed 1 give two boxes.
            if (!r.isNull(5) && r[5].toLongLong() == 1)
                t += L(R"(<TABLE cellSpacing=0 cellPadding=0 width="100%" border=0><TBODY><TR><TD class=head2 colSpan=1>)") +
                     name_ + L("<br>") + date_ + L("<br>") + Html_Escape(name) + L(" ") + title +
                     L("</TD></TR><TR vAlign=top><TD class=playerbio><br>Winner: ") + plainName +
                     L("<BR>Town/ Country: ") + v(r, 4) + L("<BR>Dance Points: ") + v(r, 1) +
                     L("</TD></TR></TBODY></TABLE><DIV class=spacer10>&nbsp;</DIV><DIV class=spacer10>&nbsp;</DIV>") +
                     L(R"(<TABLE cellSpacing=1 cellPadding=2 width="100%" border=0><TBODY><TR class=lnbg vAlign=top><TD colspan=5><FONT class=bg0font><B>)") +
                     (championship ? L("CHAMPIONSHIP RESULT") : L("HIGHLAND RESULT")) + L("</B></FONT></TD></TR>") +
                     kColumnHeads;
            // Placing and tie are written together with no blank; dance_points, then
            // total_dance_points, fill the last two columns.
            t += L("<TR class=bg2 vAlign=center align=left><TD class=scorerow>") + v(r, 5) + v(r, 6) +
                 L("</TD><TD class=scorerow><A HREF=") + link(code, "s.htm") + L(">") +
                 (championship ? nameWithHiddenBlanks(r[2], r[3]) + L("</A>") + hidden() : plainName + L("</A>")) +
                 L("</TD><TD class=scorerow>") + v(r, 4) + L("</TD><TD class=scorerow>") + v(r, 1) +
                 L("</TD><TD class=scorerow>") + v(r, 0) + L("</TD></TR>");
        }
        return t + L("</TBODY></TABLE><DIV class=spacer10>&nbsp;</DIV>");
    }

    std::vector<tr::Row> danceRows(const QString &code) {
        // kDancePlacingsSql uses ?1 and ?2, so the competition id serves both of its competition
        // tests.
        return rows(QString::fromLatin1(kDancePlacingsSql), {comp_.id, code});
    }

    std::vector<tr::Row> placedRows(const QString &code) {
        return q(QString::fromLatin1(kPlacedCompetitorsSql), code);
    }

    // The judges' names and placings of two dances, a cell per dance and judge.
    void judgesPart(QString &t, const QString &code, int first, int second) {
        // A judge deleted after being assigned keeps the column, shown as no judge.
        for (const tr::Row &r : rows(QStringLiteral(
                 "SELECT j.forename, j.surname, j.judge_id FROM judges_results_judges jr LEFT JOIN judges j "
                 "ON j.judge_id = jr.judge_id AND j.competition_id = jr.competition_id "
                 "WHERE jr.competition_id = ? AND jr.group_id = ? AND (jr.dance_id = ? OR jr.dance_id = ?) "
                 "ORDER BY jr.dance_id, jr.result_no"), {comp_.id, code, first, second})) {
            if (r.isNull(2))
                t += L("<TD class=scorerow> - </TD>");
            else
                t += L("<TD class=scorerow>") + v(r, 0) + hidden() + v(r, 1) + hidden() + L("</TD>");
        }
        // Ends the row of judges' names and opens the row of their placings, one cell per judge in
        // the same order.
        t += L("</TR><TR class=bg2 vAlign=top align=left>");
        // Each (dance_id, result_no) pair is one judge's column; a new cell opens whenever the
        // pair changes, so rows for (1,1), (1,1), (1,2) make two cells. The last cell is left open
        // for the caller to close.
        std::optional<std::pair<qint64, qint64>> previous;
        // This query binds the event code first, then the competition id, matching its WHERE.
        for (const tr::Row &r : rows(QStringLiteral(
                 "SELECT competitor_id, placing, dance_id, result_no FROM dance_results WHERE group_id = ? "
                 "AND competition_id = ? AND (dance_id = ? OR dance_id = ?) "
                 "ORDER BY dance_id, result_no, placing, competitor_id"), {code, comp_.id, first, second})) {
            const std::pair<qint64, qint64> judge{r[2].toLongLong(), r[3].toLongLong()};
            if (previous != judge)
                t += previous ? L("</TD><TD class=scorerow>") : L("<TD class=scorerow>");
            // Each line: the placing, a blank, the dancer's number and a hidden letter.
            t += v(r, 1) + L(" ") + v(r, 0) + hidden() + L("<BR>");
            previous = judge;
        }
    }

    // The database, competition and letter source belong to the caller and are held for the Site's
    // life.
    tr::Database &db_;
    const Competition &comp_;
    const LetterSource &letters_;
    QString header_, name_, date_;
    // Prepared statements keyed by their SQL text.
    std::map<QString, tr::Statement> statements_;
    // Each event's entered competitor rows, keyed by noCaseKey of the event code.
    std::map<QString, std::vector<tr::Row>> entries_;
    bool entriesRead_ = false;
};

} // namespace

// "1st" to "6th" for placings 1 to 6; 0, 7 and any other number give the empty text.
QString Placing_Name(qint64 placing) {
    static const char *labels[] = {"", "1st", "2nd", "3rd", "4th", "5th", "6th", ""};
    return placing >= 0 && placing <= 7 ? QLatin1String(labels[placing]) : QString();
}

// The style sheet written as default.css, which every page header links; its rules run together
// with no line breaks.
QString Default_Css() {
    return QStringLiteral(
        "BODY {FONT-SIZE: 12px; COLOR: #484848; FONT-FAMILY: Verdana, Geneva, Arial, Helvetica, sans-serif}"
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
        ".no {font-size: 9pt;font-family:  Arial;color: #484848;}");
}

// The opening of every page: the head, meta tags, the link to default.css and the start of the
// 770-wide layout table that each page's text then fills. The escaped competition date is its only
// varying text.
QString Page_Header(const Competition &comp) {
    // The title's opening text is left empty; its blank stays before the date.
    return L("<HTML><HEAD><TITLE> ") + Html_Escape(comp.date) +
           L("</TITLE><META http-equiv=Content-Type content=text/html; charset=windows-1252>"
             "<META content=Tallyreel presents Highland Dancing Results name=description><LINK href=default.css "
             "type=text/css rel=stylesheet><META content=MSHTML 6.00.2900.2627 name=GENERATOR></HEAD>"
             "<BODY text=#000000 link=#000a78 bgColor=#ffffff leftMargin=0 topMargin=0 marginheight=0 marginwidth=0>"
             "<DIV style=Z-INDEX: 4; LEFT: -49px; WIDTH: 1px; POSITION: absolute; TOP: -49px; HEIGHT: 1px>"
             "<TABLE height=0 cellSpacing=0 cellPadding=0 width=0 border=0><TBODY><TR><TD bgColor=#000248></TD></TR>"
             "</TBODY></TABLE></DIV>"
             "<DIV style=Z-INDEX: 5; LEFT: -50px; WIDTH: 1px; POSITION: absolute; TOP: -50px; HEIGHT: 1px>"
             "<TABLE height=0 cellSpacing=0 cellPadding=0 width=0 border=0><TBODY><TR><TD></TD></TR></TBODY></TABLE>"
             "</DIV>"
             "<TABLE cellSpacing=0 cellPadding=0 width=770 bgColor=#ffffff border=0>"
             "<TBODY><TR align=middle><TD height=1></TD></TR></TBODY></TABLE></TR></TABLE>"
             "<STYLE type=text/css>.presenter { FONT-WEIGHT: bold; FONT-SIZE: 10px; COLOR: #ffffff; "
             "FONT-FAMILY: verdana,arial,helvetica,sans-serif}</STYLE>"
             "<TABLE cellSpacing=0 cellPadding=0 width=770 border=0><TBODY><TR vAlign=top><TD width=770>"
             "<DIV class=whiteshadow></DIV><!-- end content-start-rail-left -->"
             "<STYLE type=text/css>.finalscore {   FONT-SIZE: 10px; FONT-FAMILY: Verdana, Arial, sans-serif}"
             ".winarrow {    FONT-SIZE: 10px; FONT-FAMILY: Verdana, Arial, sans-serif}"
             ".no{   FONT-WEIGHT: bold; COLOR: #f0f0f0}.finalscore {   FONT-WEIGHT: bold; COLOR: #cf0000}"
             ".winarrow {   FONT-WEIGHT: bold; COLOR: #cf0000}.columnrow {  BACKGROUND-COLOR: #bcbcbc}"
             ".scoresrow {    BACKGROUND-COLOR: #f0f0f0}.highlight {  BACKGROUND-COLOR: #000a78}"
             ".redzone {  BACKGROUND-COLOR: #c90000}.playreview { FONT-WEIGHT: bold}</STYLE>");
}

// Writes the whole site into the competition's folder: default.css first, then each chosen event's
// pages and index rows in list order, then index.htm and competitors.htm. Reserving the three site
// files stops any event page from taking their names.
ExportReport Write_Results_Site(tr::Database &db, const Competition &comp, const QStringList &chosenCodes,
                                const QString &dataFolder, const LetterSource &letters, const Progress &progress) {
    ExportReport report = Start_Export(
        dataFolder, comp.name,
        {QStringLiteral("default.css"), QStringLiteral("index.htm"), QStringLiteral("competitors.htm")});
    // Site files are written through Write_Export_Page, whose result is not needed: any failure is
    // already recorded in the report.
    const auto page = [&report](const QString &file, const std::function<QString()> &build) {
        Write_Export_Page(report, file, build);
    };
    page(QStringLiteral("default.css"), [] { return Default_Css(); });

    Site site(db, comp, letters);
    site.Start_Indexes();
    // The event list in NameOnly order drives the run. A chosen code must equal an event's code
    // exactly to be written, and chosen codes not in the list are passed over.
    const std::vector<EventChoice> events = Load_Events(db, comp.id, EventLabel::NameOnly);
    const int n = int(events.size());
    for (int i = 0; i < n; ++i) {
        const EventChoice &e = events[i];
        if (chosenCodes.contains(e.code)) {
            // Writes one page of this event. The build runs inside Write_Event_Page, so a database
            // error while building is caught there and recorded for that page alone.
            const auto eventPage = [&](const char *suffix, QString (Site::*build)(const QString &, const QString &)) {
                return Write_Event_Page(report, e.code, QLatin1String(suffix),
                                        [&] { return (site.*build)(e.code, e.label); });
            };
            bool results = false;
            // A championship gets its results page and a statistics page; other kinds get the
            // group results page. The statistics page's outcome is not kept: only the results and
            // listing pages decide the index links.
            if (tr::app::Event_Kind(e.category) == tr::app::EventKind::Championship) {
                results = eventPage(".htm", &Site::Championship_Page);
                eventPage("s.htm", &Site::Dance_Statistics_Page);
            } else {
                results = eventPage(".htm", &Site::Group_Results_Page);
            }
            // Every chosen event gets a listing page, whatever its kind.
            const bool listing = eventPage("c.htm", &Site::Competitor_Listing_Page);
            // An event whose pages failed keeps its rows, linked only to what was written.
            try {
                site.Add_Index_Rows(e.code, results, listing);
            } catch (const tr::DbError &err) {
                // file = false marks the event's index rows, not a file, as missing; the run goes
                // on with the next event.
                report.failures.push_back({e.code, err.message(), false});
            }
        }
        // Progress counts every event of the list, chosen or not, so n is the whole list.
        if (progress)
            progress(i + 1, n);
    }
    // The indexes come last, after every event's pages have been tried, so their links point only
    // at pages written in this run.
    site.Finish_Indexes();
    page(QStringLiteral("index.htm"), [&] { return site.index; });
    page(QStringLiteral("competitors.htm"), [&] { return site.listings; });
    return report;
}

} // namespace tr::publishing
