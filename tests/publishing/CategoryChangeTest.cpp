// A change of what a placing depends on reaches every result at once: right
// after a dance is taken out, put in or replaced, an event is given another
// category or other placing settings in the Events window, or a dancer is
// deleted or taken out of an event in the Competitors window, what the
// results pages, the results site, the trophy standings, Top 10, the events'
// sheets and the cross-check file show is what they show once the event is
// chosen again and scrutineered; a premiership left with three dances is not
// placed.
#include "GradedFixture.h"
#include "PublishingFixture.h"
#include "SetupFixtures.h"

#include "app/EventKind.h"
#include "crosscheck/CompareFile.h"
#include "entries/forms/CompetitorsWindow.h"
#include "platform/Report.h"
#include "publishing/HtmlResults.h"
#include "publishing/ResultsSite.h"
#include "publishing/TrophyReports.h"
#include "scrutineer/EventDances.h"
#include "scrutineer/EventTotals.h"
#include "scrutineer/Progress.h"
#include "scrutineer/graded/GradedReports.h"
#include "scrutineer/graded/MarksEntry.h"
#include "scrutineer/premiership/PremiershipEvent.h"
#include "scrutineer/premiership/PremiershipReports.h"
#include "scrutineer/threejudge/ThreeJudge.h"
#include "setup/AgeGroups.h"
#include "setup/Categories.h"
#include "setup/Dances.h"
#include "setup/Wizard.h"
#include "setup/forms/EventsWindow.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

namespace graded = tr::scrut::graded;
namespace prem = tr::scrut::premiership;
namespace tj = tr::scrut::threejudge;

// The two events' codes, stored as competition_group_id in age_groups and used as group_id
// wherever entries, marks and placings are kept.
const QString kGraded = QStringLiteral("G1");
const QString kPremiership = QStringLiteral("P1");
// The categories the two events point at; both start with dances 1 to 4, and "PS" is the one the
// premiership tests turn to "ps" and expect still to be read as a premiership.
const QString kGradedCategory = QStringLiteral("G");
const QString kPremCategory = QStringLiteral("PS");
// Dance 6 was each event's before: it holds marks of its own.
const std::vector<int> kMarkedDances = {1, 2, 3, 4, 6};

