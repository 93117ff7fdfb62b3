// The online entries window as a small main window shows it (maximised in a
// small area), while a check runs.
#include "app/State.h"
#include "entries/forms/OnlineEntriesWindow.h"
#include "shell/MainWindow.h"

#include "LocalServers.h"
#include "TestDb.h"
#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

namespace {

// Each test starts with stored main-window geometry that makes the main window small, and with one
// competition made current that carries an online registration id, key and email, so the online
// entries window has a registered competition to check.
class OnlineRegLayout : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        // These are the program's own settings, so the geometry written here is what MainWindow
        // reads when the test constructs it.
        QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
        // A small main window: 6500 twips square, where the window opens
        // maximised yet smaller than designed.
        s.remove(QStringLiteral("Settings"));
        // The group is cleared just before, so only these four geometry values apply and nothing
        // stored by an earlier run changes the window's size.
        for (const char *key : {"Settings/MainLeft", "Settings/MainTop"})
            s.setValue(QLatin1String(key), QStringLiteral("1000"));
        for (const char *key : {"Settings/MainWidth", "Settings/MainHeight"})
            s.setValue(QLatin1String(key), QStringLiteral("6500"));
        const int comp = trtest::addCompetition(db(), QStringLiteral("Cowal"));
        db().exec(QStringLiteral("UPDATE competitions SET registration_id = 42, registration_key = 'key', "
                                 "registration_email = 'club@example.org' WHERE competition_id = ?"),
                  {comp});
        tr::app::Current_Competition_Id = qint16(comp);
        tr::app::Current_Competition_Name = QStringLiteral("Cowal");
    }
    void TearDown() override {
        // Drops the host, port and FTP credentials the test writes, so no later test is pointed at
        // this test's local server.
        QSettings(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel")).remove(QStringLiteral("OnlineEntries"));
        AppDb::TearDown();
    }
};

} // namespace

// Cancel shows only while a check runs; then it lies inside the window and
// covers neither Check nor any other control shown.
TEST_F(OnlineRegLayout, CancelCoversNoControlWhileACheckRunsAtTheDefaultSize) {
    const QString web = folder() + QStringLiteral("web");
    QDir().mkpath(web);
    trtest::LocalServer server;
    // The server stalls every request it gets, so the check started by Check keeps running long
    // enough for the watcher below to find Cancel on screen.
    ASSERT_TRUE(server.startHttp(web, trtest::Fault::Stall)) << server.error().toStdString();
    {
        QSettings s(QStringLiteral("Birlwick"), QStringLiteral("Tallyreel"));
        s.setValue(QStringLiteral("OnlineEntries/Host"), QStringLiteral("127.0.0.1"));
        s.setValue(QStringLiteral("OnlineEntries/WebPort"), server.port());
        s.setValue(QStringLiteral("OnlineEntries/FtpUser"), QStringLiteral("club"));
        s.setValue(QStringLiteral("OnlineEntries/FtpPassword"), QStringLiteral("club-pw"));
    }
    // Catches every message box; the last expectation requires that none was shown.
    tr::gui::ScriptedMessages boxes;
    MainWindow m;
    m.show();
    QWidget *w = m.showWindow(QStringLiteral("frmonlinereg"));
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    auto *check = w->findChild<QPushButton *>(QStringLiteral("cmd_check"));
    auto *cancel = w->findChild<QPushButton *>(QStringLiteral("cmd_cancel"));
    ASSERT_TRUE(check && cancel);
    EXPECT_LT(w->width(), 567) << "smaller than designed, as in a small main window";
    EXPECT_TRUE(cancel->isHidden());

    bool seen = false;
    QStringList covered;
    QTimer watch;
    // The watcher acts only once, on the first tick where Cancel is visible. It records Cancel
    // leaving the window's area and every visible direct child it overlaps, then clicks Cancel to
    // end the stalled check.
    QObject::connect(&watch, &QTimer::timeout, w, [&] {
        if (seen || !cancel->isVisible())
            return;
        seen = true;
        if (!w->rect().contains(cancel->geometry()))
            covered << QStringLiteral("outside the window");
        for (QWidget *c : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (c != cancel && c->isVisible() && c->geometry().intersects(cancel->geometry()))
                covered << c->objectName();
        cancel->click();
    });
    watch.start(20);
    // Cancel is hidden before this click and becomes visible only while the check started here
    // runs.
    check->click();
    // The check runs off the window's thread: it ends after the click.
    auto *online = qobject_cast<tr::entries::OnlineEntriesWindow *>(w);
    ASSERT_NE(online, nullptr);
    QElapsedTimer waited;
    waited.start();
    // WaitForMoreEvents lets the timer ticks and the check's end be delivered without spinning;
    // the roomy limit keeps a check that never ends from holding the test forever.
    while (online->checking() && waited.elapsed() < trtest::kRoomyLimitMs)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(online->checking());
    EXPECT_TRUE(seen);
    // Comparing the joined names with an empty string makes the failure message list each control
    // that Cancel covered.
    EXPECT_EQ(covered.join(QStringLiteral(", ")).toStdString(), "");
    EXPECT_TRUE(boxes.shown().empty());
}
