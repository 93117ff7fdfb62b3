// The online entries window driven by its controls, against throwaway HTTP
// and FTP servers on 127.0.0.1, with scripted message boxes.
#include "entries/forms/OnlineEntriesWindow.h"

#include "LocalServers.h"
#include "TestDb.h"
#include "app/State.h"
#include "entries/OnlineEntries.h"
#include "platform/FailureLog.h"
#include "platform/Pause.h"
#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

#include <map>
#include <memory>

namespace {

namespace app = tr::app;
using tr::entries::OnlineEntriesWindow;

// The FTP server is always started with this user and password. startService may write a different
// password into the settings, so the window logs in with that one and is refused while the server
// keeps this one.
const QString kUser = QStringLiteral("club");
const QString kPassword = QStringLiteral("club-pw");
// The text a failed load is told with. The failed-load tests check that the message starts with it
// and then names the entry.
const QString kLoadError = QStringLiteral("There was en error with the load. Please try again later!");

// Builds one entry as the downloaded file holds it: kEntryFieldCount fields joined by tabs, each
// empty unless the map gives it, ending in a newline and encoded as UTF-8. Every map index must be
// below kEntryFieldCount. For example, {{1, "ann"}} yields an empty field, then "ann", then the
// remaining empty fields.
QByteArray entryLine(const std::map<int, QString> &fields) {
    // This starts as kEntryFieldCount empty strings, so fields the map leaves out still keep their
    // tab-separated place.
    QStringList f(tr::entries::kEntryFieldCount);
    for (const auto &[index, value] : fields)
        f[index] = value;
    return f.join(QLatin1Char('\t')).toUtf8() + '\n';
}

// A complete entry that uses both of the competition's events, PR1 and PR2, so it loads with no
// question asked. Field 23 carries the transaction id that the window matches against stored
// competitors. Passing an empty age leaves field 5 blank, which
// AFailedLoadStoresNothingAndKeepsThePreview uses to make a load fail.
QByteArray entry(const QString &first, const QString &last, const QString &txn, const QString &age = QStringLiteral("9")) {
    return entryLine({{1, first}, {2, last}, {5, age}, {10, QStringLiteral("Oban")}, {13, QStringLiteral("GB")},
                      {20, QStringLiteral("PR1 PR2")}, {21, QStringLiteral("10")}, {23, txn}});
}

// Each test gets its own database and folder from AppDb, a competition with registration id 42 and
// two known events, and folders for the FTP and web servers. Message boxes are captured in boxes
// rather than shown.
class OnlineEntriesWindowTest : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        // The window reads the current competition from these globals; its title is built from the
        // name, as in "Cowal - Online Registration".
        comp = trtest::addCompetition(db(), QStringLiteral("Cowal"));
        app::Current_Competition_Id = qint16(comp);
        app::Current_Competition_Name = QStringLiteral("Cowal");
        // Registration id 42 names the file: serve writes 42.csv on the server, and the window
        // keeps its copy as Registrations/42.csv under the test folder.
        setRegistration(QStringLiteral("42"), QStringLiteral("key"));
        // PR1 and PR2 become the competition's known events. Entries naming them gain
        // competitor_groups rows, while any other code (XYZ, Q1, Q2) is treated as an event the
        // competition lacks.
        for (const char *code : {"PR1", "PR2"})
            db().exec(QStringLiteral("INSERT INTO age_groups (competition_id, age_group, competition_group_id, "
                                     "category) VALUES (?, ?, ?, 'PRE')"),
                      {comp, QStringLiteral("Event ") + QLatin1String(code), QLatin1String(code)});
        // folder() ends in a separator, so these are subfolders of the test folder, which AppDb
        // removes after the test.
        ftpDir_ = folder() + QStringLiteral("ftp");
        webDir_ = folder() + QStringLiteral("web");
        QDir().mkpath(ftpDir_);
        QDir().mkpath(webDir_);
    }
    // The window is destroyed before the shared state and the database it reads are reset.
    void TearDown() override {
        w.reset();
        tr::installFailureLog(QString(), {}); // no later test writes into a folder that is gone
        // Removes the OnlineEntries settings group that startService wrote. Without this, a later
        // test would find an account already set up; MissingSettingsAreToldAndNothingIsFetched
        // depends on there being none.
        QSettings(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel")).remove(QStringLiteral("OnlineEntries"));
        app::Reset_State();
        AppDb::TearDown();
    }

    // Starts both servers and points this computer's settings at them.
    bool startService(const QString &password = kPassword, trtest::Fault webFault = trtest::Fault::None,
                      trtest::Fault ftpFault = trtest::Fault::None) {
        // The web server answers from webDir_, so this file is what the window's request to the
        // service gets back, unless webFault replaces the reply.
        QDir().mkpath(webDir_ + QStringLiteral("/tallyreel/onlinereg"));
        QFile page(webDir_ + QStringLiteral("/tallyreel/onlinereg/online_entries.php"));
        if (!page.open(QIODevice::WriteOnly))
            return false;
        page.write("ok");
        page.close();
        // The FTP server is started before the web server. On a failed start, the server's error
        // is kept in startError_ so the calling ASSERT can print it.
        if (!ftp_.startFtp(ftpDir_, kUser, kPassword, ftpFault)) {
            startError_ = ftp_.error();
            return false;
        }
        if (!web_.startHttp(webDir_, webFault)) {
            startError_ = web_.error();
            return false;
        }
        // Points the window at both local servers by their chosen ports. Only the password can
        // differ from what the FTP server expects.
        QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
        s.setValue(QStringLiteral("OnlineEntries/Host"), QStringLiteral("127.0.0.1"));
        s.setValue(QStringLiteral("OnlineEntries/WebPort"), web_.port());
        s.setValue(QStringLiteral("OnlineEntries/FtpPort"), ftp_.port());
        s.setValue(QStringLiteral("OnlineEntries/FtpUser"), kUser);
        s.setValue(QStringLiteral("OnlineEntries/FtpPassword"), password);
        return true;
    }
    // Takes QVariant arguments so a test can store an empty key, which the window reports as "Err
    // 1" before making any request.
    void setRegistration(const QVariant &id, const QVariant &key) {
        db().exec(QStringLiteral("UPDATE competitions SET registration_id = ?, registration_key = ?, "
                                 "registration_email = 'club@example.org' WHERE competition_id = ?"),
                  {id, key, comp});
    }
    // Replaces the server's 42.csv with these bytes. The ASSERT here ends only this helper, not
    // the calling test.
    void serve(const QByteArray &bytes) {
        QFile f(ftpDir_ + QStringLiteral("/42.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // txn may be a null QVariant. A stored competitor then has no transaction id, and matching
    // against new entries falls back to the name, as CheckPreviewsNewEntriesAndLoadStoresThem
    // shows.
    void addCompetitor(int number, const QString &forename, const QString &surname, const QVariant &txn) {
        db().exec(QStringLiteral("INSERT INTO competitors (competition_id, competitor_id, forename, surname, txnid) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {comp, number, forename, surname, txn});
    }
    // Splices the table name into the query text, so callers pass only fixed table names from this
    // file.
    qlonglong count(const char *table) {
        return db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE competition_id = ?").arg(QLatin1String(table)),
                           {comp})
            .toLongLong();
    }

    // Any earlier window is destroyed here first. Processing events after show() lets the
    // visibility checks that follow see the shown state.
    OnlineEntriesWindow &open() {
        w = std::make_unique<OnlineEntriesWindow>();
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::processEvents();
        return *w;
    }
    // Finds a control by its object name. A missing name is reported as a test failure together
    // with that name.
    template <class T> T *control(const char *name) {
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QString label(const char *name) { return control<QLabel>(name)->text(); }
    // A check runs off the window's thread: its click returns at once, and
    // the user's next step here comes once the check has ended.
    void click(const char *name) {
        control<QPushButton>(name)->click();
        // Only Check runs off the window's thread. Load and Cancel do their work inside the click,
        // so only Check needs the wait.
        if (QByteArray(name) == "cmd_check")
            waitForCheck();
    }
    // Waits up to twice kRoomyLimitMs. WaitForMoreEvents blocks until something is posted, so the
    // loop sleeps between the events the running check delivers instead of spinning. If the check
    // outlives the limit, the expectation below fails.
    void waitForCheck() {
        QElapsedTimer waited;
        waited.start();
        while (w->checking() && waited.elapsed() < 2 * trtest::kRoomyLimitMs)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_FALSE(w->checking()) << "the check ended";
    }
    // Step two counts as shown only if all five of its controls are visible and both inputs are
    // enabled. stepTwoHidden is the strict opposite, so a half-shown state fails both checks.
    bool stepTwoShown() {
        return control<QLineEdit>("comp_no")->isVisible() && control<QLineEdit>("comp_no")->isEnabled() &&
               control<QPushButton>("cmd_load")->isVisible() && control<QPushButton>("cmd_load")->isEnabled() &&
               control<QLabel>("Label3")->isVisible() && control<QGroupBox>("frm_preview")->isVisible() &&
               control<QTableWidget>("MSFlexGrid1")->isVisible();
    }
    bool stepTwoHidden() {
        return control<QLineEdit>("comp_no")->isHidden() && !control<QLineEdit>("comp_no")->isEnabled() &&
               control<QPushButton>("cmd_load")->isHidden() && !control<QPushButton>("cmd_load")->isEnabled() &&
               control<QLabel>("Label3")->isHidden() && control<QGroupBox>("frm_preview")->isHidden() &&
               control<QTableWidget>("MSFlexGrid1")->isHidden();
    }
    // Cells without an item come back as empty strings. Rows can therefore be compared as whole
    // lists, one string per column, including hidden columns.
    QStringList gridRow(int row) {
        QStringList out;
        auto *g = control<QTableWidget>("MSFlexGrid1");
        for (int c = 0; c < g->columnCount(); ++c)
            out << (g->item(row, c) ? g->item(row, c)->text() : QString());
        return out;
    }

    // comp is the competition's id, which every helper's query filters on.
    int comp = 0;
    QString ftpDir_, webDir_, startError_;
    trtest::LocalServer ftp_, web_;
    // Records each message box the window raises, with its title, text and buttons, and answers it
    // as set by answer().
    tr::gui::ScriptedMessages boxes;
    // Declared last, so it is destroyed before the other fields; TearDown normally destroys it
    // earlier still.
    std::unique_ptr<OnlineEntriesWindow> w;
};

TEST_F(OnlineEntriesWindowTest, OpensWithOnlyStepOneShown) {
    // No servers are started here. Opening the window only loads the competition and makes no
    // request.
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cowal - Online Registration"));
    EXPECT_TRUE(stepTwoHidden());
    EXPECT_TRUE(control<QProgressBar>("ProgressBar1")->isHidden());
    EXPECT_EQ(control<QPushButton>("cmd_check")->text(), QStringLiteral("Check"));
    EXPECT_EQ(control<QPushButton>("cmd_check")->toolTip(), QStringLiteral("Click to check for new registrations"));
    EXPECT_TRUE(label("Label3").startsWith(QStringLiteral("Step 2. Enter next competitor number to use")));
    EXPECT_EQ(control<QTableWidget>("MSFlexGrid1")->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The FTP client exists before any check and is set to transfer in binary mode.
    ASSERT_NE(w->ftp(), nullptr);
    EXPECT_TRUE(w->ftp()->transferBinary());
}

TEST_F(OnlineEntriesWindowTest, CheckPreviewsNewEntriesAndLoadStoresThem) {
    ASSERT_TRUE(startService()) << startError_.toStdString();
    // Worked example: the served T1 matches Jane Smith's stored transaction id, and "anne young"
    // matches the stored ANNE Young by name despite the case. That leaves only mary O'Brien as
    // new, giving "1 new registrations found".
    addCompetitor(120, QStringLiteral("Jane"), QStringLiteral("Smith"), QStringLiteral("T1"));
    addCompetitor(110, QStringLiteral("ANNE"), QStringLiteral("Young"), QVariant());
    // The first line of the served file is a heading and is never taken as an entry.
    serve("heading\n" + entry(QStringLiteral("Someone"), QStringLiteral("Else"), QStringLiteral("T1")) +
          entry(QStringLiteral("anne"), QStringLiteral("young"), QStringLiteral("T2")) +
          entry(QStringLiteral("mary"), QStringLiteral("O'Brien"), QStringLiteral("T3")));
    open();
    click("cmd_check");

    EXPECT_TRUE(boxes.shown().empty()) << boxes.last()->text.toStdString();
    EXPECT_EQ(label("lbl_check"), QStringLiteral("1 new registrations found"));
    EXPECT_TRUE(stepTwoShown());
    EXPECT_TRUE(control<QProgressBar>("ProgressBar1")->isHidden());
    EXPECT_TRUE(control<QPushButton>("cmd_check")->isEnabled());
    // Names come out with their first letters capitalised: "mary" shows as "Mary", and "O'Brien"
    // keeps its capital after the apostrophe.
    EXPECT_EQ(gridRow(0), (QStringList{"Mary", "O'Brien", "", "9", "", "", "", "Oban", "", "", "GB", "PR1 PR2", "10",
                                       "T3"}));
    // Column 13 holds the transaction id, which is shown to nobody.
    EXPECT_TRUE(control<QTableWidget>("MSFlexGrid1")->isColumnHidden(13));
    // The lowest stored number is 110, so the proposed starting number is 109, one below it.
    EXPECT_EQ(control<QLineEdit>("comp_no")->text(), QStringLiteral("109"));
    // After a successful download, the file is gone from the server and a local copy is kept under
    // Registrations, from which unloaded entries can be offered again.
    EXPECT_FALSE(QFile::exists(ftpDir_ + QStringLiteral("/42.csv")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("Registrations/42.csv")));

    click("cmd_load");
    EXPECT_TRUE(boxes.shown().empty());
    // Step two is hidden again after the load, so the same entries cannot be loaded twice without
    // a fresh check.
    EXPECT_EQ(label("lbl_check"), QStringLiteral("1 Records Successfully Loaded (number 109)"));
    EXPECT_TRUE(stepTwoHidden()); // no second load without a new check
    const auto row = db().queryOne(QStringLiteral("SELECT forename, surname, town, registered FROM competitors "
                                                  "WHERE competition_id = ? AND competitor_id = 109"),
                                   {comp});
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)[0].toString(), QStringLiteral("Mary"));
    EXPECT_EQ((*row)[1].toString(), QStringLiteral("O'Brien"));
    // The town field "Oban" and the country code "GB" are stored together as "Oban, UK".
    EXPECT_EQ((*row)[2].toString(), QStringLiteral("Oban, UK"));
    EXPECT_TRUE((*row)[3].isNull());
    // One competitor_groups row is stored for each of PR1 and PR2.
    EXPECT_EQ(count("competitor_groups"), 2);
}

// Dancers numbered from 1: the new entries go above the highest, and a typed
// number that would hand out 0 or a taken number is refused, naming the run.
TEST_F(OnlineEntriesWindowTest, ACompetitionNumberedFromOneGetsNumbersAboveItsHighest) {
    ASSERT_TRUE(startService()) << startError_.toStdString();
    // Stored numbers 1, 2 and 3 leave no room below them, so the proposed number is 4, one above
    // the highest.
    for (int n : {1, 2, 3})
        addCompetitor(n, QStringLiteral("Dancer%1").arg(n), QStringLiteral("Ross"), QStringLiteral("S%1").arg(n));
    serve("heading\n" + entry(QStringLiteral("Łucja"), QStringLiteral("Wiśniewska"), QStringLiteral("T1")) +
          entry(QStringLiteral("Jean"), QStringLiteral("d'Arcy"), QStringLiteral("T2")));
    open();
    click("cmd_check");
    ASSERT_TRUE(stepTwoShown());
    EXPECT_EQ(control<QLineEdit>("comp_no")->text(), QStringLiteral("4"));

    // Worked cases: with two entries, a typed 0 would give 0 and 1, and a typed 3 would give 3 and
    // 4, but 3 is Dancer3's. Each refusal names the run of numbers and offers 4.
    const struct {
        const char *typed;
        const char *named;
    } refused[] = {{"0", "the numbers 0 to 1, but competitor numbers start at 1"},
                   {"3", "the numbers 3 to 4, but 3 is taken already in this competition"}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.typed);
        // The boxes are cleared each round so that shown() counts only this round's refusal.
        boxes.clear();
        control<QLineEdit>("comp_no")->setText(QLatin1String(c.typed));
        click("cmd_load");
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.last()->title, QStringLiteral("Competitor Numbers"));
        EXPECT_TRUE(boxes.last()->text.contains(QLatin1String(c.named))) << boxes.last()->text.toStdString();
        EXPECT_TRUE(boxes.last()->text.contains(QStringLiteral("4 is free to start from")));
        // A refused load stores nothing and keeps step two open for another try.
        EXPECT_EQ(count("competitors"), 3);
        EXPECT_TRUE(stepTwoShown());
    }

    boxes.clear();
    control<QLineEdit>("comp_no")->setText(QStringLiteral("4"));
    // Starting from 4, the two entries take 4 and 5 in file order. "d'Arcy" is stored capitalised
    // as "D'Arcy", and the Polish letters survive the UTF-8 round trip.
    click("cmd_load");
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(competitor_id || ':' || surname, ',') FROM (SELECT * "
                                         "FROM competitors WHERE competition_id = ? ORDER BY competitor_id)"),
                          {comp})
                  .toString(),
              QStringLiteral("1:Ross,2:Ross,3:Ross,4:Wiśniewska,5:D'Arcy"));
}

