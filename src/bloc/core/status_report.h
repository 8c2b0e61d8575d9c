#pragma once

// The agent's status as the backend must learn it: each status is reported
// once, and a refused report of a fixed status is tried again, the wait
// doubling from 5 s up to 5 min, until it goes through or a newer status
// replaces it. A refused custom status is not retried: its owner falls back
// to do-not-disturb instead.

#include "models/account/user.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace tvy {

class StatusReport {
public:
    struct Ports {
        // Sends the status (a custom one by its id); never fails: false for
        // every failure.
        std::function<Task<bool>(std::optional<int> customStatusId)> send;
        // A report of `status` failed and will be tried again.
        std::function<void(const AppStatus& status)> failed;
        // The wait before a retry of `generation` ran out.
        std::function<void(std::uint64_t generation)> retryDue;
    };
    static constexpr std::chrono::seconds kRetryFirst{5};
    static constexpr std::chrono::seconds kRetryMax{300};

    explicit StatusReport(Ports ports) : ports_(std::move(ports)) {}
    StatusReport(const StatusReport&) = delete;
    StatusReport& operator=(const StatusReport&) = delete;

    // A status chosen anew: a waiting retry is dropped and the wait starts
    // again from the first. Answers the new generation.
    std::uint64_t restart();
    // A status set by the program on its own (the wrap-up time): a waiting
    // retry of an older status no longer runs, but the wait is not reset.
    std::uint64_t renew() { return ++generation_; }
    bool isCurrent(std::uint64_t generation) const { return generation == generation_; }

    // Reports `status` for `generation`; a refused fixed status is announced
    // and retried while the generation stands.
    Task<bool> report(AppStatus status, std::uint64_t generation);
    // The retry of `generation` with the status now in force.
    Task<void> retry(AppStatus status, std::uint64_t generation);
    bool retryPending() const { return retry_.isActive(); }
    // No retry, announcement or wait afterwards.
    void close();

    static std::optional<int> customIdOf(const AppStatus& status)
    {
        return status.isCustom() ? std::optional<int>(int(status.id)) : std::nullopt;
    }

private:
    void scheduleRetry(std::uint64_t generation);

    Ports ports_;
    Timer retry_;
    std::uint64_t generation_ = 0;
    std::chrono::seconds delay_{kRetryFirst};
    bool closed_ = false;
};

} // namespace tvy