// A competition with one graded and one premiership event, six dancers in each, marks in five
// dances, a trophy over both events, and placings already worked out, so every test starts from
// published results it can snapshot and compare.
class CategoryChange : public trtest::AppDb {
protected:
    // The competition is added and the app's current-competition globals are set before anything
    // reads them; TearDown clears them again through Reset_State.
    void SetUp() override {
        AppDb::SetUp();
        comp = trtest::addCompetition(db(), QStringLiteral("Cowal"), QStringLiteral("01/06/2026"));
        tr::app::Current_Competition_Id = qint16(comp);
        tr::app::Current_Competition_Name = QStringLiteral("Cowal");
        // Under 12 holds the graded category and no championship title, Open holds PS and the
        // PREMIERSHIP title; both give six prizes and six overall prizes, keep Highland and
        // National together, order dancers by 'A' and include the fling.
        db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                                 "no_prizes, split_overalls, no_overall_prizes, dancer_order, inc_t_fling, "
                                 "championship_title) VALUES (?, 'Under 12', ?, ?, 6, 'N', 6, 'A', 'Y', NULL), "
                                 "(?, 'Open', ?, ?, 6, 'N', 6, 'A', 'Y', 'PREMIERSHIP')"),
                  {comp, kGraded, kGradedCategory, comp, kPremiership, kPremCategory});
        // Dance 6 is marked below but left out of both categories, so a step can put it in and
        // find marks already there.
        pubtest::addCategory(db(), comp, kGradedCategory, {1, 2, 3, 4});
        pubtest::addCategory(db(), comp, kPremCategory, {1, 2, 3, 4});
        // Graded dancers 101 to 106: odd numbers go to Ann Bell, even ones to Don Muir.
        for (int n = 101; n <= 106; ++n)
            enter(n, kGraded, n % 2 ? "Ann Bell" : "Don Muir");
        // Premiership dancers 111 to 116: a number divisible by 3 (111 and 114) goes to Iona Ross,
        // the rest to Ann Bell, so Iona Ross teaches only premiership dancers.
        for (int n = 111; n <= 116; ++n)
            enter(n, kPremiership, n % 3 ? "Ann Bell" : "Iona Ross");
        // Each dance orders the dancers its own way, so a dance in or out
        // moves the totals.
        for (int dance : kMarkedDances)
            for (int k = 1; k <= 6; ++k) {
                // For dance 1 the marks of k = 1..6 come out 72, 87, 60, 75, 90, 63; for dance 2,
                // k = 1 gives (3 + 2) % 6 = 5, so 50 + 35 + 1 = 86, and k = 2 gives 66, so the
                // order changes from dance to dance.
                const int mark = 50 + ((k * (dance + 1) + dance) % 6) * 7 + k;
                // Graded dancer 100 + k gets the mark as set by the graded helper.
                trtest::graded::setMark(db(), comp, kGraded, dance, 100 + k, mark);
                // Premiership dancer 110 + k gets three judges' points from the same mark: for
                // dance 1 and k = 1 that is 72, 71 and 73.
                db().exec(QStringLiteral("INSERT INTO judges_results (competition_id, group_id, dance_id, "
                                         "competitor_id, points_awarded1, points_awarded2, points_awarded3) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          {comp, kPremiership, dance, 110 + k, mark, mark - (k % 3), mark + (dance % 2)});
            }
        // The trophy counts both events over all five marked dances, dance 6 included.
        trophy = pubtest::addTrophy(db(), comp, QStringLiteral("Overall"), {kGraded, kPremiership}, kMarkedDances);
        // Placings are worked out once here, so the first snapshot of every test already shows
        // results.
        chooseAgainAndScrutineer();
    }

    // Globals cleared before the database fixture goes, so no later test sees this competition as
    // current.
    void TearDown() override {
        tr::app::Reset_State();
        AppDb::TearDown();
    }

    // The entry is written in both places the Competitors window keeps it: the dancer's first
    // event column and a competitor_groups row.
    void enter(int number, const QString &event, const char *teacher) {
        pubtest::addDancer(db(), comp, {number, QStringLiteral("Dancer"), QStringLiteral("No %1").arg(number),
                                        QString::fromLatin1(teacher), {}});
        // As the Competitors window stores an entry: its column and its row.
        db().exec(QStringLiteral("UPDATE competitors SET group_id1 = ? WHERE competition_id = ? AND competitor_id = ?"),
                  {event, comp, number});
        // The competitor_groups row is what inCompetitorsWindow later checks is gone.
        db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                                 "VALUES (?, ?, ?)"),
                  {comp, number, event});
    }

    tr::app::EventKind kindOf(const QString &event) {
        // An event with no category row is looked up with an empty category.
        return tr::app::Event_Kind(tr::scrut::Event_Category(db(), comp, event).value_or(QString()));
    }

    // What the windows do when each event is chosen in the window of its kind
    // and its first dance scrutineered; a premiership without four dances is
    // refused.
    void chooseAgainAndScrutineer() {
        tr::scrut::NoProgress none;
        // Each event is redone the way its own window would; which window depends on the category
        // the event has now, so a moved event is redone by the other kind.
        for (const QString &event : {kGraded, kPremiership}) {
            // A graded event is loaded, then placed and totalled from its first dance; one with no
            // dances left is skipped.
            if (kindOf(event) == tr::app::EventKind::Graded) {
                const graded::LoadedEvent g = graded::Load_Event(db(), comp, event, none);
                if (!g.dances.empty())
                    graded::Place_And_Total(db(), comp, event, g.dances.front().id);
                continue;
            }
            // A premiership without exactly kPremiershipDances dances is refused, so nothing here
            // recalculates it; whatever stays published for it must already come from the change
            // itself.
            if (prem::Event_Dance_Count(db(), comp, event) != prem::kPremiershipDances)
                continue;
            // Every dance is recalculated before placing and totalling from the first dance id, so
            // ids must be non-empty, which the four-dance check above ensures.
            const prem::LoadedEvent p = prem::Prepare_Event(db(), comp, event);
            const std::vector<int> ids = tr::scrut::Dance_Ids(p.dances);
            tj::Recalculate_Event(db(), comp, event, ids, none);
            tj::Place_And_Total(db(), comp, event, ids.front());
        }
    }

    // The Events window: `column` of the event `code` typed over, then Save.
    void saveEventCell(const QString &code, int column, const QString &text) {
        // Collects any message box the window shows instead of showing it; a save that raises one
        // fails the test with its text, and last() is only read when a box was shown, since the
        // streamed text is built only on failure.
        tr::gui::ScriptedMessages boxes;
        tr::setup::EventsWindow w;
        ASSERT_TRUE(w.load());
        tr::ui::GridEditor &g = *w.grid();
        // Rows are searched from 1; the last row whose code matches wins, and -1 left over means
        // the event is not in the grid.
        int row = -1;
        for (int r = 1; r < g.rows(); ++r)
            if (g.text(r, tr::setup::AgeGroupCol::Code) == code)
                row = r;
        ASSERT_GT(row, 0) << code.toStdString();
        g.setText(row, column, text);
        // Save must succeed with the changed cell.
        ASSERT_TRUE(w.saveClicked());
        EXPECT_TRUE(boxes.shown().empty()) << boxes.last()->text.toStdString();
    }

    // The Competitors window on the dancer `number`: her first event cell
    // emptied and saved, or the row deleted (Yes to the question).
    void inCompetitorsWindow(int number, bool deleteRow) {
        // Every question is answered Yes, so the delete confirmation goes through.
        tr::gui::ScriptedMessages boxes;
        boxes.setDefault(tr::gui::Answer::Yes);
        tr::entries::CompetitorsWindow w;
        w.show();
        ASSERT_TRUE(w.isLoaded());
        tr::ui::GridEditor &g = *w.grid();
        int row = -1;
        for (int r = 1; r < g.rows(); ++r)
            if (g.text(r, tr::entries::ColNumber) == QString::number(number))
                row = r;
        ASSERT_GT(row, 0) << number;
        if (deleteRow) {
            // The current cell is placed on the dancer's row first, as a user would click it
            // before Delete.
            g.setCurrent(row, tr::entries::ColSurname);
            w.deleteClicked();
            // Exactly one box: the delete question; any further message fails the test.
            ASSERT_EQ(boxes.shown().size(), 1u) << "only the question";
        } else {
            // The event cell is made current and then emptied, so the save sees the entry taken
            // out.
            g.setCurrent(row, tr::entries::ColGroup1);
            g.setText(row, tr::entries::ColGroup1, QString());
            ASSERT_TRUE(w.saveClicked());
            EXPECT_TRUE(boxes.shown().empty()) << boxes.last()->text.toStdString();
        }
        // Whether deleted or taken out, the dancer must end with no competitor_groups row in this
        // competition.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM competitor_groups WHERE competition_id = ? AND "
                                             "competitor_id = ?"),
                              {comp, number})
                      .toInt(),
                  0);
    }

    // Each file becomes its path below `folder`, ": " and its whole text; sorting makes the
    // listing order of the directory irrelevant when two snapshots are compared.
    static QStringList filesUnder(const QString &folder) {
        QStringList out;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            // A file that won't open fails the test but is still listed, with nothing read after
            // its name.
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            out << path.mid(folder.size()) + QStringLiteral(": ") + QString::fromUtf8(f.readAll());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // Every caption but the printing time.
    static QStringList captions(const tr::report::Report &report) {
        QStringList out;
        for (const auto &[name, text] : report.captions())
            if (!text.startsWith(QStringLiteral("Printed: ")))
                out << name + QStringLiteral("=") + text;
        return out;
    }

    // Fills the header a premiership window gives its reports; at most four dances are taken, and
    // a shorter list leaves the remaining slots as the struct starts them.
    tr::scrut::premiership::ReportEvent premiershipSheet(const QString &event = kPremiership) {
        tr::scrut::premiership::ReportEvent e;
        e.competitionId = comp;
        e.competitionName = QStringLiteral("Cowal");
        e.eventCode = event;
        e.eventText = QStringLiteral("Open Premiership");
        const std::vector<tr::scrut::EventDance> dances = tr::scrut::Dances_Of_Event(db(), comp, event);
        for (size_t k = 0; k < dances.size() && k < 4; ++k) {
            e.danceIds[k] = dances[k].id;
            e.danceNames[k] = dances[k].name;
        }
        e.machineName = QStringLiteral("pc");
        return e;
    }

    // Everything the readers show of the two events.
    QStringList published() {
        QStringList out;
        const tr::publishing::Competition c{comp, QStringLiteral("Cowal"), QStringLiteral("01/06/2026")};
        const auto letter = [] { return QLatin1Char('x'); };
        QTemporaryDir pages, site;
        tr::publishing::Write_Html_Results(db(), c, {kGraded, kPremiership}, pages.path(), letter);
        tr::publishing::Write_Results_Site(db(), c, {kGraded, kPremiership}, site.path(), letter);
        out << filesUnder(pages.path()) << filesUnder(site.path());
        // Trophy lines begin with the standing's name, which is how the premiership test finds
        // dancers by number.
        for (const auto &l : tr::publishing::overallTrophyStandings(db(), comp, trophy))
            out << QStringLiteral("overall trophy: %1 %2").arg(l.who).arg(l.points);
        for (const auto &l : tr::publishing::teachersTrophyStandings(db(), comp))
            out << QStringLiteral("teachers trophy: %1 %2").arg(l.who).arg(l.points);

        // Each event's sheets and cross-check file as the window of its kind prints and writes them.
        for (const QString &event : {kGraded, kPremiership}) {
            if (kindOf(event) == tr::app::EventKind::Graded) {
                tr::report::Report gradedSheet(graded::Competition_Report_Layout());
                graded::Fill_Competition_Report(db(), gradedSheet,
                                                {comp, event, QStringLiteral("Cowal"), QStringLiteral("Under 12"),
                                                 QStringLiteral("N"), 0, QStringLiteral("pc")});
                out << captions(gradedSheet);
                out << tr::crosscheck::Compare_File_Lines(db(), tr::crosscheck::CheckKind::Graded, comp, event);
                continue;
            }
            tr::report::Report resultSheet(prem::Result_Sheet_Layout());
            prem::Fill_Championship_Report(resultSheet, db(), premiershipSheet(event));
            out << captions(resultSheet);
            tr::report::Report topTen(prem::Top_Ten_Layout());
            prem::Fill_Top_Ten_Report(topTen, db(), premiershipSheet(event));
            out << captions(topTen);
            out << tr::crosscheck::Compare_File_Lines(db(), tr::crosscheck::CheckKind::ThreeJudge, comp, event);
        }
        return out;
    }

    // Both mark tables, ordered on their first four columns, so the same rows compare equal
    // whatever order they were written in.
    QStringList marks() {
        return trtest::graded::lines(db(), QStringLiteral("SELECT * FROM comp_judges_results ORDER BY 1, 2, 3, 4")) +
               trtest::graded::lines(db(), QStringLiteral("SELECT * FROM judges_results ORDER BY 1, 2, 3, 4"));
    }

    // The event's placings counted over every results table both kinds write, tie_break included;
    // zero means nothing placed it.
    int placings(const QString &event) {
        int n = 0;
        for (const char *table : {"dance_results", "overall_dance_results", "overall_results", "highland_results",
                                  "national_results", "tie_break"})
            n += db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE competition_id = ? AND group_id = ?")
                                 .arg(QLatin1String(table)),
                             {comp, event})
                     .toInt();
        return n;
    }

    // Set in SetUp from the competition and trophy added there.
    int comp = 0;
    int trophy = 0;
};

