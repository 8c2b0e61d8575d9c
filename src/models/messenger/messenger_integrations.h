#pragma once

// The channels a dialog runs on, with their upload limits and accepted file
// types, and the SMS providers and numbers of the project.

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tvy {

// The kinds of media the chat view tells apart.
enum class MediaKind { image, video, audio, text, file };

enum class MessengerIntegrations { telegram, viber, messenger, whatsapp, chat, sms, unknown };

// Lower-case extensions without the dot, per media kind, keys in the order
// image, audio, video, file.
using AllowedExtensions = std::vector<std::pair<MediaKind, std::vector<std::string>>>;

namespace messenger_integrations {

// By the service's channel name, exact spelling; unknown for any other.
MessengerIntegrations fromString(std::string_view name);
// The channel's title in the file-limit hint ("Telegram", "Messenger").
std::string_view title(MessengerIntegrations channel);
// Upload limit in bytes (0 for text, and for every kind on sms and unknown).
std::int64_t getSizeLimit(MessengerIntegrations channel, MediaKind kind);
// "5 MB" with the translated unit; "0 B" for text.
QString getReadableSizeLimit(MessengerIntegrations channel, MediaKind kind);
const AllowedExtensions& allowedExtensions(MessengerIntegrations channel);
// Every accepted extension, kinds in key order, each set in its order.
std::vector<std::string> allAllowedExtensions(MessengerIntegrations channel);
// The title of the file picker, with the most files one selection may hold.
QString pickerTitle(MessengerIntegrations channel);

inline constexpr int kMaxFilesPerSelection = 10;

} // namespace messenger_integrations

// The SMS providers whose dialogs are SMS dialogs, in declaration order.
enum class IntegrationThatSupportSMSMessage { telnyx, peoplefone, didww, turbosms, tmobile, playpl };
inline constexpr std::array<std::string_view, 6> kSmsProviderNames = {"telnyx",  "peoplefone", "didww",
                                                                     "turbosms", "tmobile",    "playpl"};

// One SMS integration of the project.
struct SMSMessengerIntegration {
    std::string integrationName;
    std::string botName;

    // Strict.
    static SMSMessengerIntegration fromJson(const nlohmann::ordered_json& json);
    // Whether the channel name is one of the SMS providers (exact spelling).
    static bool checkIntegrationIsSMSService(std::string_view name);
    bool operator==(const SMSMessengerIntegration&) const = default;
};

// A project number from which the manager may send SMS.
struct SMSMessengerNumber {
    std::string nAlias;      // the number as shown and sent
    std::string integration; // the provider serving it
    bool isOwnNumber = false;
    bool isFreeNumber = false;

    // Strict.
    static SMSMessengerNumber fromJson(const nlohmann::ordered_json& json);
    bool operator==(const SMSMessengerNumber&) const = default;
};

} // namespace tvy
