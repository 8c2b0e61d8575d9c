#pragma once

// The chat view's feed of one messenger dialog: the chat list service that
// turns the dialog's history into chat items (made once, when the history
// first loaded, for the client it names), the following of the item lists
// it publishes, and the view's model, which takes a list only when it is a
// new one. The controller puts each list into its state and hands the
// state's list to show(); close() stops the following and ends the service.

#include "ui/chat/chat_items_model.h"

#include "bloc/messenger_dialog/chat_list_service.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tvy {

class ChatFeed {
public:
    ChatFeed(std::string dialogId, ChatUser manager, ChatMediaSource& media, ChatMessageSender& sender);
    ~ChatFeed();
    ChatFeed(const ChatFeed&) = delete;
    ChatFeed& operator=(const ChatFeed&) = delete;

    ChatItemsModel* model() { return &model_; }
    // The service; none before start().
    ChatListService* service() const { return service_.get(); }
    // The service, made for `client` unless it is made already.
    ChatListService& start(const ChatUser& client);
    // The service; a logic error before start().
    ChatListService& started() const;

    // Follows the service's item lists for the feed's life; false (and
    // nothing more follows) when it follows already. A logic error before
    // start(), which follows nothing.
    bool listen(std::function<void(const ChatItems&)> onItems);
    // Hands `items` to the model unless they are the shown list.
    bool show(const ChatItems& items);
    // How many files of the items are still on their way.
    static std::size_t running(const std::vector<ChatItem>& items);

    void close();

private:
    std::string dialogId_;
    ChatUser manager_;
    ChatMediaSource& media_;
    ChatMessageSender& sender_;
    std::unique_ptr<ChatListService> service_;
    bool listening_ = false;
    std::function<void()> stop_;
    ChatItemsModel model_;
    ChatItems shown_;
};

} // namespace tvy
