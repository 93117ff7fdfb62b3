// The one writer every file goes through: on a file system that fills up,
// through links, with names too long to be files.
#include "platform/CheckedFile.h"

#include "SmallDisk.h"
#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

using tr::CheckedFile;
using tr::FileWriteError;
using tr::writeWholeFile;

namespace {

QByteArray pattern(int size) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char('a' + i % 26);
    return b;
}

QStringList filesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

const QString kNoSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));

} // namespace

// With no room, or room for part of the file, the write fails with the
// system's cause, the earlier file stays whole and no temporary file is left.
TEST(CheckedFile, AFullDiskFailsTheWriteAndKeepsTheEarlierFile) {
    const struct {
        qint64 free;
        int size;
    } cases[] = {{0, 10}, {0, 200000}, {192 * 1024, 200000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.free << " bytes free, " << c.size << " written");
        trtest::SmallDisk disk;
        ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
        const QString folder = disk.path() + QStringLiteral("out");
        const QString path = folder + QStringLiteral("/entries.csv");
        ASSERT_TRUE(QDir().mkpath(folder));
        writeWholeFile(path, "earlier\r\n");
        ASSERT_TRUE(disk.leaveFree(c.free)) << disk.error().toStdString();

        CheckedFile file(path);
        const bool written = file.open() && file.write(pattern(c.size)) && file.commit();
        EXPECT_FALSE(written);
        EXPECT_EQ(file.reason(), kNoSpace);
        EXPECT_EQ(trtest::fileBytes(path), QByteArray("earlier\r\n"));
        EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("entries.csv")});

        try {
            writeWholeFile(path, pattern(c.size));
            ADD_FAILURE() << "no failure";
        } catch (const FileWriteError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unable to write ") + path + QStringLiteral(": ") + kNoSpace);
            EXPECT_EQ(e.path(), path);
        }
        EXPECT_EQ(trtest::fileBytes(path), QByteArray("earlier\r\n"));
        EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("entries.csv")});
    }
}

TEST(CheckedFile, ReplacesTheFileOrWhatItsLinkPointsToKeepingPermissions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = dir.filePath(QStringLiteral("real.cmp"));
    const QString link = dir.filePath(QStringLiteral("link.cmp"));
    writeWholeFile(real, "first");
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(real, link));

    // A page for publishing keeps the earlier file's permissions...
    const auto published = CheckedFile::Access::Published;
    writeWholeFile(real, "second", CheckedFile::Sync::ToDisk, published);
    EXPECT_EQ(trtest::fileBytes(real), QByteArray("second"));
    writeWholeFile(link, "third", CheckedFile::Sync::ToDisk, published);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(trtest::fileBytes(real), QByteArray("third"));
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                        QFile::ExeOther;
    EXPECT_EQ(QFileInfo(real).permissions() & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // ...and any other file its user's only.
    writeWholeFile(link, "fourth");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(trtest::fileBytes(real), QByteArray("fourth"));
    EXPECT_EQ(QFileInfo(real).permissions() & modeBits, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("link.cmp"), QStringLiteral("real.cmp")}));
}

