// Windows open on a competition that is deleted or restored over: they close
// first (after their own save question), and nothing is written under the
// competition's id once it is gone.
#include "app/State.h"
#include "exchange/BackupFile.h"
#include "exchange/forms/RestoreWindow.h"
#include "platform/gui/MessageBox.h"
#include "scrutineer/graded/forms/GradedScrutineerWindow.h"
#include "setup/Competitions.h"
#include "setup/forms/CompetitionsWindow.h"
#include "setup/forms/JudgesWindow.h"
#include "shell/MainWindow.h"
#include "ui/forms/GridEditor.h"

#include "GradedFixture.h"
#include "TestDb.h"
#include "UserInput.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>

#include <memory>

using tr::gui::Answer;
using tr::gui::ScriptedMessages;
using namespace trtest::graded;

namespace {

const QString kSaveQuestion = QStringLiteral("Do you want to save your changes? ");
const QString kName = QStringLiteral("Ó Súilleabháin & Co");
const QString kOtherName = QStringLiteral("Łucja Wiśniewska's Games");

// A window that stands in for one whose save fails: it stays open.
class StubbornWindow : public tr::ui::ChildWindow {
public:
    StubbornWindow() {
        setObjectName(QStringLiteral("frmJudges"));
        resize(300, 200);
    }

protected:
    void onLoad() override { openDatabase(); }
    bool saveChanges() override { return false; }
};

class CompetitionGoneTest : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        QSettings(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel")).remove(QStringLiteral("Settings"));
        QDir().mkpath(folder() + "Backup");
        other = trtest::addCompetition(db(), kOtherName, "2025");
        comp = trtest::addCompetition(db(), kName, "2026");
        addEvent(db(), comp, {QStringLiteral("U12"), QStringLiteral("Under 12"), QStringLiteral("G"), 1});
        setDances(db(), comp, QStringLiteral("G"), {1, 2});
        for (int n = 1; n <= 7; ++n)
            addDancer(db(), comp, n, {QStringLiteral("U12")});
        markUnder12(db(), comp);
        db().exec("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'Moira', 'Young')", {comp});
        choose(comp, kName);
        main = std::make_unique<MainWindow>();
        main->show();
    }
    void TearDown() override {
        if (main) {
            main->hide();
            main.reset(); // without the exit sequence: nothing to compact
        }
        tr::app::Reset_State();
        AppDb::TearDown();
    }

    void choose(int id, const QString &name) {
        tr::app::Current_Competition_Id = qint16(id);
        tr::app::Current_Competition_Name = name;
    }
    void trigger(const char *item) {
        QAction *a = main->menuItem(QString::fromLatin1(item));
        ASSERT_TRUE(a && a->isEnabled()) << item;
        a->trigger();
        QApplication::processEvents();
    }
    // The graded window on the Under 12, with a mark typed and not saved.
    tr::scrut::graded::GradedScrutineerWindow *gradedWithATypedMark() {
        trigger("mnuCompetition");
        auto *w = qobject_cast<tr::scrut::graded::GradedScrutineerWindow *>(main->openWindow("FrmScrutComp"));
        if (!w)
            return nullptr;
        tr::app::Current_Dance_Id = 1;
        auto *events = w->findChild<QListWidget *>("LstGroup");
        trtest::clickRow(events, 0);
        w->marksEditor()->setCurrent(2, 1);
        w->marksEditor()->startEdit(QStringLiteral("5"), true);
        w->marksEditor()->commitEdit();
        return w->changed() ? w : nullptr;
    }
    // Deletes `id` from the competitions list, as the user does.
    void deleteFromList(int id) {
        trigger("mnuevents");
        auto *list = qobject_cast<tr::setup::CompetitionsWindow *>(main->openWindow("FrmEvents"));
        ASSERT_TRUE(list);
        tr::ui::GridEditor *g = list->grid();
        for (int r = 1; r < g->rows(); ++r)
            if (g->text(r, 0) == QString::number(id))
                g->setCurrent(r, 1);
        ASSERT_EQ(g->text(g->row(), 0), QString::number(id));
        list->findChild<QAbstractButton *>("cmdDel")->click();
        QApplication::processEvents();
    }
    // Restores the backup `path`, as the user does.
    void restore(const QString &path) {
        trigger("mnurestore");
        auto *w = qobject_cast<tr::exchange::RestoreWindow *>(main->openWindow("FrmRestore"));
        ASSERT_TRUE(w);
        w->listBackupFiles();
        auto *files = w->findChild<QListWidget *>("lstFiles");
        const auto found = files->findItems(QFileInfo(path).completeBaseName(), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        trtest::clickRow(files, files->row(found.first()));
        ASSERT_EQ(w->chosenFile(), path);
        w->restoreClicked();
        QApplication::processEvents();
    }
    QString backupOf(int id) {
        const QString path = folder() + "Backup/games.dmp";
        tr::exchange::Backup_Competition(db(), id, path);
        return path;
    }
    // Every row of every table that carries competition `id`.
    int rowsUnder(int id) {
        int n = db().scalar("SELECT count(*) FROM competitions WHERE competition_id = ?", {id}).toInt();
        for (const QString &t : tr::setup::competitionTables())
            n += db().scalar("SELECT count(*) FROM " + t + " WHERE competition_id = ?", {id}).toInt();
        return n;
    }
    int storedMark(int id, int dancer) {
        return db().scalar("SELECT points_awarded1 FROM comp_judges_results WHERE competition_id = ? AND "
                           "group_id = 'U12' AND dance_id = 1 AND competitor_id = ?",
                           {id, dancer})
            .toInt();
    }

    // The whole database, its last-update stamp aside (opening a window stamps it).
    std::string snapshot() {
        db().exec("UPDATE database_info SET last_update = NULL");
        return trtest::databaseText(db());
    }
    void deleteThenRestore(Answer save);

    std::unique_ptr<MainWindow> main;
    int comp = 0;
    int other = 0;
};

// The windows that show the current competition, by their menu items.
const char *const kCompetitionWindows[] = {"mnusections",  "mnuAgeGroup", "mnujudges",  "mnucompetitors",
                                           "mnusplit",     "mnutrophy",   "mnustewards", "mnuoverall",
                                           "mnuHTML",      "mnuregistration", "mnuonlinereg", "mnuScrutineer",
                                           "mnuScrutineerPrem"};

} // namespace

