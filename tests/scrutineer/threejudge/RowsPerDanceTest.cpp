// Every dancer entered in a three-judge event has a marks row in every dance
// of it whenever the event is chosen, however the rows came to have gaps, so
// every dance button opens its grid and a mark typed there is stored; a save
// that finds no row to write says so and keeps the marks typed; the judge
// lists show the judges the dance holds.
#include "scrutineer/championship/forms/ChampionshipScrutineerWindow.h"
#include "scrutineer/premiership/forms/PremiershipScrutineerWindow.h"

#include "ThreeJudgeWindowFixture.h"

#include "exchange/BackupFile.h"
#include "exchange/Restore.h"
#include "platform/FailureLog.h"
#include "scrutineer/threejudge/ThreeJudge.h"
#include "setup/Categories.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>

#include <functional>

namespace {

using tr::gui::Answer;
namespace tj = tr::scrut::threejudge;

struct Premiership {
    using Window = tr::scrut::premiership::PremiershipScrutineerWindow;
    static constexpr const char *category = "PS";
    static constexpr std::array<const char *, 4> buttons = {"Cmd1", "Cmd2", "Cmd3", "Cmd4"};
    // Its dances are its category's.
    static constexpr bool followsCategory = true;
};

struct Championship {
    using Window = tr::scrut::championship::ChampionshipScrutineerWindow;
    static constexpr const char *category = "C";
    static constexpr std::array<const char *, 4> buttons = {"Cmd_Fling", "Cmd_Swords", "Cmd_ST", "Cmd_Reel"};
    static constexpr bool followsCategory = false;
};

const QString kEvent = QStringLiteral("A");

template <class K> class RowsPerDance : public trtest::ThreeJudgeWindowFixture<typename K::Window> {
protected:
    // A competition of its own with the event "A" of dances 1 to 4 and
    // dancers 1 to 6, each marked 100 less his number in every dance.
    void markedEvent(const QString &competition) {
        this->openEvents(competition, QLatin1String(K::category));
        for (int d = 1; d <= 4; ++d)
            this->db().exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, "
                                           "orderby) VALUES (?, ?, ?, ?)"),
                            {this->comp, QLatin1String(K::category), d, d});
        this->event(kEvent, QStringLiteral("Under 14"), QStringLiteral("Łódź & District"), 1);
        this->dancers(kEvent, 1, 6);
    }
    std::vector<int> eventDances() { return tr::scrut::Dance_Ids_Of_Event(this->db(), this->comp, kEvent); }
    QStringList entered() {
        return this->query(QStringLiteral("SELECT competitor_id FROM competitor_groups WHERE competition_id = ? "
                                          "AND group_id = ? ORDER BY competitor_id"),
                           {this->comp, kEvent});
    }
    // Dance and dancer of every row an entered dancer lacks in a dance of the event.
    QStringList missingRows() {
        QStringList missing;
        for (int dance : eventDances())
            for (const QString &dancer : entered())
                if (this->query(QStringLiteral("SELECT 1 FROM judges_results WHERE competition_id = ? AND "
                                               "group_id = ? AND dance_id = ? AND competitor_id = ?"),
                                {this->comp, kEvent, dance, dancer})
                        .isEmpty())
                    missing << QStringLiteral("%1|%2").arg(dance).arg(dancer);
        return missing;
    }
    QPushButton *button(int k) { return this->template control<QPushButton>(K::buttons[size_t(k - 1)]); }
    // The button showing `dance`.
    QPushButton *buttonOf(int dance) {
        const std::vector<int> dances = eventDances();
        const auto at = std::find(dances.begin(), dances.end(), dance);
        EXPECT_NE(at, dances.end()) << "dance " << dance;
        return button(int(at - dances.begin()) + 1);
    }
    QString storedMark(int dance, int dancer) {
        return this->query(QStringLiteral("SELECT points_awarded1 FROM judges_results WHERE competition_id = ? AND "
                                          "group_id = ? AND dance_id = ? AND competitor_id = ?"),
                           {this->comp, kEvent, dance, dancer})
            .value(0, QStringLiteral("no row"));
    }
    // The grid row of `dancer` in the dance shown.
    int rowOf(int dancer) {
        return this->ge()->toGridRow(int(this->window_->marks()->numbers().indexOf(QString::number(dancer))));
    }
};

using Kinds = ::testing::Types<Premiership, Championship>;
TYPED_TEST_SUITE(RowsPerDance, Kinds);

