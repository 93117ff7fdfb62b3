#include "platform/Ftp.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <cctype>
#include <mutex>

namespace tr {

namespace {

// Transfers count in blocks of this size for their progress reports.
constexpr qint64 kBlock = 255;

CURL *handle(void *p) { return static_cast<CURL *>(p); }

void ensureCurlGlobal() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool hasControlCharacters(const QString &text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// A remote path as a URL path. libcurl decodes it and walks the directories
// one CWD at a time; "%2F" first makes the path absolute.
QByteArray encodePath(const QString &path, bool directory) {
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
    bool nobody = true;
    bool binary = true;
    QByteArrayList quote;
    // Download target and counters.
    QSaveFile *file = nullptr;
    qint64 expected = 0;
    qint64 received = 0;
    bool writeFailed = false;
    const ProgressHandler *progress = nullptr;
    // The server's last reply line during this operation.
    QByteArray lastReply;
    QByteArray partialReply;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    static size_t write(char *data, size_t size, size_t count, void *user) {
        auto *r = static_cast<Request *>(user);
        const qint64 n = qint64(size * count);
        // Without a transfer libcurl passes the file's facts here as header text.
        if (r->nobody)
            return size * count;
        if (!r->file || r->file->write(data, n) != n) {
            r->writeFailed = true;
            return 0;
        }
        const qint64 before = r->received;
        r->received += n;
        // One report per full block, as a block-wise reader would give them.
        if (r->progress && *r->progress) {
            const qint64 lastFull = (r->expected / kBlock) * kBlock;
            for (qint64 mark = (before / kBlock + 1) * kBlock; mark <= r->received && mark <= lastFull; mark += kBlock)
                (*r->progress)(mark, r->expected);
        }
        return size * count;
    }

    // Only the server's replies are kept; what we send (the password among
    // it) is never looked at.
    static int debug(CURL *, curl_infotype type, char *data, size_t size, void *user) {
        if (type != CURLINFO_HEADER_IN)
            return 0;
        auto *r = static_cast<Request *>(user);
        r->partialReply.append(data, qsizetype(size));
        qsizetype nl;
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
        return lastReply.size() >= 3 && (lastReply[0] == '4' || lastReply[0] == '5') &&
               std::isdigit(static_cast<unsigned char>(lastReply[1]));
    }
};

Ftp::Ftp() { ensureCurlGlobal(); }

Ftp::~Ftp() { CloseConnection(); }

void Ftp::setTimeouts(int connectMs, int operationMs) {
    connectTimeoutMs_ = connectMs;
    operationTimeoutMs_ = operationMs;
}

void Ftp::recordFailure(const char *operation, int code, const QString &detail) {
    ++failures_;
    lastError_ = QLatin1String(operation) + QStringLiteral(" error code: ") + QString::number(code) +
                 QStringLiteral(" Message: ") + detail;
}

// A command the server refused is told by its own reply line; anything else
// by our code and libcurl's message.
void Ftp::recordFailure(const char *operation, int code, const Request &r) {
    if (r.serverRefused()) {
        ++failures_;
        lastError_ = QString::fromUtf8(r.lastReply);
        return;
    }
    recordFailure(operation, code,
                  r.errorBuffer[0] ? QString::fromUtf8(r.errorBuffer)
                                   : QString::fromLatin1(curl_easy_strerror(CURLcode(code))));
}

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
    CURL *c = handle(curl_);
    curl_easy_setopt(c, CURLOPT_URL, r.url.constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, r.nobody ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, r.binary ? 0L : 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, r.errorBuffer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Request::write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &Request::debug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &r);
    curl_slist *quote = nullptr;
    for (const QByteArray &q : r.quote)
        quote = curl_slist_append(quote, q.constData());
    curl_easy_setopt(c, CURLOPT_QUOTE, quote);
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(quote);
    return int(rc);
}

bool Ftp::OpenConnection(const QString &server, const QString &user, const QString &password) {
    CloseConnection();
    host_ = server.trimmed();
    directory_.clear();
    QUrl probe;
    probe.setScheme(QStringLiteral("ftp"));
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
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L); // feeds the reply collector only
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Tallyreel");
    const QByteArray u = user.toUtf8(), p = password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, u.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, p.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeoutMs_));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(operationTimeoutMs_));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((connectTimeoutMs_ + 999) / 1000));
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, long(connectTimeoutMs_));
    // Active mode: the server connects back to the address of the control connection.
    curl_easy_setopt(c, CURLOPT_FTPPORT, passive_ ? nullptr : "-");

    // Logs in without a transfer; later operations reuse this connection.
    Request r;
    r.url = urlFor(QString(), true);
    const int rc = perform(r);
    if (rc != CURLE_OK) {
        recordFailure("InternetConnect", rc, r);
        curl_easy_cleanup(c);
        curl_ = nullptr;
        return false;
    }
    char *entry = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry && *entry == '/')
        directory_ = QString::fromUtf8(entry);
    connected_ = true;
    return true;
}

