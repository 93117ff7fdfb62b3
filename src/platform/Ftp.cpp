/*
 * Runs FTP operations over one reused libcurl easy handle, each as a Request passed through
 * perform, which points libcurl's write, read, progress and debug callbacks at that Request.
 * OpenConnection must succeed first: it logs in with an empty request, records the server's
 * starting directory, and sets connected_, which the other public calls check. remotePath resolves
 * names against directory_, which SetFTPDirectory changes. Every failure goes through
 * recordFailure, which counts it in failures_ and builds lastError_ from the server's refusal line
 * or libcurl's message. Downloads write into a CheckedFile that is committed only after the whole
 * transfer checks out.
 */
#include "platform/Ftp.h"

#include "platform/CheckedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <cctype>
#include <mutex>

namespace tr {

namespace {

// Transfers count in blocks of this size for their progress reports.
constexpr qint64 kBlock = 255;

// curl_ is held untyped; this casts it back to the easy handle libcurl expects.
CURL *handle(void *p) { return static_cast<CURL *>(p); }

void ensureCurlGlobal() {
    // curl_global_init must run once before any other libcurl call and is not thread-safe;
    // call_once makes every Ftp constructed, on any thread, run it exactly once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Catches C0 controls and DEL; a CR or LF inside a name, user or password would end an FTP command
// line early and start another.
bool hasControlCharacters(const QString &text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// A remote path as a URL path. libcurl decodes it and walks the directories
// one CWD at a time; "%2F" first makes the path absolute.
QByteArray encodePath(const QString &path, bool directory) {
    // Example: "/pub/a b/x.txt" as a file gives "/%2Fpub/a%20b/x.txt"; "in/x" gives "/in/x";
    // "/pub" as a directory gives "/%2Fpub/"; an empty path gives "/". Empty parts are dropped, so
    // "a//b" becomes "a/b".
    QByteArray out = "/";
    QString rest = path;
    if (rest.startsWith(QLatin1Char('/'))) {
        out += "%2F";
        rest.remove(0, 1);
    }
    QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QByteArrayList encoded;
    for (const QString &p : parts)
        encoded << QUrl::toPercentEncoding(p);
    out += encoded.join('/');
    if (directory && !encoded.isEmpty())
        out += '/';
    return out;
}

} // namespace

// One operation's options and what came back.
struct Ftp::Request {
    QByteArray url;
    // True by default, so an operation transfers nothing unless the caller clears it, as
    // downloads, uploads and listings do.
    bool nobody = true;
    bool binary = true;
    bool upload = false;
    bool listOnly = false;
    // Raw commands libcurl sends after logging in and before any transfer.
    QByteArrayList quote;
    // Download target and counters.
    CheckedFile *file = nullptr;
    // The size that progress counts against; also the total reported per block.
    qint64 expected = 0;
    qint64 received = 0;
    qint64 limit = 0; // 0: none
    bool writeFailed = false;
    bool tooLarge = false;
    // Upload source and counter.
    QFile *source = nullptr;
    qint64 sent = 0;
    bool readFailed = false;
    // A directory listing.
    QByteArray *listing = nullptr;
    const ProgressHandler *progress = nullptr;
    // Set by perform from cancel_ before each run.
    const std::atomic<bool> *cancel = nullptr;
    // The server's last reply line during this operation.
    QByteArray lastReply;
    QByteArray partialReply;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // One report per full block, as a block-wise transfer would give them.
    void reportBlocks(qint64 before, qint64 now) const {
        if (!progress || !*progress)
            return;
        // Example with expected 600: lastFull is 510; a write taking received from 0 to 300
        // reports 255, the next from 300 to 600 reports 510 only. The remainder is reported by the
        // caller once the transfer ends. An expected below 255 reports nothing here.
        const qint64 lastFull = (expected / kBlock) * kBlock;
        for (qint64 mark = (before / kBlock + 1) * kBlock; mark <= now && mark <= lastFull; mark += kBlock)
            (*progress)(mark, expected);
    }

    static size_t write(char *data, size_t size, size_t count, void *user) {
        auto *r = static_cast<Request *>(user);
        const qint64 n = qint64(size * count);
        // Listings are kept whole, with no size limit or progress.
        if (r->listing) {
            r->listing->append(data, qsizetype(n));
            return size * count;
        }
        // Without a transfer libcurl passes the file's facts here as header text.
        if (r->nobody)
            return size * count;
        // A server sending more than it announced, or more than we take, is cut off.
        if (r->limit > 0 && r->received + n > r->limit) {
            r->tooLarge = true;
            // Returning fewer bytes than given makes libcurl stop the transfer with a write error.
            return 0;
        }
        if (!r->file || !r->file->write(data, n)) {
            r->writeFailed = true;
            return 0;
        }
        const qint64 before = r->received;
        r->received += n;
        r->reportBlocks(before, r->received);
        return size * count;
    }

    static size_t read(char *buffer, size_t size, size_t count, void *user) {
        auto *r = static_cast<Request *>(user);
        // A missing source counts as a read failure. A read of 0 bytes at the end of the file
        // tells libcurl the upload is complete.
        const qint64 got = r->source ? r->source->read(buffer, qint64(size * count)) : -1;
        if (got < 0) {
            r->readFailed = true;
            // perform then returns CURLE_ABORTED_BY_CALLBACK, the same code a cancel gives;
            // perform tells the two apart by the cancel flag.
            return CURL_READFUNC_ABORT;
        }
        const qint64 before = r->sent;
        r->sent += got;
        r->reportBlocks(before, r->sent);
        return size_t(got);
    }

    // Asked by libcurl at least once a second, also while nothing arrives.
    static int xferinfo(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        const auto *r = static_cast<const Request *>(user);
        // A nonzero return aborts the transfer; this is the only way cancel_ stops a running
        // operation.
        return r->cancel && r->cancel->load() ? 1 : 0;
    }

    // Only the server's replies are kept; what we send (the password among
    // it) is never looked at.
    static int debug(CURL *, curl_infotype type, char *data, size_t size, void *user) {
        // For FTP, incoming header data is the server's reply lines; the return value must be 0.
        if (type != CURLINFO_HEADER_IN)
            return 0;
        auto *r = static_cast<Request *>(user);
        r->partialReply.append(data, qsizetype(size));
        qsizetype nl;
        // Reply text may arrive split across calls. partialReply keeps an unfinished tail until
        // its line end arrives, and each complete nonempty line replaces lastReply. So "550 No
        // such file\r\n" leaves "550 No such file".
        while ((nl = r->partialReply.indexOf('\n')) >= 0) {
            QByteArray line = r->partialReply.left(nl).trimmed();
            r->partialReply.remove(0, nl + 1);
            if (!line.isEmpty())
                r->lastReply = line;
        }
        return 0;
    }

    // The server refused the command: its reply says more than our code.
    bool serverRefused() const {
        // "550 ..." and "421 ..." count; "226 ..." and a lone "5" do not.
        return lastReply.size() >= 3 && (lastReply[0] == '4' || lastReply[0] == '5') &&
               std::isdigit(static_cast<unsigned char>(lastReply[1]));
    }
};

Ftp::Ftp() { ensureCurlGlobal(); }

Ftp::~Ftp() { CloseConnection(); }

// Read only when OpenConnection sets up the handle, so new values apply from the next connection.
void Ftp::setTimeouts(int connectMs, int operationMs) {
    connectTimeoutMs_ = connectMs;
    operationTimeoutMs_ = operationMs;
}

void Ftp::recordFailure(const char *operation, int code, const QString &detail) {
    // The counter lets callers tell whether a call recorded a failure.
    ++failures_;
    // Failures count as remote by default; callers whose local file failed set localFailure_ after
    // this call, since this resets it.
    localFailure_ = false;
    lastError_ = QLatin1String(operation) + QStringLiteral(" error code: ") + QString::number(code) +
                 QStringLiteral(" Message: ") + detail;
}

// A command the server refused is told by its own reply line; anything else
// by our code and libcurl's words for it. The error buffer is not used: libcurl
// keeps the first message of a transfer there, which may be an earlier,
// harmless one rather than the cause of the failure.
void Ftp::recordFailure(const char *operation, int code, const Request &r) {
    // Reflects only the most recent perform.
    if (cancelled_) {
        recordFailure(operation, code, QStringLiteral("Cancelled"));
        return;
    }
    if (r.serverRefused()) {
        ++failures_;
        localFailure_ = false;
        // Only the server's own words are kept: no operation name or code.
        lastError_ = QString::fromUtf8(r.lastReply);
        return;
    }
    recordFailure(operation, code, QString::fromLatin1(curl_easy_strerror(CURLcode(code))));
}

// Example: directory_ "/pub" and "x" give "/pub/x"; "/etc/x", or any name while directory_ is
// empty, is left unchanged.
QString Ftp::remotePath(const QString &name) const {
    if (name.startsWith(QLatin1Char('/')) || directory_.isEmpty())
        return name;
    if (directory_.endsWith(QLatin1Char('/')))
        return directory_ + name;
    return directory_ + QLatin1Char('/') + name;
}

QByteArray Ftp::urlFor(const QString &path, bool directory) const {
    QUrl u;
    u.setScheme(QStringLiteral("ftp"));
    u.setHost(host_);
    if (port_ > 0)
        u.setPort(port_);
    return u.toEncoded() + encodePath(path, directory);
}

int Ftp::perform(Request &r) {
    // Every per-operation option is set each time because the handle is reused and keeps options
    // from one call to the next.
    CURL *c = handle(curl_);
    r.cancel = cancel_;
    curl_easy_setopt(c, CURLOPT_URL, r.url.constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, r.nobody ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, r.binary ? 0L : 1L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, r.upload ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, r.listOnly ? 1L : 0L);
    // -1 tells libcurl the upload size is unknown.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(r.source ? r.source->size() : -1));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, r.errorBuffer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Request::write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &Request::read);
    curl_easy_setopt(c, CURLOPT_READDATA, &r);
    // Without this libcurl never calls xferinfo, and cancel could not stop a transfer.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Request::xferinfo);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &r);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &Request::debug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &r);
    curl_slist *quote = nullptr;
    for (const QByteArray &q : r.quote)
        quote = curl_slist_append(quote, q.constData());
    curl_easy_setopt(c, CURLOPT_QUOTE, quote);
    const CURLcode rc = curl_easy_perform(c);
    // Checking the flag keeps a read failure, which aborts with the same code, from counting as a
    // cancel.
    cancelled_ = rc == CURLE_ABORTED_BY_CALLBACK && cancel_ && cancel_->load();
    // The quote list is freed below and r's error buffer goes out of scope when perform returns,
    // so the handle must stop pointing at them. Upload and listing are reset so the next operation
    // starts plain.
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
    curl_slist_free_all(quote);
    return int(rc);
}

bool Ftp::usableName(const QString &name) const {
    return connected_ && !name.isEmpty() && !hasControlCharacters(name);
}

bool Ftp::OpenConnection(const QString &server, const QString &user, const QString &password) {
    // Any earlier session is closed first, so a failed reconnect leaves no connection.
    CloseConnection();
    host_ = server.trimmed();
    directory_.clear();
    QUrl probe;
    probe.setScheme(QStringLiteral("ftp"));
    // StrictMode makes QUrl refuse a host with characters a host may not have.
    probe.setHost(host_, QUrl::StrictMode);
    if (host_.isEmpty() || !probe.isValid() || hasControlCharacters(user) || hasControlCharacters(password)) {
        recordFailure("InternetConnect", CURLE_URL_MALFORMAT, QStringLiteral("The server name or account is not valid"));
        return false;
    }

    CURL *c = curl_easy_init();
    if (!c) {
        recordFailure("InternetOpen", CURLE_FAILED_INIT, QString::fromLatin1(curl_easy_strerror(CURLE_FAILED_INIT)));
        return false;
    }
    curl_ = c;
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L); // feeds the reply collector only
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Tallyreel");
    // libcurl copies string options, so these local arrays may go out of scope after the calls.
    const QByteArray u = user.toUtf8(), p = password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, u.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, p.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeoutMs_));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(operationTimeoutMs_));
    // This timeout counts whole seconds, so the connect timeout is rounded up: 1500 ms gives 2 s.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((connectTimeoutMs_ + 999) / 1000));
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, long(connectTimeoutMs_));
    // Active mode: the server connects back to the address of the control connection.
    curl_easy_setopt(c, CURLOPT_FTPPORT, passive_ ? nullptr : "-");

    // Logs in without a transfer; later operations reuse this connection.
    Request r;
    // Only logs in and reaches the root; nothing is listed or transferred.
    r.url = urlFor(QString(), true);
    const int rc = perform(r);
    if (rc != CURLE_OK) {
        recordFailure("InternetConnect", rc, r);
        curl_easy_cleanup(c);
        curl_ = nullptr;
        return false;
    }
    char *entry = nullptr;
    // The directory the server reports after login. Only an absolute one is kept; otherwise
    // directory_ stays empty and names go out as given.
    if (curl_easy_getinfo(c, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry && *entry == '/')
        directory_ = QString::fromUtf8(entry);
    connected_ = true;
    return true;
}

