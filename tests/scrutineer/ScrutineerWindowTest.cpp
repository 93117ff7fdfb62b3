// What the scrutineering windows' shared base guarantees each of them: a
// save that fails keeps the loaded event chosen and the marks counted as
// unsaved, whether the user was choosing another event or scrutineering; a
// failure shows the window's own message and leaves its cause in the log.
#include "scrutineer/championship/forms/ChampionshipScrutineerWindow.h"
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"
#include "scrutineer/premiership/forms/PremiershipScrutineerWindow.h"

#include "GradedFixture.h"
#include "SetupFixtures.h"

#include "PdfText.h"

#include "crosscheck/CompareFolders.h"
#include "platform/FailureLog.h"
#include "platform/gui/ReportPreview.h"
#include "platform/gui/ReportRender.h"
#include "scrutineer/forms/SavePrologue.h"
#include "scrutineer/graded/GradedPlacing.h"
#include "scrutineer/threejudge/forms/ThreeJudgeMarksEditor.h"
#include "ui/forms/GridEditor.h"
#include "UserInput.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>

#include <functional>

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
    static constexpr int lastMarkColumn = 1;
    static constexpr const char *judgeList = "LstJudge";
    static constexpr bool judgesShownWithoutDance = true;
    static constexpr const char *secondDance = "Cmd2";
    // A table the placing writes to, and what the window tells when that fails.
    static constexpr const char *placings = "overall_results";
    static QString placingFailed() { return QString::fromLatin1(tr::scrut::graded::kScrutineerError); }
    // The marks table, and what the window tells when writing to it fails.
    static constexpr const char *marksTable = "comp_judges_results";
    static QString marksFailed() { return QString::fromLatin1(tr::scrut::graded::kUpdateError); }
    // The buttons that show and print the event's sheet, and its title.
    static constexpr const char *showSheet = "CmdRpt";
    static constexpr const char *printSheet = "CmdPRRpt";
    static constexpr const char *sheetTitle = "Competition Report";
    // What the Scrutineer button tells when it fails past the save, and
    // whether the window tells a step's failure in the failure's own words.
    static QString scrutineerFailed() {
        return QStringLiteral("Err1: There has been an error udating this result. Please retry!");
    }
    static constexpr bool failureInOwnWords = false;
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
    static constexpr int lastMarkColumn = 6;
    static constexpr const char *judgeList = "LstJudge1";
    static constexpr bool judgesShownWithoutDance = false;
    static constexpr const char *secondDance = "Cmd2";
    static constexpr const char *placings = "dance_results";
    static QString placingFailed() { return threeJudgePlacingFailed(); }
    static constexpr const char *marksTable = "judges_results";
    static QString marksFailed() { return QString::fromLatin1(tr::scrut::threejudge::kWriteBackMessage); }
    static constexpr const char *showSheet = "CmdHR";
    static constexpr const char *printSheet = "CmdPRHR";
    static constexpr const char *sheetTitle = "Championship Report";
    static QString scrutineerFailed() { return QString::fromLatin1(tr::gui::kUpdateErrorText); }
    static constexpr bool failureInOwnWords = true;
};

struct Championship {
    using Window = tr::scrut::championship::ChampionshipScrutineerWindow;
    static constexpr const char *scrutineer = "Cmd_Scrut";
    static void events(tr::Database &db, int comp) { threeJudgeEvents(db, comp, QStringLiteral("C")); }
    static tr::ui::GridEditor *grid(Window &w) { return w.marks()->editor(); }
    static constexpr int markColumn = 4;
    static constexpr int lastMarkColumn = 6;
    static constexpr const char *judgeList = "LstJudge1";
    static constexpr bool judgesShownWithoutDance = false;
    static constexpr const char *secondDance = "Cmd_Swords";
    static constexpr const char *placings = "dance_results";
    static QString placingFailed() { return threeJudgePlacingFailed(); }
    static constexpr const char *marksTable = "judges_results";
    static QString marksFailed() { return QString::fromLatin1(tr::scrut::threejudge::kWriteBackMessage); }
    static constexpr const char *showSheet = "CmdHR";
    static constexpr const char *printSheet = "CmdPRHR";
    static constexpr const char *sheetTitle = "Championship Report";
    static QString scrutineerFailed() { return QString::fromLatin1(tr::gui::kUpdateErrorText); }
    static constexpr bool failureInOwnWords = false;
};

