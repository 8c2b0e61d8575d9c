#pragma once

// The dialog list's link events: a dialog link followed (settled at once when
// it is of another project, its chat is open or its dialog listed, else
// looked up with the progress bar shown meanwhile), a link's dialog started
// by a first message and an archived dialog reopened by one. A started
// dialog's first page becomes the agent's rows and the cache's; each ends in
// what the agent is shown. The lookups themselves are DialogLinks'. It reads
// the controller's state as it is now and emits through the run's emitter.

#include "base/app_logs.h"
#include "bloc/bloc/emit_changed.h"
#include "bloc/messenger/dialog_links.h"
#include "bloc/messenger/messenger_state.h"
#include "models/account/user.h"
#include "platform/async/task.h"

#include <functional>
#include <optional>
#include <string>

namespace tvy {

class OpenChat;
class OpenedCache;

class LinkHandlers {
public:
    using State = MessengerState;
    struct Ports {
        // The controller's own log tag.
        LogTag tag;
        std::function<const State&()> state;
        // From a handler: emits `next` (none: the state stays), then presents
        // `event`.
        std::function<void(Emitter<State>& emitter, std::optional<State> next, const MessengerPresentation& event)>
            present;
        // The signed-in agent.
        const User& user;
        DialogLinks& links;
        OpenChat& chat;
        OpenedCache& cache;
    };

    explicit LinkHandlers(Ports ports) : ports_(std::move(ports)) {}
    LinkHandlers(const LinkHandlers&) = delete;
    LinkHandlers& operator=(const LinkHandlers&) = delete;

    Task<void> handle(const MessengerOpenDialogFromDeepLinkEvent& event, Emitter<State>& emitter);
    Task<void> handle(const MessengerCreateDialogFromDeepLinkWithTextEvent& event, Emitter<State>& emitter);
    Task<void> handle(const MessengerReopenArchivedDialogEvent& event, Emitter<State>& emitter);

private:
    const MessengerLoadedState* loaded() const { return std::get_if<MessengerLoadedState>(&ports_.state()); }
    void setDataLoading(Emitter<State>& emitter, bool loading)
    {
        emitChangedFrom<MessengerLoadedState>(ports_.state(), emitter,
                                              [&](MessengerLoadedState& s) { s.isDataLoading = loading; });
    }
    // A dialog started by a first message (`reopened`: an archived one): its
    // first page as the agent's rows, then where it ended.
    Task<void> showStarted(Emitter<State>& emitter, const std::string& link, const DialogLinks::Outcome& out,
                           bool reopened);

    Ports ports_;
};

} // namespace tvy
