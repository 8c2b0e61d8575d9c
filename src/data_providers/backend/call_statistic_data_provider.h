#pragma once

// The call-statistics mark of this SIP account in the backend (role
// tvyBackendApi): it tells the platform that the account works from this
// application.

#include "api/api_data_provider.h"

#include <string>

namespace tvy {

class CallStatisticDataProvider : public APIDataProvider {
public:
    explicit CallStatisticDataProvider(RoleAddress tvyBackendApi,
                                       std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());

    // "setTelvoyCallStatisticsRedis": true only for the answer "OK".
    virtual Task<bool> setTVYCallStatisticRedis(std::string sipName, std::string projectId);

private:
    RoleAddress base_;
};

} // namespace tvy
