#pragma once

// The real-time events the main window republishes, as the dialog list's
// own events: the queue count, the pages that come with a taken, closed,
// auto-closed dialog or a chat message, a dialog returned to the queue, a
// cleared counter, changed access to the project's dialogs, and dialog
// links.

#include "bloc/core/core_realtime_events.h"
#include "bloc/messenger/messenger_state.h"

#include <variant>

namespace tvy {

using MessengerLiveEvent =
    std::variant<MessengerUpdateDialogsWithoutManagerEvent, MessengerGetFreeDialogWSSEvent,
                 MessengerCloseDialogWSSEvent, MessengerDialogAutoClosedWSSEvent,
                 MessengerDialogReturnedToQueueWSSEvent, MessengerChatMessageWSSEvent,
                 MessengerOpenDialogFromDeepLinkEvent, MessengerDialogCounterClearedWSSEvent,
                 MessengerDialogsAccessChangedEvent>;

MessengerLiveEvent messengerLiveEvent(const CoreStreamEvent& event);

} // namespace tvy
