/*
 * Recognises messages the open chat already shows, by session id, by event id or by stored media.
 */
#include "bloc/messenger_dialog/chat_echoes.h"

#include <QUuid>

#include <algorithm>

namespace tvy {

ChatEchoes::ChatEchoes(ChatMediaSource& media)
    : sessionId_(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()), media_(media)
{
}

bool ChatEchoes::isEcho(const MessengerDialogChatMessage& message,
                        const std::vector<MessengerDialogChatMessage>& shown) const
{
    // Dialog events are matched by id alone, whatever their direction or session.
    if (message.dialogEvent)
        return std::any_of(shown.begin(), shown.end(),
                           [&](const MessengerDialogChatMessage& m) { return m.id == message.id; });
    // A text the agent sent from another session is not an echo and has to be shown.
    return message.direction == MessengerDialogChatMessageDirection::fromManager &&
           message.dialogSessionId == sessionId_;
}

Task<bool> ChatEchoes::isUploadedHere(MessengerDialogChatMessage message)
{
    // The empty check also protects back() below.
    if (message.dialogEvent || !message.media || message.media->empty())
        co_return false;
    co_return co_await media_.isStored(message.media->back().id);
}

} // namespace tvy
