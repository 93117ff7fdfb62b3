#pragma once
// A small FTP client over libcurl: log in, directories (current, change,
// create, remove), size test, whole-file and block-wise transfers both ways,
// rename and delete.
// Operations report failure through their results and never throw; the text
// of the last recorded failure is kept for the caller to show. The password
// is handed to libcurl only, never put into a URL, a log or a failure text.

#include <QString>

#include <atomic>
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
    // True when the last recorded failure was this computer's: a local file
    // that could not be written (a full disk, a folder without rights).
    bool lastFailureWasLocal() const { return localFailure_; }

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
    // (recorded as "FtpFindFirstFile"). A blank in the name matches any one
    // character, so "my file.csv" also finds "my_file.csv"; the first name of
    // the directory's listing that matches is taken.
    qint64 GetFTPFileSize(const QString &remote);
    // Fetches the whole remote file into `local`, replacing an older copy only
    // when the transfer is complete and the file is on disk. False (and no
    // local file written) when not connected, the remote file is missing or
    // empty, the transfer fails ("FtpOpenFile:GetFile", "InternetReadFile")
    // or the local file can't be written whole (the failure names the file
    // and the cause, a full disk for instance).
    bool FTPDownloadFile(const QString &local, const QString &remote);
    // Records "DeleteFTPFile" on failure.
    bool DeleteFTPFile(const QString &remote);

    // The whole local file to the remote name in one go, replacing a remote
    // file of that name. Records "SimpleFtpPutFile" on failure.
    bool SimpleFTPPutFile(const QString &local, const QString &remote);
    // The whole remote file to the local name in one go; an existing local
    // file is replaced only by a complete copy. Records "SimpleFtpGetFile".
    bool SimpleFTPGetFile(const QString &local, const QString &remote);
    // The local file sent in 255-byte blocks with progress reports, as the
    // download does. Names are trimmed; an empty one gives false with nothing
    // recorded. Records "FtpOpenFile:PutFile" when the remote file can't be
    // written or the local one read, "InternetWriteFile" when the transfer
    // breaks off.
    bool FTPUploadFile(const QString &local, const QString &remote);
    // Records "RenameFTPFile" on failure.
    bool RenameFTPFile(const QString &existing, const QString &newName);
    // Record "CreateFTPDirectory" and "RemoveFTPDirectory" on failure.
    bool CreateFTPDirectory(const QString &directory);
    bool RemoveFTPDirectory(const QString &directory);
    // The remote directory relative names are taken in; empty when not
    // connected.
    QString GetFTPDirectory() const;

    void SetTransferBinary() { binary_ = true; }
    // Read by OpenConnection only: a change applies at the next connection.
    void SetModeActive() { passive_ = false; }
    void SetModePassive() { passive_ = true; }
    bool transferBinary() const { return binary_; }

    // The server's port (0: the FTP default, 21) and the time limits every
    // operation runs under, so a silent server can't hold the caller for ever.
    void setPort(int port) { port_ = port; }
    void setTimeouts(int connectMs, int operationMs);

    // Downloads of remote files larger than this (0: no limit) are refused
    // before anything local is touched ("FtpOpenFile:GetFile", code 63).
    void setMaxFileSize(qint64 bytes) { maxFileSize_ = bytes; }
    // While set, the operation under way stops as soon as libcurl next asks
    // (at least once a second, also while waiting for a silent server) and
    // fails with "Cancelled"; nothing local is replaced. The flag is read
    // from the thread the operation runs in.
    void setCancelFlag(const std::atomic<bool> *flag) { cancel_ = flag; }
    // True when the last failure was a cancel.
    bool cancelled() const { return cancelled_; }

    // Raised during a transfer after every 255-byte block with the bytes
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
    bool usableName(const QString &name) const;
    bool simpleCommand(const char *operation, const QByteArrayList &commands);
    QString matchRemoteName(const QString &remote);
    bool download(const char *openOperation, const QString &local, const QString &remote, bool blocks);
    bool upload(const char *openOperation, const char *writeOperation, const QString &local, const QString &remote,
                bool blocks);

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
    bool localFailure_ = false;
    qint64 maxFileSize_ = 0;
    const std::atomic<bool> *cancel_ = nullptr;
    bool cancelled_ = false;
    ProgressHandler progress_;
};

} // namespace tr