TYPED_TEST(RowsPerDance, EveryDancerGetsARowInEveryDanceSoEveryDanceOpensAndStoresWhatIsTyped) {
    struct Gap {
        const char *what;
        bool categoryChange; // only for an event whose dances are its category's
        std::function<void()> seed;
        int dance, dancer;   // where the missing mark is typed
    };
    const std::vector<Gap> gaps = {
        {"no rows in one dance", false,
         [this] { this->db().exec(QStringLiteral("DELETE FROM judges_results WHERE dance_id = 3")); }, 3, 2},
        {"a dancer with a row in the first dance only", false,
         [this] {
             this->dancers(kEvent, 7, 7, false);
             this->marksRow(kEvent, 1, 7, 60);
         },
         4, 7},
        {"the category's last dance swapped after marking, as the Dance Categories window does", true,
         [this] {
             ASSERT_TRUE(tr::setup::removeCategoryDance(this->db(), this->comp, QStringLiteral("PS"), 4));
             ASSERT_EQ(tr::setup::addCategoryDance(this->db(), this->comp, QStringLiteral("PS"), 6), 3);
         },
         6, 1},
        {"a backup restored without one dancer's row of a dance", false,
         [this] {
             // A backup carries a dancer's events on his own record.
             this->db().exec(QStringLiteral("UPDATE competitors SET group_id1 = ?"), {kEvent});
             std::vector<QString> lines = tr::exchange::Backup_Lines(this->db(), this->comp);
             const auto gap = std::remove_if(lines.begin(), lines.end(), [](const QString &l) {
                 return l.startsWith(QStringLiteral("9\tA\t2\t3\t"));
             });
             ASSERT_EQ(lines.end() - gap, 1);
             lines.erase(gap, lines.end());
             QStringList file(lines.begin(), lines.end());
             tr::exchange::Restore_Competition(
                 this->db(), tr::exchange::parseBackup((file.join(QStringLiteral("\r\n")) + "\r\n").toUtf8()),
                 this->comp);
             ASSERT_EQ(this->storedMark(2, 3), QStringLiteral("no row"));
         },
         2, 3},
    };
    int n = 0;
    for (const Gap &g : gaps) {
        if (g.categoryChange && !TypeParam::followsCategory)
            continue;
        SCOPED_TRACE(g.what);
        this->markedEvent(QStringLiteral("Games %1").arg(++n));
        g.seed();
        this->messages_.clear();
        this->openShown();
        this->choose(0);
        EXPECT_TRUE(this->messages_.shown().empty());
        EXPECT_EQ(this->missingRows(), QStringList());
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(k);
            this->button(k)->click();
            EXPECT_TRUE(this->messages_.shown().empty());
            EXPECT_EQ(this->window_->marks()->numbers(), this->entered());
            EXPECT_TRUE(this->control("Cmd_Scrut")->isEnabled());
            EXPECT_TRUE(this->grid()->isEnabled());
        }
        this->buttonOf(g.dance)->click();
        ASSERT_EQ(this->ge()->text(this->rowOf(g.dancer), 4), QString());
        this->typeMark(this->rowOf(g.dancer), 4, QStringLiteral("77"));
        this->control("Cmd_Scrut")->click();
        EXPECT_TRUE(this->messages_.shown().empty());
        EXPECT_EQ(this->storedMark(g.dance, g.dancer), QStringLiteral("77"));
        if (g.categoryChange) {
            // The dance swapped out keeps its marks, to come back with it.
            EXPECT_EQ(this->query(QStringLiteral("SELECT competitor_id, points_awarded1 FROM judges_results WHERE "
                                                 "competition_id = ? AND dance_id = 4 ORDER BY 1"),
                                  {this->comp}),
                      (QStringList{"1|99", "2|98", "3|97", "4|96", "5|95", "6|94"}));
        }
        this->window_.reset();
    }
}

