/*
 * Stores the build information as JSON under one key; a read that fails is logged and then looks
 * the same as nothing stored.
 */
#include "data_providers/store/app_info_data_provider.h"

#include "base/app_logs.h"

#include <nlohmann/json.hpp>

namespace tvy {

std::optional<AppInfo> AppInfoDataProvider::getAppInfo()
{
    log.d(this, "getAppInfo");
    try {
        auto json = storage_.get("app_info");
        if (!json)
            return std::nullopt;
        return AppInfo::fromJson(*json);
    } catch (const std::exception& e) {
        log.e(this, "getAppInfo", e);
        return std::nullopt;
    }
}

Task<void> AppInfoDataProvider::setAppInfo(const AppInfo& info)
{
    log.d(this, "setAppInfo");
    // Hands back the storage's own task; unlike the read, nothing is caught here.
    return storage_.set("app_info", info.toJson());
}

} // namespace tvy
