/*
 * Tests the system settings window together with the settings store behind it. Each test seeds the
 * system_settings row in the test database, loads it into the app's global Setting_* values, opens
 * a SystemSettingsWindow, drives its controls and then checks three things: the table, the globals
 * and the message boxes that ScriptedMessages records. The fixture replaces the window's folder
 * picker with a per-test lambda, so Browse returns a scripted answer, and puts the saved picker
 * back afterwards. snapshot() and column() read the row straight through SQL, and readBack()
 * reloads the globals as a fresh start would. Two further concerns are covered: the compare
 * directory's length limit, and the notice shown when this computer's folder and the other
 * computer's folder are the same folder.
 */
#include "app/DatabaseStartup.h"
#include "app/State.h"
#include "app/SystemSettings.h"
#include "shell/SystemSettingsWindow.h"

#include "TestDb.h"
#include "platform/gui/MessageBox.h"
#include "UserInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using tr::app::SettingFlag;

namespace {

// Builds on trtest::AppDb, which supplies the db(), folder(), open() and db_ used below.
class ConfigTest : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        // folderPicker() hands back an assignable static hook, and tests overwrite it. Saving it
        // here lets TearDown restore it so that no lambda outlives its test.
        savedPicker_ = SystemSettingsWindow::folderPicker();
    }
    void TearDown() override {
        // Restored before the base teardown, so the next test starts with the real picker.
        SystemSettingsWindow::folderPicker() = savedPicker_;
        AppDb::TearDown();
    }
    // The settings row exactly: value, type and NULLs.
    QString snapshot() {
        // quote() keeps NULL, text and numbers apart, and typeof() catches a flag written as text
        // rather than integer. The trailing count(*) catches an extra row. For example, a row with
        // judges_points 1 and check_dir NULL gives "1|integer|0|NULL|…|1". Any write, even of the
        // same values in another type, changes the string.
        return db().scalar("SELECT quote(judges_points) || '|' || typeof(judges_points) || '|' || quote(check_mode) "
                           "|| '|' || quote(check_dir) || '|' || quote(show_address) || '|' || quote(auto_save) || "
                           "'|' || quote(judges_order) || '|' || quote(locale) || '|' || "
                           "(SELECT count(*) FROM system_settings) FROM system_settings")
            .toString();
    }
    // The column name is spliced into the SQL, so callers pass only the fixed names listed in the
    // tests.
    QVariant column(const QString &name) {
        return db().scalar(QStringLiteral("SELECT %1 FROM system_settings").arg(name));
    }
    void readBack() {
        // Clearing the state first means a value that was never written cannot survive from
        // before, so what follows is only what the database holds.
        tr::app::Reset_State();
        tr::app::Read_Settings(db());
    }
    SystemSettingsWindow::FolderPicker savedPicker_;
};

} // namespace

TEST_F(ConfigTest, EachFlagIsWrittenAndReadBack) {
    struct Case {
        SettingFlag flag;
        const char *column;
        // Pointer to the global that Read_Settings fills, so a single loop can check every flag.
        bool *setting;
    };
    const Case cases[] = {
        {SettingFlag::JudgesPoints, "judges_points", &tr::app::Setting_Judges_Points},
        {SettingFlag::ShowAddress, "show_address", &tr::app::Setting_Show_Address},
        {SettingFlag::AutoSave, "auto_save", &tr::app::Setting_Auto_Save},
        {SettingFlag::JudgesOrder, "judges_order", &tr::app::Setting_Judges_Order},
    };
    for (const Case &c : cases) {
        // Each flag is set on and then off, so a flag stuck at either value fails one of the two
        // passes.
        for (bool on : {true, false}) {
            tr::app::Write_Setting_Flag(db(), c.flag, on);
            EXPECT_EQ(column(c.column).toInt(), on ? 1 : 0) << c.column;
            readBack();
            EXPECT_EQ(*c.setting, on) << c.column;
        }
    }
    tr::app::Write_Check_Mode(db(), 1);
    tr::app::Write_Locale(db(), 0);
    // The apostrophe must come back exactly as typed, neither doubled nor cut.
    tr::app::Write_Check_Dir(db(), "/srv/o'neil/Compare");
    readBack();
    EXPECT_EQ(tr::app::Setting_Check_Mode, 1);
    EXPECT_EQ(tr::app::Setting_Locale, 0);
    EXPECT_EQ(tr::app::Setting_Check_Dir, "/srv/o'neil/Compare") << "stored as typed, one apostrophe";
}

