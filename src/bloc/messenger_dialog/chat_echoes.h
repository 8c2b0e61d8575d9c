#pragma once

// Which real-time messages of a dialog its open chat shows already: the
// agent's text sent from this chat comes back with this chat's dialog
// session id, a file this workstation uploaded is stored here, and a dialog
// event may come twice. The session id is made once per opened chat and
// goes with every text the chat sends.

#include "bloc/messenger_dialog/chat_list_service.h"
#include "models/messenger/messenger_dialog_chat.h"
#include "platform/async/task.h"

#include <string>
#include <vector>

namespace tvy {

class ChatEchoes {
public:
    explicit ChatEchoes(ChatMediaSource& media);

    const std::string& sessionId() const { return sessionId_; }

    // The agent's own text from this chat, or a dialog event in `shown`.
    bool isEcho(const MessengerDialogChatMessage& message, const std::vector<MessengerDialogChatMessage>& shown) const;
    // A file message whose last file this workstation uploaded.
    Task<bool> isUploadedHere(MessengerDialogChatMessage message);

private:
    std::string sessionId_;
    ChatMediaSource& media_;
};

} // namespace tvy
