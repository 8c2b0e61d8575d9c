#pragma once

// The dialog list's real-time events that change the lists at once or ask
// for a full load: a taken, closed or auto-closed dialog and a chat message
// (their pages come with a full load), a dialog returned to the queue, a
// cleared counter, changed access to the project's dialogs, and a draft of a
// row. A dialog that leaves takes its files with it, and the open chat of a
// dialog that leaves is left with a word to the agent. It reads the
// controller's state as it is now and emits through the run's emitter.

#include "base/app_logs.h"
#include "bloc/bloc/emit_changed.h"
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
        std::function<const MessengerState&()> state;
        std::function<void(Event)> add;
        // A full load now, or once after the running one.
        std::function<void(MessengerLoadEvent)> load;
        // From a handler: emits `next` (none: the state stays), then presents
        // `event`.
        std::function<void(Emitter<State>& emitter, std::optional<State> next, const MessengerPresentation& event)>
            present;
        MessengerListSource& source;
        OpenChat& chat;
        OpenedCache& cache;
        QueueReturns& returns;
    };

    explicit LiveHandlers(Ports ports) : ports_(std::move(ports)) {}
    LiveHandlers(const LiveHandlers&) = delete;
    LiveHandlers& operator=(const LiveHandlers&) = delete;

    void handle(const MessengerGetFreeDialogWSSEvent& event, Emitter<State>& emitter);
    void handle(const MessengerChatMessageWSSEvent& event, Emitter<State>& emitter);
    void handle(const MessengerCloseDialogWSSEvent& event, Emitter<State>& emitter);
    void handle(const MessengerDialogAutoClosedWSSEvent& event, Emitter<State>& emitter);
    void handle(const MessengerDialogReturnedToQueueWSSEvent& event, Emitter<State>& emitter);
    void handle(const MessengerDialogCounterClearedWSSEvent& event, Emitter<State>& emitter);
    void handle(const MessengerDialogsAccessChangedEvent& event, Emitter<State>& emitter);
    void handle(const MessengerUpdateDialogDraftEvent& event, Emitter<State>& emitter);

private:
    const MessengerLoadedState* loaded() const { return std::get_if<MessengerLoadedState>(&ports_.state()); }

    Ports ports_;
};

} // namespace tvy