TEST_F(ConfigTest, OpeningAndClosingTheWindowWritesNothing) {
    // NULLs and a value outside the lists must survive untouched.
    db().exec("UPDATE system_settings SET judges_points = 1, check_mode = 0, check_dir = NULL, show_address = NULL, "
              "auto_save = 1, judges_order = NULL, locale = NULL");
    const QString before = snapshot();
    tr::app::Read_Settings(db());
    {
        // Scoped so the window is destroyed before the row is compared again.
        SystemSettingsWindow w;
        ASSERT_TRUE(w.load());
        w.show();
        EXPECT_TRUE(w.findChild<QCheckBox *>("chk_judges_points")->isChecked());
        EXPECT_FALSE(w.findChild<QCheckBox *>("chk_address")->isChecked());
        EXPECT_TRUE(w.findChild<QCheckBox *>("chk_autosave")->isChecked());
        // check_mode 0 shows as "None". Locale NULL shows as the second entry, "International",
        // without anything being written.
        EXPECT_EQ(w.findChild<QComboBox *>("Combo1")->currentText(), "None");
        EXPECT_EQ(w.findChild<QComboBox *>("Combo2")->currentText(), "International");
        EXPECT_EQ(w.findChild<QLineEdit *>("txt_filename")->text(), "");
        // setText gets past the box's read-only state. The test checks that closing the window
        // does not store this text.
        w.findChild<QLineEdit *>("txt_filename")->setText("/typed/by/hand");
        EXPECT_TRUE(w.close());
        EXPECT_FALSE(w.isDatabaseOpen());
    }
    // The NULLs, types and row count must all match the seeded row.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(tr::app::Setting_Check_Dir, "") << "a folder typed by hand is not kept";
}

// Each control is expected to write its column and update its global on the change itself, with no
// Save step and no message box.
TEST_F(ConfigTest, EveryControlWritesAtOnceAndUpdatesTheState) {
    tr::gui::ScriptedMessages msgs;
    SystemSettingsWindow w;
    ASSERT_TRUE(w.load());
    w.show();
    EXPECT_EQ(w.windowTitle(), "System Settings");

    struct Box {
        const char *name;
        const char *caption;
        const char *column;
        bool *setting;
    };
    const Box boxes[] = {
        {"chk_judges_points", "Show all judges placings on reports", "judges_points", &tr::app::Setting_Judges_Points},
        {"chk_address", "Display competitor addresses on SOBHD report", "show_address", &tr::app::Setting_Show_Address},
        {"chk_autosave", "Auto save scrutineer changes", "auto_save", &tr::app::Setting_Auto_Save},
        {"chk_judges_order", "Reverse the judges names", "judges_order", &tr::app::Setting_Judges_Order},
    };
    for (const Box &b : boxes) {
        auto *box = w.findChild<QCheckBox *>(b.name);
        ASSERT_TRUE(box) << b.name;
        EXPECT_EQ(box->text(), b.caption);
        // The first click has to turn the flag on, so the fixture's row starts with all four flags
        // off.
        box->click();
        EXPECT_TRUE(*b.setting) << b.name;
        EXPECT_EQ(column(b.column).toInt(), 1) << b.name;
        box->click();
        EXPECT_FALSE(*b.setting) << b.name;
        EXPECT_EQ(column(b.column).toInt(), 0) << b.name;
    }

    struct List {
        const char *name;
        QStringList items;
        const char *column;
        qint16 *setting;
    };
    const List lists[] = {
        {"Combo1", {"None", "Write"}, "check_mode", &tr::app::Setting_Check_Mode},
        {"Combo2", {"UK", "International"}, "locale", &tr::app::Setting_Locale},
    };
    for (const List &l : lists) {
        auto *combo = w.findChild<QComboBox *>(l.name);
        ASSERT_TRUE(combo) << l.name;
        EXPECT_EQ(combo->placeholderText(), "Select Option");
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(QStringList({combo->itemText(0), combo->itemText(1)}), l.items);
        // Choosing 1 and then 0 makes each pass a real change; the loop ends with both lists at
        // index 0.
        for (int pos : {1, 0}) {
            combo->setCurrentIndex(pos);
            // setCurrentIndex does not raise activated(), which Qt sends only for user choices, so
            // the test emits it to stand for the user.
            emit combo->activated(pos);
            EXPECT_EQ(*l.setting, pos) << l.name;
            EXPECT_EQ(column(l.column).toInt(), pos) << l.name;
        }
    }
    EXPECT_TRUE(msgs.shown().empty());
    readBack();
    // Locale is 0 in the database because the loop above ended each list at index 0.
    EXPECT_EQ(tr::app::Setting_Locale, 0);

    // Everything switched on through the window is what the next start reads.
    for (const Box &b : boxes)
        w.findChild<QCheckBox *>(b.name)->click();
    for (const List &l : lists) {
        auto *combo = w.findChild<QComboBox *>(l.name);
        combo->setCurrentIndex(1);
        emit combo->activated(1);
    }
    // Only what the window wrote to the database can reach the globals after this reload.
    readBack();
    for (const Box &b : boxes)
        EXPECT_TRUE(*b.setting) << b.name;
    for (const List &l : lists)
        EXPECT_EQ(*l.setting, 1) << l.name;
    EXPECT_TRUE(msgs.shown().empty());
}

