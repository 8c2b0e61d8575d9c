// The main window's real-time side as its state shows it: the messenger's
// unread badge, online or not, and the refreshes after each connect of the
// event channel. The relay, the channel's debounce, retries and wake
// handling are the RealtimeSide's.

#include "bloc/core/core_bloc.h"

namespace tvy {

void CoreBloc::registerRealtimeHandlers()
{
    if (deps_.realtime)
        realtime_ = std::make_unique<RealtimeSide>(RealtimeSide::Ports{
            .relay = {.rt = *deps_.realtime,
                      .users = deps_.users,
                      .settings = deps_.settings,
                      .desktop = deps_.desktop,
                      .engine = deps_.voip,
                      .openChat = [this] { return currentChatDialogId; },
                      .counted = [this](std::int64_t count) { add(DialogsWSSCoreEvent{count}); },
                      .showMessenger = [this] { add(NavigatePageCoreEvent{0}); }},
            .offlineDue = later(CoreCommitInternetOfflineEvent{}),
            .retryDue =
                [this, g = guard()] {
                    if (g.isOpen() && state().isInternetAvailable)
                        add(InternetAvailableEvent{});
                },
            .statisticsDue = later(SetTVYCallStatisticRedisEvent{}),
        });
    on<DialogsWSSCoreEvent>([this](const DialogsWSSCoreEvent& event, Emitter<CoreState>& emitter) -> Task<void> {
        log.d(this, "_dialogsWSSCoreEvent");
        if (!realtime_)
            co_return;
        const auto count = co_await realtime_->relay().badge(event.count);
        if (!count)
            co_return;
        change(emitter, [&](CoreState& s) {
            if (*count < 1)
                s.navigationMenuNotifyValues.erase(0);
            else
                s.navigationMenuNotifyValues[0] = int(*count);
        });
    });
    on<MessengerReadyCoreEvent>([this](const MessengerReadyCoreEvent&, Emitter<CoreState>&) {
        log.d(this, "_onMessengerReadyCoreEvent");
        if (realtime_)
            realtime_->relay().messengerReady();
    });
    on<InternetAvailableEvent>(&CoreBloc::_internetAvailable);
    on<InternetNotAvailableEvent>([this](const InternetNotAvailableEvent&, Emitter<CoreState>&) {
        log.d(this, "_internetNotConnected");
        // A loss shorter than the debounce never reaches the views.
        if (realtime_ && state().isInternetAvailable)
            realtime_->channel().lost();
    });
    on<CoreCommitInternetOfflineEvent>([this](const CoreCommitInternetOfflineEvent&, Emitter<CoreState>& emitter) {
        log.d(this, "_commitInternetOffline");
        realtime_->channel().back();
        if (!state().isInternetAvailable)
            return;
        realtime_->channel().disconnect();
        change(emitter, [](CoreState& s) { s.isInternetAvailable = false; });
    });
    on<CoreCheckInternetConnectionEvent>(
        [this](const CoreCheckInternetConnectionEvent&, Emitter<CoreState>&) -> Task<void> {
            log.d(this, "_coreCheckInternetConnectionEvent");
            if (!realtime_)
                co_return;
            if (co_await realtime_->channel().reachable())
                add(InternetAvailableEvent{});
            else
                add(InternetNotAvailableEvent{});
        });
    // The TURN credentials stay fresh while the window is open.
    on<CheckAppPermissionsCoreEvent>([this](const CheckAppPermissionsCoreEvent&, Emitter<CoreState>&) -> Task<void> {
        log.d(this, "_checkAppPermissionsCoreEvent");
        if (realtime_)
            co_await realtime_->refreshTurn();
    });
}

void CoreBloc::addListeners()
{
    AbstractEventsBloc::addListeners();
    if (realtime_)
        realtime_->hear(*eventsListener(), [this, g = guard()] { return g.isOpen() && !isClosed(); });
}

std::function<void()> CoreBloc::listenCoreEvents(std::function<void(const CoreStreamEvent&)> listener)
{
    // Without the real-time side nothing is ever published.
    if (!realtime_)
        return [] {};
    return realtime_->relay().listen(std::move(listener));
}

Task<void> CoreBloc::_internetAvailable(const InternetAvailableEvent&, Emitter<CoreState>& emitter)
{
    log.d(this, "_internetConnected");
    if (!realtime_)
        co_return;
    realtime_->channel().back();
    if (!state().isInternetAvailable)
        change(emitter, [](CoreState& s) { s.isInternetAvailable = true; });
    if (co_await realtime_->channel().connect() != ChannelKeeper::Connect::connected)
        co_return;
    // What may have changed while the channel was down.
    add(DialogsWSSCoreEvent{});
    add(CheckVersionEvent{});
    add(SetTVYCallStatisticRedisEvent{});
    add(GetActualSipStatusEvent{});
    realtime_->connected();
}

// --- the program's and the system's news

void CoreBloc::onInternetOnline()
{
    AbstractEventsBloc::onInternetOnline();
    if (realtime_ && !isClosed())
        add(InternetAvailableEvent{});
}

void CoreBloc::onInternetOffline()
{
    AbstractEventsBloc::onInternetOffline();
    if (realtime_ && !isClosed())
        add(InternetNotAvailableEvent{});
}

void CoreBloc::onInactiveLifecycle()
{
    AbstractEventsBloc::onInactiveLifecycle();
    if (realtime_)
        realtime_->channel().inactive();
}

void CoreBloc::onResumedLifecycle()
{
    AbstractEventsBloc::onResumedLifecycle();
    if (!realtime_ || isClosed())
        return;
    realtime_->channel().resumed();
    add(CoreCheckInternetConnectionEvent{});
}

void CoreBloc::onWokeUp()
{
    log.d(this, "wokeUp");
    if (!realtime_ || isClosed())
        return;
    // The closed channel goes through the connection check like any new
    // connect, retried until it holds.
    realtime_->wokeUp();
    add(CoreCheckInternetConnectionEvent{});
}

void CoreBloc::startRealtime()
{
    if (!realtime_)
        return;
    realtime_->start();
    add(CoreCheckInternetConnectionEvent{});
    add(CheckAppPermissionsCoreEvent{});
}

} // namespace tvy
