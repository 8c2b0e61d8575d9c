#pragma once

// Fetches one dialog's history for its open chat: a closed dialog's archive,
// else the cached history at once, with the service's fresh copy following
// through `onFresh`; a refresh that gives nothing while the newest message is
// the one shown; and forgets the cached history when the dialog changed hands
// or closed, so that the next fetch asks the service. The controller keeps
// the history in its state and binds `onFresh` to its own lifetime.

#include "models/messenger/messenger_dialog_chat.h"
#include "platform/async/task.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

class DialogHistory {
public:
    using Messages = std::vector<MessengerDialogChatMessage>;
    using OnFresh = std::function<void(const MessengerDialogChat&)>;
    // The service's side: the cached history (its fresh copy follows), a
    // closed dialog's archive, and dropping the cached history.
    struct Service {
        std::function<Task<MessengerDialogChat>(std::string dialogId, OnFresh onFresh)> cached;
        std::function<Task<MessengerDialogChat>(std::string dialogId)> closed;
        std::function<Task<void>(std::string dialogId)> invalidate;

        // The messenger repository's side of it.
        template <class Repository>
        static Service of(Repository& r)
        {
            return {[&r](std::string id, OnFresh onFresh) { return r.getCachedMessages(id, onFresh); },
                    [&r](std::string id) { return r.getClosedDialogMessages(id); },
                    [&r](std::string id) { return r.invalidateCachedMessages(id); }};
        }
    };

    DialogHistory(Service service, OnFresh onFresh) : service_(std::move(service)), onFresh_(std::move(onFresh)) {}

    // The dialog as the chat opens it: a closed one's archive, else cached.
    Task<MessengerDialogChat> open(std::string dialogId, bool closed);
    Task<MessengerDialogChat> cached(std::string dialogId);
    // The cached history again, when its newest message is not the newest
    // of `shown`: then the fresh messages above the shown ones where they
    // join (older pages stay), else the fetched history alone. Whether two
    // empty histories count as unchanged is the caller's rule.
    Task<std::optional<MessengerDialogChat>> newer(std::string dialogId, Messages shown, bool emptyIsUnchanged);
    // Drops the cached history; a failure is logged.
    Task<void> forget(std::string dialogId);

private:
    Service service_;
    OnFresh onFresh_;
};

} // namespace tvy
