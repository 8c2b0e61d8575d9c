/*
 * Gives typed access to the settings document and to three small entries stored beside it, each
 * wrapped as {"value": ...}. The document is parsed at most once per store revision: getSettings
 * and setSettings share one cache tagged with that revision. Readers of the small entries check
 * presence and type and fall back to a default instead of failing.
 */
#include "data_providers/store/settings_data_provider.h"

#include "base/app_logs.h"

#include <nlohmann/json.hpp>

namespace tvy {

std::optional<Settings> SettingsDataProvider::getSettings()
{
    log.d(this, "getSettings");
    // Taken before the read, so a change that lands during parsing leaves the cache with an older
    // revision and the next call parses again.
    const std::uint64_t revision = storage_.revision();
    if (cache_ && cache_->revision == revision)
        return cache_->settings;
    std::optional<Settings> result;
    try {
        if (auto json = storage_.get("settings")) {
            ++parseCount_;
            result = Settings::fromJson(*json);
        }
    } catch (const std::exception& e) {
        log.e(this, "getSettings", e);
    }
    // An absent or unreadable document is cached as none too, so a broken one is parsed and logged
    // once per revision.
    cache_ = Cached{revision, result};
    return result;
}

Task<void> SettingsDataProvider::setSettings(const Settings& settings)
{
    log.d(this, "setSettings");
    Task<void> write = storage_.set("settings", settings.toJson());
    // The revision must be read after the set; one taken earlier would not count this write, and
    // the next getSettings would parse again.
    cache_ = Cached{storage_.revision(), settings}; // no need to parse what we just wrote
    return write;
}

Task<void> SettingsDataProvider::setDefaultSettings()
{
    log.d(this, "setDefaultSettings");
    return setSettings(Settings::defaultState());
}

Task<void> SettingsDataProvider::clear()
{
    log.d(this, "clear");
    (void)storage_.remove("mobileNumber");
    (void)storage_.remove("settingsUnsent");
    return storage_.remove("settings");
}

ThemeMode SettingsDataProvider::getThemeMode()
{
    auto json = storage_.get("themeMode");
    if (!json)
        return ThemeMode::system;
    auto it = json->find("value");
    if (it == json->end() || !it->is_string())
        return ThemeMode::system;
    return themeModeFromName(it->get<std::string>()).value_or(ThemeMode::system);
}

Task<void> SettingsDataProvider::setThemeMode(ThemeMode mode)
{
    log.d(this, "setThemeMode: " + std::string(themeModeName(mode)));
    return storage_.set("themeMode", Json{{"value", themeModeName(mode)}});
}

bool SettingsDataProvider::hasUnsentChanges()
{
    auto json = storage_.get("settingsUnsent");
    if (!json)
        return false;
    auto it = json->find("value");
    return it != json->end() && it->is_boolean() && it->get<bool>();
}

Task<void> SettingsDataProvider::setUnsentChanges(bool unsent)
{
    log.d(this, std::string("setUnsentChanges: ") + (unsent ? "true" : "false"));
    // The mark is stored only as true; "nothing unsent" is expressed by removing the entry, which
    // hasUnsentChanges reads as false.
    if (!unsent)
        return storage_.remove("settingsUnsent");
    return storage_.set("settingsUnsent", Json{{"value", true}});
}

std::string SettingsDataProvider::getMobileNumber()
{
    auto json = storage_.get("mobileNumber");
    if (!json)
        return "";
    auto it = json->find("value");
    return (it != json->end() && it->is_string()) ? it->get<std::string>() : "";
}

Task<void> SettingsDataProvider::setMobileNumber(const std::string& number)
{
    log.d(this, "setMobileNumber");
    return storage_.set("mobileNumber", Json{{"value", number}});
}

} // namespace tvy
