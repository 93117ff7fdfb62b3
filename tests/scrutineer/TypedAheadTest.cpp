// Marks typed faster than the window handles them: the keys of a burst all
// wait in the window's queue before the first is handled, as when a
// secretary types a judge's sheet at speed. Each marks grid must store
// exactly what the same keys store typed one at a time, through the
// program's pauses and its questions; and the keys of a keyboard-first day
// (an event's opening, the marks key, Return and Escape) keep every mark.
#include "scrutineer/championship/forms/ChampionshipScrutineerWindow.h"
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"
#include "scrutineer/premiership/forms/PremiershipScrutineerWindow.h"

#include "GradedFixture.h"
#include "SetupFixtures.h"
#include "LocalServers.h"
#include "UserInput.h"

#include "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.h"
#include "platform/Pause.h"
#include "platform/gui/KeyGuard.h"
#include "ui/forms/GridEditor.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtCore/private/qabstracteventdispatcher_p.h>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <functional>

#include <vector>

namespace {

namespace app = tr::app;

// A case: the keys typed from the first dancer's first mark, and what the
// dance's marks are once saved (a line a dancer: number, then the marks).
struct Case {
    const char *keys;
    QStringList stored;
};

// Dancers 11 to 16, none marked yet.
constexpr int kFirst = 11, kLast = 16;

// The stored lines of the dancers with `judges` marks each: those `marked`
// with their marks ("7|NULL|NULL"), every other one without.
QStringList marks(int judges, const std::vector<std::pair<int, const char *>> &marked) {
    QStringList out;
    for (int n = kFirst; n <= kLast; ++n)
        out << QString::number(n) + QStringLiteral("|NULL").repeated(judges);
    for (const auto &[n, text] : marked)
        out[n - kFirst] = QStringLiteral("%1|%2").arg(n).arg(QLatin1String(text));
    return out;
}

struct Graded {
    using Window = tr::scrut::graded::GradedScrutineerWindow;
    static constexpr const char *scrutineer = "CmdScrut";
    static constexpr int markColumn = 1;
    static void event(tr::Database &db, int comp) {
        using namespace trtest::graded;
        addEvent(db, comp, {QStringLiteral("U12"), QStringLiteral("Ó Súilleabháin Cup")});
        setDances(db, comp, QStringLiteral("G"), {1, 2});
        for (int n = kFirst; n <= kLast; ++n)
            addDancer(db, comp, n, {QStringLiteral("U12")});
    }
    // A second event after it in the list, of dancers 21 to 23.
    static void secondEvent(tr::Database &db, int comp) {
        using namespace trtest::graded;
        addEvent(db, comp, {QStringLiteral("U14"), QStringLiteral("Łódź Quaich"), QStringLiteral("G"), 2});
        for (int n = 21; n <= 23; ++n)
            addDancer(db, comp, n, {QStringLiteral("U14")});
    }
    static tr::ui::GridEditor *grid(Window &w) { return w.marksEditor(); }
    static QStringList stored(tr::Database &db, int comp, int dance) {
        return trtest::graded::lines(db,
                                     QStringLiteral("SELECT competitor_id, points_awarded1 FROM comp_judges_results "
                                                    "WHERE competition_id = ? AND dance_id = ? ORDER BY 1"),
                                     {comp, dance});
    }
    // Marks down the one column.
    static std::vector<Case> cases() {
        const auto with = [](const std::vector<std::pair<int, const char *>> &marked) { return marks(1, marked); };
        return {
            {"7 Tab 5 Enter", with({{11, "7"}, {12, "5"}})},
            {"Tab Tab 9 Enter", with({{13, "9"}})},
            {"Down Down 8 Shift+Tab 7 Up 6 Enter", with({{11, "6"}, {12, "7"}, {13, "8"}})},
            {"7 Enter Up F2 5 Down 4 Enter", with({{11, "5"}, {12, "4"}})},
            // The whole sheet, the first mark typed over at the end.
            {"71 Enter 72 Enter 73 Enter 74 Enter 75 Enter 76 Enter Up Up Up Up Up 61 Enter",
             with({{11, "61"}, {12, "72"}, {13, "73"}, {14, "74"}, {15, "75"}, {16, "76"}})},
        };
    }
};

// A three-judge event of four dances and the six dancers, under the given
// category and age group.
void threeJudgeEvent(tr::Database &db, int comp, const char *category, const char *ageGroup) {
    for (int d = 1; d <= 4; ++d)
        db.exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) "
                               "VALUES (?, ?, ?, ?)"),
                {comp, QLatin1String(category), d, d});
    db.exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                           "championship_title, orderby, no_overall_prizes) VALUES (?, ?, 'A', ?, "
                           "'A & B Open', 1, 6)"),
            {comp, QString::fromUtf8(ageGroup), QLatin1String(category)});
    for (int n = kFirst; n <= kLast; ++n) {
        db.exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, "
                               "registered) VALUES (?, ?, 'Łucja', 'Wiśniewska', 1)"),
                {comp, n});
        db.exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                               "VALUES (?, ?, 'A')"),
                {comp, n});
    }
}

// A second event of the category after the first, of dancers 21 to 23.
void secondThreeJudgeEvent(tr::Database &db, int comp, const char *category) {
    db.exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                           "championship_title, orderby, no_overall_prizes) VALUES (?, 'Adult', 'B', ?, "
                           "'Müller Open', 2, 6)"),
            {comp, QLatin1String(category)});
    for (int n = 21; n <= 23; ++n) {
        db.exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, "
                               "registered) VALUES (?, ?, 'Anna', 'LEFÈVRE', 1)"),
                {comp, n});
        db.exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) "
                               "VALUES (?, ?, 'B')"),
                {comp, n});
    }
}

