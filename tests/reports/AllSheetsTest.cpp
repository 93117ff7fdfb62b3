// Every printed sheet of the program, filled as a long competition day fills
// it (names, towns and event names of sixty characters, 150 dancers, ties,
// judges' placings shown), rendered to PDF and read back with pdftotext.
#include "TestDb.h"
#include "PdfText.h"

#include "crosscheck/CompareResults.h"
#include "platform/Report.h"
#include "platform/gui/ReportRender.h"
#include "publishing/LineupSheet.h"
#include "publishing/TrophyReports.h"
#include "scrutineer/championship/ChampionshipReports.h"
#include "scrutineer/graded/GradedPlacing.h"
#include "scrutineer/graded/GradedReports.h"
#include "scrutineer/threejudge/DanceNames.h"
#include "scrutineer/premiership/PremiershipReports.h"
#include "scrutineer/threejudge/ThreeJudge.h"
#include "scrutineer/Progress.h"

#include <QProcess>
#include <QRegularExpression>
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace tr::report;
namespace prem = tr::scrut::premiership;

// Readable failure output for compared texts.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Numbers run from 101 to 250, so each dancer's number has three digits.
constexpr int kDancers = 150;
constexpr int kFirstNumber = 101;
const QString kMachine = QStringLiteral("SCRUTINEER-LAPTOP");
// One event code for each kind of scoring: graded, premiership and championship.
const QString kGraded = QStringLiteral("G12"), kPremiership = QStringLiteral("P14"),
              kChampionship = QStringLiteral("C16");

// Whole words up to sixty characters, as the longest entries are.
QString sixty(const QString &text) {
    // Text of sixty characters or fewer is returned as it is.
    if (text.size() <= 60)
        return text;
    // The search for a blank runs backwards from index 60, so left(blank) keeps every whole word
    // that ends by then. With a blank at 55, the first 55 characters are kept. With no usable
    // blank, the text is cut at 60 in the middle of a word.
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), 60);
    return text.left(blank > 0 ? blank : 60).trimmed();
}

QString dancerForename(int i) {
    static const char *const names[] = {"Alexandrina-Josephine", "Siobhán Marie-Catherine", "Łucja Wilhelmina-Rosalind",
                                        "Christabel Morag Isla", "Georgiana-Philippa"};
    // Five forenames, taken in turn by i % 5.
    return QString::fromUtf8(names[i % 5]);
}

QString dancerSurname(int i) {
    static const char *const names[] = {"Macdonald-Fitzgerald", "O'Brien-Stewart", "Wiśniewska-Grahame",
                                        "Ó Súilleabháin-Lindsay", "Urquhart-Colquhoun"};
    // Forename, two surnames (chosen by i % 5 and (i / 5) % 5) and " of Glen" are cut to sixty as
    // one text. The forename and its blank are then removed, so forename, blank and surname
    // together never exceed sixty characters.
    const QString whole = dancerForename(i) + QLatin1Char(' ') + QString::fromUtf8(names[i % 5]) +
                          QLatin1Char(' ') + QString::fromUtf8(names[(i / 5) % 5]) + QStringLiteral(" of Glen");
    return sixty(whole).mid(dancerForename(i).size() + 1);
}

QString town(int i) {
    static const char *const towns[] = {"Kirkcudbright and the Stewartry of Galloway by Castle Douglas",
                                        "Fort William, Lochaber by Newtonmore upon Spey in Badenoch",
                                        "Llanfairpwllgwyngyll by A & B Auchtermuchty in the Howe of Fife",
                                        "Balquhidder Glen by Lochearnhead in Stirling and Perthshire Hills"};
    // Four long towns, taken in turn and cut to sixty at a word.
    return sixty(QString::fromLatin1(towns[i % 4]));
}

