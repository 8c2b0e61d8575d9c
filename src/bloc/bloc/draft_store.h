#pragma once

// Stores a chat's draft on the service for its dialog, whatever becomes of
// the chat: a failure is logged and reaches no one (the draft keeper tries
// again after the next change or at close), and a save started as the chat
// closes runs to its end after the chat is gone.

#include "platform/async/task.h"

#include <functional>
#include <optional>
#include <string>

namespace tvy {

class DraftStore {
public:
    // Stores `draft` (none deletes it) for the dialog; called at once, so
    // that it may read what the chat shows at that moment.
    using Save = std::function<Task<void>(std::string dialogId, std::optional<std::string> draft)>;

    explicit DraftStore(Save save) : save_(std::move(save)) {}

    // Failures are logged; the store needs nothing of its owner once the
    // save started.
    Task<void> store(std::string dialogId, std::optional<std::string> draft);

private:
    Save save_;
};

} // namespace tvy
