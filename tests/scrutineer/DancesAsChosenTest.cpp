// A scrutineering window works on the dances its event was chosen with: once
// the category holds others (changed in Dance Categories under the open
// window), every action on them (Scrutineer, the sheets and their print
// keys, the files, the draw) says to choose the event again and stores,
// prints and writes nothing; chosen again, they work on the dances as they
// are now. A dance with nothing to show is told, never logged as a failure,
// and the other dances still show.
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"
#include "scrutineer/premiership/forms/PremiershipScrutineerWindow.h"

#include "GradedFixture.h"
#include "ThreeJudgeWindowFixture.h"

#include "platform/FailureLog.h"
#include "platform/gui/ReportRender.h"
#include "scrutineer/threejudge/forms/ThreeJudgeLists.h"
#include "setup/Categories.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>

#include <memory>

namespace {

using tr::gui::Answer;
using tr::scrut::graded::GradedScrutineerWindow;
using tr::scrut::premiership::PremiershipScrutineerWindow;

const QString kEvent = QStringLiteral("A");
const QString kChooseAgain = QStringLiteral("Choose the event again");

// What an action may have left: the database, the files of the data
// folder, and the sheets shown or printed.
struct Traces {
    std::string database;
    QStringList files;
    int previews = 0;
    bool operator==(const Traces &) const = default;
};

template <class W> class DancesAsChosen : public trtest::ThreeJudgeWindowFixture<W> {
protected:
    void SetUp() override {
        trtest::ThreeJudgeWindowFixture<W>::SetUp();
        printDialog_ = std::make_unique<tr::report::ScriptedPrintDialog>([this](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(this->folder() + QStringLiteral("printed.pdf"));
            return true;
        });
    }
    void TearDown() override {
        printDialog_.reset();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("ReportPreview"))
                w->close();
        trtest::ThreeJudgeWindowFixture<W>::TearDown();
    }
    Traces traces() {
        Traces t{trtest::databaseText(this->db()), {}, 0};
        QDirIterator it(this->folder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QLatin1String(".log")) && !path.endsWith(QLatin1String(".mdb")) &&
                !path.contains(QLatin1String(".mdb-")))
                t.files << path + QLatin1Char(' ') + QString::number(QFileInfo(path).size());
        }
        t.files.sort();
        for (QWidget *w : QApplication::topLevelWidgets())
            t.previews += w->objectName() == QLatin1String("ReportPreview") && w->isVisible();
        return t;
    }
    // Every action is refused with the one message, leaving no trace, and
    // the marks typed stay on screen to be saved once the event is chosen again.
    void expectEveryActionRefused(const std::vector<const char *> &actions) {
        const Traces before = traces();
        for (const char *name : actions) {
            SCOPED_TRACE(name);
            this->messages_.clear();
            this->control(name)->click();
            ASSERT_EQ(this->messages_.shown().size(), 1u);
            EXPECT_TRUE(this->messages_.shown()[0].text.contains(kChooseAgain))
                << this->messages_.shown()[0].text.toStdString();
            EXPECT_EQ(traces(), before);
            EXPECT_TRUE(this->window_->changed());
        }
    }
    // The texts of a result grid, a line a row.
    QStringList rows(const char *grid) {
        QStringList out;
        auto *g = this->template control<QTableWidget>(grid);
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->columnCount(); ++c)
                cells << (g->item(r, c) ? g->item(r, c)->text() : QString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Each change made under the window as another window makes it: once
    // the window comes to the front its result grids (`overall` the event's)
    // hold no placing but a line saying to choose the event again. A setting
    // changed, Scrutineer refuses, storing nothing, until the event is
    // chosen again; a dancer gone, the next dance shown (`dance`) takes his
    // rows and places the event again. Then the grids show the placings as
    // they are now. A late entry changes no placing.
    void expectResultsOutOfDateAfterEachChange(const char *overall, const char *scrutineer, const char *dance) {
        struct Change {
            const char *what;
            QString sql;
            bool outOfDate;
            bool refuses;
        };
        const Change changes[] = {
            {"No O'all Prizes", QStringLiteral("UPDATE age_groups SET no_overall_prizes = 3"), true, true},
            {"Inc T Fling", QStringLiteral("UPDATE age_groups SET inc_t_fling = 'N'"), true, true},
            {"a dancer taken out", QStringLiteral("DELETE FROM competitor_groups WHERE competitor_id = 2"), true,
             false},
            {"a dancer deleted", QStringLiteral("DELETE FROM competitors WHERE competitor_id = 3"), true, false},
            {"a late entry", QString(), false, false},
        };
        for (const Change &c : changes) {
            SCOPED_TRACE(c.what);
            const QStringList placed = rows(overall);
            ASSERT_FALSE(placed.isEmpty());
            if (c.sql.isEmpty()) {
                this->db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, "
                                               "surname, registered) VALUES (?, 31, 'Łucja', 'Wiśniewska', 1)"),
                                {this->comp});
                this->db().exec(QStringLiteral("INSERT INTO competitor_groups (competition_id, competitor_id, "
                                               "group_id) VALUES (?, 31, ?)"),
                                {this->comp, kEvent});
            } else {
                this->db().exec(c.sql);
            }
            QEvent activated(QEvent::WindowActivate);
            QApplication::sendEvent(this->window_.get(), &activated);
            if (!c.outOfDate) {
                EXPECT_EQ(rows(overall), placed);
                continue;
            }
            const QStringList shown = rows(overall);
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].contains(kChooseAgain)) << shown[0].toStdString();
            EXPECT_EQ(rows("GrdODR"), QStringList());
            this->messages_.clear();
            if (c.refuses) {
                const std::string changed = trtest::databaseText(this->db());
                this->control(scrutineer)->click();
                ASSERT_EQ(this->messages_.shown().size(), 1u);
                EXPECT_TRUE(this->messages_.shown()[0].text.contains(kChooseAgain));
                EXPECT_EQ(trtest::databaseText(this->db()), changed) << "nothing stored";
                this->choose(0);
            } else {
                this->control(dance)->click();
                EXPECT_TRUE(this->messages_.shown().empty());
            }
            EXPECT_FALSE(rows(overall).join(QLatin1Char(' ')).contains(kChooseAgain));
            EXPECT_FALSE(rows(overall).isEmpty());
            EXPECT_FALSE(rows("GrdODR").isEmpty());
        }
    }
    std::unique_ptr<tr::report::ScriptedPrintDialog> printDialog_;
};

