#pragma once

#include "data_providers/backend/new_version_severity.h"
#include "platform/async/task.h"

namespace tvy {

class AppInfoDataProvider;
class TVYVersionAPIDataProvider;

// Asks the backend whether a newer build than the running one is offered.
class VersionRepository {
public:
    VersionRepository(AppInfoDataProvider& appInfo, TVYVersionAPIDataProvider& versions)
        : appInfo_(appInfo), versions_(versions)
    {
    }

    // Fails (UnexpectedError) when no build information was stored at start-up,
    // or with the backend's ApiException.
    Task<NewVersionSeverity> checkVersion();

private:
    AppInfoDataProvider& appInfo_;
    TVYVersionAPIDataProvider& versions_;
};

} // namespace tvy