TEST_F(OnlineEntriesWindowTest, MissingSettingsAreToldAndNothingIsFetched) {
    // No account on this computer: told where to set it; no request goes out.
    open();
    click("cmd_check");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last()->text, tr::entries::serviceNotSetUpMessage());
    EXPECT_TRUE(control<QProgressBar>("ProgressBar1")->isHidden());

    // The competition without its key.
    boxes.clear();
    QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
    s.setValue(QStringLiteral("OnlineEntries/Host"), QStringLiteral("127.0.0.1"));
    // The web port is set to one that nothing listens on. Any request that went out would fail
    // differently from the expected "Err 1", which shows that the missing key is caught before the
    // request.
    const trtest::ClosedPort closed;
    // FtpPort is left unset; the check must stop before reaching the FTP server.
    s.setValue(QStringLiteral("OnlineEntries/WebPort"), closed.port());
    s.setValue(QStringLiteral("OnlineEntries/FtpUser"), kUser);
    s.setValue(QStringLiteral("OnlineEntries/FtpPassword"), kPassword);
    s.sync();
    setRegistration(QStringLiteral("42"), QString());
    click("cmd_check");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last()->text, QStringLiteral("Err 1: Online registration is not setup for this event"));
    EXPECT_EQ(boxes.last()->title, QStringLiteral("Tallyreel"));
    EXPECT_TRUE(control<QProgressBar>("ProgressBar1")->isHidden());
    EXPECT_TRUE(stepTwoHidden());
    // No Registrations folder is made when the check stops before any download.
    EXPECT_FALSE(QDir(folder() + QStringLiteral("Registrations")).exists());
}

