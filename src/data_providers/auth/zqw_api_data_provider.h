#pragma once

// The auto-dialing service's view of the agent's SIP presence (role
// tvyBackendApi). One instance is shared by the user and authentication
// repositories.

#include "api/api_data_provider.h"

#include <optional>
#include <string>

namespace tvy {

class ZQWAPIDataProvider : public APIDataProvider {
public:
    explicit ZQWAPIDataProvider(RoleAddress tvyBackendApi,
                                std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());

    // "catchZqwSipStatus"; the initiator is always "app".
    virtual Task<bool> setZqwSipStatus(std::string projectId, std::string sip, bool online,
                                       std::optional<int> customStatusId, std::optional<bool> isOffline = std::nullopt);
    // "getActualSipStatus": the result when it is a map, else none.
    virtual Task<std::optional<nlohmann::ordered_json>> getActualSipStatus(std::int64_t projectId, std::string sip);

private:
    RoleAddress base_;
};

} // namespace tvy
