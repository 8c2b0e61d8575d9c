#pragma once

// The event frames' members read with eventJson: a required member that is
// absent, or any member of another JSON type, throws EventFrameError;
// optional members give none when absent or null. And the readers of the
// three payload records.

#include "base/helpers/json_reader.h"
#include "models/events/messenger_wss_payloads.h"

#include <stdexcept>
#include <string>

namespace tvy {

struct EventFrameError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void throwEventFrameError(const std::string& message) { throw EventFrameError(message); }

inline constexpr JsonReader eventJson{&throwEventFrameError};

// "message_from_ketu", from the frame's "text".
MessengerWSSDialogChat readDialogChat(const Json& text);
// "message_media_download_fail", from the frame.
MessengerWSSMediaError readMediaError(const Json& frame);
// "message_media_uploaded", from the frame and its "meta".
MessengerWSSMediaUploaded readMediaUploaded(const Json& frame);

} // namespace tvy
