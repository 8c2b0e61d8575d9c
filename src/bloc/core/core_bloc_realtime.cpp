// The main window's real-time events: the messenger's unread badge on its tab
// and on the taskbar button, the events republished with fresh dialog lists to
// the messenger's controllers, desktop notices, the telephony events handed to
// the call engine, and messenger dialogs opened from links.

#include "bloc/core/core_bloc.h"

#include "services/call_quality/broadcast.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

namespace tvy {

namespace {

QString trCoreText(const char* text) { return QCoreApplication::translate("CoreBloc", text); }

bool isSipName(const std::string& number)
{
    return !number.empty() && ((number[0] >= 'a' && number[0] <= 'z') || (number[0] >= 'A' && number[0] <= 'Z'));
}

// A CRM map is logged by its size only: it names people and numbers.
std::string describeMap(const nlohmann::ordered_json& data)
{
    return "keys:" + std::to_string(data.is_object() ? data.size() : 0) +
           " size:" + std::to_string(data.dump().size());
}

} // namespace

struct CoreBloc::Dialogs {
    std::int64_t withoutManager = 0;
    MessengerProjectDialogsResult page;

    CoreDialogsSnapshot snapshot() const { return {withoutManager, page.dialogs, page.total, page.hasMore}; }
};

void CoreBloc::registerRealtimeHandlers()
{
    rt_ = deps_.realtime;
    coreEvents_ = std::make_shared<Broadcast<CoreStreamEvent>>();
    on<DialogsWSSCoreEvent>(&CoreBloc::_dialogsWSS);
    on<MessengerReadyCoreEvent>(&CoreBloc::_messengerReady);
    on<InternetAvailableEvent>(&CoreBloc::_internetAvailable);
    on<InternetNotAvailableEvent>(&CoreBloc::_internetNotAvailable);
    on<CoreCommitInternetOfflineEvent>(&CoreBloc::_commitInternetOffline);
    on<CoreCheckInternetConnectionEvent>(&CoreBloc::_checkInternetConnection);
    on<CheckAppPermissionsCoreEvent>(&CoreBloc::_checkAppPermissions);
    offlineDebounceTimer_ = &addTimer();
    eventsRetryTimer_ = &addTimer();
    dailyStatisticsTimer_ = &addTimer();
}

std::function<void()> CoreBloc::listenCoreEvents(std::function<void(const CoreStreamEvent&)> listener)
{
    auto stop = coreEvents_->subscribe(std::move(listener));
    auto events = std::weak_ptr<Broadcast<CoreStreamEvent>>(coreEvents_);
    auto g = guard();
    return [this, g, events, stop] {
        stop();
        // A messenger that comes again has to load again before a link goes
        // to it.
        if (auto e = events.lock(); e && e->subscriberCount() == 0 && g.isOpen())
            messengerReady_ = false;
    };
}

void CoreBloc::publish(const CoreStreamEvent& event) { coreEvents_->add(event); }

void CoreBloc::notice(std::string title, std::optional<std::string> body, bool sound)
{
    auto g = guard();
    detach([](Task<int> shown) -> Task<void> {
        try {
            (void)co_await std::move(shown);
        } catch (const std::exception& e) {
            log.e("CoreBloc", "notify", e);
        }
    }(deps_.desktop.notify(std::move(title), std::move(body), sound)));
}

// --- counters

Task<CoreBloc::Dialogs> CoreBloc::getUpdatedDialogs()
{
    try {
        // Both requests go out at once.
        Task<std::int64_t> withoutManager = rt_->messenger.getDialogsWithoutManager();
        Task<MessengerProjectDialogsResult> page = rt_->messenger.getOpenedDialogsByManager();
        Dialogs result;
        result.withoutManager = co_await std::move(withoutManager);
        result.page = co_await std::move(page);
        co_return result;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e("CoreBloc", "_getUpdatedDialogs", e);
        throw;
    }
}

std::int64_t CoreBloc::dialogsCount(const Dialogs& dialogs) const
{
    std::int64_t open = 0;
    std::int64_t sum = 0;
    for (const MessengerDialog& d : dialogs.page.dialogs) {
        if (!currentChatDialogId.empty() && d.id == currentChatDialogId)
            open = d.unreadCount;
        else
            sum += d.unreadCount;
    }
    const std::int64_t unread = dialogs.page.totalUnreadCount ? *dialogs.page.totalUnreadCount - open : sum;
    return unread + dialogs.withoutManager;
}

Task<std::optional<CoreBloc::Dialogs>> CoreBloc::refreshDialogs(bool& newest)
{
    const std::uint64_t started = ++dialogsStarted_;
    auto g = guard();
    std::optional<Dialogs> dialogs;
    try {
        dialogs = co_await getUpdatedDialogs();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        co_return std::nullopt; // logged by getUpdatedDialogs
    }
    if (!g.isOpen())
        co_return std::nullopt;
    newest = started > dialogsShown_;
    if (newest)
        dialogsShown_ = started;
    else
        log.d(this, "_updateDialogsCount: a newer count is already shown");
    co_return dialogs;
}

Task<std::optional<CoreBloc::Dialogs>> CoreBloc::refreshAndCount()
{
    bool newest = false;
    auto dialogs = co_await refreshDialogs(newest);
    if (dialogs && newest)
        add(DialogsWSSCoreEvent{dialogsCount(*dialogs)});
    co_return dialogs;
}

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
        bool newest = false;
        const auto dialogs = co_await refreshDialogs(newest);
        if (!dialogs || !newest)
            co_return;
        count = dialogsCount(*dialogs);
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

// --- messenger callbacks

void CoreBloc::onChatMessage(const MessengerWSSDialogChat& chat)
{
    log.d(this, "onChatMessage dialogId:" + chat.dialogId + " messages:" + std::to_string(chat.lastMessages.size()));
    if (!rt_ || isClosed())
        return;
    detach([](CoreBloc* self, CallbackGuard g, MessengerWSSDialogChat chat) -> Task<void> {
        const auto dialogs = co_await self->refreshAndCount();
        if (!dialogs || !g.isOpen())
            co_return;
        self->publish(ChatMessageWSSCoreEvent{dialogs->snapshot(), chat});
        if (chat.dialogId == self->currentChatDialogId && self->rt_->links.isResumed())
            co_return;
        if (!chat.lastMessages.empty() &&
            chat.lastMessages.back().direction == MessengerDialogChatMessageDirection::fromManager)
            co_return;
        const auto n = self->deps_.settings.getSettings().notificationsAndSoundsSettings;
        if (n.isMessengerPushNotificationEnabled)
            self->notice(
                (trCoreText(QT_TRANSLATE_NOOP("CoreBloc", "New message from ")) + QString::fromStdString(chat.client))
                    .toStdString(),
                std::nullopt, n.isMessengerSoundNotificationOnMessageEnabled);
    }(this, guard(), chat));
}

void CoreBloc::onNewDialogEvent()
{
    log.d(this, "onNewDialogEvent");
    if (!rt_ || isClosed())
        return;
    const auto n = deps_.settings.getSettings().notificationsAndSoundsSettings;
    if (n.isMessengerPushNotificationEnabled)
        notice(trCoreText(QT_TRANSLATE_NOOP("CoreBloc", "New dialog in queue")).toStdString(), std::nullopt,
               n.isMessengerSoundNotificationOnDialogueEnabled);
    detach([](CoreBloc* self, CallbackGuard g) -> Task<void> {
        const auto dialogs = co_await self->refreshAndCount();
        if (dialogs && g.isOpen())
            self->publish(NewDialogNotificationWSSCoreEvent{dialogs->withoutManager});
    }(this, guard()));
}

void CoreBloc::onDialogTakenEvent()
{
    log.d(this, "onDialogTakenEvent");
    if (!rt_ || isClosed())
        return;
    detach([](CoreBloc* self, CallbackGuard g) -> Task<void> {
        const auto dialogs = co_await self->refreshAndCount();
        if (dialogs && g.isOpen())
            self->publish(DialogTakenNotificationWSSCoreEvent{dialogs->snapshot()});
    }(this, guard()));
}

void CoreBloc::onDialogClosedEvent(const Text& dialogId, bool isAutoClosedByTimeout)
{
    log.d(this, "onDialogClosedEvent dialogId:" + dialogId +
                    " isAutoClosedByTimeout:" + (isAutoClosedByTimeout ? "true" : "false"));
    if (!rt_ || isClosed())
        return;
    detach([](CoreBloc* self, CallbackGuard g, std::string id, bool automatic) -> Task<void> {
        const auto dialogs = co_await self->refreshAndCount();
        if (!dialogs || !g.isOpen())
            co_return;
        if (automatic)
            self->publish(DialogAutoClosedNotificationWSSCoreEvent{dialogs->snapshot(), id});
        else
            self->publish(DialogClosedNotificationWSSCoreEvent{dialogs->snapshot(), id});
    }(this, guard(), dialogId, isAutoClosedByTimeout));
}

void CoreBloc::onFrozenDialogReturned(const Text& dialogId)
{
    log.d(this, "onFrozenDialogReturned dialogId:" + dialogId);
    if (!rt_ || isClosed())
        return;
    publish(DialogReturnedToQueueNotificationWSSCoreEvent{dialogId});
    detach([](CoreBloc* self, CallbackGuard g, std::string id) -> Task<void> {
        const auto dialogs = co_await self->refreshAndCount();
        if (!dialogs) {
            log.d("CoreBloc", "onFrozenDialogReturned: dialogs refresh");
            co_return;
        }
        if (g.isOpen())
            self->publish(DialogClosedNotificationWSSCoreEvent{dialogs->snapshot(), id});
    }(this, guard(), dialogId));
}

void CoreBloc::onDialogCounterCleared(const Text& dialogId)
{
    log.d(this, "onDialogCounterCleared dialogId:" + dialogId);
    if (!rt_ || isClosed())
        return;
    publish(DialogCounterClearedWSSCoreEvent{dialogId});
    detach([](CoreBloc* self) -> Task<void> { (void)co_await self->refreshAndCount(); }(this));
}

void CoreBloc::onProjectDialogsAccessChanged(bool hasAccess)
{
    log.d(this, std::string("onProjectDialogsAccessChanged hasAccess:") + (hasAccess ? "true" : "false"));
    if (!rt_ || isClosed())
        return;
    if (auto user = deps_.users.getUser(); user && user->hasAccessToAllDialogs != hasAccess) {
        user->hasAccessToAllDialogs = hasAccess;
        detach(deps_.users.setUser(*user));
    }
    publish(ProjectDialogsAccessChangedWSSCoreEvent{hasAccess});
}

void CoreBloc::onDialogTransferKetu(const Text& fromManagerName)
{
    log.d(this, "onDialogTransferKetu");
    if (!rt_ || isClosed())
        return;
    if (rt_->messenger.consumeSelfTransferNotificationEcho(fromManagerName)) {
        log.d(this, "onDialogTransferKetu: skipped, echo of a self transfer");
        return;
    }
    const auto n = deps_.settings.getSettings().notificationsAndSoundsSettings;
    if (n.isMessengerPushNotificationEnabled)
        notice(trCoreText(QT_TRANSLATE_NOOP("CoreBloc", "{managerName} transferred a dialog to you"))
                   .replace("{managerName}", QString::fromStdString(fromManagerName))
                   .toStdString(),
               std::nullopt, n.isMessengerSoundNotificationOnDialogueEnabled);
}

void CoreBloc::onReceivedPhoneNumber(const Text& dialogId, const Text&)
{
    log.d(this, "onReceivedPhoneNumber dialogId:" + dialogId);
    if (!rt_ || isClosed())
        return;
    const auto n = deps_.settings.getSettings().notificationsAndSoundsSettings;
    if (n.isMessengerPushNotificationEnabled)
        notice("",
               trCoreText(QT_TRANSLATE_NOOP("CoreBloc", "The client has shared their contact details")).toStdString(),
               n.isMessengerSoundNotificationOnMessageEnabled);
}

void CoreBloc::onReceivedClientData(const Text& dialogId, const std::optional<Text>& clientPhoneNumber)
{
    onReceivedPhoneNumber(dialogId, clientPhoneNumber.value_or(""));
}

// --- telephony callbacks

void CoreBloc::onCrmData(const Text& caller, const Json& data)
{
    log.d(this, "onCrmData number: " + caller + ", data: " + describeMap(data));
    if (!rt_ || isClosed())
        return;
    try {
        const CRMCallData crm = CRMCallData::fromJson(data);
        if (const auto name = crm.getClientName()) {
            rt_->calls.setClientName(caller, *name);
            rt_->calls.setCrmData(caller, crm);
        }
    } catch (const std::exception& e) {
        log.e(this, "onCrmData number: " + caller, e);
    }
}

void CoreBloc::onContactsSyncedMiniCrm()
{
    log.d(this, "onContactsSyncedMiniCrm");
    if (!rt_ || isClosed() || deps_.voip.isClosed())
        return;
    const auto number = rt_->calls.activeCallNumber();
    const auto user = deps_.users.getUser();
    if (!number || !user || isSipName(*number) || number->size() <= 5 || user->crmIntegrationExists)
        return;
    detach([](CoreBloc* self, CallbackGuard g, std::string number) -> Task<void> {
        try {
            const auto found = co_await self->rt_->callerLookup.getCallerDataFromCRM(number);
            if (!g.isOpen() || self->deps_.voip.isClosed())
                co_return;
            const CRMCallData data = found.value_or(CRMCallData{});
            self->rt_->calls.setClientName(number, data.getClientName().value_or(number));
            self->rt_->calls.setCrmData(number, data);
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& e) {
            log.e("CoreBloc", "onContactsSyncedMiniCrm", e);
        }
    }(this, guard(), *number));
}

void CoreBloc::onTransferCall(const Text& to, const Text& from, const Text& externalFrom,
                              const std::optional<Text>& clientId)
{
    log.d(this, "transferCall: to: " + to + ", from: " + from + ", externalFrom: " + externalFrom +
                    ", clientId: " + clientId.value_or(""));
    if (rt_ && !isClosed() && !deps_.voip.isClosed())
        rt_->calls.setActiveCallNumberAfterTransfer(from, to, externalFrom, clientId.value_or(""));
}

void CoreBloc::onOutBoundCallEvent(const Text& to, const Text& from)
{
    log.d(this, "onOutBoundCallEvent: to: " + to + ", from: " + from);
    if (rt_ && !isClosed() && !deps_.voip.isClosed())
        rt_->calls.setClientDataFromTelephony(to, "", from, "");
}

void CoreBloc::onAiVoiceAgentProcessedCall()
{
    log.d(this, "onAiVoiceAgentProcessedCall");
    if (!rt_ || isClosed())
        return;
    const auto user = deps_.users.getUser();
    if (user && user->voiceBotEnabled &&
        deps_.settings.getSettings().notificationsAndSoundsSettings.isAiVoiceAgentPushNotificationEnabled)
        notice(trCoreText(QT_TRANSLATE_NOOP("CoreBloc", "AI Voice Agent finished the conversation with the client"))
                   .toStdString(),
               std::nullopt, true);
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

// --- dialog links

void CoreBloc::deepLinkDialog(const std::string& projectId, const std::string& dialogId)
{
    if (isClosed() || !rt_)
        return;
    log.d(this, "deepLinkDialogHandler dialogId:" + dialogId);
    detach([](CoreBloc* self, CallbackGuard g, CoreOpenDialogFromDeepLinkEvent link) -> Task<void> {
        co_await self->rt_->links.showWindow();
        if (!g.isOpen())
            co_return;
        self->add(NavigatePageCoreEvent{0});
        // A messenger that has loaded opens it now; otherwise it waits for
        // the messenger's next load. Either way it is handed out once.
        if (self->messengerReady_ && self->coreEvents_->subscriberCount() > 0) {
            self->pendingDeepLinkDialog_.reset();
            self->publish(link);
        } else {
            self->pendingDeepLinkDialog_ = link;
        }
    }(this, guard(), CoreOpenDialogFromDeepLinkEvent{projectId, dialogId}));
}

void CoreBloc::_messengerReady(const MessengerReadyCoreEvent&, Emitter<CoreState>&)
{
    log.d(this, "_onMessengerReadyCoreEvent");
    messengerReady_ = coreEvents_->subscriberCount() > 0;
    if (auto link = std::exchange(pendingDeepLinkDialog_, std::nullopt))
        publish(*link);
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
    deepLinkHandlerId_ = rt_->links.addDialogHandler([this, g](const std::string& projectId, const std::string& dialogId) {
        if (g.isOpen())
            deepLinkDialog(projectId, dialogId);
    });
    add(CheckAppPermissionsCoreEvent{});
}

void CoreBloc::closeRealtime()
{
    if (!rt_)
        return;
    log.d(this, "_disposeCache");
    rt_->around.disposeCaches();
    log.d(this, "_destroyEvents");
    eventsConnected_ = false;
    rt_->channel.destroy();
    offlineDebounceTimer_->stop();
    eventsRetryTimer_->stop();
    dailyStatisticsTimer_->stop();
    rt_->taskbar.clearNotification();
    coreEvents_->close();
    if (deepLinkHandlerId_)
        rt_->links.removeDialogHandler(*std::exchange(deepLinkHandlerId_, std::nullopt));
    pendingDeepLinkDialog_.reset();
}

} // namespace tvy
