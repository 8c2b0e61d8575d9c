/*
 * Sends the stored name, branch, version, commit and platform of the running build to the backend
 * and turns the reply into a severity with its version.
 */
#include "repositories/version/version_repository.h"

#include "base/api_exception.h"
#include "base/app_logs.h"
#include "data_providers/backend/version_data_providers.h"
#include "data_providers/store/app_info_data_provider.h"

namespace tvy {

Task<NewVersionSeverity> VersionRepository::checkVersion()
{
    log.d(this, "checkVersion");
    const std::optional<AppInfo> info = appInfo_.getAppInfo();
    // Logged here because the exception thrown next carries no reason of its own.
    if (!info) {
        log.e(this, "checkVersion", "no stored build information");
        throw UnexpectedError();
    }
    auto [severity, version] =
        co_await versions_.checkTVYVersion(info->name, info->branch, info->version, info->commit, info->platform);
    co_return NewVersionSeverity::fromString(severity, std::move(version));
}

} // namespace tvy