struct Premiership {
    using Window = tr::scrut::premiership::PremiershipScrutineerWindow;
    static constexpr const char *scrutineer = "Cmd_Scrut";
    static constexpr int markColumn = 4;
    static constexpr const char *category = "PS";
    static void event(tr::Database &db, int comp) { threeJudgeEvent(db, comp, category, "Under 14"); }
    static void secondEvent(tr::Database &db, int comp) { secondThreeJudgeEvent(db, comp, category); }
    static tr::ui::GridEditor *grid(Window &w) { return w.marks()->editor(); }
    static QStringList stored(tr::Database &db, int comp, int dance) {
        return trtest::graded::lines(db,
                                     QStringLiteral("SELECT competitor_id, points_awarded1, points_awarded2, "
                                                    "points_awarded3 FROM judges_results WHERE competition_id = ? "
                                                    "AND dance_id = ? ORDER BY 1"),
                                     {comp, dance});
    }
    // Three judges' columns: Enter and Tab down a judge's column and on to
    // the next judge's from the last dancer.
    static std::vector<Case> cases() {
        const auto with = [](const std::vector<std::pair<int, const char *>> &marked) { return marks(3, marked); };
        return {
            {"7 Tab 5 Enter", with({{11, "7|NULL|NULL"}, {12, "5|NULL|NULL"}})},
            {"71 Tab 72 Tab 73 Tab 74 Tab 75 Tab 76 Enter",
             with({{11, "71|NULL|NULL"}, {12, "72|NULL|NULL"}, {13, "73|NULL|NULL"}, {14, "74|NULL|NULL"},
                   {15, "75|NULL|NULL"}, {16, "76|NULL|NULL"}})},
            // Tab on the last row goes on to the next judge's column, as Enter does.
            {"71 Tab 72 Tab 73 Tab 74 Tab 75 Tab 76 Tab 81 Tab 82 Enter",
             with({{11, "71|81|NULL"}, {12, "72|82|NULL"}, {13, "73|NULL|NULL"}, {14, "74|NULL|NULL"},
                   {15, "75|NULL|NULL"}, {16, "76|NULL|NULL"}})},
            {"Tab Tab 9 Enter", with({{13, "9|NULL|NULL"}})},
            {"Down Down 8 Shift+Tab 7 Up 6 Enter", with({{11, "6|NULL|NULL"}, {12, "7|NULL|NULL"}, {13, "8|NULL|NULL"}})},
            // Right and Left leave the editor only from the end of its text.
            {"5 Right 6 Right 7 Left Left 4 Enter", with({{11, "5|4|7"}})},
            {"7 Enter Up F2 5 Down 4 Enter", with({{11, "5|NULL|NULL"}, {12, "4|NULL|NULL"}})},
            // The number search box takes the number, the grid the mark.
            {"F3 14 Enter 9 Enter", with({{14, "9|NULL|NULL"}})},
            // A capital D (Shift+d) disqualifies as d does.
            {"D Enter d Enter", with({{11, "-1|NULL|NULL"}, {12, "-1|NULL|NULL"}})},
            // A whole sheet: eighteen marks, one dancer disqualified by a judge.
            {"71 Enter 72 Enter 73 Enter 74 Enter 75 Enter 76 Enter "
             "81 Enter 82 Enter 83 Enter d Enter 85 Enter 86 Enter "
             "91 Enter 92 Enter 93 Enter 94 Enter 95 Enter 96 Enter",
             with({{11, "71|81|91"}, {12, "72|82|92"}, {13, "73|83|93"}, {14, "74|-1|94"}, {15, "75|85|95"},
                   {16, "76|86|96"}})},
        };
    }
};

struct Championship : Premiership {
    using Window = tr::scrut::championship::ChampionshipScrutineerWindow;
    static constexpr const char *category = "C";
    static void event(tr::Database &db, int comp) { threeJudgeEvent(db, comp, category, "Under 16"); }
    static void secondEvent(tr::Database &db, int comp) { secondThreeJudgeEvent(db, comp, category); }
    static tr::ui::GridEditor *grid(Window &w) { return w.marks()->editor(); }
};

