/*
 * Answers, for a messaging channel, what its title, upload limits and accepted file types are. A
 * channel name from the service is turned into an enum value, which then indexes one constant
 * table for the title and limits, or picks one of three extension sets in a switch. The byte limit
 * and the readable limit are both computed from the same MiB figures, so the two forms agree. The
 * SMS part stands apart: it fills records from JSON and matches provider names against their own
 * list.
 */
#include "models/messenger/messenger_integrations.h"

#include "models/messenger/messenger_json.h"
#include "models/messenger/messenger_texts.h"

#include <algorithm>

namespace tvy {

namespace {

constexpr std::int64_t kMiB = 1048576;

struct Channel {
    MessengerIntegrations value;
    std::string_view name;
    std::string_view title;
    // Limits in MiB for image, video, audio, file.
    std::int64_t image, video, audio, file;
};

// Rows must follow the declaration order of MessengerIntegrations, because channelOf uses the enum
// value as an index without a range check: viber is 1 and so finds the second row. A new channel
// needs its row at the matching position, and a larger array size.
constexpr std::array<Channel, 7> kChannels = {{
    {MessengerIntegrations::telegram, "telegram", "Telegram", 5, 20, 20, 20},
    {MessengerIntegrations::viber, "viber", "Viber", 1, 26, 49, 49},
    {MessengerIntegrations::messenger, "facebookMessenger", "Messenger", 8, 25, 25, 25},
    {MessengerIntegrations::whatsapp, "whatsapp", "WhatsApp", 5, 16, 16, 100},
    {MessengerIntegrations::chat, "chat", "Chat", 5, 20, 20, 20},
    {MessengerIntegrations::sms, "sms", "SMS", 0, 0, 0, 0},
    {MessengerIntegrations::unknown, "", "Unknown", 0, 0, 0, 0},
}};

const Channel& channelOf(MessengerIntegrations value) { return kChannels[std::size_t(value)]; }

std::int64_t limitInMiB(MessengerIntegrations channel, MediaKind kind)
{
    const Channel& c = channelOf(channel);
    switch (kind) {
    case MediaKind::image:
        return c.image;
    case MediaKind::video:
        return c.video;
    case MediaKind::audio:
        return c.audio;
    case MediaKind::file:
        return c.file;
    case MediaKind::text:
        return 0;
    }
    // Reached only by a value outside the named kinds. With no default label above, a compiler can
    // warn when a new kind has no case.
    return 0;
}

AllowedExtensions fullSet()
{
    return {
        {MediaKind::image, {"jpg", "jpeg", "png", "gif", "ico", "svg", "psd", "tiff", "webp", "heic"}},
        {MediaKind::audio, {"aac", "ac3", "mp3", "oga", "ogg", "wav", "flac", "wma", "m4a", "aiff"}},
        {MediaKind::video, {"avi", "mpg", "mpeg", "mp4", "3gp", "mov", "mkv", "m4v"}},
        {MediaKind::file, {"pdf", "xls", "xlsx", "doc", "docx", "dot", "dotx", "ppt", "pptx", "rtf", "txt", "log",
                           "csv", "odt", "ods", "odp", "zip", "rar", "tar", "gz", "7z"}},
    };
}

AllowedExtensions messengerSet()
{
    return {
        {MediaKind::image, {"jpg", "jpeg", "png", "gif", "tiff", "webp", "heic"}},
        {MediaKind::audio, {"aac", "mp3", "oga", "ogg", "wav", "flac", "m4a", "aiff"}},
        {MediaKind::video, {"avi", "mpg", "mpeg", "mp4", "3gp", "mov", "mkv", "m4v"}},
        {MediaKind::file,
         {"pdf", "xls", "xlsx", "doc", "docx", "dot", "dotx", "ppt", "pptx", "rtf", "txt", "log", "csv"}},
    };
}

// Not a subset of fullSet: "amr" is accepted only here, so this set can't be made by filtering the
// full one.
AllowedExtensions whatsAppSet()
{
    return {
        {MediaKind::image, {"jpg", "jpeg", "png", "webp"}},
        {MediaKind::audio, {"aac", "mp3", "ogg", "m4a", "amr"}},
        {MediaKind::video, {"mp4", "3gp"}},
        {MediaKind::file, {"pdf", "xls", "xlsx", "doc", "docx", "ppt", "pptx", "txt", "csv", "zip"}},
    };
}

} // namespace

namespace messenger_integrations {

MessengerIntegrations fromString(std::string_view name)
{
    // The unknown row has an empty name and is skipped, so an empty input ends in the same
    // fallback as an unmatched one. SMS provider names such as "telnyx" are not in the table
    // either and give unknown.
    for (const Channel& c : kChannels)
        if (!c.name.empty() && c.name == name)
            return c.value;
    return MessengerIntegrations::unknown;
}

std::string_view title(MessengerIntegrations channel) { return channelOf(channel).title; }

// For a Viber video this is 26 * 1048576 = 27262976 bytes.
std::int64_t getSizeLimit(MessengerIntegrations channel, MediaKind kind) { return limitInMiB(channel, kind) * kMiB; }

QString getReadableSizeLimit(MessengerIntegrations channel, MediaKind kind)
{
    // Without this case text would read "0 MB", as the other kinds do on sms and unknown.
    if (kind == MediaKind::text)
        return QStringLiteral("0 B");
    return QString::number(limitInMiB(channel, kind)) + u' ' +
           messenger_texts::translate("MessengerIntegrations", "MB");
}

const AllowedExtensions& allowedExtensions(MessengerIntegrations channel)
{
    // The sets are built on the first call and live until the program ends, so the returned
    // reference stays valid and callers share one copy.
    static const AllowedExtensions full = fullSet();
    static const AllowedExtensions messenger = messengerSet();
    static const AllowedExtensions whatsApp = whatsAppSet();
    static const AllowedExtensions none;
    switch (channel) {
    case MessengerIntegrations::telegram:
    case MessengerIntegrations::viber:
    case MessengerIntegrations::chat:
        return full;
    case MessengerIntegrations::messenger:
        return messenger;
    case MessengerIntegrations::whatsapp:
        return whatsApp;
    // These channels get the empty set, which makes allAllowedExtensions return an empty list for
    // them.
    case MessengerIntegrations::sms:
    case MessengerIntegrations::unknown:
        break;
    }
    return none;
}

std::vector<std::string> allAllowedExtensions(MessengerIntegrations channel)
{
    std::vector<std::string> out;
    // For WhatsApp this gives 21 entries, from "jpg" to "zip".
    for (const auto& [kind, extensions] : allowedExtensions(channel))
        out.insert(out.end(), extensions.begin(), extensions.end());
    return out;
}

QString pickerTitle(MessengerIntegrations channel)
{
    using messenger_texts::translate;
    using messenger_texts::withArgs;
    const QString limit = QString::number(kMaxFilesPerSelection);
    const QString image = getReadableSizeLimit(channel, MediaKind::image);
    const QString file = getReadableSizeLimit(channel, MediaKind::file);
    // Viber's hint names the video limit separately: 1 MB for images, 26 MB for videos and 49 MB
    // for other files.
    if (channel == MessengerIntegrations::viber)
        return withArgs(translate("MessengerIntegrations", "Select up to {limit} files: images up to {imageSize}, "
                                                           "videos up to {videoSize}, other files up to {fileSize}"),
                        {{"limit", limit},
                         {"imageSize", image},
                         {"videoSize", getReadableSizeLimit(channel, MediaKind::video)},
                         {"fileSize", file}});
    return withArgs(translate("MessengerIntegrations",
                              "Select up to {limit} files: images up to {imageSize}, other files up to {fileSize}"),
                    {{"limit", limit}, {"imageSize", image}, {"fileSize", file}});
}

} // namespace messenger_integrations

SMSMessengerIntegration SMSMessengerIntegration::fromJson(const nlohmann::ordered_json& json)
{
    // The braces fill the members by position, so the values must keep the order in which the
    // struct declares them.
    return {messengerJson.text(json, "integrationName"), messengerJson.text(json, "botName")};
}

bool SMSMessengerIntegration::checkIntegrationIsSMSService(std::string_view name)
{
    return std::find(kSmsProviderNames.begin(), kSmsProviderNames.end(), name) != kSmsProviderNames.end();
}

SMSMessengerNumber SMSMessengerNumber::fromJson(const nlohmann::ordered_json& json)
{
    return {messengerJson.text(json, "n_alias"), messengerJson.text(json, "integration"),
            messengerJson.boolean(json, "is_own_number"), messengerJson.boolean(json, "is_free_number")};
}

} // namespace tvy
