#pragma once

// The dialogs the real-time channel reported as returned to the queue. The
// project's list hides such a dialog while it is unassigned, and hides every
// dialog returned while its own request ran (the service may answer with the
// list as it was before the return). A dialog seen reassigned since (in the
// agent's own list, or with a manager in the project's) counts as returned
// no more; the arrival log keeps it, for the requests still on their way.

#include "models/messenger/messenger_dialog.h"
#include "platform/async/task.h"

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tvy {

class QueueReturns {
public:
    using Fetch = std::function<Task<MessengerProjectDialogsResult>()>;

    void returned(const std::string& dialogId);
    void reassigned(const std::string& dialogId) { returned_.erase(dialogId); }
    // Forgets the dialog when the lists show it reassigned: in the agent's
    // own rows, or in the project's with a manager.
    void forgetIfReassigned(const std::string& dialogId, const std::vector<MessengerDialog>& opened,
                            const std::vector<MessengerDialog>& project);
    bool isReturned(const std::string& dialogId) const { return returned_.count(dialogId) != 0; }

    // Runs one request of the project's list and drops from its answer what
    // the list hides, its total less the rows dropped.
    Task<MessengerProjectDialogsResult> filtered(Fetch fetch) const;

private:
    std::set<std::string> returned_;
    // Every return in arrival order: a request sees the ones that came while
    // it ran.
    std::vector<std::string> log_;
};

} // namespace tvy
