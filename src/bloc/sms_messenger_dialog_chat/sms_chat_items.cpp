/*
 * Turns a loaded dialog into chat rows and swaps them into the model as a whole. show() keeps a
 * copy of the last dialog, which lets it be called on each state change at little cost.
 */
#include "bloc/sms_messenger_dialog_chat/sms_chat_items.h"

#include "base/helpers/date_time_helper.h"
#include "base/helpers/string_extension.h"

namespace tvy {

bool SmsChatItems::show(const std::optional<MessengerDialogChat>& dialog, const ChatUser& manager,
                        const ChatUser& client)
{
    // Only the dialog is compared; a different manager or client alone does not rebuild the rows.
    if (shown_ == dialog)
        return false;
    shown_ = dialog;
    // No dialog clears the rows.
    model_.setItems(dialog ? itemsOf(*dialog, manager, client) : std::vector<ChatMessage>{});
    return true;
}

std::vector<ChatMessage> SmsChatItems::itemsOf(const MessengerDialogChat& dialog, const ChatUser& manager,
                                               const ChatUser& client)
{
    std::vector<ChatMessage> out;
    out.reserve(dialog.messages.size());
    for (const MessengerDialogChatMessage& m : dialog.messages) {
        ChatMessage item;
        item.key = q(m.id);
        // A date that cannot be parsed becomes the current time, so the message is still listed.
        item.createdAt = DateTimeHelper::parseUtcStringToLocal(q(m.timestamp.date)).value_or(DateTimeHelper::now());
        if (m.dialogEvent) {
            item.text = m.dialogEvent->localizedText();
            item.author = manager;
            item.customProperties = {{QStringLiteral("id"), q(m.id)}, {QStringLiteral("isDialogEvent"), true}};
        } else {
            item.text = q(m.text);
            item.author = m.direction == MessengerDialogChatMessageDirection::fromManager ? manager : client;
        }
        out.push_back(std::move(item));
    }
    return out;
}

} // namespace tvy