void Ftp::CloseConnection() {
    if (curl_)
        curl_easy_cleanup(handle(curl_)); // sends QUIT on the cached connection
    curl_ = nullptr;
    connected_ = false;
}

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
    directory_ = target.isEmpty() ? directory_ : target;
    return true;
}

qint64 Ftp::GetFTPFileSize(const QString &remote) {
    if (!connected_ || remote.trimmed().isEmpty() || hasControlCharacters(remote))
        return -2;
    Request r;
    r.url = urlFor(remotePath(remote), false);
    r.binary = true; // the size in bytes, whatever the transfer type
    const int rc = perform(r);
    if (rc == CURLE_REMOTE_FILE_NOT_FOUND)
        return -1;
    if (rc != CURLE_OK) {
        recordFailure("FtpFindFirstFile", rc, r);
        return -2;
    }
    curl_off_t size = -1;
    if (curl_easy_getinfo(handle(curl_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK || size < 0) {
        recordFailure("FtpFindFirstFile", CURLE_FTP_COULDNT_RETR_FILE,
                      QStringLiteral("The server did not give the size of ") + remote);
        return -2;
    }
    return qint64(size);
}

bool Ftp::FTPDownloadFile(const QString &local, const QString &remote) {
    const QString localName = local.trimmed();
    const QString remoteName = remote.trimmed();
    if (localName.isEmpty() || remoteName.isEmpty() || !connected_)
        return false;
    const qint64 size = GetFTPFileSize(remoteName);
    if (size <= 0)
        return false;

    // The older copy is replaced only by a complete file.
    QSaveFile file(localName);
    if (!file.open(QIODevice::WriteOnly)) {
        recordFailure("FtpOpenFile:GetFile", 0, QStringLiteral("Unable to write ") + localName);
        return false;
    }
    Request r;
    r.url = urlFor(remotePath(remoteName), false);
    r.nobody = false;
    r.binary = binary_;
    r.file = &file;
    r.expected = size;
    r.progress = &progress_;
    const int rc = perform(r);
    if (rc != CURLE_OK || r.writeFailed) {
        file.cancelWriting();
        if (r.writeFailed)
            recordFailure("InternetReadFile", rc, QStringLiteral("Unable to write ") + localName);
        else if (rc == CURLE_REMOTE_FILE_NOT_FOUND || rc == CURLE_FTP_COULDNT_RETR_FILE ||
                 rc == CURLE_REMOTE_ACCESS_DENIED)
            recordFailure("FtpOpenFile:GetFile", rc, r);
        else
            recordFailure("InternetReadFile", rc, r);
        return false;
    }
    if (r.received == 0 || !file.commit()) {
        recordFailure("InternetReadFile2", 0,
                      r.received == 0 ? QStringLiteral("No data was received") : QStringLiteral("Unable to write ") +
                                                                                      localName);
        return false;
    }
    if (progress_)
        progress_(r.received, r.received);
    return true;
}

bool Ftp::DeleteFTPFile(const QString &remote) {
    const QString name = remote.trimmed();
    if (!connected_ || name.isEmpty() || hasControlCharacters(name))
        return false;
    Request r;
    r.url = urlFor(QString(), true);
    r.quote << "DELE " + remotePath(name).toUtf8();
    const int rc = perform(r);
    if (rc != CURLE_OK) {
        recordFailure("DeleteFTPFile", rc, r);
        return false;
    }
    return true;
}

} // namespace tr