TEST_F(ConfigTest, BrowseStoresTheChosenFolderAndKeepsItWhenCancelled) {
    tr::gui::ScriptedMessages msgs;
    QString offered, title;
    QString answer;
    // Records the folder the picker would start from and its title, then returns whatever `answer`
    // holds at the moment of the click.
    SystemSettingsWindow::folderPicker() = [&](const QString &start, QWidget *, const QString &t) {
        offered = start;
        title = t;
        return answer;
    };
    db().exec("UPDATE system_settings SET check_dir = '/old'");
    tr::app::Read_Settings(db());
    SystemSettingsWindow w;
    ASSERT_TRUE(w.load());
    w.show();
    auto *box = w.findChild<QLineEdit *>("txt_filename");
    auto *browse = w.findChild<QPushButton *>("CmdBrowse");
    ASSERT_TRUE(browse);
    EXPECT_EQ(browse->text(), "Browse for Files");

    // The space and apostrophe check that the folder is stored exactly as chosen.
    answer = "/mnt/other pc/it's here";
    browse->click();
    // The picker opens at the stored compare directory.
    EXPECT_EQ(offered, "/old");
    EXPECT_EQ(title, "&Select a directory to locate file:");
    EXPECT_EQ(box->text(), answer);
    EXPECT_EQ(tr::app::Setting_Check_Dir, answer);
    EXPECT_EQ(column("check_dir").toString(), answer);

    // An empty answer means the picker was cancelled: the box, the global and the column all keep
    // the last folder.
    answer.clear(); // cancelled
    browse->click();
    EXPECT_EQ(box->text(), "/mnt/other pc/it's here");
    EXPECT_EQ(column("check_dir").toString(), "/mnt/other pc/it's here");

    // 121 characters, over the 100-character limit. The write is refused with one message, and all
    // three places keep the earlier folder.
    answer = "/" + QString(120, 'x'); // longer than the column holds
    browse->click();
    EXPECT_EQ(msgs.shown().size(), 1u);
    EXPECT_EQ(tr::app::Setting_Check_Dir, "/mnt/other pc/it's here");
    EXPECT_EQ(box->text(), "/mnt/other pc/it's here");
    EXPECT_EQ(column("check_dir").toString(), "/mnt/other pc/it's here");
    EXPECT_TRUE(w.isVisible()) << "a failed write does not end anything";
}

// Only Browse changes the compare directory: the box shows it and takes no
// typing or pasting, which would otherwise be dropped without a word.
TEST_F(ConfigTest, TheCompareDirectoryBoxTakesNoTyping) {
    db().exec("UPDATE system_settings SET check_dir = '/mnt/Ó Súilleabháin'");
    tr::app::Read_Settings(db());
    SystemSettingsWindow w;
    ASSERT_TRUE(w.load());
    w.show();
    auto *box = w.findChild<QLineEdit *>("txt_filename");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isReadOnly());
    box->setFocus();
    // Puts the cursor at the end without selecting, so Backspace would remove the last character
    // if the box accepted edits.
    box->end(false);
    trtest::pressKey(box, Qt::Key_X, Qt::NoModifier, "x");
    trtest::pressKey(box, Qt::Key_Backspace);
    // Ctrl+V checks that pasting is refused as well.
    trtest::pressKey(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "/mnt/Ó Súilleabháin");
    // Closing writes nothing, so the column and the global still hold the seeded folder.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(column("check_dir").toString(), "/mnt/Ó Súilleabháin");
    EXPECT_EQ(tr::app::Setting_Check_Dir, "/mnt/Ó Súilleabháin");
}

