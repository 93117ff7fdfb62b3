#include "exchange/forms/RestoreWindow.h"

#include "TestDb.h"
#include "app/State.h"
#include "exchange/BackupFile.h"
#include "db/Schema.h"
#include "platform/FailureLog.h"
#include "platform/TextCodec.h"
#include "platform/gui/MessageBox.h"
#include "UserInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>

#include <algorithm>
#include <memory>

namespace {

namespace app = tr::app;
namespace gui = tr::gui;
using tr::exchange::RestoreWindow;

class RestoreWindowTest : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        backup_ = folder() + QStringLiteral("Backup");
        ASSERT_TRUE(QDir().mkpath(backup_));
    }
    void TearDown() override {
        window_.reset();
        app::Reset_State();
        AppDb::TearDown();
    }
    // The lines of a whole backup: those given, then the built-in dances
    // every backup's dance list holds that they don't bring.
    static QStringList whole(QStringList lines) {
        const QStringList &builtIn = tr::db::builtInDances();
        for (int id = 1; id <= builtIn.size(); ++id) {
            const QString start = QStringLiteral("3\t%1\t").arg(id);
            if (!std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(start); }))
                lines << start + builtIn[id - 1];
        }
        return lines;
    }
    // A whole backup file of these lines (one holding no line, empty).
    void writeFile(const QString &dir, const char *name, const QStringList &lines) {
        QFile f(dir + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tr::encodeLines(lines.isEmpty() ? lines : whole(lines)));
    }
    RestoreWindow &openWindow() {
        window_ = std::make_unique<RestoreWindow>();
        EXPECT_TRUE(window_->load());
        window_->setFolderChooser([this](QWidget *, const QString &, const QString &title) {
            chooserTitle_ = title;
            return picked_;
        });
        window_->show();
        QApplication::processEvents();
        return *window_;
    }
    template <class T = QWidget> T *control(const char *name) {
        T *w = window_->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QStringList listed() {
        QStringList out;
        auto *l = control<QListWidget>("lstFiles");
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    void choose(const QString &name) {
        const auto found = control<QListWidget>("lstFiles")->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        trtest::clickRow(control<QListWidget>("lstFiles"), control<QListWidget>("lstFiles")->row(found.first()));
    }
    QVariant count(const char *sql, const tr::Params &p = {}) { return db().scalar(QString::fromLatin1(sql), p); }

    std::unique_ptr<RestoreWindow> window_;
    QString backup_;
    QString picked_;
    QString chooserTitle_;
};

TEST_F(RestoreWindowTest, OpensOnTheBackupFolderWithTheFirstFileChosen) {
    writeFile(backup_, "b.dmp", {QStringLiteral("1\t1\tB\td")});
    writeFile(backup_, "a.dmp", {QStringLiteral("1\t1\tA\td")});
    writeFile(backup_, "c.DMP", {});
    RestoreWindow &w = openWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Restore Data"));
    EXPECT_EQ(control<QLineEdit>("txtfile")->text(), backup_);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(w.chosenFile(), backup_ + QStringLiteral("/a.dmp"));
    EXPECT_TRUE(control<QAbstractButton>("CmdRestore")->isEnabled());
    EXPECT_FALSE(control<QProgressBar>("ProgressBar1")->isVisible());
    EXPECT_FALSE(control<QLabel>("Label_progress")->isVisible());
    EXPECT_EQ(control<QListWidget>("lstFiles")->toolTip(), QStringLiteral("Select backup file to restore"));
}

TEST_F(RestoreWindowTest, WithoutABackupFolderTellsAndLeavesRestoreOff) {
    QDir(backup_).removeRecursively();
    gui::ScriptedMessages boxes;
    openWindow();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Please select a valid directory!"));
    EXPECT_FALSE(control<QAbstractButton>("CmdRestore")->isEnabled());
}

TEST_F(RestoreWindowTest, BrowsingListsAnotherFolderAndCancelKeepsTheList) {
    writeFile(backup_, "a.dmp", {});
    const QString other = folder() + QStringLiteral("Other");
    ASSERT_TRUE(QDir().mkpath(other));
    writeFile(other, "x.dmp.dmp", {});
    RestoreWindow &w = openWindow();
    gui::ScriptedMessages boxes;

    picked_.clear(); // cancelled
    control<QAbstractButton>("CmdBrowse")->click();
    EXPECT_EQ(chooserTitle_, QStringLiteral("&Select a restore directory:"));
    EXPECT_EQ(control<QLineEdit>("txtfile")->text(), backup_);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("a")});

    picked_ = folder() + QStringLiteral("Missing");
    control<QAbstractButton>("CmdBrowse")->click();
    EXPECT_TRUE(boxes.sawText(QStringLiteral("Please select a valid directory!")));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("a")});

    picked_ = other;
    control<QAbstractButton>("CmdBrowse")->click();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("x")});
    EXPECT_EQ(w.chosenFile(), other + QStringLiteral("/x.dmp.dmp"));
    EXPECT_TRUE(control<QAbstractButton>("CmdRestore")->isEnabled());
}

