/*
 * Runs the one-second tick, gives up campaign calls that ring too long and delays the closing of
 * the call view. start() resets the count and the ring limit, onTick() checks the limit before
 * passing the tick on, and stop() swaps the ticks for the closing timer.
 */
#include "bloc/voip/call_ticker.h"

#include "base/app_logs.h"
#include "bloc/voip/voip_ports.h"
#include "bloc/voip/voip_state.h"

namespace tvy {

CallTicker::CallTicker(std::function<int()> dialingTicks, std::function<std::optional<DialerCall>()> dialerCall,
                       const std::function<void(Event)>& add)
    : CallTicker(Ports{.dialingTicks = std::move(dialingTicks),
                       .dialerCall = std::move(dialerCall),
                       .tick = [add] { add(_TickCallVoipEvent{}); },
                       .ringedOut = [add](const std::string& id) { add(EndCallControlVoIPEvent{{{}, id}, false}); },
                       .closeCallView = [add] { add(CloseCallViewVoIPEvent{{}, true}); }})
{
}

std::optional<CallTicker::DialerCall> CallTicker::dialerCallOf(const VoIPState& state, const VoIPPowerDialer* dialer)
{
    if (!dialer || !dialer->isRunning() || !state.activeCall)
        return std::nullopt;
    const auto& active = *state.activeCall;
    return DialerCall{active.id, active.extendedType == ExtendedCallTypes::outgoing,
                      active.extendedStatus == ExtendedCallStatuses::init ||
                          active.extendedStatus == ExtendedCallStatuses::connecting};
}

void CallTicker::start()
{
    log.d("VoIPBloc", "_startTicker");
    tick_.stop();
    ringLimit_ = ports_.dialingTicks();
    count_ = 0;
    tick_.startPeriodic(kTick, [this] { onTick(); });
}

void CallTicker::onTick()
{
    const int n = count_++;
    if (const auto call = ports_.dialerCall()) {
        // An outgoing call of the campaign rings for the whole dialing time
        // from now on.
        if (call->outgoing)
            ringLimit_ = n + ports_.dialingTicks();
        // With 30 dialing ticks and a call that is not of the outgoing type, the limit stays 30;
        // the count starts at 0, so a call still ringing on the 31st tick is given up.
        if (call->ringing && n >= ringLimit_) {
            // Stopping first keeps a further tick from reporting the same call again.
            stop();
            ports_.ringedOut(call->id);
            return;
        }
    }
    ports_.tick();
}

void CallTicker::stop()
{
    log.d("VoIPBloc", "_stopTicker");
    tick_.stop();
    closeCallView_.startSingleShot(kCloseCallViewDelay, [this] {
        closeCallView_.stop();
        ports_.closeCallView();
    });
}

void CallTicker::close()
{
    // Unlike stop(), this leaves no closing of the call view pending.
    tick_.stop();
    closeCallView_.stop();
}

} // namespace tvy