void Ftp::CloseConnection() {
    // Runs even when the login failed before, since the handle may exist without connected_.
    if (curl_)
        curl_easy_cleanup(handle(curl_)); // sends QUIT on the cached connection
    curl_ = nullptr;
    connected_ = false;
}

// libcurl walks into the target one CWD at a time without transferring anything, so success means
// the directory exists and can be entered; only then does directory_ change.
bool Ftp::SetFTPDirectory(const QString &directory) {
    if (!connected_ || hasControlCharacters(directory))
        return false;
    const QString target = remotePath(directory);
    Request r;
    r.url = urlFor(target, true);
    const int rc = perform(r);
    if (rc != CURLE_OK) {
        recordFailure("FtpSetCurrentDirectory", rc, r);
        return false;
    }
    // "a/../b" and the like are kept as the plain path the server walked to.
    directory_ = target.isEmpty() ? directory_ : QDir::cleanPath(target);
    return true;
}

QString Ftp::GetFTPDirectory() const { return connected_ ? directory_ : QString(); }

// The first name in the remote file's directory that matches it with every
// blank standing for any one character; empty when none does, a null text
// when the directory can't be listed (recorded).
QString Ftp::matchRemoteName(const QString &remote) {
    // Example: with directory_ "/pub", "my file.txt" gives folder "/pub/" and the anchored pattern
    // "my.file\.txt", so a listed "my_file.txt" returns "/pub/my_file.txt".
    const QString path = remotePath(remote);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : path.left(slash + 1);
    const QString name = slash < 0 ? path : path.mid(slash + 1);
    QString pattern;
    for (QChar ch : name)
        pattern += ch == QLatin1Char(' ') ? QStringLiteral(".") : QRegularExpression::escape(QString(ch));
    const QRegularExpression matcher(QRegularExpression::anchoredPattern(pattern));

    QByteArray listing;
    Request r;
    // A name with no slash lists the root.
    r.url = urlFor(folder.isEmpty() ? QStringLiteral("/") : folder, true);
    r.nobody = false;
    r.listOnly = true;
    r.listing = &listing;
    const int rc = perform(r);
    if (rc != CURLE_OK) {
        recordFailure("FtpFindFirstFile", rc, r);
        return QString();
    }
    for (const QByteArray &line : listing.split('\n')) {
        QString entry = QString::fromUtf8(line.trimmed());
        // Some servers list names with their path; only the last part is matched.
        entry = entry.mid(entry.lastIndexOf(QLatin1Char('/')) + 1);
        if (!entry.isEmpty() && matcher.match(entry).hasMatch())
            return folder + entry;
    }
    return QStringLiteral(""); // listed, nothing matched
}