// This computer's cross-check folder is a choice of this computer: Browse
// keeps it in the user's settings file, never in the database, the next
// start reads it back, and "Use Compare Folder" goes back to the default.
TEST_F(ConfigTest, ThisComputersCompareFolderIsKeptInTheSettingsFile) {
    tr::gui::ScriptedMessages msgs;
    QString offered, title, answer;
    SystemSettingsWindow::folderPicker() = [&](const QString &start, QWidget *, const QString &t) {
        offered = start;
        title = t;
        return answer;
    };
    // With the data folder set, the default for this computer's folder is the data folder's
    // "Compare", which the placeholder shows while nothing is chosen.
    tr::app::Data_Folder = folder();
    const QString stored = snapshot();
    const QString chosen = QStringLiteral("/mnt/shared/Łucja Wiśniewska & Co");
    {
        SystemSettingsWindow w;
        ASSERT_TRUE(w.load());
        w.show();
        auto *box = w.findChild<QLineEdit *>("txt_own_dir");
        auto *browse = w.findChild<QPushButton *>("CmdBrowseOwn");
        ASSERT_TRUE(box && browse);
        EXPECT_EQ(box->text(), QString());
        EXPECT_EQ(box->placeholderText(), folder() + "Compare");

        answer = chosen;
        browse->click();
        // With no folder chosen yet, the picker starts at the default.
        EXPECT_EQ(offered, folder() + "Compare");
        EXPECT_EQ(title, "&Select a directory to create files:");
        EXPECT_EQ(box->text(), chosen);
        EXPECT_EQ(tr::app::Setting_Own_Check_Dir, chosen);
        // Read_Own_Check_Dir reads the settings file, so this proves the choice was written there
        // and not only to the global.
        EXPECT_EQ(tr::app::Read_Own_Check_Dir(), chosen);
        EXPECT_EQ(snapshot(), stored) << "the database's settings are the competition's: unchanged";

        answer.clear(); // cancelled
        browse->click();
        // The second Browse starts from the folder chosen by the first.
        EXPECT_EQ(offered, chosen);
        EXPECT_EQ(tr::app::Read_Own_Check_Dir(), chosen);
    }

    // The next start takes it from the settings file.
    tr::app::Reset_State();
    // The test's database handle is dropped before Prepare_Database runs the startup path, and is
    // opened again once that path has read the settings file.
    db_.reset();
    ASSERT_EQ(tr::app::Prepare_Database(folder(), QString::fromLatin1(trtest::kKey)).status,
              tr::app::StartupStatus::Ready);
    EXPECT_EQ(tr::app::Setting_Own_Check_Dir, chosen);
    db_.emplace(open());

    SystemSettingsWindow w;
    ASSERT_TRUE(w.load());
    w.show();
    auto *box = w.findChild<QLineEdit *>("txt_own_dir");
    EXPECT_EQ(box->text(), chosen);
    // Reopening the window with the kept folder raises no message.
    EXPECT_TRUE(msgs.shown().empty());
    w.findChild<QPushButton *>("CmdOwnDefault")->click();
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(tr::app::Setting_Own_Check_Dir, QString());
    EXPECT_EQ(tr::app::Read_Own_Check_Dir(), QString());
    // A new database reads from the data folder's "Compare": now this computer's own again.
    ASSERT_EQ(msgs.shown().size(), 1u);
    // Clearing the choice makes the default "Compare" this computer's folder again. That folder
    // equals the other computer's folder, so exactly one message names it.
    EXPECT_TRUE(msgs.last()->text.startsWith(QStringLiteral("The compare directory ") + folder() + "Compare" +
                                             QStringLiteral(" is this computer's own")))
        << msgs.last()->text.toStdString();
}

