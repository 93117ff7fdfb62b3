#pragma once
// One HTTP GET over libcurl, with a time limit so a silent server can't hold
// the caller for ever. Only http and https, also on redirects.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <atomic>

namespace tr {

struct HttpResponse {
    bool ok = false;        // an answer came back (whatever its status)
    long status = 0;        // the HTTP status of the answer
    QByteArray body;        // at most kHttpMaxBody bytes of it
    QString error;          // why there was no answer
    bool cancelled = false; // the cancel flag stopped it

    // An answer with a status below 400.
    bool succeeded() const { return ok && status < 400; }
    // Why the request did not succeed: the transfer's failure or the status.
    QString failure() const;
};

inline constexpr qsizetype kHttpMaxBody = 1 << 20;

// While *cancel is set the request stops as soon as libcurl next asks (at
// least once a second, also while a silent server keeps it waiting).
HttpResponse httpGet(const QUrl &url, int timeoutMs = 30000, const std::atomic<bool> *cancel = nullptr);

} // namespace tr