// A failed transfer is told in its own words and with what to check. The
// entries of an earlier download not yet loaded are still offered, said to
// be from that download, never as new ones. No file on the server means no
// new registrations.
TEST_F(OnlineEntriesWindowTest, AFailedTransferOffersEarlierEntriesAsSuch) {
    // The path of the window's local copy, which each case either leaves missing or seeds with one
    // older, unloaded entry (T7).
    const QString localCopy = folder() + QStringLiteral("Registrations/42.csv");
    const QByteArray older = "heading\n" + entry(QStringLiteral("Łucja"), QStringLiteral("Wiśniewska"),
                                                 QStringLiteral("T7"));
    QByteArray served = "heading\n";
    for (int i = 0; i < 40; ++i)
        served += entry(QStringLiteral("ann"), QStringLiteral("Reid"), QStringLiteral("T%1").arg(i));
    const QString earlier = QStringLiteral("1 registrations from an earlier download not yet loaded");
    const struct {
        const char *what;
        QString password;
        trtest::Fault ftpFault;
        bool onServer;
        bool withOlderCopy;
        const char *told; // the start of the one message
        bool whatToCheck;
        QString label;
    } cases[] = {
        {"wrong password", QStringLiteral("wrong"), trtest::Fault::None, true, false, "530", true, "Check failed"},
        {"wrong password, older copy", QStringLiteral("wrong"), trtest::Fault::None, true, true, "530", true,
         "Check failed. " + earlier},
        {"dropped transfer, older copy", kPassword, trtest::Fault::DropMidTransfer, true, true, "", true,
         "Check failed. " + earlier},
        {"no file on the server", kPassword, trtest::Fault::None, false, false, "No Registrations", false, ""},
        {"no file on the server, older copy", kPassword, trtest::Fault::None, false, true, "No Registrations", false,
         earlier},
    };
    // Each case restarts the servers with its own password and fault, and resets both the server's
    // file and the local folder, so no case sees another case's files.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(startService(c.password, trtest::Fault::None, c.ftpFault)) << startError_.toStdString();
        QFile::remove(ftpDir_ + QStringLiteral("/42.csv"));
        if (c.onServer)
            serve(served);
        QDir(folder() + QStringLiteral("Registrations")).removeRecursively();
        if (c.withOlderCopy) {
            QDir().mkpath(folder() + QStringLiteral("Registrations"));
            QFile old(localCopy);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(older);
        }
        boxes.clear();
        open();
        click("cmd_check");
        ASSERT_EQ(boxes.shown().size(), 1u);
        const QString told = boxes.last()->text;
        EXPECT_TRUE(told.startsWith(QLatin1String(c.told))) << told.toStdString();
        // The message never repeats the password from the settings, which is "wrong" in two of the
        // cases.
        EXPECT_FALSE(told.contains(QStringLiteral("wrong")));
        if (c.whatToCheck) {
            // withWhatToCheck appends its hints after a blank line. The message must therefore
            // equal its own first paragraph run through withWhatToCheck, and the hints must name
            // each setting and where the settings are kept.
            EXPECT_EQ(told, tr::entries::withWhatToCheck(told.section(QStringLiteral("\r\n\r\n"), 0, 0)));
            for (const char *key : {"[OnlineEntries]", "Host", "FtpUser", "FtpPassword", "FtpPort", "server is running"})
                EXPECT_TRUE(told.contains(QLatin1String(key))) << key;
            EXPECT_TRUE(told.contains(tr::entries::onlineSettingsLocation()));
        } else {
            EXPECT_EQ(told, QStringLiteral("No Registrations"));
        }
        EXPECT_EQ(label("lbl_check"), c.label);
        // With an older copy present, its single entry is previewed in place of the failed
        // download. Without one, step two stays hidden.
        if (c.withOlderCopy) {
            EXPECT_TRUE(stepTwoShown());
            ASSERT_EQ(w->previewEntries().size(), 1u);
            EXPECT_EQ(gridRow(0).mid(0, 2), (QStringList{"Łucja", "Wiśniewska"}));
        } else {
            EXPECT_TRUE(stepTwoHidden());
            EXPECT_TRUE(w->previewEntries().empty());
        }
        EXPECT_TRUE(control<QProgressBar>("ProgressBar1")->isHidden());
        EXPECT_TRUE(control<QPushButton>("cmd_check")->isEnabled());
        // A failed or empty download leaves the server's file where it was. The local copy keeps
        // its older bytes; fileBytes returns "<missing>" when no local copy exists.
        EXPECT_EQ(QFile::exists(ftpDir_ + QStringLiteral("/42.csv")), c.onServer);
        EXPECT_EQ(trtest::fileBytes(localCopy), c.withOlderCopy ? older : QByteArray("<missing>"));
    }
    // No case loads anything, so no competitor is stored across all five.
    EXPECT_EQ(count("competitors"), 0);
}

