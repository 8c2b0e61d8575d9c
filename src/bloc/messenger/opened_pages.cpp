/*
 * Builds the first page of the agent's own dialogs from an event, the cache or a request, and
 * pairs it with the queue count. The overloads go from the outside in: firstWithQueue passes the
 * current list on, the middle one turns it into rows and a total, and the last picks the source.
 */
#include "bloc/messenger/opened_pages.h"

#include "bloc/messenger/dialog_rows.h"

namespace tvy {

Task<OpenedPages::Result> OpenedPages::first(MessengerProjectDialogChannel channel, const MessengerLoadEvent& event,
                                             std::optional<Rows> tail, std::optional<std::int64_t> loadedTotal,
                                             std::function<void(const Result&)> refreshed)
{
    const bool all = channel == MessengerProjectDialogChannel::all;
    Result result;
    if (all && event.openedDialogs) {
        result.dialogs = dialog_rows::mergeWithTail(*event.openedDialogs, tail);
        // The event's total wins, then the loaded one, then the merged row count, which leaves
        // nothing more to load.
        result.total = event.openedDialogsTotal ? *event.openedDialogsTotal
                       : loadedTotal            ? *loadedTotal
                                                : std::int64_t(result.dialogs.size());
        result.hasMore = std::int64_t(result.dialogs.size()) < result.total;
    } else if (all) {
        // Only this branch uses the refresh callback, and its page is not merged with the loaded
        // rows.
        result = co_await source_.getCachedOpenedDialogsByManager(std::move(refreshed));
    } else {
        result = co_await source_.getOpenedDialogsByManager(channel);
        result.dialogs = dialog_rows::mergeWithTail(result.dialogs, tail);
        // Worked out again after the merge, as the fetched flag knew only its own page: 100 merged
        // rows of a total of 100 leave nothing more.
        result.hasMore = std::int64_t(result.dialogs.size()) < result.total;
    }
    co_return result;
}

Task<OpenedPages::Result> OpenedPages::first(MessengerProjectDialogChannel channel, const MessengerLoadEvent& event,
                                             const MessengerLoadedState* now,
                                             std::function<void(const Result&)> refreshed)
{
    if (!now)
        return first(channel, event, std::nullopt, std::nullopt, std::move(refreshed));
    // The rows are copied during this call, so later changes to the list do not reach the task.
    // The event is passed by reference and must live until the task ends.
    return first(channel, event,
                 event.dropDialogId ? dialog_rows::without(now->openedDialogs, *event.dropDialogId)
                                    : now->openedDialogs,
                 now->openedDialogsTotal, std::move(refreshed));
}

Task<OpenedPages::First> OpenedPages::firstWithQueue(MessengerProjectDialogChannel channel, MessengerLoadEvent event,
                                                    const MessengerLoadedState* now,
                                                    std::function<void(const Result&)> refreshed,
                                                    std::function<void(const std::int64_t&)> queueRefreshed)
{
    // Refers to this coroutine's own copy of the event, which stays alive until the page is
    // awaited below.
    auto page = first(channel, event, now, std::move(refreshed));
    Task<std::int64_t> queue;
    if (!event.dialogsWithoutManager)
        queue = source_.getCachedDialogsWithoutManager(std::move(queueRefreshed));
    First out;
    out.page = co_await std::move(page);
    out.queued = event.dialogsWithoutManager ? *event.dialogsWithoutManager : co_await std::move(queue);
    co_return out;
}

} // namespace tvy
