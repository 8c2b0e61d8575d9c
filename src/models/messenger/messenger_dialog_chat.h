#pragma once

// One dialog's history as the messenger service sends it: the loaded chat,
// its messages and the dialog events between them, the media of a message,
// and the delivery errors a WhatsApp dialog reports.

#include "models/messenger/messenger_dialog.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tvy {

struct MessengerWSSMediaUploaded;

struct MessengerDialogChatMessageTimestamp {
    std::string date; // as the service writes it
    std::int64_t timezoneType = 0;
    std::string timezone;

    // Strict.
    static MessengerDialogChatMessageTimestamp fromJson(const nlohmann::ordered_json& json);
    bool operator==(const MessengerDialogChatMessageTimestamp&) const = default;
};

enum class MessengerDialogChatEventType { takeFromQueue, closeManual, closeAuto, reopen, transfer, unknown };

namespace dialog_event_type {
// The first type whose code is `code`; unknown for any other code.
MessengerDialogChatEventType fromCode(std::string_view code);
// "take_from_queue" and so on; "unknown" for unknown.
std::string_view code(MessengerDialogChatEventType type);
} // namespace dialog_event_type

struct MessengerDialogChatEvent {
    MessengerDialogChatEventType type = MessengerDialogChatEventType::unknown;
    std::optional<std::string> managerId;
    std::optional<std::string> managerName;
    std::optional<std::string> targetManagerId;
    std::optional<std::string> targetManagerName;

    static MessengerDialogChatEvent fromJson(const nlohmann::ordered_json& json);
    // The translated line of the event; a missing name reads as "System".
    QString localizedText() const;
    bool operator==(const MessengerDialogChatEvent&) const = default;
};

// Why a message's media failed.
enum class MessengerMessageError { cantOpen, expiredUrl, tooBigFile, unknown, unsupportedFileExtension };
MessengerMessageError messengerMessageErrorFromMessage(std::string_view text);

struct MessengerDialogMedia {
    std::string id;
    std::string fileName; // percent-decoded
    std::string fileType; // "image", "video", "audio", "file", ...
    std::pair<MediaKind, std::string> mimeType{MediaKind::file, "null"};
    std::int64_t size = 0;
    std::int64_t status = 0; // 0 processing, 1 success, -3 cancelled, else error
    bool thumbnail = false;

    static MessengerDialogMedia fromMap(const nlohmann::ordered_json& json);
    // A finished upload the real-time channel announced (status 1).
    static MessengerDialogMedia fromMediaEvent(const MessengerWSSMediaUploaded& event);
    // "image/png" gives (image, "png"); a text without "/" gives (file,
    // "null") and an error line in the log.
    static std::pair<MediaKind, std::string> parseMimeType(std::string_view text);
    std::string toString() const;
    bool operator==(const MessengerDialogMedia&) const = default;
};

struct MessengerDialogChatMessage {
    // Messages that come without an id get one of these, unique in the run:
    // they are never sent back to the service as a position in the history.
    static constexpr std::string_view kLocalIdPrefix = "local-";

    std::string id;
    std::string text;
    bool system = false;
    bool autoClosed = false;
    MessengerDialogChatMessageTimestamp timestamp;
    MessengerDialogChatMessageDirection direction = MessengerDialogChatMessageDirection::fromClient;
    std::optional<std::vector<MessengerDialogMedia>> media;
    std::optional<MessengerMessageError> error;
    std::string dialogSessionId; // takes no part in equality
    std::optional<MessengerDialogChatEvent> dialogEvent;

    static MessengerDialogChatMessage fromJson(const nlohmann::ordered_json& json);
    static MessengerDialogChatMessage fromDialogEventJson(const nlohmann::ordered_json& json);
    // A history list: unknown dialog events and system messages dropped; none
    // gives an empty list.
    static std::vector<MessengerDialogChatMessage> listFromJson(const nlohmann::ordered_json* list);
    // The skeleton of a new outgoing message: a fresh random id, now in UTC.
    static MessengerDialogChatMessage template_();

    bool hasLocalId() const { return std::string_view(id).substr(0, kLocalIdPrefix.size()) == kLocalIdPrefix; }
    MessengerDialogChatMessage copyWith(std::optional<std::string> text,
                                        std::optional<std::optional<std::vector<MessengerDialogMedia>>> media) const;
    bool operator==(const MessengerDialogChatMessage& other) const;
};

struct MessengerDialogChat;

// The chat after a finished media item was put in, and the message that
// changed (none when nothing did).
struct DialogUpdateResult;

struct MessengerDialogChat {
    std::string dialogId; // the caller's, not read from the JSON
    std::vector<MessengerDialogChatMessage> messages;
    std::string client;
    std::string fio;
    std::string phone;
    std::optional<std::string> smsNumber;
    bool needIntroduce = false;
    bool isLastMessages = false; // nothing older to load
    std::optional<std::string> draftMessage;

    static MessengerDialogChat fromJson(const nlohmann::ordered_json& json, std::string dialogId);
    // An archived history: messages newest last, nothing older, no draft.
    static MessengerDialogChat fromClosedDialogJson(const nlohmann::ordered_json& json, std::string dialogId);

    const std::string& clientName() const { return fio.empty() ? client : fio; }
    DialogUpdateResult updateMessageMediaIfNeeded(const MessengerDialogMedia& media) const;

    struct Changes {
        std::optional<std::vector<MessengerDialogChatMessage>> messages;
        std::optional<std::string> fio;
        std::optional<std::string> phone;
        std::optional<bool> isLastMessages;
        std::function<std::optional<std::string>()> draftMessage;
    };
    MessengerDialogChat copyWith(Changes changes) const;

    bool operator==(const MessengerDialogChat&) const = default;
};

struct DialogUpdateResult {
    MessengerDialogChat chat;
    std::optional<MessengerDialogChatMessage> updatedMessage;
};

// A WhatsApp delivery failure the real-time channel reports.
enum class WhatsAppDeliveryErrorType { windowExpired, accountLocked, unknown };
namespace whatsapp_delivery_error {
WhatsAppDeliveryErrorType fromCode(std::optional<std::int64_t> code);
// The translated alert text.
QString message(WhatsAppDeliveryErrorType type);
} // namespace whatsapp_delivery_error

// The texts that ask a client to share his phone number, by language name.
struct RequestPhoneNumberOptions {
    // Throws std::invalid_argument("Unknown option: <language>").
    static std::string getMessage(std::string_view language);
};

} // namespace tvy
