#pragma once

#include "data_providers/store/app_info_data_provider.h"

namespace tvy {

class AppInfoRepository {
public:
    explicit AppInfoRepository(AppInfoDataProvider& provider) : provider_(provider) {}
    std::optional<AppInfo> getAppInfo() { return provider_.getAppInfo(); }
    Task<void> setAppInfo(const AppInfo& info) { return provider_.setAppInfo(info); }

private:
    AppInfoDataProvider& provider_;
};

} // namespace tvy