// One change of an event's dances: the listed dances taken out of `category`, then the listed ones
// put in, then `other` if set.
struct Step {
    const char *what;
    QString category;
    std::vector<int> out; // taken out first
    std::vector<int> in;  // then put in
    std::function<void()> other = {}; // or another change of the event's dances
};

// Each step must change what readers show, and choosing the event again and scrutineering must
// then show exactly that; marks must never move.
TEST_F(CategoryChange, EveryReaderShowsAtOnceWhatTheEventChosenAgainShows) {
    // A dance of the user's own, marked but in no category yet.
    const int own = int(tr::setup::insertDance(db(), QStringLiteral("Own Reel")));
    for (int k = 1; k <= 6; ++k)
        trtest::graded::setMark(db(), comp, kGraded, own, 100 + k, 60 + ((k * 5) % 6) * 4);
    // Taken once, after the user's dance is marked, so every later step, deleting that dance
    // included, must leave the same marks.
    const QStringList storedMarks = marks();
    // Steps build on one another: the graded category goes from 1–4 to 1, 2, 4, back to 1–4, then
    // 1, 2, 3, 6; the premiership goes to 1, 2, 3, 6, then three dances, then 1, 2, 3, 4.
    const Step steps[] = {
        {"graded: a dance taken out", kGradedCategory, {3}, {}},
        {"graded: the dance put back", kGradedCategory, {}, {3}},
        {"graded: a dance replaced", kGradedCategory, {4}, {6}},
        {"graded: a dance put in by the wizard", {}, {}, {},
         [&] { tr::setup::addWizardDance(db(), comp, kGradedCategory, 4, 5); }},
        {"graded: the user's dance put in", kGradedCategory, {}, {own}},
        {"graded: the user's dance deleted from the dance list", {}, {}, {},
         [&] { ASSERT_TRUE(tr::setup::deleteDance(db(), own)); }},
        {"premiership: a dance replaced", kPremCategory, {4}, {6}},
        {"premiership: left with three", kPremCategory, {6}, {}},
        {"premiership: four again", kPremCategory, {}, {4}},
        {"graded: the event moved to another category", {}, {}, {},
         [&] {
             // A new category K with dances 2 and 6, then the event's row saved with K, as the
             // Events window would send it.
             pubtest::addCategory(db(), comp, QStringLiteral("K"), {2, 6});
             QStringList row(tr::setup::AgeGroupCol::Count);
             row[tr::setup::AgeGroupCol::Name] = QStringLiteral("Under 12");
             row[tr::setup::AgeGroupCol::Code] = kGraded;
             row[tr::setup::AgeGroupCol::Category] = QStringLiteral("K");
             row[tr::setup::AgeGroupCol::Prizes] = QStringLiteral("6");
             row[tr::setup::AgeGroupCol::SplitOveralls] = QStringLiteral("N");
             row[tr::setup::AgeGroupCol::SplitAges] = QStringLiteral("N");
             row[tr::setup::AgeGroupCol::OverallPrizes] = QStringLiteral("6");
             row[tr::setup::AgeGroupCol::DancerOrder] = QStringLiteral("A");
             row[tr::setup::AgeGroupCol::IncTFling] = QStringLiteral("Y");
             // The row is updated by its group_id, looked up from the event code.
             const qint64 id = db().scalar(QStringLiteral("SELECT group_id FROM age_groups WHERE competition_id = ? "
                                                          "AND competition_group_id = ?"),
                                           {comp, kGraded})
                                   .toLongLong();
             tr::setup::updateAgeGroup(db(), comp, id, row);
         }},
        {"graded: its category deleted", {}, {}, {},
         [&] { ASSERT_TRUE(tr::setup::deleteCategory(db(), comp, QStringLiteral("K"))); }},
        {"graded: another category given the code its event kept", {}, {}, {},
         [&] {
             // X is renamed to K, the code the event still holds after K was deleted; the rename
             // must save.
             pubtest::addCategory(db(), comp, QStringLiteral("X"), {2, 6});
             ASSERT_EQ(tr::setup::updateCategory(db(), comp, QStringLiteral("X"), QStringLiteral("K"),
                                                 QStringLiteral("Kept")),
                       tr::setup::CategorySave::Saved);
         }},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        // Snapshot taken before each change, so it holds whatever the previous step and
        // rescutineering left.
        const QStringList before = published();
        for (int dance : s.out)
            ASSERT_TRUE(tr::setup::removeCategoryDance(db(), comp, s.category, dance));
        for (int dance : s.in)
            ASSERT_GE(tr::setup::addCategoryDance(db(), comp, s.category, dance), 0);
        if (s.other)
            s.other();
        const QStringList rightAfter = published();
        // A step with no visible effect fails here, so each step must matter to at least one
        // reader.
        EXPECT_NE(rightAfter, before) << "the change moves what is shown";
        chooseAgainAndScrutineer();
        // Scrutineering again must change nothing the readers show.
        EXPECT_EQ(rightAfter, published());
        EXPECT_EQ(marks(), storedMarks) << "a category change keeps every mark";
    }
}

