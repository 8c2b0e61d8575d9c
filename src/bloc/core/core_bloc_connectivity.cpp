// The main window's connectivity: what the views show as online, the
// debounced loss, the real-time event channel with its retries and the
// refreshes after each connect, the application going inactive and coming
// back, the system waking from sleep, and the TURN refresher.

#include "bloc/core/core_bloc.h"

namespace tvy {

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

Task<void> CoreBloc::_checkInternetConnection(const CoreCheckInternetConnectionEvent&, Emitter<CoreState>&)
{
    log.d(this, "_coreCheckInternetConnectionEvent");
    if (!rt_)
        co_return;
    bool online = false;
    try {
        online = co_await rt_->connectivity.refreshReachability();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_coreCheckInternetConnectionEvent", e);
    }
    if (online)
        add(InternetAvailableEvent{});
    else
        add(InternetNotAvailableEvent{});
}

void CoreBloc::_internetNotAvailable(const InternetNotAvailableEvent&, Emitter<CoreState>&)
{
    log.d(this, "_internetNotConnected");
    // A loss shorter than the debounce never reaches the views; a running
    // debounce is not restarted.
    if (!state().isInternetAvailable || offlineDebounceTimer_->isActive())
        return;
    auto g = guard();
    offlineDebounceTimer_->startSingleShot(kOfflineDebounce, [this, g] {
        if (g.isOpen())
            add(CoreCommitInternetOfflineEvent{});
    });
}

void CoreBloc::_commitInternetOffline(const CoreCommitInternetOfflineEvent&, Emitter<CoreState>& emitter)
{
    log.d(this, "_commitInternetOffline");
    offlineDebounceTimer_->stop();
    if (!state().isInternetAvailable)
        return;
    eventsConnected_ = false;
    eventsRetryTimer_->stop();
    log.d(this, "_closeEvents");
    rt_->channel.dispose();
    auto next = state();
    next.isInternetAvailable = false;
    emitter(next);
}

Task<bool> CoreBloc::runEvents()
{
    log.d(this, "_runEvents");
    try {
        co_await rt_->channel.connect();
        co_return true;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e("CoreBloc", "_runEvents", e);
        co_return false;
    }
}

void CoreBloc::scheduleEventsRetry()
{
    auto g = guard();
    eventsRetryTimer_->startSingleShot(kEventsRetry, [this, g] {
        if (g.isOpen() && !eventsConnected_ && state().isInternetAvailable)
            add(InternetAvailableEvent{});
    });
}

Task<void> CoreBloc::_internetAvailable(const InternetAvailableEvent&, Emitter<CoreState>& emitter)
{
    log.d(this, "_internetConnected");
    if (!rt_)
        co_return;
    offlineDebounceTimer_->stop();
    if (!state().isInternetAvailable) {
        auto next = state();
        next.isInternetAvailable = true;
        emitter(next);
    }
    if (eventsConnected_) {
        log.d(this, "_internetConnected: events already connected — skip reconnect burst");
        co_return;
    }
    eventsConnected_ = true;
    if (!co_await runEvents()) {
        eventsConnected_ = false;
        eventsRetryTimer_->stop();
        scheduleEventsRetry();
        co_return;
    }
    // What may have changed while the channel was down.
    eventsRetryTimer_->stop();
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
    if (!inactiveSince_)
        inactiveSince_ = clock().steadyNow();
}

void CoreBloc::onResumedLifecycle()
{
    AbstractEventsBloc::onResumedLifecycle();
    const auto since = std::exchange(inactiveSince_, std::nullopt);
    if (!rt_ || isClosed())
        return;
    if (since && clock().steadyNow() - *since >= kWakeGraceAfterInactive)
        rt_->connectivity.beginWakeGrace();
    add(CoreCheckInternetConnectionEvent{});
}

void CoreBloc::onWokeUp()
{
    log.d(this, "wokeUp");
    if (!rt_ || isClosed())
        return;
    rt_->connectivity.beginWakeGrace();
    if (!deps_.voip.isClosed())
        rt_->calls.reconnect();
    // The channel may look connected but be dead after the sleep: it is
    // closed and goes through the connection check like any new connect,
    // retried until it holds.
    eventsConnected_ = false;
    eventsRetryTimer_->stop();
    log.d(this, "_closeEvents");
    rt_->channel.dispose();
    add(CoreCheckInternetConnectionEvent{});
}

Task<void> CoreBloc::_checkAppPermissions(const CheckAppPermissionsCoreEvent&, Emitter<CoreState>&)
{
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
}

} // namespace tvy
