#pragma once

// The real-time events the main window republishes, as the dialog list's
// own events: the queue count, the pages that come with a taken, closed,
// auto-closed dialog or a chat message, a dialog returned to the queue, a
// cleared counter, changed access to the project's dialogs, and dialog
// links.

#include "bloc/messenger/messenger_state.h"
#include "models/events/core_stream_events.h"

#include <optional>
#include <string>
#include <variant>

namespace tvy {

using MessengerLiveEvent =
    std::variant<MessengerUpdateDialogsWithoutManagerEvent, MessengerGetFreeDialogWSSEvent,
                 MessengerCloseDialogWSSEvent, MessengerDialogAutoClosedWSSEvent,
                 MessengerDialogReturnedToQueueWSSEvent, MessengerChatMessageWSSEvent,
                 MessengerOpenDialogFromDeepLinkEvent, MessengerDialogCounterClearedWSSEvent,
                 MessengerDialogsAccessChangedEvent>;

MessengerLiveEvent messengerLiveEvent(const CoreStreamEvent& event);

// The full load a real-time page asks for: the page's rows, total, has-more
// flag and queue count, and the dialog it reports closed, which goes from the
// rows loaded below the page too.
MessengerLoadEvent realtimeLoad(const MessengerWSSPage& page, std::optional<std::string> closedDialogId = {});
// The page with the open chat's dialog read ("" when no chat is open): the
// agent sees its messages as they come.
MessengerWSSPage readInOpenChat(MessengerWSSPage page, const std::string& openChat);

} // namespace tvy
