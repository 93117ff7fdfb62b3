// The two export windows driven offscreen by their control names.
#include "HtmlFixture.h"

#include "platform/FailureLog.h"
#include "platform/gui/MessageBox.h"
#include "publishing/forms/ResultsPagesWindow.h"
#include "publishing/forms/ResultsSiteWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

using namespace pubtest;
using tr::publishing::ResultsPagesWindow;
using tr::publishing::ResultsSiteWindow;

// Tests on both export windows over the competition fixture's data; every window comes from open,
// controls are found by object name, and each message box a window raises is read back through
// messages_.
class ExportWindows : public pubtest::Competition {
protected:
    void SetUp() override {
        Competition::SetUp();
        // A kept output location would send pages away from siteFolder(), so each test starts with
        // none; only the browse test sets one.
        tr::app::Html_Base_Folder.clear();
    }
    void TearDown() override {
        // Cleared again so a location chosen in this test can't reach the next one.
        tr::app::Html_Base_Folder.clear();
        Competition::TearDown();
    }
    // Fixes the letter source so the hidden letters in written pages are reproducible, then shows
    // the window so isVisible checks can tell a window that closed itself from one left open. A
    // failed load is reported, but the window is still returned.
    template <class W> std::unique_ptr<W> open() {
        auto w = std::make_unique<W>();
        w->setLetterSource(fixedLetter);
        EXPECT_TRUE(w->load());
        w->show();
        return w;
    }
    // Looks a control up by object name; a miss fails the test, names the control and yields null.
    static QAbstractButton *button(QWidget *w, const char *name) {
        auto *b = w->findChild<QAbstractButton *>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Boxes run from 1 to eventCount because box 0 is a hidden template, not an event.
    static QStringList captions(const tr::publishing::EventCheckList &w) {
        QStringList out;
        for (int i = 1; i <= w.eventCount(); ++i)
            out << w.eventBox(i)->text();
        return out;
    }
    // Clicks the first box whose caption matches exactly, leading space included; clicking
    // toggles, so a second call on the same caption unticks it. An unknown caption fails the test
    // without stopping it.
    static void tick(const tr::publishing::EventCheckList &w, const QString &caption) {
        for (int i = 1; i <= w.eventCount(); ++i)
            if (w.eventBox(i)->text() == caption) {
                w.eventBox(i)->click();
                return;
            }
        ADD_FAILURE() << "no event " << caption.toStdString();
    }
    // Only plain files, sorted by name, so a directory standing where a page should be is not
    // counted; a folder that doesn't exist gives an empty list.
    static QStringList files(const QString &dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

    tr::gui::ScriptedMessages messages_;
};

// Labels are the championship title, a space and the age group, so untitled events start with a
// space and sort first: " Under 12" comes before " Under 8" because '1' sorts before '8', and both
// come before the titled events.
TEST_F(ExportWindows, HtmlWindowListsEveryEventUntickedInLabelOrder) {
    auto w = open<ResultsPagesWindow>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Test Games - Generate HTML Reports"));
    EXPECT_EQ(captions(*w), QStringList({" Under 12", " Under 8", "Premier Open", "Scottish Adult"}));
    for (int i = 1; i <= w->eventCount(); ++i) {
        EXPECT_FALSE(w->eventBox(i)->isChecked());
        EXPECT_EQ(w->eventBox(i)->objectName(), QStringLiteral("arrayText"));
    }
    EXPECT_FALSE(w->eventBox(0)->isVisible()) << "element 0 is the template";
    EXPECT_FALSE(w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->isVisible());
    EXPECT_EQ(button(w.get(), "CmdSel")->text(), QStringLiteral("Select All"));
    EXPECT_TRUE(w->selectedCodes().isEmpty());
}

// The button flips between its two captions only on its own clicks; ticking or unticking single
// boxes leaves it alone, so after one box is unticked the next click still clears everything.
TEST_F(ExportWindows, SelectAllTicksEverythingAndTheCaptionAloneHoldsItsState) {
    auto w = open<ResultsPagesWindow>();
    button(w.get(), "CmdSel")->click();
    EXPECT_EQ(button(w.get(), "CmdSel")->text(), QStringLiteral("Unselect All"));
    // Codes come back in box order, G2 for " Under 12" first, not in code order.
    EXPECT_EQ(w->selectedCodes(), QStringList({"G2", "G1", "P1", "C1"}));
    w->eventBox(2)->click(); // unticking one leaves the caption alone
    // Box 2 is " Under 8", so G1 drops out.
    EXPECT_EQ(w->selectedCodes(), QStringList({"G2", "P1", "C1"}));
    EXPECT_EQ(button(w.get(), "CmdSel")->text(), QStringLiteral("Unselect All"));
    button(w.get(), "CmdSel")->click();
    EXPECT_TRUE(w->selectedCodes().isEmpty());
    EXPECT_EQ(button(w.get(), "CmdSel")->text(), QStringLiteral("Select All"));
}

// Ticking " Under 8" (G1) and "Scottish Adult" (C1) yields their two pages plus index.htm and
// main.css, which every run writes.
TEST_F(ExportWindows, HtmlGoWritesExactlyTheTickedEventsThenReportsAndCloses) {
    auto w = open<ResultsPagesWindow>();
    tick(*w, QStringLiteral(" Under 8"));
    tick(*w, QStringLiteral("Scottish Adult"));
    button(w.get(), "CmdRun")->click();
    EXPECT_EQ(files(siteFolder()), QStringList({"C1.htm", "G1.htm", "index.htm", "main.css"}));
    ASSERT_NE(messages_.last(), nullptr);
    // The reported folder has no trailing slash, unlike siteFolder().
    EXPECT_EQ(messages_.last()->text, QStringLiteral("HTML files created in directory: ") + folder() +
                                          QStringLiteral("Html/Test Games"));
    // The box carries the application's name as its title.
    EXPECT_EQ(messages_.last()->title, QStringLiteral("Tallyreel"));
    // A successful run raises exactly one box, and the window then hides itself.
    EXPECT_EQ(messages_.shown().size(), 1u);
    EXPECT_FALSE(w->isVisible());
}

// With nothing ticked, Go still writes the shared stylesheet and an index with no rows.
TEST_F(ExportWindows, NoEventTickedWritesTheStyleSheetAndAnEmptyIndex) {
    auto w = open<ResultsPagesWindow>();
    button(w.get(), "CmdRun")->click();
    EXPECT_EQ(files(siteFolder()), QStringList({"index.htm", "main.css"}));
}

// The picker lambda stands in for the folder dialog: it records each start folder and returns
// answer, and an empty answer counts as a cancel. The first window picks chosen and closes; the
// location outlives it in Html_Base_Folder, so a fresh window writes there.
TEST_F(ExportWindows, TheChosenLocationIsKeptForLaterOpeningsUntilCancelled) {
    // Removed with its contents when the test ends, taking the pages written there with it.
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.path();
    QStringList starts;
    QString answer = chosen;
    const auto picker = [&](const QString &start, QWidget *, const QString &title) {
        starts << start;
        EXPECT_EQ(title, QStringLiteral("&Select a location:"));
        return answer;
    };
    {
        auto w = open<ResultsPagesWindow>();
        w->setFolderPicker(picker);
        button(w.get(), "CmdBrowse")->click();
        w->closeWindow();
    }
    auto w = open<ResultsPagesWindow>();
    tick(*w, QStringLiteral(" Under 8"));
    button(w.get(), "CmdRun")->click();
    // Pages go under chosen/Html/<competition name>, and nothing is made under the data folder.
    EXPECT_EQ(files(chosen + QStringLiteral("/Html/Test Games")), QStringList({"G1.htm", "index.htm", "main.css"}));
    EXPECT_FALSE(QDir(folder() + QStringLiteral("Html")).exists());

    // Browse starts at the kept location; cancelling goes back to the data folder.
    auto again = open<ResultsPagesWindow>();
    again->setFolderPicker(picker);
    // An empty return is read as a cancelled dialog.
    answer.clear();
    button(again.get(), "CmdBrowse")->click();
    // The first browse started from no location and the second from the kept one; cancelling
    // clears the kept location, so Go writes to siteFolder() again.
    EXPECT_EQ(starts, QStringList({QString(), chosen}));
    EXPECT_TRUE(tr::app::Html_Base_Folder.isEmpty());
    button(again.get(), "CmdRun")->click();
    EXPECT_EQ(files(siteFolder()), QStringList({"index.htm", "main.css"}));
}

// Told once the progress bar is gone, of either window: no bar looks busy
// behind the box.
TEST_F(ExportWindows, ARefusedFolderNameIsToldAndTheWindowStaysOpen) {
    // ".." can't name a folder of its own, so Go must refuse before anything is created.
    tr::app::Current_Competition_Name = QStringLiteral("..");
    // whileShown runs as each box appears, so barShown holds the bar's state at that moment; w is
    // captured by reference and reassigned by the loop, so the callback always reads the window
    // that is open then.
    std::vector<bool> barShown;
    std::unique_ptr<tr::publishing::EventCheckList> w;
    messages_.whileShown([&](const tr::gui::Message &) {
        barShown.push_back(w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->isVisible());
    });
    // The pages window first, then the site window, each with every event ticked before Go.
    for (const bool site : {false, true}) {
        SCOPED_TRACE(site ? "site" : "pages");
        if (site)
            w = open<ResultsSiteWindow>();
        else
            w = open<ResultsPagesWindow>();
        button(w.get(), "CmdSel")->click();
        button(w.get(), "CmdRun")->click();
        ASSERT_NE(messages_.last(), nullptr);
        EXPECT_EQ(messages_.last()->text, QStringLiteral("The competition name \"..\" can't be used as a folder name."));
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->isVisible());
        // Nothing is created under the data folder for either window.
        EXPECT_FALSE(QDir(folder() + QStringLiteral("Html")).exists());
    }
    // One entry per window: each raised one box, with the bar already hidden.
    EXPECT_EQ(barShown, (std::vector<bool>{false, false}));
}

// Pages that failed are never reported as created: one box says which and
// why, the window keeps its ticks, and Go again writes them once mended.
TEST_F(ExportWindows, FailedPagesAreToldInOneBoxAndTheWindowStaysForAnotherGo) {
    // Directories named C1.htm and index.htm make those two writes fail with EISDIR, whose system
    // text the message quotes.
    const QString site = siteFolder();
    ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("C1.htm")));
    ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("index.htm")));
    // Failures are also written to a log file in the data folder, which is read back below.
    tr::installFailureLog(folder(), {});
    auto w = open<ResultsPagesWindow>();
    button(w.get(), "CmdSel")->click();
    button(w.get(), "CmdRun")->click();
    // All failures share one box: "2 of 6" because the four events, index.htm and main.css make
    // six files.
    ASSERT_EQ(messages_.shown().size(), 1u);
    const QString text = messages_.shown()[0].text;
    // The reason is the platform's text for EISDIR, so the expected message is built from strerror
    // rather than spelled out.
    const QString isFolder = QString::fromLocal8Bit(std::strerror(EISDIR));
    EXPECT_EQ(text, QStringLiteral("There was an error during HTML creation\r\n2 of 6 files were not written in "
                                   "directory: %1Html/Test Games\r\nC1.htm, index.htm: %2\r\nEarlier copies of the "
                                   "files not written, if any, were left as they were.")
                        .arg(folder(), isFolder));
    EXPECT_EQ(messages_.shown()[0].title, QStringLiteral("Tallyreel"));
    EXPECT_TRUE(w->isVisible());
    // Ticks survive the failed run, so Go can be pressed again as is.
    EXPECT_EQ(w->selectedCodes(), QStringList({"G2", "G1", "P1", "C1"}));
    EXPECT_FALSE(w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->isVisible());
    // The log keeps each file with its place.
    QFile log(tr::failureLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    tr::installFailureLog(QString(), {});
    EXPECT_TRUE(logged.contains(QStringLiteral("Write results page C1.htm"))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("Write results page index.htm"))) << logged.toStdString();

    // With the blocking directories gone, the same ticks write all six files, and the window
    // closes after a single success box.
    ASSERT_TRUE(QDir(site + QStringLiteral("C1.htm")).removeRecursively());
    ASSERT_TRUE(QDir(site + QStringLiteral("index.htm")).removeRecursively());
    button(w.get(), "CmdRun")->click();
    ASSERT_EQ(messages_.shown().size(), 2u);
    EXPECT_EQ(messages_.last()->text, QStringLiteral("HTML files created in directory: ") + folder() +
                                          QStringLiteral("Html/Test Games"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(files(site), QStringList({"C1.htm", "G1.htm", "G2.htm", "P1.htm", "index.htm", "main.css"}));
}

// The site window's captions are the bare age groups in alphabetical order, without championship
// titles.
TEST_F(ExportWindows, SiteWindowListsNamesAndGoWritesExactlyTheTickedEvents) {
    auto w = open<ResultsSiteWindow>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Test Games - Generate Birlwick"));
    EXPECT_EQ(captions(*w), QStringList({"Adult", "Open", "Under 12", "Under 8"}));
    tick(*w, QStringLiteral("Adult"));
    tick(*w, QStringLiteral("Under 8"));
    tick(*w, QStringLiteral("Open"));
    tick(*w, QStringLiteral("Open")); // and unticked again
    button(w.get(), "CmdRun")->click();
    // C1 yields three pages and G1 two, beside competitors.htm, default.css and index.htm; Open,
    // ticked twice, writes nothing.
    EXPECT_EQ(files(siteFolder()), QStringList({"C1.htm", "C1c.htm", "C1s.htm", "G1.htm", "G1c.htm",
                                                "competitors.htm", "default.css", "index.htm"}));
    ASSERT_NE(messages_.last(), nullptr);
    EXPECT_EQ(messages_.last()->text, QStringLiteral("HTML files created in directory: ") + folder() +
                                          QStringLiteral("Html/Test Games"));
    EXPECT_FALSE(w->isVisible());
}

// id_ and the current competition switch to a new competition with no events; the window still
// loads, Select All and Go still run, and the site's fixed pages land in that competition's own
// folder.
TEST_F(ExportWindows, AWindowOfACompetitionWithoutEventsStillRuns) {
    id_ = trtest::addCompetition(db(), QStringLiteral("Empty Games"));
    tr::app::Current_Competition_Id = qint16(id_);
    tr::app::Current_Competition_Name = QStringLiteral("Empty Games");
    auto w = open<ResultsSiteWindow>();
    EXPECT_EQ(w->eventCount(), 0);
    button(w.get(), "CmdSel")->click();
    button(w.get(), "CmdRun")->click();
    EXPECT_EQ(files(siteFolder(QStringLiteral("Empty Games"))), QStringList({"competitors.htm", "default.css", "index.htm"}));
}

} // namespace

namespace {

// Sixty extra events, all labelled Extra, overflow a window 300 pixels high so the bar has range;
// setting it to 100 moves the panel up by exactly 100 pixels.
TEST_F(ExportWindows, TheScrollBarMovesTheEventPanel) {
    for (int i = 0; i < 60; ++i)
        event(QStringLiteral("E%1").arg(i).toLatin1().constData(), "Extra", "G", "N", QVariant());
    auto w = open<ResultsPagesWindow>();
    w->resize(600, 300);
    auto *bar = w->findChild<QScrollBar *>(QStringLiteral("VScroll"));
    auto *panel = w->findChild<QWidget *>(QStringLiteral("PicBox"));
    ASSERT_GT(bar->maximum(), 100);
    const int top = panel->y();
    bar->setValue(100);
    EXPECT_EQ(panel->y(), top - 100);
    EXPECT_EQ(bar->x() + bar->width(), w->width()) << "the bar stands at the right edge";
}

} // namespace