// One competition with a graded event, a premiership and a championship of
// 150 dancers each, marked so that places tie, and placed by the program.
class Sheets : public trtest::TempDb {
protected:
    void SetUp() override {
        TempDb::SetUp();
        tr::Database &d = db();
        // The competition name is also used by the reports and by the trophy sheet, so it is kept
        // in a field.
        competitionName = sixty(QStringLiteral("Royal Highland Gathering of Strathspey and Badenoch Districts"));
        comp = trtest::addCompetition(d, competitionName, QStringLiteral("Saturday 14 November 2026"));
        // Long organiser, venue and address texts make the sheets' header lines as wide as they
        // can get.
        d.exec(QStringLiteral("UPDATE competitions SET competition_organiser = ?, organiser_role = ?, "
                              "competition_venue = ?, competition_town = ?, address = ? WHERE competition_id = ?"),
               {QStringLiteral("Mrs Georgiana-Philippa Farquharson-Lindsay"),
                QStringLiteral("Secretary of the Gathering Committee"),
                QStringLiteral("The Victoria Memorial Park Games Field"), QStringLiteral("Newtonmore upon Spey"),
                QStringLiteral("The Old Schoolhouse, Main Street, Newtonmore upon Spey, Inverness-shire PH20 1DA, "
                               "Scotland"),
                comp});
        // All dancer and mark inserts share one transaction; it is committed before the
        // recalculations run on those rows.
        tr::Transaction tx(d);
        // One prepared statement is reused for each dancer, so it is reset before every bind.
        tr::Statement dancer(d, QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, "
                                               "surname, town, address1, address2, postcode, teacher, notes, "
                                               "custom1, registered) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < kDancers; ++i) {
            dancer.reset();
            // Every ninth dancer (i % 9 == 0) gets a note. Every third dancer is in Strathspey
            // Club and the rest are in Badenoch Club. registered is null when i % 4 == 3, 0 when
            // it is 2, and 1 otherwise.
            dancer
                .bindAll({comp, kFirstNumber + i, dancerForename(i), dancerSurname(i), town(i),
                          QStringLiteral("Flat 3, The Steading at Wester Balnagowan Farm Cottages"),
                          QStringLiteral("Kingussie Road by the Old Spey Bridge"), QStringLiteral("PH21 1LS"),
                          sixty(QStringLiteral("Miss Christabel Morag Isla Stewart-Mackintosh School of Dance %1")
                                    .arg(i % 12)),
                          i % 9 ? QVariant() : QVariant(QStringLiteral("Arrived late; to dance last in the Fling")),
                          i % 3 ? QStringLiteral("Badenoch Club") : QStringLiteral("Strathspey Club"),
                          i % 4 == 3 ? QVariant() : QVariant(i % 4 == 2 ? 0 : 1)})
                .run();
        }
        // Eight graded dances, and four dances each for the premiership and the championship; the
        // last argument is the number of overall prizes.
        addEvent(kGraded, QStringLiteral("G"), {1, 2, 3, 4, 6, 7, 8, 16}, 6);
        addEvent(kPremiership, QStringLiteral("PS"), {1, 2, 5, 9}, 6);
        addEvent(kChampionship, QStringLiteral("C"), {1, 2, 3, 4}, 24);
        // Long dance titles are cut to a whole-word sixty, then to at most fifty characters and
        // trimmed.
        const char *const danceNames[] = {"The Highland Fling as Danced at the Northern Meeting",
                                          "Ghillie Callum or the Sword Dance over Crossed Blades",
                                          "Seann Truibhas with the Slow and Quick Time Steps",
                                          "The Reel of Tulloch with its Highland Reel Setting"};
        for (int k = 0; k < 4; ++k)
            d.exec(QStringLiteral("INSERT INTO championship_dance_names (competition_id, group_id, dance_id, name) "
                                  "VALUES (?, ?, ?, ?)"),
                   {comp, kChampionship, k + 1, sixty(QString::fromLatin1(danceNames[k])).left(50).trimmed()});

        // Graded marks in half points over fifty steps: three dancers share
        // each mark, so places tie down the list.
        tr::Statement graded(d, QStringLiteral("INSERT INTO comp_judges_results (competition_id, group_id, dance_id, "
                                               "competitor_id, points_awarded1) VALUES (?, ?, ?, ?, ?)"));
        // Marks are 70 + 0.5 * ((i * 11 + (i * dance) % 3) % 50), from 70 to 94.5. For i = 1 and
        // dance 1: (11 + 1) % 50 = 12, giving 76.
        for (int dance : {1, 2, 3, 4, 6, 7, 8, 16})
            for (int i = 0; i < kDancers; ++i) {
                graded.reset();
                graded.bindAll({comp, kGraded, dance, kFirstNumber + i, 70 + 0.5 * ((i * 11 + (i * dance) % 3) % 50)})
                    .run();
            }
        // Three judges, each with a judge of their own per dance; marks in
        // half points, and a few dancers disqualified.
        tr::Statement judge(d, QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, ?, ?)"));
        // Seats each new judge as result_no 1 to 3 of one event's dance.
        tr::Statement seat(d, QStringLiteral("INSERT INTO judges_results_judges (competition_id, group_id, dance_id, "
                                             "result_no, judge_id) VALUES (?, ?, ?, ?, ?)"));
        tr::Statement marks(d, QStringLiteral("INSERT INTO judges_results (competition_id, group_id, dance_id, "
                                              "competitor_id, points_awarded1, points_awarded2, points_awarded3) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        // The premiership and the championship get the same judging setup, each with its own
        // dances.
        for (const auto &[event, dances] : {std::pair{kPremiership, std::vector<int>{1, 2, 5, 9}},
                                            std::pair{kChampionship, std::vector<int>{1, 2, 3, 4}}}) {
            // Twelve judges per event, numbered k * 3 + j from 1 to 12 in their surnames. Each
            // judge row is inserted just before its seat, because the seat takes lastInsertId.
            for (size_t k = 0; k < dances.size(); ++k)
                for (int j = 1; j <= 3; ++j) {
                    judge.reset();
                    judge.bindAll({comp, QStringLiteral("Marie-Catherine Elspeth"),
                                   QStringLiteral("Cunninghame-Grahame-Buchanan of Kilmarnock %1").arg(k * 3 + j)})
                        .run();
                    seat.reset();
                    seat.bindAll({comp, event, dances[k], j, d.lastInsertId()}).run();
                }
            for (int dance : dances)
                for (int i = 0; i < kDancers; ++i) {
                    // The judges mostly agree, as judges do.
                    const int standard = (i * 11 + dance * 7) % 40;
                    QVariantList m;
                    for (int j = 1; j <= 3; ++j)
                        m << (i % 37 == j ? QVariant(-1) : QVariant(60 + 0.5 * ((standard + (i + j) % 3) % 40)));
                    marks.reset();
                    marks.bindAll({comp, event, dance, kFirstNumber + i, m[0], m[1], m[2]}).run();
                }
        }
        tx.commit();
        // The graded recalculation takes a progress argument, and this one reports nothing.
        tr::scrut::NoProgress none;
        tr::scrut::graded::Recalculate_Event(d, comp, kGraded, none);
        tr::scrut::threejudge::Recalculate_Event(d, comp, kPremiership);
        tr::scrut::threejudge::Recalculate_Event(d, comp, kChampionship);

        // A trophy over every event and dance, for one club's dancers.
        d.exec(QStringLiteral("INSERT INTO custom_reports (competition_id, name) VALUES (?, ?)"),
               {comp, sixty(QStringLiteral("The Lady Margaret Farquharson Memorial Quaich for Highland Dancing"))});
        // The trophy's id ties its event, dance and value rows below to it.
        trophy = int(d.lastInsertId());
        // The trophy covers all three events, dances 1, 2, 3, 4, 5 and 9, and only Badenoch Club
        // dancers.
        for (const QString &event : {kGraded, kPremiership, kChampionship})
            d.exec(QStringLiteral("INSERT INTO custom_reports_groups (id, group_id) VALUES (?, ?)"), {trophy, event});
        for (int dance : {1, 2, 3, 4, 5, 9})
            d.exec(QStringLiteral("INSERT INTO custom_reports_dances (id, dance_id) VALUES (?, ?)"), {trophy, dance});
        d.exec(QStringLiteral("INSERT INTO custom_reports_fields (id, fvalue) VALUES (?, 'Badenoch Club')"), {trophy});
    }

public:
    using TempDb::db;

    // Adds one event: its age-group row, its category's dances, and an entry for every dancer.
    void addEvent(const QString &code, const QString &category, const std::vector<int> &dances, int overallPrizes) {
        // The age group name is a long text with the code at the end, cut to sixty; prize count 6
        // and split overalls 'Y' are fixed for every event here.
        db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                                 "no_prizes, split_overalls, no_overall_prizes, championship_title, "
                                 "championship_type) VALUES (?, ?, ?, ?, 6, 'Y', ?, ?, 'O')"),
                  {comp, sixty(QStringLiteral("Under 14 Years Girls and Boys Open to All Comers ") + code), code,
                   category, overallPrizes,
                   QStringLiteral("Highland Premiership of Strathspey and Badenoch")});
        // Dances are ordered 1, 2, 3... in the order given. INSERT OR IGNORE keeps any row the
        // category already has.
        int order = 1;
        for (int dance : dances)
            db().exec(QStringLiteral("INSERT OR IGNORE INTO category_dances (competition_id, category_id, dance_id, "
                                     "orderby) VALUES (?, ?, ?, ?)"),
                      {comp, category, dance, order++});
        // All 150 dancers are entered in each event.
        for (int i = 0; i < kDancers; ++i)
            db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                     "VALUES (?, ?, ?)"),
                      {comp, kFirstNumber + i, code});
    }

    // The event as a three-judge window lists it, with judges' placings shown.
    prem::ReportEvent threeJudgeEvent(const QString &code, const std::array<int, 4> &dances, int overallPrizes) {
        // The event as the three-judge reports take it, with judges' points and addresses both
        // switched on, the widest form of those sheets.
        prem::ReportEvent e;
        e.competitionId = comp;
        e.competitionName = competitionName;
        e.eventCode = code;
        e.eventText = eventText(code);
        e.danceIds = dances;
        // Load_Dance_Names fills e.danceNames in place.
        tr::scrut::threejudge::Load_Dance_Names(db(), comp, code, e.danceNames);
        e.overallPrizes = overallPrizes;
        e.judgesPoints = true;
        e.showAddress = true;
        e.machineName = kMachine;
        return e;
    }

    QString eventText(const QString &code) {
        // The event's text is its age group and its championship title, joined by a blank.
        return db().scalar(QStringLiteral("SELECT age_group || ' ' || championship_title FROM age_groups "
                                          "WHERE competition_id = ? AND competition_group_id = ?"),
                           {comp, code})
            .toString();
    }

    // Set in SetUp; the sheet fill functions read them through the fixture.
    int comp = 0;
    int trophy = 0;
    QString competitionName;
};