template <class K> class TypedAhead : public trtest::WindowFixture<typename K::Window> {
protected:
    void SetUp() override {
        trtest::WindowFixture<typename K::Window>::SetUp();
        comp = this->openCompetition(QStringLiteral("Ó Súilleabháin Games"), false);
        app::Data_Folder = this->folder();
        app::Current_Dance_Id = 1;
        K::event(this->db(), comp);
    }

    // A window opened afresh on the event, no mark stored; `keys` typed from
    // the first dancer's first mark, ahead or one at a time, then Scrutineer.
    // What the dance's marks are then.
    QStringList typed(const char *keys, bool ahead) {
        for (const char *table : {"comp_judges_results", "judges_results"})
            this->db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        this->messages_.clear();
        auto &w = this->openWindow();
        EXPECT_TRUE(trtest::activate(&w));
        trtest::clickRow(this->template control<QListWidget>("LstGroup"), 0);
        tr::ui::GridEditor *g = K::grid(w);
        g->grid()->setFocus();
        g->setCurrent(1, K::markColumn);
        const QList<trtest::Stroke> strokes = trtest::strokes(QLatin1String(keys));
        if (ahead)
            trtest::typeAhead(g->grid(), strokes);
        else
            trtest::typeOneByOne(g->grid(), strokes);
        EXPECT_TRUE(this->messages_.shown().empty()) << this->messages_.last()->text.toStdString();
        this->template control(K::scrutineer)->click();
        EXPECT_FALSE(w.changed()) << "saved";
        return K::stored(this->db(), comp, w.danceId());
    }

    // The window opened afresh on the event, no mark stored, dance 1 shown
    // with a 9 typed for its first dancer and not saved.
    tr::ui::GridEditor *changedFirstDance() {
        for (const char *table : {"comp_judges_results", "judges_results"})
            this->db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        app::Current_Dance_Id = 1;
        auto &w = this->openWindow();
        EXPECT_TRUE(trtest::activate(&w));
        tr::ui::GridEditor *g = K::grid(w);
        trtest::clickRow(this->template control<QListWidget>("LstGroup"), 0);
        trtest::settle();
        EXPECT_EQ(w.danceId(), 1);
        g->grid()->setFocus();
        g->setCurrent(1, K::markColumn);
        trtest::typeOneByOne(g->grid(), trtest::strokes(QStringLiteral("9 Enter")));
        EXPECT_TRUE(w.changed());
        return g;
    }

    // Marks stored for the first three dancers, the cursor back on the first
    // one's mark, and the typing-over question to be shown for real.
    tr::ui::GridEditor *overStoredMarks() {
        typed("71 Enter 72 Enter 73 Enter", false);
        tr::ui::GridEditor *g = K::grid(*this->window_);
        g->grid()->setFocus();
        g->setCurrent(1, K::markColumn);
        tr::gui::setAnswerer(nullptr);
        return g;
    }

    int comp = 0;
};

using Kinds = ::testing::Types<Graded, Premiership, Championship>;
TYPED_TEST_SUITE(TypedAhead, Kinds);

TYPED_TEST(TypedAhead, KeysTypedAheadStoreWhatTheyStoreTypedOneAtATime) {
    for (const Case &c : TypeParam::cases()) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(this->typed(c.keys, false), c.stored);
        EXPECT_EQ(this->typed(c.keys, true), c.stored);
    }
}

// Marks typed over a dance that holds stored marks: a secretary who types
// the next sheet without choosing its dance is asked before the first mark
// it changes goes in, once the typing has reached the first row; a mark
// corrected further down asks nothing.
TYPED_TEST(TypedAhead, TypingOverAStoredDanceFromItsFirstRowAsksFirst) {
    this->typed("71 Enter 72 Enter 73 Enter", false);
    auto &w = *this->window_;
    tr::ui::GridEditor *g = TypeParam::grid(w);
    const int col = TypeParam::markColumn;
    const auto type = [g](const char *keys) { trtest::typeOneByOne(g->grid(), trtest::strokes(QLatin1String(keys))); };
    this->messages_.clear();
    g->grid()->setFocus();
    g->setCurrent(3, col);
    type("63 Enter");
    EXPECT_TRUE(this->messages_.shown().empty());

    g->setCurrent(1, col);
    this->messages_.answer(tr::gui::Answer::No);
    type("51 Enter");
    ASSERT_EQ(this->messages_.shown().size(), 1u);
    const tr::gui::Message asked = this->messages_.shown()[0];
    EXPECT_EQ(asked.title, QStringLiteral("Marks Already Stored"));
    EXPECT_TRUE(asked.noIsDefault) << "Enter typed ahead answers No";
    // It names the dance whose result the window shows.
    const QString name = asked.text.section(QLatin1Char('"'), 1, 1);
    EXPECT_FALSE(name.isEmpty()) << asked.text.toStdString();
    QStringList titles;
    for (const QGroupBox *frame : w.template findChildren<QGroupBox *>())
        titles << frame->title();
    EXPECT_TRUE(titles.contains(name + QStringLiteral(" Result"))) << asked.text.toStdString();
    EXPECT_EQ(g->text(1, col), QStringLiteral("71")) << "No keeps the stored mark";
    EXPECT_EQ(g->row(), 1);

    this->messages_.clear();
    this->messages_.answer(tr::gui::Answer::Yes);
    type("51 Enter 52 Enter");
    EXPECT_EQ(this->messages_.shown().size(), 1u) << "asked once";
    this->template control(TypeParam::scrutineer)->click();
    const bool graded = col == 1;
    EXPECT_EQ(TypeParam::stored(this->db(), this->comp, w.danceId()),
              graded ? marks(1, {{11, "51"}, {12, "52"}, {13, "63"}})
                     : marks(3, {{11, "51|NULL|NULL"}, {12, "52|NULL|NULL"}, {13, "63|NULL|NULL"}}));
}

// Runs `onShow` on each question as it shows for real: the keys the user
// types while it is up.
class WhileAsked final : public QObject {
public:
    explicit WhileAsked(std::function<void(QMessageBox *)> onShow) : onShow_(std::move(onShow)) {
        qApp->installEventFilter(this);
    }
    ~WhileAsked() override { qApp->removeEventFilter(this); }
    int asked = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                ++asked;
                onShow_(box);
            }
        return false;
    }

private:
    std::function<void(QMessageBox *)> onShow_;
};

// The line a question shows of the keys it set aside; empty while it has none.
QString keysLine(const QMessageBox *box) {
    const auto *line = box->findChild<QLabel *>(QStringLiteral("lblKeysSetAside"));
    return line ? line->text() : QString();
}

