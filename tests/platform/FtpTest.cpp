// The FTP client against a throwaway pyftpdlib server on 127.0.0.1.
#include "platform/Ftp.h"

#include "LocalServers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// The account the server is started with and that connect() logs in as; the password is also
// searched for in every error text and in the server log, none of which may contain it.
const QString kUser = QStringLiteral("entries");
const QString kPassword = QStringLiteral("s3cret-pw");

// Each test gets a fresh temporary folder split into a "server" half, which the local FTP server
// serves, and a "local" half for the client's own files. It also gets a running server and a
// client aimed at that server's port.
class FtpClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        serverDir_ = dir_.path() + QStringLiteral("/server");
        localDir_ = dir_.path() + QStringLiteral("/local");
        QDir().mkpath(serverDir_);
        QDir().mkpath(localDir_);
        ASSERT_TRUE(server_.startFtp(serverDir_, kUser, kPassword)) << server_.error().toStdString();
        // The port is read from the server just started, so this must follow startFtp.
        ftp_.setPort(server_.port());
        // Both limits get the same roomy value so a slow machine does not turn a transfer into a
        // failure.
        ftp_.setTimeouts(trtest::kRoomyLimitMs, trtest::kRoomyLimitMs);
        // Binary mode, so the bytes from pattern() arrive unchanged and compare equal.
        ftp_.SetTransferBinary();
    }

    // Writes straight into the served folder, bypassing the client, so a test sets what the server
    // holds; the file is flushed and closed when f goes out of scope.
    void putOnServer(const QString &name, const QByteArray &bytes) {
        QFile f(serverDir_ + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing or unreadable file gives empty bytes, so a comparison with expected contents fails
    // instead of aborting the test.
    static QByteArray contents(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // With the default password the login succeeds; passing another one exercises a refused login.
    bool connect(const QString &password = kPassword) {
        return ftp_.OpenConnection(QStringLiteral("127.0.0.1"), kUser, password);
    }
    QString local(const char *name) const { return localDir_ + QLatin1Char('/') + QLatin1String(name); }

    QTemporaryDir dir_;
    QString serverDir_;
    QString localDir_;
    trtest::LocalServer server_;
    tr::Ftp ftp_;
};

// Byte i is i*7 mod 251, e.g. index 2 gives 14 and index 36 gives 252 mod 251 = 1, so the file
// holds the line-end and other control bytes a text transfer would rewrite.
QByteArray pattern(int size) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 7 % 251); // every byte value a text mode would touch
    return b;
}

// Progress comes once per 255-byte block: 600 bytes report 255, 510 and 600. 100 bytes report
// once. 510, an exact multiple, reports 510 twice: a final report arrives with no new bytes.
TEST_F(FtpClient, DownloadsWholeFileReportingProgressPerBlock) {
    using Steps = std::vector<std::pair<qint64, qint64>>;
    const struct {
        int size;
        Steps progress;
    } cases[] = {
        {600, {{255, 600}, {510, 600}, {600, 600}}},
        {100, {{100, 100}}},
        {510, {{255, 510}, {510, 510}, {510, 510}}},
    };
    // One connection serves all three cases in turn.
    ASSERT_TRUE(connect());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray bytes = pattern(c.size);
        putOnServer(QStringLiteral("f.csv"), bytes);
        // An older, longer copy must not keep its tail.
        QFile old(local("f.csv"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(2000, 'x'));
        old.close();
        Steps seen;
        // Replaced on every pass so each case records only its own steps.
        ftp_.setFileTransferProgress([&](qint64 cur, qint64 total) { seen.emplace_back(cur, total); });
        // The local destination comes first and the remote name second.
        EXPECT_TRUE(ftp_.FTPDownloadFile(local("f.csv"), QStringLiteral("f.csv"))) << ftp_.GetLastErrorMessage().toStdString();
        EXPECT_EQ(contents(local("f.csv")), bytes);
        EXPECT_EQ(seen, c.progress);
    }
}

