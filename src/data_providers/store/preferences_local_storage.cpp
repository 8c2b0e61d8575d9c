#include "data_providers/store/preferences_local_storage.h"

#include "base/app_logs.h"

namespace tvy {

PreferencesLocalStorage::PreferencesLocalStorage(const LocalStorageOptions& options) : FileLocalStorage(options) {}

Task<void> PreferencesLocalStorage::init()
{
    log.d(this, "init");
    file_.load();
    co_return;
}

} // namespace tvy
