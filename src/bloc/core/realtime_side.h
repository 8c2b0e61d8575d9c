#pragma once

// The main window's real-time side: the relay of the channel's events, the
// hold on the channel, the daily call statistics, the TURN refresher and the
// services a reconnect refreshes, started and let go together. It keeps no
// view state: the badge and whether the program is online are its owner's.

#include "bloc/core/channel_keeper.h"
#include "bloc/core/core_realtime_ports.h"
#include "bloc/core/realtime_relay.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"

#include <chrono>
#include <functional>

namespace tvy {

struct EventsListener;

class RealtimeSide {
public:
    struct Ports {
        // The relay's ports; its `rt` is the channel's too.
        RealtimeRelay::Ports relay;
        // The channel's loss lasted the whole debounce.
        std::function<void()> offlineDue;
        // A failed connect's wait ran out.
        std::function<void()> retryDue;
        // A day passed since the start: the call statistics are posted.
        std::function<void()> statisticsDue;
    };
    static constexpr std::chrono::hours kDailyStatistics{24};

    explicit RealtimeSide(Ports ports);
    RealtimeSide(const RealtimeSide&) = delete;
    RealtimeSide& operator=(const RealtimeSide&) = delete;

    RealtimeRelay& relay() { return relay_; }
    ChannelKeeper& channel() { return channel_; }

    // The relay hears its events on `record`, the owner's listener of the
    // event channel, while `open` says so.
    void hear(EventsListener& record, std::function<bool()> open);
    // Starts the daily statistics' wait and listens to dialog links.
    void start();
    // Lets the caches, the channel, the taskbar badge and the relay go.
    void close();
    // Starts the TURN refresher when the settings use TURN and the user's
    // credentials expire; a failure is logged.
    Task<void> refreshTurn();
    // The channel connected: the caches are warmed and the power dialer reloaded.
    void connected();
    // The system woke from sleep: the calls register again (while the engine
    // runs) and the channel, which may look connected but be dead, is closed.
    void wokeUp();

private:
    Ports ports_;
    RealtimeRelay relay_;
    ChannelKeeper channel_;
    Timer dailyStatistics_;
};

} // namespace tvy
