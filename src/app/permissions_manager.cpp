#include "app/permissions_manager.h"

#include <nlohmann/json.hpp>

namespace tvy {

nlohmann::ordered_json AppPermissions::toJson() const
{
    return {{"isFullScreenIntentsAllowed", isFullScreenIntentsAllowed},
            {"isNotificationsAllowed", isNotificationsAllowed},
            {"isDrawOverlaysAllowed", isDrawOverlaysAllowed},
            {"isRecordAudioAllowed", isRecordAudioAllowed},
            {"isContactsAllowed", isContactsAllowed}};
}

std::string toString(IgnoreBatteryOptimizationsRequestResult r)
{
    switch (r) {
    case IgnoreBatteryOptimizationsRequestResult::granted: return "IgnoreBatteryOptimizationsRequestResult.granted";
    case IgnoreBatteryOptimizationsRequestResult::deferred: return "IgnoreBatteryOptimizationsRequestResult.deferred";
    case IgnoreBatteryOptimizationsRequestResult::unavailable: break;
    }
    return "IgnoreBatteryOptimizationsRequestResult.unavailable";
}

} // namespace tvy
