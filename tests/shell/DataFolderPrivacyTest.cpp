// The data folder holds dancers' names, addresses and telephone numbers:
// everything the program keeps there is its user's alone, whatever the
// umask, and a folder made before (or by an older version) is made so at
// the start. Results pages, meant for publishing, keep the usual modes.
#include "TestDb.h"

#include "app/DatabaseStartup.h"
#include "app/State.h"
#include "crosscheck/CompareFile.h"
#include "db/Schema.h"
#include "exchange/BackupFile.h"
#include "platform/CheckedFile.h"
#include "platform/FailureLog.h"
#include "platform/Folders.h"
#include "platform/gui/MessageBox.h"
#include "publishing/Publishing.h"
#include "shell/ProgramStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/stat.h>

namespace {

const QString kKeyText = QString::fromLatin1(trtest::kKey);

// The permission bits of `path` as in `ls -l`, "missing" when there is nothing.
std::string mode(const QString &path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    std::string out = S_ISDIR(st.st_mode) ? "d" : "-";
    const char *letters = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        out += (st.st_mode & (0400 >> bit)) ? letters[bit] : '-';
    return out;
}

// Files and folders made under the usual umask, as a desktop session has it.
class UsualUmask {
public:
    UsualUmask() : saved_(::umask(022)) {}
    ~UsualUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

void writeFile(const QString &path, mode_t bits) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("Łucja Wiśniewska\t01234 567890\r\n");
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), bits), 0);
}

class DataFolderPrivacy : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        data_ = home_.path() + QStringLiteral("/share/Birlwick/Tallyreel2017/");
    }
    void TearDown() override {
        tr::installFailureLog(QString(), {});
        tr::app::Reset_State();
    }
    // A start of the program on the data folder, up to the main window.
    QWidget *start() {
        tr::gui::ScriptedMessages boxes;
        int exitCode = 1;
        QWidget *main = tr::shell::startMainWindow([] { return new QWidget; }, &exitCode, data_, kKeyText);
        EXPECT_TRUE(boxes.shown().empty()) << boxes.last()->text.toStdString();
        return main;
    }

    UsualUmask umask_;
    QTemporaryDir home_;
    QString data_;
};

} // namespace

// A first start (the database made as the launcher makes it), then each kind
// of file the program writes there, and the exit.
TEST_F(DataFolderPrivacy, EveryFileAndFolderTheProgramMakesIsItsUsersAlone) {
    tr::db::createNewDatabase(data_, kKeyText);
    QWidget *main = start();
    ASSERT_TRUE(main);

    tr::logFailure({QStringLiteral("Load online entries"), 1, QString()}, QStringLiteral("Łucja Wiśniewska refused"));
    const QString compare = tr::crosscheck::Write_Compare_Lines(data_, QStringLiteral("Ó Súilleabháin & Co"),
                                                                {QStringLiteral("1\t12\t1")});
    const QString backup = tr::exchange::backupFilePath(data_ + QStringLiteral("Backup"), QStringLiteral("A & B"));
    tr::exchange::writeBackupFile(backup, {QStringLiteral("1\tŁucja")});
    tr::writeWholeFile(data_ + QStringLiteral("Registrations/42.csv"), "heading\r\n");
    const QString pages = data_ + QStringLiteral("Html/Braemar");
    ASSERT_TRUE(QDir().mkpath(pages));
    tr::publishing::Write_Page(pages + QStringLiteral("/index.htm"), QStringLiteral("<html></html>"));

    const struct {
        QString path;
        const char *expected;
    } made[] = {
        {home_.path() + QStringLiteral("/share"), "drwx------"},
        {home_.path() + QStringLiteral("/share/Birlwick"), "drwx------"},
        {data_, "drwx------"},
        {data_ + QStringLiteral("Backup"), "drwx------"},
        {data_ + QStringLiteral("Compare"), "drwx------"},
        {data_ + QStringLiteral("Html"), "drwx------"},
        {data_ + QStringLiteral("Registrations"), "drwx------"},
        {data_ + QStringLiteral("Tallyreel.mdb"), "-rw-------"},
        {data_ + QStringLiteral("Tallyreel.bak"), "-rw-------"},
        {data_ + QStringLiteral("Tallyreel.lock"), "-rw-------"},
        {data_ + QStringLiteral("Tallyreel.log"), "-rw-------"},
        {compare, "-rw-------"},
        {backup, "-rw-------"},
        {data_ + QStringLiteral("Registrations/42.csv"), "-rw-------"},
        // For publishing: the usual modes.
        {pages + QStringLiteral("/index.htm"), "-rw-r--r--"},
    };
    for (const auto &m : made)
        EXPECT_EQ(mode(m.path), m.expected) << m.path.toStdString();
    delete main;

    QString said;
    ASSERT_EQ(tr::app::Compact_At_Exit(data_, kKeyText, &said), tr::app::ExitCompaction::Done) << said.toStdString();
    for (const char *file : {"Tallyreel.mdb", "Tallyreel.bak"})
        EXPECT_EQ(mode(data_ + QLatin1String(file)), "-rw-------") << file << " after the exit";
}

