#pragma once

#include "platform/async/clock.h"

#include <optional>

namespace tvy {

// Turns round results into the online/offline verdict: a failure threshold
// with a link, offline at once without one, and a grace period after a
// wake-up during which failing rounds never make the verdict offline.
class InternetCheckerStateMachine {
public:
    explicit InternetCheckerStateMachine(int failureThreshold = 3, Millis wakeGrace = Millis{10000});

    // The new verdict when this round changed it, none otherwise.
    std::optional<bool> registerRound(bool hasNetworkInterface, bool reachable, SteadyTime now);
    void beginWakeGrace(SteadyTime now);
    // The first call at or after the grace's end clears it.
    bool isInWakeGrace(SteadyTime now);

    std::optional<bool> verdict() const { return verdict_; }
    int failureCount() const { return failures_; }

private:
    std::optional<bool> commit(bool verdict);

    int threshold_;
    Millis grace_;
    std::optional<bool> verdict_;
    int failures_ = 0;
    std::optional<SteadyTime> graceEnd_;
};

} // namespace tvy