// One sheet: the caption of its preview window, whether it ends each page
// with the "Printed: " line, and how a window fills it.
// `entries`: how many dancers it names at least, each as one entry from the
// number on (0: its numbers stand in a column of their own).
struct Sheet {
    // Used as the trace label and as the PDF file name.
    const char *name;
    // Must equal the title the filled report gives.
    QString title;
    bool footer;
    // The lowest number of dancer entries expected, checked with expectEveryEntryWhole; 0 skips
    // that check.
    int entries;
    // Builds the filled report from the fixture's database.
    std::function<Report(Sheets &)> fill;
};

// Everything the renderer drew of one label (all its pieces, every page), and
// what it was given, both without white space: nothing lost, nothing twice.
QString squeezed(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }

// Label pieces are grouped by section and name, case-folded so both sides match. Whitespace is
// removed because wrapping and page breaks change it, while the characters themselves must all be
// there once.
void expectEveryCaptionWhole(const Report &report, const std::vector<Page> &pages) {
    // What a label shows on each page, and on all of them together.
    std::map<QString, std::vector<QString>> perPage;
    std::map<QString, QString> shown;
    for (size_t p = 0; p < pages.size(); ++p)
        for (const PlacedItem &item : pages[p].items) {
            // The key is built the same way as the one from the report's sections below, so the
            // two can be compared.
            const QString key = (item.section + QLatin1Char('.') + item.name).toCaseFolded();
            const QString text = squeezed(item.lines.join(QString()));
            // The resize makes room for every page the first time a label is seen and changes
            // nothing after that.
            perPage[key].resize(pages.size());
            perPage[key][p] += text;
            shown[key] += text;
        }
    // Only visible sections are checked, because hidden ones are not drawn.
    for (const Section &section : report.sections()) {
        if (!section.visible)
            continue;
        // The page footer, and the page header over rows, stand on every page.
        const bool everyPage = section.kind == SectionKind::PageFooter ||
                               (section.kind == SectionKind::PageHeader && !report.rows().empty());
        for (const Control &c : section.controls) {
            if (c.kind != Kind::Label)
                continue;
            const QString key = (section.name + QLatin1Char('.') + c.name).toCaseFolded();
            QString given;
            // A detail label repeats once for each row, so the text it was given is its field from
            // every row, joined in row order. A row without the field adds nothing.
            if (section.kind == SectionKind::Detail)
                for (const DetailRow &row : report.rows())
                    given += row.count(c.field) ? row.at(c.field) : QString();
            else
                given = c.caption;
            // A label on every page must show its whole text on each page. A label that was never
            // drawn reads as empty there, which fails unless its text is empty too.
            if (everyPage)
                for (size_t p = 0; p < pages.size(); ++p)
                    EXPECT_EQ(perPage[key].empty() ? QString() : perPage[key][p], squeezed(given))
                        << key.toStdString() << " on page " << p + 1;
            else
                EXPECT_EQ(shown[key], squeezed(given)) << key.toStdString();
        }
    }
}

