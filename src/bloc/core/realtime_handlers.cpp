/*
 * Turns network, sleep and channel signals into queued events, and keeps the internet state and
 * the messenger badge for the views. A connection check queues the available or the not-available
 * event; the first connects the channel and then asks for what may be out of date, the second only
 * reports the loss to the channel, and the commit event makes it visible. Without a realtime port
 * side_ stays empty and the handlers leave the state alone.
 */
#include "bloc/core/realtime_handlers.h"

namespace tvy {

int RealtimeState::messengersBadge() const
{
    const auto it = navigationMenuNotifyValues.find(0);
    return it == navigationMenuNotifyValues.end() ? 0 : it->second;
}

RealtimeHandlers::RealtimeHandlers(Ports ports) : add_(std::move(ports.add)), tag_(ports.tag)
{
    if (!ports.realtime)
        return;
    // The lambdas copy the queue function, not the reference, so they do not depend on this
    // object. The retry callback does capture it, because it reads the state.
    const auto& add = add_;
    side_ = std::make_unique<RealtimeSide>(RealtimeSide::Ports{
        .relay = {.rt = *ports.realtime,
                  .users = ports.users,
                  .settings = ports.settings,
                  .desktop = ports.desktop,
                  .engine = ports.engine,
                  .openChat = std::move(ports.openChat),
                  .counted = [add](std::int64_t count) { add(DialogsWSSCoreEvent{count}); },
                  .showMessenger = [add] { add(NavigatePageCoreEvent{0}); }},
        .offlineDue = [add] { add(CoreCommitInternetOfflineEvent{}); },
        .retryDue =
            [this] {
                // While offline a retry is pointless: the next available event connects anyway.
                if (state().isInternetAvailable)
                    add_(InternetAvailableEvent{});
            },
        .statisticsDue = [add] { add(SetTVYCallStatisticRedisEvent{}); },
    });
}

RealtimeHandlers::~RealtimeHandlers() = default;

Task<void> RealtimeHandlers::handle(const DialogsWSSCoreEvent& event)
{
    log.d(tag_, "_dialogsWSSCoreEvent");
    if (!side_)
        co_return;
    const auto count = co_await side_->relay().badge(event.count);
    // No count means the badge stays as it is.
    if (!count)
        co_return;
    change([&](RealtimeState& s) {
        // Below 1 the entry is removed rather than kept as 0: a count of 3 stores 3, a later 0
        // erases it, and messengersBadge() answers 0 for the missing key.
        if (*count < 1)
            s.navigationMenuNotifyValues.erase(0);
        else
            s.navigationMenuNotifyValues[0] = int(*count);
    });
}

void RealtimeHandlers::handle(const MessengerReadyCoreEvent&)
{
    log.d(tag_, "_onMessengerReadyCoreEvent");
    if (side_)
        side_->relay().messengerReady();
}

Task<void> RealtimeHandlers::handle(const InternetAvailableEvent&)
{
    log.d(tag_, "_internetConnected");
    if (!side_)
        co_return;
    side_->channel().back();
    // Set before the channel connects: the flag stands for the internet, not the channel. It stays
    // true when the connect fails, and the retry callback relies on that.
    if (!state().isInternetAvailable)
        change([](RealtimeState& s) { s.isInternetAvailable = true; });
    // Any other result skips the refreshes below; a retry comes back through this same event.
    if (co_await side_->channel().connect() != ChannelKeeper::Connect::connected)
        co_return;
    // What may have changed while the channel was down.
    add_(DialogsWSSCoreEvent{});
    add_(CheckVersionEvent{});
    add_(SetTVYCallStatisticRedisEvent{});
    add_(GetActualSipStatusEvent{});
    side_->connected();
}

void RealtimeHandlers::handle(const InternetNotAvailableEvent&)
{
    log.d(tag_, "_internetNotConnected");
    // A loss shorter than the debounce never reaches the views.
    if (side_ && state().isInternetAvailable)
        side_->channel().lost();
}

void RealtimeHandlers::handle(const CoreCommitInternetOfflineEvent&)
{
    log.d(tag_, "_commitInternetOffline");
    if (!side_)
        return;
    side_->channel().back();
    // A commit that finds the state already offline does not disconnect again.
    if (!state().isInternetAvailable)
        return;
    side_->channel().disconnect();
    change([](RealtimeState& s) { s.isInternetAvailable = false; });
}

Task<void> RealtimeHandlers::handle(const CoreCheckInternetConnectionEvent&)
{
    log.d(tag_, "_coreCheckInternetConnectionEvent");
    if (!side_)
        co_return;
    // The result takes the same events as online() and offline(), so a check and a network signal
    // are handled alike.
    if (co_await side_->channel().reachable())
        add_(InternetAvailableEvent{});
    else
        add_(InternetNotAvailableEvent{});
}

// The TURN credentials stay fresh while the window is open.
Task<void> RealtimeHandlers::handle(const CheckAppPermissionsCoreEvent&)
{
    log.d(tag_, "_checkAppPermissionsCoreEvent");
    if (side_)
        co_await side_->refreshTurn();
}

void RealtimeHandlers::start()
{
    if (!side_)
        return;
    side_->start();
    // The check's answer queues the available event that connects the channel.
    add_(CoreCheckInternetConnectionEvent{});
    add_(CheckAppPermissionsCoreEvent{});
}

void RealtimeHandlers::hear(EventsListener& record, std::function<bool()> open)
{
    if (side_)
        side_->hear(record, std::move(open));
}

std::function<void()> RealtimeHandlers::listen(std::function<void(const CoreStreamEvent&)> listener)
{
    // A function that does nothing, not an empty one, so the caller can call the result without
    // testing it; calling an empty std::function would throw.
    if (!side_)
        return [] {};
    return side_->relay().listen(std::move(listener));
}

void RealtimeHandlers::online()
{
    if (side_)
        add_(InternetAvailableEvent{});
}

void RealtimeHandlers::offline()
{
    if (side_)
        add_(InternetNotAvailableEvent{});
}

void RealtimeHandlers::inactive()
{
    if (side_)
        side_->channel().inactive();
}

void RealtimeHandlers::resumed()
{
    if (!side_)
        return;
    side_->channel().resumed();
    // The network may have changed in the meantime, so it is checked again instead of trusting the
    // last known state.
    add_(CoreCheckInternetConnectionEvent{});
}

void RealtimeHandlers::wokeUp()
{
    if (!side_)
        return;
    // The closed channel goes through the connection check like any new
    // connect, retried until it holds.
    side_->wokeUp();
    add_(CoreCheckInternetConnectionEvent{});
}

void RealtimeHandlers::close()
{
    CorePart::close();
    if (side_)
        side_->close();
}

} // namespace tvy
