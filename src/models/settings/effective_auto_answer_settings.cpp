#include "models/settings/effective_auto_answer_settings.h"

#include <algorithm>

namespace tvy {

EffectiveAutoAnswerSettings EffectiveAutoAnswerSettings::resolve(
    const AutoAnswerSettings& local, const std::optional<AutoAnswerManagedSettings>& managed)
{
    if (!managed || !managed->enabled) {
        return {local.isEnabled, jsonf::parseWholeNumber(local.delayInSeconds).value_or(2),
                jsonf::parseWholeNumber(local.timeoutBetweenCallsInSeconds).value_or(180), false};
    }
    return {true, std::max<std::int64_t>(managed->delay.value_or(1), 1), managed->timeoutBetweenCalls.value_or(180),
            true};
}

} // namespace tvy