// Every line the renderer drew is in the text pdftotext reads from that page.
void expectEveryLineInThePdf(const std::vector<Page> &pages, const QStringList &pdfPages) {
    // The first five misses are reported in detail; the final count catches the rest.
    int missing = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        QStringList lines;
        // value() gives an empty string when pdftotext read fewer pages than were drawn.
        for (const QString &l : pdfPages.value(qsizetype(p)).split(QLatin1Char('\n')))
            lines << l.simplified();
        for (const TextBox &box : textBoxes(pages[p])) {
            // Each drawn line must appear inside some line of that page's PDF text, both with runs
            // of whitespace reduced to single blanks.
            const QString drawn = box.item->lines[box.line].simplified();
            if (std::none_of(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(drawn); }) &&
                ++missing <= 5)
                ADD_FAILURE() << "page " << p + 1 << ", " << box.item->name.toStdString() << ": \""
                              << drawn.toStdString() << "\" is not in the PDF";
        }
    }
    EXPECT_EQ(missing, 0);
}

// Texts side by side keep at least this far apart, so that they don't run together.
constexpr double kGap = 30;

// A strict overlap test with half a unit of tolerance. If a's right edge is at 100 and b's left
// edge is at 99.6, then 99.6 < 99.5 fails, so touching boxes do not count.
bool overlap(const QRectF &a, const QRectF &b) {
    constexpr double e = 0.5;
    return a.left() < b.right() - e && b.left() < a.right() - e && a.top() < b.bottom() - e && b.top() < a.bottom() - e;
}

