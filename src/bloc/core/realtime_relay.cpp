#include "bloc/core/realtime_relay.h"

#include "base/app_logs.h"
#include "base/broadcast.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

namespace tvy {

namespace {

constexpr const char* kRelayTag = "CoreBloc";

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

struct RealtimeRelay::Dialogs {
    std::int64_t withoutManager = 0;
    MessengerProjectDialogsResult page;

    CoreDialogsSnapshot snapshot() const { return {withoutManager, page.dialogs, page.total, page.hasMore}; }
};

RealtimeRelay::RealtimeRelay(Ports ports)
    : ports_(std::move(ports)), events_(std::make_shared<Broadcast<CoreStreamEvent>>())
{
}

RealtimeRelay::~RealtimeRelay()
{
    *alive_ = false;
}

bool RealtimeRelay::isOpen(const Alive& alive)
{
    const auto a = alive.lock();
    return a && *a;
}

void RealtimeRelay::start()
{
    if (linkHandlerId_ || !open())
        return;
    linkHandlerId_ = ports_.rt.links.addDialogHandler(
        [this, alive = Alive(alive_)](const std::string& projectId, const std::string& dialogId) {
            if (isOpen(alive))
                openDialog(projectId, dialogId);
        });
}

void RealtimeRelay::close()
{
    *alive_ = false;
    events_->close();
    if (linkHandlerId_)
        ports_.rt.links.removeDialogHandler(*std::exchange(linkHandlerId_, std::nullopt));
    pendingLink_.reset();
}

std::function<void()> RealtimeRelay::listen(std::function<void(const CoreStreamEvent&)> listener)
{
    auto stop = events_->subscribe(std::move(listener));
    auto events = std::weak_ptr<Broadcast<CoreStreamEvent>>(events_);
    return [this, alive = Alive(alive_), events, stop] {
        stop();
        // A messenger that comes again has to load again before a link goes
        // to it.
        if (auto e = events.lock(); e && e->subscriberCount() == 0 && isOpen(alive))
            messengerReady_ = false;
    };
}

void RealtimeRelay::publish(const CoreStreamEvent& event) { events_->add(event); }

void RealtimeRelay::notice(std::string title, std::optional<std::string> body, bool sound)
{
    ports_.desktop.notice(std::move(title), std::move(body), sound);
}

// --- counters

Task<RealtimeRelay::Dialogs> RealtimeRelay::getUpdatedDialogs()
{
    try {
        // Both requests go out at once.
        Task<std::int64_t> withoutManager = ports_.rt.messenger.getDialogsWithoutManager();
        Task<MessengerProjectDialogsResult> page = ports_.rt.messenger.getOpenedDialogsByManager();
        Dialogs result;
        result.withoutManager = co_await std::move(withoutManager);
        result.page = co_await std::move(page);
        co_return result;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(kRelayTag, "_getUpdatedDialogs", e);
        throw;
    }
}

std::int64_t RealtimeRelay::dialogsCount(const Dialogs& dialogs) const
{
    const std::string openChat = ports_.openChat();
    std::int64_t open = 0;
    std::int64_t sum = 0;
    for (const MessengerDialog& d : dialogs.page.dialogs) {
        if (!openChat.empty() && d.id == openChat)
            open = d.unreadCount;
        else
            sum += d.unreadCount;
    }
    const std::int64_t unread = dialogs.page.totalUnreadCount ? *dialogs.page.totalUnreadCount - open : sum;
    return unread + dialogs.withoutManager;
}

Task<std::optional<RealtimeRelay::Dialogs>> RealtimeRelay::refreshDialogs(bool& newest)
{
    const std::uint64_t started = ++dialogsStarted_;
    const Alive alive = alive_;
    std::optional<Dialogs> dialogs;
    try {
        dialogs = co_await getUpdatedDialogs();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        co_return std::nullopt; // logged by getUpdatedDialogs
    }
    if (!isOpen(alive))
        co_return std::nullopt;
    newest = started > dialogsShown_;
    if (newest)
        dialogsShown_ = started;
    else
        log.d(kRelayTag, "_updateDialogsCount: a newer count is already shown");
    co_return dialogs;
}

Task<std::optional<RealtimeRelay::Dialogs>> RealtimeRelay::refreshAndCount()
{
    bool newest = false;
    auto dialogs = co_await refreshDialogs(newest);
    if (dialogs && newest)
        ports_.counted(dialogsCount(*dialogs));
    co_return dialogs;
}

Task<std::optional<std::int64_t>> RealtimeRelay::freshCount()
{
    bool newest = false;
    const auto dialogs = co_await refreshDialogs(newest);
    if (!dialogs || !newest)
        co_return std::nullopt;
    co_return dialogsCount(*dialogs);
}

Task<std::optional<std::int64_t>> RealtimeRelay::badge(std::optional<std::int64_t> count)
{
    if (!count) {
        const auto user = ports_.users.getUser();
        if (!user || !user->ketuId)
            co_return std::nullopt;
        count = co_await freshCount();
        if (!count)
            co_return std::nullopt;
    }
    try {
        if (*count < 1)
            ports_.rt.taskbar.clearNotification();
        else
            ports_.rt.taskbar.setNotificationNumber(int(*count));
    } catch (const std::exception& e) {
        log.e(kRelayTag, "_dialogsWSSCoreEvent", e);
        co_return std::nullopt;
    }
    co_return count;
}

// --- messenger events

void RealtimeRelay::onChatMessage(const MessengerWSSDialogChat& chat)
{
    log.d(kRelayTag, "onChatMessage dialogId:" + chat.dialogId + " messages:" + std::to_string(chat.lastMessages.size()));
    if (!open())
        return;
    detach([](RealtimeRelay* self, Alive alive, MessengerWSSDialogChat chat) -> Task<void> {
        const auto dialogs = co_await self->refreshAndCount();
        if (!dialogs || !isOpen(alive))
            co_return;
        self->publish(ChatMessageWSSCoreEvent{dialogs->snapshot(), chat});
        if (chat.dialogId == self->ports_.openChat() && self->ports_.rt.links.isResumed())
            co_return;
        if (!chat.lastMessages.empty() &&
            chat.lastMessages.back().direction == MessengerDialogChatMessageDirection::fromManager)
            co_return;
        const auto n = self->ports_.settings.getSettings().notificationsAndSoundsSettings;
        if (n.isMessengerPushNotificationEnabled)
            self->notice(
                (trCoreText(QT_TRANSLATE_NOOP("CoreBloc", "New message from ")) + QString::fromStdString(chat.client))
                    .toStdString(),
                std::nullopt, n.isMessengerSoundNotificationOnMessageEnabled);
    }(this, alive_, chat));
}

void RealtimeRelay::onNewDialog()
{
    log.d(kRelayTag, "onNewDialogEvent");
    if (!open())
        return;
    const auto n = ports_.settings.getSettings().notificationsAndSoundsSettings;
    if (n.isMessengerPushNotificationEnabled)
        notice(trCoreText(QT_TRANSLATE_NOOP("CoreBloc", "New dialog in queue")).toStdString(), std::nullopt,
               n.isMessengerSoundNotificationOnDialogueEnabled);
    detach([](RealtimeRelay* self, Alive alive) -> Task<void> {
        const auto dialogs = co_await self->refreshAndCount();
        if (dialogs && isOpen(alive))
            self->publish(NewDialogNotificationWSSCoreEvent{dialogs->withoutManager});
    }(this, alive_));
}

void RealtimeRelay::onDialogTaken()
{
    log.d(kRelayTag, "onDialogTakenEvent");
    if (!open())
        return;
    detach([](RealtimeRelay* self, Alive alive) -> Task<void> {
        const auto dialogs = co_await self->refreshAndCount();
        if (dialogs && isOpen(alive))
            self->publish(DialogTakenNotificationWSSCoreEvent{dialogs->snapshot()});
    }(this, alive_));
}

void RealtimeRelay::onDialogClosed(const std::string& dialogId, bool isAutoClosedByTimeout)
{
    log.d(kRelayTag, "onDialogClosedEvent dialogId:" + dialogId +
                          " isAutoClosedByTimeout:" + (isAutoClosedByTimeout ? "true" : "false"));
    if (!open())
        return;
    detach([](RealtimeRelay* self, Alive alive, std::string id, bool automatic) -> Task<void> {
        const auto dialogs = co_await self->refreshAndCount();
        if (!dialogs || !isOpen(alive))
            co_return;
        if (automatic)
            self->publish(DialogAutoClosedNotificationWSSCoreEvent{dialogs->snapshot(), id});
        else
            self->publish(DialogClosedNotificationWSSCoreEvent{dialogs->snapshot(), id});
    }(this, alive_, dialogId, isAutoClosedByTimeout));
}

void RealtimeRelay::onFrozenDialogReturned(const std::string& dialogId)
{
    log.d(kRelayTag, "onFrozenDialogReturned dialogId:" + dialogId);
    if (!open())
        return;
    publish(DialogReturnedToQueueNotificationWSSCoreEvent{dialogId});
    detach([](RealtimeRelay* self, Alive alive, std::string id) -> Task<void> {
        const auto dialogs = co_await self->refreshAndCount();
        if (!dialogs) {
            log.d(kRelayTag, "onFrozenDialogReturned: dialogs refresh");
            co_return;
        }
        if (isOpen(alive))
            self->publish(DialogClosedNotificationWSSCoreEvent{dialogs->snapshot(), id});
    }(this, alive_, dialogId));
}

void RealtimeRelay::onDialogCounterCleared(const std::string& dialogId)
{
    log.d(kRelayTag, "onDialogCounterCleared dialogId:" + dialogId);
    if (!open())
        return;
    publish(DialogCounterClearedWSSCoreEvent{dialogId});
    detach([](RealtimeRelay* self) -> Task<void> { (void)co_await self->refreshAndCount(); }(this));
}

void RealtimeRelay::onProjectDialogsAccessChanged(bool hasAccess)
{
    log.d(kRelayTag, std::string("onProjectDialogsAccessChanged hasAccess:") + (hasAccess ? "true" : "false"));
    if (!open())
        return;
    if (auto user = ports_.users.getUser(); user && user->hasAccessToAllDialogs != hasAccess) {
        user->hasAccessToAllDialogs = hasAccess;
        detach(ports_.users.setUser(*user));
    }
    publish(ProjectDialogsAccessChangedWSSCoreEvent{hasAccess});
}

void RealtimeRelay::onDialogTransfer(const std::string& fromManagerName)
{
    log.d(kRelayTag, "onDialogTransferKetu");
    if (!open())
        return;
    if (ports_.rt.messenger.consumeSelfTransferNotificationEcho(fromManagerName)) {
        log.d(kRelayTag, "onDialogTransferKetu: skipped, echo of a self transfer");
        return;
    }
    const auto n = ports_.settings.getSettings().notificationsAndSoundsSettings;
    if (n.isMessengerPushNotificationEnabled)
        notice(trCoreText(QT_TRANSLATE_NOOP("CoreBloc", "{managerName} transferred a dialog to you"))
                   .replace("{managerName}", QString::fromStdString(fromManagerName))
                   .toStdString(),
               std::nullopt, n.isMessengerSoundNotificationOnDialogueEnabled);
}

void RealtimeRelay::onClientSharedContact(const std::string& dialogId)
{
    log.d(kRelayTag, "onReceivedPhoneNumber dialogId:" + dialogId);
    if (!open())
        return;
    const auto n = ports_.settings.getSettings().notificationsAndSoundsSettings;
    if (n.isMessengerPushNotificationEnabled)
        notice("",
               trCoreText(QT_TRANSLATE_NOOP("CoreBloc", "The client has shared their contact details")).toStdString(),
               n.isMessengerSoundNotificationOnMessageEnabled);
}

// --- telephony events

void RealtimeRelay::onCrmData(const std::string& caller, const Json& data)
{
    log.d(kRelayTag, "onCrmData number: " + caller + ", data: " + describeMap(data));
    if (!open())
        return;
    try {
        const CRMCallData crm = CRMCallData::fromJson(data);
        if (const auto name = crm.getClientName()) {
            ports_.rt.calls.setClientName(caller, *name);
            ports_.rt.calls.setCrmData(caller, crm);
        }
    } catch (const std::exception& e) {
        log.e(kRelayTag, "onCrmData number: " + caller, e);
    }
}

void RealtimeRelay::onContactsSyncedMiniCrm()
{
    log.d(kRelayTag, "onContactsSyncedMiniCrm");
    if (!open() || ports_.engine.isClosed())
        return;
    const auto number = ports_.rt.calls.activeCallNumber();
    const auto user = ports_.users.getUser();
    if (!number || !user || isSipName(*number) || number->size() <= 5 || user->crmIntegrationExists)
        return;
    detach([](RealtimeRelay* self, Alive alive, std::string number) -> Task<void> {
        try {
            const auto found = co_await self->ports_.rt.callerLookup.getCallerDataFromCRM(number);
            if (!isOpen(alive) || self->ports_.engine.isClosed())
                co_return;
            const CRMCallData data = found.value_or(CRMCallData{});
            self->ports_.rt.calls.setClientName(number, data.getClientName().value_or(number));
            self->ports_.rt.calls.setCrmData(number, data);
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& e) {
            log.e(kRelayTag, "onContactsSyncedMiniCrm", e);
        }
    }(this, alive_, *number));
}

void RealtimeRelay::onTransferCall(const std::string& to, const std::string& from, const std::string& externalFrom,
                                   const std::optional<std::string>& clientId)
{
    log.d(kRelayTag, "transferCall: to: " + to + ", from: " + from + ", externalFrom: " + externalFrom +
                          ", clientId: " + clientId.value_or(""));
    if (open() && !ports_.engine.isClosed())
        ports_.rt.calls.setActiveCallNumberAfterTransfer(from, to, externalFrom, clientId.value_or(""));
}

void RealtimeRelay::onOutBoundCall(const std::string& to, const std::string& from)
{
    log.d(kRelayTag, "onOutBoundCallEvent: to: " + to + ", from: " + from);
    if (open() && !ports_.engine.isClosed())
        ports_.rt.calls.setClientDataFromTelephony(to, "", from, "");
}

void RealtimeRelay::onAiVoiceAgentProcessedCall()
{
    log.d(kRelayTag, "onAiVoiceAgentProcessedCall");
    if (!open())
        return;
    const auto user = ports_.users.getUser();
    if (user && user->voiceBotEnabled &&
        ports_.settings.getSettings().notificationsAndSoundsSettings.isAiVoiceAgentPushNotificationEnabled)
        notice(trCoreText(QT_TRANSLATE_NOOP("CoreBloc", "AI Voice Agent finished the conversation with the client"))
                   .toStdString(),
               std::nullopt, true);
}

void RealtimeRelay::logCall(const char* what, const std::string& sipName, const std::string& callerId,
                            std::int64_t callTime, const std::string& uniqueId, std::int64_t serverId,
                            const std::string& more)
{
    log.d(kRelayTag, std::string(what) + " sipName:" + sipName + " callerId:" + callerId +
                         " callTime:" + std::to_string(callTime) + " uniqueId:" + uniqueId +
                         " serverId:" + std::to_string(serverId) + more);
}

// --- dialog links

void RealtimeRelay::openDialog(const std::string& projectId, const std::string& dialogId)
{
    if (!open())
        return;
    log.d(kRelayTag, "deepLinkDialogHandler dialogId:" + dialogId);
    detach([](RealtimeRelay* self, Alive alive, CoreOpenDialogFromDeepLinkEvent link) -> Task<void> {
        co_await self->ports_.rt.links.showWindow();
        if (!isOpen(alive))
            co_return;
        self->ports_.showMessenger();
        // A messenger that has loaded opens it now; otherwise it waits for
        // the messenger's next load. Either way it is handed out once.
        if (self->messengerReady_ && self->events_->subscriberCount() > 0) {
            self->pendingLink_.reset();
            self->publish(link);
        } else {
            self->pendingLink_ = link;
        }
    }(this, alive_, CoreOpenDialogFromDeepLinkEvent{projectId, dialogId}));
}

void RealtimeRelay::messengerReady()
{
    messengerReady_ = events_->subscriberCount() > 0;
    if (auto link = std::exchange(pendingLink_, std::nullopt))
        publish(*link);
}

} // namespace tvy
