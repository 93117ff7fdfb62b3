// A write the system stopped for a reason the user can act on (the disk is
// full, or the disk or folder can't be written) is named by the failure that
// tells it, whichever words that failure is told in, and the message a window
// shows for it ends with one sentence saying so.
#include "SmallDisk.h"
#include "TestDb.h"

#include "platform/CellRefused.h"
#include "platform/CheckedFile.h"
#include "platform/Database.h"
#include "platform/Failure.h"
#include "platform/Folders.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <sys/mount.h>
#include <unistd.h>

namespace {

enum class Room { Full, ReadOnly, Plenty };

struct StopCase {
    const char *what;
    Room room;
    // Writes into `folder` (on the disk, made before it fills) and throws.
    std::function<void(const QString &folder)> write;
    tr::WriteStop stop;
    const char *file; // the file named, in `folder`; empty when none is
};

const char *const kDb = "Tallyreel.mdb";

// A database in `folder`, made before the disk fills; opened again after it
// did, as a window opens its own.
tr::Database database(const QString &folder) {
    return tr::Database::open(folder + QLatin1String(kDb), QString::fromLatin1(trtest::kKey));
}

// Rows too big for the room left.
void fill(tr::Database &db) { db.exec(QStringLiteral("INSERT INTO filler VALUES (zeroblob(?))"), {200000}); }

const StopCase kCases[] = {
    {"rows written on a full disk", Room::Full,
     [](const QString &folder) {
         tr::Database db = database(folder);
         fill(db);
     },
     tr::WriteStop::DiskFull, kDb},
    {"a script run on a full disk", Room::Full,
     [](const QString &folder) {
         tr::Database db = database(folder);
         db.execScript(QStringLiteral("BEGIN; INSERT INTO filler VALUES (zeroblob(200000)); COMMIT"));
     },
     tr::WriteStop::DiskFull, kDb},
    {"rows written on a read-only disk", Room::ReadOnly,
     [](const QString &folder) {
         tr::Database db = database(folder);
         fill(db);
     },
     tr::WriteStop::ReadOnly, kDb},
    // A connection told to stop writing is the program's own doing: nothing
    // for the user to mend.
    {"rows written through a connection whose writes were stopped", Room::Plenty,
     [](const QString &folder) {
         tr::Database db = database(folder);
         db.stopWrites();
         fill(db);
     },
     tr::WriteStop::None, ""},
    {"a file written on a full disk", Room::Full,
     [](const QString &folder) { tr::writeWholeFile(folder + QStringLiteral("A & B.dmp"), QByteArray(200000, 'x')); },
     tr::WriteStop::DiskFull, "A & B.dmp"},
    {"a file written on a read-only disk", Room::ReadOnly,
     [](const QString &folder) { tr::writeWholeFile(folder + QStringLiteral("A & B.dmp"), QByteArray("1\t2\r\n")); },
     tr::WriteStop::ReadOnly, "A & B.dmp"},
    {"a file whose name is taken by a folder", Room::Plenty,
     [](const QString &folder) {
         ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("U12.htm")));
         tr::writeWholeFile(folder + QStringLiteral("U12.htm"), QByteArray("<p>"));
     },
     tr::WriteStop::None, ""},
};

} // namespace

TEST(WriteStop, EachFailureNamesWhatStoppedItsWriteAndTheMessageSaysSoAfterItsOwnText) {
    const QString text = QStringLiteral("There was an error doing the update!");
    for (const StopCase &c : kCases) {
        SCOPED_TRACE(c.what);
        trtest::SmallDisk disk(4 << 20);
        ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
        const QString folder = disk.path() + QStringLiteral("Łucja Wiśniewska/");
        ASSERT_TRUE(QDir().mkpath(folder));
        trtest::makeDatabase(folder).execScript(QStringLiteral("CREATE TABLE filler (x)"));
        if (c.room == Room::Full) {
            ASSERT_TRUE(disk.leaveFree(0)) << disk.error().toStdString();
        } else if (c.room == Room::ReadOnly) {
            ASSERT_TRUE(disk.makeReadOnly()) << disk.error().toStdString();
        }

        std::optional<tr::Failure> failed;
        std::optional<tr::CellRefused> refused;
        std::optional<tr::Failure> retold;
        QString note;
        try {
            c.write(folder);
        } catch (const tr::Failure &e) {
            failed = e;
            note = tr::writeStopNote(e);
            // As a grid tells a row the database refused, at its row and in its own words.
            refused = tr::CellRefused::byDatabase(3, e).toldAs(text, QStringLiteral("Validation Error")).atRow(4);
            retold.emplace(QStringLiteral("The backup was not written."));
            retold->keepWriteStop(e);
        }
        ASSERT_TRUE(failed.has_value()) << "the write went through";
        const QString file = *c.file ? folder + QLatin1String(c.file) : QString();
        EXPECT_EQ(failed->writeStop(), c.stop) << failed->text().toStdString();
        EXPECT_EQ(failed->stoppedFile(), file);
        const tr::Failure *toldOtherwise[] = {&*refused, &*retold};
        for (const tr::Failure *told : toldOtherwise) {
            EXPECT_EQ(told->writeStop(), c.stop);
            EXPECT_EQ(told->stoppedFile(), file);
        }

        switch (c.stop) {
        case tr::WriteStop::None:
            EXPECT_EQ(note, QString());
            break;
        case tr::WriteStop::DiskFull:
            EXPECT_EQ(note, QStringLiteral("The disk holding %1 is full: make room on it, then try again.")
                                .arg(disk.path() + QStringLiteral("Łucja Wiśniewska")));
            break;
        case tr::WriteStop::ReadOnly:
            EXPECT_EQ(note, QStringLiteral("%1 can't be written: the file, its folder or its disk is read-only, or "
                                           "you may not change them.")
                                .arg(file));
            break;
        }

        // The window's own words stay as they are, the sentence after them.
        tr::gui::ScriptedMessages boxes;
        tr::gui::reportFailure(nullptr, {QStringLiteral("Save marks"), 1, QStringLiteral("U12")}, *refused, text,
                               QStringLiteral("Validation Error"), tr::gui::Icon::Exclamation);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, note.isEmpty() ? text : text + QLatin1Char('\n') + note);
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Validation Error"));
    }
}

