/*
 * Routes a tab's page request to its source, so that callers need not know that only the project's
 * list is filtered.
 */
#include "bloc/messenger/tab_pages.h"

namespace tvy {

Task<MessengerProjectDialogsResult> TabPages::fetch(MessengerScopeTab tab, MessengerProjectDialogChannel channel,
                                                    std::int64_t offset)
{
    switch (tab) {
    case MessengerScopeTab::mine:
        co_return co_await opened_.next(channel, offset);
    case MessengerScopeTab::all:
        // Capturing by reference works because the request is awaited while this frame still holds
        // the arguments.
        co_return co_await returns_.filtered([&] { return source_.getProjectDialogs(channel, offset); });
    case MessengerScopeTab::closed:
        break;
    }
    co_return co_await source_.getClosedDialogs(channel, offset);
}

} // namespace tvy
