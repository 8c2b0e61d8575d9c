#include "bloc/core/realtime_side.h"

#include "base/app_logs.h"
#include "models/events/events_listener.h"

namespace tvy {

RealtimeSide::RealtimeSide(Ports ports)
    : ports_(std::move(ports)), relay_(ports_.relay),
      channel_({.rt = ports_.relay.rt, .offlineDue = ports_.offlineDue, .retryDue = ports_.retryDue})
{
}

namespace {

// A slot of the listener record that reaches the relay's `Handler` while
// `open` says so.
template <auto Handler>
auto toRelay(RealtimeRelay& relay, const std::function<bool()>& open)
{
    return [&relay, open](const auto&... args) {
        if (open())
            (relay.*Handler)(args...);
    };
}

} // namespace

void RealtimeSide::hear(EventsListener& r, std::function<bool()> open)
{
    using R = RealtimeRelay;
    r.onNewDialogEvent = toRelay<&R::onNewDialog>(relay_, open);
    r.onDialogTakenEvent = toRelay<&R::onDialogTaken>(relay_, open);
    r.onDialogClosedEvent = toRelay<&R::onDialogClosed>(relay_, open);
    r.onFrozenDialogReturned = toRelay<&R::onFrozenDialogReturned>(relay_, open);
    r.onDialogCounterCleared = toRelay<&R::onDialogCounterCleared>(relay_, open);
    r.onProjectDialogsAccessChanged = toRelay<&R::onProjectDialogsAccessChanged>(relay_, open);
    r.onDialogTransferKetu = toRelay<&R::onDialogTransfer>(relay_, open);
    // A shared phone number or client card: only the dialog matters.
    const auto shared = [this, open](const std::string& id) {
        if (open())
            relay_.onClientSharedContact(id);
    };
    r.onReceivedPhoneNumber = [shared](const std::string& id, const std::string&) { shared(id); };
    r.onReceivedClientData = [shared](const std::string& id, const std::optional<std::string>&) { shared(id); };
    r.onChatMessage = toRelay<&R::onChatMessage>(relay_, open);
    r.onCrmData = toRelay<&R::onCrmData>(relay_, open);
    r.onContactsSyncedMiniCrm = toRelay<&R::onContactsSyncedMiniCrm>(relay_, open);
    r.onTransferCall = toRelay<&R::onTransferCall>(relay_, open);
    r.onOutBoundCallEvent = toRelay<&R::onOutBoundCall>(relay_, open);
    r.onAiVoiceAgentProcessedCall = toRelay<&R::onAiVoiceAgentProcessedCall>(relay_, open);
    // The calls the channel also reports are the SIP side's: only logged.
    using Text = std::string;
    r.onIncomingCall = [open](const Text& sipName, const Text& callerId, std::int64_t callTime, const Text& uniqueId,
                          std::int64_t serverId, const Text& pushId) {
        if (open())
            R::logCall("onIncomingCall", sipName, callerId, callTime, uniqueId, serverId, " pushId:" + pushId);
    };
    r.onCancelCall = [open](const Text& sipName, const Text& callerId, std::int64_t callTime, const Text& uniqueId,
                        std::int64_t serverId) {
        if (open())
            R::logCall("onCancelCall", sipName, callerId, callTime, uniqueId, serverId);
    };
    r.onMissedCall = [open](const Text& sipName, const Text& callerId, std::int64_t callTime, const Text& uniqueId,
                        std::int64_t serverId) {
        if (open())
            R::logCall("onMissedCall", sipName, callerId, callTime, uniqueId, serverId);
    };
    r.onPingEvent = [open](const Text& sipName, const Text& pushId, std::int64_t sentTime) {
        if (open())
            log.d("CoreBloc", "onPingEvent sipName:" + sipName + " pushId:" + pushId +
                              " sentTime:" + std::to_string(sentTime));
    };
}

void RealtimeSide::start()
{
    dailyStatistics_.startSingleShot(kDailyStatistics, ports_.statisticsDue);
    relay_.start();
}

void RealtimeSide::close()
{
    log.d("CoreBloc", "_disposeCache");
    ports_.relay.rt.around.disposeCaches();
    channel_.close();
    dailyStatistics_.stop();
    ports_.relay.rt.taskbar.clearNotification();
    relay_.close();
}

Task<void> RealtimeSide::refreshTurn()
{
    try {
        const auto user = ports_.relay.users.getUser();
        if (ports_.relay.settings.getSettings().voIPSettings.useTurn && user && user->turnTtl)
            co_await ports_.relay.rt.around.startTurnRefresher();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e("CoreBloc", "_checkAppPermissionsCoreEvent", e);
    }
}

void RealtimeSide::connected()
{
    ports_.relay.rt.around.warmCaches();
    ports_.relay.rt.around.reloadPowerDialer();
}

void RealtimeSide::wokeUp()
{
    channel_.wokeUp();
    if (!ports_.relay.engine.isClosed())
        ports_.relay.rt.calls.reconnect();
    channel_.disconnect();
}

} // namespace tvy
