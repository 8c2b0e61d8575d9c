#include "bloc/settings/settings_section.h"

#include "repositories/settings/settings_repository.h"

namespace tvy {

Task<void> storeSettingsChange(SettingsRepository& settings, const std::function<void(Settings&)>& change)
{
    Settings s = settings.getSettings();
    change(s);
    co_await settings.setSettings(s);
}

} // namespace tvy
