#pragma once

// The main window's events of the real-time side: the dialog counters, the
// messenger's readiness, connectivity and the event channel, and the events
// it republishes to the messenger's controllers on its core event stream.

#include "models/events/messenger_wss_payloads.h"
#include "models/messenger/messenger_dialog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tvy {

// Without a count the controller refreshes the counters itself.
struct DialogsWSSCoreEvent {
    std::optional<std::int64_t> count;
};
// The messenger finished a load.
struct MessengerReadyCoreEvent {};
struct InternetAvailableEvent {};
struct InternetNotAvailableEvent {};
// The offline debounce ran out.
struct CoreCommitInternetOfflineEvent {};
struct CoreCheckInternetConnectionEvent {};
struct CheckAppPermissionsCoreEvent {};

// --- the core event stream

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