template <class K> class ScrutineerWindows : public trtest::WindowFixture<typename K::Window> {
protected:
    void SetUp() override {
        trtest::WindowFixture<typename K::Window>::SetUp();
        comp = this->openCompetition(QStringLiteral("Cowal"), false);
        app::Data_Folder = this->folder();
        app::Current_Dance_Id = 1;
        K::events(this->db(), comp);
    }
    void TearDown() override {
        tr::installFailureLog(QString(), {}); // no later test writes into a folder that is gone
        trtest::WindowFixture<typename K::Window>::TearDown();
    }
    // The window's sheet previews, oldest first.
    QList<tr::report::ReportPreview *> previews() const {
        return this->window_->template findChildren<tr::report::ReportPreview *>();
    }
    QString logText() const {
        QFile f(tr::failureLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The log names `operation`, the window's competition, its event "first"
    // and `cause`, the engine's own text.
    void expectLogged(const QString &operation, const QString &cause) const {
        const QString log = logText();
        EXPECT_TRUE(log.contains(operation)) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("competition %1").arg(this->comp))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("event first"))) << log.toStdString();
        EXPECT_TRUE(log.contains(cause)) << log.toStdString();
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
    this->expectLogged(QStringLiteral("Scrutineer dance"), QStringLiteral("refused"));
}

// A marks write the database refuses is told as ever, with the cursor on the
// row; the log keeps the engine's own text, which the message leaves out.
TYPED_TEST(ScrutineerWindows, ARefusedMarksWriteIsToldAsEverAndLogsTheEnginesText) {
    auto &w = this->scrutineerRefused("UPDATE", TypeParam::marksTable, "marks refused here");

    ASSERT_EQ(this->messages_.shown().size(), 1u);
    EXPECT_EQ(this->messages_.shown()[0].text, TypeParam::marksFailed());
    EXPECT_EQ(this->messages_.shown()[0].title, QStringLiteral("Validation Error"));
    EXPECT_EQ(TypeParam::grid(w)->row(), 1);
    EXPECT_EQ(TypeParam::grid(w)->col(), TypeParam::markColumn);
    EXPECT_TRUE(w.changed());
    this->expectLogged(QStringLiteral("Save marks"), QStringLiteral("marks refused here"));
}

// A mark the save refuses is the user's to correct: told as ever, with the
// cursor on its cell, nothing stored and nothing in the failure log.
TYPED_TEST(ScrutineerWindows, ARefusedMarkIsToldWithTheCursorOnItsCellAndNotLogged) {
    tr::installFailureLog(this->folder(), {});
    auto &w = this->openWindow();
    trtest::clickRow(this->template control<QListWidget>("LstGroup"), 0);
    ASSERT_EQ(app::Current_Group_Id, QStringLiteral("first"));
    tr::ui::GridEditor *grid = TypeParam::grid(w);
    grid->setText(1, TypeParam::markColumn, QStringLiteral("77"));
    grid->setText(2, TypeParam::lastMarkColumn, QStringLiteral("101"));
    grid->setCurrent(1, TypeParam::markColumn);
    w.setDataChanged(true);
    const std::string stored = trtest::databaseText(this->db());
    this->messages_.clear();
    this->control(TypeParam::scrutineer)->click();

    ASSERT_EQ(this->messages_.shown().size(), 1u);
    EXPECT_EQ(this->messages_.shown()[0].text, TypeParam::marksFailed());
    EXPECT_EQ(this->messages_.shown()[0].title, QStringLiteral("Validation Error"));
    EXPECT_EQ(this->messages_.shown()[0].icon, tr::gui::Icon::Exclamation);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(grid->col(), TypeParam::lastMarkColumn);
    EXPECT_TRUE(w.changed());
    EXPECT_EQ(trtest::databaseText(this->db()), stored);
    EXPECT_EQ(this->logText(), QString());
}

// A dance whose showing fails is one failure, told once: the marks the save
// question let go are not shown again as unsaved (no dance is shown, nor
// can be saved, until one is shown whole), and the judge chosen stays chosen.
TYPED_TEST(ScrutineerWindows, AFailedDanceClickIsToldOnceAndKeepsTheJudges) {
    this->db().exec("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'Siobhán', 'Ó Súilleabháin')",
                    {this->comp});
    auto &w = this->openWindow();
    trtest::clickRow(this->template control<QListWidget>("LstGroup"), 0);
    auto *judges = this->template control<QComboBox>(TypeParam::judgeList);
    judges->setCurrentIndex(0);
    TypeParam::grid(w)->setText(1, TypeParam::markColumn, QStringLiteral("77"));
    w.setDataChanged(true);
    // Showing a dance reads the trophy choice last.
    this->db().exec("ALTER TABLE dance_no_dancers RENAME TO dance_no_dancers_gone");
    this->messages_.clear();
    this->messages_.answer(Answer::No); // the save question
    this->control(TypeParam::secondDance)->click();

    ASSERT_EQ(this->messages_.shown().size(), 2u);
    EXPECT_EQ(this->messages_.shown()[0].text, QString::fromLatin1(tr::scrut::kSaveQuestion));
    EXPECT_NE(this->messages_.shown()[1].text, QString::fromLatin1(tr::scrut::kSaveQuestion));
    EXPECT_FALSE(w.changed());
    EXPECT_FALSE(this->control(TypeParam::scrutineer)->isEnabled());
    // The judge stays stored; the three-judge lists name no judge while no
    // dance is shown, the graded list keeps the choice beside its label.
    EXPECT_EQ(judges->currentIndex(), TypeParam::judgesShownWithoutDance ? 0 : -1);
    EXPECT_EQ(this->db().scalar(QStringLiteral("SELECT count(*) FROM judges_results_judges")).toInt(), 1);
}

