#pragma once

// The settings' cloud copy saved with the backend's JSON-RPC "saveSettings"
// (role tvyBackendApi).

#include "api/api_data_provider.h"
#include "data_providers/settings/cloud_settings_data_provider.h"

#include <functional>
#include <memory>
#include <string>

namespace tvy {

class BackendCloudSettingsDataProvider final : public CloudSettingsDataProvider, public APIDataProvider {
public:
    // `appVersion`: the running build's version, read when a save is sent.
    BackendCloudSettingsDataProvider(RoleAddress tvyBackendApi, std::function<std::string()> appVersion,
                                     std::unique_ptr<ApiClient> client = std::make_unique<ApiClient>());

    Task<bool> saveSettingsToCloud(const std::string& login, const Settings& settings,
                                   std::optional<std::int64_t> regionId) override;

private:
    RoleAddress base_;
    std::function<std::string()> appVersion_;
};

} // namespace tvy
