// The failure log in a real folder: what it keeps, how it stays small, what
// it never holds, and that it never stops the program.
#include "SmallDisk.h"
#include "TestDb.h"

#include "platform/CheckedFile.h"
#include "platform/Database.h"
#include "platform/FailureLog.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/ReportFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include <unistd.h>

using tr::FailureContext;

namespace {

// Returns the file's text decoded as UTF-8, or the marker "<missing>" when it can't be opened, so
// a check for words in the log fails with a visible reason instead of against an empty string.
QString readText(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

// Names of every entry in the folder, hidden ones included, sorted by name, so comparing with a
// fixed list also catches any stray file the log leaves behind, such as a temporary or a third
// rotated copy.
QStringList filesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Each test gets a fresh temporary folder with the failure log installed in it and no secrets to
// mask.
class FailureLog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The trailing slash matters: logPath appends the file name straight onto this folder.
        folder_ = dir_.path() + QLatin1Char('/');
        tr::installFailureLog(folder_, {});
    }
    // No later test writes into a folder that is gone.
    void TearDown() override { tr::installFailureLog(QString(), {}); }

    QString logPath() const { return folder_ + QStringLiteral("Tallyreel.log"); }

    QTemporaryDir dir_;
    QString folder_;
};

} // namespace

TEST_F(FailureLog, EachEntryKeepsTheCauseWithTheOperationCompetitionAndEvent) {
    // The log's path is the installed folder plus its fixed file name.
    EXPECT_EQ(tr::failureLogPath(), logPath());
    // The event name holds letters outside ASCII to show they reach the file intact, and DbError's
    // number shows up as "(engine code 5)".
    tr::logFailure({QStringLiteral("Save marks"), 3, QStringLiteral("Łucja & Ó Súilleabháin")},
                   tr::DbError(QStringLiteral("database is locked"), 5));
    // A text of several lines, no competition or event known, no exception at all.
    tr::logFailure({QStringLiteral("Open event"), 0, QString()},
                   std::runtime_error("first line\r\nsecond line"));
    // A cause given as plain text is written as it stands, with no type name before it.
    tr::logFailure({QStringLiteral("Print"), 0, QString()}, QStringLiteral("unknown exception"));

    const QString text = readText(logPath());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5) << text.toStdString(); // four lines and the empty rest after the last CR LF
    // Every entry opens with a local date and time to the second, then " | ".
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\| "));
    EXPECT_TRUE(stamp.match(lines[0]).hasMatch()) << lines[0].toStdString();
    // The type name of the exception comes before its text.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" | Save marks | competition 3 | event Łucja & Ó Súilleabháin | "
                                                 "tr::DbError: database is locked (engine code 5)")))
        << lines[0].toStdString();
    // A competition of 0 and an empty event are left out of the entry, not written as empty
    // fields.
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" | Open event | std::runtime_error: first line")))
        << lines[1].toStdString();
    // A cause's later lines take no stamp and are indented by four spaces, so a reader tells a
    // continuation from a new entry; the CR LF inside the text does not split it into two entries.
    EXPECT_EQ(lines[2], QStringLiteral("    second line"));
    EXPECT_TRUE(stamp.match(lines[3]).hasMatch());
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(" | Print | unknown exception"))) << lines[3].toStdString();
    EXPECT_EQ(lines[4], QString());
}

