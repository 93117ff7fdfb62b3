// Whatever a handler meets in the middle of its step — the program's own
// failure, a library's exception, a failed allocation — the window tells it
// once with its own message, the log has it, and no progress display stays
// on the screen. Nothing reaches the net at the top of the event loop.
#include "app/State.h"
#include "entries/forms/CompetitorsWindow.h"
#include "entries/forms/ImportWindow.h"
#include "exchange/BackupFile.h"
#include "exchange/forms/BackupWindow.h"
#include "exchange/forms/RestoreWindow.h"
#include "platform/Failure.h"
#include "platform/FailureLog.h"
#include "platform/TextCodec.h"
#include "platform/gui/MessageBox.h"
#include "TestDb.h"
#include "UserInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>

namespace {

namespace app = tr::app;
using tr::gui::Message;

// One way a step can throw, with the what() text expected in both the box and the log.
struct Kind {
    const char *name;
    std::function<void()> raise;
    QString text; // what()
};

// The bad_alloc text is taken from the standard library at run time, because its wording depends
// on the implementation.
const Kind kKinds[] = {
    {"Failure", [] { throw tr::Failure(QStringLiteral("Unable to write Łucja.csv: Disk full")); },
     QStringLiteral("Unable to write Łucja.csv: Disk full")},
    {"StdException", [] { throw std::runtime_error("codec gave up"); }, QStringLiteral("codec gave up")},
    {"BadAlloc", [] { throw std::bad_alloc(); }, QString::fromUtf8(std::bad_alloc().what())},
};

// Where the step fails: the test calls `fail` at that moment.
struct Step {
    std::unique_ptr<QWidget> window;
    QAbstractButton *button = nullptr;
    // Filled by each case; the test checks each widget is hidden again after the failure.
    std::vector<QWidget *> progress; // hidden again whatever happens
    // Fails when the progress bar reaches this value; -1: when a box is asked.
    int atValue = -1;
    QProgressBar *bar = nullptr;
};

// How to ready one window's failing step, and what it should show: the log's operation, the box
// text built from the exception's text, and the title.
struct WindowCase {
    const char *name;
    // Opens the window on competition `comp` and readies its step.
    std::function<void(tr::Database &db, int comp, const QString &folder, Step &run)> ready;
    const char *operation;
    std::function<QString(const QString &what)> text;
    const char *title;
};

template <class T> T *control(QWidget *w, const char *name) {
    T *c = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

const WindowCase kWindows[] = {
    {"Import",
     [](tr::Database &, int, const QString &folder, Step &run) {
         // Two rows of three comma-separated fields, enough for the import to start its progress.
         const QString path = folder + QStringLiteral("entries.csv");
         QFile f(path);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("1,Ann,Lee\r\n2,Bea,Moss\r\n");
         f.close();
         auto w = std::make_unique<tr::entries::ImportWindow>();
         auto *import = w.get();
         ASSERT_TRUE(import->load());
         import->setFileChooser([path](QWidget *, const QString &) { return std::optional<QString>(path); });
         import->show();
         // Picks the first competition in the list for the import.
         trtest::clickRow(control<QListWidget>(import, "LstComp"), 0);
         control<QAbstractButton>(import, "CmdBrowse")->click();
         auto *from = control<QListWidget>(import, "List1");
         auto *to = control<QListWidget>(import, "List2");
         // Each drag takes row 0 of List1, so three drags put three fields in List2, checked next.
         for (int k = 0; k < 3; ++k) {
             import->listMousePressed(from, 0);
             import->listMouseMoved(to, Qt::LeftButton);
             import->listMouseReleased(to);
         }
         ASSERT_EQ(to->count(), 3);
         run.button = control<QAbstractButton>(import, "CmdImport");
         run.bar = control<QProgressBar>(import, "ProgressBar1");
         run.progress = {run.bar};
         // The failure fires as the bar reaches 1, inside the import loop.
         run.atValue = 1;
         run.window = std::move(w);
     },
     "Import competitors", [](const QString &what) { return what; }, "Data Error"},
    {"Backup",
     [](tr::Database &, int, const QString &, Step &run) {
         auto w = std::make_unique<tr::exchange::BackupWindow>();
         ASSERT_TRUE(w->load());
         w->show();
         trtest::clickRow(control<QListWidget>(w.get(), "LstComp"), 0);
         run.button = control<QAbstractButton>(w.get(), "CmdBackup");
         run.bar = control<QProgressBar>(w.get(), "ProgressBar1");
         run.progress = {run.bar, control<QLabel>(w.get(), "Label_Progress")};
         run.atValue = 2; // the first step of the backup's own
         run.window = std::move(w);
     },
     "Back up competition", [](const QString &what) { return QStringLiteral("The backup was not written.\r\n") + what; },
     "Backup"},
    {"Restore",
     [](tr::Database &db, int comp, const QString &folder, Step &run) {
         const QString backup = folder + QStringLiteral("Backup");
         ASSERT_TRUE(QDir().mkpath(backup));
         // The backup file holds the fixture competition's own lines, so the restore is valid
         // until the injected failure stops it.
         const auto lines = tr::exchange::Backup_Lines(db, comp);
         QFile f(backup + QStringLiteral("/Cowal.dmp"));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write(tr::encodeLines(QStringList(lines.begin(), lines.end())));
         f.close();
         auto w = std::make_unique<tr::exchange::RestoreWindow>();
         ASSERT_TRUE(w->load());
         w->show();
         run.button = control<QAbstractButton>(w.get(), "CmdRestore");
         run.bar = control<QProgressBar>(w.get(), "ProgressBar1");
         run.progress = {run.bar, control<QLabel>(w.get(), "Label_progress")};
         run.atValue = 1;
         run.window = std::move(w);
     },
     "Restore competition", [](const QString &what) { return what; }, "Data Error"},
    {"CompetitorsSearch",
     [](tr::Database &, int, const QString &, Step &run) {
         auto w = std::make_unique<tr::entries::CompetitorsWindow>();
         w->show();
         ASSERT_TRUE(w->isLoaded());
         // Unsaved changes: the search asks about them first, and fails there.
         w->setChanged(true);
         // No bar is set and atValue stays -1, so the failure comes from the answerer when the
         // unsaved-changes question is asked.
         run.button = control<QAbstractButton>(w.get(), "CmdSearch");
         run.window = std::move(w);
     },
     "Search competitors", [](const QString &what) { return what; }, "Data Error"},
};

// Points into the static arrays, so the pointers stay valid for the whole run.
struct Case {
    const WindowCase *window;
    const Kind *kind;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.window->name << "_" << c.kind->name; }

// The cross product of windows and kinds: 4 × 3 = 12 cases.
std::vector<Case> allCases() {
    std::vector<Case> out;
    for (const WindowCase &w : kWindows)
        for (const Kind &k : kKinds)
            out.push_back({&w, &k});
    return out;
}

class HandlerFailures : public trtest::AppDb, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        AppDb::SetUp();
        comp_ = trtest::addCompetition(db(), QStringLiteral("Cowal"), QStringLiteral("28 Aug"));
        app::Current_Competition_Id = qint16(comp_);
        app::Current_Competition_Name = QStringLiteral("Cowal");
        tr::installFailureLog(folder(), {});
        // Records every box. Once armed for an answerer failure, it throws from inside the first
        // question, as if the step failed there. firedAt_ counts that question, and later boxes
        // get Ok or Yes so the step carries on.
        tr::gui::setAnswerer([this](const Message &m) {
            shown_.push_back(m);
            if (armed_ && run_.atValue < 0 && !fired_) {
                fired_ = true;
                firedAt_ = shown_.size();
                GetParam().kind->raise();
            }
            return m.buttons == tr::gui::Buttons::Ok ? tr::gui::Answer::Ok : tr::gui::Answer::Yes;
        });
    }
    // Teardown runs in reverse of setup: the window goes first, then the answerer, the log and the
    // app state.
    void TearDown() override {
        run_.window.reset();
        tr::gui::setAnswerer(nullptr);
        tr::installFailureLog(QString(), {});
        app::Reset_State();
        AppDb::TearDown();
    }

