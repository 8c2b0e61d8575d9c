#pragma once

// The call screen's clock: a tick every second while a call is up, a power
// dialer call that rings past the campaign's dialing time is given up, and
// the call view closes three seconds after the last call ended unless
// something keeps it open.

#include "bloc/voip/voip_events.h"
#include "platform/async/clock.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace tvy {

class VoIPPowerDialer;
struct VoIPState;

class CallTicker {
public:
    // The active call of a running power dialer campaign.
    struct DialerCall {
        std::string id;
        bool outgoing = false;
        // Not answered yet.
        bool ringing = false;
    };
    struct Ports {
        // The campaign's dialing time, in ticks.
        std::function<int()> dialingTicks;
        // None without a running campaign or an active call.
        std::function<std::optional<DialerCall>()> dialerCall;
        std::function<void()> tick;
        // The call rang past the dialing time.
        std::function<void(const std::string& id)> ringedOut;
        std::function<void()> closeCallView;
    };
    static constexpr std::chrono::seconds kTick{1};

    // The active call of `state` while `dialer` runs a campaign.
    static std::optional<DialerCall> dialerCallOf(const VoIPState& state, const VoIPPowerDialer* dialer);
    static constexpr std::chrono::seconds kCloseCallViewDelay{3};

    // The engine's events the clock adds.
    using Event = std::variant<_TickCallVoipEvent, EndCallControlVoIPEvent, CloseCallViewVoIPEvent>;

    explicit CallTicker(Ports ports) : ports_(std::move(ports)) {}
    // The engine's clock: its ticks, the call rung out and the closing of the
    // call view are the engine's events.
    CallTicker(std::function<int()> dialingTicks, std::function<std::optional<DialerCall>()> dialerCall,
               const std::function<void(Event)>& add);
    CallTicker(const CallTicker&) = delete;
    CallTicker& operator=(const CallTicker&) = delete;

    void start();
    // Stops the ticks; the call view closes after kCloseCallViewDelay.
    void stop();
    // The call view was closed or kept by someone else.
    void cancelCloseCallView() { closeCallView_.stop(); }
    bool running() const { return tick_.isActive(); }
    void close();

private:
    void onTick();

    Ports ports_;
    Timer tick_;
    Timer closeCallView_;
    int count_ = 0;
    int ringLimit_ = 0;
};

} // namespace tvy
