#pragma once

namespace tvy {

// How far the battery-optimisation question went.
enum class BatteryOptimizationPromptState { notAsked, shown, granted, denied };

} // namespace tvy
