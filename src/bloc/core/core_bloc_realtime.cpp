// The main window's real-time events: the messenger's unread badge on its tab
// and on the taskbar button; the republishing, notices, telephony events and
// dialog links are the RealtimeRelay's.

#include "bloc/core/core_bloc.h"

namespace tvy {

void CoreBloc::registerRealtimeHandlers()
{
    rt_ = deps_.realtime;
    if (rt_)
        relay_ = std::make_unique<RealtimeRelay>(RealtimeRelay::Ports{
            .rt = *rt_,
            .users = deps_.users,
            .settings = deps_.settings,
            .desktop = deps_.desktop,
            .engine = deps_.voip,
            .openChat = [this] { return currentChatDialogId; },
            .counted = [this](std::int64_t count) { add(DialogsWSSCoreEvent{count}); },
            .showMessenger = [this] { add(NavigatePageCoreEvent{0}); },
        });
    on<DialogsWSSCoreEvent>([this](const DialogsWSSCoreEvent& event, Emitter<CoreState>& emitter) -> Task<void> {
        log.d(this, "_dialogsWSSCoreEvent");
        if (!relay_)
            co_return;
        const auto count = co_await relay_->badge(event.count);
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
        if (relay_)
            relay_->messengerReady();
    });
    registerConnectivityHandlers();
    dailyStatisticsTimer_ = &addTimer();
}

std::function<void()> CoreBloc::listenCoreEvents(std::function<void(const CoreStreamEvent&)> listener)
{
    // Without the real-time side nothing is ever published.
    if (!relay_)
        return [] {};
    return relay_->listen(std::move(listener));
}

// --- the calls the event channel also reports

void CoreBloc::onIncomingCall(const Text& sipName, const Text& callerId, std::int64_t callTime, const Text& uniqueId,
                              std::int64_t serverId, const Text& pushId)
{
    RealtimeRelay::logCall("onIncomingCall", sipName, callerId, callTime, uniqueId, serverId, " pushId:" + pushId);
}

void CoreBloc::onCancelCall(const Text& sipName, const Text& callerId, std::int64_t callTime, const Text& uniqueId,
                            std::int64_t serverId)
{
    RealtimeRelay::logCall("onCancelCall", sipName, callerId, callTime, uniqueId, serverId);
}

void CoreBloc::onMissedCall(const Text& sipName, const Text& callerId, std::int64_t callTime, const Text& uniqueId,
                            std::int64_t serverId)
{
    RealtimeRelay::logCall("onMissedCall", sipName, callerId, callTime, uniqueId, serverId);
}

void CoreBloc::onPingEvent(const Text& sipName, const Text& pushId, std::int64_t sentTime)
{
    log.d(this, "onPingEvent sipName:" + sipName + " pushId:" + pushId + " sentTime:" + std::to_string(sentTime));
}

// --- construction and close

void CoreBloc::startRealtime()
{
    if (!rt_)
        return;
    dailyStatisticsTimer_->startSingleShot(kDailyStatistics, later(SetTVYCallStatisticRedisEvent{}));
    add(CoreCheckInternetConnectionEvent{});
    relay_->start();
    add(CheckAppPermissionsCoreEvent{});
}

void CoreBloc::closeRealtime()
{
    if (!rt_)
        return;
    log.d(this, "_disposeCache");
    rt_->around.disposeCaches();
    if (channel_)
        channel_->close();
    dailyStatisticsTimer_->stop();
    rt_->taskbar.clearNotification();
    relay_->close();
}

} // namespace tvy
