// A failure in a window of each subsystem: the user sees the window's own
// message, unchanged, and the failure log gets the operation and the
// exception's text that the message may leave out.
#include "app/State.h"
#include "db/Schema.h"
#include "entries/forms/CheckInWindow.h"
#include "exchange/forms/RestoreWindow.h"
#include "platform/FailureLog.h"
#include "platform/gui/MessageBox.h"
#include "platform/TextCodec.h"
#include "publishing/forms/LineupSheetsWindow.h"
#include "publishing/forms/PublishingWindows.h"
#include "setup/Competitions.h"
#include "setup/forms/CategoriesWindow.h"
#include "shell/SystemSettingsWindow.h"

#include "TestDb.h"
#include "db/Schema.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>

#include <functional>
#include <memory>
#include <ostream>

namespace {

namespace app = tr::app;
using tr::gui::Answer;

// What a case leaves behind for the checks: the window stays open while its
// message is read.
struct Opened {
    // Owning the window here keeps it alive after the case's lambda returns, so its message and
    // state can still be checked; TearDown destroys it before the log and app state are reset.
    std::unique_ptr<QWidget> window;
};

// One row per subsystem: how to drive a window into a failure, plus what the test expects. That is
// the exact box text, title and icon, and the operation and exception text that must appear in the
// single log entry.
struct Case {
    const char *name;
    // Opens the window on competition `comp` in `folder`, breaks what its
    // handler needs and drives it into the failure.
    std::function<void(tr::Database &db, int comp, const QString &folder, tr::gui::ScriptedMessages &boxes, Opened &run)>
        provoke;
    // The message exactly as the window has always shown it.
    std::function<QString()> text;
    const char *title;
    tr::gui::Icon icon;
    const char *operation;
    const char *cause; // the exception's text
};

// Lets GoogleTest print a failing Case by its name instead of dumping the bytes of its function
// objects.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

// Builds the window and checks load() with EXPECT, so a failed load is reported but the case still
// runs. It hands ownership to `run` and returns a reference the caller can keep driving.
template <class W> W &opened(Opened &run) {
    auto w = std::make_unique<W>();
    W &window = *w;
    EXPECT_TRUE(window.load());
    run.window = std::move(w);
    return window;
}

// Finds a child by object name; the default type suits the buttons the cases click. A missing
// control is reported under its name and null is returned.
template <class T = QAbstractButton> T *control(Opened &run, const char *name) {
    T *w = run.window->findChild<T *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Each case removes a table or writes a bad file at a chosen moment, so that only the handler
// under test meets the failure.
const Case kCases[] = {
    {"SetupReordersCategoryDances",
     [](tr::Database &db, int comp, const QString &, tr::gui::ScriptedMessages &, Opened &run) {
         // The default categories give the window sections and a dance list to show.
         tr::setup::insertDefaultCategories(db, comp);
         opened<tr::setup::CategoriesWindow>(run);
         auto *sections = control<QComboBox>(run, "LstSections");
         sections->setCurrentIndex(sections->findText(QStringLiteral("Primary Dances")));
         // The table goes only after the window has loaded, so loading succeeds and the reorder is
         // what fails.
         db.exec(QStringLiteral("DROP TABLE category_dances"));
         // The second row has a row above it, so moving it up has work to do and reaches the
         // dropped table.
         control<QListWidget>(run, "List2")->setCurrentRow(1);
         control(run, "cmd_up")->click();
     },
     [] { return QStringLiteral("An error occurred. Please report error to support@tallyreel.invalid"); }, "Tallyreel",
     tr::gui::Icon::None, "Reorder category dances", "no such table: category_dances"},
    {"EntriesRegistersAllWithMarks",
     [](tr::Database &db, int, const QString &, tr::gui::ScriptedMessages &boxes, Opened &run) {
         opened<tr::entries::CheckInWindow>(run);
         db.exec(QStringLiteral("DROP TABLE judges_results"));
         // The handler asks before registering; answering Yes lets it go on to the query that
         // fails.
         boxes.answer(Answer::Yes);
         control(run, "cmd_reg_all")->click();
     },
     [] { return QStringLiteral("An error occured. Please email support@tallyreel.invalid"); }, "Tallyreel",
     tr::gui::Icon::None, "Register all with marks", "no such table: judges_results"},
    {"PublishingListsEventsForLineupSheets",
     [](tr::Database &db, int, const QString &, tr::gui::ScriptedMessages &, Opened &run) {
         // Dropped before the window opens, so the failure happens while the window lists its
         // events during load().
         db.exec(QStringLiteral("DROP TABLE age_groups"));
         opened<tr::publishing::LineupSheetsWindow>(run);
     },
     [] { return tr::publishing::errorText(); }, "Tallyreel", tr::gui::Icon::None, "Load events for lineup sheets",
     "no such table: age_groups"},
    {"ShellSavesASetting",
     [](tr::Database &db, int, const QString &, tr::gui::ScriptedMessages &, Opened &run) {
         opened<SystemSettingsWindow>(run);
         db.exec(QStringLiteral("DROP TABLE system_settings"));
         // Clicking the checkbox saves the setting right away, which meets the dropped table.
         control(run, "chk_autosave")->click();
     },
     [] { return QStringLiteral("no such table: system_settings"); }, "Data Error", tr::gui::Icon::Exclamation,
     "Save setting chk_autosave", "no such table: system_settings"},
    {"ExchangeRestoresABadBackupFile",
     [](tr::Database &, int, const QString &folder, tr::gui::ScriptedMessages &, Opened &run) {
         // The restore looks for backup files in the Backup folder under the data folder.
         const QString backup = folder + QStringLiteral("Backup");
         ASSERT_TRUE(QDir().mkpath(backup));
         QFile f(backup + QStringLiteral("/Łucja & Ó Súilleabháin.dmp"));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         QStringList lines{QStringLiteral("1\t4\tNew\td"), QStringLiteral("2\tH\tHighland"),
                           QStringLiteral("9\tP1\t1\t12\t87,5\tabc\t")};
         // The dance list is appended after the bad line. Ids are 1-based, so id 1 takes
         // builtInDances()[0].
         for (int id = 1; id <= tr::db::builtInDances().size(); ++id) // the dance list every backup holds
             lines << QStringLiteral("3\t%1\t").arg(id) + tr::db::builtInDances()[id - 1];
         f.write(tr::encodeLines(lines));
         f.close();
         opened<tr::exchange::RestoreWindow>(run).show();
         control(run, "CmdRestore")->click();
     },
     [] {
         // Lines are joined with \r\n, as the window builds the message.
         return QStringLiteral("The backup file could not be restored.\r\nLine 3: points_awarded2 \"abc\" is not a "
                               "number\r\nNothing was restored.");
     },
     "Tallyreel", tr::gui::Icon::None, "Restore competition", "Line 3: points_awarded2 \"abc\" is not a number"},
};

class FailureReporting : public trtest::AppDb, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        AppDb::SetUp();
        // The competition name has non-ASCII characters, and the app state needs both the id (held
        // as qint16) and the name.
        comp_ = trtest::addCompetition(db(), QStringLiteral("Łucja & Ó Súilleabháin"));
        app::Current_Competition_Id = qint16(comp_);
        app::Current_Competition_Name = QStringLiteral("Łucja & Ó Súilleabháin");
        // The log goes into the test's data folder, which is where logText() reads Tallyreel.log.
        tr::installFailureLog(folder(), {});
    }
    void TearDown() override {
        // Teardown runs in reverse of setup: the window first, while the database and log still
        // exist, then the log, the app state and the fixture.
        run_.window.reset();
        tr::installFailureLog(QString(), {});
        app::Reset_State();
        AppDb::TearDown();
    }
    // When the log can't be opened this returns "<no log>", so the assertion message shows that
    // plainly instead of an empty string.
    QString logText() const {
        QFile f(folder() + QStringLiteral("Tallyreel.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<no log>");
    }

    int comp_ = 0;
    Opened run_;
    tr::gui::ScriptedMessages boxes_;
};

TEST_P(FailureReporting, ShowsTheWindowsOwnMessageAndLogsTheCause) {
    const Case &c = GetParam();
    c.provoke(db(), comp_, folder(), boxes_, run_);

    // At least one box must have been shown; the last one is the window's failure message.
    ASSERT_NE(boxes_.last(), nullptr);
    const tr::gui::Message &shown = *boxes_.last();
    EXPECT_EQ(shown.text.toStdString(), c.text().toStdString());
    EXPECT_EQ(shown.title.toStdString(), c.title);
    EXPECT_EQ(shown.icon, c.icon);
    EXPECT_EQ(shown.buttons, tr::gui::Buttons::Ok);

    // One entry, on one line: the operation, the window's competition and the
    // exception's own text.
    const QString log = logText();
    // Entries end in \r\n and empty parts are skipped, so a trailing line break doesn't count as a
    // second entry.
    const QStringList lines = log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << log.toStdString();
    const QString entry = lines.front();
    // The operation sits between " | " separators, so a mere substring elsewhere in the line won't
    // match.
    EXPECT_TRUE(entry.contains(QStringLiteral(" | %1 | ").arg(QLatin1String(c.operation)))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QString::fromUtf8(c.cause))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("competition %1").arg(comp_))) << entry.toStdString();
}

// Each instance is named after its case, so every name must be a valid test-name identifier.
INSTANTIATE_TEST_SUITE_P(EachSubsystem, FailureReporting, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &p) { return std::string(p.param.name); });

} // namespace
