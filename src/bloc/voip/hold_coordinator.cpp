#include "bloc/voip/hold_coordinator.h"

#include "base/app_logs.h"

namespace tvy {

namespace {

constexpr const char* kHoldCoordinatorTag = "HoldCoordinator";

std::string describe(const std::optional<HoldCoordinator::Flags>& f)
{
    if (!f)
        return "{no session}";
    return std::string("{local: ") + yesNo(f->local) + ", remote: " + yesNo(f->remote) + "}";
}

} // namespace

HoldCoordinator::HoldCoordinator(Ports ports) : ports_(std::move(ports)) {}

HoldCoordinator::~HoldCoordinator()
{
    close();
}

void HoldCoordinator::close()
{
    closed_ = true;
    *alive_ = false;
    for (auto timer : retries_)
        clock().cancelTimer(timer);
    retries_.clear();
}

std::function<void()> HoldCoordinator::guarded(std::function<void()> f) const
{
    return [alive = std::weak_ptr<bool>(alive_), f = std::move(f)] {
        if (auto a = alive.lock(); a && *a)
            f();
    };
}

std::vector<std::string> HoldCoordinator::holdSentIds() const
{
    std::vector<std::string> ids;
    for (const auto& [id, when] : holdTimes_)
        ids.push_back(id);
    return ids;
}

void HoldCoordinator::forget(const std::string& id)
{
    holdTimes_.erase(id);
    heldCalls_.erase(id);
    pendingUnholds_.erase(id);
    pendingHolds_.erase(id);
    reinvitesInFlight_.erase(id);
}

void HoldCoordinator::applyInboundAudio(const std::string& id)
{
    ports_.setInboundAudio(id, !heldCalls_.contains(id));
}

HoldCoordinator::Result HoldCoordinator::hold(const std::string& id)
{
    pendingUnholds_.erase(id);
    // Marked in flight before asking: an answer may come back at once.
    const bool hadInFlight = !reinvitesInFlight_.insert(id).second;
    const bool wentOut = ports_.request(id, true, guarded([this, id] { onHoldAnswered(id); }));
    if (!wentOut && !hadInFlight)
        reinvitesInFlight_.erase(id);
    const auto flags = ports_.flags(id);
    const auto result = wentOut                         ? Result::sent
                         : (flags && flags->local) ? Result::notNeeded
                                                   : Result::queued;
    // A queued hold of the active call keeps its audio until the hold really
    // goes out.
    if (!(result == Result::queued && ports_.isActive(id))) {
        heldCalls_.insert(id);
        applyInboundAudio(id);
    }
    switch (result) {
    case Result::sent:
        holdTimes_[id] = clock().steadyNow();
        pendingHolds_.erase(id);
        break;
    case Result::queued:
        pendingHolds_.insert(id);
        log.w(kHoldCoordinatorTag, "hold id:" + id + ": hold queued, onHold:" + describe(flags));
        if (!reinvitesInFlight_.contains(id))
            retryLater(id);
        break;
    case Result::notNeeded:
        log.d(kHoldCoordinatorTag, "hold id:" + id + ": already on hold, onHold:" + describe(flags));
        break;
    }
    return result;
}

void HoldCoordinator::onHoldAnswered(const std::string& id)
{
    reinvitesInFlight_.erase(id);
    // The received audio follows the send path, so that a refused hold never
    // leaves a call heard one way only: a session that took its hold back
    // sends again, and is heard again.
    if (const auto flags = ports_.flags(id); flags && !flags->local) {
        if (holdTimes_.erase(id))
            log.w(kHoldCoordinatorTag, "hold answered id:" + id + ": hold refused, onHold:" + describe(flags));
        if (heldCalls_.erase(id))
            applyInboundAudio(id);
    }
    const bool wanted = pendingUnholds_.erase(id) > 0;
    if (wanted && !closed_ && ports_.isActive(id))
        ports_.unholdAgain(id);
    else if (wanted)
        log.d(kHoldCoordinatorTag, "hold answered id:" + id + ": queued unhold dropped, the call is not active");
}

HoldCoordinator::Result HoldCoordinator::unhold(const std::string& id)
{
    pendingHolds_.erase(id);
    // Marked in flight before asking: an answer may come back at once.
    const bool hadInFlight = !reinvitesInFlight_.insert(id).second;
    const bool wentOut = ports_.request(id, false, guarded([this, id] { onUnholdAnswered(id); }));
    if (!wentOut && !hadInFlight)
        reinvitesInFlight_.erase(id);
    const auto flags = ports_.flags(id);
    const auto result = wentOut                         ? Result::sent
                         : (flags && flags->local) ? Result::queued
                                                   : Result::notNeeded;
    switch (result) {
    case Result::sent:
        // The received audio comes back with the answer.
        holdTimes_.erase(id);
        heldCalls_.erase(id);
        break;
    case Result::queued:
        pendingUnholds_.insert(id);
        log.w(kHoldCoordinatorTag, "unhold id:" + id + ": unhold queued, onHold:" + describe(flags));
        if (!reinvitesInFlight_.contains(id))
            retryLater(id);
        break;
    case Result::notNeeded:
        holdTimes_.erase(id);
        heldCalls_.erase(id);
        applyInboundAudio(id);
        log.d(kHoldCoordinatorTag, "unhold id:" + id + ": not on hold, onHold:" + describe(flags));
        break;
    }
    return result;
}

void HoldCoordinator::onUnholdAnswered(const std::string& id)
{
    reinvitesInFlight_.erase(id);
    // An unhold that left the session held keeps the call silent here too.
    if (const auto flags = ports_.flags(id); flags && flags->local)
        heldCalls_.insert(id);
    applyInboundAudio(id);
    if (pendingHolds_.erase(id) && !closed_)
        ports_.holdAgain(id);
    ports_.unholdAnswered(id);
}

void HoldCoordinator::retryLater(const std::string& id)
{
    auto timer = std::make_shared<Clock::TimerId>(0);
    *timer = clock().startTimer(kQueuedRetryInterval, false, guarded([this, id, timer] {
        retries_.erase(*timer);
        if (reinvitesInFlight_.contains(id))
            return; // one of ours went out meanwhile: its answer serves the queue
        if (pendingHolds_.erase(id)) {
            ports_.holdAgain(id);
        } else if (pendingUnholds_.erase(id)) {
            if (ports_.isActive(id))
                ports_.unholdAgain(id);
        }
    }));
    retries_.insert(*timer);
}

} // namespace tvy
