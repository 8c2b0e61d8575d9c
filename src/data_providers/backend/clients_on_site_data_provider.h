#pragma once

// The visitors on the project's website now, as the integration service
// (role platformIntegration) reports them.

#include "api/api_data_provider.h"
#include "models/vistrel_info/client_on_site.h"

#include <cstdint>
#include <vector>

namespace tvy {

class ClientsOnSiteDataProvider : public APIDataProvider {
public:
    explicit ClientsOnSiteDataProvider(RoleAddress platformIntegration,
                                       std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());

    // JSON-RPC "getRealtimeUsers" with {"projectId"}: one visitor per member
    // of the "result" object, in its order (an empty object or array: none).
    // A visitor that does not read is left out and logged; the others stand.
    Task<std::vector<ClientOnSite>> getClientOnSiteList(std::int64_t projectId);

private:
    RoleAddress base_;
};

} // namespace tvy
