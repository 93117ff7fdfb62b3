// Every file the program writes, onto a disk that fills up: the write fails
// with the system's cause and the earlier file stays as it was.
#include "SmallDisk.h"
#include "TestDb.h"

#include "crosscheck/CompareFile.h"
#include "exchange/BackupFile.h"
#include "exchange/Restore.h"
#include "platform/TextCodec.h"
#include "publishing/Publishing.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

// Writes `lines` as the writer does and returns the file it writes.
using Writer = std::function<QString(const QString &disk, const QStringList &lines)>;

// One writer under test, with the subfolder it writes into; the subfolder is made beforehand, and
// its listing must not change.
struct WriterCase {
    const char *what;
    const char *folder; // on the disk, holding only this writer's file
    Writer write;
};

// Each writer returns the path of the file it wrote, so its bytes can be compared before and after
// the failed write.
const WriterCase kWriters[] = {
    {"cross-check file", "Compare",
     [](const QString &disk, const QStringList &lines) {
         return tr::crosscheck::Write_Compare_Lines(disk, QStringLiteral("U12 Fling"), lines);
     }},
    {"cross-check file in a chosen folder", "chosen",
     [](const QString &disk, const QStringList &lines) {
         return tr::crosscheck::Write_Compare_Lines_To(disk + QStringLiteral("chosen"), QStringLiteral("U12 Fling"), lines,
                                                       disk);
     }},
    {"backup", "Backup",
     [](const QString &disk, const QStringList &lines) {
         const QString path = disk + QStringLiteral("Backup/games.dmp");
         tr::exchange::writeBackupFile(path, std::vector<QString>(lines.begin(), lines.end()));
         return path;
     }},
    {"results page", "Html",
     [](const QString &disk, const QStringList &lines) {
         const QString path = disk + QStringLiteral("Html/index.htm");
         // The lines are joined with CRLF into one page text.
         tr::publishing::Write_Page(path, lines.join(QStringLiteral("\r\n")));
         return path;
     }},
};

// Each line has 16 characters: "1\t", the number right-aligned in 10 places, then "\t3\t1". So 100
// bytes give lines for n = 0 to 6, which is 7 lines, and 200000 bytes give 12500 lines.
QStringList someLines(int bytes) {
    QStringList lines;
    for (int n = 0; n * 16 < bytes; ++n)
        lines << QStringLiteral("1\t%1\t3\t1").arg(100000 + n, 10);
    return lines;
}

} // namespace

TEST(FullDisk, EveryWriterFailsWithTheCauseAndKeepsTheEarlierFile) {
    // The system's message for a full disk, in local encoding; each failure text must end with ":
    // " followed by it.
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    const struct {
        qint64 free;
        int bytes;
    } rooms[] = {{0, 100}, {0, 200000}, {192 * 1024, 200000}};
    for (const WriterCase &w : kWriters) {
        for (const auto &room : rooms) {
            SCOPED_TRACE(testing::Message() << w.what << ", " << room.free << " bytes free");
            trtest::SmallDisk disk;
            ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
            const QString folder = disk.path() + QLatin1String(w.folder);
            ASSERT_TRUE(QDir().mkpath(folder));
            // Written while there is still room; its bytes and the folder listing are what must
            // survive.
            const QString path = w.write(disk.path(), {QStringLiteral("earlier")});
            const QByteArray earlier = trtest::fileBytes(path);
            const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            ASSERT_TRUE(disk.leaveFree(room.free)) << disk.error().toStdString();

            QString message;
            try {
                // If nothing is thrown, message stays empty and the checks below fail.
                w.write(disk.path(), someLines(room.bytes));
            } catch (const std::exception &e) {
                message = QString::fromStdString(e.what());
            }
            EXPECT_TRUE(message.endsWith(QStringLiteral(": ") + noSpace)) << message.toStdString();
            EXPECT_TRUE(message.contains(path)) << message.toStdString();
            EXPECT_EQ(trtest::fileBytes(path), earlier);
            // Hidden entries are listed too, so no temporary file may be left behind.
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        }
    }
}

