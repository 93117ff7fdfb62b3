#pragma once
// A small FTP client over libcurl with the operations the online entries
// download needs: log in, change directory, size test, download, delete.
// Operations report failure through their results and never throw; the text
// of the last recorded failure is kept for the caller to show. The password
// is handed to libcurl only, never put into a URL, a log or a failure text.

#include <QString>

#include <functional>

namespace tr {

class Ftp {
public:
    Ftp();
    ~Ftp();
    Ftp(const Ftp &) = delete;
    Ftp &operator=(const Ftp &) = delete;

    // The text of the last recorded failure: the operation, " error code: ",
    // the code, " Message: " and libcurl's message; or, when the server
    // refused the command, the server's reply line alone. Successful
    // operations leave it as it was.
    QString GetLastErrorMessage() const { return lastError_; }
    // How many failures have been recorded, so a caller can tell whether an
    // operation recorded one of its own.
    int recordedFailures() const { return failures_; }

    // Connects and logs in (a connection already held is closed first).
    // Records "InternetConnect" on failure.
    bool OpenConnection(const QString &server, const QString &user, const QString &password);
    // Logs out and forgets the connection; harmless when not connected.
    void CloseConnection();
    bool isConnected() const { return connected_; }

    // The remote directory later relative names are taken in. Records
    // "FtpSetCurrentDirectory" when the server has no such directory.
    bool SetFTPDirectory(const QString &directory);
    // Size in bytes; -1 when there is no such file, -2 on any other failure
    // (recorded as "FtpFindFirstFile").
    qint64 GetFTPFileSize(const QString &remote);
    // Fetches the whole remote file into `local`, replacing an older copy only
    // when the transfer is complete. False (and no local file written) when
    // not connected, the remote file is missing or empty, or the transfer
    // fails ("FtpOpenFile:GetFile", "InternetReadFile").
    bool FTPDownloadFile(const QString &local, const QString &remote);
    // Records "DeleteFTPFile" on failure.
    bool DeleteFTPFile(const QString &remote);

    void SetTransferASCII() { binary_ = false; }
    void SetTransferBinary() { binary_ = true; }
    // Read by OpenConnection only: a change applies at the next connection.
    void SetModeActive() { passive_ = false; }
    void SetModePassive() { passive_ = true; }
    bool transferBinary() const { return binary_; }

    // The server's port (0: the FTP default, 21) and the time limits every
    // operation runs under, so a silent server can't hold the caller for ever.
    void setPort(int port) { port_ = port; }
    void setTimeouts(int connectMs, int operationMs);

    // Raised during a download after every 255-byte block with the bytes
    // received so far and the file's size, and once more at the end with
    // (size, size).
    using ProgressHandler = std::function<void(qint64 current, qint64 total)>;
    void setFileTransferProgress(ProgressHandler handler) { progress_ = std::move(handler); }

private:
    struct Request;
    void recordFailure(const char *operation, int code, const QString &detail);
    void recordFailure(const char *operation, int code, const Request &request);
    QString remotePath(const QString &name) const;
    QByteArray urlFor(const QString &path, bool directory) const;
    int perform(Request &request);

    void *curl_ = nullptr; // CURL*, alive while connected
    bool connected_ = false;
    bool binary_ = false;
    bool passive_ = false;
    int port_ = 0;
    int connectTimeoutMs_ = 15000;
    int operationTimeoutMs_ = 30000;
    QString host_;
    QString directory_; // empty: the login directory
    QString lastError_;
    int failures_ = 0;
    ProgressHandler progress_;
};

} // namespace tr