// Neither a missing nor an empty remote file counts as a new failure. Each leaves no local file,
// and the last message stays the earlier one.
TEST_F(FtpClient, MissingOrEmptyRemoteFileFailsWithoutNewFailureOrLocalFile) {
    putOnServer(QStringLiteral("empty.csv"), QByteArray());
    ASSERT_TRUE(connect());
    // A failure made on purpose, so there is an earlier text and count to check are kept.
    ASSERT_FALSE(ftp_.SetFTPDirectory(QStringLiteral("/no-such-dir"))); // an earlier failure
    const QString earlier = ftp_.GetLastErrorMessage();
    const int failures = ftp_.recordedFailures();
    ASSERT_FALSE(earlier.isEmpty());
    for (const char *name : {"missing.csv", "empty.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ftp_.FTPDownloadFile(local(name), QLatin1String(name)));
        EXPECT_FALSE(QFile::exists(local(name)));
        EXPECT_EQ(ftp_.recordedFailures(), failures);
        EXPECT_EQ(ftp_.GetLastErrorMessage(), earlier);
    }
    // The size query tells the two apart: -1 for a missing file, 0 for an empty one.
    EXPECT_EQ(ftp_.GetFTPFileSize(QStringLiteral("missing.csv")), -1);
    EXPECT_EQ(ftp_.GetFTPFileSize(QStringLiteral("empty.csv")), 0);
}

TEST_F(FtpClient, DeletesRemoteFileAndReportsServerRefusal) {
    putOnServer(QStringLiteral("7.csv"), "data\n");
    ASSERT_TRUE(connect());
    EXPECT_TRUE(ftp_.SetFTPDirectory(QStringLiteral("/")));
    EXPECT_TRUE(ftp_.DeleteFTPFile(QStringLiteral("7.csv")));
    EXPECT_FALSE(QFile::exists(serverDir_ + QStringLiteral("/7.csv")));
    // Deleting it again: the server's own reply is the failure text.
    EXPECT_FALSE(ftp_.DeleteFTPFile(QStringLiteral("7.csv")));
    // The server's 550 reply is passed through as the message.
    EXPECT_TRUE(ftp_.GetLastErrorMessage().startsWith(QStringLiteral("550"))) << ftp_.GetLastErrorMessage().toStdString();
}

TEST_F(FtpClient, ConnectionFailuresRecordTheirTextWithoutThePassword) {
    // A refused login: the server's reply, as an extended error gives it.
    EXPECT_FALSE(connect(QStringLiteral("wrong-pw")));
    // A refused login leaves the client unconnected.
    EXPECT_FALSE(ftp_.isConnected());
    EXPECT_TRUE(ftp_.GetLastErrorMessage().startsWith(QStringLiteral("530"))) << ftp_.GetLastErrorMessage().toStdString();
    // Nothing to fetch then, and no text of its own over the connection's.
    const QString connectText = ftp_.GetLastErrorMessage();
    EXPECT_FALSE(ftp_.FTPDownloadFile(local("x.csv"), QStringLiteral("x.csv")));
    EXPECT_EQ(ftp_.GetLastErrorMessage(), connectText);
    EXPECT_FALSE(QFile::exists(local("x.csv")));

    // Nobody listening: the operation, our code and libcurl's message.
    tr::Ftp other;
    // A port with no listener, so the connect fails at once with libcurl's code 7.
    const trtest::ClosedPort closed;
    other.setPort(closed.port());
    other.setTimeouts(trtest::kRoomyLimitMs, trtest::kRoomyLimitMs);
    EXPECT_FALSE(other.OpenConnection(QStringLiteral("127.0.0.1"), kUser, kPassword));
    // libcurl's words for the result itself, not an earlier message of the transfer.
    EXPECT_EQ(other.GetLastErrorMessage(), QStringLiteral("InternetConnect error code: 7 Message: Couldn't connect to server"));
    // The password must appear in neither client's text nor in anything the server logged.
    for (const QString &text : {connectText, other.GetLastErrorMessage(), server_.log()})
        EXPECT_FALSE(text.contains(kPassword));
}

// The data mode is fixed when connecting. Active shows in the server log as EPRT, and passive only
// as EPSV after the next connect.
TEST_F(FtpClient, ModeChangeTakesEffectAtNextConnection) {
    putOnServer(QStringLiteral("a.csv"), "abc\n");
    ftp_.SetModeActive();
    ASSERT_TRUE(connect());
    // This switch is ignored until the next connect; the checks that follow show the download
    // still used EPRT.
    ftp_.SetModePassive(); // too late for this connection
    ASSERT_TRUE(ftp_.FTPDownloadFile(local("a.csv"), QStringLiteral("a.csv")));
    ASSERT_TRUE(server_.waitForLog(QStringLiteral("<- EPRT")));
    EXPECT_FALSE(server_.log().contains(QStringLiteral("<- EPSV")));
    ASSERT_TRUE(connect());
    ASSERT_TRUE(ftp_.FTPDownloadFile(local("a.csv"), QStringLiteral("a.csv")));
    EXPECT_TRUE(server_.waitForLog(QStringLiteral("<- EPSV")));
}

TEST_F(FtpClient, UploadsRenamesAndKeepsDirectories) {
    using Steps = std::vector<std::pair<qint64, qint64>>;
    const QByteArray bytes = pattern(600);
    QFile up(local("up.csv"));
    ASSERT_TRUE(up.open(QIODevice::WriteOnly));
    up.write(bytes);
    up.close();
    ASSERT_TRUE(connect());
    EXPECT_EQ(ftp_.GetFTPDirectory(), QStringLiteral("/"));

    Steps seen;
    ftp_.setFileTransferProgress([&](qint64 cur, qint64 total) { seen.emplace_back(cur, total); });
    // The local path has a leading blank and the remote name a trailing one, yet the file lands as
    // up.csv, so both names are trimmed first.
    EXPECT_TRUE(ftp_.FTPUploadFile(QStringLiteral(" ") + local("up.csv"), QStringLiteral("up.csv ")))
        << ftp_.GetLastErrorMessage().toStdString();
    EXPECT_EQ(contents(serverDir_ + QStringLiteral("/up.csv")), bytes);
    // Uploads report progress in the same 255-byte blocks as downloads.
    EXPECT_EQ(seen, (Steps{{255, 600}, {510, 600}, {600, 600}}));

    seen.clear();
    EXPECT_TRUE(ftp_.SimpleFTPPutFile(local("up.csv"), QStringLiteral("simple.csv")));
    EXPECT_EQ(contents(serverDir_ + QStringLiteral("/simple.csv")), bytes);
    // A longer stale copy, to show the simple get replaces the whole file rather than overwriting
    // its start.
    QFile longer(local("got.csv"));
    ASSERT_TRUE(longer.open(QIODevice::WriteOnly));
    longer.write(QByteArray(2000, 'x'));
    longer.close();
    EXPECT_TRUE(ftp_.SimpleFTPGetFile(local("got.csv"), QStringLiteral("simple.csv")));
    EXPECT_EQ(contents(local("got.csv")), bytes);
    EXPECT_TRUE(seen.empty()) << "the simple transfers report no progress";

    EXPECT_TRUE(ftp_.CreateFTPDirectory(QStringLiteral("sub")));
    EXPECT_TRUE(QFileInfo(serverDir_ + QStringLiteral("/sub")).isDir());
    // The new name may carry a subdirectory, which moves the file there.
    EXPECT_TRUE(ftp_.RenameFTPFile(QStringLiteral("simple.csv"), QStringLiteral("sub/moved.csv")));
    EXPECT_TRUE(QFile::exists(serverDir_ + QStringLiteral("/sub/moved.csv")));
    EXPECT_FALSE(QFile::exists(serverDir_ + QStringLiteral("/simple.csv")));
    EXPECT_TRUE(ftp_.SetFTPDirectory(QStringLiteral("sub")));
    EXPECT_EQ(ftp_.GetFTPDirectory(), QStringLiteral("/sub"));
    EXPECT_EQ(ftp_.GetFTPFileSize(QStringLiteral("moved.csv")), 600);
    EXPECT_TRUE(ftp_.SetFTPDirectory(QStringLiteral("..")));
    EXPECT_EQ(ftp_.GetFTPDirectory(), QStringLiteral("/"));
    // A directory with a file in it stays; an empty one goes.
    EXPECT_FALSE(ftp_.RemoveFTPDirectory(QStringLiteral("sub")));
    EXPECT_TRUE(ftp_.GetLastErrorMessage().startsWith(QStringLiteral("550"))) << ftp_.GetLastErrorMessage().toStdString();
    EXPECT_TRUE(ftp_.DeleteFTPFile(QStringLiteral("sub/moved.csv")));
    EXPECT_TRUE(ftp_.RemoveFTPDirectory(QStringLiteral("sub")));
    EXPECT_FALSE(QFileInfo::exists(serverDir_ + QStringLiteral("/sub")));
    ftp_.CloseConnection();
    // Closing clears the remembered remote directory.
    EXPECT_TRUE(ftp_.GetFTPDirectory().isEmpty());
}

// Every case must fail, add exactly one to recordedFailures and start its message either with the
// server's reply code or with the operation name, libcurl's code (26 is a read error) and its
// message.
TEST_F(FtpClient, FailuresOfEachOperationNameItOrGiveTheServersReply) {
    putOnServer(QStringLiteral("there.csv"), "x");
    ASSERT_TRUE(QDir().mkpath(serverDir_ + QStringLiteral("/dir")));
    ASSERT_TRUE(connect());
    const struct {
        const char *what;
        std::function<bool()> run;
        const char *start;
    } cases[] = {
        {"get missing", [&] { return ftp_.SimpleFTPGetFile(local("m.csv"), QStringLiteral("missing.csv")); }, "550"},
        {"upload unreadable", [&] { return ftp_.FTPUploadFile(local("none.csv"), QStringLiteral("n.csv")); },
         "FtpOpenFile:PutFile error code: 26 Message: Unable to read "},
        {"put unreadable", [&] { return ftp_.SimpleFTPPutFile(local("none.csv"), QStringLiteral("n.csv")); },
         "SimpleFtpPutFile error code: 26 Message: Unable to read "},
        {"put into a missing folder", [&] { return ftp_.FTPUploadFile(local("src.csv"), QStringLiteral("no/n.csv")); },
         "550"},
        {"rename missing", [&] { return ftp_.RenameFTPFile(QStringLiteral("missing.csv"), QStringLiteral("b.csv")); },
         "550"},
        {"create existing", [&] { return ftp_.CreateFTPDirectory(QStringLiteral("dir")); }, "550"},
        {"remove missing", [&] { return ftp_.RemoveFTPDirectory(QStringLiteral("nodir")); }, "550"},
    };
    // Made after the cases are listed but before any runs; the lambdas capture by reference and
    // run only in the loop.
    QFile src(local("src.csv"));
    ASSERT_TRUE(src.open(QIODevice::WriteOnly));
    src.write("abc");
    src.close();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int failures = ftp_.recordedFailures();
        EXPECT_FALSE(c.run());
        EXPECT_EQ(ftp_.recordedFailures(), failures + 1);
        EXPECT_TRUE(ftp_.GetLastErrorMessage().startsWith(QLatin1String(c.start)))
            << ftp_.GetLastErrorMessage().toStdString();
    }
    // The failed get leaves no local file behind, and none of the failures touched the file
    // already on the server.
    EXPECT_FALSE(QFile::exists(local("m.csv")));
    EXPECT_TRUE(QFile::exists(serverDir_ + QStringLiteral("/there.csv")));
}

