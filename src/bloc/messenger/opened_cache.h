#pragma once

// The repository's cached first page of the agent's own dialogs, kept in step
// with the rows the agent sees: every change of the opened rows outside a
// load (a read counter, a draft, a dropped dialog) and every page that
// extends the list on all channels goes to the cache, so that a full load
// within the cache's second starts from them without a request. A write that
// fails is only logged; the list itself stays as shown.

#include "bloc/messenger/messenger_ports.h"
#include "bloc/messenger/messenger_state.h"

#include <vector>

namespace tvy {

class OpenedCache {
public:
    explicit OpenedCache(MessengerListSource& source) : source_(source) {}

    // `next` with its opened rows replaced by `rows`, the total moved by as
    // many rows as were added or dropped; the change goes to the cache.
    MessengerLoadedState withOpened(MessengerLoadedState next, std::vector<MessengerDialog> rows);
    // Writes a page as the cached first page, in the background.
    void write(MessengerProjectDialogsResult page);

private:
    MessengerListSource& source_;
};

} // namespace tvy
