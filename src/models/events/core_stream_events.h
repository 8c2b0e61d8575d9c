#pragma once

// The main window's core event stream: the messenger's real-time events as
// the main window republishes them to the dialog list, most with the fresh
// dialog lists that go with them. Plain values, so that the dialog list
// reads the stream without knowing the main window.

#include "models/events/messenger_wss_payloads.h"
#include "models/messenger/messenger_dialog.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tvy {

// The fresh dialog lists that go with most stream events.
struct CoreDialogsSnapshot {
    std::int64_t dialogsWithoutManagerCount = 0;
    std::vector<MessengerDialog> openedDialogs;
    std::int64_t total = 0;
    bool hasMore = false;
    bool operator==(const CoreDialogsSnapshot&) const = default;
};

struct ChatMessageWSSCoreEvent {
    CoreDialogsSnapshot dialogs;
    MessengerWSSDialogChat chat;
};
struct DialogTakenNotificationWSSCoreEvent {
    CoreDialogsSnapshot dialogs;
};
struct DialogClosedNotificationWSSCoreEvent {
    CoreDialogsSnapshot dialogs;
    std::string dialogId;
};
struct DialogAutoClosedNotificationWSSCoreEvent {
    CoreDialogsSnapshot dialogs;
    std::string dialogId;
};
struct DialogReturnedToQueueNotificationWSSCoreEvent {
    std::string dialogId;
};
struct NewDialogNotificationWSSCoreEvent {
    std::int64_t dialogsWithoutManagerCount = 0;
};
struct DialogCounterClearedWSSCoreEvent {
    std::string dialogId;
};
struct ProjectDialogsAccessChangedWSSCoreEvent {
    bool hasAccess = false;
};
struct CoreOpenDialogFromDeepLinkEvent {
    std::string projectId;
    std::string dialogId;
};

using CoreStreamEvent =
    std::variant<ChatMessageWSSCoreEvent, DialogTakenNotificationWSSCoreEvent, DialogClosedNotificationWSSCoreEvent,
                 DialogAutoClosedNotificationWSSCoreEvent, DialogReturnedToQueueNotificationWSSCoreEvent,
                 NewDialogNotificationWSSCoreEvent, DialogCounterClearedWSSCoreEvent,
                 ProjectDialogsAccessChangedWSSCoreEvent, CoreOpenDialogFromDeepLinkEvent>;

} // namespace tvy