// No text is drawn over (or runs into) other text, a rule, a frame or a picture; all of it
// stands on the paper above the page footer, the footer's own in it.
void expectNothingDrawnOverAnything(const Report &report, const std::vector<Page> &pages) {
    // Names of footer sections, so footer text can be held to the footer's own part of the page.
    QStringList footerSections;
    for (const Section &s : report.sections())
        if (s.kind == SectionKind::PageFooter)
            footerSections << s.name;
    // The footer starts at the page height minus the bottom margin minus the heights of all
    // visible footer sections.
    const double footerTop = kA4Twips.height() - report.layout().marginBottom -
                             [&] {
                                 double h = 0;
                                 for (const Section &s : report.sections())
                                     if (s.visible && s.kind == SectionKind::PageFooter)
                                         h += s.height;
                                 return h;
                             }();
    // Only the first five faults are reported, and the total is checked at the end.
    int faults = 0;
    const auto fault = [&](size_t page, const std::string &what) {
        if (++faults <= 5)
            ADD_FAILURE() << "page " << page + 1 << ": " << what;
    };
    for (size_t p = 0; p < pages.size(); ++p) {
        const std::vector<TextBox> boxes = textBoxes(pages[p]);
        for (size_t i = 0; i < boxes.size(); ++i) {
            const TextBox &a = boxes[i];
            const std::string name = a.item->name.toStdString() + " \"" + a.item->lines[a.line].toStdString() + "\"";
            const bool inFooter = footerSections.contains(a.item->section);
            // Every text must lie within the page width and below the top margin. Body text must
            // end above footerTop, and footer text must start below it.
            if (a.rect.left() < -0.5 || a.rect.right() > kA4Twips.width() + 0.5 ||
                a.rect.top() < report.layout().marginTop - 0.5 ||
                (inFooter ? a.rect.top() < footerTop - 0.5 : a.rect.bottom() > footerTop + 0.5))
                fault(p, name + " stands outside its room on the page");
            // Each pair is tested once, with the first box widened by kGap on both sides. Lines of
            // the same item are skipped, so a wrapped label's own lines may stand close together.
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (boxes[j].item != a.item && overlap(a.rect.adjusted(-kGap, 0, kGap, 0), boxes[j].rect))
                    fault(p, name + " overlaps or runs into " + boxes[j].item->name.toStdString());
            // Anything that is not a label, and any label with a border, counts as a shape: no
            // text may overlap it, with no widening.
            for (const PlacedItem &shape : pages[p].items)
                if (&shape != a.item && (shape.kind != Kind::Label || shape.border) && overlap(a.rect, shape.rect))
                    fault(p, name + " is drawn over " + shape.name.toStdString());
        }
    }
    EXPECT_EQ(faults, 0);
}

