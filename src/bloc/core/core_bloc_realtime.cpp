// The main window's real-time events: the messenger's unread badge on its tab
// and on the taskbar button; the republishing, notices, telephony events and
// dialog links are the RealtimeRelay's.

#include "bloc/core/core_bloc.h"

#include <nlohmann/json.hpp>

namespace tvy {

namespace {

// A CRM map is logged by its size only: it names people and numbers.
std::string describeMap(const nlohmann::ordered_json& data)
{
    return "keys:" + std::to_string(data.is_object() ? data.size() : 0) +
           " size:" + std::to_string(data.dump().size());
}

} // namespace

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
    on<DialogsWSSCoreEvent>(&CoreBloc::_dialogsWSS);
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

bool CoreBloc::relayOpen() const { return relay_ && !isClosed(); }

Task<void> CoreBloc::_dialogsWSS(const DialogsWSSCoreEvent& event, Emitter<CoreState>& emitter)
{
    log.d(this, "_dialogsWSSCoreEvent");
    if (!rt_)
        co_return;
    std::int64_t count = 0;
    if (event.count) {
        count = *event.count;
    } else {
        const auto user = deps_.users.getUser();
        if (!user || !user->ketuId)
            co_return;
        const auto fresh = co_await relay_->freshCount();
        if (!fresh)
            co_return;
        count = *fresh;
    }
    try {
        auto next = state();
        if (count < 1) {
            rt_->taskbar.clearNotification();
            next.navigationMenuNotifyValues.erase(0);
        } else {
            rt_->taskbar.setNotificationNumber(int(count));
            next.navigationMenuNotifyValues[0] = int(count);
        }
        emitter(next);
    } catch (const std::exception& e) {
        log.e(this, "_dialogsWSSCoreEvent", e);
    }
}

// --- the event channel's callbacks, handed to the relay

void CoreBloc::onChatMessage(const MessengerWSSDialogChat& chat)
{
    log.d(this, "onChatMessage dialogId:" + chat.dialogId + " messages:" + std::to_string(chat.lastMessages.size()));
    if (relayOpen())
        relay_->onChatMessage(chat);
}

void CoreBloc::onNewDialogEvent()
{
    log.d(this, "onNewDialogEvent");
    if (relayOpen())
        relay_->onNewDialog();
}

void CoreBloc::onDialogTakenEvent()
{
    log.d(this, "onDialogTakenEvent");
    if (relayOpen())
        relay_->onDialogTaken();
}

void CoreBloc::onDialogClosedEvent(const Text& dialogId, bool isAutoClosedByTimeout)
{
    log.d(this, "onDialogClosedEvent dialogId:" + dialogId +
                    " isAutoClosedByTimeout:" + (isAutoClosedByTimeout ? "true" : "false"));
    if (relayOpen())
        relay_->onDialogClosed(dialogId, isAutoClosedByTimeout);
}

void CoreBloc::onFrozenDialogReturned(const Text& dialogId)
{
    log.d(this, "onFrozenDialogReturned dialogId:" + dialogId);
    if (relayOpen())
        relay_->onFrozenDialogReturned(dialogId);
}

void CoreBloc::onDialogCounterCleared(const Text& dialogId)
{
    log.d(this, "onDialogCounterCleared dialogId:" + dialogId);
    if (relayOpen())
        relay_->onDialogCounterCleared(dialogId);
}

void CoreBloc::onProjectDialogsAccessChanged(bool hasAccess)
{
    log.d(this, std::string("onProjectDialogsAccessChanged hasAccess:") + (hasAccess ? "true" : "false"));
    if (relayOpen())
        relay_->onProjectDialogsAccessChanged(hasAccess);
}

void CoreBloc::onDialogTransferKetu(const Text& fromManagerName)
{
    log.d(this, "onDialogTransferKetu");
    if (relayOpen())
        relay_->onDialogTransfer(fromManagerName);
}

void CoreBloc::onReceivedPhoneNumber(const Text& dialogId, const Text&)
{
    log.d(this, "onReceivedPhoneNumber dialogId:" + dialogId);
    if (relayOpen())
        relay_->onClientSharedContact(dialogId);
}

void CoreBloc::onReceivedClientData(const Text& dialogId, const std::optional<Text>& clientPhoneNumber)
{
    onReceivedPhoneNumber(dialogId, clientPhoneNumber.value_or(""));
}

void CoreBloc::onCrmData(const Text& caller, const Json& data)
{
    log.d(this, "onCrmData number: " + caller + ", data: " + describeMap(data));
    if (relayOpen())
        relay_->onCrmData(caller, data);
}

void CoreBloc::onContactsSyncedMiniCrm()
{
    log.d(this, "onContactsSyncedMiniCrm");
    if (relayOpen())
        relay_->onContactsSyncedMiniCrm();
}

void CoreBloc::onTransferCall(const Text& to, const Text& from, const Text& externalFrom,
                              const std::optional<Text>& clientId)
{
    log.d(this, "transferCall: to: " + to + ", from: " + from + ", externalFrom: " + externalFrom +
                    ", clientId: " + clientId.value_or(""));
    if (relayOpen())
        relay_->onTransferCall(to, from, externalFrom, clientId);
}

void CoreBloc::onOutBoundCallEvent(const Text& to, const Text& from)
{
    log.d(this, "onOutBoundCallEvent: to: " + to + ", from: " + from);
    if (relayOpen())
        relay_->onOutBoundCall(to, from);
}

void CoreBloc::onAiVoiceAgentProcessedCall()
{
    log.d(this, "onAiVoiceAgentProcessedCall");
    if (relayOpen())
        relay_->onAiVoiceAgentProcessedCall();
}

void CoreBloc::onIncomingCall(const Text& sipName, const Text& callerId, std::int64_t callTime, const Text& uniqueId,
                              std::int64_t serverId, const Text& pushId)
{
    log.d(this, "onIncomingCall sipName:" + sipName + " callerId:" + callerId + " callTime:" +
                    std::to_string(callTime) + " uniqueId:" + uniqueId + " serverId:" + std::to_string(serverId) +
                    " pushId:" + pushId);
}

void CoreBloc::onCancelCall(const Text& sipName, const Text& callerId, std::int64_t callTime, const Text& uniqueId,
                            std::int64_t serverId)
{
    log.d(this, "onCancelCall sipName:" + sipName + " callerId:" + callerId + " callTime:" +
                    std::to_string(callTime) + " uniqueId:" + uniqueId + " serverId:" + std::to_string(serverId));
}

void CoreBloc::onMissedCall(const Text& sipName, const Text& callerId, std::int64_t callTime, const Text& uniqueId,
                            std::int64_t serverId)
{
    log.d(this, "onMissedCall sipName:" + sipName + " callerId:" + callerId + " callTime:" +
                    std::to_string(callTime) + " uniqueId:" + uniqueId + " serverId:" + std::to_string(serverId));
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
    auto g = guard();
    dailyStatisticsTimer_->startSingleShot(kDailyStatistics, [this, g] {
        if (g.isOpen())
            add(SetTVYCallStatisticRedisEvent{});
    });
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
    closeConnectivity();
    dailyStatisticsTimer_->stop();
    rt_->taskbar.clearNotification();
    relay_->close();
}

} // namespace tvy
