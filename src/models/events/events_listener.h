#pragma once

// The record of real-time event callbacks that a controller registers with
// the event channel: one optional callback per event kind. The channel calls
// them; a controller fills them with its own handlers.

#include "models/events/messenger_wss_payloads.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tvy {

// Who changed an agent's status (defined with the presence statuses).
enum class ChangeStatusInitiator;

struct EventsListener {
    using Text = std::string;
    using Json = nlohmann::ordered_json;

    // sipName, callerId, callTime, uniqueId, serverId, pushId
    std::function<void(const Text&, const Text&, std::int64_t, const Text&, std::int64_t, const Text&)> onIncomingCall;
    // sipName, callerId, callTime, uniqueId, serverId
    std::function<void(const Text&, const Text&, std::int64_t, const Text&, std::int64_t)> onCancelCall;
    // sipName, callerId, callTime, uniqueId, serverId
    std::function<void(const Text&, const Text&, std::int64_t, const Text&, std::int64_t)> onMissedCall;
    std::function<void()> onNewDialogEvent;
    std::function<void()> onDialogTakenEvent;
    // dialogId, closed automatically by time-out
    std::function<void(const Text&, bool)> onDialogClosedEvent;
    // to, from
    std::function<void(const Text&, const Text&)> onOutBoundCallEvent;
    // clientId
    std::function<void(const Text&)> onLiveEvent;
    // caller, the event's data object
    std::function<void(const Text&, const Json&)> onCrmData;
    // originCallerId, caller, to, clientId
    std::function<void(const Text&, const Text&, const Text&, const std::optional<Text>&)> onTransferCall;
    std::function<void()> onContactsSyncedMiniCrm;
    std::function<void()> onAutoDndNotification;
    // sipName, status, initiator, customStatusId
    std::function<void(const Text&, const Text&, ChangeStatusInitiator, std::optional<std::int64_t>)> onStatusChanged;
    std::function<void(const MessengerWSSDialogChat&)> onChatMessage;
    std::function<void(const MessengerWSSMediaError&)> onChatMediaMessageError;
    // dialogId, errorCode
    std::function<void(const Text&, std::optional<std::int64_t>)> onChatMessageDeliveryError;
    std::function<void(const MessengerWSSMediaUploaded&)> onChatMediaUploaded;
    // dialogId, phone
    std::function<void(const Text&, const Text&)> onReceivedPhoneNumber;
    // dialogId, clientPhoneNumber
    std::function<void(const Text&, const std::optional<Text>&)> onReceivedClientData;
    // name of the manager who transferred the dialog
    std::function<void(const Text&)> onDialogTransferKetu;
    // dialogId
    std::function<void(const Text&)> onDialogCounterCleared;
    // dialogId
    std::function<void(const Text&)> onFrozenDialogReturned;
    // has access to the project's dialogs
    std::function<void(bool)> onProjectDialogsAccessChanged;
    // sipName
    std::function<void(const Text&)> onStaffWasRemovedFromPowerDialer;
    std::function<void(const Text&)> onStaffWasAddedToPowerDialer;
    std::function<void(const Text&)> onPowerDialerHasNewNumbers;
    std::function<void()> onAiVoiceAgentCheckedCall;
    std::function<void()> onAiVoiceAgentProcessedCall;
    // the whole event message
    std::function<void(const Json&)> onWrapUpTimeSettingsUpdated;
    std::function<void(const Json&)> onAutoAnswerSettingsUpdated;
    std::function<void()> onAppSettingsUpdated;
    std::function<void()> onEventsReconnected;
    // sipName, pushId, sent time (milliseconds since the epoch)
    std::function<void(const Text&, const Text&, std::int64_t)> onPingEvent;
};

// Where a controller registers its events record: the events repository, in
// front of the event providers.
class EventsListenerRegistrar {
public:
    virtual ~EventsListenerRegistrar() = default;
    virtual void addListener(std::shared_ptr<EventsListener> listener) = 0;
    virtual void removeListener(const std::shared_ptr<EventsListener>& listener) = 0;
};

} // namespace tvy
