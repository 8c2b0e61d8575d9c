#include "bloc/voip/auto_answer.h"

#include "models/settings/effective_auto_answer_settings.h"

#include <algorithm>
#include <cmath>

namespace tvy {

AutoAnswer::AutoAnswer(Hooks hooks) : hooks_(std::move(hooks)) {}

bool AutoAnswer::isQueued(const ExtendedCall& c)
{
    return c.extendedStatus == ExtendedCallStatuses::connecting || c.extendedStatus == ExtendedCallStatuses::init;
}

std::optional<std::string> AutoAnswer::firstQueuedIncomingCallId(const CallMap& calls)
{
    const ExtendedCall* first = nullptr;
    for (const auto& [id, c] : calls)
        if (c.extendedType == ExtendedCallTypes::incoming && isQueued(c) && (!first || c.callStart < first->callStart))
            first = &c;
    if (!first)
        return std::nullopt;
    return first->id;
}

bool AutoAnswer::shouldStartForCall(const std::optional<std::string>& autoAnswerCallId, const CallMap& calls,
                                    const std::string& id)
{
    if (autoAnswerCallId)
        return *autoAnswerCallId == id;
    return firstQueuedIncomingCallId(calls) == id;
}

bool AutoAnswer::canStart(const AppStatus& status, const CallMap& calls, const std::string& id,
                          std::optional<SteadyTime> lastConversationEnd, SteadyTime now,
                          const EffectiveAutoAnswerSettings& settings)
{
    if (!settings.isEnabled || status.id != AppStatus::online().id)
        return false;
    for (const auto& [cid, c] : calls)
        if (cid != id && c.extendedStatus == ExtendedCallStatuses::progress)
            return false;
    if (lastConversationEnd &&
        now - *lastConversationEnd < std::chrono::seconds(std::max<std::int64_t>(0, settings.timeoutBetweenCallsInSeconds)))
        return false;
    return true;
}

bool AutoAnswer::mayStart(const AppStatus& status, const CallMap& calls, const std::string& id,
                          const EffectiveAutoAnswerSettings& settings) const
{
    return canStart(status, calls, id, lastConversationEnd_, clock().steadyNow(), settings);
}

bool AutoAnswer::begin(const VoIPState& state, const AutoAnswerSettings& local, const std::string& id)
{
    const auto* call = state.calls.find(id);
    if (!call || !isQueued(*call))
        return false;
    const auto effective = EffectiveAutoAnswerSettings::resolve(local, state.user.autoAnswerManagedSettings);
    // A countdown of another call is never replaced; the same call starts over.
    if (!mayStart(state.user.appStatus, state.calls, id, effective) ||
        !shouldStartForCall(state.autoAnswerCallId, state.calls, id))
        return false;
    start(id, effective.delayInSeconds);
    return true;
}

std::optional<VoIPState> AutoAnswer::started(const VoIPState& s, const AutoAnswerSettings& local,
                                             const std::string& id)
{
    if (!begin(s, local, id))
        return std::nullopt;
    VoIPState next = s;
    next.autoAnswerCallId = id;
    next.autoAnswerProgress = 0.0;
    return next;
}

std::optional<VoIPState> AutoAnswer::progressed(const VoIPState& s, double progress)
{
    if (!s.autoAnswerCallId || (std::abs(progress - s.autoAnswerProgress) < 0.01 && progress < 1.0))
        return std::nullopt;
    VoIPState next = s;
    next.autoAnswerProgress = progress;
    return next;
}

std::optional<VoIPState> AutoAnswer::stopped(const VoIPState& s)
{
    cancel();
    if (!s.autoAnswerCallId && s.autoAnswerProgress == 0.0)
        return std::nullopt;
    VoIPState next = s;
    next.autoAnswerCallId.reset();
    next.autoAnswerProgress = 0.0;
    return next;
}

void AutoAnswer::cancel()
{
    progressTimer_.stop();
    beepTimer_.stop();
}

void AutoAnswer::start(const std::string& id, std::int64_t delaySeconds)
{
    cancel();
    delaySeconds_ = std::max<std::int64_t>(0, delaySeconds);
    start_ = clock().steadyNow();
    const auto wait = delaySeconds_ > 1 ? std::chrono::seconds(delaySeconds_ - 1) : std::chrono::seconds(0);
    beepTimer_.startSingleShot(wait, [this] { hooks_.beep(); });
    progressTimer_.startPeriodic(kTick, [this, id] {
        const auto elapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock().steadyNow() - start_).count();
        double progress = 1.0;
        if (delaySeconds_ > 0)
            progress = std::clamp(double(elapsedMs) / 1000.0 / double(delaySeconds_), 0.0, 1.0);
        if (progress >= 1.0) {
            progressTimer_.stop();
            hooks_.complete(id);
        } else {
            hooks_.progress(progress);
        }
    });
}

} // namespace tvy