// A failed request or transfer leaves its cause in the failure log, beside
// the message; finding no file on the server is no failure.
TEST_F(OnlineEntriesWindowTest, AFailedRequestOrTransferIsLogged) {
    // Sends failure-log entries to the test folder. TearDown turns this off again.
    tr::installFailureLog(folder(), {});
    const QString log = folder() + QStringLiteral("Tallyreel.log");
    const struct {
        const char *what;
        trtest::Fault webFault;
        QString password;
        bool onServer;
        const char *operation; // null: nothing logged
        const char *cause;
    } cases[] = {
        {"service error", trtest::Fault::Status500, kPassword, true, "Request online entries", "HTTP status 500"},
        {"wrong password", trtest::Fault::None, QStringLiteral("wrong"), true, "Download online entries", "530"},
        {"no file on the server", trtest::Fault::None, kPassword, false, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The log is deleted before each case, so each case reads only its own entries and the
        // no-file case can require that no log exists at all.
        QFile::remove(log);
        ASSERT_TRUE(startService(c.password, c.webFault)) << startError_.toStdString();
        QFile::remove(ftpDir_ + QStringLiteral("/42.csv"));
        if (c.onServer)
            serve("heading\n" + entry(QStringLiteral("ann"), QStringLiteral("Reid"), QStringLiteral("T1")));
        boxes.clear();
        open();
        click("cmd_check");
        ASSERT_EQ(boxes.shown().size(), 1u);
        // Finding no file still shows one box ("No Registrations") but writes no log.
        if (!c.operation) {
            EXPECT_FALSE(QFile::exists(log));
            continue;
        }
        const QString logged = QString::fromUtf8(trtest::fileBytes(log));
        EXPECT_TRUE(logged.contains(QLatin1String(c.operation))) << logged.toStdString();
        EXPECT_TRUE(logged.contains(QLatin1String(c.cause))) << logged.toStdString();
    }
}

// Entries downloaded but never loaded (here the window was closed) come
// again with the next check, beside the new ones; once loaded, they don't.
TEST_F(OnlineEntriesWindowTest, EntriesNotLoadedAreOfferedAgainWithTheNextDownload) {
    ASSERT_TRUE(startService()) << startError_.toStdString();
    // The first download holds only T1. Closing the window without loading leaves T1 in the local
    // copy.
    serve("heading\n" + entry(QStringLiteral("Łucja"), QStringLiteral("Wiśniewska"), QStringLiteral("T1")));
    open();
    click("cmd_check");
    EXPECT_EQ(label("lbl_check"), QStringLiteral("1 new registrations found"));
    w.reset(); // closed without loading

    serve("heading\n" + entry(QStringLiteral("A & B"), QStringLiteral("Dancers"), QStringLiteral("T2")));
    open();
    click("cmd_check");
    // The second check merges the kept T1 with the newly served T2. The earlier entry comes first
    // in the grid, and the label counts the two kinds apart.
    EXPECT_TRUE(boxes.shown().empty()) << boxes.last()->text.toStdString();
    EXPECT_EQ(label("lbl_check"),
              QStringLiteral("1 new registrations found and 1 from an earlier download not yet loaded"));
    ASSERT_EQ(w->previewEntries().size(), 2u);
    EXPECT_EQ(gridRow(0)[0], QStringLiteral("Łucja"));
    EXPECT_EQ(gridRow(1)[0], QStringLiteral("A & B"));
    click("cmd_load");
    // With no competitors stored, the load starts from 600; the label shows the run of numbers
    // exactly as the window words it.
    EXPECT_EQ(label("lbl_check"), QStringLiteral("2 Records Successfully Loaded (numbers 600 to 599)"));
    EXPECT_EQ(count("competitors"), 2);

    serve("heading\n" + entry(QStringLiteral("cat"), QStringLiteral("Cole"), QStringLiteral("T3")));
    // The same window checks again. T1 and T2 are now stored, so the merge offers only T3, and
    // "cat" is capitalised to "Cat".
    click("cmd_check");
    EXPECT_EQ(label("lbl_check"), QStringLiteral("1 new registrations found"));
    ASSERT_EQ(w->previewEntries().size(), 1u);
    EXPECT_EQ(w->previewEntries()[0].firstname, QStringLiteral("Cat"));
}

// A number typed above every stored one hands out numbers downward from it,
// and the message after the load names them.
TEST_F(OnlineEntriesWindowTest, ATypedNumberAboveTheStoredOnesCountsDownAndIsNamed) {
    ASSERT_TRUE(startService()) << startError_.toStdString();
    // Fifty competitors numbered 101 to 150 are stored, so the proposed number is 100, one below
    // the lowest.
    for (int n = 101; n <= 150; ++n)
        addCompetitor(n, QStringLiteral("F%1").arg(n), QStringLiteral("S"), QVariant());
    serve("heading\n" + entry(QStringLiteral("Łucja"), QStringLiteral("Wiśniewska"), QStringLiteral("T1")) +
          entry(QStringLiteral("ann"), QStringLiteral("Ó Súilleabháin"), QStringLiteral("T2")) +
          entry(QStringLiteral("A & B"), QStringLiteral("Dancers"), QStringLiteral("T3")));
    open();
    click("cmd_check");
    ASSERT_TRUE(stepTwoShown());
    EXPECT_EQ(control<QLineEdit>("comp_no")->text(), QStringLiteral("100"));
    // A typed 200 is above every stored number, so the three entries take 200, 199 and 198 in file
    // order.
    control<QLineEdit>("comp_no")->setText(QStringLiteral("200"));
    click("cmd_load");
    EXPECT_TRUE(boxes.shown().empty()) << boxes.last()->text.toStdString();
    EXPECT_EQ(label("lbl_check"), QStringLiteral("3 Records Successfully Loaded (numbers 200 to 198)"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(competitor_id || ':' || surname, ', ') FROM (SELECT * "
                                         "FROM competitors WHERE competition_id = ? AND competitor_id > 150 "
                                         "ORDER BY competitor_id DESC)"),
                          {comp})
                  .toString(),
              QStringLiteral("200:Wiśniewska, 199:Ó Súilleabháin, 198:Dancers"));
}

// Entries naming events the competition doesn't have are named before the
// load; No (the default) loads nothing, Yes loads them without those events.
TEST_F(OnlineEntriesWindowTest, UnknownEventsAreNamedAndLoadedOnlyAsChosen) {
    ASSERT_TRUE(startService()) << startError_.toStdString();
    // These entries carry no town or country, just names, an age, the events field and a
    // transaction id.
    auto withEvents = [](const QString &first, const QString &last, const QString &txn, const QString &events) {
        return entryLine({{1, first}, {2, last}, {5, QStringLiteral("9")}, {20, events}, {21, QStringLiteral("10")},
                          {23, txn}});
    };
    // Łucja names the known PR1 and the unknown XYZ; A & B names only PR2; Ann names only the
    // unknown Q1 and Q2. The question lists only the first and third entries.
    serve("heading\n" + withEvents(QStringLiteral("Łucja"), QStringLiteral("Wiśniewska"), QStringLiteral("T1"),
                                   QStringLiteral("PR1 XYZ")) +
          withEvents(QStringLiteral("A & B"), QStringLiteral("Dancers"), QStringLiteral("T2"), QStringLiteral("PR2")) +
          withEvents(QStringLiteral("ann"), QStringLiteral("Reid"), QStringLiteral("T3"), QStringLiteral("Q1 Q2")));
    open();
    click("cmd_check");
    ASSERT_TRUE(boxes.shown().empty());

    // The scripted answer No applies to the question the next load raises.
    boxes.answer(tr::gui::Answer::No);
    click("cmd_load");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last()->text,
              QStringLiteral("These entries name events this competition doesn't have:\r\n"
                             "    Łucja Wiśniewska: XYZ\r\n"
                             "    Ann Reid: Q1, Q2\r\n\r\n"
                             "Load them without those events?\r\n"
                             "(No loads nothing: add the events to the competition, then click Load again.)"));
    EXPECT_EQ(boxes.last()->buttons, tr::gui::Buttons::YesNo);
    EXPECT_TRUE(boxes.last()->noIsDefault);
    // No stores nothing and keeps both the preview and the check's label, so Load can be clicked
    // again.
    EXPECT_EQ(count("competitors"), 0);
    EXPECT_TRUE(stepTwoShown());
    EXPECT_EQ(label("lbl_check"), QStringLiteral("3 new registrations found"));

    boxes.answer(tr::gui::Answer::Yes);
    click("cmd_load");
    // The boxes were not cleared, so two boxes have been shown: the question answered No and the
    // question answered Yes.
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(label("lbl_check"), QStringLiteral("3 Records Successfully Loaded (numbers 600 to 598)"));
    // Yes loads all three entries from 600 downward, but only known events get rows: 600 gets PR1,
    // 599 gets PR2, and 598 (Ann Reid) gets none.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT group_concat(competitor_id || ':' || group_id) FROM "
                                         "(SELECT * FROM competitor_groups WHERE competition_id = ? "
                                         "ORDER BY competitor_id DESC, group_id)"),
                          {comp})
                  .toString(),
              QStringLiteral("600:PR1,599:PR2"));
    EXPECT_EQ(count("competitors"), 3);
}

