/*
 * Moves the settings between the local document and the cloud. Standard exceptions are logged and
 * end the step, while Cancelled is passed on so that the awaiting coroutine stops too.
 */
#include "bloc/core/cloud_settings_sync.h"

#include "base/app_logs.h"

namespace tvy {

namespace {
constexpr const char* kCloudTag = "CoreBloc";
}

Task<void> CloudSettingsSync::sync()
{
    log.d(kCloudTag, "_syncSettingsWithCloud");
    // Noted before the first wait. If it differs after the refresh, say 4 against 3, a remote
    // change arrived meanwhile, and the closing save is skipped so as not to write over it.
    const int counter = remoteChanges_;
    try {
        // Local changes the cloud never got go first: the refresh would
        // otherwise replace them with the older cloud copy. While they
        // cannot be sent, the local document stays as it is.
        if (settings_.hasUnsentChanges()) {
            log.d(kCloudTag, "_syncSettingsWithCloud: local changes not yet sent, sending them first");
            // Only true counts as sent; false and no value both stop the sync before the refresh.
            if (co_await settings_.saveSettingsToCloud() != true) {
                log.w(kCloudTag, "_syncSettingsWithCloud: local changes still unsent, cloud copy not taken");
                co_return;
            }
        }
        co_await settings_.refreshUser(true);
        if (counter != remoteChanges_) {
            log.d(kCloudTag, "_syncSettingsWithCloud: app_settings_updated arrived during refresh, skip save");
            co_return;
        }
        co_await settings_.saveSettingsToCloud();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(kCloudTag, "_syncSettingsWithCloud", e);
    }
}

Task<void> CloudSettingsSync::refresh()
{
    try {
        co_await settings_.refreshUser(false);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(kCloudTag, "_refreshSettingsFromCloud", e);
    }
}

Task<std::optional<bool>> CloudSettingsSync::save()
{
    try {
        co_return co_await settings_.saveSettingsToCloud();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(kCloudTag, "_coreSaveSettingsToCloud", e);
    }
    // An error gives no value, which keeps it apart from a false returned by the save itself.
    co_return std::nullopt;
}

} // namespace tvy
