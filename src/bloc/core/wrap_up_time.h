#pragma once

// The wrap-up time after a conversation: an Online agent is put into the
// rule's status (do-not-disturb, or the custom status the business chose)
// until the rule's duration has passed; a later conversation that ends
// meanwhile only moves that end. The presence's one do-not-disturb timer
// ends it, whatever started it.

#include "bloc/core/presence.h"
#include "models/account/user.h"
#include "platform/async/task.h"

#include <optional>
#include <string>
#include <vector>

namespace tvy {

class CoreUsers;

class WrapUpTime {
public:
    WrapUpTime(CoreUsers& users, Presence& presence) : users_(users), presence_(presence) {}
    WrapUpTime(const WrapUpTime&) = delete;
    WrapUpTime& operator=(const WrapUpTime&) = delete;

    // Every state of the call engine, by the id of its last ended
    // conversation: true when that conversation has only just ended.
    bool conversationEnded(const std::optional<std::string>& lastEndedConversationCallId);
    // Applies the stored rule after a conversation. Answers the status the
    // agent was put in; none when the rule is off, the agent was neither
    // Online nor in a timed do-not-disturb, or only the end moved.
    Task<std::optional<AppStatus>> apply(const std::optional<std::vector<AppStatus>>& customStatuses);

private:
    CoreUsers& users_;
    Presence& presence_;
    std::optional<std::string> lastEnded_;
};

} // namespace tvy