// Once `box` has set aside `keys` keys, or was answered, runs `then` (after
// a while it runs anyway, so a test fails rather than waits); a question
// still up after that is closed a while later, and the test fails.
void onceTaken(QMessageBox *box, int keys, std::function<void()> then) {
    auto *poll = new QTimer(box);
    const QDeadlineTimer limit(trtest::kRoomyLimitMs);
    QObject::connect(poll, &QTimer::timeout, box, [box, keys, poll, limit, then] {
        if (box->isVisible() && tr::gui::keysTaken(*box) < keys && !limit.hasExpired())
            return;
        poll->stop();
        then();
        QTimer::singleShot(trtest::kRoomyLimitMs, box, [box] {
            if (box->isVisible()) {
                ADD_FAILURE() << "not answered";
                box->done(-1);
            }
        });
    });
    poll->start(0);
}

// Clicks Yes on `box` once its guard has taken `keys` keys (or after a while,
// so a test fails rather than waits).
void yesOnceTaken(QMessageBox *box, int keys) {
    onceTaken(box, keys, [box] { box->button(QMessageBox::Yes)->click(); });
}

// The marks column of the grid, a line a dancer: "11|71".
template <class K> QStringList shownMarks(tr::ui::GridEditor *g) {
    QStringList out;
    for (int n = 0; n < g->dataRows(); ++n)
        out << g->text(g->toGridRow(n), 0) + QLatin1Char('|') + g->text(g->toGridRow(n), K::markColumn);
    return out;
}

// The filters of the window system's own events installed on the whole
// program now.
qsizetype nativeFilters() {
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return 0;
    return static_cast<QAbstractEventDispatcherPrivate *>(QObjectPrivate::get(dispatcher))->eventFilters.size();
}

const char *const kDancer11Again = "The keys typed while the question was up went nowhere: type dancer 11's mark again.";

// A sheet keyed at full speed over a stored dance, queued as the keyboard
// queues it: the keys typed on while the question is up, in its first
// moment, are the guard's. After Yes the cursor is on the row it asked
// about, none of those rows changed, the bottom line says whose mark to
// type again, and the sheet typed on from there puts every mark in its own
// row.
TYPED_TEST(TypedAhead, TypingOverAtFullSpeedLeavesEveryMarkInItsOwnRow) {
    tr::ui::GridEditor *g = this->overStoredMarks();
    auto &w = *this->window_;
    const int col = TypeParam::markColumn;
    this->bottomLine_.clear();
    {
        trtest::HandClock clock; // the keys typed on reach it in its first moment
        WhileAsked asking([](QMessageBox *box) {
            trtest::KeyboardQueue(box).type(QStringLiteral("52 Enter 53 Enter"));
            yesOnceTaken(box, 6);
        });
        trtest::KeyboardQueue(g->grid()).type(QStringLiteral("51 Enter"));
        trtest::settle();
        EXPECT_EQ(asking.asked, 1);
    }
    EXPECT_EQ(g->row(), 1) << "on the row it asked about";
    EXPECT_EQ((QStringList{g->text(1, col), g->text(2, col), g->text(3, col)}),
              (QStringList{QStringLiteral("71"), QStringLiteral("72"), QStringLiteral("73")}));
    EXPECT_EQ(this->bottomLine_.lines, QStringList{QLatin1String(kDancer11Again)});
    trtest::KeyboardQueue(g->grid()).type(QStringLiteral("51 Enter 52 Enter 53 Enter"));
    trtest::settle();
    this->template control(TypeParam::scrutineer)->click();
    const bool graded = col == 1;
    EXPECT_EQ(TypeParam::stored(this->db(), this->comp, w.danceId()),
              graded ? marks(1, {{11, "51"}, {12, "52"}, {13, "53"}})
                     : marks(3, {{11, "51|NULL|NULL"}, {12, "52|NULL|NULL"}, {13, "53|NULL|NULL"}}));
}

// The typing-over question read and typed into: the next dancer's mark and
// its Enter answer nothing; its own letter, once the typing stopped, does. Nothing typed lands, the
// cursor stays on the row it asked about, and the bottom line names the
// dancer whose mark to type again.
TYPED_TEST(TypedAhead, KeysTypedIntoTheTypingOverQuestionAnswerNothing) {
    tr::ui::GridEditor *g = this->overStoredMarks();
    const int col = TypeParam::markColumn;
    this->bottomLine_.clear();
    trtest::HandClock clock;
    bool askingAfterTyping = false;
    qsizetype filtersWhileAsked = -1;
    WhileAsked asking([&](QMessageBox *box) {
        // Once it could be read: the next dancer's mark and its Enter, then,
        // once those are taken, its own letter.
        QMetaObject::invokeMethod(
            box,
            [&, box] {
                clock.now += 2 * tr::gui::kKeyGuardMs;
                trtest::KeyboardQueue(box).type(QStringLiteral("52 Enter"));
                onceTaken(box, 3, [&, box] {
                    askingAfterTyping = box->isVisible() && tr::gui::keysTaken(*box) == 3;
                    // Its count is the guard's own: nothing watches the
                    // whole program's native events for it.
                    filtersWhileAsked = nativeFilters();
                    // Its letter, once the typing stopped.
                    clock.now += 2 * tr::gui::kRepeatDelayMs;
                    trtest::KeyboardQueue(box).type(QStringLiteral("y"));
                });
            },
            Qt::QueuedConnection);
    });
    trtest::KeyboardQueue(g->grid()).type(QStringLiteral("51 Enter"));
    trtest::settle();
    EXPECT_EQ(asking.asked, 1);
    EXPECT_TRUE(askingAfterTyping);
    EXPECT_EQ(filtersWhileAsked, 0);
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ((QStringList{g->text(1, col), g->text(2, col), g->text(3, col)}),
              (QStringList{QStringLiteral("71"), QStringLiteral("72"), QStringLiteral("73")}));
    EXPECT_EQ(this->bottomLine_.lines, QStringList{QLatin1String(kDancer11Again)});
}