TEST_F(RestoreWindowTest, RestoreMakesTheNewCompetitionCurrentAndSaysWhatItRestored) {
    const int before = trtest::addCompetition(db(), QStringLiteral("Before"), QStringLiteral("1 Jan"));
    app::Current_Competition_Id = qint16(before);
    writeFile(backup_, "games.dmp",
              {QStringLiteral("1\t4\tBraemar\t6 Sep"), QStringLiteral("2\tH\tHighland"),
               QStringLiteral("3\t1\tHighland Fling")});
    openWindow();
    gui::ScriptedMessages boxes;
    control<QAbstractButton>("CmdRestore")->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("Restored Braemar 6 Sep: 0 competitors, 0 events, 0 marks rows, 0 judges and 0 trophies, "
                             "with 1 category, 0 category dances, 0 judge assignments, 0 prize overrides and 0 "
                             "trophy details.\r\nNo competition stored had its name and date: it is a new "
                             "competition.\r\nCheck-ins and calculated placings are not in a backup: a restore clears the "
                             "competition's, and each event must be placed again with Scrutineer."));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Restore Data"));
    const QVariant id = count("SELECT competition_id FROM competitions WHERE competition_name = 'Braemar'");
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(app::Current_Competition_Id, id.toInt());
    EXPECT_EQ(app::Current_Competition_Name, QStringLiteral("Braemar"));
    EXPECT_EQ(app::Current_Competition_Date, QStringLiteral("6 Sep"));
    EXPECT_EQ(count("SELECT count(*) FROM categories WHERE competition_id = ?", {id}).toInt(), 1);
    EXPECT_FALSE(control<QProgressBar>("ProgressBar1")->isVisible());
}

// The competition handed on to the next window is whole: id, name and date
// of one row. A restored competition whose row can't be read afterwards (here
// another program removes it as it is written) leaves the one before current,
// whole, and the log says why; a good restore hands on all three.
TEST_F(RestoreWindowTest, RestoreMakesACompetitionCurrentOnlyWhole) {
    const int before = trtest::addCompetition(db(), QStringLiteral("Before"), QStringLiteral("1 Jan"));
    app::Make_Competition_Current(before, QStringLiteral("Before"), QStringLiteral("1 Jan"));
    db().exec(QStringLiteral("CREATE TRIGGER unreadable AFTER INSERT ON competitions "
                             "WHEN NEW.competition_name = 'Braemar' "
                             "BEGIN DELETE FROM competitions WHERE competition_id = NEW.competition_id; END"));
    writeFile(backup_, "a.dmp",
              {QStringLiteral("1\t4\tBraemar\t6 Sep"), QStringLiteral("2\tH\tHighland"),
               QStringLiteral("3\t1\tHighland Fling")});
    writeFile(backup_, "b.dmp",
              {QStringLiteral("1\t4\t\u00d3 S\u00failleabh\u00e1in Games\t28 Aug"), QStringLiteral("2\tH\tHighland"),
               QStringLiteral("3\t1\tHighland Fling")});
    tr::installFailureLog(folder(), {});
    openWindow();
    gui::ScriptedMessages boxes;

    choose(QStringLiteral("a"));
    control<QAbstractButton>("CmdRestore")->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Restored Braemar 6 Sep: ")))
        << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM categories").toInt(), 1); // restored all the same
    EXPECT_EQ(app::Current_Competition_Id, before);
    EXPECT_EQ(app::Current_Competition_Name, QStringLiteral("Before"));
    EXPECT_EQ(app::Current_Competition_Date, QStringLiteral("1 Jan"));
    QFile log(tr::failureLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    tr::installFailureLog(QString(), {});
    EXPECT_TRUE(logged.contains(QStringLiteral("Make restored competition current"))) << logged.toStdString();

    choose(QStringLiteral("b"));
    control<QAbstractButton>("CmdRestore")->click();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral("Restored \u00d3 S\u00failleabh\u00e1in Games 28 Aug: ")))
        << boxes.shown()[1].text.toStdString();
    const QVariant id = count("SELECT competition_id FROM competitions WHERE competition_date = '28 Aug'");
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(app::Current_Competition_Id, id.toInt());
    EXPECT_EQ(app::Current_Competition_Name, QStringLiteral("\u00d3 S\u00failleabh\u00e1in Games"));
    EXPECT_EQ(app::Current_Competition_Date, QStringLiteral("28 Aug"));
}

