#pragma once

// The power-dialer service (configuration role powerDialer): the agent's next
// campaign row and the acknowledgement of how a row's call ended.

#include "api/api_data_provider.h"
#include "models/power_dialer/power_dialer.h"

#include <cstdint>
#include <memory>

namespace tvy {

struct User;

class PowerDialerAPIDataProvider : public APIDataProvider {
public:
    explicit PowerDialerAPIDataProvider(RoleAddress powerDialer,
                                        std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());

    // GET <base>/campaign-rows/staffs/<staffId>. A missing or mistyped
    // "campaignRow", "campaignRow"."id" or "isLastNumber" fails with
    // UnableToProcess; a null number or name reads as "".
    Task<PowerDialer> getPowerDialerData(User user);
    // POST <base>/campaign-rows/<id>/ack/<ok|fail> with {}: true only when the
    // service answers "success": true.
    Task<bool> postCallCompletionStatus(std::int64_t campaignRowId, PowerDialerCallCompletionStatus status,
                                        User user);

private:
    // The base address with the user's project id and auth key set on the
    // client for it (they stay set for later requests to the same base).
    QString baseFor(const User& user);

    RoleAddress base_;
};

} // namespace tvy
