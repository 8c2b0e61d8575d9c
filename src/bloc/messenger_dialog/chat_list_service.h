#pragma once

// Turns one dialog's history and the media states the media engine publishes
// for it into the chat view's items, newest first, and publishes every new
// item list to its listeners (a new listener gets the latest list at once).
// Items are rebuilt only where their message or a media state changed. It
// also sends the agent's text and files and the request for a phone number.
// Owned by the dialog's chat controller; dispose() ends it.

#include "bloc/messenger_dialog/public_link_check.h"
#include "repositories/media/media_repository.h"
#include "models/messenger/media/platform_media_file.h"
#include "models/messenger/messenger_dialog_chat.h"
#include "platform/async/task.h"
#include "ui/chat/chat_items.h"

#include <QMetaType>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <deque>
#include <vector>

Q_DECLARE_METATYPE(tvy::MessengerDialogMedia)

namespace tvy {

class MediaRepository;
class MessengerAPIRepository;

// What the service needs of the media repository.
class ChatMediaSource {
public:
    virtual ~ChatMediaSource() = default;
    virtual std::function<void()> dialogMediaStream(std::string dialogId, DialogMediaListener listener) = 0;
    virtual void requestMediaFiles(std::string dialogId, std::vector<MessengerDialogChatMessage> messages) = 0;
    virtual Task<void> uploadMediaFiles(std::string dialogId, std::vector<PlatformMediaFile> files) = 0;
    // Whether this workstation stored the media (it uploaded it).
    virtual Task<bool> isStored(std::string mediaId) = 0;
    virtual void clearMediaCache() = 0;
    // The local copy, in the dialog's media folder, of a picked file on disk
    // or of picked bytes; each answers its path.
    virtual Task<QString> copyFileToAppMemory(std::string dialogId, QString path) = 0;
    virtual Task<QString> copyVirtualFileToAppMemory(QByteArray bytes, std::string dialogId, QString fileName) = 0;
    // A download the agent asked for (into the Downloads folder), and its end.
    virtual void startManualDownload(std::string dialogId, MessengerDialogMedia media) = 0;
    virtual Task<void> cancelDownload(std::string dialogId, MessengerDialogMedia media) = 0;
};

class MediaRepositoryChatSource : public ChatMediaSource {
public:
    explicit MediaRepositoryChatSource(MediaRepository& media) : media_(media) {}
    std::function<void()> dialogMediaStream(std::string dialogId, DialogMediaListener listener) override;
    void requestMediaFiles(std::string dialogId, std::vector<MessengerDialogChatMessage> messages) override;
    Task<void> uploadMediaFiles(std::string dialogId, std::vector<PlatformMediaFile> files) override;
    Task<bool> isStored(std::string mediaId) override;
    void clearMediaCache() override;
    Task<QString> copyFileToAppMemory(std::string dialogId, QString path) override;
    Task<QString> copyVirtualFileToAppMemory(QByteArray bytes, std::string dialogId, QString fileName) override;
    void startManualDownload(std::string dialogId, MessengerDialogMedia media) override;
    Task<void> cancelDownload(std::string dialogId, MessengerDialogMedia media) override;

private:
    MediaRepository& media_;
};

// What the service needs of the messenger repository.
class ChatMessageSender {
public:
    virtual ~ChatMessageSender() = default;
    virtual Task<bool> sendMessage(std::string dialogId, std::string text, std::string dialogSessionId) = 0;
    virtual Task<bool> requestPhoneNumber(std::string dialogId, std::string text) = 0;
};

class MessengerRepositoryChatSender : public ChatMessageSender {
public:
    explicit MessengerRepositoryChatSender(MessengerAPIRepository& messenger) : messenger_(messenger) {}
    Task<bool> sendMessage(std::string dialogId, std::string text, std::string dialogSessionId) override;
    Task<bool> requestPhoneNumber(std::string dialogId, std::string text) override;

private:
    MessengerAPIRepository& messenger_;
};

class ChatListService {
public:
    ChatListService(ChatUser client, std::string dialogId, ChatUser manager, ChatMediaSource& media,
                    ChatMessageSender& sender, PublicLinkCheck::Resolver resolver = {});
    ~ChatListService();
    ChatListService(const ChatListService&) = delete;
    ChatListService& operator=(const ChatListService&) = delete;

    // The item stream: `listener` gets the latest list now (when there is
    // one) and every later list. The returned function stops it.
    std::function<void()> listen(std::function<void(const ChatItems&)> listener);
    const ChatItems& items() const { return items_; }

    void requestChat(std::vector<MessengerDialogChatMessage> messages);
    void addHistoryChatMessages(std::vector<MessengerDialogChatMessage> messages);
    void onRecieveNewMessage(MessengerDialogChatMessage message);
    // `messages` already holds the local message at its head.
    Task<bool> onSendTextMessage(std::vector<MessengerDialogChatMessage> messages, std::string dialogSessionId,
                                 std::string text);
    // `messages` already holds one local message per file at its head (the
    // last file first); the new items take the messages' order.
    Task<void> onSendMediaMessages(std::vector<PickedFile> files, std::vector<QString> localPaths,
                                   std::vector<MessengerDialogChatMessage> messages, std::vector<QString> uploadUrls);
    void onMediaUploaded(const DialogUpdateResult& result);
    Task<bool> onRequestPhoneNumber(std::string text);
    void dispose();

    // How many items were built (not taken from the previous build) so far.
    std::size_t builds() const { return builds_; }

private:
    struct Built {
        MessengerDialogChatMessage message;
        std::vector<MediaState> states;
        bool gif = false;
        ChatItem item;
    };

    ChatItem itemOf(const MessengerDialogChatMessage& message);
    ChatMessage build(const MessengerDialogChatMessage& message, bool gif) const;
    std::optional<std::vector<ChatMedia>> mediaOf(const MessengerDialogChatMessage& message, bool gif) const;
    std::vector<MediaState> statesOf(const MessengerDialogChatMessage& message) const;
    bool isGif(const MessengerDialogChatMessage& message);
    void rebuildAll();
    void setMessages(std::vector<MessengerDialogChatMessage> messages);
    void publish(std::vector<ChatItem> items);
    // The shown items with `fresh` on top (the items themselves are shared).
    void publishOnTop(std::vector<ChatItem> fresh);

    ChatUser client_;
    std::string dialogId_;
    ChatUser manager_;
    ChatMediaSource& media_;
    ChatMessageSender& sender_;
    PublicLinkCheck links_;
    // Newest first; a live message goes in front without moving the rest.
    std::deque<MessengerDialogChatMessage> messages_;
    MediaStateMap states_;
    ChatItems items_;
    bool hasItems_ = false;
    std::unordered_map<std::string, Built> built_;
    std::map<int, std::function<void(const ChatItems&)>> listeners_;
    int nextListener_ = 0;
    std::function<void()> mediaSubscription_;
    std::size_t builds_ = 0;
    bool disposed_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tvy