    int comp_ = 0;
    Step run_;
    std::vector<Message> shown_;
    // Stays false until ready() has finished, so boxes and progress during setup don't fire the
    // failure.
    bool armed_ = false;
    bool fired_ = false;
    // Includes the question box that triggered the failure, if there was one.
    size_t firedAt_ = 0; // boxes shown before the failure
};

TEST_P(HandlerFailures, TheWindowTellsItOnceLogsItAndEndsItsProgress) {
    const WindowCase &w = *GetParam().window;
    const Kind &kind = *GetParam().kind;
    w.ready(db(), comp_, folder(), run_);
    ASSERT_NE(run_.button, nullptr);
    if (run_.bar)
        QObject::connect(run_.bar, &QProgressBar::valueChanged, run_.bar, [this, &kind](int value) {
            if (armed_ && !fired_ && value == run_.atValue) {
                fired_ = true;
                firedAt_ = shown_.size();
                kind.raise();
            }
        });
    // Removing any earlier log leaves only this step's entry to count.
    QFile::remove(tr::failureLogPath());
    armed_ = true;

    bool escaped = false;
    // Anything caught here got past the window's handler.
    try {
        run_.button->click();
    } catch (...) {
        escaped = true;
    }
    ASSERT_TRUE(fired_) << "the step never got to where it fails";
    EXPECT_FALSE(escaped) << "the failure went past the window's handler";

    // One box after the failure: the window's own.
    ASSERT_EQ(shown_.size(), firedAt_ + 1);
    EXPECT_EQ(shown_.back().text, w.text(kind.text));
    EXPECT_EQ(shown_.back().title, QLatin1String(w.title));

    const QStringList log = trtest::failureLogEntries(tr::failureLogPath());
    ASSERT_EQ(log.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.first().startsWith(QLatin1String(w.operation))) << log.first().toStdString();
    EXPECT_TRUE(log.first().contains(kind.text)) << log.first().toStdString();

    // Visibility is checked relative to the window, so the check holds whether or not the window
    // itself is on screen; a case with no progress widgets checks nothing here.
    for (QWidget *p : run_.progress)
        EXPECT_FALSE(p->isVisibleTo(run_.window.get())) << p->objectName().toStdString() << " stays on the screen";
}

// Names like Backup_BadAlloc tell which window and which kind failed.
INSTANTIATE_TEST_SUITE_P(EveryKind, HandlerFailures, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case> &p) {
                             return std::string(p.param.window->name) + "_" + p.param.kind->name;
                         });

} // namespace
