/*
 * Puts the agent into the wrap-up status after a conversation and works out when it ends.
 * conversationEnded spots the end in the engine's states; apply reads the stored user's rule and
 * has the presence hold the status.
 */
#include "bloc/core/wrap_up_time.h"

#include "base/app_logs.h"
#include "bloc/core/core_ports.h"

namespace tvy {

namespace {
constexpr const char* kWrapUpTag = "CoreBloc";
}

bool WrapUpTime::conversationEnded(const std::optional<std::string>& lastEndedConversationCallId)
{
    // The ids none, A, A, B answer false, true, false, true.
    const bool ended = lastEndedConversationCallId && lastEndedConversationCallId != lastEnded_;
    lastEnded_ = lastEndedConversationCallId;
    return ended;
}

Task<std::optional<AppStatus>> WrapUpTime::apply(const std::optional<std::vector<AppStatus>>& customStatuses)
{
    log.d(kWrapUpTag, "_applyWrapUpTime");
    auto user = users_.getUser();
    if (!user || !user->wrapUpTimeSettings || !user->wrapUpTimeSettings->enabled)
        co_return std::nullopt;
    const WrapUpTimeSettings rule = *user->wrapUpTimeSettings;
    const bool online = user->appStatus.id == AppStatus::online().id;
    const bool inWrapUp = presence_.dndTimerActive();
    if (!online && !inWrapUp) {
        log.d(kWrapUpTag, "_applyWrapUpTime: user is not online and not in wrap-up time, skip");
        co_return std::nullopt;
    }
    const SystemTime end = clock().systemNow() + std::chrono::seconds(rule.duration);
    // The user is passed on unchanged, so the status already held stays; with a duration of 30 it
    // now ends 30 seconds from this moment.
    if (inWrapUp) {
        log.d(kWrapUpTag, "_applyWrapUpTime: timer is already active, only restarting the timer");
        co_await presence_.holdUntil(*user, end);
        co_return std::nullopt;
    }
    AppStatus status = AppStatus::dnd();
    // An id missing from the custom statuses falls back to do-not-disturb.
    if (rule.customStatusId)
        if (const AppStatus* found = Presence::find(customStatuses, *rule.customStatusId))
            status = *found;
    user->appStatus = status;
    co_await presence_.holdUntil(*user, end);
    co_return status;
}

} // namespace tvy
