#pragma once

// Saving the settings document on the backend ("saveSettings"). The backend
// client implements the call; the parameters are built here so that every
// implementation sends the same ones.

#include "models/settings/settings.h"
#include "platform/async/task.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tvy {

class CloudSettingsDataProvider {
public:
    static constexpr const char* kMethod = "saveSettings";
    static constexpr const char* kPlatform = "windows"; // the backend knows desktop clients by this

    virtual ~CloudSettingsDataProvider() = default;

    // The backend's "result". Throws an ApiException on failure.
    virtual Task<bool> saveSettingsToCloud(const std::string& login, const Settings& settings,
                                           std::optional<std::int64_t> regionId) = 0;

    // {"login", "platform", "settings" (base64 form), "lang", "regionId" (the
    // given one, else the document's, else null), "appVersion"}. "settings"
    // carries account keys: whoever logs these parameters shows it as "***".
    static Json saveSettingsParams(const std::string& login, const Settings& settings,
                                   std::optional<std::int64_t> regionId, const std::string& appVersion);
};

} // namespace tvy
