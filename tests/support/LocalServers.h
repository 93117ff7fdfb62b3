#pragma once
// Throwaway FTP and HTTP servers on 127.0.0.1 for tests of the network code,
// run as Python child processes on a free port, optionally misbehaving. A
// test fails when Python (or pyftpdlib for FTP) is missing: `make test`
// installs them.

#include <QProcess>
#include <QString>

#include <memory>

namespace trtest {

// A Python 3 that can import `module` (empty: any Python 3); empty when none.
QString findPython(const QString &module = QString());

// Time limits for talking to these servers. Roomy: for an answer that comes,
// which a busy machine (every core taken) may give seconds late. Stall: for
// the answer a stalled server never gives (it stalls until released or
// stopped), so that the timeout itself is what the test sees; short, yet
// roomy for every step before the stall.
inline constexpr int kRoomyLimitMs = 120000;
inline constexpr int kStallLimitMs = 5000;

// A port on 127.0.0.1 that nothing listens on: held bound, not listening, for
// as long as the object lives, so a connection to it is refused and no server
// started meanwhile can take it.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort &) = delete;
    ClosedPort &operator=(const ClosedPort &) = delete;
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

// How a server misbehaves.
enum class Fault {
    None,
    Status500,       // HTTP: every request is answered with status 500
    Stall,           // HTTP: no answer; FTP: a download stops half-way; each until releaseStall or stop
    DropMidTransfer, // FTP: a download breaks off half-way ("426")
};

// The two places an online entries check can stall: the service's page and
// the file's transfer. Cancel must end either.
struct StallCase {
    const char *what;
    Fault web, ftp;
};
inline constexpr StallCase kStallCases[] = {
    {"stalled page", Fault::Stall, Fault::None},
    {"stalled transfer", Fault::None, Fault::Stall},
};

class LocalServer {
public:
    LocalServer() = default;
    ~LocalServer();
    LocalServer(const LocalServer &) = delete;
    LocalServer &operator=(const LocalServer &) = delete;

    // Each server listens on a port it chose itself and is ready for the
    // first request when start returns.

    // Serves `dir` by FTP to one account, with write rights, and logs every
    // command it receives (see log()). Failed logins are answered at once.
    bool startFtp(const QString &dir, const QString &user, const QString &password, Fault fault = Fault::None);
    // Serves `dir` by HTTP and logs every request line.
    bool startHttp(const QString &dir, Fault fault = Fault::None);
    void stop();

    int port() const { return port_; }
    // Why the server is not running.
    const QString &error() const { return error_; }
    // What the server has logged since it started.
    QString log();
    // Waits until the log holds `text`.
    bool waitForLog(const QString &text, int timeoutMs = kRoomyLimitMs);
    // With Fault::Stall: whether the server has stalled (the request came, or
    // half the file went out); waiting for it; and ending the stall, which
    // closes the request unanswered or breaks the download off.
    bool hasStalled();
    bool waitForStall(int timeoutMs = kRoomyLimitMs);
    void releaseStall();

private:
    bool start(const QString &python, const QStringList &args);

    std::unique_ptr<QProcess> process_;
    QString log_;
    QString error_;
    int port_ = 0;
};

} // namespace trtest