// The program's pauses on while it lives, as the user has them.
struct PausesOn {
    PausesOn() { tr::setPausesEnabled(true); }
    ~PausesOn() {
        tr::setPausesEnabled(false);
        app::Setting_Auto_Save = false;
    }
    PausesOn(const PausesOn &) = delete;
    PausesOn &operator=(const PausesOn &) = delete;
};

// Alt and `key` pressed together, as a dance button's key is.
void altKey(trtest::KeyboardQueue &q, int key) {
    q.send(QEvent::KeyPress, key, Qt::AltModifier, QString(QChar(key)).toLower())
        .wait(20)
        .send(QEvent::KeyRelease, key, Qt::AltModifier, QString(QChar(key)).toLower())
        .wait(20);
}

// The program's own pauses (the progress display after a save, Scrutineer,
// an event chosen), with the pauses on: the keys typed meanwhile wait in the
// window system's queue and land after it, in order, where the keys then
// are. The next dance's sheet typed straight on after its button goes into
// that dance's grid from its first row, each mark on its own dancer.
TYPED_TEST(TypedAhead, KeysTypedThroughAPauseLandWhereTheyWereTyped) {
    enum class Flow { AutoSave, ScrutineerThenDance, EventThenDance };
    const std::pair<Flow, const char *> flows[] = {
        {Flow::AutoSave, "a dance button with auto-save on"},
        {Flow::ScrutineerThenDance, "Scrutineer, then the next dance's button"},
        {Flow::EventThenDance, "an event chosen, then a dance button"},
    };
    const QString sheet = QStringLiteral("71 Enter 72 Enter 73 Enter 74 Enter 75 Enter 76 Enter");
    const QStringList landed{QStringLiteral("11|71"), QStringLiteral("12|72"), QStringLiteral("13|73"),
                             QStringLiteral("14|74"), QStringLiteral("15|75"), QStringLiteral("16|76")};
    PausesOn pausesOn;
    for (const auto &[flow, what] : flows) {
        SCOPED_TRACE(what);
        for (const char *table : {"comp_judges_results", "judges_results"})
            this->db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        app::Setting_Auto_Save = flow == Flow::AutoSave;
        app::Current_Dance_Id = 1;
        this->messages_.clear();
        auto &w = this->openWindow();
        ASSERT_TRUE(trtest::activate(&w));
        tr::ui::GridEditor *g = TypeParam::grid(w);
        auto *events = this->template control<QListWidget>("LstGroup");
        trtest::KeyboardQueue keyboard(g->grid());
        if (flow == Flow::EventThenDance) {
            altKey(keyboard, Qt::Key_2);
            keyboard.type(sheet);
            // Chosen while the keys wait: its pause takes none of them.
            trtest::clickRow(events, 0);
        } else {
            trtest::clickRow(events, 0);
            trtest::settle();
            ASSERT_EQ(w.danceId(), 1);
            // A mark of dance 1 changed, so its save comes first.
            g->grid()->setFocus();
            g->setCurrent(1, TypeParam::markColumn);
            trtest::typeOneByOne(g->grid(), trtest::strokes(QStringLiteral("9 Enter")));
            ASSERT_TRUE(w.changed());
            if (flow == Flow::ScrutineerThenDance)
                altKey(keyboard, Qt::Key_U);
            altKey(keyboard, Qt::Key_2);
            keyboard.type(sheet);
        }
        trtest::settle();
        EXPECT_NE(w.danceId(), 1) << "the second dance shown";
        EXPECT_EQ(shownMarks<TypeParam>(g), landed);
        EXPECT_TRUE(this->messages_.shown().empty());
        if (flow != Flow::EventThenDance) {
            EXPECT_EQ(TypeParam::stored(this->db(), this->comp, 1).first(),
                      TypeParam::markColumn == 1 ? QStringLiteral("11|9") : QStringLiteral("11|9|NULL|NULL"))
                << "dance 1 saved";
        }
        w.setDataChanged(false);
        this->window_.reset();
    }
}

// The key clock (setKeyClock) at the time of each key as the program takes
// it, the key's own time on the window system's clock: a program that keeps
// up with the typing, so the key guard's moments pass as the keys come.
class KeysOwnClock final : public QObject {
public:
    KeysOwnClock() { qApp->installEventFilter(this); }
    ~KeysOwnClock() override { qApp->removeEventFilter(this); }
    KeysOwnClock(const KeysOwnClock &) = delete;
    KeysOwnClock &operator=(const KeysOwnClock &) = delete;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride)
            if (const ulong at = static_cast<QKeyEvent *>(event)->timestamp())
                clock_.now = qint64(at);
        return false;
    }

private:
    trtest::HandClock clock_;
};

