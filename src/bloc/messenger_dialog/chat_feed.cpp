/*
 * Ties one dialog's service, its single subscription and the view's model together. start() has to
 * come before listen(), which keeps the stop function that close() or the destructor later runs. A
 * close() ends the service but leaves the object in place, so references from start() stay valid
 * until destruction.
 */
#include "bloc/messenger_dialog/chat_feed.h"

#include <algorithm>
#include <stdexcept>

namespace tvy {

ChatFeed::ChatFeed(std::string dialogId, ChatUser manager, ChatMediaSource& media, ChatMessageSender& sender)
    : dialogId_(std::move(dialogId)), manager_(std::move(manager)), media_(media), sender_(sender)
{
    model_.setUserId(manager_.id);
}

ChatFeed::~ChatFeed()
{
    if (stop_)
        stop_();
}

ChatListService& ChatFeed::start(const ChatUser& client)
{
    if (!service_)
        service_ = std::make_unique<ChatListService>(client, dialogId_, manager_, media_, sender_);
    return *service_;
}

ChatListService& ChatFeed::started() const
{
    if (!service_)
        throw std::logic_error("the chat list service is not started");
    return *service_;
}

bool ChatFeed::listen(std::function<void(const ChatItems&)> onItems)
{
    ChatListService& service = started();
    if (listening_)
        return false;
    listening_ = true;
    stop_ = service.listen(std::move(onItems));
    return true;
}

bool ChatFeed::show(const ChatItems& items)
{
    // Compares the list pointers, not their contents: a rebuilt list with equal items still goes
    // to the model.
    if (items == shown_)
        return false;
    shown_ = items;
    model_.setItems(*shown_);
    return true;
}

std::size_t ChatFeed::running(const std::vector<ChatItem>& items)
{
    std::size_t count = 0;
    for (const ChatItem& item : items)
        if (item->medias)
            count += std::count_if(item->medias->begin(), item->medias->end(),
                                   [](const ChatMedia& m) { return m.isRunning; });
    // Counts files, not items: one item with two running files and a finished one adds 2.
    return count;
}

void ChatFeed::close()
{
    if (stop_) {
        stop_();
        stop_ = nullptr;
    }
    if (service_)
        service_->dispose();
}

} // namespace tvy
