/*
 * Awaits the save callback and ends its failures in the log; only cancellation passes on to
 * whoever awaits the store.
 */
#include "bloc/bloc/draft_store.h"

#include "base/app_logs.h"

namespace tvy {

Task<void> DraftStore::store(std::string dialogId, std::optional<std::string> draft)
{
    try {
        co_await save_(std::move(dialogId), std::move(draft));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        log.e("DraftStore", "saving the draft failed", std::current_exception());
    }
}

} // namespace tvy
