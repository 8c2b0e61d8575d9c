#pragma once

// The main window's real-time side: the messenger's unread badge, online or
// not, and the refreshes after each connect of the event channel. Without
// the real-time ports it does nothing. It owns the real-time side (the
// relay, the channel's debounce, retries and wake handling) and the slice
// the tab bar and the no-internet notices show.

#include "base/app_logs.h"
#include "bloc/core/core_part.h"
#include "bloc/core/core_realtime_events.h"
#include "bloc/core/realtime_side.h"
#include "platform/async/task.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace tvy {

struct EventsListener;

struct RealtimeState {
    // The debounced reachability: a short loss never shows.
    bool isInternetAvailable = true;
    // The counts on the tabs, by navigation index.
    std::map<int, int> navigationMenuNotifyValues;

    // The count on the messengers tab (0: none).
    int messengersBadge() const;

    bool operator==(const RealtimeState&) const = default;
};

class RealtimeHandlers : public CoreSlicePart<RealtimeState> {
public:
    // The controller's events it adds.
    using Event = std::variant<DialogsWSSCoreEvent, NavigatePageCoreEvent, InternetAvailableEvent,
                               InternetNotAvailableEvent, CoreCommitInternetOfflineEvent,
                               CoreCheckInternetConnectionEvent, CheckAppPermissionsCoreEvent, CheckVersionEvent,
                               SetTVYCallStatisticRedisEvent, GetActualSipStatusEvent>;
    struct Ports {
        // None: the real-time side stays idle.
        CoreRealtimePorts* realtime = nullptr;
        CoreUsers& users;
        CoreSettings& settings;
        CoreDesktop& desktop;
        CoreCallEngine& engine;
        // The dialog whose chat is open ("" when none).
        std::function<std::string()> openChat;
        // The controller's queue and its log tag.
        std::function<void(Event)> add;
        LogTag tag = "CoreBloc";
    };

    explicit RealtimeHandlers(Ports ports);
    ~RealtimeHandlers();
    RealtimeHandlers(const RealtimeHandlers&) = delete;
    RealtimeHandlers& operator=(const RealtimeHandlers&) = delete;

    Task<void> handle(const DialogsWSSCoreEvent& event);
    void handle(const MessengerReadyCoreEvent& event);
    Task<void> handle(const InternetAvailableEvent& event);
    void handle(const InternetNotAvailableEvent& event);
    void handle(const CoreCommitInternetOfflineEvent& event);
    Task<void> handle(const CoreCheckInternetConnectionEvent& event);
    Task<void> handle(const CheckAppPermissionsCoreEvent& event);

    // The real-time side, none without its ports.
    RealtimeSide* side() const { return side_.get(); }
    // Starts the side, the connection check and the TURN refresh.
    void start();
    // The relay hears its events on `record` while `open` says so.
    void hear(EventsListener& record, std::function<bool()> open);
    // The messenger's listeners of the republished events; nothing is ever
    // published without the side. The returned function stops the delivery.
    std::function<void()> listen(std::function<void(const CoreStreamEvent&)> listener);
    bool connected() const { return side_ && side_->channel().connected(); }
    // The program's and the system's news.
    void online();
    void offline();
    void inactive();
    void resumed();
    void wokeUp();
    void close();

private:
    std::function<void(Event)> add_;
    LogTag tag_;
    std::unique_ptr<RealtimeSide> side_;
};

} // namespace tvy