// A dancer's row gone between showing and saving (a restore, another
// window): the save is told as failed, nothing is stored, and the window
// stays open with the marks typed still on screen.
TYPED_TEST(RowsPerDance, ASaveThatFindsNoRowIsToldAndKeepsTheMarksTyped) {
    tr::installFailureLog(this->folder(), {});
    this->markedEvent(QStringLiteral("Games"));
    this->dancers(kEvent, 7, 7, false);
    auto &w = this->openShown();
    this->choose(0);
    const int row = this->rowOf(7);
    this->typeMark(row, 4, QStringLiteral("55"));
    ASSERT_TRUE(w.changed());
    this->db().exec(QStringLiteral("DELETE FROM judges_results WHERE competitor_id = 7 AND dance_id = 1"));
    const std::string stored = trtest::databaseText(this->db());

    this->messages_.clear();
    this->control("Cmd_Scrut")->click();
    ASSERT_EQ(this->messages_.shown().size(), 1u);
    // After the message's own sentence: the dancer and dance, and the way out.
    const QString told = this->messages_.shown()[0].text;
    EXPECT_TRUE(told.startsWith(QString::fromLatin1(tj::kWriteBackMessage) + QLatin1Char(' ')));
    for (const char *part : {"dancer 7 (Ann No7) in \"Highland Fling\"", "Choose the event again"})
        EXPECT_TRUE(told.contains(QLatin1String(part))) << told.toStdString();
    EXPECT_EQ(this->ge()->text(row, 4), QStringLiteral("55"));
    EXPECT_TRUE(w.changed());
    EXPECT_EQ(trtest::databaseText(this->db()), stored);

    // Closing, Yes: told again, and the window stays open with the marks.
    this->messages_.clear();
    this->messages_.answer(Answer::Yes);
    EXPECT_FALSE(w.closeWindow());
    ASSERT_EQ(this->messages_.shown().size(), 2u);
    EXPECT_EQ(this->messages_.shown()[1].text, told);
    EXPECT_EQ(this->ge()->text(row, 4), QStringLiteral("55"));
    EXPECT_EQ(trtest::databaseText(this->db()), stored);
    EXPECT_TRUE(QString::fromUtf8(trtest::fileBytes(this->folder() + QStringLiteral("Tallyreel.log")))
                    .contains(QStringLiteral("dancer 7")));
}

using PremiershipRows = RowsPerDance<Premiership>;

// The category's dance swapped while the event is shown: its old button says
// to choose the event again, which shows the new dance with every dancer,
// ready to mark; swapped back, the old dance shows its marks again.
TEST_F(PremiershipRows, ADanceSwappedWhileTheEventIsShownIsShownOnceTheEventIsChosenAgain) {
    markedEvent(QStringLiteral("Games"));
    openShown();
    choose(0);
    const auto swap = [this](int out, int in) {
        ASSERT_TRUE(tr::setup::removeCategoryDance(db(), comp, QStringLiteral("PS"), out));
        ASSERT_EQ(tr::setup::addCategoryDance(db(), comp, QStringLiteral("PS"), in), 3);
    };
    swap(4, 6);
    messages_.clear();
    button(4)->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_TRUE(messages_.shown()[0].text.contains(QStringLiteral("Choose the event again")));
    EXPECT_TRUE(button(1)->isEnabled());

    messages_.clear();
    choose(0);
    EXPECT_EQ(button(4)->text(), QStringLiteral("Pas de Basque"));
    button(4)->click();
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_EQ(window_->marks()->numbers(), entered());
    typeMark(1, 4, QStringLiteral("66"));
    control("Cmd_Scrut")->click();
    EXPECT_EQ(storedMark(6, 1), QStringLiteral("66"));

    swap(6, 4);
    choose(0);
    button(4)->click();
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_EQ(ge()->text(1, 4), QStringLiteral("99"));
    EXPECT_EQ(storedMark(6, 1), QStringLiteral("66"));
}

