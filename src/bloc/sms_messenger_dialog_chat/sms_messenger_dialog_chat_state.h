#pragma once

// The states, events and one-shot presentations of one SMS conversation's
// controller.

#include "base/api_exception.h"
#include "bloc/bloc/abstract_event.h"
#include "models/crm/client.h"
#include "models/events/messenger_wss_payloads.h"
#include "models/messenger/messenger_dialog.h"
#include "models/messenger/messenger_dialog_chat.h"
#include "models/messenger/messenger_integrations.h"
#include "ui/chat/chat_items.h"
#include "ui/notifications/snack_bar_type.h"

#include <QMetaType>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tvy {

// What the SMS chat screen is opened with.
struct SMSMessengerDialogChatArgs {
    std::string phone;
    // None: the manager's open SMS dialog with `phone` is looked up.
    std::optional<std::string> dialogId;
    std::string googleClientId;
    std::optional<MessengerDialogAssignedManager> assignedManager;
    bool canSendMessages = false;
    // Opened from the archive: read whole, nothing is written.
    bool isClosed = false;
};

struct SMSMessengerDialogChatLoadingState : AbstractState {
    bool operator==(const SMSMessengerDialogChatLoadingState&) const = default;
};

// Whether the project has an enabled SMS integration; true while loading goes on.
struct SMSMessengerIsEnabledState : AbstractState {
    bool isEnabled = false;
    bool operator==(const SMSMessengerIsEnabledState&) const = default;
};

struct SMSMessengerDialogChatLoadedState : AbstractState {
    ChatUser manager;
    std::string dialogId; // "" while no dialog exists
    std::optional<std::string> googleClientId;
    ChatUser clientUser;
    bool isLazyLoading = false;
    // The own and free numbers of smsNumbers, in its order.
    std::vector<SMSMessengerNumber> availableSmsNumbers;
    std::vector<SMSMessengerNumber> smsNumbers;
    std::optional<Client> client; // the mini-CRM client of the phone
    bool crmIntegrationExists = false;
    std::int64_t projectId = 0;
    std::optional<MessengerDialogChat> dialog; // newest message first
    bool operator==(const SMSMessengerDialogChatLoadedState&) const = default;
};

struct SMSMessengerDialogChatErrorState : AbstractState {
    TranslatableError error;
    bool operator==(const SMSMessengerDialogChatErrorState&) const = default;
};

struct SMSMessengerNoKetuIdState : AbstractState {
    std::int64_t projectId = 0;
    bool operator==(const SMSMessengerNoKetuIdState&) const = default;
};

using SMSMessengerDialogChatState =
    std::variant<SMSMessengerDialogChatLoadingState, SMSMessengerIsEnabledState, SMSMessengerDialogChatLoadedState,
                 SMSMessengerDialogChatErrorState, SMSMessengerNoKetuIdState>;

// A message bar to show once; the text is translated already.
struct SMSMessengerSnackBar {
    QString text;
    ui::SnackBarType type = ui::SnackBarType::Alert;
    bool withSupportLink = false;
    bool operator==(const SMSMessengerSnackBar&) const = default;
};

struct SMSMessengerDialogChatLoadEvent : AbstractEvent {
    std::optional<std::string> phone;
    std::optional<std::string> dialogId;
    bool operator==(const SMSMessengerDialogChatLoadEvent&) const = default;
};
struct SMSMessengerDialogChatLoadOpenedDialogEvent : AbstractEvent {
    std::optional<std::string> phone;
    std::optional<std::string> smsNumber;
    std::optional<std::string> dialogId;
    std::optional<SMSMessengerIntegration> integration;
    bool operator==(const SMSMessengerDialogChatLoadOpenedDialogEvent&) const = default;
};
struct SMSMessengerNoKetuIdEvent : AbstractEvent {
    std::int64_t projectId = 0;
    bool operator==(const SMSMessengerNoKetuIdEvent&) const = default;
};
struct SMSMessengerInitiateDialogEvent : AbstractEvent {
    std::string from, to, text, transport;
    bool operator==(const SMSMessengerInitiateDialogEvent&) const = default;
};
struct SMSMessengerDialogChatSendMessageEvent : AbstractEvent {
    std::string text, dialogId;
    bool operator==(const SMSMessengerDialogChatSendMessageEvent&) const = default;
};
struct SMSMessengerDialogChatOnDeferredDoneEvent : AbstractEvent {
    MessengerDialogChat chat;
    bool operator==(const SMSMessengerDialogChatOnDeferredDoneEvent&) const = default;
};
struct SMSMessengerChatMessageWSSEvent : AbstractEvent {
    MessengerWSSDialogChat payload;
    bool operator==(const SMSMessengerChatMessageWSSEvent&) const = default;
};
struct SMSMessengerDialogChatUpdateEvent : AbstractEvent {
    bool operator==(const SMSMessengerDialogChatUpdateEvent&) const = default;
};
struct SMSMessengerDialogChatSaveDraftEvent : AbstractEvent {
    std::optional<std::string> text;
    bool operator==(const SMSMessengerDialogChatSaveDraftEvent&) const = default;
};
struct SMSMessengerDialogChatSeedDraftEvent : AbstractEvent {
    std::optional<std::string> text;
    bool operator==(const SMSMessengerDialogChatSeedDraftEvent&) const = default;
};
struct SMSMessengerDialogChatTextChangedEvent : AbstractEvent {
    std::string text;
    bool operator==(const SMSMessengerDialogChatTextChangedEvent&) const = default;
};

} // namespace tvy

Q_DECLARE_METATYPE(tvy::SMSMessengerSnackBar)
