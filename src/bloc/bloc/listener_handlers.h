/*
 * Splits what a controller can be told into three interfaces by source: app lifecycle, internet
 * connection and real-time events. The first two are purely abstract, so a controller that takes
 * one answers for all of it, while the events interface lets a controller override just the kinds
 * it needs. Each make function ties one interface to a listener record and takes the guard that
 * decides whether a callback still gets through.
 */
#pragma once

// The handlers that the listener bases bind their records to, and the
// functions that build the records. A record's callbacks reach the handlers
// only while the controller is open (its CallbackGuard).

#include "app/app_lifecycle_listeners.h"
#include "app/internet_connection_listeners.h"
#include "bloc/bloc/bloc.h"
#include "models/events/events_listener.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tvy {

// All five transitions are pure virtual: a concrete controller has to define each one, if only
// with an empty body, and a transition added here stops such controllers from compiling until they
// handle it.
class LifecycleHandlers {
public:
    virtual ~LifecycleHandlers();
    virtual void onDetachedLifecycle() = 0;
    virtual void onResumedLifecycle() = 0;
    virtual void onInactiveLifecycle() = 0;
    virtual void onHiddenLifecycle() = 0;
    virtual void onPausedLifecycle() = 0;
};

// Pure virtual like the lifecycle handlers. A change of address or network has its own handler,
// apart from going online or offline, so a controller can react to it without treating it as a
// lost connection.
class InternetHandlers {
public:
    virtual ~InternetHandlers();
    virtual void onInternetOnline() = 0;
    virtual void onInternetOffline() = 0;
    virtual void onIPAddressChanged() = 0;
    virtual void onNetworkChanged() = 0;
};

// One handler per real-time event kind; each does nothing until a controller
// overrides it.
class EventsHandlers {
public:
    using Text = std::string;
    using Json = nlohmann::ordered_json;

    virtual ~EventsHandlers();
    // As these handlers have default bodies, a controller method whose parameters differ slightly
    // compiles as a new overload and is not reached through this interface. Marking it override
    // turns such a mismatch into a compile error.
    virtual void onIncomingCall(const Text& sipName, const Text& callerId, std::int64_t callTime, const Text& uniqueId,
                                std::int64_t serverId, const Text& pushId);
    virtual void onCancelCall(const Text& sipName, const Text& callerId, std::int64_t callTime, const Text& uniqueId,
                              std::int64_t serverId);
    virtual void onMissedCall(const Text& sipName, const Text& callerId, std::int64_t callTime, const Text& uniqueId,
                              std::int64_t serverId);
    virtual void onNewDialogEvent();
    virtual void onDialogTakenEvent();
    virtual void onDialogClosedEvent(const Text& dialogId, bool isAutoClosedByTimeout);
    virtual void onOutBoundCallEvent(const Text& to, const Text& from);
    virtual void onLiveEvent(const Text& clientId);
    virtual void onCrmData(const Text& caller, const Json& data);
    virtual void onTransferCall(const Text& originCallerId, const Text& caller, const Text& to,
                                const std::optional<Text>& clientId);
    virtual void onContactsSyncedMiniCrm();
    virtual void onAutoDndNotification();
    // customStatusId may be empty, so check it before reading; the same goes for the optional
    // errorCode and client values in the handlers below.
    virtual void onStatusChanged(const Text& sipName, const Text& status, ChangeStatusInitiator initiator,
                                 std::optional<std::int64_t> customStatusId);
    virtual void onChatMessage(const MessengerWSSDialogChat& message);
    virtual void onChatMediaMessageError(const MessengerWSSMediaError& error);
    virtual void onChatMessageDeliveryError(const Text& dialogId, std::optional<std::int64_t> errorCode);
    virtual void onChatMediaUploaded(const MessengerWSSMediaUploaded& uploaded);
    virtual void onReceivedPhoneNumber(const Text& dialogId, const Text& phone);
    virtual void onReceivedClientData(const Text& dialogId, const std::optional<Text>& clientPhoneNumber);
    virtual void onDialogTransferKetu(const Text& fromManagerName);
    virtual void onDialogCounterCleared(const Text& dialogId);
    virtual void onFrozenDialogReturned(const Text& dialogId);
    virtual void onProjectDialogsAccessChanged(bool hasAccess);
    virtual void onStaffWasRemovedFromPowerDialer(const Text& sipName);
    virtual void onStaffWasAddedToPowerDialer(const Text& sipName);
    virtual void onPowerDialerHasNewNumbers(const Text& sipName);
    virtual void onAiVoiceAgentCheckedCall();
    virtual void onAiVoiceAgentProcessedCall();
    virtual void onWrapUpTimeSettingsUpdated(const Json& message);
    virtual void onAutoAnswerSettingsUpdated(const Json& message);
    virtual void onAppSettingsUpdated();
    virtual void onEventsReconnected();
    virtual void onPingEvent(const Text& sipName, const Text& pushId, std::int64_t sentTime);
};

// The handlers come in by plain reference, so sharing ownership of the record does not keep them
// alive; the same holds for the two functions below.
std::shared_ptr<AppLifecycleListener> makeLifecycleListener(LifecycleHandlers& handlers, CallbackGuard guard);
std::shared_ptr<InternetConnectionListener> makeInternetListener(InternetHandlers& handlers, CallbackGuard guard);
std::shared_ptr<EventsListener> makeEventsListener(EventsHandlers& handlers, CallbackGuard guard);

} // namespace tvy