// A blank in the name matches any one character. "my file.csv" finds my_file.csv, but "my
// file.csv" is one character longer and finds nothing. A literal "?" is not a wildcard:
// "two?words.csv" gives -1.
TEST_F(FtpClient, SizeQueryTakesEachBlankForAnyOneCharacter) {
    putOnServer(QStringLiteral("my_file.csv"), QByteArray(10, 'a'));
    putOnServer(QStringLiteral("two words.csv"), QByteArray(5, 'b'));
    ASSERT_TRUE(connect());
    const struct {
        const char *name;
        qint64 size;
    } cases[] = {
        {"my file.csv", 10}, {"my_file.csv", 10}, {"two words.csv", 5}, {"two?words.csv", -1},
        {"no file.csv", -1}, {"my  file.csv", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ftp_.GetFTPFileSize(QLatin1String(c.name)), c.size) << c.name;
}

// Without a connection, close does nothing and a delete fails. No message is set and no failure is
// recorded.
TEST(FtpClientOffline, CloseWithoutConnectionIsHarmless) {
    tr::Ftp ftp;
    ftp.CloseConnection();
    EXPECT_FALSE(ftp.isConnected());
    EXPECT_TRUE(ftp.GetLastErrorMessage().isEmpty());
    EXPECT_FALSE(ftp.DeleteFTPFile(QStringLiteral("a.csv")));
    EXPECT_EQ(ftp.recordedFailures(), 0);
}

} // namespace
