#pragma once

// The states, events and one-shot presentations of one open messenger
// dialog's controller.

#include "bloc/bloc/abstract_event.h"
#include "bloc/messenger_dialog/chat_list_service.h"
#include "models/events/messenger_wss_payloads.h"
#include "models/crm/client.h"
#include "models/crm/crm_entity.h"
#include "models/messenger/media/media_stream_value.h"
#include "models/messenger/media/platform_media_file.h"
#include "models/vistrel_info/visitor_website.h"
#include "models/messenger/dialog_template.h"
#include "models/messenger/messenger_dialog.h"
#include "models/messenger/messenger_dialog_chat.h"
#include "ui/notifications/snack_bar_type.h"

#include <QMetaType>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tvy {

struct MessengerDialogLoadingState : AbstractState {
    bool operator==(const MessengerDialogLoadingState&) const = default;
};

struct MessengerDialogErrorState : AbstractState {
    std::string message;
    bool operator==(const MessengerDialogErrorState&) const = default;
};

// Compared field by field in this order, the cheap ones first: a new item
// list or a flag tells two states apart before the whole history is compared.
struct MessengerDialogLoadedState : AbstractState {
    // What the chat view shows; lists are published whole and never changed,
    // so two lists are the same only when they are the same list.
    ChatItems chatMessages = std::make_shared<const std::vector<ChatItem>>();
    bool isUsingTemplates = false;
    // The project's answer templates, and whether they are being loaded.
    bool isLoadingTemplates = false;
    ChatUser manager;
    DialogTemplateResponse templates;
    MessengerDialogChat dialog;
    bool operator==(const MessengerDialogLoadedState&) const = default;
};

// Who the loaded chat's client is (the client part's slice; the chat's
// views show it while the chat is loaded, and a freshly loaded chat asks the
// CRM anew).
struct ChatClientState {
    // The client in the CRM integration (its records) or in the mini-CRM.
    std::optional<std::vector<CRMEntity>> crmEntity;
    std::optional<Client> clientMiniCrm;
    // The page the web visitor came from.
    std::optional<VisitorWebsite> visitorWebsite;
    bool isSuccessRequestContactDetails = false;
    // The last sending of the client's data to the CRM succeeded.
    bool isSuccessCreateEntityInCrm = false;
    bool operator==(const ChatClientState&) const = default;
};

using MessengerDialogState =
    std::variant<MessengerDialogLoadingState, MessengerDialogLoadedState, MessengerDialogErrorState>;

// A message bar to show once.
struct MessengerDialogSnackBarEvent {
    QString text;
    ui::SnackBarType type = ui::SnackBarType::Alert;
    bool operator==(const MessengerDialogSnackBarEvent&) const = default;
};

struct MessengerDialogStartEvent : AbstractEvent {
    bool operator==(const MessengerDialogStartEvent&) const = default;
};
struct MessengerDialogLoadEvent : AbstractEvent {
    bool showLoading = false;
    std::optional<std::string> phoneNumber;
    bool operator==(const MessengerDialogLoadEvent&) const = default;
};
struct MessengerDialogUpdate : AbstractEvent {
    bool operator==(const MessengerDialogUpdate&) const = default;
};
struct MessengerDialogLoadMoreEvent : AbstractEvent {
    std::string messageId;
    // Called once when the handler ends, whatever happened.
    std::shared_ptr<std::function<void()>> completer;
    bool operator==(const MessengerDialogLoadMoreEvent&) const = default;
};
struct MessengerDialogSendTextMessageEvent : AbstractEvent {
    std::string text;
    bool operator==(const MessengerDialogSendTextMessageEvent&) const = default;
};
struct MessengerDialogSaveDraftEvent : AbstractEvent {
    std::optional<std::string> text;
    bool operator==(const MessengerDialogSaveDraftEvent&) const = default;
};
struct MessengerDialogSeedDraftEvent : AbstractEvent {
    std::optional<std::string> text;
    bool operator==(const MessengerDialogSeedDraftEvent&) const = default;
};
struct MessengerDialogTextChangedEvent : AbstractEvent {
    std::string text;
    bool operator==(const MessengerDialogTextChangedEvent&) const = default;
};
struct MessengerDialogUseTemplatesEvent : AbstractEvent {
    bool use = false;
    bool operator==(const MessengerDialogUseTemplatesEvent&) const = default;
};
struct MessengerDialogRequestPhoneNumberEvent : AbstractEvent {
    std::string text;
    bool operator==(const MessengerDialogRequestPhoneNumberEvent&) const = default;
};
struct MessengerDialogRequestContactDetailsEvent : AbstractEvent {
    bool operator==(const MessengerDialogRequestContactDetailsEvent&) const = default;
};
struct MessengerDialogOnDeferredDoneEvent : AbstractEvent {
    MessengerDialogChat chat;
    bool operator==(const MessengerDialogOnDeferredDoneEvent&) const = default;
};
struct MessengerDialogChatServiceEvent : AbstractEvent {
    bool operator==(const MessengerDialogChatServiceEvent&) const = default;
};
struct MessengerDialogNewMessageEvent : AbstractEvent {
    MessengerWSSDialogChat payload;
    bool operator==(const MessengerDialogNewMessageEvent&) const = default;
};
struct MessengerDialogLoadTemplatesEvent : AbstractEvent {
    bool operator==(const MessengerDialogLoadTemplatesEvent&) const = default;
};
struct MessengerDialogCreateEntityInCRMEvent : AbstractEvent {
    MessengerDialog dialog;
    std::string phone;
    bool operator==(const MessengerDialogCreateEntityInCRMEvent&) const = default;
};
struct MessengerDialogSendMediaMessageEvent : AbstractEvent {
    std::vector<PickedFile> files;
    bool operator==(const MessengerDialogSendMediaMessageEvent&) const = default;
};
struct MessengerDialogDownloadFileEvent : AbstractEvent {
    MessengerDialogMedia media;
    bool operator==(const MessengerDialogDownloadFileEvent&) const = default;
};
struct MessengerDialogCancelDownloadEvent : AbstractEvent {
    MessengerDialogMedia media;
    bool operator==(const MessengerDialogCancelDownloadEvent&) const = default;
};
struct MessengerDialogMediaUploadedEvent : AbstractEvent {
    MessengerWSSMediaUploaded payload;
    bool operator==(const MessengerDialogMediaUploadedEvent&) const = default;
};
// The CRM records of the chat's client, pushed by the event channel.
struct MessengerDialogCrmDataEvent : AbstractEvent {
    std::vector<CRMEntity> entities;
    std::optional<std::string> clientName;
    bool operator==(const MessengerDialogCrmDataEvent&) const = default;
};
// Looks the loaded chat's client up in the CRM (after every load).
struct MessengerDialogUpdateCrmDataEvent : AbstractEvent {
    MessengerDialogChat chat;
    std::optional<std::string> phone;
    bool operator==(const MessengerDialogUpdateCrmDataEvent&) const = default;
};
struct MessengerDialogLoadVisitorWebsiteEvent : AbstractEvent {
    bool operator==(const MessengerDialogLoadVisitorWebsiteEvent&) const = default;
};

} // namespace tvy

Q_DECLARE_METATYPE(tvy::MessengerDialogSnackBarEvent)
