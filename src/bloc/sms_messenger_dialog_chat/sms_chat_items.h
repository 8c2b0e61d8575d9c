#pragma once

// What the SMS chat view draws: the loaded dialog's messages, newest first,
// as chat items (a dialog event as the manager's line in the user's
// language, a message by its direction), handed to the view's model only
// when the dialog changed.

#include "ui/chat/chat_items_model.h"

#include "models/messenger/messenger_dialog_chat.h"

#include <optional>
#include <vector>

namespace tvy {

class SmsChatItems {
public:
    ChatItemsModel* model() { return &model_; }

    // Shows the dialog's messages unless this dialog is shown already;
    // whether it showed them.
    bool show(const std::optional<MessengerDialogChat>& dialog, const ChatUser& manager, const ChatUser& client);

    static std::vector<ChatMessage> itemsOf(const MessengerDialogChat& dialog, const ChatUser& manager,
                                           const ChatUser& client);

private:
    ChatItemsModel model_;
    std::optional<MessengerDialogChat> shown_;
};

} // namespace tvy
