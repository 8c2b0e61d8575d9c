#pragma once

// The drawer's auto-answer switch over the settings repository.

#include "bloc/core/auto_answer_switch.h"
#include "repositories/settings/settings_repository.h"

namespace tvy {

class RepositoryAutoAnswerStore final : public AutoAnswerStore {
public:
    explicit RepositoryAutoAnswerStore(SettingsRepository& settings) : settings_(settings) {}
    Settings getSettings() override { return settings_.getSettings(); }
    Task<void> setSettings(const Settings& settings) override { return settings_.setSettings(settings); }
    Task<std::optional<bool>> saveSettingsToCloud() override { return settings_.saveSettingsToCloud(); }

private:
    SettingsRepository& settings_;
};

} // namespace tvy
