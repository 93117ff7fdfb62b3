// The FTP client against a throwaway pyftpdlib server on 127.0.0.1.
#include "platform/Ftp.h"

#include "LocalServers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

const QString kUser = QStringLiteral("entries");
const QString kPassword = QStringLiteral("s3cret-pw");

class FtpClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        serverDir_ = dir_.path() + QStringLiteral("/server");
        localDir_ = dir_.path() + QStringLiteral("/local");
        QDir().mkpath(serverDir_);
        QDir().mkpath(localDir_);
        if (!server_.startFtp(serverDir_, kUser, kPassword))
            GTEST_SKIP() << server_.error().toStdString();
        ftp_.setPort(server_.port());
        ftp_.setTimeouts(5000, 10000);
        ftp_.SetTransferBinary();
    }

    void putOnServer(const QString &name, const QByteArray &bytes) {
        QFile f(serverDir_ + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray contents(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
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

QByteArray pattern(int size) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 7 % 251); // every byte value a text mode would touch
    return b;
}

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
        ftp_.setFileTransferProgress([&](qint64 cur, qint64 total) { seen.emplace_back(cur, total); });
        EXPECT_TRUE(ftp_.FTPDownloadFile(local("f.csv"), QStringLiteral("f.csv"))) << ftp_.GetLastErrorMessage().toStdString();
        EXPECT_EQ(contents(local("f.csv")), bytes);
        EXPECT_EQ(seen, c.progress);
    }
}

TEST_F(FtpClient, MissingOrEmptyRemoteFileFailsWithoutNewFailureOrLocalFile) {
    putOnServer(QStringLiteral("empty.csv"), QByteArray());
    ASSERT_TRUE(connect());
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
    EXPECT_TRUE(ftp_.GetLastErrorMessage().startsWith(QStringLiteral("550"))) << ftp_.GetLastErrorMessage().toStdString();
}

TEST_F(FtpClient, ConnectionFailuresRecordTheirTextWithoutThePassword) {
    // A refused login: the server's reply, as an extended error gives it.
    EXPECT_FALSE(connect(QStringLiteral("wrong-pw")));
    EXPECT_FALSE(ftp_.isConnected());
    EXPECT_TRUE(ftp_.GetLastErrorMessage().startsWith(QStringLiteral("530"))) << ftp_.GetLastErrorMessage().toStdString();
    // Nothing to fetch then, and no text of its own over the connection's.
    const QString connectText = ftp_.GetLastErrorMessage();
    EXPECT_FALSE(ftp_.FTPDownloadFile(local("x.csv"), QStringLiteral("x.csv")));
    EXPECT_EQ(ftp_.GetLastErrorMessage(), connectText);
    EXPECT_FALSE(QFile::exists(local("x.csv")));

    // Nobody listening: the operation, our code and libcurl's message.
    tr::Ftp other;
    other.setPort(trtest::freePort());
    other.setTimeouts(2000, 2000);
    EXPECT_FALSE(other.OpenConnection(QStringLiteral("127.0.0.1"), kUser, kPassword));
    EXPECT_TRUE(other.GetLastErrorMessage().startsWith(QStringLiteral("InternetConnect error code: 7 Message: ")))
        << other.GetLastErrorMessage().toStdString();
    for (const QString &text : {connectText, other.GetLastErrorMessage(), server_.log()})
        EXPECT_FALSE(text.contains(kPassword));
}

TEST_F(FtpClient, ModeChangeTakesEffectAtNextConnection) {
    putOnServer(QStringLiteral("a.csv"), "abc\n");
    ftp_.SetModeActive();
    ASSERT_TRUE(connect());
    ftp_.SetModePassive(); // too late for this connection
    ASSERT_TRUE(ftp_.FTPDownloadFile(local("a.csv"), QStringLiteral("a.csv")));
    ASSERT_TRUE(server_.waitForLog(QStringLiteral("<- EPRT")));
    EXPECT_FALSE(server_.log().contains(QStringLiteral("<- EPSV")));
    ASSERT_TRUE(connect());
    ASSERT_TRUE(ftp_.FTPDownloadFile(local("a.csv"), QStringLiteral("a.csv")));
    EXPECT_TRUE(server_.waitForLog(QStringLiteral("<- EPSV")));
}

TEST(FtpClientOffline, CloseWithoutConnectionIsHarmless) {
    tr::Ftp ftp;
    ftp.CloseConnection();
    EXPECT_FALSE(ftp.isConnected());
    EXPECT_TRUE(ftp.GetLastErrorMessage().isEmpty());
    EXPECT_FALSE(ftp.DeleteFTPFile(QStringLiteral("a.csv")));
    EXPECT_EQ(ftp.recordedFailures(), 0);
}

} // namespace
