/*
 * Runs throwaway servers as Python child processes, each given a script through -c. The shared
 * stall script is put first, and the fault's name comes last among the arguments. start reads the
 * merged output until the LISTENING line shows the port. log() gathers all output into log_, so
 * stall checks and log waits search everything printed since start. A stall is ended by writing a
 * line to the server's input.
 */
#include "LocalServers.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace trtest {

namespace {

// What a server prints once it stalls.
const char *kStalled = "STALLED";

// What both servers run first. A stall lasts until the test releases it (a
// line on the server's input) or stops the server: nothing but the client
// can end it sooner.
const char *kStallScript = R"(
import sys, threading
released = threading.Event()
threading.Thread(target=lambda: (sys.stdin.readline(), released.set()), daemon=True).start()
def stall():
    print("STALLED", flush=True)
    released.wait()
)";

// pyftpdlib with one account; a failed login is refused without its usual
// delay. With a fault, files are read for downloads through a reader that
// gives the first half and then stalls or fails (which pyftpdlib answers 426).
const char *kFtpScript = R"(
import sys, os, logging
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
from pyftpdlib.filesystems import AbstractedFS
user, password, root, fault = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
logging.basicConfig(level=logging.DEBUG, stream=sys.stderr)

class HalfReader:
    def __init__(self, f):
        self.f, self.sent, self.half = f, 0, os.fstat(f.fileno()).st_size // 2
    def read(self, n):
        if self.sent >= self.half:
            if fault == "stall":
                stall()
            raise IOError("dropped half-way")
        data = self.f.read(min(n, self.half - self.sent))
        self.sent += len(data)
        return data
    def __getattr__(self, name):
        return getattr(self.f, name)

class FaultyFS(AbstractedFS):
    def open(self, filename, mode):
        f = AbstractedFS.open(self, filename, mode)
        return HalfReader(f) if "r" in mode and fault != "none" else f

authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
FTPHandler.authorizer = authorizer
FTPHandler.auth_failed_timeout = 0
FTPHandler.abstracted_fs = FaultyFS
FTPHandler.use_sendfile = False
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print("LISTENING %d" % server.address[1], flush=True)
server.serve_forever()
)";

// http.server's file serving, or a fault: status 500, or no answer at all
// (released, the connection closes without one).
const char *kHttpScript = R"(
import sys, functools, http.server
root, fault = sys.argv[1], sys.argv[2]
class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if fault == "status500":
            self.send_error(500)
        elif fault == "stall":
            self.log_message('"%s" stalled', self.requestline)
            stall()
            self.close_connection = True
        else:
            super().do_GET()
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
print("LISTENING %d" % server.server_address[1], flush=True)
server.serve_forever()
)";

// The names the scripts compare against. "drop" is any fault other than "stall" to the FTP script,
// so HalfReader raises after half the file. A value outside the enum falls back to "none".
const char *faultName(Fault fault) {
    switch (fault) {
    case Fault::None:
        return "none";
    case Fault::Status500:
        return "status500";
    case Fault::Stall:
        return "stall";
    case Fault::DropMidTransfer:
        return "drop";
    }
    return "none";
}

// Port 0 lets the kernel choose one at bind.
sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// The line a server prints once it listens, with the port it chose.
const QRegularExpression kListening(QStringLiteral("^LISTENING (\\d+)$"), QRegularExpression::MultilineOption);

} // namespace

