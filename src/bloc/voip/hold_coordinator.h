#pragma once

// Hold and unhold of the agent's calls: which calls a hold re-INVITE went out
// for and when, whose received audio is switched off, which requests wait for
// the answer to the re-INVITE in flight (a second one cannot go out before
// it), and the retry of a request that had nothing of ours to wait for.

#include "platform/async/clock.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tvy {

class HoldCoordinator {
public:
    // The session's own view of its hold.
    struct Flags {
        bool local = false;
        bool remote = false;
    };
    struct Ports {
        // Asks the call's session for a hold (true) or unhold re-INVITE;
        // true when it went out, then `onAnswer` runs once it is answered.
        std::function<bool(const std::string& id, bool hold, std::function<void()> onAnswer)> request;
        // The session's hold flags; none when the call has no session.
        std::function<std::optional<Flags>(const std::string& id)> flags;
        // Plays (true) or silences the call's received audio.
        std::function<void(const std::string& id, bool enabled)> setInboundAudio;
        // Whether the call is the active one.
        std::function<bool(const std::string& id)> isActive;
        // A queued request is asked again (as the engine's own event).
        std::function<void(const std::string& id)> holdAgain;
        std::function<void(const std::string& id)> unholdAgain;
        // An unhold was answered.
        std::function<void(const std::string& id)> unholdAnswered;
    };
    // What became of a hold or unhold request.
    enum class Result { sent, queued, notNeeded };
    static constexpr Millis kQueuedRetryInterval{500};

    explicit HoldCoordinator(Ports ports);
    ~HoldCoordinator();
    HoldCoordinator(const HoldCoordinator&) = delete;
    HoldCoordinator& operator=(const HoldCoordinator&) = delete;

    // Holds an established call.
    Result hold(const std::string& id);
    Result unhold(const std::string& id);

    // The calls a hold re-INVITE went out for and no unhold since.
    std::vector<std::string> holdSentIds() const;
    bool holdSent(const std::string& id) const { return holdTimes_.contains(id); }
    bool isHeld(const std::string& id) const { return heldCalls_.contains(id); }
    bool holdPending(const std::string& id) const { return pendingHolds_.contains(id); }
    bool unholdPending(const std::string& id) const { return pendingUnholds_.contains(id); }
    // A re-INVITE of ours is unanswered, or a hold waits for one.
    bool isSettling(const std::string& id) const { return reinvitesInFlight_.contains(id) || holdPending(id); }
    // Forgets a call that left the table.
    void forget(const std::string& id);
    // No answer, retry or request reaches the ports afterwards.
    void close();

private:
    void onHoldAnswered(const std::string& id);
    void onUnholdAnswered(const std::string& id);
    // A queued request with no re-INVITE of ours to wait for (the far side's,
    // or one sent for another reason, is in flight) is asked again later.
    void retryLater(const std::string& id);
    void applyInboundAudio(const std::string& id);
    // Runs `f` on a later answer or timer only while the coordinator is open.
    std::function<void()> guarded(std::function<void()> f) const;

    Ports ports_;
    // Calls put on hold by a sent hold re-INVITE, with the time it went out.
    std::map<std::string, SteadyTime> holdTimes_;
    // Calls whose received audio is switched off.
    std::set<std::string> heldCalls_;
    // Unholds waiting for the answer to the hold in flight, and the reverse.
    std::set<std::string> pendingUnholds_;
    std::set<std::string> pendingHolds_;
    // Calls with a hold or unhold re-INVITE of ours unanswered.
    std::set<std::string> reinvitesInFlight_;
    std::set<Clock::TimerId> retries_;
    bool closed_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tvy