// No at the question changes nothing: the database, and the current
// competition, another one here, stay as they were.
TEST_F(RestoreWindowTest, MatchedCompetitionAskedNoLeavesTheDatabaseAlone) {
    const int id = trtest::addCompetition(db(), QStringLiteral("Cowal's"), QStringLiteral("28 Aug"));
    const int current = trtest::addCompetition(db(), QStringLiteral("Braemar"), QStringLiteral("6 Sep"));
    app::Make_Competition_Current(current, QStringLiteral("Braemar"), QStringLiteral("6 Sep"));
    db().exec(QStringLiteral("INSERT INTO categories VALUES (?, 'X', 'Old')"), {id});
    writeFile(backup_, "cowal.dmp",
              {QStringLiteral("1\t4\tCowal's\t28 Aug"), QStringLiteral("2\tH\tHighland"),
               QStringLiteral("3\t1\tHighland Fling")});
    openWindow();
    gui::ScriptedMessages boxes;
    boxes.answer(gui::Answer::No);
    control<QAbstractButton>("CmdRestore")->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Continue Confirmation"));
    EXPECT_EQ(boxes.shown()[0].buttons, gui::Buttons::YesNo);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("A matching event has been found in the database: \r\nCowal's "
                                                     "28 Aug\r\nContinuing may delete data relating to that event."
                                                     "\r\n\r\nThe file holds 0 competitors, 0 events, 0 marks "
                                                     "rows, 0 judges and 0 trophies, with 1 category, 0 category "
                                                     "dances, 0 judge assignments, 0 prize overrides and 0 trophy "
                                                     "details.\r\nThey replace the 0 competitors, 0 events, 0 "
                                                     "marks rows, 0 judges and 0 trophies, with 1 category, 0 "
                                                     "category dances, 0 judge assignments, 0 prize overrides and 0 "
                                                     "trophy details, stored now.\r\nCheck-ins and calculated placings are not in a "
                                                     "backup: a restore clears the competition's, and each event "
                                                     "must be placed again with Scrutineer."));
    EXPECT_EQ(app::Current_Competition_Id, current);
    EXPECT_EQ(app::Current_Competition_Name, QStringLiteral("Braemar"));
    EXPECT_EQ(app::Current_Competition_Date, QStringLiteral("6 Sep"));
    EXPECT_EQ(count("SELECT category FROM categories WHERE competition_id = ?", {id}).toString(),
              QStringLiteral("Old"));
    EXPECT_FALSE(control<QProgressBar>("ProgressBar1")->isVisible());

    boxes.answer(gui::Answer::Yes);
    control<QAbstractButton>("CmdRestore")->click();
    EXPECT_EQ(count("SELECT category FROM categories WHERE competition_id = ?", {id}).toString(),
              QStringLiteral("Highland"));
    EXPECT_EQ(count("SELECT count(*) FROM competitions").toInt(), 2);
    EXPECT_EQ(app::Current_Competition_Id, id);
}

