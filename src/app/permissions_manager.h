#pragma once

// The device permissions the workstation asks for and the manager that
// checks and requests them. Phone editions have real ones; the desktop's
// answers "not available" to everything (app/shell/platform_stubs.h).

#include "base/app.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace tvy {

struct AppPermissions {
    bool isFullScreenIntentsAllowed = false;
    bool isNotificationsAllowed = false;
    bool isDrawOverlaysAllowed = false;
    bool isRecordAudioAllowed = false;
    bool isContactsAllowed = false;
    bool operator==(const AppPermissions&) const = default;
    nlohmann::ordered_json toJson() const;
};

// How a request to exempt the application from battery optimisation ended:
// exempt at once, decided by the agent in the system's dialog (known only
// once the agent comes back), or no such request on this system.
enum class IgnoreBatteryOptimizationsRequestResult { granted, deferred, unavailable };
std::string toString(IgnoreBatteryOptimizationsRequestResult r);

class PermissionsManager : public App {
public:
    // None: the system would not say.
    virtual Task<std::optional<AppPermissions>> check() = 0;
    virtual Task<std::optional<AppPermissions>> request() = 0;
    virtual Task<std::optional<AppPermissions>> requestForDebug() = 0;
    virtual Task<bool> isContactsAllowed() = 0;
    virtual Task<bool> isIgnoringBatteryOptimizations() = 0;
    // Opens the system's battery settings; true when the exemption holds on
    // return.
    virtual Task<bool> openIgnoreBatteryOptimizationsSettings() = 0;
    virtual Task<IgnoreBatteryOptimizationsRequestResult> requestIgnoringBatteryOptimizationsPermission() = 0;
};

} // namespace tvy
