#pragma once

// Histories for the chat parts' tests: messages and dialog events by id,
// newest first, and the ids of a history.

#include "models/messenger/messenger_dialog_chat.h"

#include <string>
#include <vector>

namespace tvy::test {

inline MessengerDialogChatMessage message(std::string id)
{
    MessengerDialogChatMessage m;
    m.id = std::move(id);
    return m;
}

inline MessengerDialogChatMessage event(std::string id)
{
    MessengerDialogChatMessage m = message(std::move(id));
    m.dialogEvent = MessengerDialogChatEvent{};
    return m;
}

inline std::vector<std::string> ids(const std::vector<MessengerDialogChatMessage>& list)
{
    std::vector<std::string> out;
    for (const auto& m : list)
        out.push_back(m.id);
    return out;
}

} // namespace tvy::test