// A data folder made open to everyone (by an older version, or by hand) is
// closed at the start, with what the program keeps in it; results pages and
// whatever is not the program's own keep their modes.
TEST_F(DataFolderPrivacy, AnExistingOpenDataFolderIsMadePrivateAtTheStart) {
    trtest::makeDatabase(data_); // one the program has started on before
    const mode_t open = 0755, readable = 0644;
    for (const char *sub : {"Backup", "Compare", "Html", "Html/Braemar", "Registrations"})
        ASSERT_TRUE(QDir().mkpath(data_ + QLatin1String(sub)));
    // A backup of this database, as an earlier start left it, readable by all.
    ASSERT_TRUE(QFile::copy(data_ + QStringLiteral("Tallyreel.mdb"), data_ + QStringLiteral("Tallyreel.bak")));
    ASSERT_EQ(::chmod(QFile::encodeName(data_ + QStringLiteral("Tallyreel.bak")).constData(), readable), 0);
    writeFile(data_ + QStringLiteral("Tallyreel.log"), readable);
    writeFile(data_ + QStringLiteral("Backup/A & B.dmp"), readable);
    writeFile(data_ + QStringLiteral("Compare/Ó Súilleabháin.cmp"), 0664);
    writeFile(data_ + QStringLiteral("Registrations/42.csv"), readable);
    writeFile(data_ + QStringLiteral("Html/Braemar/index.htm"), readable);
    for (const char *sub : {"", "Backup", "Compare", "Html", "Html/Braemar", "Registrations"})
        ASSERT_EQ(::chmod(QFile::encodeName(data_ + QLatin1String(sub)).constData(), open), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(data_ + QStringLiteral("Tallyreel.mdb")).constData(), readable), 0);
    // A link the user put there: what it points at is not the program's.
    const QString elsewhere = home_.path() + QStringLiteral("/shared.txt");
    writeFile(elsewhere, readable);
    ASSERT_TRUE(QFile::link(elsewhere, data_ + QStringLiteral("Registrations/shared.txt")));

    QWidget *main = start();
    ASSERT_TRUE(main);
    const struct {
        const char *path;
        const char *expected;
    } after[] = {
        {"", "drwx------"},
        {"Backup", "drwx------"},
        {"Compare", "drwx------"},
        {"Html", "drwx------"},
        {"Registrations", "drwx------"},
        {"Tallyreel.mdb", "-rw-------"},
        {"Tallyreel.bak", "-rw-------"},
        {"Tallyreel.log", "-rw-------"},
        {"Backup/A & B.dmp", "-rw-------"},
        {"Compare/Ó Súilleabháin.cmp", "-rw-------"},
        {"Registrations/42.csv", "-rw-------"},
        {"Html/Braemar", "drwxr-xr-x"},
        {"Html/Braemar/index.htm", "-rw-r--r--"},
    };
    for (const auto &a : after)
        EXPECT_EQ(mode(data_ + QString::fromUtf8(a.path)), a.expected) << a.path;
    EXPECT_EQ(mode(elsewhere), "-rw-r--r--");
    delete main;
}

