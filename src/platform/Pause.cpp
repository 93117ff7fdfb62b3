/*
 * Holds the process-wide switch for fixed pauses and a count of pauses under way. The switch is
 * read from the environment on first use unless setPausesEnabled has set it already. pausing() is
 * true only while a pause runs processEvents.
 */
#include "platform/Pause.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdlib>

namespace tr {

namespace {
int &state() {
    static int s = -1; // -1: not decided yet
    return s;
}
} // namespace

bool pausesEnabled() {
    int &s = state();
    if (s < 0) {
        const char *env = std::getenv("TALLYREEL_NO_PAUSES");
        // Any nonempty value not starting with '0' turns pauses off: "1" and "yes" do, while "0"
        // and "" don't.
        s = (env && *env && *env != '0') ? 0 : 1;
    }
    return s == 1;
}

void setPausesEnabled(bool on) { state() = on ? 1 : 0; }

namespace {
int &pauseDepth() {
    static int depth = 0;
    return depth;
}
} // namespace

void pause(int ms, bool processEvents) {
    if (pausesEnabled() && ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
    if (processEvents && QCoreApplication::instance()) {
        struct Depth {
            // The guard object lowers the depth again even if an event handler throws.
            Depth() { ++pauseDepth(); }
            ~Depth() { --pauseDepth(); }
        } depth;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

bool pausing() { return pauseDepth() > 0; }

int pauseMs(int ms) { return pausesEnabled() ? ms : 0; }

} // namespace tr