// A backup cut short: inside its last line it is refused before any
// question; at a line end the question shows what it holds against what goes.
TEST_F(RestoreWindowTest, ACutBackupIsRefusedOrShowsItsCountsBeforeAnythingGoes) {
    const int id = trtest::addCompetition(db(), QStringLiteral("\u0141ucja's Games"), QStringLiteral("28 Aug"));
    db().exec(QStringLiteral("INSERT INTO age_groups(competition_id, age_group, competition_group_id, category) "
                             "VALUES (?, 'Under 12', 'U12', 'H')"),
              {id});
    for (int n = 1; n <= 3; ++n) {
        db().exec(QStringLiteral("INSERT INTO competitors(competition_id, competitor_id, forename, surname) "
                                 "VALUES (?, ?, 'A & B', '\u00d3 S\u00failleabh\u00e1in')"),
                  {id, n});
        db().exec(QStringLiteral("INSERT INTO competitor_groups(competition_id, competitor_id, group_id) "
                                 "VALUES (?, ?, 'U12')"),
                  {id, n});
        db().exec(QStringLiteral("INSERT INTO comp_judges_results(competition_id, group_id, dance_id, competitor_id, "
                                 "points_awarded1) VALUES (?, 'U12', 1, ?, 80)"),
                  {id, n});
    }
    const QStringList lines = whole({QStringLiteral("1\t4\t\u0141ucja's Games\t28 Aug"),
                                     QStringLiteral("5\t1\tU12\tUnder 12\tH\t6\tN"),
                                     QStringLiteral("7\t1\tA & B\t\u00d3 S\u00failleabh\u00e1in\t\t\t\t\tU12\t\t\t\t\t\t\t")});
    ASSERT_EQ(lines.last(), QStringLiteral("3\t17\tSpecial Fling"));
    const std::string before = trtest::databaseText(db());
    app::Current_Competition_Id = 0;

    // Inside the last line: "Special Fling" cut to "Special".
    QFile cut(backup_ + QStringLiteral("/games.dmp"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(tr::encodeLinesExactly(lines).chopped(7));
    cut.close();
    openWindow();
    gui::ScriptedMessages boxes;
    boxes.answer(gui::Answer::Yes);
    control<QAbstractButton>("CmdRestore")->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("The backup file could not be restored.\r\nThe file is incomplete: "
                                                     "it was cut short inside line 20, which has no line end.\r\n"
                                                     "Nothing was restored."));
    EXPECT_EQ(trtest::databaseText(db()), before);
    EXPECT_EQ(app::Current_Competition_Id, 0);

    // At a line end, before the dances every backup holds: refused too, before any question.
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write(tr::encodeLinesExactly(lines.mid(0, 3)));
    cut.close();
    control<QAbstractButton>("CmdRestore")->click();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("The backup file could not be restored.\r\nThe file is incomplete: "
                                                     "it was cut short after line 3, before the list of dances every "
                                                     "backup holds.\r\nNothing was restored."));
    EXPECT_EQ(trtest::databaseText(db()), before);
    EXPECT_EQ(app::Current_Competition_Id, 0);

    // Whole: the counts are asked about, and No keeps everything.
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write(tr::encodeLinesExactly(lines));
    cut.close();
    boxes.answer(gui::Answer::No);
    control<QAbstractButton>("CmdRestore")->click();
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[2].title, QStringLiteral("Continue Confirmation"));
    for (const QString &counts : {QStringLiteral("\r\n\r\nThe file holds 1 competitor, 1 event, 0 marks rows, 0 judges "
                                                 "and 0 trophies, with "),
                                  QStringLiteral("\r\nThey replace the 3 competitors, 1 event, 3 marks rows, 0 judges "
                                                 "and 0 trophies, with ")})
        EXPECT_TRUE(boxes.shown()[2].text.contains(counts)) << boxes.shown()[2].text.toStdString();
    EXPECT_EQ(trtest::databaseText(db()), before);
}

TEST_F(RestoreWindowTest, BadFileTellsTheLineAndStoresNothing) {
    const int before = trtest::addCompetition(db(), QStringLiteral("Before"));
    app::Current_Competition_Id = qint16(before);
    writeFile(backup_, "bad.dmp",
              {QStringLiteral("1\t4\tNew\td"), QStringLiteral("2\tH\tHighland"),
               QStringLiteral("9\tP1\t1\t12\t87,5\tabc\t"), QStringLiteral("3\t1\tHighland Fling")});
    openWindow();
    gui::ScriptedMessages boxes;
    control<QAbstractButton>("CmdRestore")->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("Line 3: "))) << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("Nothing was restored.")));
    EXPECT_EQ(count("SELECT count(*) FROM competitions").toInt(), 1);
    EXPECT_EQ(count("SELECT count(*) FROM categories").toInt(), 0);
    EXPECT_EQ(app::Current_Competition_Id, before);
    EXPECT_FALSE(control<QProgressBar>("ProgressBar1")->isVisible());
}

