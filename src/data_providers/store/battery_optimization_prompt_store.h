#pragma once

#include "data_providers/store/local_storage.h"

#include <string_view>

namespace tvy {

// How far the battery-optimisation question went (key
// "battery_optimization_prompt_state").
enum class BatteryOptimizationPromptState { notAsked, shown, granted, denied };

std::string_view batteryOptimizationPromptStateName(BatteryOptimizationPromptState s);

struct BatteryOptimizationPromptStore {
    static BatteryOptimizationPromptState read(LocalStorage& storage);
    static Task<void> write(LocalStorage& storage, BatteryOptimizationPromptState state);
};

} // namespace tvy
