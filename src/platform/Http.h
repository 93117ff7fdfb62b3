#pragma once
// One HTTP GET over libcurl, with a time limit so a silent server can't hold
// the caller for ever. Only http and https, also on redirects.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace tr {

struct HttpResponse {
    bool ok = false;     // an answer came back (whatever its status)
    long status = 0;     // the HTTP status of the answer
    QByteArray body;     // at most kHttpMaxBody bytes of it
    QString error;       // why there was no answer
};

inline constexpr qsizetype kHttpMaxBody = 1 << 20;

HttpResponse httpGet(const QUrl &url, int timeoutMs = 30000);

} // namespace tr
