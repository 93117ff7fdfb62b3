// What the scrutineering windows' shared base guarantees each of them: a
// save that fails keeps the loaded event chosen and the marks counted as
// unsaved, whether the user was choosing another event or scrutineering; a
// failure shows the window's own message and leaves its cause in the log.
#include "scrutineer/championship/forms/ChampionshipScrutineerWindow.h"
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"
#include "scrutineer/premiership/forms/PremiershipScrutineerWindow.h"

#include "GradedFixture.h"
#include "SetupFixtures.h"

#include "platform/FailureLog.h"
#include "scrutineer/forms/SavePrologue.h"
#include "scrutineer/graded/GradedPlacing.h"
#include "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.h"
#include "ui/forms/GridEditor.h"
#include "UserInput.h"

#include <QFile>
#include <QListWidget>

namespace {

using tr::gui::Answer;
namespace app = tr::app;

// Two events, "first" and "second", of three dancers with their marks stored.
void threeJudgeEvents(tr::Database &db, int comp, const QString &category) {
    for (int d = 1; d <= 4; ++d)
        db.exec("INSERT INTO category_dances (competition_id, category_id, dance_id, orderby) VALUES (?, ?, ?, ?)",
                {comp, category, d, d});
    const QString codes[] = {QStringLiteral("first"), QStringLiteral("second")};
    for (int e = 0; e < 2; ++e) {
        db.exec("INSERT INTO age_groups (competition_id, age_group, competition_group_id, category, "
                "championship_title, orderby, no_overall_prizes) VALUES (?, ?, ?, ?, 'Łódź Open', ?, 6)",
                {comp, QStringLiteral("Age %1").arg(e + 10), codes[e], category, e + 1});
        for (int n = 1; n <= 3; ++n) {
            const int dancer = e * 10 + n;
            db.exec("INSERT INTO competitors (competition_id, competitor_id, forename, surname, registered) "
                    "VALUES (?, ?, 'Łucja', 'Wiśniewska', 1)",
                    {comp, dancer});
            db.exec("INSERT INTO competitor_groups (competition_id, competitor_id, group_id) VALUES (?, ?, ?)",
                    {comp, dancer, codes[e]});
            for (int d = 1; d <= 4; ++d)
                db.exec("INSERT INTO judges_results (competition_id, group_id, dance_id, competitor_id, "
                        "points_awarded1, points_awarded2, points_awarded3) VALUES (?, ?, ?, ?, 80, 80, 80)",
                        {comp, codes[e], d, dancer});
        }
    }
}

struct Graded {
    using Window = tr::scrut::graded::GradedScrutineerWindow;
    static constexpr const char *scrutineer = "CmdScrut";
    static void events(tr::Database &db, int comp) {
        using namespace trtest::graded;
        addEvent(db, comp, {QStringLiteral("first"), QStringLiteral("Ó Súilleabháin Cup"), QStringLiteral("G"), 1});
        addEvent(db, comp, {QStringLiteral("second"), QStringLiteral("A & B"), QStringLiteral("G"), 2});
        setDances(db, comp, QStringLiteral("G"), {1, 2});
        for (int n = 1; n <= 3; ++n) {
            addDancer(db, comp, n, {QStringLiteral("first"), QStringLiteral("second")});
            setMark(db, comp, QStringLiteral("first"), 1, n, 80);
        }
    }
    static tr::ui::GridEditor *grid(Window &w) { return w.marksEditor(); }
    static constexpr int markColumn = 1;
    // A table the placing writes to, and what the window tells when that fails.
    static constexpr const char *placings = "overall_results";
    static QString placingFailed() { return QString::fromLatin1(tr::scrut::graded::kScrutineerError); }
    // The marks table, and what the window tells when writing to it fails.
    static constexpr const char *marksTable = "comp_judges_results";
    static QString marksFailed() { return QString::fromLatin1(tr::scrut::graded::kUpdateError); }
};

QString threeJudgePlacingFailed() {
    return QStringLiteral("There was an error when scrutineering! Please try again (exit if required)");
}

struct Premiership {
    using Window = tr::scrut::premiership::PremiershipScrutineerWindow;
    static constexpr const char *scrutineer = "Cmd_Scrut";
    static void events(tr::Database &db, int comp) { threeJudgeEvents(db, comp, QStringLiteral("PS")); }
    static tr::ui::GridEditor *grid(Window &w) { return w.marks()->editor(); }
    static constexpr int markColumn = 4;
    static constexpr const char *placings = "dance_results";
    static QString placingFailed() { return threeJudgePlacingFailed(); }
    static constexpr const char *marksTable = "judges_results";
    static QString marksFailed() { return QString::fromLatin1(tr::scrut::threejudge::kWriteBackMessage); }
};

struct Championship {
    using Window = tr::scrut::championship::ChampionshipScrutineerWindow;
    static constexpr const char *scrutineer = "Cmd_Scrut";
    static void events(tr::Database &db, int comp) { threeJudgeEvents(db, comp, QStringLiteral("C")); }
    static tr::ui::GridEditor *grid(Window &w) { return w.marks()->editor(); }
    static constexpr int markColumn = 4;
    static constexpr const char *placings = "dance_results";
    static QString placingFailed() { return threeJudgePlacingFailed(); }
    static constexpr const char *marksTable = "judges_results";
    static QString marksFailed() { return QString::fromLatin1(tr::scrut::threejudge::kWriteBackMessage); }
};

template <class K> class ScrutineerWindows : public trtest::WindowFixture<typename K::Window> {
protected:
    void SetUp() override {
        trtest::WindowFixture<typename K::Window>::SetUp();
        comp = this->openCompetition(QStringLiteral("Cowal"), false);
        app::Compare_Base_Folder = this->folder();
        app::Current_Dance_Id = 1;
        K::events(this->db(), comp);
    }
    void TearDown() override {
        tr::installFailureLog(QString(), {}); // no later test writes into a folder that is gone
        trtest::WindowFixture<typename K::Window>::TearDown();
    }
    QString logText() const {
        QFile f(tr::failureLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The first event chosen, a mark typed, and a trigger that refuses `when`
    // (INSERT or UPDATE) on `table` with `why`; then Scrutineer, with the log on.
    typename K::Window &scrutineerRefused(const char *when, const char *table, const char *why) {
        tr::installFailureLog(this->folder(), {});
        auto &w = this->openWindow();
        trtest::clickRow(this->template control<QListWidget>("LstGroup"), 0);
        EXPECT_EQ(app::Current_Group_Id, QStringLiteral("first"));
        this->db().execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, '%3'); END;")
                                  .arg(QLatin1String(when), QLatin1String(table), QLatin1String(why)));
        K::grid(w)->setText(1, K::markColumn, QStringLiteral("77"));
        w.setDataChanged(true);
        this->messages_.clear();
        this->control(K::scrutineer)->click();
        return w;
    }

    int comp = 0;
};

using Windows = ::testing::Types<Graded, Premiership, Championship>;
TYPED_TEST_SUITE(ScrutineerWindows, Windows);

TYPED_TEST(ScrutineerWindows, AFailedSaveKeepsTheLoadedEventChosenAndTheMarksUnsaved) {
    auto &w = this->openWindow();
    auto *list = this->template control<QListWidget>("LstGroup");
    trtest::clickRow(list, 0);
    ASSERT_EQ(app::Current_Group_Id, QStringLiteral("first"));
    // A mark the save refuses.
    TypeParam::grid(w)->setText(1, TypeParam::markColumn, QStringLiteral("x"));
    w.setDataChanged(true);
    const std::string stored = trtest::databaseText(this->db());

    // Choosing another event: Yes, the save fails, and the list shows the
    // loaded event again.
    this->messages_.clear();
    this->messages_.answer(Answer::Yes);
    trtest::clickRow(list, 1);
    ASSERT_EQ(this->messages_.shown().size(), 2u);
    EXPECT_EQ(this->messages_.shown()[0].text, QString::fromLatin1(tr::scrut::kSaveQuestion));
    EXPECT_EQ(app::Current_Group_Id, QStringLiteral("first"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->selectedItems().value(0), list->item(0));
    EXPECT_TRUE(w.changed());
    EXPECT_EQ(TypeParam::grid(w)->text(1, TypeParam::markColumn), QStringLiteral("x"));

    // Scrutineer asks nothing; its failed save keeps the flag, so closing still asks.
    this->messages_.clear();
    this->control(TypeParam::scrutineer)->click();
    ASSERT_EQ(this->messages_.shown().size(), 1u);
    EXPECT_NE(this->messages_.shown()[0].text, QString::fromLatin1(tr::scrut::kSaveQuestion));
    EXPECT_TRUE(w.changed());
    EXPECT_EQ(trtest::databaseText(this->db()), stored);

    this->messages_.clear();
    this->messages_.answer(Answer::No);
    EXPECT_TRUE(w.closeWindow());
    ASSERT_EQ(this->messages_.shown().size(), 1u);
    EXPECT_EQ(this->messages_.shown()[0].text, QString::fromLatin1(tr::scrut::kSaveQuestion));
}

// A placing that fails shows the window's message as ever, and the log gets
// what the message leaves out: the operation, the competition and event, and
// the engine's own text.
TYPED_TEST(ScrutineerWindows, AFailedScrutineerIsToldAsEverAndLogged) {
    this->scrutineerRefused("INSERT", TypeParam::placings, "refused");

    ASSERT_EQ(this->messages_.shown().size(), 1u);
    EXPECT_EQ(this->messages_.shown()[0].text, TypeParam::placingFailed());
    EXPECT_EQ(this->messages_.shown()[0].title, QStringLiteral("Validation Error"));
    const QString log = this->logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Scrutineer dance"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("competition %1").arg(this->comp))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("event first"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("refused"))) << log.toStdString();
}

// A marks write the database refuses is told as ever, with the cursor on the
// row; the log keeps the engine's own text, which the message leaves out.
TYPED_TEST(ScrutineerWindows, ARefusedMarksWriteIsToldAsEverAndLogsTheEnginesText) {
    auto &w = this->scrutineerRefused("UPDATE", TypeParam::marksTable, "marks refused here");

    ASSERT_EQ(this->messages_.shown().size(), 1u);
    EXPECT_EQ(this->messages_.shown()[0].text, TypeParam::marksFailed());
    EXPECT_EQ(this->messages_.shown()[0].title, QStringLiteral("Validation Error"));
    EXPECT_TRUE(w.changed());
    const QString log = this->logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Save marks"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("competition %1").arg(this->comp))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("event first"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("marks refused here"))) << log.toStdString();
}

} // namespace