// Replacing a file keeps no permission of the group or others on what the
// program keeps; a page for publishing keeps the earlier page's.
TEST_F(DataFolderPrivacy, AReplacedFileKeepsOnlyItsUsersPermissionsUnlessItIsForPublishing) {
    ASSERT_TRUE(QDir().mkpath(data_));
    const struct {
        const char *name;
        tr::CheckedFile::Access access;
        mode_t before;
        const char *expected;
    } cases[] = {
        {"kept.dmp", tr::CheckedFile::Access::Private, 0664, "-rw-------"},
        {"kept-read-only.dmp", tr::CheckedFile::Access::Private, 0444, "-r--------"},
        {"page.htm", tr::CheckedFile::Access::Published, 0640, "-rw-r-----"},
        {"new.dmp", tr::CheckedFile::Access::Private, 0, "-rw-------"},
        {"new.htm", tr::CheckedFile::Access::Published, 0, "-rw-r--r--"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = data_ + QLatin1String(c.name);
        if (c.before)
            writeFile(path, c.before);
        tr::writeWholeFile(path, "Ó Súilleabháin\r\n", tr::CheckedFile::Sync::ToDisk, c.access);
        EXPECT_EQ(trtest::fileBytes(path), QByteArray("Ó Súilleabháin\r\n"));
        EXPECT_EQ(mode(path), c.expected);
    }
}

// A cross-check file written by hand for the other computer into a folder
// the user chose keeps the usual modes there (a new one the umask's, one it
// replaces its own); written into the data folder it is the user's alone.
TEST_F(DataFolderPrivacy, ACrossCheckFileInAChosenFolderKeepsTheUsualModes) {
    const QString chosen = home_.path() + QStringLiteral("/Ó Súilleabháin shared");
    ASSERT_TRUE(QDir().mkpath(chosen));
    ASSERT_TRUE(QDir().mkpath(data_ + QStringLiteral("Compare")));
    const QStringList lines{QStringLiteral("1\t12\t1")};
    const QString fresh = tr::crosscheck::Write_Compare_Lines_To(chosen, QStringLiteral("A & B"), lines, data_);
    EXPECT_EQ(mode(fresh), "-rw-r--r--");
    ASSERT_EQ(::chmod(QFile::encodeName(fresh).constData(), 0640), 0);
    EXPECT_EQ(tr::crosscheck::Write_Compare_Lines_To(chosen, QStringLiteral("A & B"), lines, data_), fresh);
    EXPECT_EQ(mode(fresh), "-rw-r-----") << "rewritten, it keeps its own modes";
    const QString kept =
        tr::crosscheck::Write_Compare_Lines_To(data_ + QStringLiteral("Compare"), QStringLiteral("Łucja"), lines, data_);
    EXPECT_EQ(mode(kept), "-rw-------");
}

// "Compare" linked to a shared folder outside the data folder: the start
// stays inside the data folder, so the shared folder and its files keep the
// modes they had (and a temporary file there stays), while the data
// folder's own files are closed.
TEST_F(DataFolderPrivacy, TheStartFollowsNoLinkOutOfTheDataFolder) {
    tr::db::createNewDatabase(data_, kKeyText);
    const QString shared = home_.path() + QStringLiteral("/A & B shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(QDir().mkpath(data_ + QStringLiteral("Backup")));
    ASSERT_TRUE(QFile::link(shared, data_ + QStringLiteral("Compare")));
    writeFile(shared + QStringLiteral("/Łucja Wiśniewska.cmp"), 0644);
    writeFile(shared + QStringLiteral("/Other.cmp"), 0664);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0775), 0);
    writeFile(data_ + QStringLiteral("Backup/Braemar.dmp"), 0644);
    // Another computer's write under way there, its lock out of sight.
    writeFile(shared + QStringLiteral("/.Other.cmp.tmpA1b2C3"), 0644);

    QWidget *main = start();
    ASSERT_TRUE(main);
    delete main;
    EXPECT_EQ(mode(shared + QStringLiteral("/.Other.cmp.tmpA1b2C3")), "-rw-r--r--") << "not removed";
    EXPECT_EQ(mode(shared), "drwxrwxr-x");
    EXPECT_EQ(mode(shared + QStringLiteral("/Łucja Wiśniewska.cmp")), "-rw-r--r--");
    EXPECT_EQ(mode(shared + QStringLiteral("/Other.cmp")), "-rw-rw-r--");
    EXPECT_EQ(mode(data_ + QStringLiteral("Backup/Braemar.dmp")), "-rw-------") << "inside: closed as before";
}

