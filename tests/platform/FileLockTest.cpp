// The data folder's lock file: only a plain file of its own is ever opened,
// written or removed.
#include "platform/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the file's bytes, or the marker "<missing>" when it can't be opened.
QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Each case puts something other than a plain file of its own at the lock's path. The lock must
// fail with a reason naming what it found, and must leave that thing and any file behind it
// untouched.
TEST(FileLock, AnythingButAPlainFileOfItsOwnIsRefusedUntouched) {
    QTemporaryDir dir;
    const QString lock = dir.path() + "/Tallyreel.lock";
    const QString target = dir.path() + "/Łucja Wiśniewska & Ó Súilleabháin.txt";
    const QByteArray precious("marks of the Highland Fling\n");
    auto makeTarget = [&] {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(precious);
    };
    const struct Case {
        const char *what;
        std::function<void()> arrange;
        QString why; // how the refusal begins
        bool targetMade; // whether the target is expected to exist afterwards
    } cases[] = {
        {"a symbolic link to a file", [&] { makeTarget(); ASSERT_TRUE(QFile::link(target, lock)); },
         "it is a symbolic link to " + target, true},
        {"a symbolic link to nothing", [&] { ASSERT_TRUE(QFile::link(target, lock)); },
         "it is a symbolic link to " + target, false},
        {"a hard link", [&] { makeTarget(); ASSERT_EQ(::link(QFile::encodeName(target), QFile::encodeName(lock)), 0); },
         "it is a second name", true},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0644), 0); }, "it is not a plain file",
         false},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(lock)); }, "it is a folder", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        struct stat before {};
        // lstat looks at the path itself rather than what a link points to, so a link that was
        // replaced would show a different inode or mode afterwards.
        ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &before), 0);
        {
            tr::FileLock l(lock);
            EXPECT_EQ(l.tryLock("1234\nhost\n"), tr::FileLock::Outcome::Failed);
            EXPECT_TRUE(l.errorString().startsWith(c.why)) << l.errorString().toStdString();
        } // and nothing removed when it goes
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(lock).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(QFileInfo::exists(target), c.targetMade);
        if (c.targetMade) {
            EXPECT_EQ(bytesOf(target), precious);
        }
        // Cleanup covers every case: remove takes files, links and the pipe; removeRecursively
        // takes the folder.
        QFile::remove(lock);
        QDir(lock).removeRecursively();
        QFile::remove(target);
    }

    // A plain file is taken, and says who holds it.
    tr::FileLock l(lock);
    // On a plain file the lock succeeds and writes the given contents into it.
    ASSERT_EQ(l.tryLock("1234\nhost\n"), tr::FileLock::Outcome::Locked);
    EXPECT_EQ(bytesOf(lock), "1234\nhost\n");
}
