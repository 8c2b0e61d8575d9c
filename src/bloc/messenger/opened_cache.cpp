/*
 * Applies a change of the opened rows to a state and sends the same result to the cache in the
 * background.
 */
#include "bloc/messenger/opened_cache.h"

#include "base/app_logs.h"
#include "bloc/messenger/dialog_rows.h"

namespace tvy {

MessengerLoadedState OpenedCache::withOpened(MessengerLoadedState next, std::vector<MessengerDialog> rows)
{
    // Reads the old row count before the rows are replaced: going from 50 rows to 49 takes a total
    // of 120 to 119.
    auto r = dialog_rows::changedOpened(std::move(rows), next.openedDialogsTotal, next.openedDialogs.size(),
                                        next.openedDialogsHasMore);
    next.openedDialogs = r.dialogs;
    next.openedDialogsTotal = r.total;
    write(std::move(r));
    return next;
}

void OpenedCache::write(MessengerProjectDialogsResult page)
{
    // The lambda captures nothing: its arguments live in the coroutine's frame, while captures
    // would die with the temporary lambda.
    detach([](MessengerListSource& source, MessengerProjectDialogsResult r) -> Task<void> {
        try {
            co_await source.updateCachedOpenedDialogs(std::move(r));
        } catch (const std::exception& e) {
            log.e("MessengerBloc", "updateCachedOpenedDialogs", e);
        }
    }(source_, std::move(page)));
}

} // namespace tvy
