#pragma once
// A compaction stopped outright at one of its steps, as a kill, a crash or a
// power cut stops it: it runs in a child process that is killed there, so no
// handler cleans up after it.

#include "db/Compaction.h"

#include <QString>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace trtest {

// True when the child was killed at `step`, as asked.
inline bool compactKilledAt(const QString &dataFolder, const QString &key, tr::db::CompactStep step) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            tr::db::Compact_Database(dataFolder, key, [step](tr::db::CompactStep s) {
                if (s == step)
                    ::raise(SIGKILL);
            });
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace trtest