// Either folder chosen so that the other computer's is one this computer
// writes into: System Settings says so at once, not at the first check.
TEST_F(ConfigTest, TheOtherComputersFolderBeingThisOnesIsToldAtOnce) {
    tr::gui::ScriptedMessages msgs;
    QString answer;
    // The picker ignores its start folder and title and returns the answer of the current step.
    SystemSettingsWindow::folderPicker() = [&](const QString &, QWidget *, const QString &) { return answer; };
    tr::app::Data_Folder = folder();
    const QString shared = folder() + QStringLiteral("Łucja & Co share");
    // The shared folder is made on disk so the steps choose a folder that exists.
    ASSERT_TRUE(QDir().mkpath(shared));
    SystemSettingsWindow w;
    ASSERT_TRUE(w.load());
    w.show();
    const struct {
        const char *what, *button;
        QString folder;
        bool told;
    } steps[] = {
        {"the other computer's folder elsewhere", "CmdBrowse", folder() + "Peer", false},
        {"this computer's folder chosen", "CmdBrowseOwn", shared, false},
        {"the other computer's folder made this one's, spelled another way", "CmdBrowse", shared + "/./", true},
        {"the other computer's folder moved away", "CmdBrowse", folder() + "Peer", false},
        {"this computer's folder made the other's", "CmdBrowseOwn", folder() + "Peer", true},
    };
    // The steps build on each other. The other folder is set to Peer, then this computer's folder
    // to shared, with no clash. Setting the other folder to shared/./ clashes even though it is
    // spelled differently. Moving it back to Peer clears the clash, and setting this computer's
    // folder to Peer clashes again.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        // Cleared on each step, so the count covers a single click.
        msgs.clear();
        answer = step.folder;
        w.findChild<QPushButton *>(QLatin1String(step.button))->click();
        EXPECT_EQ(msgs.shown().size(), step.told ? 1u : 0u);
        // Checking last() for null lets a missing message fail the count above instead of crashing
        // here.
        if (step.told && msgs.last()) {
            EXPECT_TRUE(msgs.last()->text.contains(QStringLiteral("is this computer's own")));
        }
    }
    // This computer's folder as a settings file edited by hand may hold it,
    // relative: the data folder's, as the other computer's is.
    tr::app::Setting_Own_Check_Dir = QStringLiteral("Łucja & Co share");
    msgs.clear();
    answer = shared;
    // The relative name set above is resolved against the data folder. It names the same folder as
    // `shared`, so choosing `shared` for the other computer is reported.
    w.findChild<QPushButton *>("CmdBrowse")->click();
    ASSERT_EQ(msgs.shown().size(), 1u);
    EXPECT_TRUE(msgs.last()->text.contains(shared + QStringLiteral(" is this computer's own")))
        << msgs.last()->text.toStdString();
}

// The window opened while both folders are one says so in the window, beside
// the folder, once it is drawn, and asks nothing before it; opened while they
// differ, it says nothing. A folder chosen so that they are one is told by a
// box too, and choosing another takes the note away.
TEST_F(ConfigTest, OpenedWhileBothFoldersAreOneItSaysSoBesideTheFolder) {
    tr::app::Data_Folder = folder();
    // This computer's folder is left at its default, the data folder's "Compare", which is created
    // here.
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("Compare")));
    QString answer;
    SystemSettingsWindow::folderPicker() = [&](const QString &, QWidget *, const QString &) { return answer; };
    const struct {
        const char *what;
        QString check;
        bool told;
    } cases[] = {
        {"the other computer's folder is the data folder's Compare, this one's", folder() + "Compare/", true},
        {"the other computer's folder elsewhere", folder() + "Peer", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Set in the state the window loads from. The trailing slash in the first case must still
        // count as the same folder as "Compare".
        tr::app::Setting_Check_Dir = c.check;
        tr::gui::ScriptedMessages msgs;
        SystemSettingsWindow w;
        ASSERT_TRUE(w.load());
        // Loading alone must not show a message box; the clash is reported in the window.
        EXPECT_TRUE(msgs.shown().empty()) << "no box before the window";
        w.show();
        auto *note = w.findChild<QLabel *>("lblSameFolder");
        ASSERT_NE(note, nullptr);
        // isVisible() is true only once the window is shown, so the note is checked after show().
        EXPECT_EQ(note->isVisible(), c.told);
        if (c.told) {
            EXPECT_TRUE(note->text().startsWith(QStringLiteral("The compare directory ") + folder() + "Compare" +
                                                QStringLiteral(" is this computer's own")))
                << note->text().toStdString();
            // Beside the folder: right under its box.
            auto *box = w.findChild<QLineEdit *>("txt_filename");
            // The note sits directly under the compare-directory box, within 20 pixels.
            EXPECT_NEAR(note->geometry().top(), box->geometry().bottom(), 20);
            // Another folder chosen: the note goes, and no box.
            answer = folder() + "Peer";
            // Choosing a different folder hides the note and raises no box.
            w.findChild<QPushButton *>("CmdBrowse")->click();
            EXPECT_FALSE(note->isVisible());
            EXPECT_TRUE(msgs.shown().empty());
            // Chosen to be one again: said by a box as well.
            answer = folder() + "Compare";
            // Choosing the clashing folder again shows the note and also raises one box.
            w.findChild<QPushButton *>("CmdBrowse")->click();
            EXPECT_TRUE(note->isVisible());
            ASSERT_EQ(msgs.shown().size(), 1u);
            EXPECT_TRUE(msgs.last()->text.contains(QStringLiteral(" is this computer's own")));
        }
        EXPECT_TRUE(w.close());
    }
}

