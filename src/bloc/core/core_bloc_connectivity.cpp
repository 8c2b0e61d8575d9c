// The main window's connectivity as its state shows it: online or not, and
// the refreshes after each connect of the event channel. The channel's
// debounce, retries and wake handling are the ChannelKeeper's.

#include "bloc/core/core_bloc.h"

namespace tvy {

void CoreBloc::registerConnectivityHandlers()
{
    if (rt_)
        channel_ = std::make_unique<ChannelKeeper>(ChannelKeeper::Ports{
            .rt = *rt_,
            .offlineDue = later(CoreCommitInternetOfflineEvent{}),
            .retryDue =
                [this, g = guard()] {
                    if (g.isOpen() && state().isInternetAvailable)
                        add(InternetAvailableEvent{});
                },
        });
    on<InternetAvailableEvent>(&CoreBloc::_internetAvailable);
    on<InternetNotAvailableEvent>([this](const InternetNotAvailableEvent&, Emitter<CoreState>&) {
        log.d(this, "_internetNotConnected");
        // A loss shorter than the debounce never reaches the views.
        if (channel_ && state().isInternetAvailable)
            channel_->lost();
    });
    on<CoreCommitInternetOfflineEvent>([this](const CoreCommitInternetOfflineEvent&, Emitter<CoreState>& emitter) {
        log.d(this, "_commitInternetOffline");
        channel_->back();
        if (!state().isInternetAvailable)
            return;
        channel_->disconnect();
        change(emitter, [](CoreState& s) { s.isInternetAvailable = false; });
    });
    on<CoreCheckInternetConnectionEvent>(
        [this](const CoreCheckInternetConnectionEvent&, Emitter<CoreState>&) -> Task<void> {
            log.d(this, "_coreCheckInternetConnectionEvent");
            if (!channel_)
                co_return;
            if (co_await channel_->reachable())
                add(InternetAvailableEvent{});
            else
                add(InternetNotAvailableEvent{});
        });
    // The TURN credentials stay fresh while the window is open.
    on<CheckAppPermissionsCoreEvent>([this](const CheckAppPermissionsCoreEvent&, Emitter<CoreState>&) -> Task<void> {
        log.d(this, "_checkAppPermissionsCoreEvent");
        if (!rt_)
            co_return;
        try {
            const auto user = deps_.users.getUser();
            if (deps_.settings.getSettings().voIPSettings.useTurn && user && user->turnTtl)
                co_await rt_->around.startTurnRefresher();
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& e) {
            log.e(this, "_checkAppPermissionsCoreEvent", e);
        }
    });
}

void CoreBloc::onInternetOnline()
{
    AbstractEventsBloc::onInternetOnline();
    if (rt_ && !isClosed())
        add(InternetAvailableEvent{});
}

void CoreBloc::onInternetOffline()
{
    AbstractEventsBloc::onInternetOffline();
    if (rt_ && !isClosed())
        add(InternetNotAvailableEvent{});
}

Task<void> CoreBloc::_internetAvailable(const InternetAvailableEvent&, Emitter<CoreState>& emitter)
{
    log.d(this, "_internetConnected");
    if (!channel_)
        co_return;
    channel_->back();
    if (!state().isInternetAvailable)
        change(emitter, [](CoreState& s) { s.isInternetAvailable = true; });
    if (co_await channel_->connect() != ChannelKeeper::Connect::connected)
        co_return;
    // What may have changed while the channel was down.
    add(DialogsWSSCoreEvent{});
    add(CheckVersionEvent{});
    add(SetTVYCallStatisticRedisEvent{});
    add(GetActualSipStatusEvent{});
    rt_->around.warmCaches();
    rt_->around.reloadPowerDialer();
}

void CoreBloc::onInactiveLifecycle()
{
    AbstractEventsBloc::onInactiveLifecycle();
    if (channel_)
        channel_->inactive();
}

void CoreBloc::onResumedLifecycle()
{
    AbstractEventsBloc::onResumedLifecycle();
    if (!channel_ || isClosed())
        return;
    channel_->resumed();
    add(CoreCheckInternetConnectionEvent{});
}

void CoreBloc::onWokeUp()
{
    log.d(this, "wokeUp");
    if (!channel_ || isClosed())
        return;
    channel_->wokeUp();
    if (!deps_.voip.isClosed())
        rt_->calls.reconnect();
    // The channel may look connected but be dead after the sleep: it is
    // closed and goes through the connection check like any new connect,
    // retried until it holds.
    channel_->disconnect();
    add(CoreCheckInternetConnectionEvent{});
}

} // namespace tvy