// Whether the log rotates depends on its size before the write plus the new entry. An entry of a
// few dozen bytes fits in 1000 bytes of room but not in 10.
TEST_F(FailureLog, AtOneMegabyteTheLogMovesToDotOneAndTheOlderOneIsDropped) {
    const QString older = logPath() + QStringLiteral(".1");
    const FailureContext where{QStringLiteral("Save marks"), 1, QStringLiteral("U12")};
    const std::runtime_error e("disk I/O error");
    const struct {
        const char *what;
        qint64 logSize;  // the log before the write
        bool rotates;
    } cases[] = {
        {"room left", tr::kFailureLogLimit - 1000, false},
        {"one entry too many", tr::kFailureLogLimit - 10, true},
        {"already at the limit", tr::kFailureLogLimit, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(logPath());
        QFile::remove(older);
        {
            QFile log(logPath());
            ASSERT_TRUE(log.open(QIODevice::WriteOnly));
            log.write(QByteArray(c.logSize, 'x'));
            QFile old(older);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the oldest entries");
        }
        tr::logFailure(where, e);
        // Exactly two files remain in every case: the earlier ".1" is replaced, never moved on to
        // a third name.
        EXPECT_EQ(filesIn(folder_), QStringList({"Tallyreel.log", "Tallyreel.log.1"}));
        if (c.rotates) {
            // The whole old log moved to ".1" unchanged, so its size is exactly the filler
            // written.
            EXPECT_EQ(QFileInfo(older).size(), c.logSize);
            EXPECT_TRUE(readText(logPath()).contains(QStringLiteral("disk I/O error")));
            // The entry's own text has no 'x', so any 'x' here would mean filler stayed behind in
            // the new log.
            EXPECT_FALSE(readText(logPath()).contains(QLatin1Char('x')));
        } else {
            EXPECT_EQ(readText(older), QStringLiteral("the oldest entries"));
            EXPECT_GT(QFileInfo(logPath()).size(), c.logSize);
        }
    }

    // Written on and on, it never passes the limit and leaves two files only.
    QFile::remove(logPath());
    QFile::remove(older);
    // An entry of more than 10000 bytes, written 250 times, adds up to over 2.5 MB. Checking after
    // every write shows the size never goes past the limit at any point, across every rotation.
    const std::runtime_error big(std::string(10000, 'y'));
    for (int i = 0; i < 250; ++i) {
        tr::logFailure(where, big);
        ASSERT_LE(QFileInfo(logPath()).size(), tr::kFailureLogLimit);
    }
    EXPECT_EQ(filesIn(folder_), QStringList({"Tallyreel.log", "Tallyreel.log.1"}));
}

TEST_F(FailureLog, ARegisteredSecretNeverReachesTheFile) {
    const QString key = QStringLiteral("qx7vlwt3ke");
    const QString ftp = QStringLiteral("Pässwörd & x7v");
    const QString inner = QStringLiteral("wörd"); // inside the FTP password: masking it first would leave the rest
    tr::installFailureLog(folder_, {key, QString(), inner, ftp});
    // In every field an entry has.
    tr::logFailure({QStringLiteral("Open with ") + key, 2, ftp},
                   tr::DbError(QStringLiteral("file is not a database (key ") + key + QStringLiteral(", ftp ") +
                               ftp + QStringLiteral(")")));
    tr::logFailure({QStringLiteral("Download"), 0, QString()}, QStringLiteral("login as user:") + ftp + inner);
    const QString text = readText(logPath());
    // "x7v" sits inside both the key and the FTP password, and "Pä" starts the password: no piece
    // of any secret may survive.
    for (const QString &secret : {key, ftp, inner, QStringLiteral("Pä"), QStringLiteral("x7v")})
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString() << " in " << text.toStdString();
    // Each masked secret becomes three asterisks, whatever its length.
    EXPECT_TRUE(text.contains(QStringLiteral("file is not a database (key ***, ftp ***)"))) << text.toStdString();
    // The password and the inner secret that follows it each become "***", so six asterisks in a
    // row.
    EXPECT_TRUE(text.contains(QStringLiteral("login as user:******"))) << text.toStdString();
}

TEST_F(FailureLog, AFolderThatCantBeWrittenIsIgnoredAndTheNextWriteWorks) {
    const FailureContext where{QStringLiteral("Save marks"), 1, QStringLiteral("U12")};
    const std::runtime_error e("write failed");

    // No folder at all.
    tr::installFailureLog(folder_ + QStringLiteral("gone/"), {});
    // A missing folder is not created, and the failure is swallowed.
    EXPECT_NO_THROW(tr::logFailure(where, e));
    EXPECT_TRUE(filesIn(folder_).isEmpty());

    // The log's name taken by a folder.
    tr::installFailureLog(folder_, {});
    // A folder with the log's name makes opening the log fail.
    ASSERT_TRUE(QDir(folder_).mkdir(QStringLiteral("Tallyreel.log")));
    EXPECT_NO_THROW(tr::logFailure(where, e));
    ASSERT_TRUE(QDir(folder_).rmdir(QStringLiteral("Tallyreel.log")));

    // A folder closed to writing, looked at as nobody when we are the superuser.
    ASSERT_TRUE(QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                   QFile::ExeOther));
    // The superuser ignores file modes, so as root the test switches its effective user to 65534.
    // The folder's modes then apply: others may read and enter it, but not write.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(seteuid(65534), 0);
    } else {
        // Without root, taking the owner's write right away is enough.
        ASSERT_TRUE(QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner));
    }
    EXPECT_NO_THROW(tr::logFailure(where, e));
    if (root) {
        ASSERT_EQ(seteuid(0), 0);
    }
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // None of the three failures left a file behind.
    EXPECT_TRUE(filesIn(folder_).isEmpty());

    // A full disk.
    trtest::SmallDisk disk(64 * 1024);
    ASSERT_TRUE(disk.mounted()) << disk.error().toStdString();
    // The small disk is filled completely, so creating even an empty file then writing fails.
    ASSERT_TRUE(disk.leaveFree(0)) << disk.error().toStdString();
    tr::installFailureLog(disk.path(), {});
    EXPECT_NO_THROW(tr::logFailure(where, e));
    EXPECT_FALSE(QFileInfo::exists(disk.path() + QStringLiteral("Tallyreel.log"))) << "a log holding nothing is left";
    // Room for the start of an entry only: it is left out whole.
    const QByteArray earlier(4090, 'k');
    // Room is made only long enough to write 4090 bytes of earlier entries; the disk is then
    // filled again.
    ASSERT_TRUE(disk.leaveFree(8192)) << disk.error().toStdString();
    {
        QFile f(disk.path() + QStringLiteral("Tallyreel.log"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    ASSERT_TRUE(disk.leaveFree(0)) << disk.error().toStdString();
    EXPECT_NO_THROW(tr::logFailure(where, e));
    EXPECT_EQ(trtest::fileBytes(disk.path() + QStringLiteral("Tallyreel.log")), earlier);

    // Nothing of it stays: the next failure is logged.
    tr::installFailureLog(folder_, {});
    tr::logFailure(where, e);
    EXPECT_TRUE(readText(logPath()).contains(QStringLiteral("write failed")));
}

// A log that is a link, like the lock file, is refused: nothing is written
// through it, to a file that exists or to one it would create.
TEST_F(FailureLog, ALogThatIsALinkIsNotWrittenThrough) {
    const FailureContext where{QStringLiteral("Save marks"), 1, QStringLiteral("U12")};
    // A name with letters outside ASCII, so following the link is not hidden by a failure to
    // encode its path.
    const QString elsewhere = folder_ + QStringLiteral("Łucja & Ó Súilleabháin.txt");
    {
        QFile f(elsewhere);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Full: a log that followed its link would move it aside first.
        f.write(QByteArray(tr::kFailureLogLimit, 'k'));
    }
    const QString gone = folder_ + QStringLiteral("not-there.txt");
    // One link points to a full file that exists, the other to nothing.
    for (const QString &target : {elsewhere, gone}) {
        SCOPED_TRACE(target.toStdString());
        QFile::remove(logPath());
        ASSERT_TRUE(QFile::link(target, logPath()));
        EXPECT_NO_THROW(tr::logFailure(where, std::runtime_error("write failed")));
        // The log also did not replace the link with a file of its own.
        EXPECT_TRUE(QFileInfo(logPath()).isSymLink());
    }
    // The full target was neither appended to nor moved aside to ".1".
    EXPECT_EQ(QFileInfo(elsewhere).size(), tr::kFailureLogLimit);
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_FALSE(QFile::exists(logPath() + QStringLiteral(".1")));

    // Once a plain file is back, entries go into it.
    QFile::remove(logPath());
    tr::logFailure(where, std::runtime_error("write failed"));
    EXPECT_TRUE(readText(logPath()).contains(QStringLiteral("write failed")));
}

TEST_F(FailureLog, ReportFailureShowsTheWindowsOwnMessageAndLogsTheCause) {
    // Collects the message boxes that reportFailure shows while it is in scope, so the test can
    // read their text, title, icon and buttons.
    tr::gui::ScriptedMessages boxes;
    const QString shown = QString::fromLatin1(tr::gui::kUpdateErrorText);
    const QString title = QString::fromLatin1(tr::gui::kValidationErrorTitle);
    const FailureContext where{QStringLiteral("Scrutineer dance"), 4, QStringLiteral("A & B")};

    tr::gui::reportFailure(nullptr, where,
                           tr::FileWriteError(QStringLiteral("/data/Compare/U12 Fling.cmp"),
                                              QStringLiteral("No space left on device")),
                           shown, title, tr::gui::Icon::Exclamation);
    // The short form takes only a context and the text to show: its box is titled "Tallyreel" with
    // no icon.
    tr::gui::reportFailure(nullptr, {QStringLiteral("Print sheet"), 4, QString()}, QStringLiteral("Printing failed"));

    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, shown);
    EXPECT_EQ(boxes.shown()[0].title, title);
    EXPECT_EQ(boxes.shown()[0].icon, tr::gui::Icon::Exclamation);
    EXPECT_EQ(boxes.shown()[0].buttons, tr::gui::Buttons::Ok);
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Printing failed"));
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Tallyreel"));
    EXPECT_EQ(boxes.shown()[1].icon, tr::gui::Icon::None);

    const QString text = readText(logPath());
    // The FileWriteError's full text is logged: its message, then the path in parentheses.
    EXPECT_TRUE(text.contains(QStringLiteral(" | Scrutineer dance | competition 4 | event A & B | tr::FileWriteError: "
                                             "Unable to write /data/Compare/U12 Fling.cmp: No space left on device "
                                             "(/data/Compare/U12 Fling.cmp)")))
        << text.toStdString();
    // With no cause given, the log records "unknown exception" rather than the box's text.
    EXPECT_TRUE(text.contains(QStringLiteral(" | Print sheet | competition 4 | unknown exception"))) << text.toStdString();
    EXPECT_FALSE(text.contains(shown)); // the log holds the cause, not the box's words
}
