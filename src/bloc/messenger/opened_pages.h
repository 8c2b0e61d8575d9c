#pragma once

// How the agent's own dialogs ("My chats") come from the messenger service:
// the first page a full load shows and the further pages of the tab. On all
// channels the first page is the repository's cached one (its refresh comes
// later), or the page a real-time event carried; on one channel it is
// fetched, since an event's page is of all channels. A first page that is
// not the cached one goes over the rows loaded below it. A full load asks
// for the queue count beside it.

#include "bloc/messenger/messenger_ports.h"
#include "bloc/messenger/messenger_state.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tvy {

class OpenedPages {
public:
    using Result = MessengerProjectDialogsResult;
    using Rows = std::vector<MessengerDialog>;
    static constexpr std::int64_t kPageSize = 50;

    explicit OpenedPages(MessengerListSource& source) : source_(source) {}

    // The first page of a full load on `channel`. `tail`: the rows loaded
    // now (none before the first load); `loadedTotal` stands in for the
    // total an event's page lacks; `refreshed` gets the cached page's
    // refresh.
    Task<Result> first(MessengerProjectDialogChannel channel, const MessengerLoadEvent& event, std::optional<Rows> tail,
                       std::optional<std::int64_t> loadedTotal, std::function<void(const Result&)> refreshed);
    // The same over the list as it is `now` (none before the first load):
    // its rows, less the dialog the event reports closed, and its total.
    Task<Result> first(MessengerProjectDialogChannel channel, const MessengerLoadEvent& event,
                       const MessengerLoadedState* now, std::function<void(const Result&)> refreshed);
    // A full load's first page over the list `now` and, asked for together,
    // the queue count: the event's, else the cache's, whose refresh comes to
    // `queueRefreshed`.
    struct First {
        Result page;
        std::int64_t queued = 0;
    };
    Task<First> firstWithQueue(MessengerProjectDialogChannel channel, MessengerLoadEvent event,
                               const MessengerLoadedState* now, std::function<void(const Result&)> refreshed,
                               std::function<void(const std::int64_t&)> queueRefreshed);
    // The page after `offset` rows on `channel`.
    Task<Result> next(MessengerProjectDialogChannel channel, std::int64_t offset)
    {
        return source_.getOpenedDialogsByManager(channel, kPageSize, offset);
    }

private:
    MessengerListSource& source_;
};

} // namespace tvy