// Each failing step tells the window's own message and logs the step on the
// window's event: a dance shown as the window tells any step (the
// premiership in the failure's own words, as a data error); a placing the
// database refuses, from a dance chosen or Scrutineer, in the placing's own
// text; Scrutineer's failure past a failed save (its file, written even
// then, failing too) in the window's own text after the placing's; and a
// cross-check file that can't be written after a good save as the file's
// failure alone, the placings being saved.
TYPED_TEST(ScrutineerWindows, AFailedStepTellsTheWindowsOwnMessageAndLogsTheStep) {
    tr::installFailureLog(this->folder(), {});
    auto &w = this->openWindow();
    trtest::clickRow(this->template control<QListWidget>("LstGroup"), 0);
    app::Setting_Check_Mode = 1;
    app::Setting_Auto_Save = true;
    const QString compare = this->folder() + QStringLiteral("Compare");
    // The event's cross-check file can't be written while a file has its folder's name.
    const auto blockFolder = [&](bool on) {
        QDir(compare).removeRecursively();
        QFile::remove(compare);
        QFile blocker(compare);
        if (on) {
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
    };
    const auto refusePlacing = [&](bool on) {
        this->db().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
        if (on)
            this->db().execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN "
                                                 "SELECT RAISE(ABORT, 'placing refused'); END;")
                                      .arg(QLatin1String(TypeParam::placings)));
    };
    const QString updateError = QString::fromLatin1(tr::gui::kUpdateErrorText);
    const QString validation = QStringLiteral("Validation Error");
    const QString notWritten = QStringLiteral("Unable to create the folder");
    const QString refused = QStringLiteral("placing refused");
    const QString noTable = QStringLiteral("no such table");
    // The placings are saved: only the file failed, and the message says so.
    const QString fileOnly = tr::crosscheck::compareFileNotWrittenText(compare, notWritten + QLatin1Char(' ') + compare);
    const QString scrutineerDance = QStringLiteral("Scrutineer dance");
    const QString fileStep = QStringLiteral("Write cross-check file");
    const bool ownWords = TypeParam::failureInOwnWords;
    const auto chooseDance = [&] {
        w.setDataChanged(true);
        this->control(TypeParam::secondDance)->click();
    };
    const auto scrutineer = [&] { this->control(TypeParam::scrutineer)->click(); };
    const struct {
        const char *what;
        bool placingRefused, folderBlocked;
        std::function<void()> act;
        QString operation, text, title, cause; // no text: the cause's own words
        QString before = QString();            // a message told first, if any
    } cases[] = {
        {"a dance chosen, its save's placing refused", true, false, chooseDance, scrutineerDance,
         TypeParam::placingFailed(), validation, refused},
        {"a dance chosen over marks saved on their own", false, true, chooseDance, fileStep, fileOnly,
         QStringLiteral("Tallyreel"), notWritten},
        {"the Scrutineer button, its placing refused", true, false, scrutineer, scrutineerDance,
         TypeParam::placingFailed(), validation, refused},
        {"the Scrutineer button, its placing refused and its file unwritable", true, true, scrutineer,
         scrutineerDance, TypeParam::scrutineerFailed(), validation, notWritten, TypeParam::placingFailed()},
        {"the Scrutineer button, its file unwritable", false, true, scrutineer, fileStep, fileOnly,
         QStringLiteral("Tallyreel"), notWritten},
        {"a dance shown without its trophy choice", false, false,
         [&] {
             w.setDataChanged(false);
             this->db().exec("ALTER TABLE dance_no_dancers RENAME TO dance_no_dancers_gone");
             this->control(TypeParam::secondDance)->click();
         },
         QStringLiteral("Show dance"), ownWords ? QString() : updateError,
         ownWords ? QStringLiteral("Data Error") : validation, noTable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        refusePlacing(c.placingRefused);
        blockFolder(c.folderBlocked);
        QFile::remove(tr::failureLogPath());
        this->messages_.clear();
        c.act();
        const size_t told = c.before.isEmpty() ? 1u : 2u;
        ASSERT_EQ(this->messages_.shown().size(), told);
        if (!c.before.isEmpty()) {
            EXPECT_EQ(this->messages_.shown()[0].text, c.before);
        }
        const auto &box = this->messages_.shown()[told - 1];
        if (c.text.isEmpty())
            EXPECT_TRUE(box.text.contains(c.cause)) << box.text.toStdString();
        else
            EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.icon, tr::gui::Icon::Exclamation);
        const QString log = this->logText();
        // A showing names the part of it that failed after the step.
        EXPECT_TRUE(log.contains(QRegularExpression(QRegularExpression::escape(c.operation) +
                                                    QStringLiteral("(: [A-Za-z ]+)? \\| competition %1 \\| event first")
                                                        .arg(this->comp))))
            << log.toStdString();
        EXPECT_TRUE(log.contains(c.cause)) << log.toStdString();
    }
}