// Every line's values are checked before the question: a whole backup of a
// stored competition with one bad mark is refused before anything is asked,
// so none of its windows is closed for nothing. A restore the database
// refuses midway has its progress gone before the box that tells it.
TEST_F(RestoreWindowTest, ABadValueIsRefusedBeforeTheQuestionAndNoBarStaysBehindABox) {
    const int id = trtest::addCompetition(db(), QStringLiteral("A & B Games"), QStringLiteral("28 Aug"));
    db().exec(QStringLiteral("INSERT INTO categories VALUES (?, 'X', 'Old')"), {id});
    writeFile(backup_, "a.dmp",
              {QStringLiteral("1\t4\tA & B Games\t28 Aug"), QStringLiteral("2\tH\tHighland"),
               QStringLiteral("10\tU12\t1\t3\t8O")});
    writeFile(backup_, "b.dmp", {QStringLiteral("1\t4\tBraemar\t6 Sep"), QStringLiteral("2\tH\tHighland")});
    const std::string before = trtest::databaseText(db());
    openWindow();
    gui::ScriptedMessages boxes;
    std::vector<bool> barShown;
    boxes.whileShown([&](const gui::Message &) {
        barShown.push_back(control<QProgressBar>("ProgressBar1")->isVisible() ||
                           control<QLabel>("Label_progress")->isVisible());
    });
    boxes.setDefault(gui::Answer::Yes);

    choose(QStringLiteral("a"));
    control<QAbstractButton>("CmdRestore")->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].title, QStringLiteral("Continue Confirmation"));
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("The backup file could not be restored.\r\nLine 3: ")))
        << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(trtest::databaseText(db()), before);

    db().exec(QStringLiteral("CREATE TRIGGER refused BEFORE INSERT ON categories "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    choose(QStringLiteral("b"));
    control<QAbstractButton>("CmdRestore")->click();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[1].text.contains(QStringLiteral("Nothing was restored."))) << boxes.shown()[1].text.toStdString();
    EXPECT_EQ(barShown, (std::vector<bool>{false, false}));
    EXPECT_EQ(count("SELECT count(*) FROM competitions WHERE competition_name = 'Braemar'").toInt(), 0);
}

} // namespace

TEST_F(RestoreWindowTest, RestoreWithNoFileChosenSaysSo) {
    writeFile(backup_, "games.dmp", {QStringLiteral("1\t4\tBraemar\t6 Sep")});
    const QString empty = folder() + QStringLiteral("Empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    RestoreWindow &w = openWindow();
    // Another folder with no backup in it: nothing is chosen any more.
    picked_ = empty;
    control<QAbstractButton>("CmdBrowse")->click();
    ASSERT_TRUE(listed().isEmpty());
    ASSERT_TRUE(w.chosenFile().isEmpty());
    const QVariant before = count("SELECT count(*) FROM competitions");
    gui::ScriptedMessages boxes;
    w.restoreClicked();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Please select a backup file to restore!"));
    EXPECT_EQ(count("SELECT count(*) FROM competitions"), before);
    EXPECT_EQ(app::Current_Competition_Id, 0);
}

// The folder box takes what is typed: a folder typed in and Enter lists it,
// as one picked does; a folder that isn't there is told and the list stays.
TEST_F(RestoreWindowTest, AFolderTypedIntoTheBoxIsListedAtEnter) {
    writeFile(backup_, "a.dmp", {});
    const QString other = folder() + QStringLiteral("Other");
    ASSERT_TRUE(QDir().mkpath(other));
    writeFile(other, "x.dmp", {});
    RestoreWindow &w = openWindow();
    ASSERT_TRUE(trtest::activate(&w));
    auto *box = control<QLineEdit>("txtfile");
    gui::ScriptedMessages boxes;
    const auto typeFolder = [&](const QString &typed) {
        box->setFocus();
        box->selectAll();
        trtest::typeOneByOne(box, trtest::strokes(typed + QStringLiteral(" Enter")));
    };

    typeFolder(folder() + QStringLiteral("Missing"));
    EXPECT_TRUE(boxes.sawText(QStringLiteral("Please select a valid directory!")));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("a")});

    typeFolder(other);
    EXPECT_EQ(box->text(), other);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("x")});
    EXPECT_EQ(w.chosenFile(), other + QStringLiteral("/x.dmp"));
}

// A file larger than any backup of the program's is listed, but refused by
// name before it is read (one read first would be told as grown past the
// limit while read), and nothing is restored.
TEST_F(RestoreWindowTest, AFileLargerThanAnyBackupIsRefusedByName) {
    const QString huge = backup_ + QStringLiteral("/Huge.dmp");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(tr::exchange::kMaxBackupFileBytes + 1)); // sparse: no room taken
    }
    RestoreWindow &w = openWindow();
    ASSERT_EQ(w.chosenFile(), huge);
    const QVariant before = count("SELECT count(*) FROM competitions");
    gui::ScriptedMessages boxes;
    control<QAbstractButton>("CmdRestore")->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text.toStdString(),
              QStringLiteral("The backup file could not be restored.\r\n%1 is no backup file: it holds %2 bytes, more "
                             "than the %3 a backup of the largest competition the program keeps can hold.\r\nNothing "
                             "was restored.")
                  .arg(huge)
                  .arg(tr::exchange::kMaxBackupFileBytes + 1)
                  .arg(tr::exchange::kMaxBackupFileBytes)
                  .toStdString());
    EXPECT_EQ(count("SELECT count(*) FROM competitions"), before);
}
