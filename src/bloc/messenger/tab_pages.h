#pragma once

// Where the pages of each tab come from: "My chats" as OpenedPages has them,
// "All" from the project's list less the dialogs it hides as returned to the
// queue, "Closed" as the service has them.

#include "bloc/messenger/messenger_ports.h"
#include "bloc/messenger/opened_pages.h"
#include "bloc/messenger/queue_returns.h"

#include <cstdint>

namespace tvy {

class TabPages {
public:
    TabPages(MessengerListSource& source, OpenedPages& opened, const QueueReturns& returns)
        : source_(source), opened_(opened), returns_(returns)
    {
    }

    // The tab's page after `offset` rows on `channel`.
    Task<MessengerProjectDialogsResult> fetch(MessengerScopeTab tab, MessengerProjectDialogChannel channel,
                                              std::int64_t offset);

private:
    MessengerListSource& source_;
    OpenedPages& opened_;
    const QueueReturns& returns_;
};

} // namespace tvy
