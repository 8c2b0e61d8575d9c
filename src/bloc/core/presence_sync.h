#pragma once

// The presence that the backend's auto-dialing service holds for the agent,
// kept in step with the local one: when the SIP registration completes, and
// after each reconnect, when a status set elsewhere (by an administrator, an
// outside service or automatically) wins over the local one. Also posts the
// call-statistics marker of the signed-in SIP account.

#include "bloc/core/presence.h"
#include "models/account/user.h"
#include "platform/async/task.h"

#include <functional>
#include <optional>
#include <vector>

namespace tvy {

class CoreUsers;

class PresenceSync {
public:
    struct Ports {
        CoreUsers& users;
        Presence& presence;
        // The status in force and the loaded custom statuses, as they are
        // at each step.
        std::function<AppStatus()> status;
        std::function<std::optional<std::vector<AppStatus>>()> customStatuses;
    };
    explicit PresenceSync(Ports ports) : ports_(std::move(ports)) {}
    PresenceSync(const PresenceSync&) = delete;
    PresenceSync& operator=(const PresenceSync&) = delete;

    // Every state of the call engine: true when the registration has only
    // just completed.
    bool registrationCompleted(bool registered);
    // After the registration: a status other than Online goes to the
    // backend (the registration itself makes the agent available). False
    // when a custom status was refused.
    Task<bool> afterRegistration();

    struct Actual {
        // The backend's status, to be taken without sending it back.
        std::optional<AppStatus> take;
        // The custom statuses looked the backend's status up in.
        std::optional<std::vector<AppStatus>> statuses;
        // The local custom status was refused.
        bool refused = false;
    };
    // After a reconnect: a status set elsewhere is taken, else the local one
    // goes to the backend. A failure is logged and changes nothing.
    Task<Actual> actual();
    // Posts the call-statistics marker; a failure is logged.
    Task<void> postStatistics();

private:
    Task<bool> sendLocal();

    Ports ports_;
    std::optional<bool> lastRegistered_;
};

} // namespace tvy
