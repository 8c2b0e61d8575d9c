#pragma once

// A dialog as the messenger service describes it, a page of dialogs, the
// filters and tabs of the dialog list, and what a dialog screen hands back to
// the list when it closes.

#include "models/messenger/messenger_integrations.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tvy {

enum class MessengerDialogChatMessageDirection { fromClient, fromManager };

// The text form "0" means the manager; any other value, none included, the client.
MessengerDialogChatMessageDirection directionFromJson(const nlohmann::ordered_json* value);

struct MessengerDialogAssignedManager {
    std::string id;
    std::string name;

    // A map whose "id" and "name" in text form are both present and not
    // empty; none otherwise.
    static std::optional<MessengerDialogAssignedManager> fromJson(const nlohmann::ordered_json* value);
    bool operator==(const MessengerDialogAssignedManager&) const = default;
};

struct MessengerDialog {
    std::string id;
    std::string externalChatId;
    std::string userName;
    std::string integrationName;
    std::string googleClientId;
    std::string fio;
    std::string phone;
    std::string crmName; // trimmed; "" when none
    std::string lastMessage;
    MessengerDialogChatMessageDirection direction = MessengerDialogChatMessageDirection::fromClient;
    std::optional<std::string> lastMessageMediaType;
    std::optional<std::string> transferredByFio;
    std::optional<QDateTime> lastMessageTime; // local
    std::optional<QDateTime> closedAt;        // local; archived dialogs only
    std::int64_t unreadCount = 0;
    std::optional<std::string> draftText;
    std::optional<MessengerDialogAssignedManager> assignedManager;

    // An opened dialog, a dialog found by its client, an open SMS dialog.
    // Strict: a missing or mistyped member fails the whole answer.
    static MessengerDialog fromJson(const nlohmann::ordered_json& json);
    // A dialog of the project list. Lenient.
    static MessengerDialog fromProjectDialogJson(const nlohmann::ordered_json& json);
    // An archived dialog: the project form plus "closedAt".
    static MessengerDialog fromClosedDialogJson(const nlohmann::ordered_json& json);

    MessengerIntegrations integration() const { return messenger_integrations::fromString(integrationName); }
    bool isChat() const { return integrationName == "chat"; }
    bool isSmsMessengerDialog() const { return SMSMessengerIntegration::checkIntegrationIsSMSService(integrationName); }
    bool isAssignedTo(const std::optional<std::string>& managerId) const;
    // The name shown for the dialog.
    QString dialogName() const;

    // The three optional fields take a function, so that they can be set
    // back to none.
    struct Changes {
        std::optional<std::string> lastMessage;
        std::optional<MessengerDialogChatMessageDirection> direction;
        std::optional<std::int64_t> unreadCount;
        std::function<std::optional<QDateTime>()> lastMessageTime;
        std::function<std::optional<QDateTime>()> closedAt;
        std::function<std::optional<std::string>()> draftText;
    };
    MessengerDialog copyWith(const Changes& changes) const;

    bool operator==(const MessengerDialog&) const = default;
};

// One page of dialogs.
struct MessengerProjectDialogsResult {
    std::vector<MessengerDialog> dialogs;
    std::int64_t total = 0;
    bool hasMore = false;
    std::optional<std::int64_t> smsTotal;
    std::optional<std::int64_t> chatTotal;
    std::optional<std::int64_t> totalUnreadCount;

    using DialogParser = MessengerDialog (*)(const nlohmann::ordered_json&);
    static MessengerProjectDialogsResult fromJsonWithDialogParser(const nlohmann::ordered_json& json,
                                                                  DialogParser parse);
    static MessengerProjectDialogsResult fromOpenedDialogsJson(const nlohmann::ordered_json& json);
    static MessengerProjectDialogsResult fromJson(const nlohmann::ordered_json& json);
    static MessengerProjectDialogsResult fromClosedDialogsJson(const nlohmann::ordered_json& json);

    bool operator==(const MessengerProjectDialogsResult&) const = default;
};

// The channel filter sent to the service: all sends none.
enum class MessengerProjectDialogChannel { all, sms, chat };
std::string_view channelName(MessengerProjectDialogChannel channel); // "all", "sms", "chat"

// The tabs of the dialog list; the index is the tab's position.
enum class MessengerScopeTab { mine, all, closed };

// What a dialog screen asks the dialog list to do when it closes.
struct TransferDialog {
    std::string toManagerId; // the ketu id of the manager who is to take it
    std::optional<std::string> message;
    bool operator==(const TransferDialog&) const = default;
};
struct CloseDialog {
    bool operator==(const CloseDialog&) const = default;
};
using MessengerPopAction = std::variant<TransferDialog, CloseDialog>;

} // namespace tvy