TEST_F(CategoryChange, APremiershipLeftWithThreeDancesIsNotPlacedAnywhere) {
    // The premiership must be placed before the change for the zero below to mean anything.
    ASSERT_GT(placings(kPremiership), 0);
    // No scrutineering follows: the placings must be gone as soon as the dance is taken out.
    ASSERT_TRUE(tr::setup::removeCategoryDance(db(), comp, kPremCategory, 4));
    EXPECT_EQ(placings(kPremiership), 0) << "no placing claims a four-dance result";
    // The graded event's placings are untouched.
    EXPECT_GT(placings(kGraded), 0);
    const QString notPlaced = QString::fromLatin1(prem::kNotPlacedText);
    const QStringList shown = published();
    // Exactly three mentions of the not-placed text across pages, index and site.
    EXPECT_EQ(shown.filter(notPlaced).size(), 3) << "the event's page and the index, and the site's page";
    for (const QString &file : shown.filter(QStringLiteral("P1.htm: ")))
        EXPECT_TRUE(file.contains(notPlaced)) << file.toStdString();
    // None of 111 to 116 may stand in the overall trophy while their event is unplaced.
    for (const QString &line : shown.filter(QStringLiteral("trophy: ")))
        for (int n = 111; n <= 116; ++n)
            EXPECT_FALSE(line.startsWith(QStringLiteral("overall trophy: %1 ").arg(n))) << line.toStdString();
    // Iona Ross teaches only 111 and 114, so with the premiership unplaced she has no teachers'
    // trophy line.
    EXPECT_TRUE(shown.filter(QStringLiteral("teachers trophy: Iona Ross")).isEmpty())
        << "her dancers are all in the premiership";
}