// A dance that has no row to show says why, and the window goes on: the
// other dances, the event list and Scrutineer work.
TYPED_TEST(RowsPerDance, ADanceWithNothingToShowSaysWhyAndTheOthersStillWork) {
    tr::installFailureLog(this->folder(), {});
    this->markedEvent(QStringLiteral("Games"));
    this->event(QStringLiteral("B"), QStringLiteral("Under 16"), QStringLiteral("Open"), 2);
    this->db().exec(QStringLiteral("UPDATE competitors SET registered = NULL"));
    this->openShown();
    this->choose(0);
    this->messages_.clear();
    auto *filter = this->template control<QComboBox>("lst_filter");
    filter->setCurrentIndex(1);
    ASSERT_EQ(this->messages_.shown().size(), 1u);
    EXPECT_TRUE(this->messages_.shown()[0].text.contains(QStringLiteral("registered")))
        << this->messages_.shown()[0].text.toStdString();
    // A state told, not a failure logged.
    EXPECT_FALSE(QString::fromUtf8(trtest::fileBytes(this->folder() + QStringLiteral("Tallyreel.log")))
                     .contains(QStringLiteral("registered")));
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(this->button(k)->isEnabled()) << k;

    // Every dancer shown again: the dance opens and Scrutineer stores.
    filter->setCurrentIndex(0);
    this->messages_.clear();
    this->button(2)->click();
    EXPECT_TRUE(this->messages_.shown().empty());
    EXPECT_EQ(this->window_->marks()->numbers(), this->entered());
    this->messages_.answer(Answer::Yes); // typing over the stored mark
    this->typeMark(1, 5, QStringLiteral("D"));
    this->control("Cmd_Scrut")->click();
    EXPECT_EQ(this->query(QStringLiteral("SELECT points_awarded2 FROM judges_results WHERE dance_id = 2 AND "
                                         "competitor_id = 1")),
              QStringList{"-1"});

    // An event with no dancer says so, and the list still chooses another.
    this->messages_.clear();
    this->choose(1);
    ASSERT_EQ(this->messages_.shown().size(), 1u);
    EXPECT_TRUE(this->messages_.shown()[0].text.contains(QStringLiteral("no dancer is entered")));
    this->messages_.clear();
    this->choose(0);
    EXPECT_TRUE(this->messages_.shown().empty());
    EXPECT_TRUE(this->control("Cmd_Scrut")->isEnabled());
    EXPECT_EQ(this->window_->marks()->numbers(), this->entered());
}

// Judges chosen by their keys and lists: each list shows the judge its place
// holds in the dance shown, as the heading does, whenever the dance is shown.
TYPED_TEST(RowsPerDance, TheJudgeListsShowTheJudgesTheDanceHolds) {
    this->markedEvent(QStringLiteral("Games"));
    for (auto [f, s] : {std::pair{"Mary", "Young"}, {"Alan", "Brown"}})
        this->db().exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, ?, ?)"),
                        {this->comp, QString::fromLatin1(f), QString::fromLatin1(s)});
    auto &w = this->openShown();
    ASSERT_TRUE(trtest::activate(&w));
    this->choose(0);
    this->button(1)->click();
    const auto list = [this](int k) {
        return this->template control<QComboBox>(QStringLiteral("LstJudge%1").arg(k).toLatin1().constData());
    };
    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
    // Ctrl+1: Brown; Ctrl+3: Young.
    trtest::sendKey(this->grid(), QEvent::KeyPress, Qt::Key_1, ctrl);
    trtest::sendKey(this->grid(), QEvent::KeyRelease, Qt::Key_1, ctrl);
    ASSERT_TRUE(list(1)->hasFocus());
    trtest::typeOneByOne(list(1), trtest::strokes(QStringLiteral("Down")));
    trtest::sendKey(list(1), QEvent::KeyPress, Qt::Key_3, ctrl);
    trtest::sendKey(list(1), QEvent::KeyRelease, Qt::Key_3, ctrl);
    ASSERT_TRUE(list(3)->hasFocus());
    trtest::typeOneByOne(list(3), trtest::strokes(QStringLiteral("Down Down")));
    EXPECT_EQ(this->query(QStringLiteral("SELECT result_no, j.surname FROM judges_results_judges r, judges j "
                                         "WHERE j.judge_id = r.judge_id AND r.dance_id = 1 ORDER BY 1")),
              (QStringList{"1|Brown", "3|Young"}));
    const auto shown = [&] {
        return QStringList{list(1)->currentText(), list(2)->currentText(), list(3)->currentText(),
                           this->window_->marks()->judgeHeading(1), this->window_->marks()->judgeHeading(3)};
    };
    const QStringList dance1{"Alan Brown", "", "Mary Young", "Alan Brown", "Mary Young"};
    EXPECT_EQ(shown(), dance1);
    this->button(2)->click();
    EXPECT_EQ(shown(), (QStringList{"", "", "", "Judge 1", "Judge 3"}));
    this->button(1)->click();
    EXPECT_EQ(shown(), dance1);
    this->choose(0);
    EXPECT_EQ(shown(), dance1);
    EXPECT_FALSE(w.changed());
    EXPECT_EQ(this->query(QStringLiteral("SELECT count(*) FROM judges_results_judges")), QStringList{"2"});
}

} // namespace