// "Compare" led out of the data folder, by a link or as a mount point (a
// share or a bind mount mounted there; the mount is told through the seam,
// as a test can't always mount): every writer's file there keeps the usual
// modes for the other computer, and the start changes none of them.
TEST_F(DataFolderPrivacy, ALinkedOrMountedCompareKeepsTheUsualModesForEveryWriterAndTheStart) {
    tr::db::createNewDatabase(data_, kKeyText);
    const QString shared = home_.path() + QStringLiteral("/A & B shared");
    const QString compare = data_ + QStringLiteral("Compare");
    const QStringList lines{QStringLiteral("1\t12\t1\t1")};
    for (const bool mounted : {false, true}) {
        SCOPED_TRACE(mounted ? "mounted" : "linked");
        QDir(shared).removeRecursively();
        QFile::remove(compare);
        QDir(compare).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(shared));
        if (mounted) {
            ASSERT_TRUE(QDir().mkpath(compare));
            const QString at = QFileInfo(compare).canonicalFilePath();
            tr::setMountPointCheck([at](const QString &path) { return path == at; });
        } else {
            ASSERT_TRUE(QFile::link(shared, compare));
            tr::setMountPointCheck({});
        }
        ASSERT_EQ(::chmod(QFile::encodeName(compare).constData(), 0775), 0);
        const QString written[] = {
            // Scrutineer and the premiership's Create File, into the data folder's own "Compare".
            tr::crosscheck::Write_Compare_File(tr::crosscheck::CheckKind::ThreeJudge, QStringLiteral("Łucja's Prem"),
                                               data_, kKeyText, 1, QStringLiteral("P1")),
            tr::crosscheck::Write_Compare_Lines(data_, QStringLiteral("Under 12"), lines),
            // The graded Create File, into the folder its window shows.
            tr::crosscheck::Write_Compare_Lines_To(compare, QStringLiteral("A & B Novice"), lines, data_),
        };
        for (const QString &file : written)
            EXPECT_EQ(mode(file), "-rw-r--r--") << file.toStdString();
        writeFile(compare + QStringLiteral("/Other.cmp"), 0664);

        QWidget *main = start();
        ASSERT_TRUE(main);
        delete main;
        EXPECT_EQ(mode(QFileInfo(compare).canonicalFilePath()), "drwxrwxr-x");
        for (const QString &file : written)
            EXPECT_EQ(mode(file), "-rw-r--r--") << file.toStdString();
        EXPECT_EQ(mode(compare + QStringLiteral("/Other.cmp")), "-rw-rw-r--");
    }
    tr::setMountPointCheck({});
}

// The system's own word on a mount point: the root of a file system and
// /proc are, a folder made here is not.
TEST_F(DataFolderPrivacy, AMountPointIsToldByTheSystem) {
    EXPECT_TRUE(tr::isMountPoint(QStringLiteral("/")));
    EXPECT_TRUE(tr::isMountPoint(QStringLiteral("/proc")));
    ASSERT_TRUE(QDir().mkpath(data_ + QStringLiteral("Compare")));
    EXPECT_FALSE(tr::isMountPoint(data_ + QStringLiteral("Compare")));
    EXPECT_TRUE(tr::landsInFolder(data_ + QStringLiteral("Compare/A.cmp"), data_));
}