// The next dance's button (Alt+2) over a changed dance, and the next sheet
// typed straight on at 25 keys a second, on well past the save question's
// first second, with the pauses on: the question, shown for real, takes the
// whole sheet and answers nothing, however the keys fall on its moments; it
// says how many keys it set aside, and not one mark lands on any dancer,
// judge or dance. Its own letter, once the typing stopped, answers: Yes
// saves the changed dance and shows the next one with no mark in it.
TYPED_TEST(TypedAhead, ASheetTypedOnThroughTheSaveQuestionAnswersNothing) {
    // Eighteen marks and their Returns: 54 keys, over two seconds.
    const QString sheet = QStringLiteral("71 Enter 72 Enter 73 Enter 74 Enter 75 Enter 76 Enter "
                                         "81 Enter 82 Enter 83 Enter 84 Enter 85 Enter 86 Enter "
                                         "91 Enter 92 Enter 93 Enter 94 Enter 95 Enter 96 Enter");
    constexpr int kSheetKeys = 54;
    const QString dance1 = TypeParam::markColumn == 1 ? QStringLiteral("11|9") : QStringLiteral("11|9|NULL|NULL");
    const QStringList noneStored = marks(TypeParam::markColumn == 1 ? 1 : 3, {});
    QStringList noMarks; // the marks column as shown, a line a dancer
    for (int n = kFirst; n <= kLast; ++n)
        noMarks << QString::number(n) + QLatin1Char('|');
    PausesOn pausesOn;
    tr::gui::setAnswerer(nullptr);
    // Each start moved on by a key's time, so each kind of key falls on
    // each moment of the question.
    for (int shift = 0; shift < 3; ++shift) {
        SCOPED_TRACE(shift);
        tr::ui::GridEditor *g = this->changedFirstDance();
        auto &w = *this->window_;
        const QStringList shownBefore = shownMarks<TypeParam>(g);

        bool askingAfterSheet = false;
        int taken = -1;
        QString told;
        QStringList shownWhileAsked;
        QStringList storedWhileAsked;
        KeysOwnClock clock;
        WhileAsked asking([&](QMessageBox *box) {
            // Typed straight on after Alt+2: the keys reach the question.
            trtest::KeyboardQueue(box).wait(40 * shift).type(sheet);
            onceTaken(box, kSheetKeys, [&, box] {
                askingAfterSheet = box->isVisible();
                taken = tr::gui::keysTaken(*box);
                told = keysLine(box);
                shownWhileAsked = shownMarks<TypeParam>(g);
                storedWhileAsked = TypeParam::stored(this->db(), this->comp, 1) +
                                   TypeParam::stored(this->db(), this->comp, 2);
                // The typing stopped: its letter answers.
                trtest::KeyboardQueue(box).wait(1000).type(QStringLiteral("y"));
            });
        });
        trtest::KeyboardQueue keyboard(g->grid());
        keyboard.wait(1000);
        altKey(keyboard, Qt::Key_2);
        trtest::settle();
        EXPECT_EQ(asking.asked, 1);
        EXPECT_TRUE(askingAfterSheet);
        EXPECT_EQ(taken, kSheetKeys);
        EXPECT_TRUE(told.startsWith(QStringLiteral("What you typed answers nothing here: 54 keys were not used (")))
            << told.toStdString();
        EXPECT_EQ(shownWhileAsked, shownBefore) << "a mark landed while it asked";
        EXPECT_EQ(storedWhileAsked, noneStored + noneStored) << "stored while it asked";
        // Yes: dance 1 saved, dance 2 shown with none of the sheet in it.
        EXPECT_NE(w.danceId(), 1);
        EXPECT_EQ(TypeParam::stored(this->db(), this->comp, 1).value(0), dance1);
        EXPECT_EQ(TypeParam::stored(this->db(), this->comp, w.danceId()), noneStored);
        EXPECT_EQ(shownMarks<TypeParam>(g), noMarks);
        w.setDataChanged(false);
        this->window_.reset();
    }
}

// Marks typed on through the save question, with one stop of 0.7 s before
// a Return (a page turned, a figure checked): the question set the marks
// aside, so the Return answers nothing however long the stop, nothing typed
// lands on any dancer and nothing is stored. Its own letter answers: Yes
// saves the changed dance and shows the next one with no mark in it.
TYPED_TEST(TypedAhead, AReturnAfterAStopAnswersNotTheSaveQuestion) {
    const QString dance1 = TypeParam::markColumn == 1 ? QStringLiteral("11|9") : QStringLiteral("11|9|NULL|NULL");
    const QStringList noneStored = marks(TypeParam::markColumn == 1 ? 1 : 3, {});
    PausesOn pausesOn;
    tr::gui::setAnswerer(nullptr);
    tr::ui::GridEditor *g = this->changedFirstDance();
    auto &w = *this->window_;
    const QStringList shownBefore = shownMarks<TypeParam>(g);

    bool askingAfterStop = false;
    int taken = -1;
    QStringList shownWhileAsked, storedWhileAsked;
    KeysOwnClock clock; // the keys' own times: the stop is 0.7 s however busy the machine
    WhileAsked asking([&](QMessageBox *box) {
        trtest::KeyboardQueue(box).type(QStringLiteral("72 Enter 73 Enter 74")).wait(700).type(QStringLiteral("Enter"));
        onceTaken(box, 9, [&, box] {
            askingAfterStop = box->isVisible();
            taken = tr::gui::keysTaken(*box);
            shownWhileAsked = shownMarks<TypeParam>(g);
            storedWhileAsked =
                TypeParam::stored(this->db(), this->comp, 1) + TypeParam::stored(this->db(), this->comp, 2);
            trtest::KeyboardQueue(box).wait(1000).type(QStringLiteral("y"));
        });
    });
    trtest::KeyboardQueue keyboard(g->grid());
    keyboard.wait(1000);
    altKey(keyboard, Qt::Key_2);
    trtest::settle();
    EXPECT_EQ(asking.asked, 1);
    EXPECT_TRUE(askingAfterStop) << "answered by the Return after the stop";
    EXPECT_EQ(taken, 9);
    EXPECT_EQ(shownWhileAsked, shownBefore) << "a mark landed while it asked";
    EXPECT_EQ(storedWhileAsked, noneStored + noneStored) << "stored while it asked";
    EXPECT_NE(w.danceId(), 1);
    EXPECT_EQ(TypeParam::stored(this->db(), this->comp, 1).value(0), dance1);
    EXPECT_EQ(TypeParam::stored(this->db(), this->comp, w.danceId()), noneStored);
    w.setDataChanged(false);
}

