#pragma once

// The dialog list's real-time events that change the lists at once or ask
// for a full load: a taken, closed or auto-closed dialog and a chat message
// (their pages come with a full load), a dialog returned to the queue, a
// cleared counter, changed access to the project's dialogs, and a draft of a
// row. A dialog that leaves takes its files with it, and the open chat of a
// dialog that leaves is left with a word to the agent. Each event is read
// against the lists as they are and answers what it comes to; the
// controller emits it.

#include "base/app_logs.h"
#include "bloc/messenger/messenger_ports.h"
#include "bloc/messenger/messenger_state.h"

#include <functional>
#include <optional>
#include <variant>

namespace tvy {

class OpenChat;
class OpenedCache;
class QueueReturns;

class LiveHandlers {
public:
    using State = MessengerState;
    // The controller's event it adds.
    using Event = std::variant<MessengerLoadSecondaryTabsEvent>;
    struct Ports {
        // The controller's own log tag.
        LogTag tag;
        std::function<void(Event)> add;
        // A full load now, or once after the running one.
        std::function<void(MessengerLoadEvent)> load;
        MessengerListSource& source;
        OpenChat& chat;
        OpenedCache& cache;
        QueueReturns& returns;
    };

    // What an event comes to, in this order: a word to the agent with the
    // lists as they were (`toldFirst`), the lists' next state (none: they
    // stay), and a word that goes with that state (`told`).
    struct Outcome {
        std::optional<MessengerPresentation> toldFirst;
        std::optional<State> next;
        std::optional<MessengerPresentation> told;
        bool operator==(const Outcome&) const = default;
    };

    explicit LiveHandlers(Ports ports) : ports_(std::move(ports)) {}
    LiveHandlers(const LiveHandlers&) = delete;
    LiveHandlers& operator=(const LiveHandlers&) = delete;

    // `s`: the controller's state as it is now.
    Outcome handle(const State& s, const MessengerGetFreeDialogWSSEvent& event);
    Outcome handle(const State& s, const MessengerChatMessageWSSEvent& event);
    Outcome handle(const State& s, const MessengerCloseDialogWSSEvent& event);
    Outcome handle(const State& s, const MessengerDialogAutoClosedWSSEvent& event);
    Outcome handle(const State& s, const MessengerDialogReturnedToQueueWSSEvent& event);
    Outcome handle(const State& s, const MessengerDialogCounterClearedWSSEvent& event);
    Outcome handle(const State& s, const MessengerDialogsAccessChangedEvent& event);
    Outcome handle(const State& s, const MessengerUpdateDialogDraftEvent& event);

private:
    Ports ports_;
};

} // namespace tvy
