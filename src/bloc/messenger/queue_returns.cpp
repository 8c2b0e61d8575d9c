/*
 * Remembers returned dialogs in two ways, a set of those still in the queue and a log of all
 * arrivals, and filters project pages by both.
 */
#include "bloc/messenger/queue_returns.h"

#include <algorithm>

namespace tvy {

void QueueReturns::returned(const std::string& dialogId)
{
    returned_.insert(dialogId);
    log_.push_back(dialogId);
}

void QueueReturns::forgetIfReassigned(const std::string& dialogId, const std::vector<MessengerDialog>& opened,
                                      const std::vector<MessengerDialog>& project)
{
    const auto is = [&](const MessengerDialog& d) { return d.id == dialogId; };
    const auto inProject = std::find_if(project.begin(), project.end(), is);
    if (std::any_of(opened.begin(), opened.end(), is) || (inProject != project.end() && inProject->assignedManager))
        reassigned(dialogId);
}

Task<MessengerProjectDialogsResult> QueueReturns::filtered(Fetch fetch) const
{
    // A position and not an iterator, since the log may grow and move during the request. With 3
    // entries before and 5 after, the last two came meanwhile.
    const std::size_t before = log_.size();
    auto r = co_await fetch();
    const std::vector<std::string> meanwhile(log_.begin() + std::ptrdiff_t(before), log_.end());
    const std::size_t fetched = r.dialogs.size();
    std::erase_if(r.dialogs, [&](const MessengerDialog& d) {
        return std::find(meanwhile.begin(), meanwhile.end(), d.id) != meanwhile.end() ||
               (!d.assignedManager && returned_.count(d.id));
    });
    // Two rows dropped from 50 take a total of 120 to 118.
    r.total -= std::int64_t(fetched - r.dialogs.size());
    co_return r;
}

} // namespace tvy