// A file restored or edited elsewhere may hold a category's code in small
// letters: "ps" is a premiership to every reader, as it is to the totals.
TEST_F(CategoryChange, APremiershipStoredAsPsIsPublishedAsOne) {
    // The snapshot with the code stored as "PS", to compare against once it is stored as "ps".
    const QStringList asPS = published();
    // Both category tables and the event's own row change case, so nothing still holds "PS".
    for (const char *table : {"categories", "category_dances"})
        db().exec(QStringLiteral("UPDATE %1 SET category_id = 'ps' WHERE competition_id = ? AND category_id = 'PS'")
                      .arg(QLatin1String(table)),
                  {comp});
    db().exec(QStringLiteral("UPDATE age_groups SET category = 'ps' WHERE competition_id = ? AND category = 'PS'"),
              {comp});
    // The event's dances are still found under the lower-case code.
    ASSERT_EQ(tr::scrut::Dances_Of_Event(db(), comp, kPremiership).size(), 4u);
    chooseAgainAndScrutineer();
    const QStringList asPs = published();
    EXPECT_EQ(asPs, asPS) << "its page, judges' results, winner in the index, sheets and cross-check lines";
    EXPECT_FALSE(asPs.filter(QStringLiteral("<B>Premiership Results</B>")).isEmpty());
    // The cross-check file's name is built from the category, age group and title.
    EXPECT_EQ(tr::crosscheck::Compare_Event_Text(QStringLiteral("ps"), QStringLiteral("Open"),
                                                 QStringLiteral("PREMIERSHIP")),
              QStringLiteral("Open PREMIERSHIP"))
        << "its cross-check file is named as a premiership's";
    // Totalled outside its window as a premiership too: the placings stay those of its window.
    const int placed = placings(kPremiership);
    tr::scrut::Total_Event(db(), comp, kPremiership);
    EXPECT_EQ(published(), asPS);
    EXPECT_EQ(placings(kPremiership), placed);
}

