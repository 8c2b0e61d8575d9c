/*
 * Passes a chat's requests to the service callbacks; the plain fetch and the refresh both go
 * through cached(), so each hands the service onFresh_, and the refresh then weighs the result
 * against what is shown.
 */
#include "bloc/bloc/dialog_history.h"

#include "base/app_logs.h"
#include "bloc/bloc/history_pager.h"

namespace tvy {

Task<MessengerDialogChat> DialogHistory::open(std::string dialogId, bool closed)
{
    if (closed)
        co_return co_await service_.closed(std::move(dialogId));
    co_return co_await cached(std::move(dialogId));
}

Task<MessengerDialogChat> DialogHistory::cached(std::string dialogId)
{
    co_return co_await service_.cached(std::move(dialogId), onFresh_);
}

Task<std::optional<MessengerDialogChat>> DialogHistory::newer(std::string dialogId, Messages shown,
                                                               bool emptyIsUnchanged)
{
    MessengerDialogChat fetched = co_await cached(std::move(dialogId));
    const Messages& fresh = fetched.messages;
    // An empty list has no front to compare, so that case is settled first: when just one side is
    // empty the histories differ, whatever the caller's rule.
    const bool unchanged = shown.empty() || fresh.empty()
                               ? emptyIsUnchanged && shown.empty() && fresh.empty()
                               : fresh.front() == shown.front();
    if (unchanged)
        co_return std::nullopt;
    if (auto merged = HistoryPager::withNewer(shown, fresh))
        fetched = fetched.copyWith({.messages = std::move(*merged)});
    co_return fetched;
}

Task<void> DialogHistory::forget(std::string dialogId)
{
    try {
        co_await service_.invalidate(std::move(dialogId));
    } catch (const Cancelled&) {
        // Cancellation has to reach the awaiting caller; the catch below would log it as a failure
        // and swallow it.
        throw;
    } catch (...) {
        log.e("DialogHistory", "invalidateCachedMessages", std::current_exception());
    }
}

} // namespace tvy
