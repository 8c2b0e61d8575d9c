#pragma once

// The power dialer's campaign rows for the signed-in agent.

#include "models/power_dialer/power_dialer.h"
#include "platform/async/task.h"

#include <cstdint>

namespace tvy {

class PowerDialerAPIDataProvider;
class UserDataProvider;

class PowerDialerRepository {
public:
    PowerDialerRepository(UserDataProvider& users, PowerDialerAPIDataProvider& provider)
        : users_(users), provider_(provider)
    {
    }

    // The agent's next campaign row. Fails without a signed-in user, or with
    // the service's ApiException.
    Task<PowerDialer> getPowerDialerData();
    // Whether the service took the acknowledgement; false without a signed-in
    // user (nothing is sent). Fails with the service's ApiException.
    Task<bool> updateCallCompletionStatus(std::int64_t campaignRowId, PowerDialerCallCompletionStatus status);

private:
    UserDataProvider& users_;
    PowerDialerAPIDataProvider& provider_;
};

} // namespace tvy
