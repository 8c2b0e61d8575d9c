#include "data_providers/store/battery_optimization_prompt_store.h"

#include <nlohmann/json.hpp>

namespace tvy {

namespace {
constexpr const char* kKey = "battery_optimization_prompt_state";
constexpr BatteryOptimizationPromptState kAll[] = {
    BatteryOptimizationPromptState::notAsked, BatteryOptimizationPromptState::shown,
    BatteryOptimizationPromptState::granted, BatteryOptimizationPromptState::denied};
} // namespace

std::string_view batteryOptimizationPromptStateName(BatteryOptimizationPromptState s)
{
    switch (s) {
    case BatteryOptimizationPromptState::notAsked: return "notAsked";
    case BatteryOptimizationPromptState::shown: return "shown";
    case BatteryOptimizationPromptState::granted: return "granted";
    case BatteryOptimizationPromptState::denied: return "denied";
    }
    return "notAsked";
}

BatteryOptimizationPromptState BatteryOptimizationPromptStore::read(LocalStorage& storage)
{
    auto json = storage.get(kKey);
    if (!json)
        return BatteryOptimizationPromptState::notAsked;
    auto it = json->find("state");
    if (it == json->end() || !it->is_string())
        return BatteryOptimizationPromptState::notAsked;
    for (auto s : kAll)
        if (batteryOptimizationPromptStateName(s) == it->get<std::string>())
            return s;
    return BatteryOptimizationPromptState::notAsked;
}

Task<void> BatteryOptimizationPromptStore::write(LocalStorage& storage, BatteryOptimizationPromptState state)
{
    return storage.set(kKey, nlohmann::ordered_json{{"state", batteryOptimizationPromptStateName(state)}});
}

} // namespace tvy