class PremiershipDances : public DancesAsChosen<PremiershipScrutineerWindow> {
protected:
    void SetUp() override {
        DancesAsChosen::SetUp();
        openEvents(QStringLiteral("Games"), QStringLiteral("PS"));
        for (int d = 1; d <= 4; ++d)
            db().exec(QStringLiteral("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) "
                                     "VALUES (?, 'PS', ?, ?)"),
                      {comp, d, d});
        event(kEvent, QStringLiteral("Under 14"), QStringLiteral("Open"), 1);
        dancers(kEvent, 1, 6);
        db().exec(QStringLiteral("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'Mary', "
                                 "'Young')"),
                  {comp});
        openShown();
        choose(0);
    }
    void swapLastDance(int out, int in) {
        ASSERT_TRUE(tr::setup::removeCategoryDance(db(), comp, QStringLiteral("PS"), out));
        ASSERT_EQ(tr::setup::addCategoryDance(db(), comp, QStringLiteral("PS"), in), 3);
    }
    QPushButton *danceButton(int k) { return control<QPushButton>(QStringLiteral("Cmd%1").arg(k).toLatin1()); }
};

TEST_F(PremiershipDances, EveryActionOnTheDancesRefusesOnceTheCategoryChangedUnderTheWindow) {
    messages_.setDefault(Answer::Yes); // typing over the stored mark, saving it
    typeMark(1, 4, QStringLiteral("50"));
    ASSERT_TRUE(window_->changed());
    swapLastDance(4, 6);
    expectEveryActionRefused({"Cmd_Scrut", "CmdHR", "CmdPRHR", "CmdJR", "CmdPRJR", "cmdCallback", "cmdprSOBHD",
                              "Cmd_Top_10_Print", "CmdPrepare", "CmdCheck", "CmdRand"});

    // Chosen again (the mark saved), Scrutineer totals the dances as they
    // are now: the one swapped out counts for nothing.
    messages_.clear();
    choose(0);
    EXPECT_EQ(query(QStringLiteral("SELECT points_awarded1 FROM judges_results WHERE dance_id = 1 AND "
                                   "competitor_id = 1")),
              QStringList{"50"});
    EXPECT_EQ(danceButton(4)->text(), QStringLiteral("Pas de Basque"));
    messages_.clear();
    control("Cmd_Scrut")->click();
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_EQ(query(QStringLiteral("SELECT DISTINCT dance_id FROM overall_dance_results ORDER BY 1")),
              (QStringList{"1", "2", "3"}));
    EXPECT_NE(query(QStringLiteral("SELECT count(*) FROM highland_results")), QStringList{"0"});
}