// The same stop before a Return on the typing-over question: the Return
// answers nothing, the stored marks stay and nothing typed lands; Y then
// answers, the cursor on the row it asked about.
TYPED_TEST(TypedAhead, AReturnAfterAStopAnswersNotTheTypingOverQuestion) {
    tr::ui::GridEditor *g = this->overStoredMarks();
    auto &w = *this->window_;
    const int col = TypeParam::markColumn;
    const QStringList storedBefore = TypeParam::stored(this->db(), this->comp, w.danceId());
    ASSERT_NE(storedBefore, marks(col == 1 ? 1 : 3, {}));
    this->bottomLine_.clear();
    bool askingAfterStop = false;
    int taken = -1;
    QStringList storedWhileAsked;
    KeysOwnClock clock;
    WhileAsked asking([&](QMessageBox *box) {
        trtest::KeyboardQueue(box).type(QStringLiteral("52 Enter 53")).wait(700).type(QStringLiteral("Enter"));
        onceTaken(box, 6, [&, box] {
            askingAfterStop = box->isVisible();
            taken = tr::gui::keysTaken(*box);
            storedWhileAsked = TypeParam::stored(this->db(), this->comp, w.danceId());
            trtest::KeyboardQueue(box).wait(1000).type(QStringLiteral("y"));
        });
    });
    trtest::KeyboardQueue(g->grid()).type(QStringLiteral("51 Enter"));
    trtest::settle();
    EXPECT_EQ(asking.asked, 1);
    EXPECT_TRUE(askingAfterStop) << "answered by the Return after the stop";
    EXPECT_EQ(taken, 6);
    EXPECT_EQ(storedWhileAsked, storedBefore);
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ((QStringList{g->text(1, col), g->text(2, col), g->text(3, col)}),
              (QStringList{QStringLiteral("71"), QStringLiteral("72"), QStringLiteral("73")}));
    EXPECT_EQ(TypeParam::stored(this->db(), this->comp, w.danceId()), storedBefore);
    EXPECT_EQ(this->bottomLine_.lines, QStringList{QLatin1String(kDancer11Again)});
}

// A second event chosen after working on another dance of the first, the
// cursor left on the last judge's last row: it opens on its first dance,
// the cursor on the first judge's first row, so a sheet typed at once goes
// to the first dance from its first dancer.
TYPED_TEST(TypedAhead, AnEventOpensOnItsFirstDanceOnTheFirstMark) {
    TypeParam::secondEvent(this->db(), this->comp);
    auto &w = this->openWindow();
    ASSERT_TRUE(trtest::activate(&w));
    tr::ui::GridEditor *g = TypeParam::grid(w);
    auto *events = this->template control<QListWidget>("LstGroup");
    ASSERT_EQ(events->count(), 2);
    trtest::clickRow(events, 0);
    trtest::KeyboardQueue keyboard(g->grid());
    g->grid()->setFocus();
    altKey(keyboard, Qt::Key_2);
    trtest::settle();
    ASSERT_EQ(w.danceId(), 2);
    g->setCurrent(g->rows() - 1, g->cols() - 1);

    trtest::clickRow(events, 1);
    EXPECT_EQ(w.eventCode(), TypeParam::markColumn == 1 ? QStringLiteral("U14") : QStringLiteral("B"));
    EXPECT_EQ(w.danceId(), 1) << "its first dance";
    EXPECT_EQ(g->row(), g->toGridRow(0));
    EXPECT_EQ(g->col(), TypeParam::markColumn);
    QStringList bold; // the dance buttons' captions in bold: the current dance's
    for (QPushButton *b : w.template findChildren<QPushButton *>())
        if (b->font().bold())
            bold << b->objectName();
    EXPECT_EQ(bold.size(), 1) << bold.join(QLatin1Char(' ')).toStdString();
    // Typed on from there, the sheet goes to the first dance's first dancer.
    g->grid()->setFocus();
    trtest::KeyboardQueue(g->grid()).type(QStringLiteral("71 Enter"));
    trtest::settle();
    EXPECT_EQ(g->text(g->toGridRow(0), TypeParam::markColumn), QStringLiteral("71"));
    w.setDataChanged(false);
}

