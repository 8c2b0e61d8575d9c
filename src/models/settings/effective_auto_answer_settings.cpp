#include "models/settings/effective_auto_answer_settings.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace tvy {

namespace {

// A whole number as the settings keep it in text: optional sign and decimal
// digits, nothing else; nothing when it does not parse.
std::optional<std::int64_t> settingsWholeNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

EffectiveAutoAnswerSettings EffectiveAutoAnswerSettings::resolve(
    const AutoAnswerSettings& local, const std::optional<AutoAnswerManagedSettings>& managed)
{
    if (!managed || !managed->enabled) {
        return {local.isEnabled, settingsWholeNumber(local.delayInSeconds).value_or(2),
                settingsWholeNumber(local.timeoutBetweenCallsInSeconds).value_or(180), false};
    }
    return {true, std::max<std::int64_t>(managed->delay.value_or(1), 1), managed->timeoutBetweenCalls.value_or(180),
            true};
}

} // namespace tvy
