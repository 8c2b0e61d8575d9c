#include "repositories/settings/settings_repository.h"

#include "base/app_logs.h"

namespace tvy {

SettingsRepository::SettingsRepository(SettingsDataProvider& settings, UserDataProvider* userDataProvider,
                                       CloudSettingsDataProvider* cloudSettingsDataProvider, QObject* parent)
    : QObject(parent), settings_(settings), user_(userDataProvider), cloud_(cloudSettingsDataProvider)
{
}

Settings SettingsRepository::getSettings()
{
    log.d(this, "getSettings");
    return settings_.getSettings().value_or(Settings::defaultState());
}

Task<void> SettingsRepository::setSettings(const Settings& settings)
{
    log.d(this, "setSettings");
    return write(settings, true);
}

Task<void> SettingsRepository::applyCloudSettings(const Settings& cloud)
{
    log.d(this, "applyCloudSettings");
    return write(getSettings().withCloudFieldsOf(cloud), false);
}

Task<void> SettingsRepository::write(const Settings& settings, bool local)
{
    Task<void> stored = settings_.setSettings(settings);
    if (local && !settings_.hasUnsentChanges())
        (void)settings_.setUnsentChanges(true);
    ++settingsChanges_;
    emit settingsChangesChanged(settingsChanges_);
    return stored;
}

ThemeMode SettingsRepository::themeMode()
{
    if (!themeMode_)
        themeMode_ = settings_.getThemeMode();
    return *themeMode_;
}

Task<void> SettingsRepository::setThemeMode(ThemeMode mode)
{
    log.d(this, "setThemeMode: " + std::string(themeModeName(mode)));
    Task<void> write = settings_.setThemeMode(mode);
    const bool changed = themeMode() != mode;
    themeMode_ = mode;
    if (changed)
        emit themeModeChanged(static_cast<int>(mode));
    return write;
}

std::string SettingsRepository::getMobileNumber() { return settings_.getMobileNumber(); }

Task<void> SettingsRepository::setMobileNumber(const std::string& number) { return settings_.setMobileNumber(number); }

Task<std::optional<bool>> SettingsRepository::saveSettingsToCloud(std::optional<std::int64_t> turnRegionId)
{
    log.d(this, "saveSettingsToCloud");
    if (!user_ || !cloud_)
        co_return std::nullopt;
    try {
        Settings settings = getSettings();
        auto user = user_->getUser();
        if (!user)
            throw std::runtime_error("no stored user");
        const int changesBefore = settingsChanges_;
        Task<bool> save = cloud_->saveSettingsToCloud(user->username, settings, turnRegionId);
        bool saved = co_await save;
        // A change made while the save was under way is still unsent.
        if (saved && changesBefore == settingsChanges_)
            co_await settings_.setUnsentChanges(false);
        co_return saved;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "saveSettingsToCloud", e);
        co_return std::nullopt;
    }
}

} // namespace tvy

#include "moc_settings_repository.cpp"
