/*
 * Handles the in-call audio events by passing the work to CallMedia and emitting the resulting
 * state itself. The agent's mute and unmute queue a mark event, and its handler later writes the
 * mark into the table and then waits for CallMedia to follow it. The handlers that change nothing
 * but the clock share `touch`. Each emitted state starts from the current one or is the one
 * CallMedia answers for a switch.
 */
#include "bloc/voip/call_audio_handlers.h"

#include "platform/async/clock.h"

#include <chrono>

namespace tvy {

// Copies the current state and replaces just the session time, so the calls in it stay as they
// are.
void CallAudioHandlers::touch(Emitter<VoIPState>& emitter) const
{
    VoIPState next = ports_.state();
    // The time is in whole milliseconds since the clock's epoch: 1.5 seconds after it gives 1500.
    next.activeCallsSessionTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock().systemNow().time_since_epoch()).count();
    emitter(next);
}

// ---- Mute ------------------------------------------------------------------

// The desktop has no native call screen: its mute is only logged.
void CallAudioHandlers::handle(const MuteCallControlVoipEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(ports_.tag, "_muteCallControlVoipEvent");
    if (const auto* c = ports_.state().calls.find(event.id); !event.flag && c)
        log.d(ports_.tag, "setMuted: uuid:" + c->uuid + " muted:true");
    ports_.add(_SetNativeMutedToCallVoIPEvent{{{}, event.id}, true});
    touch(emitter);
}

void CallAudioHandlers::handle(const UnmuteCallControlVoipEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(ports_.tag, "_unmuteCallControlVoipEvent");
    ports_.add(_SetNativeMutedToCallVoIPEvent{{{}, event.id}, false});
    if (ports_.media.unmute(event.id, event.flag))
        touch(emitter);
}

Task<void> CallAudioHandlers::handle(const _SetNativeMutedToCallVoIPEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(ports_.tag, "_setNativeMutedToCallVoIPEvent: callId: " + event.id + ", isMuted: " + yesNo(event.isMuted));
    const auto* c = ports_.state().calls.find(event.id);
    if (!c)
        co_return;
    // A copy, because `c` points into the current state, which the emit below may replace.
    ExtendedCall u = *c;
    u.isNativeMuted = event.isMuted;
    VoIPState next = ports_.state();
    next.putCall(u);
    // Emitted before the wait, so the table already shows the mark while the media part works on
    // it.
    emitter(next);
    co_await ports_.media.muteMarked(std::move(u), event.isMuted);
}

void CallAudioHandlers::handle(const _MuteCallVoipEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(ports_.tag, "_muteCallVoipEvent id:" + event.id);
    if (ports_.media.muteReported(event.id))
        touch(emitter);
}

void CallAudioHandlers::handle(const _UnmuteCallVoipEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(ports_.tag, "_unmuteCallVoipEvent id:" + event.id);
    touch(emitter);
}

// ---- Switching the active call -------------------------------------------------

Task<void> CallAudioHandlers::handle(const ChangeActiveControlVoipEvent& event, Emitter<VoIPState>& emitter)
{
    const std::string id = event.id;
    log.d(ports_.tag,
          "_changeActiveControlVoipEvent id: " + id + ", unHoldActiveCall: " + yesNo(event.unHoldActiveCall));
    try {
        const auto next = ports_.media.switched(id, event.unHoldActiveCall);
        if (!next)
            co_return;
        emitter(*next);
        // Counts on `switched` to answer a state that has an active call. The task goes to `keep`
        // instead of being awaited, so the switch does not wait for the microphone.
        if (const ExtendedCall& u = *next->activeCall; u.extendedStatus == ExtendedCallStatuses::progress)
            ports_.keep(ports_.media.followMicrophone(u, u.isNativeMuted));
    } catch (const std::exception& e) {
        log.e(ports_.tag,
              "_changeActiveControlVoipEvent: id:" + id + " calls:" + std::to_string(ports_.state().calls.size()), e);
    }
}

} // namespace tvy
