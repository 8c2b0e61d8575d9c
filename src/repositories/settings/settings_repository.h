#pragma once

// What features use for the settings document, the theme mode and the
// agent's mobile number. `settingsChanges` grows by one on every
// setSettings; `themeMode` is read from the store on first use.

#include <QObject>

#ifndef Q_MOC_RUN
#include "data_providers/settings/cloud_settings_data_provider.h"
#include "data_providers/store/battery_optimization_prompt_store.h"
#include "data_providers/store/settings_data_provider.h"
#include "data_providers/store/user_data_provider.h"

#include <cstdint>
#include <optional>
#include <string>
#endif

namespace tvy {

class SettingsRepository : public QObject {
    Q_OBJECT
public:
    // Start-up and the workers build it without the user and cloud providers.
    explicit SettingsRepository(SettingsDataProvider& settings, UserDataProvider* userDataProvider = nullptr,
                                CloudSettingsDataProvider* cloudSettingsDataProvider = nullptr,
                                QObject* parent = nullptr);

    // The stored document, or the defaults. Never fails.
    Settings getSettings();
    // A local change: the document is marked unsent until a save to the
    // cloud that no later change overtook.
    Task<void> setSettings(const Settings& settings);
    // Stores a document that came from the cloud: only the fields the cloud
    // form carries replace the local ones. Leaves the unsent mark as it is.
    Task<void> applyCloudSettings(const Settings& cloud);
    bool hasUnsentChanges() { return settings_.hasUnsentChanges(); }

    ThemeMode themeMode();
    Task<void> setThemeMode(ThemeMode mode);

    std::string getMobileNumber();
    Task<void> setMobileNumber(const std::string& number);

    int settingsChanges() const { return settingsChanges_; }

    // The battery-optimisation question's state, kept beside the document.
    BatteryOptimizationPromptState batteryOptimizationPromptState() const
    {
        return BatteryOptimizationPromptStore::read(settings_.storage());
    }
    Task<void> setBatteryOptimizationPromptState(BatteryOptimizationPromptState state)
    {
        return BatteryOptimizationPromptStore::write(settings_.storage(), state);
    }

    // Saves the stored document on the backend with the stored user's login;
    // `turnRegionId` overrides the document's region in the request only.
    // None when the repository has no user or cloud provider, when no user is
    // stored, or on any failure (logged). Only true means saved.
    Task<std::optional<bool>> saveSettingsToCloud(std::optional<std::int64_t> turnRegionId = std::nullopt);

signals:
    void settingsChangesChanged(int value);
    void themeModeChanged(int mode); // a ThemeMode

private:
    SettingsDataProvider& settings_;
    UserDataProvider* user_;
    CloudSettingsDataProvider* cloud_;
    Task<void> write(const Settings& settings, bool local);

    int settingsChanges_ = 0;
    std::optional<ThemeMode> themeMode_;
};

} // namespace tvy
