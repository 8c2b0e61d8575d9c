#pragma once

// The main window's hold on the real-time event channel: a loss of the
// connection is only believed after a few seconds, a connect that fails is
// tried again every five seconds while the program is online, and after a
// sleep (or a long time in the background) the channel is opened afresh. It
// keeps no view state: what is online is its owner's.

#include "bloc/core/core_realtime_ports.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"

#include <chrono>
#include <functional>
#include <optional>

namespace tvy {

class ChannelKeeper {
public:
    struct Ports {
        CoreRealtimePorts& rt;
        // The loss lasted the whole debounce.
        std::function<void()> offlineDue;
        // The wait after a failed connect ran out, and the channel is still
        // not connected.
        std::function<void()> retryDue;
    };
    static constexpr std::chrono::seconds kOfflineDebounce{4};
    static constexpr std::chrono::seconds kRetry{5};
    static constexpr std::chrono::seconds kWakeGraceAfterInactive{30};

    explicit ChannelKeeper(Ports ports) : ports_(std::move(ports)) {}
    ChannelKeeper(const ChannelKeeper&) = delete;
    ChannelKeeper& operator=(const ChannelKeeper&) = delete;

    // A fresh reachability verdict; false when it could not be had.
    Task<bool> reachable();
    // The connection was reported lost: the offline verdict waits for the
    // debounce; a running debounce is not restarted.
    void lost();
    // The connection is back: no offline verdict follows.
    void back() { offlineDebounce_.stop(); }
    bool offlinePending() const { return offlineDebounce_.isActive(); }

    enum class Connect { already, failed, connected };
    // Connects the channel unless it is connected; a failure is tried again
    // after kRetry.
    Task<Connect> connect();
    bool connected() const { return connected_; }
    // Closes the channel; the next connect opens it afresh.
    void disconnect();

    // The program went to the background and came back: after a long time
    // away the reachability checks get the wake grace.
    void inactive();
    void resumed();
    // The system woke from sleep: the channel may look connected but be dead.
    void wokeUp();

    // The channel and its records are let go; nothing runs afterwards.
    void close();

private:
    Ports ports_;
    bool connected_ = false;
    bool closed_ = false;
    Timer offlineDebounce_;
    Timer retry_;
    std::optional<SteadyTime> inactiveSince_;
};

} // namespace tvy
