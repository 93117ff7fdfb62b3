/*
 * Drives the backup window through its named child controls and checks four things: the list of
 * competitions, the shared current-competition state, the written file and the status line. A
 * scripted message box stands in for the real one, and a stub folder picker records its arguments
 * and returns whatever the test sets. The fixture builds a fresh window per test through
 * openWindow, which must run before any control lookup because every lookup searches window_.
 * TearDown destroys the window first, then resets the shared app state, then hands over to the
 * database fixture's own teardown.
 */
#include "exchange/forms/BackupWindow.h"

#include "TestDb.h"
#include "app/State.h"
#include "exchange/BackupFile.h"
#include "platform/TextCodec.h"
#include "platform/gui/MessageBox.h"
#include "UserInput.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>

#include <memory>

namespace {

namespace app = tr::app;
using tr::exchange::BackupWindow;

class BackupWindowTest : public trtest::AppDb {
protected:
    void TearDown() override {
        window_.reset();
        app::Reset_State();
        AppDb::TearDown();
    }
    BackupWindow &openWindow() {
        window_ = std::make_unique<BackupWindow>();
        // Replaces the folder dialog: the lambda keeps the start folder and title it was asked
        // with and returns pick_, so an empty pick_ acts as a cancelled dialog.
        window_->setFolderPicker([this](const QString &start, QWidget *, const QString &title) {
            pickerStart_ = start;
            pickerTitle_ = title;
            return pick_;
        });
        // A failed load is recorded, but the window is still returned, so the test's later checks
        // still run against it.
        EXPECT_TRUE(window_->load());
        return *window_;
    }
    // The default type lets button names like CmdBackup be looked up without a type argument.
    // findChild matches both name and type, so a child of another type also yields null, and the
    // failure is reported with its name.
    template <class T = QAbstractButton> T *control(const char *name) {
        T *w = window_->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QListWidget *list() { return control<QListWidget>("LstComp"); }
    // Rows are read in display order, so comparing with a literal list also checks the sort.
    QStringList listTexts() {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    // Requires exactly one exact match; a failed ASSERT inside a void helper leaves only the
    // helper, not the test. The row is then clicked as a user would.
    void choose(const QString &text) {
        const auto found = list()->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        trtest::clickRow(list(), list()->row(found[0]));
    }
    // Concatenates with no separator, so this is a path inside folder() only when folder() already
    // ends in one.
    QString backupDir() const { return folder() + QStringLiteral("Backup"); }
    // Built from the database at call time, so after a category is added the expected bytes
    // include it.
    QByteArray expectedFile(int id) {
        const auto lines = tr::exchange::Backup_Lines(db(), id);
        return tr::encodeLines(QStringList(lines.begin(), lines.end()));
    }
    static QByteArray readAll(const QString &path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }

    // Every box the window shows is recorded here; tests count them with shown() and inspect the
    // newest with last().
    tr::gui::ScriptedMessages messages_;
    std::unique_ptr<BackupWindow> window_;
    // Empty by default, which the picker returns as a cancel.
    QString pick_;
    QString pickerStart_, pickerTitle_;
};

TEST_F(BackupWindowTest, WithNoCompetitionsTheListIsEmptyAndBackupDisabled) {
    auto &w = openWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Backup"));
    EXPECT_EQ(list()->count(), 0);
    EXPECT_FALSE(control("CmdBackup")->isEnabled());
    EXPECT_EQ(control<QLineEdit>("TxtFile")->text(), backupDir());
    EXPECT_FALSE(control<QLineEdit>("TxtFile")->isEnabled());
    EXPECT_TRUE(control<QLineEdit>("txt_filename")->text().isEmpty());
    // The progress bar and its label stay hidden until a backup runs.
    EXPECT_FALSE(control<QProgressBar>("ProgressBar1")->isVisibleTo(&w));
    EXPECT_FALSE(control<QLabel>("Label_Progress")->isVisibleTo(&w));
    EXPECT_EQ(w.placement(), tr::ui::ChildWindow::Placement::Maximised);
    EXPECT_EQ(app::Current_Competition_Id, 0);
}

TEST_F(BackupWindowTest, ChoosingACompetitionMakesItCurrentAndFillsTheName) {
    const int braemar = trtest::addCompetition(db(), QStringLiteral("Braemar"), QStringLiteral("6 Sep"));
    const int aboyne = trtest::addCompetition(db(), QStringLiteral("Aboyne"), QStringLiteral("5 Aug"));
    db().exec(QStringLiteral("INSERT INTO competitions (competition_name) VALUES ('Undated')"));
    // Set beforehand so the test can see that choosing a competition overwrites both the name and
    // the date.
    app::Current_Competition_Name = QStringLiteral("Before");
    app::Current_Competition_Date = QStringLiteral("1 Jan");
    openWindow();
    // Reverse of name descending: names ascending; a missing date leaves the name.
    EXPECT_EQ(listTexts(), (QStringList{QStringLiteral("Aboyne 5 Aug"), QStringLiteral("Braemar 6 Sep"),
                                        QStringLiteral("Undated ")}));
    // Merely opening the window chooses nothing, so the shared id stays 0.
    EXPECT_EQ(app::Current_Competition_Id, 0);

    // The chosen competition is current in full: id, name and date.
    choose(QStringLiteral("Braemar 6 Sep"));
    EXPECT_EQ(app::Current_Competition_Id, braemar);
    EXPECT_EQ(app::Current_Competition_Name, QStringLiteral("Braemar"));
    EXPECT_EQ(app::Current_Competition_Date, QStringLiteral("6 Sep"));
    EXPECT_TRUE(control("CmdBackup")->isEnabled());
    EXPECT_EQ(control<QLineEdit>("txt_filename")->text(), QStringLiteral("Braemar 6 Sep"));
    choose(QStringLiteral("Aboyne 5 Aug"));
    EXPECT_EQ(app::Current_Competition_Id, aboyne);
    EXPECT_EQ(control<QLineEdit>("txt_filename")->text(), QStringLiteral("Aboyne 5 Aug"));
    EXPECT_EQ(app::Current_Competition_Name, QStringLiteral("Aboyne"));
    EXPECT_EQ(app::Current_Competition_Date, QStringLiteral("5 Aug"));
    // Choosing a row shows no message box.
    EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(BackupWindowTest, OpeningAndTabbingThroughLeaveTheCurrentCompetition) {
    const int braemar = trtest::addCompetition(db(), QStringLiteral("Braemar"), QStringLiteral("6 Sep"));
    const int aboyne = trtest::addCompetition(db(), QStringLiteral("Aboyne"), QStringLiteral("5 Aug"));
    // Set the shared state by hand before opening, to show that the window leaves it alone until a
    // row is actually chosen.
    app::Current_Competition_Id = qint16(braemar);
    app::Current_Competition_Name = QStringLiteral("Braemar");
    auto &w = openWindow();
    // tabThrough returns the widgets that focus reaches, and the list must be among them.
    ASSERT_TRUE(trtest::tabThrough(&w).contains(list()));
    EXPECT_EQ(list()->currentRow(), -1);
    EXPECT_TRUE(list()->selectedItems().isEmpty());
    EXPECT_FALSE(control("CmdBackup")->isEnabled());
    EXPECT_TRUE(control<QLineEdit>("txt_filename")->text().isEmpty());
    EXPECT_EQ(app::Current_Competition_Id, braemar);
    EXPECT_EQ(app::Current_Competition_Name, QStringLiteral("Braemar"));

    // The first arrow key chooses the first competition.
    trtest::pressKey(list(), Qt::Key_Down);
    EXPECT_EQ(app::Current_Competition_Id, aboyne);
    EXPECT_TRUE(control("CmdBackup")->isEnabled());
    EXPECT_EQ(control<QLineEdit>("txt_filename")->text(), QStringLiteral("Aboyne 5 Aug"));
    EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(BackupWindowTest, BackupWritesTheFileIntoBackupAndReplacesItNextTime) {
    const int id = trtest::addCompetition(db(), QStringLiteral("Cowal"), QStringLiteral("1/6/24"));
    db().exec(QStringLiteral("INSERT INTO categories VALUES (?, 'H', 'Highland')"), {id});
    trtest::addCompetition(db(), QStringLiteral("Braemar"), QStringLiteral("6 Sep"));
    auto &w = openWindow();
    choose(QStringLiteral("Cowal 1/6/24"));
    // The Backup folder does not exist yet, so the click has to create it.
    ASSERT_FALSE(QFileInfo::exists(backupDir()));

    control("CmdBackup")->click();
    // Slashes are dropped from the list text to form the file name: "Cowal 1/6/24" becomes "Cowal
    // 1624", then ".dmp" is added.
    const QString path = backupDir() + QStringLiteral("/Cowal 1624.dmp");
    EXPECT_EQ(readAll(path), expectedFile(id));
    EXPECT_TRUE(messages_.shown().empty()); // no box: the window's own line says where it went
    const QString done = QStringLiteral("Backed up to Cowal 1624.dmp in %1.").arg(backupDir());
    EXPECT_EQ(control<QLabel>("Label1")->text(), done);
    EXPECT_FALSE(control<QProgressBar>("ProgressBar1")->isVisibleTo(&w));
    // The bar keeps its last value, 12 of a maximum of 13, after it is hidden.
    EXPECT_EQ(control<QProgressBar>("ProgressBar1")->value(), 12);
    EXPECT_EQ(control<QProgressBar>("ProgressBar1")->maximum(), 13);
    EXPECT_FALSE(control<QLabel>("Label_Progress")->isVisibleTo(&w));

    // The new row changes the content, so a match afterwards shows the file was replaced rather
    // than kept.
    db().exec(QStringLiteral("INSERT INTO categories VALUES (?, 'N', 'National')"), {id});
    control("CmdBackup")->click();
    EXPECT_EQ(readAll(path), expectedFile(id));
    // Hidden files are listed too, so no temporary or spare copy may be left beside the backup.
    EXPECT_EQ(QDir(backupDir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Cowal 1624.dmp")});
    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_EQ(control<QLabel>("Label1")->text(), done);
    // A backup that fails says so on the bottom line too, never where the one before went.
    ASSERT_TRUE(QDir().mkpath(backupDir() + QStringLiteral("/A & B.dmp")));
    control<QLineEdit>("txt_filename")->setText(QStringLiteral("A & B"));
    control("CmdBackup")->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_TRUE(messages_.last()->text.startsWith(QStringLiteral("The backup was not written.")));
    EXPECT_EQ(control<QLabel>("Label1")->text(),
              QStringLiteral("The backup to A & B.dmp in %1 failed: it was not written.").arg(backupDir()));
    messages_.clear();
    // Another competition chosen: the instruction again, until its backup is written.
    choose(QStringLiteral("Braemar 6 Sep"));
    EXPECT_EQ(control<QLabel>("Label1")->text(),
              QStringLiteral("Select event from list and click \"Backup button\" to backup the data."));
}

TEST_F(BackupWindowTest, RefusalsWriteNothing) {
    trtest::addCompetition(db(), QStringLiteral("Cowal"), QStringLiteral("x"));
    openWindow();
    choose(QStringLiteral("Cowal x"));

    // An empty name is refused with a box that has no icon, before any folder is made.
    control<QLineEdit>("txt_filename")->clear();
    control("CmdBackup")->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.last()->text, QStringLiteral("You must specify a backup filename"));
    EXPECT_EQ(messages_.last()->icon, tr::gui::Icon::None);
    EXPECT_FALSE(QFileInfo::exists(backupDir()));

    // A cancelled Browse empties the folder box; "Backup" is still made.
    control<QLineEdit>("txt_filename")->setText(QStringLiteral("/\\:*?\"<>|"));
    pick_.clear();
    control("CmdBrowse")->click();
    EXPECT_EQ(pickerStart_, backupDir());
    EXPECT_EQ(pickerTitle_, QStringLiteral("&Select a backup directory:"));
    EXPECT_TRUE(control<QLineEdit>("TxtFile")->text().isEmpty());
    // The empty folder box is refused with a second box, yet the Backup folder now exists, and it
    // is empty.
    control("CmdBackup")->click();
    ASSERT_EQ(messages_.shown().size(), 2u);
    EXPECT_EQ(messages_.last()->text, QStringLiteral("Please select a valid directory!"));
    EXPECT_TRUE(QFileInfo(backupDir()).isDir());
    EXPECT_TRUE(QDir(backupDir()).isEmpty());

    // Another folder: the nameless file lands there.
    const QString elsewhere = folder() + QStringLiteral("Elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    pick_ = elsewhere;
    control("CmdBrowse")->click();
    EXPECT_EQ(control<QLineEdit>("TxtFile")->text(), elsewhere);
    // With a real folder picked, the backup goes ahead without a new box. The stripped name leaves
    // only the extension, so the file is "/.dmp" inside that folder.
    control("CmdBackup")->click();
    EXPECT_EQ(messages_.shown().size(), 2u);
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/.dmp")));
    EXPECT_TRUE(QDir(backupDir()).isEmpty());
}

// Deletes the chosen competition after it was chosen but before the click, so the backup finds no
// row.
TEST_F(BackupWindowTest, ACompetitionDeletedMeanwhileIsReportedAndNoFileIsLeft) {
    const int id = trtest::addCompetition(db(), QStringLiteral("Gone"), QStringLiteral("x"));
    auto &w = openWindow();
    choose(QStringLiteral("Gone x"));
    db().exec(QStringLiteral("DELETE FROM competitions WHERE competition_id = ?"), {id});
    control("CmdBackup")->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Backup"));
    EXPECT_FALSE(QFileInfo::exists(backupDir() + QStringLiteral("/Gone x.dmp")));
    EXPECT_FALSE(control<QProgressBar>("ProgressBar1")->isVisibleTo(&w));
}

// Only an existing directory counts; a file, a missing path and an empty string all give false.
// QTemporaryDir removes everything when it goes out of scope.
TEST(BackupFolderExists, TellsFoldersFromFilesAndNothing) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("f")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(BackupWindow::folderExists(dir.path()));
    EXPECT_FALSE(BackupWindow::folderExists(file.fileName()));
    EXPECT_FALSE(BackupWindow::folderExists(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(BackupWindow::folderExists(QString()));
}

} // namespace
