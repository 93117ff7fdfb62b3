#pragma once
// The progress display shown while an event is totalled. The windows supply
// one over their progress bar; logic and tests use NoProgress.

#include "platform/Pause.h"

namespace tr::scrut {

class Progress {
public:
    virtual ~Progress() = default;
    // Show the display with the range 0..maximum.
    virtual void start(int maximum) = 0;
    // Move the display on to `value`.
    virtual void step(int value) = 0;
    // Show the display full, then hide it.
    virtual void finish() = 0;
};

class NoProgress final : public Progress {
public:
    void start(int) override {}
    void step(int) override {}
    void finish() override {}
};

inline constexpr int kProgressSteps = 20;
inline constexpr int kProgressPauseMs = 50;

// Starts the display and runs its fixed pause: 21 pauses of 50 ms, the bar
// moving after each of the first 20 so that it repaints. Comes before any
// total is read, and outside any transaction of the calculation.
inline void Start_Progress(Progress &progress) {
    progress.start(kProgressSteps);
    for (int i = 1; i <= kProgressSteps + 1; ++i) {
        tr::pause(kProgressPauseMs);
        if (i <= kProgressSteps)
            progress.step(i - 1);
    }
}

// Ends the display however the calculation ended, so a failed total never
// leaves the bar on show.
class ProgressScope {
public:
    explicit ProgressScope(Progress &progress) : progress_(progress) { Start_Progress(progress_); }
    ~ProgressScope() { progress_.finish(); }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

private:
    Progress &progress_;
};

} // namespace tr::scrut