// The "Printed: " line closes every page and stands nowhere else.
void expectFooterOnEveryPage(bool footer, const std::vector<Page> &pages, const QStringList &pdfPages) {
    const QString printed = QStringLiteral("Printed: ");
    for (qsizetype p = 0; p < pdfPages.size(); ++p) {
        const QString &text = pdfPages[p];
        // With a footer, "Printed: " appears once per page; without one, it appears nowhere.
        EXPECT_EQ(text.count(printed), footer ? 1 : 0) << "page " << p + 1;
        if (!footer)
            continue;
        // Pages are indexed alongside the PDF pages, which holds because the test checks
        // beforehand that the page counts match.
        EXPECT_EQ(pages[size_t(p)].find(QStringLiteral("Footer")).size(), 1u) << "page " << p + 1;
        // Trimming keeps trailing blank lines from hiding the page's real last line.
        const QStringList lines = text.trimmed().split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.back().contains(printed)) << "page " << p + 1 << " ends with: " << lines.back().toStdString();
    }
}

// Text as read: white space as single blanks, none after a hyphen (a line
// may end after one).
QString reading(const QString &text) {
    // "Macdonald-\nFitzgerald" becomes "Macdonald- Fitzgerald" and then "Macdonald-Fitzgerald", so
    // a name broken after a hyphen reads as one word again.
    return text.simplified().replace(QStringLiteral("- "), QStringLiteral("-"));
}

// Every dancer the PDF names is printed whole, each word of the entry in
// order and none cut: from the number on, the whole name, and after a comma
// the whole town, though the entry wraps in its column. `drawn` is the PDF's
// text in drawing order, so a wrapped entry reads on. Returns how many
// entries it found.
int expectEveryEntryWhole(const QString &drawn) {
    const QString text = reading(drawn);
    int entries = 0, faults = 0;
    for (int i = 0; i < kDancers; ++i) {
        const QString number = QString::number(kFirstNumber + i);
        const QString name = reading(number + QLatin1Char(' ') + dancerForename(i) + QLatin1Char(' ') + dancerSurname(i));
        const QString withTown = reading(name + QStringLiteral(", ") + town(i));
        // The lookbehind stops a match from starting inside a longer run of digits.
        const QRegularExpression head(QStringLiteral("(?<![0-9])") +
                                      QRegularExpression::escape(reading(number + QLatin1Char(' ') + dancerForename(i))));
        // Every place the number and forename appear counts as one entry, so a sheet that names a
        // dancer twice counts twice.
        for (auto it = head.globalMatch(text); it.hasNext();) {
            const qsizetype at = it.next().capturedStart();
            ++entries;
            // The window from the match is long enough for the name, the town and a few characters
            // more.
            const QString shown = text.mid(at, withTown.size() + 10);
            // When a comma follows the whole name, the entry must carry the whole town after it;
            // otherwise the whole name alone is enough.
            const bool townFollows = shown.startsWith(name) && text.mid(at + name.size()).startsWith(QLatin1Char(','));
            if (!shown.startsWith(townFollows ? withTown : name) && ++faults <= 5)
                ADD_FAILURE() << "entry of " << number.toStdString() << " is not whole: \"" << shown.toStdString()
                              << "\"";
        }
    }
    EXPECT_EQ(faults, 0);
    return entries;
}

