/*
 * Judges rounds one by one and reports a verdict only when it differs from the last one, counting
 * consecutive failures while there is a link.
 */
#include "isolates/reachability/internet_checker_state_machine.h"

namespace tvy {

InternetCheckerStateMachine::InternetCheckerStateMachine(int failureThreshold, Millis wakeGrace)
    : threshold_(failureThreshold), grace_(wakeGrace)
{
}

std::optional<bool> InternetCheckerStateMachine::registerRound(bool hasNetworkInterface, bool reachable,
                                                               SteadyTime now)
{
    if (!hasNetworkInterface) {
        failures_ = 0;
        return commit(false);
    }
    if (reachable) {
        failures_ = 0;
        return commit(true);
    }
    ++failures_;
    // Failures during the grace still count: with a threshold of 3, the third one there changes
    // nothing, but the first failing round after the grace does.
    if (failures_ >= threshold_ && !isInWakeGrace(now))
        return commit(false);
    return std::nullopt;
}

void InternetCheckerStateMachine::beginWakeGrace(SteadyTime now)
{
    failures_ = 0;
    graceEnd_ = now + grace_;
}

bool InternetCheckerStateMachine::isInWakeGrace(SteadyTime now)
{
    if (!graceEnd_)
        return false;
    if (now < *graceEnd_)
        return true;
    graceEnd_.reset();
    return false;
}

std::optional<bool> InternetCheckerStateMachine::commit(bool verdict)
{
    // An empty verdict_ equals neither value, so the first verdict is reported.
    if (verdict_ == verdict)
        return std::nullopt;
    verdict_ = verdict;
    return verdict;
}

} // namespace tvy
