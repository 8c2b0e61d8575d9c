/*
 * Hands each removed call to the inner dialer once, then moves the campaign on if the call was a
 * power-dialer one. Keys in reported_ are not removed, so a call stays spent for the hook's
 * lifetime.
 */
#include "bloc/voip/power_dialer_hook.h"

#include "base/app_logs.h"

#include <stdexcept>

namespace tvy {

namespace {
constexpr const char* kPowerDialerHookTag = "PowerDialerHook";
}

PowerDialerHook::PowerDialerHook(VoIPPowerDialer* inner, VoIPPowerDialerControl* control,
                                 std::function<void(bool)> nextRowDialled)
    : inner_(inner), control_(control), nextRowDialled_(std::move(nextRowDialled))
{
}

void PowerDialerHook::onCallRemoved(const ExtendedCall& call, calls::CallState finalState)
{
    log.d(kPowerDialerHookTag, "_powerDialerCallEndedEvent call: " + call.id + ", " + calls::toString(finalState));
    const std::string key = call.uuid.empty() ? call.id : call.uuid;
    // Marked before the work starts, so a call whose handling throws is not tried again by the
    // next path.
    if (!reported_.insert(key).second) {
        log.d(kPowerDialerHookTag, "_powerDialerCallEndedEvent: call " + call.id + " already reported");
        return;
    }
    try {
        if (inner_)
            inner_->onCallRemoved(call, finalState);
        if (call.extendedType != ExtendedCallTypes::powerDialer || !control_)
            return;
        auto& dialer = *control_;
        const auto loaded = dialer.loadedState();
        if (!loaded)
            throw std::runtime_error("power dialer is not loaded");
        // A dialer that no longer runs dials nothing further, but the row's status is still sent
        // below.
        if (loaded->runs()) {
            if (finalState == calls::CallState::Failed) {
                nextRowTimer_.startSingleShot(kNextRowDelay, [this] {
                    // Read before startNext, which may change the loaded state.
                    const auto now = control_->loadedState();
                    control_->startNext();
                    nextRowDialled_(now && now->isLastNumber);
                });
            } else {
                dialer.callEnded();
            }
        }
        // After a failed call this goes out at once, ahead of the dial due 1500 ms later.
        dialer.sendCallStatus(call.campaignRowId, finalState == calls::CallState::Ended);
    } catch (const std::exception& e) {
        log.e(kPowerDialerHookTag, "_powerDialerCallEndedEvent: id:" + call.id, e);
    }
}

} // namespace tvy