// Returns the size in bytes, -1 when the file is not there (nothing recorded), or -2 on failure or
// an unusable name.
qint64 Ftp::GetFTPFileSize(const QString &remote) {
    if (!usableName(remote) || remote.trimmed().isEmpty())
        return -2;
    QString path = remotePath(remote);
    // A name with blanks is looked up by pattern. matchRemoteName returns empty both for no match
    // and for a failed listing, so the failure count tells them apart.
    if (remote.contains(QLatin1Char(' '))) {
        const int failures = failures_;
        path = matchRemoteName(remote);
        if (failures_ != failures)
            return -2;
        if (path.isEmpty())
            return -1;
    }
    Request r;
    r.url = urlFor(path, false);
    r.binary = true; // the size in bytes, whatever the transfer type
    const int rc = perform(r);
    if (rc == CURLE_REMOTE_FILE_NOT_FOUND)
        return -1;
    if (rc != CURLE_OK) {
        recordFailure("FtpFindFirstFile", rc, r);
        return -2;
    }
    curl_off_t size = -1;
    // The size comes from the request that transferred nothing; libcurl gives -1 when the server
    // did not report one.
    if (curl_easy_getinfo(handle(curl_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK || size < 0) {
        recordFailure("FtpFindFirstFile", CURLE_FTP_COULDNT_RETR_FILE,
                      QStringLiteral("The server did not give the size of ") + remote);
        return -2;
    }
    return qint64(size);
}

bool Ftp::download(const char *openOperation, const QString &localName, const QString &remoteName, bool blocks) {
    // Stage names in lastError_ tell opening the file apart from reading it and from the final
    // checks.
    const char *readOperation = blocks ? "InternetReadFile" : openOperation;
    const char *tailOperation = blocks ? "InternetReadFile2" : openOperation;
    qint64 size = -1;
    if (blocks) {
        size = GetFTPFileSize(remoteName);
        // A missing, empty or unsizable remote file stops a block download before any local file
        // is opened.
        if (size <= 0)
            return false;
    }
    // Only a known size is checked here; for an unknown one (-1) the limit in write cuts the
    // transfer off instead.
    if (maxFileSize_ > 0 && size > maxFileSize_) {
        recordFailure(openOperation, CURLE_FILESIZE_EXCEEDED,
                      QStringLiteral("The file is larger than %1 bytes").arg(maxFileSize_));
        return false;
    }

    // The older copy is replaced only by a complete file that is on disk:
    // the caller deletes the server's copy once this returns true.
    CheckedFile file(localName);
    if (!file.open()) {
        recordFailure(openOperation, 0, file.error().message());
        localFailure_ = true;
        return false;
    }
    Request r;
    r.url = urlFor(remotePath(remoteName), false);
    r.nobody = false;
    r.binary = binary_;
    r.file = &file;
    r.expected = size;
    r.limit = maxFileSize_;
    if (blocks)
        r.progress = &progress_;
    const int rc = perform(r);
    if (rc != CURLE_OK || r.writeFailed || r.tooLarge) {
        // The partial download is dropped and never committed.
        file.discard();
        if (r.tooLarge)
            recordFailure(openOperation, CURLE_FILESIZE_EXCEEDED,
                          QStringLiteral("The file is larger than %1 bytes").arg(maxFileSize_));
        else if (r.writeFailed) {
            recordFailure(readOperation, rc, file.error().message());
            localFailure_ = true;
        }
        else if (cancelled_)
            recordFailure(readOperation, rc, r);
        else if (rc == CURLE_REMOTE_FILE_NOT_FOUND || rc == CURLE_FTP_COULDNT_RETR_FILE ||
                 rc == CURLE_REMOTE_ACCESS_DENIED)
            recordFailure(openOperation, rc, r);
        else if (r.received == 0 && r.serverRefused())
            recordFailure(readOperation, rc, r);
        else
            // Once data flowed, the transfer's own result says what broke it
            // (partial file, timeout); a closing reply may or may not have come.
            recordFailure(readOperation, rc, QString::fromLatin1(curl_easy_strerror(CURLcode(rc))));
        return false;
    }
    // A byte-for-byte transfer that ended short (or long) of the size is not the file.
    if (blocks && binary_ && r.received != size) {
        file.discard();
        recordFailure(tailOperation, CURLE_PARTIAL_FILE,
                      QString::fromLatin1(curl_easy_strerror(CURLE_PARTIAL_FILE)) +
                          QStringLiteral(": %1 of %2 bytes").arg(r.received).arg(size));
        return false;
    }
    // In text mode the length check above is skipped, so an empty result is caught here.
    if (blocks && r.received == 0) {
        recordFailure(tailOperation, 0, QStringLiteral("No data was received"));
        return false;
    }
    if (!file.commit()) {
        recordFailure(tailOperation, 0, file.error().message());
        localFailure_ = true;
        return false;
    }
    // Completes the reports reportBlocks leaves off below the last full block, with the received
    // size as both numbers.
    if (blocks && progress_)
        progress_(r.received, r.received);
    return true;
}

bool Ftp::FTPDownloadFile(const QString &local, const QString &remote) {
    // Names are trimmed here; the Simple variants pass names as given.
    const QString localName = local.trimmed();
    const QString remoteName = remote.trimmed();
    if (localName.isEmpty() || remoteName.isEmpty() || !connected_)
        return false;
    return download("FtpOpenFile:GetFile", localName, remoteName, true);
}

bool Ftp::SimpleFTPGetFile(const QString &local, const QString &remote) {
    if (local.isEmpty() || !usableName(remote))
        return false;
    // No size lookup, length check or progress; the size limit still applies while data arrives.
    return download("SimpleFtpGetFile", local, remote, false);
}

bool Ftp::upload(const char *openOperation, const char *writeOperation, const QString &local,
                 const QString &remote, bool blocks) {
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
        recordFailure(openOperation, CURLE_READ_ERROR, QStringLiteral("Unable to read ") + local);
        return false;
    }
    Request r;
    r.url = urlFor(remotePath(remote), false);
    r.nobody = false;
    r.upload = true;
    r.binary = binary_;
    r.source = &file;
    // Drives progress reports only; libcurl gets the size from the source itself.
    r.expected = file.size();
    if (blocks)
        r.progress = &progress_;
    const int rc = perform(r);
    if (rc != CURLE_OK || r.readFailed) {
        // Checked first, since a read failure also makes perform return an error code.
        if (r.readFailed)
            recordFailure(writeOperation, CURLE_READ_ERROR, QStringLiteral("Unable to read ") + local);
        else if (r.sent == 0 && !cancelled_ &&
                 (r.serverRefused() || rc == CURLE_REMOTE_ACCESS_DENIED || rc == CURLE_UPLOAD_FAILED))
            recordFailure(openOperation, rc, r);
        else
            recordFailure(writeOperation, rc, r);
        return false;
    }
    if (blocks && progress_)
        progress_(r.sent, r.sent);
    return true;
}

bool Ftp::FTPUploadFile(const QString &local, const QString &remote) {
    const QString localName = local.trimmed();
    const QString remoteName = remote.trimmed();
    if (localName.isEmpty() || remoteName.isEmpty() || !usableName(remoteName))
        return false;
    return upload("FtpOpenFile:PutFile", "InternetWriteFile", localName, remoteName, true);
}

bool Ftp::SimpleFTPPutFile(const QString &local, const QString &remote) {
    if (local.isEmpty() || !usableName(remote))
        return false;
    return upload("SimpleFtpPutFile", "SimpleFtpPutFile", local, remote, false);
}

// Commands sent on their own, without a transfer.
bool Ftp::simpleCommand(const char *operation, const QByteArrayList &commands) {
    // A command the server refuses with an error reply makes perform fail, and its reply line
    // becomes the error.
    Request r;
    r.url = urlFor(QString(), true);
    r.quote = commands;
    const int rc = perform(r);
    if (rc != CURLE_OK) {
        recordFailure(operation, rc, r);
        return false;
    }
    return true;
}

bool Ftp::DeleteFTPFile(const QString &remote) {
    const QString name = remote.trimmed();
    if (!usableName(name))
        return false;
    // The path goes out as raw UTF-8 on the command line, not percent-encoded as in URLs.
    return simpleCommand("DeleteFTPFile", {"DELE " + remotePath(name).toUtf8()});
}

bool Ftp::RenameFTPFile(const QString &existing, const QString &newName) {
    if (!usableName(existing) || !usableName(newName))
        return false;
    // RNFR must come right before RNTO on the same connection; the list keeps them in order.
    return simpleCommand("RenameFTPFile",
                         {"RNFR " + remotePath(existing).toUtf8(), "RNTO " + remotePath(newName).toUtf8()});
}

bool Ftp::CreateFTPDirectory(const QString &directory) {
    if (!usableName(directory))
        return false;
    return simpleCommand("CreateFTPDirectory", {"MKD " + remotePath(directory).toUtf8()});
}

bool Ftp::RemoveFTPDirectory(const QString &directory) {
    if (!usableName(directory))
        return false;
    return simpleCommand("RemoveFTPDirectory", {"RMD " + remotePath(directory).toUtf8()});
}

} // namespace tr
