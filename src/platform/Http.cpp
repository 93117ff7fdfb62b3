/*
 * Runs one blocking HTTP GET through a new libcurl easy handle per call. httpGet sets libcurl up
 * once per process and refuses any address that isn't http or https. While the transfer runs,
 * collect gathers the body and stopWhenCancelled polls the caller's flag. The outcome goes into an
 * HttpResponse, whose failure() turns it into a single reason text.
 */
#include "platform/Http.h"

#include <curl/curl.h>

#include <mutex>

namespace tr {

namespace {

// libcurl's write callback. It must return the full size * count, even for bytes it drops, because
// any other count makes libcurl abort with a write error. With 1048000 bytes kept and a 1000-byte
// chunk, 576 bytes are appended and 1000 is returned.
size_t collect(char *data, size_t size, size_t count, void *user) {
    auto *body = static_cast<QByteArray *>(user);
    const qsizetype n = qsizetype(size * count);
    // The rest of a large answer is read and dropped.
    body->append(data, qMin(n, qMax<qsizetype>(0, kHttpMaxBody - body->size())));
    return size * count;
}

// Progress callback: a nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK. A null
// flag never stops a transfer.
int stopWhenCancelled(void *flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto *cancel = static_cast<const std::atomic<bool> *>(flag);
    return cancel && cancel->load() ? 1 : 0;
}

} // namespace

// Checked in this order: a cancel wins over libcurl's error text, and only a completed answer is
// judged by its status, so a 404 gives "HTTP status 404" while success gives the empty text.
QString HttpResponse::failure() const {
    if (cancelled)
        return QStringLiteral("Cancelled");
    if (!ok)
        return error;
    if (status >= 400)
        return QStringLiteral("HTTP status %1").arg(status);
    return QString();
}

HttpResponse httpGet(const QUrl &url, int timeoutMs, const std::atomic<bool> *cancel) {
    static std::once_flag once;
    // curl_global_init must not run twice at once; call_once runs it a single time even when
    // several threads make their first request together.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpResponse out;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        out.error = QStringLiteral("Not an http address: ") + url.toDisplayString(QUrl::RemoveUserInfo);
        return out;
    }
    CURL *c = curl_easy_init();
    if (!c) {
        out.error = QString::fromLatin1(curl_easy_strerror(CURLE_FAILED_INIT));
        return out;
    }
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    // Together with the redirect list, this keeps a server from redirecting the request to another
    // protocol such as file or ftp.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals for its timeouts, which matters when requests run on
    // threads other than the main one.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    // The same limit applies to connecting and to the whole transfer, so a slow connect can use up
    // all of it.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Tallyreel");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &out.body);
    // Progress calls are off by default; without this line the cancel callback would never run.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &stopWhenCancelled);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(cancel));
    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) {
        out.ok = true;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &out.status);
    } else {
        // An abort counts as a cancel only while the flag is still set when the transfer returns.
        out.cancelled = rc == CURLE_ABORTED_BY_CALLBACK && cancel && cancel->load();
        // libcurl's words for this result: its error buffer keeps the first
        // message of the transfer, which may be an earlier, harmless one.
        out.error = QString::fromLatin1(curl_easy_strerror(rc));
    }
    curl_easy_cleanup(c);
    return out;
}

} // namespace tr
