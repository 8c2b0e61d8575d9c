/*
 * Works on lists ordered newest first, so older pages go at the back and newer messages at the
 * front. load() raises the flag that canLoad() reads before it fetches, and the flag falls when
 * the request ends. The merging functions build new lists and leave their inputs alone.
 */
#include "bloc/bloc/history_pager.h"

#include <algorithm>

namespace tvy {

std::optional<std::string> HistoryPager::anchorOf(const Messages& newestFirst)
{
    const auto oldest = std::find_if(newestFirst.rbegin(), newestFirst.rend(),
                                     [](const MessengerDialogChatMessage& m) { return !m.dialogEvent; });
    if (oldest == newestFirst.rend())
        return std::nullopt;
    return oldest->id;
}

std::string HistoryPager::anchorOrOldest(const Messages& newestFirst)
{
    if (auto anchor = anchorOf(newestFirst))
        return *anchor;
    return newestFirst.empty() ? std::string() : newestFirst.back().id;
}

HistoryPager::Ending::~Ending()
{
    if (done && *done) {
        // Emptied before the call, so that another copy of this Ending, even one destroyed while f
        // runs, finds nothing left to call.
        auto f = std::move(*done);
        *done = nullptr;
        f();
    }
}

bool HistoryPager::canLoad(const MessengerDialogChat& shown) const
{
    return !*loading_ && !shown.isLastMessages && !shown.messages.empty();
}

Task<std::optional<MessengerDialogChat>> HistoryPager::load(std::string anchor)
{
    if (*loading_)
        co_return std::nullopt;
    *loading_ = true;
    // Cleared however the request ends, cancellation included.
    struct Landed {
        std::shared_ptr<bool> loading;
        ~Landed() { *loading = false; }
    } landed{loading_};
    co_return co_await fetch_(std::move(anchor));
}

HistoryPager::Messages HistoryPager::withOlder(const Messages& shown, const Messages& page)
{
    Messages combined = shown;
    combined.insert(combined.end(), page.begin(), page.end());
    return combined;
}

std::optional<HistoryPager::Messages> HistoryPager::withNewer(const Messages& shown, const Messages& fresh)
{
    if (shown.empty())
        return std::nullopt;
    const auto newest = std::find_if(fresh.begin(), fresh.end(), [&](const MessengerDialogChatMessage& m) {
        return m.id == shown.front().id;
    });
    // With fresh 9, 8, 7 and shown 7, 6 the search stops at 7 and the merge gives 9, 8, 7, 6.
    // Message 7 is taken from the shown list, not from the fresh one.
    if (newest == fresh.begin() || newest == fresh.end())
        return std::nullopt;
    Messages merged(fresh.begin(), newest);
    merged.insert(merged.end(), shown.begin(), shown.end());
    return merged;
}

} // namespace tvy
