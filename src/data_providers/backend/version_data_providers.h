#pragma once

// The two small services of the product's own backend (role tvyBackendApi):
// the version check and the client's public address.

#include "api/api_data_provider.h"
#include "data_providers/backend/new_version_severity.h"

#include <optional>
#include <string>
#include <utility>

namespace tvy {

class TVYVersionAPIDataProvider : public APIDataProvider {
public:
    explicit TVYVersionAPIDataProvider(RoleAddress tvyBackendApi,
                                       std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());

    // (severity text, offered version): ("none", none) when nothing is offered.
    Task<std::pair<std::string, std::optional<std::string>>> checkTVYVersion(std::string appName,
                                                                           std::string branchName,
                                                                           std::string version,
                                                                           std::string commitHash,
                                                                           std::string platform);

private:
    RoleAddress base_;
};

class ClientIpDataProvider : public APIDataProvider {
public:
    explicit ClientIpDataProvider(RoleAddress tvyBackendApi,
                                  std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());

    // The first address the backend lists, as it came; none without a result.
    Task<std::optional<std::string>> getClientIp();

private:
    RoleAddress base_;
};

} // namespace tvy