// A sheet whose fill fails, shown or printed, tells the window's update
// error, prints nothing and leaves in the log the sheet, the window's
// competition and event, and the cause.
TYPED_TEST(ScrutineerWindows, AFailedSheetIsToldAndLoggedWithTheWindowsEvent) {
    tr::installFailureLog(this->folder(), {});
    this->openWindow();
    trtest::clickRow(this->template control<QListWidget>("LstGroup"), 0);
    int printed = 0;
    tr::report::ScriptedPrintDialog printer([&](QPrinter &) { ++printed; return true; });
    for (const char *t : {"competitions", "overall_dance_results"})
        this->db().exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_gone").arg(QLatin1String(t)));
    const QString title = QLatin1String(TypeParam::sheetTitle);
    const struct {
        const char *button;
        QString operation;
    } cases[] = {{TypeParam::showSheet, QStringLiteral("Show sheet ") + title},
                 {TypeParam::printSheet, QStringLiteral("Print sheet ") + title}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        QFile::remove(tr::failureLogPath());
        this->messages_.clear();
        this->control(c.button)->click();
        ASSERT_EQ(this->messages_.shown().size(), 1u);
        EXPECT_EQ(this->messages_.shown()[0].text, QString::fromLatin1(tr::gui::kUpdateErrorText));
        EXPECT_EQ(this->messages_.shown()[0].title, QStringLiteral("Validation Error"));
        EXPECT_EQ(this->messages_.shown()[0].icon, tr::gui::Icon::Exclamation);
        const QString log = this->logText();
        // A showing names the part of it that failed after the step.
        EXPECT_TRUE(log.contains(QRegularExpression(QRegularExpression::escape(c.operation) +
                                                    QStringLiteral("(: [A-Za-z ]+)? \\| competition %1 \\| event first")
                                                        .arg(this->comp))))
            << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("no such table"))) << log.toStdString();
    }
    EXPECT_EQ(printed, 0);
    EXPECT_TRUE(this->previews().isEmpty());
}

// A preview keeps the sheet as it was filled: after the sheet is shown again
// on changed data, the first still shows, pages and prints its own. The
// previews belong to the window and close with it.
TYPED_TEST(ScrutineerWindows, ASheetsPreviewKeepsItsFillAndClosesWithItsWindow) {
    this->openWindow();
    trtest::clickRow(this->template control<QListWidget>("LstGroup"), 0);
    this->control(TypeParam::scrutineer)->click();
    ASSERT_TRUE(this->messages_.shown().empty());
    const auto text = [](const tr::report::Report &r) {
        QStringList all;
        for (const auto &[name, caption] : r.captions())
            all << caption;
        return all.join(QLatin1Char(' '));
    };
    this->control(TypeParam::showSheet)->click();
    ASSERT_EQ(this->previews().size(), 1);
    QPointer<tr::report::ReportPreview> first = this->previews()[0];
    const QString before = text(first->report());
    EXPECT_FALSE(before.contains(QStringLiteral("A & B")));

    this->db().exec("UPDATE competitors SET surname = 'A & B' WHERE competition_id = ?", {this->comp});
    this->control(TypeParam::showSheet)->click();
    ASSERT_EQ(this->previews().size(), 2);
    QPointer<tr::report::ReportPreview> second = this->previews()[1];
    EXPECT_TRUE(text(second->report()).contains(QStringLiteral("A & B"))) << text(second->report()).toStdString();

    ASSERT_TRUE(first);
    EXPECT_EQ(text(first->report()), before);
    first->findChild<QPushButton *>(QStringLiteral("cmdLast"))->click();
    EXPECT_EQ(first->currentPage(), first->pageCount() - 1);
    const QString pdf = this->folder() + QStringLiteral("first.pdf");
    const QString printed =
        trtest::printedText([&] { first->findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click(); }, pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("Cowal"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("A & B"))) << printed.toStdString();

    // Closed as the main window closes it: the window goes, and its previews with it.
    ASSERT_TRUE(this->window_->closeWindow());
    this->window_.reset();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

} // namespace