// A restore the database's disk stops (full, or read-only) blames the disk in
// the sentence every stopped write ends with, and names no line: the file is
// good. Nothing of it is stored.
TEST(FullDisk, ARestoreStoppedByItsDiskNamesTheDiskAndNoLine) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only disk" : "full disk");
        trtest::SmallDisk disk(4 << 20);
        ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
        // A non-ASCII folder with a trailing slash. chopped(1) below removes that slash for the
        // full-disk sentence.
        const QString folder = disk.path() + QStringLiteral("Łucja Wiśniewska/");
        ASSERT_TRUE(QDir().mkpath(folder));
        tr::exchange::BackupRecords records;
        {
            tr::Database db = trtest::makeDatabase(folder);
            const int id = trtest::addCompetition(db, QStringLiteral("A & B"), QStringLiteral("28 Aug"));
            for (int n = 1; n <= 60; ++n)
                db.exec(QStringLiteral("INSERT INTO competitors(competition_id, competitor_id, forename, surname) "
                                       "VALUES (?, ?, 'Ó', 'Súilleabháin')"),
                        {id, n});
            const std::vector<QString> lines = tr::exchange::Backup_Lines(db, id);
            // The records are parsed in memory, so the restore reads nothing from the stopped
            // disk.
            records = tr::exchange::parseBackup(tr::encodeLines(QStringList(lines.begin(), lines.end())));
        }
        ASSERT_TRUE(readOnly ? disk.makeReadOnly() : disk.leaveFree(0)) << disk.error().toStdString();
        tr::Database db = tr::Database::open(folder + QStringLiteral("Tallyreel.mdb"), QString::fromLatin1(trtest::kKey));
        const std::string before = trtest::databaseText(db);
        try {
            tr::exchange::Restore_Competition(db, records, 0);
            ADD_FAILURE() << "restored";
        } catch (const tr::exchange::RestoreError &e) {
            EXPECT_EQ(e.lineNo(), 0);
            EXPECT_FALSE(e.message().startsWith(QStringLiteral("Line "))) << e.what();
            EXPECT_EQ(e.writeStop(), readOnly ? tr::WriteStop::ReadOnly : tr::WriteStop::DiskFull) << e.what();
            const QString note = tr::writeStopNote(e);
            EXPECT_TRUE(note.startsWith(readOnly ? folder + QStringLiteral("Tallyreel.mdb can't be written")
                                                 : QStringLiteral("The disk holding ") + folder.chopped(1) +
                                                       QStringLiteral(" is full")))
                << note.toStdString();
        }
        // The database text is unchanged, so nothing of the restore was stored.
        EXPECT_EQ(trtest::databaseText(db), before);
    }
}

namespace {

// A competition on a disk gone read-only (a stick's write switch, a disk the
// system remounted after errors) is backed up whole into a folder that can
// be written: the backup only reads, and takes no write lock.
TEST(ReadOnlyDisk, ACompetitionOnIsBackedUpWholeElsewhere) {
    trtest::SmallDisk disk(4 << 20);
    ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
    const QString folder = disk.path() + QStringLiteral("Łucja Wiśniewska/");
    ASSERT_TRUE(QDir().mkpath(folder));
    QTemporaryDir elsewhere;
    const QString path = elsewhere.path() + QStringLiteral("/A & B.dmp");
    int id = 0;
    QByteArray expected;
    {
        tr::Database db = trtest::makeDatabase(folder);
        id = trtest::addCompetition(db, QStringLiteral("A & B"), QStringLiteral("28 Aug"));
        for (int n = 1; n <= 60; ++n)
            db.exec(QStringLiteral("INSERT INTO competitors(competition_id, competitor_id, forename, surname) "
                                   "VALUES (?, ?, 'Ó', 'Súilleabháin')"),
                    {id, n});
        const std::vector<QString> lines = tr::exchange::Backup_Lines(db, id);
        // The expected bytes are computed while the disk can still be written.
        expected = tr::encodeLinesExactly(QStringList(lines.begin(), lines.end()));
    }
    ASSERT_TRUE(disk.makeReadOnly()) << disk.error().toStdString();
    tr::Database db = tr::Database::open(folder + QStringLiteral("Tallyreel.mdb"), QString::fromLatin1(trtest::kKey));
    // The handle opens read-only on this disk, and the backup below must still succeed with it.
    ASSERT_TRUE(db.isReadOnly());
    tr::exchange::Backup_Competition(db, id, path);
    EXPECT_EQ(trtest::fileBytes(path), expected);
    // Reading the file back finds all 60 competitors inserted above.
    EXPECT_EQ(tr::exchange::fileContents(tr::exchange::readBackupFile(path)).competitors, 60);
}

} // namespace