void expectLiberationFonts(const QString &pdf) {
    // pdffonts prints two header lines and then one line per font, and every font line must name
    // Liberation.
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {pdf});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList rows = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // At least one font line must exist; an ASSERT here leaves this function early.
    ASSERT_GT(rows.size(), 2);
    for (qsizetype i = 2; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i].contains(QStringLiteral("Liberation"))) << rows[i].toStdString();
}

} // namespace

TEST_F(Sheets, EverySheetShowsEveryLineWithNothingDrawnOverAnything) {
    namespace graded = tr::scrut::graded;
    namespace champ = tr::scrut::championship;
    namespace pub = tr::publishing;

    // The graded competition report of the graded event.
    const auto competition = [](Sheets &s) {
        Report r(graded::Competition_Report_Layout());
        graded::Fill_Competition_Report(s.db(), r,
                                        {s.comp, kGraded, s.competitionName, s.eventText(kGraded),
                                         QStringLiteral("Y"), 0, kMachine});
        return r;
    };
    // Call-back sheets for either kind of event; threeJudge picks the three-judge form.
    const auto callbacks = [](const QString &event, bool threeJudge) {
        return [event, threeJudge](Sheets &s) {
            Report r(graded::Callback_Report_Layout());
            graded::Fill_Callback_Report(
                s.db(), r, {s.comp, event, s.competitionName, s.eventText(event), threeJudge, kMachine});
            return r;
        };
    };
    // Builds a fill for the premiership from a layout function and a fill function, using the same
    // four dances and six overall prizes as the event set up.
    const auto premiership = [](auto layout, auto fill) {
        return [layout, fill](Sheets &s) {
            Report r(layout());
            fill(r, s.db(), s.threeJudgeEvent(kPremiership, {1, 2, 5, 9}, 6));
            return r;
        };
    };
    // The same for the championship, with its four dances and 24 overall prizes.
    const auto championship = [](auto layout, auto fill) {
        return [layout, fill](Sheets &s) {
            Report r(layout());
            fill(r, s.db(), s.threeJudgeEvent(kChampionship, {1, 2, 3, 4}, 24));
            return r;
        };
    };
    // A differences result is put together directly rather than read from a comparison. judgesRow
    // selects the form for a judge's placing rather than the one for a dance result.
    const auto differences = [](bool judgesRow) {
        return [judgesRow](Sheets &s) {
            tr::crosscheck::CompareResult result;
            result.outcome = tr::crosscheck::CompareResult::Outcome::Differ;
            result.judgesRow = judgesRow;
            // The time is fixed, so the sheet comes out the same on every run.
            result.peerWritten = QDateTime(QDate(2026, 11, 14), QTime(14, 5, 9));
            result.local = {QStringLiteral("Strathspey and Highland Reel"), QStringLiteral("217"),
                            QStringLiteral("2="), QStringLiteral("3")};
            result.remote = {QStringLiteral("Flora MacDonald's Fancy"), QStringLiteral("250"), QStringLiteral("11"),
                             QStringLiteral("2")};
            Report r(tr::crosscheck::Differences_Report_Layout());
            tr::crosscheck::Fill_Differences_Report(s.db(), r, result,
                                                  {s.comp, s.competitionName, s.eventText(kGraded), kMachine});
            return r;
        };
    };

    // An entries value of 0 marks sheets whose numbers stand in a column of their own, so the
    // whole-entry check is skipped for them.
    const Sheet sheets[] = {
        {"competition report", QStringLiteral("Competition Report"), true, 66, competition},
        {"graded call-back sheet", QStringLiteral("Call-Back Sheet"), true, 0, callbacks(kGraded, false)},
        {"premiership call-back sheet", QStringLiteral("Call-Back Sheet"), true, 0, callbacks(kPremiership, true)},
        {"premiership result sheet", QStringLiteral("Championship Report"), true, 77,
         premiership(prem::Result_Sheet_Layout, prem::Fill_Championship_Report)},
        {"championship result sheet", QStringLiteral("Championship Report"), true, 75,
         championship(prem::Result_Sheet_Layout, champ::Fill_Championship_Result_Sheet)},
        {"results return form", QStringLiteral("SOBHD Championship Report"), false, 0,
         premiership(prem::Return_Form_Layout, prem::Fill_SOBHD_Report)},
        {"premiership judges' results", QStringLiteral("Judges Results"), false, 59,
         premiership(prem::Judges_Report_Layout,
                     [](Report &r, tr::Database &d, const prem::ReportEvent &e) { prem::Fill_Judges_Report(r, d, e); })},
        {"championship judges' results", QStringLiteral("Judges Results"), false, 58,
         championship(prem::Judges_Report_Layout, champ::Fill_Judges_Report)},
        {"top ten", QStringLiteral("Top 10 Dancers"), true, 17,
         championship(prem::Top_Ten_Layout, prem::Fill_Top_Ten_Report)},
        {"line-up sheet", QStringLiteral("Line up sheet"), true, 150,
         [](Sheets &s) {
             Report r(pub::lineupSheetLayout());
             pub::fillLineupSheet(r, s.db(), s.comp, s.competitionName, {kGraded, s.eventText(kGraded)});
             return r;
         }},
        {"overall trophy", QStringLiteral("Overall Trophy"), true, 10,
         [](Sheets &s) {
             Report r(pub::overallTrophyLayout());
             pub::fillOverallTrophy(r, s.db(), s.comp, s.trophy,
                                    sixty(QStringLiteral("The Lady Margaret Farquharson Memorial Quaich for Highland")),
                                    {s.competitionName, QStringLiteral("Saturday 14 November 2026")});
             return r;
         }},
        {"teachers' trophy", QStringLiteral("Teachers Trophy"), false, 0,
         [](Sheets &s) {
             Report r(pub::teachersTrophyLayout());
             pub::fillTeachersTrophy(r, s.db(), s.comp, {s.competitionName, QStringLiteral("Saturday 14 November 2026")});
             return r;
         }},
        {"differences of a dance result", QStringLiteral("Result Checker"), true, 0, differences(false)},
        {"differences of a judge's placing", QStringLiteral("Result Checker"), true, 0, differences(true)},
    };

    // TALLYREEL_SHEETS names a folder to keep the PDFs in, to look at them.
    QTemporaryDir temp;
    // Without the variable, the PDFs go to a temporary folder that is removed when the test ends.
    const QString folder = qEnvironmentVariableIsSet("TALLYREEL_SHEETS") ? qEnvironmentVariable("TALLYREEL_SHEETS")
                                                                         : temp.path();
    for (const Sheet &sheet : sheets) {
        // Every failure below is labelled with the sheet's name.
        SCOPED_TRACE(sheet.name);
        const Report report = sheet.fill(*this);
        EXPECT_EQ(report.title(), sheet.title);
        // The page list from paginate drives every check after it; the PDF must have exactly as
        // many pages.
        const std::vector<Page> pages = paginate(report);
        const QString pdf = folder + QLatin1Char('/') + QString::fromLatin1(sheet.name) + QStringLiteral(".pdf");
        renderPdf(report, pdf);
        const QStringList pdfPages = trtest::pdfPages(pdf);
        // An ASSERT ends the whole test, so the remaining sheets are not checked after a
        // page-count mismatch.
        ASSERT_EQ(pdfPages.size(), qsizetype(pages.size()));

        expectEveryCaptionWhole(report, pages);
        expectEveryLineInThePdf(pages, pdfPages);
        expectNothingDrawnOverAnything(report, pages);
        expectFooterOnEveryPage(sheet.footer, pages, pdfPages);
        expectLiberationFonts(pdf);
        if (sheet.entries > 0) {
            // Only sheets that name dancers with their number in the entry are checked here, and
            // only for at least the given number of entries.
            EXPECT_GE(expectEveryEntryWhole(trtest::pdfTextAsDrawn(pdf)), sheet.entries);
        }
    }
}
