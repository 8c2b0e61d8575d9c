#pragma once

#include "data_providers/store/store_data_provider.h"
#include "models/app_info/app_info.h"

#include <optional>

namespace tvy {

// Key "app_info": the build information stored at the last start.
class AppInfoDataProvider : public StoreDataProvider {
public:
    using StoreDataProvider::StoreDataProvider;
    std::optional<AppInfo> getAppInfo();
    Task<void> setAppInfo(const AppInfo& info);
};

} // namespace tvy