// A change of an event's own row or of its entries, made through the
// Events or Competitors window's own save.
enum class Change {
    // Graded placings in overall, Highland and National tables must be cleared when the event
    // becomes a premiership.
    GradedMovedToPremiership,
    PremiershipMovedToGraded,
    FewerOverallPrizes,
    SplitHighlandNational,
    FlingsLeftOut,
    GradedDancerDeleted,
    PremiershipDancerDeleted,
    DancerTakenOut,
};

struct ChangeCase {
    const char *what;
    Change change;
};

// Lets gtest print a case by its words rather than its bytes.
void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.what; }

// Each case changes one event's row or entries through a window's own save, then checks the
// readers against a fresh scrutineering.
class PlacingChange : public CategoryChange, public ::testing::WithParamInterface<ChangeCase> {
protected:
    // What the change needs placed before it.
    void prepare(Change c) {
        // Dance 6 added and overalls split, so the graded event has placings in overall, Highland
        // and National tables before it moves.
        if (c == Change::GradedMovedToPremiership) {
            // A split event with a National dance: all three graded tables hold placings.
            ASSERT_GE(tr::setup::addCategoryDance(db(), comp, kGradedCategory, 6), 0);
            db().exec(QStringLiteral("UPDATE age_groups SET split_overalls = 'Y' WHERE competition_id = ? AND "
                                     "competition_group_id = ?"),
                      {comp, kGraded});
        } else if (c == Change::PremiershipMovedToGraded) {
            // 112 marked as 111 in every dance: a tie the tie-break can't break, so tie_break holds them.
            db().exec(QStringLiteral("UPDATE judges_results SET (points_awarded1, points_awarded2, points_awarded3) = "
                                     "(SELECT j.points_awarded1, j.points_awarded2, j.points_awarded3 FROM "
                                     "judges_results j WHERE j.competition_id = judges_results.competition_id AND "
                                     "j.group_id = judges_results.group_id AND j.dance_id = judges_results.dance_id "
                                     "AND j.competitor_id = 111) WHERE competition_id = ? AND group_id = ? AND "
                                     "competitor_id = 112"),
                      {comp, kPremiership});
        } else if (c == Change::FlingsLeftOut) {
            // Dance 16 added with marks 49 to 94, rising with the dancer, so leaving it out
            // changes the totals.
            constexpr int kTrophyFling = 16;
            ASSERT_GE(tr::setup::addCategoryDance(db(), comp, kGradedCategory, kTrophyFling), 0);
            for (int k = 1; k <= 6; ++k)
                trtest::graded::setMark(db(), comp, kGraded, kTrophyFling, 100 + k, 40 + 9 * k);
        }
        // Placings redone after the preparation, so the snapshot before the change includes it.
        chooseAgainAndScrutineer();
    }

