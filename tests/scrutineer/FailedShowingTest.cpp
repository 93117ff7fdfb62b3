// A dance click whose loading fails: the window never shows one dance's name
// over another's marks, so nothing Scrutineer does afterwards stores marks
// under a dance they are not of, and names no dance, its own or the one
// current. The failure is told and logged once.
#include "scrutineer/championship/forms/ChampionshipScrutineerWindow.h"
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"
#include "scrutineer/premiership/forms/PremiershipScrutineerWindow.h"

#include "GradedFixture.h"
#include "SetupFixtures.h"
#include "UserInput.h"

#include "platform/FailureLog.h"
#include "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.h"
#include "ui/forms/GridEditor.h"

#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

namespace {

namespace app = tr::app;

// The Graded kind keeps one mark per dancer in comp_judges_results, shown in grid column 1. Its
// event has dances 1 and 2, so both dance buttons Cmd1 and Cmd2 exist. markUnder12 runs only after
// all seven dancers have been added.
struct Graded {
    using Window = tr::scrut::graded::GradedScrutineerWindow;
    // This is the table the test renames so that reading the marks fails. It must be the table
    // this window reads its marks from, or the click would not fail.
    static constexpr const char *table = "comp_judges_results";
    static constexpr const char *scrutineer = "CmdScrut";
    static constexpr std::array<const char *, 2> buttons = {"Cmd1", "Cmd2"};
    // firstMark and lastMark are the inclusive grid columns that shown() reads after column 0, the
    // dancer number. They must match, in order, the mark columns that marksSql selects.
    static constexpr int firstMark = 1, lastMark = 1;
    static void event(tr::Database &db, int comp) {
        using namespace trtest::graded;
        addEvent(db, comp, {QStringLiteral("U12"), QStringLiteral("Under 12")});
        setDances(db, comp, QStringLiteral("G"), {1, 2});
        for (int n = 1; n <= 7; ++n)
            addDancer(db, comp, n, {QStringLiteral("U12")});
        markUnder12(db, comp);
    }
    // Each window reaches its marks grid in its own way, so each kind supplies the path.
    static tr::ui::GridEditor *grid(Window &w) { return w.marksEditor(); }
    // The dancer number comes first, then the marks, ordered by dancer. shown() sorts its lines as
    // text. With dancer numbers below 10, as in these events, numeric order and text order agree.
    static QString marksSql() {
        return QStringLiteral("SELECT competitor_id, points_awarded1 FROM comp_judges_results "
                              "WHERE competition_id = ? AND dance_id = ? ORDER BY 1");
    }
};

// Dancers 1 to 6 in a three-judge event "A" of four dances; dance 2's marks
// differ from dance 1's.
void threeJudgeEvent(tr::Database &db, int comp, const char *category) {
    // One category_dances row per dance, ordered 1 to 4.
    for (int d = 1; d <= 4; ++d)
        db.exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) "
                               "VALUES (?, ?, ?, ?)"),
                {comp, QLatin1String(category), d, d});
    // A single age group, Under 14, is tied to group 'A'. Each dancer below is put in that group.
    db.exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                           "championship_title, orderby, no_overall_prizes) VALUES (?, 'Under 14', 'A', ?, "
                           "'Open', 1, 6)"),
            {comp, QLatin1String(category)});
    for (int n = 1; n <= 6; ++n) {
        db.exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, "
                               "registered) VALUES (?, ?, 'Ann', 'Reid', 1)"),
                {comp, n});
        db.exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                               "VALUES (?, ?, 'A')"),
                {comp, n});
        // Dancer 1 gets 79, 79, 71 in dance 1 and 69, 78, 71 in dance 2. The first two marks
        // change with the dance, so stored(1) differs from stored(2), which the test requires. The
        // third mark, 70 + n, is the same in every dance.
        for (int d = 1; d <= 4; ++d)
            db.exec(QStringLiteral("INSERT INTO judges_results (competition_id, group_id, dance_id, competitor_id, "
                                   "points_awarded1, points_awarded2, points_awarded3) VALUES (?, 'A', ?, ?, ?, ?, ?)"),
                    {comp, d, n, 90 - n - 10 * d, 80 - n * d, 70 + n});
    }
}

