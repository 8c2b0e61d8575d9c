#pragma once

// Watches the sent audio of a call that was just taken off hold: when its
// packet count stands still over a sample interval, the capture is restarted,
// a few times at most. One check runs per call; a check asked for while one
// runs follows it.

#include "platform/async/clock.h"
#include "platform/async/task.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace tvy {

class CaptureWatchdog {
public:
    struct Ports {
        // Packets sent so far on the call's audio; none when unknown.
        std::function<Task<std::optional<std::int64_t>>(std::string id)> packetsSent;
        // Whether the call may have its capture restarted now (still there,
        // not held, not muted, no hold waiting).
        std::function<bool(const std::string& id)> mayRestart;
        // Restarts the capture of the call's sent audio.
        std::function<void(const std::string& id)> restart;
    };
    static constexpr Millis kSampleInterval{500};
    static constexpr int kAttempts = 3;

    explicit CaptureWatchdog(Ports ports);
    ~CaptureWatchdog();
    CaptureWatchdog(const CaptureWatchdog&) = delete;
    CaptureWatchdog& operator=(const CaptureWatchdog&) = delete;

    void check(const std::string& id);
    // Drops a follow-up check asked for a call that left.
    void forget(const std::string& id) { requestedAgain_.erase(id); }
    bool isChecking(const std::string& id) const { return running_.contains(id); }
    // Stops every check; none starts afterwards.
    void close();

private:
    Task<void> run(std::string id);
    Task<void> sample(std::string id);
    bool closed() const { return stop_.stop_requested(); }

    Ports ports_;
    std::set<std::string> running_;
    std::set<std::string> requestedAgain_;
    std::stop_source stop_;
    std::vector<Task<void>> tasks_;
};

} // namespace tvy