// A name the file system takes is written even when a temporary name made
// from it would be too long; a longer one is refused with its cause and a
// message of readable length.
TEST(CheckedFile, NamesAtAndBeyondTheFileSystemsLimit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString longest = dir.filePath(QString(251, QLatin1Char('n')) + QStringLiteral(".cmp"));
    writeWholeFile(longest, "fits");
    EXPECT_EQ(trtest::fileBytes(longest), QByteArray("fits"));
    ASSERT_TRUE(QFile::remove(longest));

    const QString tooLong = dir.filePath(QString(10000, QLatin1Char('n')) + QStringLiteral(".cmp"));
    try {
        writeWholeFile(tooLong, "never");
        ADD_FAILURE() << "no failure";
    } catch (const FileWriteError &e) {
        EXPECT_EQ(e.reason(), QStringLiteral("the file name is 10004 bytes long, and the file system allows at most 255"));
        EXPECT_LT(e.message().size(), 300);
        EXPECT_TRUE(e.message().contains(e.reason()));
    }
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST(CheckedFile, AMissingFolderOrADiscardedWriteLeavesNothingNew) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    try {
        writeWholeFile(dir.filePath(QStringLiteral("missing/x.dmp")), "x");
        ADD_FAILURE() << "no failure";
    } catch (const FileWriteError &e) {
        EXPECT_EQ(e.reason(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    }
    const QString path = dir.filePath(QStringLiteral("x.dmp"));
    writeWholeFile(path, "earlier");
    {
        CheckedFile file(path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write(QByteArray("half")));
    } // never committed
    EXPECT_EQ(trtest::fileBytes(path), QByteArray("earlier"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("x.dmp")});
}

namespace {

// A write of `path` stopped midway for real: a child process opens it,
// writes and is killed before it commits.
void killedWrite(const QString &path, const QByteArray &bytes) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CheckedFile file(path);
        if (file.open() && file.write(bytes))
            ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

void makeFile(const QString &path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("left");
}

} // namespace

// A killed write leaves its temporary file; the next write of that target
// removes it, and leaves what isn't that target's or is held by a live writer.
TEST(CheckedFile, TheNextWriteRemovesWhatAKilledWriteOfItsTargetLeft) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString page = dir.filePath(QStringLiteral("Amy & Bo.htm"));
    killedWrite(page, pattern(100000));
    const QStringList first = filesIn(dir.path());
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first[0].startsWith(QStringLiteral(".Amy & Bo.htm.tmp"))) << first[0].toStdString();
    // A second killed write took the first one's file away before leaving its own.
    killedWrite(page, pattern(100));
    ASSERT_EQ(filesIn(dir.path()).size(), 1);
    EXPECT_EQ(QFileInfo(dir.filePath(filesIn(dir.path())[0])).size(), 100);

    // Not this target's: another page's, or names the writer never makes.
    const QStringList others{".index.htm.tmpabc123", ".Amy & Bo.htm.tmpABC123", ".Amy & Bo.htm.tmpab12",
                             "Amy & Bo.htm.tmpabc123"};
    for (const QString &f : others)
        makeFile(dir.filePath(f));
    // A live writer of the same target keeps its file and still commits.
    CheckedFile live(page);
    ASSERT_TRUE(live.open());
    ASSERT_TRUE(live.write(QByteArray("live")));

    writeWholeFile(page, "new");
    QStringList expected = others;
    expected << QStringLiteral("Amy & Bo.htm");
    expected.sort();
    QStringList left = filesIn(dir.path());
    EXPECT_EQ(left.size(), expected.size() + 1); // the live writer's file
    for (const QString &f : expected)
        EXPECT_TRUE(left.contains(f)) << f.toStdString();
    EXPECT_TRUE(live.commit());
    EXPECT_EQ(trtest::fileBytes(page), QByteArray("live"));
    left = filesIn(dir.path());
    left.sort();
    EXPECT_EQ(left, expected);
}

// The start's clean-up: every stale temporary file of a folder (and of the
// folders below it when asked), none that a live writer holds.
TEST(CheckedFile, StaleTemporaryFilesOfAFolderAreRemovedButNotHeldOnes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sub = dir.filePath(QString::fromUtf8("Html/\xC5\x81\xC3\xB3" "d\xC5\xBA Games"));
    ASSERT_TRUE(QDir().mkpath(sub));
    killedWrite(dir.filePath(QStringLiteral("x.dmp")), "x");
    killedWrite(sub + QStringLiteral("/G1.htm"), "page");
    makeFile(dir.filePath(QStringLiteral(".keep.tmp")));
    CheckedFile live(dir.filePath(QStringLiteral("y.dmp")));
    ASSERT_TRUE(live.open());

    tr::removeStaleTemporaryFiles(dir.path());
    EXPECT_EQ(filesIn(dir.path()).size(), 2); // .keep.tmp and the live one
    EXPECT_EQ(filesIn(sub).size(), 1);        // not asked for the folders below
    tr::removeStaleTemporaryFiles(dir.path(), true);
    EXPECT_TRUE(filesIn(sub).isEmpty());
    EXPECT_TRUE(filesIn(dir.path()).contains(QStringLiteral(".keep.tmp")));
    ASSERT_TRUE(live.write(QByteArray("y")));
    EXPECT_TRUE(live.commit());
    QStringList left = filesIn(dir.path());
    left.sort();
    EXPECT_EQ(left, (QStringList{".keep.tmp", "y.dmp"}));
}
