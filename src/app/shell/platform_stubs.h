#pragma once

// Services of the phone editions (runtime permissions, push messages, the
// lock screen) in their desktop form: the same operations with fixed "not
// available" answers, so shared controllers run unchanged. Each operation
// leaves one warning in the log.

#include "app/permissions_manager.h"
#include "base/app.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tvy {

class UnsupportedPermissionsManager final : public PermissionsManager {
public:
    Task<std::optional<AppPermissions>> check() override;
    Task<std::optional<AppPermissions>> request() override;
    Task<std::optional<AppPermissions>> requestForDebug() override;
    Task<bool> isContactsAllowed() override;
    Task<bool> isIgnoringBatteryOptimizations() override;
    Task<bool> openIgnoreBatteryOptimizationsSettings() override;
    Task<IgnoreBatteryOptimizationsRequestResult> requestIgnoringBatteryOptimizationsPermission() override;

protected:
    Task<bool> initialization() override;
    std::string_view appName() const override { return "UnsupportedPermissionsManager"; }
};

// The permission manager of the running platform.
PermissionsManager& appPermissionsManager();

struct AppPushManagerListener {
    std::function<void(const std::string&)> onToken;
};

class PushManager : public App {
public:
    void addListener(std::shared_ptr<AppPushManagerListener> l) { listeners_.push_back(std::move(l)); }
    void removeListener(const std::shared_ptr<AppPushManagerListener>& l);
    virtual Task<std::optional<std::string>> getPushToken() = 0;

private:
    std::vector<std::shared_ptr<AppPushManagerListener>> listeners_;
};

class UnsupportedPushManager final : public PushManager {
public:
    Task<std::optional<std::string>> getPushToken() override;

protected:
    Task<bool> initialization() override;
    std::string_view appName() const override { return "UnsupportedPushManager"; }
};

// The push manager of the running platform; made on first use, initialised
// by nobody on the desktop.
PushManager& appPushManager();

// The failure of a platform operation this build does not have.
class UnimplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace Tools {
// Full-screen incoming-call permission: fails with UnimplementedError
// "requestUseFullScreen() has not been implemented." on the desktop.
Task<void> requestUseFullScreen();
} // namespace Tools

namespace AndroidWindowHelper {
// Nothing on the desktop.
Task<void> setShowWhenLocked(bool onlyInBackground = false);
} // namespace AndroidWindowHelper

namespace Consts {
// Every character that is not a decimal digit.
inline constexpr const char* phoneNumberRegExp = "[^0-9]";
} // namespace Consts

} // namespace tvy