    void apply(Change c) {
        namespace G = tr::setup::AgeGroupCol;
        // Each case is one cell saved in the Events window, or one dancer deleted or taken out in
        // the Competitors window.
        switch (c) {
        case Change::GradedMovedToPremiership:
            return saveEventCell(kGraded, G::Category, kPremCategory);
        case Change::PremiershipMovedToGraded:
            return saveEventCell(kPremiership, G::Category, kGradedCategory);
        case Change::FewerOverallPrizes:
            return saveEventCell(kGraded, G::OverallPrizes, QStringLiteral("3"));
        case Change::SplitHighlandNational:
            return saveEventCell(kGraded, G::SplitOveralls, QStringLiteral("Y"));
        case Change::FlingsLeftOut:
            return saveEventCell(kGraded, G::IncTFling, QStringLiteral("N"));
        case Change::GradedDancerDeleted:
            return inCompetitorsWindow(103, true);
        case Change::PremiershipDancerDeleted:
            return inCompetitorsWindow(112, true);
        case Change::DancerTakenOut:
            return inCompetitorsWindow(104, false);
        }
    }

    int placingsIn(const char *table, const QString &event) {
        return db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE competition_id = ? AND group_id = ?")
                               .arg(QLatin1String(table)),
                           {comp, event})
            .toInt();
    }
};

