// This computer's cross-check folder as every caller sees it: the writer,
// the modes of what it writes and the check agree on which folder is which,
// however the settings file spells it (a relative folder is the data
// folder's, wherever the program was started from).
#include "TestDb.h"

#include "app/State.h"
#include "crosscheck/CompareFile.h"
#include "crosscheck/CompareFolders.h"
#include "crosscheck/forms/RunFolders.h"
#include "crosscheck/forms/CheckResults.h"
#include "platform/Folders.h"
#include "platform/gui/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

using namespace tr::crosscheck;
namespace app = tr::app;

namespace {

unsigned modeOf(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

class CompareFoldersTest : public trtest::AppDb {
protected:
    void SetUp() override {
        AppDb::SetUp();
        comp = trtest::addCompetition(db(), QStringLiteral("Łucja's Games"));
        db().exec("INSERT INTO overall_dance_results (competition_id, group_id, dance_id, competitor_id, points, "
                  "placing) VALUES (?, 'U12', 1, 7, 137, 1)",
                  {comp});
        mask_ = ::umask(022);
        started_ = QDir::currentPath();
    }
    void TearDown() override {
        QDir::setCurrent(started_);
        ::umask(mask_);
        app::Reset_State();
        AppDb::TearDown();
    }
    int comp = 0;
    mode_t mask_ = 0;
    QString started_;
    tr::gui::ScriptedMessages boxes;
};

} // namespace

TEST_F(CompareFoldersTest, EveryCallerAgreesWhichFolderIsWhich) {
    const QString compare = folder() + QStringLiteral("Compare");
    QTemporaryDir outside;
    const QString shared = outside.path() + QStringLiteral("/A & B shared");
    const QString link = outside.path() + QStringLiteral("/Compare link");
    // The program started from a folder with folders of the same names: a
    // relative folder is never read against it.
    const QString startedIn = outside.path() + QStringLiteral("/started here");
    for (const QString &f : {compare, folder() + QStringLiteral("Scorer 1"), folder() + QStringLiteral("Html"), shared,
                             startedIn + QStringLiteral("/Compare"), startedIn + QStringLiteral("/Scorer 1")})
        ASSERT_TRUE(QDir().mkpath(f));
    ASSERT_TRUE(QFile::link(compare, link));
    ASSERT_TRUE(QDir::setCurrent(startedIn));
    const struct {
        const char *what;
        QString own, check; // as the settings file and the database hold them
        QString writtenIn;  // where the file goes
        bool same;          // this computer's folder is the one checked
        bool inData;        // the file lands in the data folder: the user's alone
    } cases[] = {
        {"none chosen", QString(), compare, compare, true, true},
        {"relative", QStringLiteral("Compare"), compare, compare, true, true},
        {"relative, with a step up and a trailing slash", QStringLiteral("Html/../Compare/"), QStringLiteral("Compare"),
         compare, true, true},
        {"a link to the data folder's Compare", link, compare, compare, true, true},
        {"relative, another folder of the data folder", QStringLiteral("Scorer 1"), QStringLiteral("Compare"),
         folder() + QStringLiteral("Scorer 1"), false, true},
        {"a shared folder", shared, QStringLiteral("Compare"), shared, false, false},
        {"the check reading the shared folder through a step up", shared, shared + QStringLiteral("/../A & B shared"),
         shared, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        app::Setting_Own_Check_Dir = c.own;
        app::Setting_Check_Dir = c.check;
        const QString written = Write_Compare_File(CheckKind::Graded, QStringLiteral("Under 12"), folder(),
                                                   QString::fromLatin1(trtest::kKey), comp, QStringLiteral("U12"),
                                                   writersFolder());
        EXPECT_EQ(written, c.writtenIn + QStringLiteral("/Under 12.cmp"));
        EXPECT_EQ(tr::landsInFolder(written, folder()), c.inData);
        EXPECT_EQ(modeOf(written), c.inData ? 0600u : 0644u);
        const QString checked = Setting_Folder_Path(folder(), c.check);
        EXPECT_EQ(tr::sameFolder(writersFolder(), checked), c.same);
        // The check reads another folder's file; its own it refuses.
        if (!c.same) {
            QFile::remove(checked + QStringLiteral("/Under 12.cmp"));
            ASSERT_TRUE(QFile::copy(written, checked + QStringLiteral("/Under 12.cmp")));
        }
        const CheckFound found =
            checkResults({comp, QString(), QStringLiteral("U12"), QStringLiteral("Under 12"), {}}, CheckKind::Graded,
                         nullptr);
        EXPECT_EQ(found.outcome, c.same ? CheckOutcome::OwnFolder : CheckOutcome::Match);
        QFile::remove(written);
    }
    EXPECT_TRUE(QDir(startedIn + QStringLiteral("/Compare")).isEmpty());
    EXPECT_TRUE(QDir(startedIn + QStringLiteral("/Scorer 1")).isEmpty());
}

// The folder the graded Create File's window wrote a copy into this run (a
// stick) is one this computer writes into: a check pointed at it compares
// nothing, as with the writers' own folder. Another folder it reads.
TEST_F(CompareFoldersTest, ACheckRefusesTheGradedCreateFilesCopyFolder) {
    app::Data_Folder = folder();
    const QString stick = folder() + QStringLiteral("Łucja's stick");
    const QString peer = folder() + QStringLiteral("Peer");
    for (const QString &f : {stick, peer})
        ASSERT_TRUE(QDir().mkpath(f));
    const QString written = Write_Compare_File(CheckKind::Graded, QStringLiteral("Under 12"), folder(),
                                               QString::fromLatin1(trtest::kKey), comp, QStringLiteral("U12"), stick);
    copyFolderChosen(stick);
    ASSERT_TRUE(QFile::copy(written, peer + QStringLiteral("/Under 12.cmp")));
    const struct {
        const char *what;
        QString check;
        CheckOutcome outcome;
    } cases[] = {
        {"the copy folder", stick, CheckOutcome::OwnFolder},
        {"the copy folder spelled another way", stick + QStringLiteral("/../Łucja's stick/"), CheckOutcome::OwnFolder},
        {"the other computer's folder", peer, CheckOutcome::Match},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        app::Setting_Check_Dir = c.check;
        const CheckFound found = checkResults({comp, QString(), QStringLiteral("U12"), QStringLiteral("Under 12"), {}},
                                              CheckKind::Graded, nullptr);
        EXPECT_EQ(found.outcome, c.outcome);
    }
    EXPECT_TRUE(foldersWrittenInto().contains(stick));
}

// The graded Create File's window comes up before writing on the first press
// of a run only: until a copy is written from it, and again once this
// computer's folder is chosen anew. Every other press writes at once into the
// folder the last copy went to.
TEST_F(CompareFoldersTest, OnlyTheFirstPressOfARunShowsTheWindowFirst) {
    app::Data_Folder = folder();
    const QString compare = folder() + QStringLiteral("Compare");
    const QString stick = folder() + QStringLiteral("Łucja's stick");
    const struct {
        const char *what;
        std::function<void()> before;
        QString folder;
        bool chooseFirst;
    } presses[] = {
        {"the first press", {}, compare, true},
        {"again, nothing written from the window", {}, compare, true},
        {"after a copy into a stick", [&] { copyFolderChosen(stick); }, stick, false},
        {"the next", {}, stick, false},
        {"after this computer's folder is chosen", [&] { ownFolderChosen(QString()); }, compare, true},
    };
    for (const auto &p : presses) {
        SCOPED_TRACE(p.what);
        if (p.before)
            p.before();
        const CopyOffer offer = offerCopyFolder();
        EXPECT_EQ(offer.folder, p.folder);
        EXPECT_EQ(offer.chooseFirst, p.chooseFirst);
    }
    EXPECT_TRUE(QFileInfo(compare).isDir()) << "the data folder's own Compare is made on the first press";
}
