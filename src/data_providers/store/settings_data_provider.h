#pragma once

#include "data_providers/store/store_data_provider.h"
#include "models/settings/settings.h"
#include "models/settings/theme_mode.h"

#include <optional>
#include <string>

namespace tvy {

// Keys "settings", "themeMode" and "mobileNumber".
class SettingsDataProvider : public StoreDataProvider {
public:
    using StoreDataProvider::StoreDataProvider;

    // The stored document; none when absent or unreadable (logged). Parsed
    // again only when the store changed since the last call.
    std::optional<Settings> getSettings();
    Task<void> setSettings(const Settings& settings);
    Task<void> setDefaultSettings();
    // Removes the document, its unsent mark and the mobile number; the theme
    // mode stays.
    Task<void> clear();

    // Whether the document holds local changes its cloud copy lacks. Kept in
    // the store, so a change made offline is still sent after a restart.
    bool hasUnsentChanges();
    Task<void> setUnsentChanges(bool unsent);

    ThemeMode getThemeMode();
    Task<void> setThemeMode(ThemeMode mode);
    std::string getMobileNumber();
    Task<void> setMobileNumber(const std::string& number);

    // How many times the stored document was parsed (for tests and benches).
    int parseCount() const { return parseCount_; }

private:
    struct Cached {
        std::uint64_t revision;
        std::optional<Settings> settings;
    };
    std::optional<Cached> cache_;
    int parseCount_ = 0;
};

} // namespace tvy