TEST_P(PlacingChange, EveryReaderShowsAtOnceWhatTheEventChosenAgainShows) {
    const Change change = GetParam().change;
    prepare(change);
    // The tables the move must clear are checked non-empty first, so their zero afterwards proves
    // a clearing.
    if (change == Change::GradedMovedToPremiership) {
        for (const char *table : {"overall_results", "highland_results", "national_results"})
            ASSERT_GT(placingsIn(table, kGraded), 0) << table;
    }
    if (change == Change::PremiershipMovedToGraded) {
        for (const char *table : {"dance_results", "highland_results", "tie_break"})
            ASSERT_GT(placingsIn(table, kPremiership), 0) << table;
    }
    const QStringList before = published();
    apply(change);
    const QStringList rightAfter = published();
    EXPECT_NE(rightAfter, before) << "the change moves what is shown";
    // Right after the move, with no scrutineering, no graded placing and no Highland or Overall
    // line may remain on the event's page.
    if (change == Change::GradedMovedToPremiership) {
        // No graded placing is left to publish on what is now an unplaced premiership.
        for (const char *table : {"overall_results", "national_results", "overall_dance_results"})
            EXPECT_EQ(placingsIn(table, kGraded), 0) << table;
        for (const QString &file : rightAfter.filter(QStringLiteral("G1.htm: ")))
            EXPECT_FALSE(file.contains(QStringLiteral("Highland: ")) || file.contains(QStringLiteral("Overall: ")))
                << file.toStdString();
    }
    // The premiership's placings, the unbroken tie included, must be gone as soon as it becomes
    // graded.
    if (change == Change::PremiershipMovedToGraded) {
        for (const char *table : {"dance_results", "highland_results", "tie_break"})
            EXPECT_EQ(placingsIn(table, kPremiership), 0) << table;
    }
    // Scrutineering again must show exactly what the readers showed right after the change.
    chooseAgainAndScrutineer();
    EXPECT_EQ(published(), rightAfter);
}

// Cases are named by index, since their words hold spaces and punctuation a test name can't carry;
// PrintTo still shows the words.
INSTANTIATE_TEST_SUITE_P(
    ThroughTheWindows, PlacingChange,
    ::testing::Values(ChangeCase{"a graded event moved to PS", Change::GradedMovedToPremiership},
                      ChangeCase{"a premiership moved to a graded category", Change::PremiershipMovedToGraded},
                      ChangeCase{"No O'all Prizes 6 to 3", Change::FewerOverallPrizes},
                      ChangeCase{"Split H/N", Change::SplitHighlandNational},
                      ChangeCase{"Inc T Fling N", Change::FlingsLeftOut},
                      ChangeCase{"a graded dancer deleted", Change::GradedDancerDeleted},
                      ChangeCase{"a premiership dancer deleted", Change::PremiershipDancerDeleted},
                      ChangeCase{"a dancer taken out of the event", Change::DancerTakenOut}),
    [](const ::testing::TestParamInfo<ChangeCase> &param) { return std::to_string(param.index); });

} // namespace