// Every window of the competition open, a mark typed in the graded window;
// the competition deleted, with `save` the answer to that window's question,
// then restored from a backup made before.
void CompetitionGoneTest::deleteThenRestore(Answer save) {
    const QString file = backupOf(comp);
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    for (const char *item : kCompetitionWindows)
        trigger(item);
    QPointer<QWidget> graded = gradedWithATypedMark();
    ASSERT_TRUE(graded);
    std::vector<QPointer<QWidget>> windows;
    for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
        windows.emplace_back(sub->widget());
    ASSERT_GE(windows.size(), 12u);

    msgs.clear();
    msgs.answer(Answer::Yes); // the deletion
    msgs.answer(save);        // the graded window's own question
    deleteFromList(comp);
    QStringList texts;
    for (const auto &m : msgs.shown())
        texts << m.text;
    EXPECT_EQ(texts.count(kSaveQuestion), 1) << texts.join(" / ").toStdString();
    EXPECT_FALSE(graded);
    for (const QPointer<QWidget> &w : windows)
        EXPECT_FALSE(w && w->isVisible()) << (w ? w->objectName().toStdString() : "");
    EXPECT_TRUE(main->openWindow("FrmEvents")) << "the list itself stays";
    EXPECT_EQ(rowsUnder(comp), 0);

    // Restored from its backup, it comes back under another id, and still
    // nothing is written under the old one.
    msgs.clear();
    msgs.setDefault(Answer::Yes);
    restore(file);
    const int back = tr::app::Current_Competition_Id;
    EXPECT_NE(back, comp);
    EXPECT_EQ(db().scalar("SELECT competition_name FROM competitions WHERE competition_id = ?", {back}).toString(),
              kName);
    EXPECT_EQ(storedMark(back, 2), 85) << "the backup's mark, not the one typed";
    EXPECT_EQ(rowsUnder(comp), 0);
    EXPECT_GT(rowsUnder(other), 0) << "the other competition is untouched";

    // Whatever is still open is closed with Yes to every question: no window
    // of the deleted competition is left to write its typed mark anywhere.
    for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
        sub->close();
    QApplication::processEvents();
    EXPECT_EQ(rowsUnder(comp), 0);
    EXPECT_EQ(storedMark(back, 2), 85);
}

TEST_F(CompetitionGoneTest, DeletingClosesItsWindowsAfterASavedQuestionAndARestoreBringsNoGhostBack) {
    deleteThenRestore(Answer::Yes);
}

TEST_F(CompetitionGoneTest, DeletingClosesItsWindowsAfterADeclinedQuestionAndARestoreBringsNoGhostBack) {
    deleteThenRestore(Answer::No);
}

