#pragma once

// Sits in front of the application's power dialer: every path that takes a
// call out of the table reports it through onCallRemoved, and the hook acts
// once per call, whichever path reports first. For a call of the dialer's run
// it moves the campaign on: the next row after a failed call (a moment
// later), the countdown after a finished one, and the row's status.

#include "bloc/voip/voip_ports.h"
#include "platform/async/clock.h"

#include <functional>
#include <set>
#include <string>

namespace tvy {

class PowerDialerHook final : public VoIPPowerDialer {
public:
    static constexpr Millis kNextRowDelay{1500};

    // `inner` and `control` may be null. `nextRowDialled` runs once the next
    // row was dialled after a failed call, with whether it is the campaign's
    // last.
    PowerDialerHook(VoIPPowerDialer* inner, VoIPPowerDialerControl* control,
                    std::function<void(bool isLastNumber)> nextRowDialled);

    bool isRunning() const override { return inner_ && inner_->isRunning(); }
    void pause(bool paused) override
    {
        if (inner_)
            inner_->pause(paused);
    }
    void onCallRemoved(const ExtendedCall& call, calls::CallState finalState) override;
    // Stops a pending dial of the next row.
    void close() { nextRowTimer_.stop(); }
    bool nextRowPending() const { return nextRowTimer_.isActive(); }

private:
    VoIPPowerDialer* inner_;
    VoIPPowerDialerControl* control_;
    std::function<void(bool)> nextRowDialled_;
    // Calls (by uuid) the hook has run for.
    std::set<std::string> reported_;
    Timer nextRowTimer_;
};

} // namespace tvy
