#pragma once

#include "data_providers/store/local_storage.h"
#include "models/settings/battery_optimization_prompt_state.h"

#include <string_view>

namespace tvy {

// The battery-optimisation question's state under the key
// "battery_optimization_prompt_state".
std::string_view batteryOptimizationPromptStateName(BatteryOptimizationPromptState s);

struct BatteryOptimizationPromptStore {
    static BatteryOptimizationPromptState read(LocalStorage& storage);
    static Task<void> write(LocalStorage& storage, BatteryOptimizationPromptState state);
};

} // namespace tvy