namespace {

// The next write through `db`, the database in `folder`, is told as stopped
// by a read-only disk, in the sentence every such write ends with.
void expectNextWriteToldReadOnly(tr::Database &db, const QString &folder) {
    std::optional<tr::Failure> failed;
    try {
        db.exec(QStringLiteral("INSERT INTO filler VALUES (2)"));
    } catch (const tr::Failure &e) {
        failed = e;
    }
    ASSERT_TRUE(failed.has_value()) << "the write went through";
    EXPECT_EQ(failed->writeStop(), tr::WriteStop::ReadOnly) << failed->text().toStdString();
    EXPECT_EQ(failed->stoppedFile(), folder + QLatin1String(kDb));
    EXPECT_EQ(tr::writeStopNote(*failed),
              QStringLiteral("%1 can't be written: the file, its folder or its disk is read-only, or you may not "
                             "change them.")
                  .arg(folder + QLatin1String(kDb)));
}

} // namespace

// A disk the system turned read-only under an open database (a stick pulled
// to its lock, errors that made the kernel stop writing): the next write is
// told as read-only, in the same sentence as any read-only disk, though the
// engine's second try at its journal leaves another error behind.
TEST(WriteStop, ADiskTurnedReadOnlyUnderAnOpenDatabaseIsToldOnTheNextWrite) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Łucja Wiśniewska/");
    ASSERT_TRUE(QDir().mkpath(folder));
    trtest::makeDatabase(folder).execScript(QStringLiteral("CREATE TABLE filler (x)"));
    tr::Database db = database(folder);
    db.exec(QStringLiteral("INSERT INTO filler VALUES (1)"));

    // The folder mounted over itself read-only: the open file stays as it
    // was opened, and every file made in the folder is refused, as on the
    // disk turned read-only.
    const QByteArray at = QFile::encodeName(folder);
    ASSERT_EQ(::mount(at.constData(), at.constData(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    const auto unmount = qScopeGuard([&] { ::umount2(at.constData(), MNT_DETACH); });
    ASSERT_EQ(::mount(nullptr, at.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);

    expectNextWriteToldReadOnly(db, folder);
}

// A disk the system stopped writing after a disk error (ext4's
// errors=remount-ro): every write fails with EROFS while the mount still
// reads as writable, access() included. The next write through an open
// database is told as read-only all the same.
TEST(WriteStop, ADiskStoppedAfterAnErrorIsToldReadOnlyThoughItStillLooksWritable) {
    trtest::ErrorDisk disk;
    ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
    const QString folder = disk.path() + QStringLiteral("Łucja Wiśniewska/");
    ASSERT_TRUE(QDir().mkpath(folder));
    trtest::makeDatabase(folder).execScript(QStringLiteral("CREATE TABLE filler (x)"));
    tr::Database db = database(folder);
    db.exec(QStringLiteral("INSERT INTO filler VALUES (1)"));
    ASSERT_TRUE(disk.failAsOnDiskError()) << disk.error().toStdString();
    ASSERT_EQ(::access(QFile::encodeName(folder).constData(), W_OK), 0) << "the case this test is about";

    expectNextWriteToldReadOnly(db, folder);
    EXPECT_TRUE(tr::onReadOnlyDisk(folder));
}
