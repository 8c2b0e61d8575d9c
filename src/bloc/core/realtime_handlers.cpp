#include "bloc/core/realtime_handlers.h"

namespace tvy {

RealtimeHandlers::RealtimeHandlers(Ports ports) : control_(std::move(ports.control))
{
    if (!ports.realtime)
        return;
    const auto& add = control_.add;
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
                if (state().isInternetAvailable)
                    control_.add(InternetAvailableEvent{});
            },
        .statisticsDue = [add] { add(SetTVYCallStatisticRedisEvent{}); },
    });
}

RealtimeHandlers::~RealtimeHandlers() = default;

Task<void> RealtimeHandlers::handle(const DialogsWSSCoreEvent& event, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_dialogsWSSCoreEvent");
    if (!side_)
        co_return;
    const auto count = co_await side_->relay().badge(event.count);
    if (!count)
        co_return;
    control_.change(emitter, [&](CoreState& s) {
        if (*count < 1)
            s.navigationMenuNotifyValues.erase(0);
        else
            s.navigationMenuNotifyValues[0] = int(*count);
    });
}

void RealtimeHandlers::handle(const MessengerReadyCoreEvent&, Emitter<CoreState>&)
{
    log.d(control_.tag, "_onMessengerReadyCoreEvent");
    if (side_)
        side_->relay().messengerReady();
}

Task<void> RealtimeHandlers::handle(const InternetAvailableEvent&, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_internetConnected");
    if (!side_)
        co_return;
    side_->channel().back();
    if (!state().isInternetAvailable)
        control_.change(emitter, [](CoreState& s) { s.isInternetAvailable = true; });
    if (co_await side_->channel().connect() != ChannelKeeper::Connect::connected)
        co_return;
    // What may have changed while the channel was down.
    control_.add(DialogsWSSCoreEvent{});
    control_.add(CheckVersionEvent{});
    control_.add(SetTVYCallStatisticRedisEvent{});
    control_.add(GetActualSipStatusEvent{});
    side_->connected();
}

void RealtimeHandlers::handle(const InternetNotAvailableEvent&, Emitter<CoreState>&)
{
    log.d(control_.tag, "_internetNotConnected");
    // A loss shorter than the debounce never reaches the views.
    if (side_ && state().isInternetAvailable)
        side_->channel().lost();
}

void RealtimeHandlers::handle(const CoreCommitInternetOfflineEvent&, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_commitInternetOffline");
    if (!side_)
        return;
    side_->channel().back();
    if (!state().isInternetAvailable)
        return;
    side_->channel().disconnect();
    control_.change(emitter, [](CoreState& s) { s.isInternetAvailable = false; });
}

Task<void> RealtimeHandlers::handle(const CoreCheckInternetConnectionEvent&, Emitter<CoreState>&)
{
    log.d(control_.tag, "_coreCheckInternetConnectionEvent");
    if (!side_)
        co_return;
    if (co_await side_->channel().reachable())
        control_.add(InternetAvailableEvent{});
    else
        control_.add(InternetNotAvailableEvent{});
}

// The TURN credentials stay fresh while the window is open.
Task<void> RealtimeHandlers::handle(const CheckAppPermissionsCoreEvent&, Emitter<CoreState>&)
{
    log.d(control_.tag, "_checkAppPermissionsCoreEvent");
    if (side_)
        co_await side_->refreshTurn();
}

void RealtimeHandlers::start()
{
    if (!side_)
        return;
    side_->start();
    control_.add(CoreCheckInternetConnectionEvent{});
    control_.add(CheckAppPermissionsCoreEvent{});
}

void RealtimeHandlers::hear(EventsListener& record, std::function<bool()> open)
{
    if (side_)
        side_->hear(record, std::move(open));
}

std::function<void()> RealtimeHandlers::listen(std::function<void(const CoreStreamEvent&)> listener)
{
    if (!side_)
        return [] {};
    return side_->relay().listen(std::move(listener));
}

void RealtimeHandlers::online()
{
    if (side_)
        control_.add(InternetAvailableEvent{});
}

void RealtimeHandlers::offline()
{
    if (side_)
        control_.add(InternetNotAvailableEvent{});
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
    control_.add(CoreCheckInternetConnectionEvent{});
}

void RealtimeHandlers::wokeUp()
{
    if (!side_)
        return;
    // The closed channel goes through the connection check like any new
    // connect, retried until it holds.
    side_->wokeUp();
    control_.add(CoreCheckInternetConnectionEvent{});
}

void RealtimeHandlers::close()
{
    if (side_)
        side_->close();
}

} // namespace tvy
