#pragma once

// Pages a chat's history (newest message first) back in time: it asks for
// the page before the oldest message shown, one page at a time, until the
// service says the history is complete; and it puts newer messages above the
// shown ones without losing the older pages already loaded. The controller
// keeps the history in its state; the pager keeps what is in flight.

#include "models/messenger/messenger_dialog_chat.h"
#include "platform/async/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

class HistoryPager {
public:
    using Messages = std::vector<MessengerDialogChatMessage>;
    // The page of messages older than the given message, newest first.
    using Fetch = std::function<Task<MessengerDialogChat>(std::string beforeMessageId)>;

    explicit HistoryPager(Fetch fetch) : fetch_(std::move(fetch)) {}

    // Where the page before a history is asked from: its oldest message that
    // is no dialog event (the service pages by messages); none when every
    // item is an event.
    static std::optional<std::string> anchorOf(const Messages& newestFirst);
    // The anchor, or the oldest item when every item is an event (a chat
    // asks from there rather than not at all); "" for no history.
    static std::string anchorOrOldest(const Messages& newestFirst);
    // Whether an older page may be asked for: something is shown, the
    // service has not said it was all, and no page is on its way.
    bool canLoad(const MessengerDialogChat& shown) const;
    bool isLoading() const { return *loading_; }

    // The page before `anchor`; none (and nothing asked) while another page
    // is on its way. Failures reach the caller; the next page may be asked
    // for once this one ended, whatever happened.
    Task<std::optional<MessengerDialogChat>> load(std::string anchor);

    // The shown history with an older page below it.
    static Messages withOlder(const Messages& shown, const Messages& page);
    // The shown history under a fresh first page: the fresh messages newer
    // than the newest shown one, then all shown ones (older pages stay).
    // None when the fresh page does not reach back to the newest shown
    // message, or holds nothing newer: then it stands alone.
    static std::optional<Messages> withNewer(const Messages& shown, const Messages& fresh);

    // Calls a page request's `done` once, when the request ends, whatever
    // happened (also when it is cancelled or asked nothing).
    struct Ending {
        std::shared_ptr<std::function<void()>> done;
        ~Ending();
    };

private:
    Fetch fetch_;
    // Shared with the request in flight, which may end after the pager.
    std::shared_ptr<bool> loading_ = std::make_shared<bool>(false);
};

} // namespace tvy