// The keys of a keyboard-first day in every scrutineering window: Alt+D
// puts the cursor in the marks grid from the event list; Return on the event
// already chosen chooses nothing again (no totals run, the marks typed stay,
// nothing asked) and the keys typed on after it go nowhere rather than
// into a mark, the bottom line saying what went unused; Escape over unsaved marks asks first, and the window that
// Escape closes says so on the bottom line.
TYPED_TEST(TypedAhead, TheMarksKeyReturnOnTheChosenEventAndEscape) {
    auto &w = this->openWindow();
    ASSERT_TRUE(trtest::activate(&w));
    tr::ui::GridEditor *g = TypeParam::grid(w);
    auto *events = this->template control<QListWidget>("LstGroup");
    trtest::clickRow(events, 0);
    int totals = 0;
    w.setWhileBusy([&totals] { ++totals; });

    // From the event list, Alt+D and the marks.
    events->setFocus();
    trtest::KeyboardQueue keyboard(events);
    altKey(keyboard, Qt::Key_D);
    keyboard.type(QStringLiteral("71 Enter"));
    trtest::settle();
    EXPECT_EQ(g->text(g->toGridRow(0), TypeParam::markColumn), QStringLiteral("71"));
    EXPECT_TRUE(w.changed());

    // Return on the chosen event, and the keys typed on.
    events->setFocus();
    this->bottomLine_.clear();
    trtest::KeyboardQueue(events).type(QStringLiteral("Enter y 91 Enter 7 2"));
    trtest::settle();
    EXPECT_EQ(this->bottomLine_.lines.value(this->bottomLine_.lines.size() - 1),
              QStringLiteral("\"y91 72\" typed into a list chose nothing: a list chooses on a click, Enter or an "
                             "arrow key."));
    EXPECT_EQ(totals, 0) << "chosen again";
    EXPECT_TRUE(this->messages_.shown().empty());
    EXPECT_TRUE(w.changed());
    QStringList shown = shownMarks<TypeParam>(g);
    EXPECT_EQ(shown.value(0), QStringLiteral("11|71"));
    EXPECT_FALSE(shown.join(QLatin1Char(' ')).contains(QLatin1Char('y')));

    // Escape over the unsaved mark: the save question, Escape on it keeps
    // the window; typed on, Escape from the open cell asks again, No closes
    // it, and the bottom line says Escape did.
    this->bottomLine_.clear();
    g->grid()->setFocus();
    this->messages_.answer(tr::gui::Answer::Cancel);
    trtest::KeyboardQueue(g->grid()).type(QStringLiteral("Escape"));
    trtest::settle();
    ASSERT_EQ(this->messages_.shown().size(), 1u);
    EXPECT_EQ(this->messages_.shown()[0].title, QStringLiteral("Save Changes Confirmation"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(this->bottomLine_.lines.isEmpty());
    this->messages_.answer(tr::gui::Answer::No);
    trtest::KeyboardQueue(g->grid()).wait(1000).type(QStringLiteral("Down 5 Escape"));
    trtest::settle();
    EXPECT_EQ(this->messages_.shown().size(), 2u);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(this->bottomLine_.lines,
              QStringList{QStringLiteral("Escape closed the window \"%1\".").arg(w.windowTitle())});
}


// Alt+2 typed straight on after the Enter that asks whether to type over a
// dance's stored marks reaches the window before the question takes the
// keyboard, as the window system sends it: it acts not, so no next dance is
// shown, nor a second question asked, under the question (answered, the
// mark it asks about would go into the next dance's grid, and the marks
// typed would be left unstored, unasked). The question answered, Alt+2 asks
// the save question, and Yes stores the mark on the dance it was typed on.
TYPED_TEST(TypedAhead, ADanceKeyTypedOnUnderAQuestionActsNot) {
    tr::ui::GridEditor *g = this->overStoredMarks();
    auto &w = *this->window_;
    const int col = TypeParam::markColumn;
    PausesOn pausesOn;
    int up = 0, mostUp = 0;
    QStringList asked;
    WhileAsked asking([&](QMessageBox *box) {
        asked << box->windowTitle();
        mostUp = std::max(mostUp, ++up);
        QObject::connect(box, &QDialog::finished, box, [&up] { --up; });
        // Yes once every key typed has been handled.
        auto *poll = new QTimer(box);
        const QDeadlineTimer limit(trtest::kRoomyLimitMs);
        QObject::connect(poll, &QTimer::timeout, box, [box, poll, limit] {
            if (QWindowSystemInterface::windowSystemEventsQueued() > 0 && !limit.hasExpired())
                return;
            poll->stop();
            box->button(QMessageBox::Yes)->click();
        });
        poll->start(0);
    });
    trtest::KeyboardQueue keyboard(g->grid());
    keyboard.type(QStringLiteral("51 Enter"));
    altKey(keyboard, Qt::Key_2);
    trtest::settle();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Marks Already Stored")});
    EXPECT_EQ(mostUp, 1) << "a question under a question";
    EXPECT_EQ(w.danceId(), 1) << "the next dance shown under the question";
    EXPECT_EQ(g->text(1, col), QStringLiteral("51"));
    EXPECT_TRUE(w.changed());

    // The window the keys are in again, as the desktop makes it once the question went.
    asked.clear();
    ASSERT_TRUE(trtest::activate(&w));
    altKey(keyboard, Qt::Key_2);
    trtest::settle();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Save Changes Confirmation")});
    EXPECT_EQ(w.danceId(), 2);
    const bool graded = col == 1;
    EXPECT_EQ(TypeParam::stored(this->db(), this->comp, 1),
              graded ? marks(1, {{11, "51"}, {12, "72"}, {13, "73"}})
                     : marks(3, {{11, "51|NULL|NULL"}, {12, "72|NULL|NULL"}, {13, "73|NULL|NULL"}}));
    EXPECT_EQ(TypeParam::stored(this->db(), this->comp, 2), marks(graded ? 1 : 3, {}));
}

} // namespace