QString findPython(const QString &module) {
    // A search that found nothing is cached as empty too, so a missing Python is looked for once
    // per module.
    static QHash<QString, QString> found; // asked once per run
    const auto known = found.constFind(module);
    if (known != found.constEnd())
        return *known;
    // The reference into the hash means that setting answer records the result; it stays empty
    // when no candidate passes.
    QString &answer = found[module];
    QStringList candidates;
    for (const QString &name : {QStringLiteral("python3")}) {
        const QString onPath = QStandardPaths::findExecutable(name);
        if (!onPath.isEmpty())
            candidates << onPath;
    }
    // The fixed path is tried after the one found on PATH.
    candidates << QStringLiteral("/usr/bin/python3");
    for (const QString &python : candidates) {
        QProcess p;
        // With no module, the exit code is 0 only for a Python of major version 3; otherwise the
        // import must succeed.
        p.start(python, {QStringLiteral("-c"),
                         module.isEmpty() ? QStringLiteral("import sys; sys.exit(sys.version_info[0] != 3)")
                                          : QStringLiteral("import ") + module});
        if (p.waitForFinished(kRoomyLimitMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
            answer = python;
            break;
        }
    }
    return answer;
}

ClosedPort::ClosedPort() {
    // SOCK_CLOEXEC keeps the socket out of processes started later by exec, such as the servers.
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        return;
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    // Bound but never listening, so connections are refused. port_ stays 0 if any step fails.
    if (::bind(socket_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port_ = ntohs(a.sin_port);
}

ClosedPort::~ClosedPort() {
    if (socket_ >= 0)
        ::close(socket_);
}

LocalServer::~LocalServer() { stop(); }

bool LocalServer::start(const QString &python, const QStringList &args) {
    // Any running server is stopped first, so start can be called again.
    stop();
    port_ = 0;
    log_.clear();
    process_ = std::make_unique<QProcess>();
    // Merged channels put the servers' stderr logging (pyftpdlib's DEBUG lines, http.server's
    // request lines) in the same log as the LISTENING line.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->start(python, args);
    // The server says which port it took once it listens: nothing can take
    // the port first, and the first request finds the server ready.
    const QDeadlineTimer deadline(kRoomyLimitMs);
    if (process_->waitForStarted(kRoomyLimitMs)) {
        // Polls every 100 ms until the line comes, the process exits (a script error, say) or the
        // roomy limit passes.
        while (process_->state() == QProcess::Running && !deadline.hasExpired()) {
            const QRegularExpressionMatch m = kListening.match(log());
            if (m.hasMatch()) {
                port_ = m.captured(1).toInt();
                return true;
            }
            process_->waitForReadyRead(100);
        }
    }
    // The error carries whatever the server printed before it failed.
    error_ = QStringLiteral("the server did not start: ") + log();
    stop();
    return false;
}

bool LocalServer::startFtp(const QString &dir, const QString &user, const QString &password, Fault fault) {
    const QString python = findPython(QStringLiteral("pyftpdlib"));
    if (python.isEmpty()) {
        error_ = QStringLiteral("python3 with pyftpdlib (Debian package python3-pyftpdlib) is not installed");
        return false;
    }
    // The stall script goes first so that stall() is defined when the server script calls it; -u
    // keeps output unbuffered, so lines reach the log at once.
    const QString script = QLatin1String(kStallScript) + QLatin1String(kFtpScript);
    return start(python, {QStringLiteral("-u"), QStringLiteral("-c"), script, user, password, dir,
                          QLatin1String(faultName(fault))});
}

bool LocalServer::startHttp(const QString &dir, Fault fault) {
    const QString python = findPython();
    if (python.isEmpty()) {
        error_ = QStringLiteral("python3 is not installed");
        return false;
    }
    const QString script = QLatin1String(kStallScript) + QLatin1String(kHttpScript);
    return start(python, {QStringLiteral("-u"), QStringLiteral("-c"), script, dir, QLatin1String(faultName(fault))});
}

void LocalServer::stop() {
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        // Terminate first, then kill if it is still running after 3 s.
        process_->terminate();
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }
    // Reading the last output before the reset keeps it in log_ after the server is gone.
    log();
    process_.reset();
}

QString LocalServer::log() {
    if (process_)
        log_ += QString::fromUtf8(process_->readAll());
    return log_;
}

// The whole log is searched, so once a stall was seen this stays true, even after release.
bool LocalServer::hasStalled() { return log().contains(QLatin1String(kStalled)); }

bool LocalServer::waitForStall(int timeoutMs) { return waitForLog(QLatin1String(kStalled), timeoutMs); }

// Any line ends the stall script's wait; nothing is written once the server has exited.
void LocalServer::releaseStall() {
    if (process_ && process_->state() == QProcess::Running) {
        process_->write("release\n");
        process_->waitForBytesWritten(kRoomyLimitMs);
    }
}

// Returns true at once if the text is already logged, even after stop. Otherwise it polls every 50
// ms and gives up at the deadline or when no process is left.
bool LocalServer::waitForLog(const QString &text, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!log().contains(text)) {
        if (deadline.hasExpired() || !process_)
            return false;
        process_->waitForReadyRead(50);
    }
    return true;
}

} // namespace trtest