struct Premiership {
    using Window = tr::scrut::premiership::PremiershipScrutineerWindow;
    static constexpr const char *table = "judges_results";
    static constexpr const char *scrutineer = "Cmd_Scrut";
    static constexpr std::array<const char *, 2> buttons = {"Cmd1", "Cmd2"};
    // Three judges' marks sit in grid columns 4 to 6. Columns 1 to 3 are not compared.
    static constexpr int firstMark = 4, lastMark = 6;
    static void event(tr::Database &db, int comp) { threeJudgeEvent(db, comp, "PS"); }
    static tr::ui::GridEditor *grid(Window &w) { return w.marks()->editor(); }
    static QString marksSql() {
        return QStringLiteral("SELECT competitor_id, points_awarded1, points_awarded2, points_awarded3 "
                              "FROM judges_results WHERE competition_id = ? AND dance_id = ? ORDER BY 1");
    }
};

// Championship keeps Premiership's table, Scrutineer button name, mark columns and marksSql. grid
// is declared again because Window now names the championship window.
struct Championship : Premiership {
    using Window = tr::scrut::championship::ChampionshipScrutineerWindow;
    static constexpr std::array<const char *, 2> buttons = {"Cmd_Fling", "Cmd_Swords"};
    static void event(tr::Database &db, int comp) { threeJudgeEvent(db, comp, "C"); }
    static tr::ui::GridEditor *grid(Window &w) { return w.marks()->editor(); }
};