// However a window was opened, it binds itself to its competition when it
// loads: one opened outside the menu closes after its own save question when
// that competition is deleted, while the windows that serve every
// competition stay open.
TEST_F(CompetitionGoneTest, AWindowOpenedOutsideTheMenuClosesWithItsCompetition) {
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    QPointer<QWidget> judges =
        main->showWindow(QStringLiteral("JudgesOpenedElsewhere"), [] { return new tr::setup::JudgesWindow; });
    ASSERT_TRUE(judges);
    static_cast<tr::ui::ChildWindow *>(judges.data())->setChanged(true);
    trigger("mnudances");
    trigger("mnusettings");
    QPointer<QWidget> dances = main->openWindow("frmdances");
    QPointer<QWidget> settings = main->openWindow("frmconfig");
    ASSERT_TRUE(dances && settings);

    msgs.clear();
    msgs.answer(Answer::Yes); // the deletion
    msgs.answer(Answer::No);  // the judges window's own question
    deleteFromList(comp);
    EXPECT_TRUE(msgs.sawText(kSaveQuestion));
    EXPECT_FALSE(judges && judges->isVisible());
    EXPECT_TRUE(dances && dances->isVisible());
    EXPECT_TRUE(settings && settings->isVisible());
    EXPECT_EQ(rowsUnder(comp), 0);
}

TEST_F(CompetitionGoneTest, RestoringOverACompetitionClosesOnlyItsOwnWindowsFirst) {
    const QString file = backupOf(comp);
    ScriptedMessages msgs;
    msgs.setDefault(Answer::No);
    choose(other, kOtherName);
    trigger("mnujudges"); // shows the other competition
    choose(comp, kName);
    QPointer<QWidget> graded = gradedWithATypedMark();
    ASSERT_TRUE(graded);
    QPointer<QWidget> judges = main->openWindow("frmJudges");

    msgs.clear();
    msgs.answer(Answer::Yes); // continue over the matching competition
    msgs.answer(Answer::Yes); // save the typed mark first
    restore(file);
    EXPECT_FALSE(graded);
    EXPECT_TRUE(judges && judges->isVisible()) << "a window of another competition stays";
    EXPECT_TRUE(msgs.sawText(kSaveQuestion));
    EXPECT_EQ(tr::app::Current_Competition_Id, comp) << "restored over: the same id";
    EXPECT_EQ(storedMark(comp, 2), 85) << "the file's rows replace what the window saved";
    EXPECT_EQ(db().scalar("SELECT count(*) FROM judges WHERE competition_id = ?", {comp}).toInt(), 1);
}

// A window that can't close (its save fails) keeps its competition: the
// user is told which window, and nothing is deleted or restored.
TEST_F(CompetitionGoneTest, AWindowThatStaysOpenKeepsItsCompetition) {
    main->setWindowFactory("frmJudges", [] { return new StubbornWindow; });
    for (const bool byRestore : {false, true}) {
        SCOPED_TRACE(byRestore ? "restore" : "delete");
        const QString file = backupOf(comp);
        const std::string before = snapshot();
        ScriptedMessages msgs;
        msgs.setDefault(Answer::No);
        trigger("mnujudges");
        auto *stubborn = static_cast<tr::ui::ChildWindow *>(main->openWindow("frmJudges"));
        ASSERT_TRUE(stubborn);
        stubborn->setWindowTitle(kName + " - Judges");
        stubborn->setChanged(true);

        msgs.clear();
        msgs.answer(Answer::Yes); // delete / continue
        msgs.answer(Answer::Yes); // save: fails
        if (byRestore)
            restore(file);
        else
            deleteFromList(comp);
        EXPECT_EQ(main->openWindow("frmJudges"), stubborn);
        EXPECT_FALSE(stubborn->isRetired());
        EXPECT_TRUE(msgs.sawText("This competition is still open in the window \"" + kName +
                                 " - Judges\". Close that window first, then try again."));
        EXPECT_EQ(snapshot(), before);

        stubborn->setChanged(false);
        ASSERT_TRUE(stubborn->closeWindow());
        QApplication::processEvents();
    }
}

TEST_F(CompetitionGoneTest, AWindowKeptOpenAfterItsCompetitionWentWritesNothing) {
    // Something keeps the window open: it can no longer write, and it closes
    // later without a question.
    struct Busy : tr::ui::ChildWindow {
        bool busy = true;
        void onLoad() override { openDatabase(); }
        bool onUnload() override { return !busy && ChildWindow::onUnload(); }
        bool saveChanges() override { return true; }
    };
    ScriptedMessages msgs;
    Busy w;
    ASSERT_TRUE(w.load());
    w.show();
    ASSERT_EQ(w.competition(), comp) << "bound when it loaded";
    w.setChanged(true);
    tr::ui::ChildWindow::competitionGone(comp);
    EXPECT_TRUE(w.isRetired());
    EXPECT_TRUE(w.isVisible());
    EXPECT_THROW(w.db().exec("INSERT INTO judges (competition_id, forename, surname) VALUES (?, 'A', 'B')", {comp}),
                 tr::DbError);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM judges WHERE competition_id = ?", {comp}).toInt(), 1);
    w.busy = false;
    EXPECT_TRUE(w.closeWindow());
    EXPECT_TRUE(msgs.shown().empty()) << "no save question for a competition that is gone";
}
