/*
 * Builds the parameter object of a settings save.
 */
#include "data_providers/settings/cloud_settings_data_provider.h"

#include <nlohmann/json.hpp>

namespace tvy {

Json CloudSettingsDataProvider::saveSettingsParams(const std::string& login, const Settings& settings,
                                                   std::optional<std::int64_t> regionId, const std::string& appVersion)
{
    // Presence decides, not the value: 7 given and 3 in the document sends 7, none given sends 3,
    // and neither sends null.
    auto region = regionId ? regionId : settings.voIPSettings.turnRegionId;
    return Json{{"login", login},
                {"platform", kPlatform},
                {"settings", settings.toBase64()},
                {"lang", settings.applicationSettings.lang},
                {"regionId", region ? Json(*region) : Json(nullptr)},
                {"appVersion", appVersion}};
}

} // namespace tvy
