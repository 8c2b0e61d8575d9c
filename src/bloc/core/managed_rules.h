#pragma once

// The rules an administrator sets for the agent's calls over the event
// channel: the wrap-up time after a conversation and the managed auto answer.
// A rule limited to departments applies when one of them is the agent's; a
// rule is kept with the stored user, which also hands it to the call engine.

#include "models/account/user.h"
#include "models/settings/json_fields.h"
#include "platform/async/task.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tvy {

class CoreDesktop;
class CoreUsers;

class ManagedRules {
public:
    struct Ports {
        CoreUsers& users;
        // Stores the user and hands it to the call engine.
        std::function<Task<void>(const User& user)> store;
        CoreDesktop& desktop;
    };
    explicit ManagedRules(Ports ports) : ports_(std::move(ports)) {}

    // The wrap-up rule; off for an agent outside its departments.
    Task<void> wrapUpTime(Json message);
    // The auto-answer rule, ignored for an agent outside its departments;
    // true when the agent now has the managed auto answer on.
    Task<bool> autoAnswer(Json message);
    // The desktop notice of the managed auto answer, for each message that
    // leaves it on; a notice that fails is logged.
    Task<void> announceAutoAnswer();

    // "department_ids" of a rule message; a malformed list or entry counts
    // as no limit for the entries that are not whole numbers (logged).
    static std::vector<std::int64_t> departmentIds(const Json& message);
    static bool appliesTo(const std::vector<std::int64_t>& departments, const User& user);
    // What a rule message is logged as: its kind and size, never its
    // contents.
    static std::string describe(const Json& message);

private:
    Ports ports_;
};

} // namespace tvy
