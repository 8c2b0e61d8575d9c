#pragma once

// Starts the agent's transfers (REFERs) and follows them until the far side
// says how they went (the NOTIFYs of the REFER), or until they time out. An
// accepted transfer ends the agent's calls it named; a refused, failed or
// timed-out one leaves them and tells the agent.

#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_state.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

namespace calls {
class ReferSubscriber;
}

class TransferTracker {
public:
    struct Hooks {
        // Whether the call is still in the table.
        std::function<bool(const std::string& id)> hasCall;
        // Ends one call that an accepted transfer handed over.
        std::function<void(const std::string& id)> endCall;
        // The agent is told the transfer failed.
        std::function<void()> failed;
        // The engine's state now: the active call and the others.
        std::function<const VoIPState&()> state;
        // A hold or unhold re-INVITE of the call is unanswered.
        std::function<bool(const std::string& id)> isSettling;
    };
    // How long a transfer may wait for the far side's verdict before the
    // agent is told it failed.
    static constexpr std::chrono::seconds kTimeout{60};

    explicit TransferTracker(Hooks hooks, Millis timeout = kTimeout);
    ~TransferTracker();
    TransferTracker(const TransferTracker&) = delete;
    TransferTracker& operator=(const TransferTracker&) = delete;

    // Joins the active call with the agent's call `otherId` (a REFER with
    // Replaces), once a hold or unhold of either was answered.
    Task<void> attended(std::string otherId);
    // Moves the active call to `number`.
    void blind(const std::string& number);
    // Follows the REFER behind `subscriber` (named `name` in the log); on
    // acceptance the calls of `endIds` are ended.
    void watch(const std::string& name, calls::ReferSubscriber& subscriber, std::vector<std::string> endIds);
    // The active call with `event.number` as it went on with the far party
    // of a transfer: its number, and no name or CRM data of the party who
    // left; none when the active call has another number or is gone.
    std::optional<ExtendedCall> partyAfterTransfer(const SetActiveCallNumberAfterTransferEvent& event) const;
    // The transfers still waiting for the far side.
    std::size_t pending() const { return pending_.size(); }
    // Forgets every transfer; no verdict reaches the hooks afterwards.
    void close();

private:
    void finish(std::uint64_t serial, const std::string& name, const std::string& outcome, bool accepted,
                const std::vector<std::string>& endIds);

    Hooks hooks_;
    Millis timeout_;
    // Transfers still waiting for the far side, by serial, with their time-out.
    std::map<std::uint64_t, Clock::TimerId> pending_;
    std::uint64_t next_ = 0;
    // Cleared when the tracker closes: late verdicts find it gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tvy
