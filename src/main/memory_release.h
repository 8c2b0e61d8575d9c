#pragma once

#include "platform/async/clock.h"

#include <functional>
#include <utility>

namespace tvy {

// Hands the memory the allocator keeps free back to the system a moment after
// a screen was left or another one shown: a page made and dropped (the login
// screen after sign-in, a tab's list, a closed chat) leaves its freed blocks
// in the allocator, which otherwise keeps them for the rest of the run. The
// moment lets the new screen finish loading first; changes that follow each
// other closely release once.
class MemoryRelease {
public:
    static constexpr Millis kSettle{3000};

    MemoryRelease(std::function<void()> release, Clock& clock) : release_(std::move(release)), clock_(clock) {}
    ~MemoryRelease() { clock_.cancelTimer(timer_); }
    MemoryRelease(const MemoryRelease&) = delete;
    MemoryRelease& operator=(const MemoryRelease&) = delete;

    // A screen was left or shown: release once things have settled.
    void schedule()
    {
        clock_.cancelTimer(timer_);
        timer_ = clock_.startTimer(kSettle, false, [this] {
            timer_ = 0;
            release_();
        });
    }

private:
    std::function<void()> release_;
    Clock& clock_;
    Clock::TimerId timer_ = 0;
};

// Returns the allocator's free pages, in every arena, to the system.
void releaseFreeMemory();

} // namespace tvy
