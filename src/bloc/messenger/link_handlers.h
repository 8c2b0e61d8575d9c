#pragma once

// The dialog list's link events: a dialog link followed (settled at once when
// it is of another project, its chat is open or its dialog listed, else
// looked up with the progress bar shown meanwhile), a link's dialog started
// by a first message and an archived dialog reopened by one. The part owns
// the progress bar of a link on its way; each event answers the agent's rows
// it ends in (a started dialog's first page, which the cache gets too) and
// what the agent is shown, for the controller to emit and present. The
// lookups themselves are DialogLinks'.

#include "base/app_logs.h"
#include "bloc/bloc/bloc_part.h"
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

// A link on its way: looked up, or its dialog being started.
struct LinkProgress {
    bool busy = false;
    bool operator==(const LinkProgress&) const = default;
};

class LinkHandlers : public SlicePart<LinkProgress> {
public:
    using State = MessengerState;
    struct Ports {
        // The controller's own log tag.
        LogTag tag;
        // The signed-in agent.
        const User& user;
        DialogLinks& links;
        OpenChat& chat;
        OpenedCache& cache;
    };

    // What a link event ends in: the agent's rows (a started dialog's first
    // page, which holds the link's dialog or, reopened, whatever it holds;
    // none: the rows stay), then what the agent is shown.
    struct Outcome {
        std::optional<MessengerProjectDialogsResult> rows;
        std::optional<MessengerPresentation> told;
    };

    explicit LinkHandlers(Ports ports) : ports_(std::move(ports)) {}
    LinkHandlers(const LinkHandlers&) = delete;
    LinkHandlers& operator=(const LinkHandlers&) = delete;

    // `s`: the controller's state when the event came.
    Task<Outcome> handle(const State& s, const MessengerOpenDialogFromDeepLinkEvent& event);
    Task<Outcome> handle(const State& s, const MessengerCreateDialogFromDeepLinkWithTextEvent& event);
    Task<Outcome> handle(const State& s, const MessengerReopenArchivedDialogEvent& event);

private:
    void setBusy(bool busy) { show({busy}); }
    // A dialog started by a first message (`reopened`: an archived one): its
    // first page as the agent's rows, then where it ended.
    Task<Outcome> started(const std::string& link, const DialogLinks::Outcome& out, bool reopened);

    Ports ports_;
};

} // namespace tvy
