#pragma once

#include "models/account/managed_settings.h"
#include "models/settings/settings_parts.h"

#include <cstdint>
#include <optional>

namespace tvy {

// The auto-answer settings in force: the administrator's, when they are on,
// else the agent's own.
struct EffectiveAutoAnswerSettings {
    bool isEnabled = false;
    std::int64_t delayInSeconds = 2;
    std::int64_t timeoutBetweenCallsInSeconds = 180;
    bool isManaged = false;

    static EffectiveAutoAnswerSettings resolve(const AutoAnswerSettings& local,
                                               const std::optional<AutoAnswerManagedSettings>& managed);
    bool operator==(const EffectiveAutoAnswerSettings&) const = default;
};

} // namespace tvy
