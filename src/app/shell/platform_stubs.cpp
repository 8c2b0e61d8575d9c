#include "app/shell/platform_stubs.h"

#include "base/app_logs.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tvy {

Task<bool> UnsupportedPermissionsManager::initialization()
{
    log.w(this, "initialization");
    co_return true;
}

Task<std::optional<AppPermissions>> UnsupportedPermissionsManager::check()
{
    log.w(this, "check");
    co_return AppPermissions{};
}

Task<std::optional<AppPermissions>> UnsupportedPermissionsManager::request()
{
    log.w(this, "request");
    co_return std::nullopt;
}

Task<std::optional<AppPermissions>> UnsupportedPermissionsManager::requestForDebug()
{
    log.w(this, "requestForDebug");
    co_return std::nullopt;
}

Task<bool> UnsupportedPermissionsManager::isContactsAllowed()
{
    log.w(this, "isContactsAllowed");
    co_return false;
}

Task<bool> UnsupportedPermissionsManager::isIgnoringBatteryOptimizations()
{
    log.w(this, "isIgnoringBatteryOptimizations");
    co_return false;
}

Task<bool> UnsupportedPermissionsManager::openIgnoreBatteryOptimizationsSettings()
{
    log.w(this, "openIgnoreBatteryOptimizationsSettings");
    co_return false;
}

Task<IgnoreBatteryOptimizationsRequestResult> UnsupportedPermissionsManager::requestIgnoringBatteryOptimizationsPermission()
{
    log.w(this, "requestIgnoringBatteryOptimizationsPermission");
    co_return IgnoreBatteryOptimizationsRequestResult::unavailable;
}

PermissionsManager& appPermissionsManager()
{
    static auto* manager = new UnsupportedPermissionsManager(); // lives for the process
    return *manager;
}

void PushManager::removeListener(const std::shared_ptr<AppPushManagerListener>& l)
{
    auto it = std::find(listeners_.begin(), listeners_.end(), l);
    if (it != listeners_.end())
        listeners_.erase(it);
}

Task<bool> UnsupportedPushManager::initialization()
{
    log.w(this, "initialization");
    co_return true;
}

Task<std::optional<std::string>> UnsupportedPushManager::getPushToken()
{
    log.w(this, "getPushToken");
    co_return std::nullopt;
}

PushManager& appPushManager()
{
    static auto* manager = new UnsupportedPushManager(); // lives for the process
    return *manager;
}

Task<void> Tools::requestUseFullScreen()
{
    throw UnimplementedError("requestUseFullScreen() has not been implemented.");
    co_return;
}

Task<void> AndroidWindowHelper::setShowWhenLocked(bool)
{
    co_return;
}

} // namespace tvy