// Once a dance can't be shown (here: its category changed), the window shows
// no dance, its judge lists no judge, and nothing of it goes to the failure
// log; the other dance buttons still work once the event is chosen again,
// and a dance with no dancer shown still leaves the others usable.
TEST_F(PremiershipDances, ADanceNotShownIsToldNotLoggedAndTheOtherDancesStillShow) {
    tr::installFailureLog(folder(), {});
    auto *judge1 = control<QComboBox>("LstJudge1");
    judge1->setCurrentIndex(0); // stores Mary as judge 1 of the dance shown
    ASSERT_EQ(judge1->currentText(), QStringLiteral("Mary Young"));

    swapLastDance(4, 6);
    messages_.clear();
    danceButton(2)->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_TRUE(messages_.shown()[0].text.contains(kChooseAgain));
    EXPECT_EQ(judge1->currentIndex(), -1);
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(danceButton(k)->isEnabled()) << k;

    // With no dancer registered, "Filter Registered" leaves the dance empty,
    // the one the event is chosen on too.
    db().exec(QStringLiteral("UPDATE competitors SET registered = NULL"));
    control<QComboBox>("lst_filter")->setCurrentIndex(1);
    messages_.clear();
    choose(0);
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_TRUE(messages_.shown()[0].text.contains(QStringLiteral("registered")));
    db().exec(QStringLiteral("UPDATE competitors SET registered = 1"));
    for (int k : {3, 1}) {
        messages_.clear();
        danceButton(k)->click();
        EXPECT_TRUE(messages_.shown().empty()) << k;
        EXPECT_EQ(window_->marks()->numbers().size(), 6) << k;
        EXPECT_TRUE(control("Cmd_Scrut")->isEnabled()) << k;
    }
    EXPECT_EQ(judge1->currentText(), QStringLiteral("Mary Young"));
    const QString log = QString::fromUtf8(trtest::fileBytes(folder() + QStringLiteral("Tallyreel.log")));
    EXPECT_FALSE(log.contains(QStringLiteral("registered")) || log.contains(QStringLiteral("changed since")))
        << log.toStdString();
}

class GradedDances : public DancesAsChosen<GradedScrutineerWindow> {
protected:
    void SetUp() override {
        DancesAsChosen::SetUp();
        comp = openCompetition(QStringLiteral("Cowal"), false);
        tr::app::Data_Folder = folder();
        trtest::graded::addEvent(db(), comp, {kEvent, QStringLiteral("Under 12")});
        trtest::graded::setDances(db(), comp, QStringLiteral("G"), {1, 2, 3});
        for (int n = 1; n <= 6; ++n) {
            trtest::graded::addDancer(db(), comp, n, {kEvent});
            for (int d = 1; d <= 3; ++d)
                trtest::graded::setMark(db(), comp, kEvent, d, n, 50 + (n * d) % 7);
        }
        openShown();
        choose(0);
    }
};

TEST_F(GradedDances, TheDanceButtonsAndEveryActionRefuseOnceTheCategoryChangedUnderTheWindow) {
    messages_.setDefault(Answer::Yes); // typing over the stored mark, saving it
    window_->marksEditor()->setCurrent(window_->marksEditor()->toGridRow(0), 1);
    window_->marksEditor()->startEdit(QStringLiteral("64"), true);
    window_->marksEditor()->commitEdit();
    ASSERT_TRUE(window_->changed());
    trtest::graded::setDances(db(), comp, QStringLiteral("G"), {1, 2});
    expectEveryActionRefused({"CmdScrut", "CmdRpt", "CmdPRRpt", "cmdPRCallback", "CmdCheck", "CmdPrepare"});

    messages_.clear();
    control("Cmd2")->click(); // the save question first: the mark typed is stored
    ASSERT_EQ(messages_.shown().size(), 2u);
    EXPECT_TRUE(messages_.shown()[1].text.contains(kChooseAgain));
    EXPECT_TRUE(control("Cmd1")->isEnabled());

    // Chosen again, Scrutineer totals the two dances the category holds.
    choose(0);
    messages_.clear();
    control("CmdScrut")->click();
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_EQ(query(QStringLiteral("SELECT DISTINCT dance_id FROM overall_dance_results ORDER BY 1")),
              (QStringList{"1", "2"}));
    EXPECT_EQ(query(QStringLiteral("SELECT points_awarded1 FROM comp_judges_results WHERE dance_id = 1 AND "
                                   "competitor_id = 1")),
              QStringList{"64"});
}

} // namespace

namespace {

TEST_F(PremiershipDances, AnEventChangedElsewhereShowsItsResultsOutOfDateUntilChosenAgain) {
    control("Cmd_Scrut")->click();
    expectResultsOutOfDateAfterEachChange("GrdHR", "Cmd_Scrut", "Cmd1");
}

TEST_F(GradedDances, AnEventChangedElsewhereShowsItsResultsOutOfDateUntilChosenAgain) {
    control("CmdScrut")->click();
    expectResultsOutOfDateAfterEachChange("GrdOR", "CmdScrut", "Cmd1");
}

} // namespace