TEST_F(OnlineEntriesWindowTest, AFailedLoadStoresNothingAndKeepsThePreview) {
    ASSERT_TRUE(startService()) << startError_.toStdString();
    serve("heading\n" + entry(QStringLiteral("ann"), QStringLiteral("Reid"), QStringLiteral("T1")) +
          entry(QStringLiteral("bea"), QStringLiteral("Bell"), QStringLiteral("T2"), QString()) +
          "too\tshort\n");
    open();
    click("cmd_check");
    // The short line is told about, not taken for an entry.
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The short line is reported once, during the check, with its line number at the end of the
    // message. The two full entries are still counted.
    EXPECT_TRUE(boxes.last()->text.contains(QStringLiteral("fewer than 24 fields")));
    EXPECT_TRUE(boxes.last()->text.endsWith(QStringLiteral(": 4")));
    EXPECT_EQ(label("lbl_check"), QStringLiteral("2 new registrations found"));

    boxes.clear();
    click("cmd_load");
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The failure names the entry that caused it (Bea Bell). Ann's valid entry is not stored
    // either, so a load either stores all entries or none.
    EXPECT_TRUE(boxes.last()->text.startsWith(kLoadError + QStringLiteral("\r\nBea Bell")))
        << boxes.last()->text.toStdString();
    EXPECT_EQ(count("competitors"), 0);
    EXPECT_EQ(count("competitor_groups"), 0);
    EXPECT_EQ(label("lbl_check"), QStringLiteral("2 new registrations found"));
    EXPECT_TRUE(stepTwoShown());

    // A number box without a number fails the same way.
    boxes.clear();
    // A starting number that is not a number fails with the same load error and stores nothing.
    control<QLineEdit>("comp_no")->setText(QStringLiteral("x"));
    click("cmd_load");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.last()->text.startsWith(kLoadError));
    EXPECT_EQ(count("competitors"), 0);
}