// A folder longer than the database keeps is refused with a message that
// says the limit, and the folder set before stays.
TEST_F(ConfigTest, ACheckFolderLongerThanTheLimitIsRefusedSayingTheLimit) {
    tr::gui::ScriptedMessages msgs;
    const QString share = QStringLiteral("/run/user/1000/gvfs/smb-share:server=łucja-pc,share=compare/");
    // Padded with 'x' to exactly 150 characters, so the message must state 150.
    const QString longer = share + QString(150 - share.size(), QLatin1Char('x'));
    ASSERT_EQ(longer.size(), 150);
    SystemSettingsWindow::folderPicker() = [&](const QString &, QWidget *, const QString &) { return longer; };
    db().exec("UPDATE system_settings SET check_dir = '/old'");
    tr::app::Read_Settings(db());
    SystemSettingsWindow w;
    ASSERT_TRUE(w.load());
    w.show();
    w.findChild<QPushButton *>("CmdBrowse")->click();
    ASSERT_EQ(msgs.shown().size(), 1u);
    // The message gives the path, its length and the 100-character limit, with a "\r\n" break
    // before the advice.
    EXPECT_EQ(msgs.last()->text, QStringLiteral("The directory %1 is 150 characters long: the compare directory can "
                                                "be at most 100 characters.\r\nChoose a folder with a shorter "
                                                "path, or a link to it with a shorter name.")
                                     .arg(longer));
    // A refused folder leaves the global, the column and the box at "/old".
    EXPECT_EQ(tr::app::Setting_Check_Dir, "/old");
    EXPECT_EQ(column("check_dir").toString(), "/old");
    EXPECT_EQ(w.findChild<QLineEdit *>("txt_filename")->text(), "/old");
}

// The limit is the database's: a folder of exactly 100 characters (one of
// them outside the basic plane, two units of text) is kept, one of 101 is
// refused.
TEST_F(ConfigTest, ACheckFolderOfExactlyTheLimitIsKeptAndOneMoreIsRefused) {
    tr::gui::ScriptedMessages msgs;
    // The musical symbol lies outside the basic plane and takes two UTF-16 units. The prefix is
    // therefore 13 characters but 14 units long.
    const QString start = QStringLiteral("/mnt/Łucja \U0001D11E ");
    const auto ofLength = [&](int characters) {
        // The padding is counted in code points via toUcs4. For 100 characters that is 87 'x',
        // giving a QString of 101 units, which must still be kept because the limit counts
        // characters, not units.
        return start + QString(characters - int(start.toUcs4().size()), QLatin1Char('x'));
    };
    QString answer;
    SystemSettingsWindow::folderPicker() = [&](const QString &, QWidget *, const QString &) { return answer; };
    db().exec("UPDATE system_settings SET check_dir = '/old'");
    tr::app::Read_Settings(db());
    SystemSettingsWindow w;
    ASSERT_TRUE(w.load());
    w.show();
    const struct {
        int length;
        bool kept;
    } cases[] = {{100, true}, {101, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        msgs.clear();
        answer = ofLength(c.length);
        ASSERT_EQ(answer.toUcs4().size(), c.length);
        // Taken on each pass, so in the 101 case it is the 100-character folder that the first
        // case kept.
        const QString before = tr::app::Setting_Check_Dir;
        w.findChild<QPushButton *>("CmdBrowse")->click();
        const QString expected = c.kept ? answer : before;
        EXPECT_EQ(tr::app::Setting_Check_Dir, expected);
        EXPECT_EQ(column("check_dir").toString(), expected);
        EXPECT_EQ(w.findChild<QLineEdit *>("txt_filename")->text(), expected);
        if (c.kept) {
            EXPECT_TRUE(msgs.shown().empty());
        } else {
            ASSERT_EQ(msgs.shown().size(), 1u);
            // The length reported is counted in characters: 101, even though the QString holds 102
            // units.
            EXPECT_TRUE(msgs.last()->text.contains(QStringLiteral("is 101 characters long")))
                << msgs.last()->text.toStdString();
        }
    }
}
