#pragma once

// Records carried by three real-time events: a new chat message in a dialog,
// a failed media download and a finished media upload. Reading them from the
// event frames belongs to the event channel.

#include "models/messenger/messenger_dialog_chat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvy {

struct MessengerWSSDialogChat {
    std::string dialogId;
    std::string client;
    std::int64_t unreadCount = 0;
    // The newest messages, oldest first.
    std::vector<MessengerDialogChatMessage> lastMessages;
    bool operator==(const MessengerWSSDialogChat&) const = default;
};

struct MessengerWSSMediaError {
    std::string id;
    std::string dialogId;
    std::string eventid;
    std::string type;
    std::string fileName;
    bool operator==(const MessengerWSSMediaError&) const = default;
};

struct MessengerWSSMediaUploaded {
    std::string id;
    std::string dialogId;
    std::string eventid;
    std::string type;
    std::string fileName;
    std::int64_t size = 0;
    std::string mimeType;
    bool thumbnail = false;
    bool operator==(const MessengerWSSMediaUploaded&) const = default;
};

} // namespace tvy