TEST_F(OnlineEntriesWindowTest, AServiceErrorIsToldWithItsStatusAndNothingIsFetched) {
    // The web server answers with status 500. The failure is told with its status and the usual
    // hints.
    ASSERT_TRUE(startService(kPassword, trtest::Fault::Status500)) << startError_.toStdString();
    serve("heading\n" + entry(QStringLiteral("ann"), QStringLiteral("Reid"), QStringLiteral("T1")));
    open();
    click("cmd_check");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last()->text, tr::entries::withWhatToCheck(QStringLiteral(
                                      "The online entries service could not prepare the entries: HTTP status 500")));
    EXPECT_TRUE(stepTwoHidden());
    EXPECT_TRUE(control<QProgressBar>("ProgressBar1")->isHidden());
    EXPECT_TRUE(control<QPushButton>("cmd_check")->isEnabled());
    // The FTP server was never contacted: its file is untouched, and no local copy was made.
    EXPECT_TRUE(QFile::exists(ftpDir_ + QStringLiteral("/42.csv")));
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("Registrations/42.csv")));
}

// The check runs off the window's thread: a stalled server leaves the window
// working, the transfer's progress shows, and Cancel ends the check with both
// copies of the file unchanged. The server never ends its stall by itself,
// so the check must end before the stall is released; and a transfer must
// end by Cancel, not by the window's own time limit.
TEST_F(OnlineEntriesWindowTest, CancelEndsAStalledCheckAndChangesNothing) {
    // Forty entries are served so that the file and its local copy can be compared byte for byte
    // after the cancel.
    QByteArray served = "heading\n";
    for (int i = 0; i < 40; ++i)
        served += entry(QStringLiteral("ann"), QStringLiteral("Reid"), QStringLiteral("T%1").arg(i));
    // In each stall case, one server (web or FTP) stalls and never answers by itself until
    // releaseStall is called.
    for (const auto &c : trtest::kStallCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(startService(kPassword, c.web, c.ftp)) << startError_.toStdString();
        serve(served);
        QDir().mkpath(folder() + QStringLiteral("Registrations"));
        QFile old(folder() + QStringLiteral("Registrations/42.csv"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("heading\nolder\n");
        old.close();
        open();
        EXPECT_TRUE(control<QPushButton>("cmd_cancel")->isHidden());
        // The stall is released on the server that stalls in this case.
        trtest::LocalServer &stalling = c.web == trtest::Fault::Stall ? web_ : ftp_;
        bool cancelShown = false, checkDisabled = false, progressShown = false, released = false;
        bool clickReturned = false, cancelledInsideTheClick = false;
        // Ends the stall only for a Cancel that does nothing.
        QTimer release;
        release.setSingleShot(true);
        QObject::connect(&release, &QTimer::timeout, w.get(), [&] {
            released = true;
            stalling.releaseStall();
        });
        QTimer watch;
        // Polls every 20 ms while events are processed during the click and the wait, so Cancel is
        // pressed from inside the window's own event handling.
        QObject::connect(&watch, &QTimer::timeout, w.get(), [&] {
            // Cancel once the server has stalled and a stalled transfer's progress shows.
            progressShown = label("lbl_check").startsWith(QStringLiteral("Received "));
            // An FTP stall is cancelled only once "Received " progress shows, so the test also
            // proves that progress is reported during a transfer.
            if (!stalling.hasStalled() || (c.ftp == trtest::Fault::Stall && !progressShown))
                return;
            watch.stop();
            // clickReturned is still false only if this timer fires before the Check click
            // returns, that is, if the click ran its own event loop.
            cancelledInsideTheClick = !clickReturned;
            cancelShown = control<QPushButton>("cmd_cancel")->isVisible();
            checkDisabled = !control<QPushButton>("cmd_check")->isEnabled();
            click("cmd_cancel");
            release.start(trtest::kRoomyLimitMs);
        });
        watch.start(20);
        // The raw click is used here, not the helper, so clickReturned can be set between the
        // click and the wait.
        control<QPushButton>("cmd_check")->click();
        clickReturned = true;
        waitForCheck();
        // Stops the release timer, so it cannot fire during the next case.
        release.stop();
        EXPECT_FALSE(cancelledInsideTheClick) << "Cancel is handled after the Check click, never inside it";
        EXPECT_FALSE(released) << "the check went on until the server's stall was released";
        ASSERT_NE(w->ftp(), nullptr);
        // The FTP client reports cancelled only in FTP-stall cases; in web-stall cases the check
        // ends before any transfer starts.
        EXPECT_EQ(w->ftp()->cancelled(), c.ftp == trtest::Fault::Stall)
            << "a stalled transfer ends by Cancel, not by its time limit";
        EXPECT_TRUE(cancelShown);
        EXPECT_TRUE(checkDisabled);
        EXPECT_EQ(progressShown, c.ftp == trtest::Fault::Stall);
        EXPECT_TRUE(boxes.shown().empty()) << boxes.last()->text.toStdString();
        EXPECT_EQ(label("lbl_check"), QStringLiteral("Check cancelled"));
        EXPECT_TRUE(control<QPushButton>("cmd_cancel")->isHidden());
        EXPECT_TRUE(control<QPushButton>("cmd_check")->isEnabled());
        EXPECT_TRUE(control<QProgressBar>("ProgressBar1")->isHidden());
        EXPECT_TRUE(stepTwoHidden());
        // Both the server's file and the older local copy keep their bytes, so a cancelled check
        // changes neither.
        QFile server(ftpDir_ + QStringLiteral("/42.csv")), local(folder() + QStringLiteral("Registrations/42.csv"));
        ASSERT_TRUE(server.open(QIODevice::ReadOnly));
        ASSERT_TRUE(local.open(QIODevice::ReadOnly));
        EXPECT_EQ(server.readAll(), served);
        EXPECT_EQ(local.readAll(), QByteArray("heading\nolder\n"));
    }
}

// A check starts with an empty result label: the outcome of the one before
// ("Check cancelled" here) is not shown while the next one runs.
TEST_F(OnlineEntriesWindowTest, ALaterCheckDoesNotShowTheEarlierOutcome) {
    // Only the web server stalls, and it is never released, so each check can end only through
    // Cancel.
    ASSERT_TRUE(startService(kPassword, trtest::Fault::Stall)) << startError_.toStdString();
    open();
    QStringList whileRunning;
    bool cancelled = false;
    QTimer watch;
    // Records the label once per run, at the first tick while Cancel shows, then cancels. The
    // cancelled flag keeps later ticks from clicking Cancel again while the check stops.
    QObject::connect(&watch, &QTimer::timeout, w.get(), [&] {
        if (cancelled || !control<QPushButton>("cmd_cancel")->isVisible())
            return; // not running yet, or stopping
        whileRunning << label("lbl_check");
        cancelled = true;
        click("cmd_cancel");
    });
    watch.start(20);
    // The second run starts right after the first ended with "Check cancelled", so its recorded
    // label shows whether that earlier outcome was cleared when the check started.
    for (int run = 0; run < 2; ++run) {
        cancelled = false;
        click("cmd_check");
        EXPECT_EQ(label("lbl_check"), QStringLiteral("Check cancelled"));
    }
    ASSERT_EQ(whileRunning.size(), 2);
    for (const QString &text : whileRunning)
        EXPECT_EQ(text.toStdString(), "");
}

} // namespace

// A check that ends while another window's handler is midway through a
// pause (its Scrutineer's) tells its outcome only after the pause, and
// after a question up then is answered: never in a box of its own inside
// the pause, where it would take the keys typed meanwhile.
TEST_F(OnlineEntriesWindowTest, ACheckEndingInAPauseTellsItsOutcomeAfterIt) {
    // No servers and no settings: the check's outcome is the "not set up" message.
    open();
    // No account on this computer: the transfer ends at once, with that to tell.
    control<QPushButton>("cmd_check")->click();
    ASSERT_TRUE(w->checking());
    // Each round sleeps and then runs a pause, so any outcome due to be told would be delivered
    // inside that pause.
    for (int i = 0; i < 10; ++i) {
        QThread::msleep(30); // the poll due
        tr::pause(0);
    }
    EXPECT_TRUE(boxes.shown().empty()) << "told inside the pause: " << boxes.last()->text.toStdString();
    // The check stays counted as running until its outcome has been told.
    EXPECT_TRUE(w->checking());

    // A modal dialog stands in for a question left open. While it shows, processing events must
    // not bring up the outcome.
    QDialog question;
    question.setModal(true);
    question.show();
    QThread::msleep(30);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.shown().empty()) << "told over a question";
    question.hide();

    // Once the dialog is hidden, the outcome is told in exactly one box, and the check ends.
    waitForCheck();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last()->text, tr::entries::serviceNotSetUpMessage());
}
