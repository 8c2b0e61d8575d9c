#pragma once

// Strict readers of the event frames' members and of the three payload
// records. A required member that is absent, or any member of another JSON
// type, throws EventFrameError; optional members give none when absent or
// null.

#include "models/events/messenger_wss_payloads.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tvy {

struct EventFrameError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace eventf {
using Json = nlohmann::ordered_json;

const Json& object(const Json& o, std::string_view key);
std::string text(const Json& o, std::string_view key);
std::optional<std::string> optText(const Json& o, std::string_view key);
bool boolean(const Json& o, std::string_view key);
std::optional<bool> optBoolean(const Json& o, std::string_view key);
std::int64_t integer(const Json& o, std::string_view key);
std::optional<std::int64_t> optInteger(const Json& o, std::string_view key);
} // namespace eventf

// "message_from_ketu", from the frame's "text".
MessengerWSSDialogChat readDialogChat(const nlohmann::ordered_json& text);
// "message_media_download_fail", from the frame.
MessengerWSSMediaError readMediaError(const nlohmann::ordered_json& frame);
// "message_media_uploaded", from the frame and its "meta".
MessengerWSSMediaUploaded readMediaUploaded(const nlohmann::ordered_json& frame);

} // namespace tvy