// The competition and event are set up before any window opens, with dance 1 made current. The
// test can therefore check that a failed click resets the current dance to 0.
template <class K> class FailedShowing : public trtest::WindowFixture<typename K::Window> {
protected:
    void SetUp() override {
        trtest::WindowFixture<typename K::Window>::SetUp();
        comp = this->openCompetition(QStringLiteral("Games"), false);
        app::Data_Folder = this->folder();
        app::Current_Dance_Id = 1;
        K::event(this->db(), comp);
    }
    // k counts from 1, so button(1) is buttons[0].
    QPushButton *button(int k) { return this->template control<QPushButton>(K::buttons[size_t(k - 1)]); }
    // A dance's stored marks, a line a dancer: the number, then the marks.
    QStringList stored(int dance) {
        return trtest::graded::lines(this->db(), K::marksSql(), {comp, dance});
    }
    // The marks the grid shows, as stored() gives them.
    QStringList shown() {
        tr::ui::GridEditor *g = K::grid(*this->window_);
        QStringList out;
        // Reading starts at the grid row that toGridRow gives for data row 0, so no grid row
        // before it is read.
        for (int r = g->toGridRow(0); r < g->rows(); ++r) {
            QStringList cells{g->text(r, 0)};
            for (int c = K::firstMark; c <= K::lastMark; ++c)
                cells << g->text(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        // The lines are sorted because the grid's row order need not follow the query's dancer
        // order.
        out.sort();
        return out;
    }
    int comp = 0;
};

using Kinds = ::testing::Types<Graded, Premiership, Championship>;
// Each test below runs once for each of the three kinds.
TYPED_TEST_SUITE(FailedShowing, Kinds);

TYPED_TEST(FailedShowing, AFailedDanceClickNeverLeavesOneDancesNameOverAnothersMarks) {
    // Failures are logged to Tallyreel.log in the fixture's folder, so the failed click's single
    // entry can be read back.
    tr::installFailureLog(this->folder(), {});
    const QString log = this->folder() + QStringLiteral("Tallyreel.log");
    auto &w = this->openWindow();
    ASSERT_TRUE(trtest::activate(&w));
    // The first event is chosen, then dance 1. A bold button font is how the test tells which
    // dance is shown.
    trtest::clickRow(this->template control<QListWidget>("LstGroup"), 0);
    this->button(1)->click();
    ASSERT_TRUE(this->button(1)->font().bold());
    ASSERT_EQ(this->shown(), this->stored(1));
    const QStringList first = this->stored(1), second = this->stored(2);
    // The two dances' marks must differ, or dance 1's marks shown under dance 2's name would pass
    // unnoticed.
    ASSERT_NE(first, second);
    // Earlier messages and log entries are cleared, so only those of the failing click are
    // counted.
    this->messages_.clear();
    QFile::remove(log);

    // Whatever the window shows, it names the dance whose marks they are, or
    // none: while its box is read and after.
    auto *marksFrame = this->template control<QGroupBox>("Frame5");
    // For each bold dance button, the frame title must contain its text without the '&' access
    // mark, and the grid must equal that dance's stored marks. With no bold button, the grid,
    // title and Scrutineer button must show no dance at all.
    const auto namesItsMarks = [&](const char *when) {
        for (int k = 1; k <= 2; ++k) {
            if (!this->button(k)->font().bold())
                continue;
            EXPECT_TRUE(marksFrame->title().contains(this->button(k)->text().remove(QLatin1Char('&')))) << when;
            EXPECT_EQ(this->shown(), this->stored(k)) << "button " << k << ", " << when;
        }
        if (!this->button(1)->font().bold() && !this->button(2)->font().bold()) {
            // The joined text is empty only if there are no rows or every cell, the dancer number
            // included, is empty.
            EXPECT_EQ(this->shown().join(QString()).remove(QLatin1Char('|')), QString()) << "no marks, " << when;
            EXPECT_FALSE(marksFrame->title().contains(this->button(1)->text())) << when;
            EXPECT_FALSE(marksFrame->title().contains(this->button(2)->text())) << when;
            EXPECT_FALSE(this->control(TypeParam::scrutineer)->isEnabled()) << when;
        }
    };

    // The marks can't be read for a moment: the click on the second dance fails.
    const QString table = QLatin1String(TypeParam::table);
    this->db().exec(QStringLiteral("ALTER TABLE %1 RENAME TO away").arg(table));
    // While the box is up, the table is restored so stored() can read it, checked, then renamed
    // away again. This keeps the failure in place for whatever the click does after the box
    // closes.
    this->messages_.whileShown([&](const tr::gui::Message &) {
        // Read from the table's other name while the box is up.
        this->db().exec(QStringLiteral("ALTER TABLE away RENAME TO %1").arg(table));
        namesItsMarks("while the box is up");
        this->db().exec(QStringLiteral("ALTER TABLE %1 RENAME TO away").arg(table));
    });
    this->button(2)->click();
    this->messages_.whileShown({});
    this->db().exec(QStringLiteral("ALTER TABLE away RENAME TO %1").arg(table));
    // The failure is told in exactly one box.
    ASSERT_EQ(this->messages_.shown().size(), 1u);
    // Log lines are split on CRLF, and only those starting with a digit count as entries. There
    // must be exactly one, and it must mention "Show dance".
    const QStringList entries =
        QString::fromUtf8(trtest::fileBytes(log)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).filter(
            QRegularExpression(QStringLiteral("^\\d")));
    EXPECT_EQ(entries.size(), 1) << entries.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(entries.value(0).contains(QLatin1String("Show dance"))) << entries.value(0).toStdString();
    namesItsMarks("after the box");
    // Nor does it hand the dance that failed on: the next window opened starts on none.
    EXPECT_EQ(w.danceId(), 0);
    EXPECT_EQ(app::Current_Dance_Id, 0);
    // Scrutineer, the database whole again, stores nothing under another dance.
    this->control(TypeParam::scrutineer)->click();
    EXPECT_EQ(this->stored(1), first);
    EXPECT_EQ(this->stored(2), second);

    // The dance clicked again is shown whole.
    this->messages_.clear();
    // Once the table reads again, the same click shows dance 2 fully: no box, only its button
    // bold, its name in the title, its marks, and Scrutineer enabled.
    this->button(2)->click();
    EXPECT_TRUE(this->messages_.shown().empty());
    EXPECT_TRUE(this->button(2)->font().bold());
    EXPECT_FALSE(this->button(1)->font().bold());
    EXPECT_TRUE(marksFrame->title().contains(this->button(2)->text()));
    EXPECT_EQ(this->shown(), second);
    EXPECT_TRUE(this->control(TypeParam::scrutineer)->isEnabled());
}

} // namespace
