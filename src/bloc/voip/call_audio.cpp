/*
 * Turns in-call audio events into work for CallMedia, a queued mark event and return values; the
 * caller shows the results. A mute or unmute queues the mark event, for which `marked` answers an
 * edited copy of the call that must be in the table before `followMark` runs. In the same way
 * `switched` answers a new state, and `followSwitch` reads the active call back from the current
 * state, so it belongs after that state is shown.
 */
#include "bloc/voip/call_audio.h"

namespace tvy {

// ---- Mute ------------------------------------------------------------------

// The desktop has no native call screen: its mute is only logged.
bool CallAudio::mute(const MuteCallControlVoipEvent& event)
{
    log.d(ports_.tag, "_muteCallControlVoipEvent");
    if (const auto* c = ports_.state().calls.find(event.id); !event.flag && c)
        log.d(ports_.tag, "setMuted: uuid:" + c->uuid + " muted:true");
    ports_.add(_SetNativeMutedToCallVoIPEvent{{{}, event.id}, true});
    return true;
}

bool CallAudio::unmute(const UnmuteCallControlVoipEvent& event)
{
    log.d(ports_.tag, "_unmuteCallControlVoipEvent");
    ports_.add(_SetNativeMutedToCallVoIPEvent{{{}, event.id}, false});
    // The mark is queued whatever the media part answers; its answer decides just the clock stamp.
    return ports_.media.unmute(event.id, event.flag);
}

bool CallAudio::muteReported(const _MuteCallVoipEvent& event)
{
    log.d(ports_.tag, "_muteCallVoipEvent id:" + event.id);
    return ports_.media.muteReported(event.id);
}

bool CallAudio::unmuteReported(const _UnmuteCallVoipEvent& event)
{
    log.d(ports_.tag, "_unmuteCallVoipEvent id:" + event.id);
    return true;
}

std::optional<ExtendedCall> CallAudio::marked(const _SetNativeMutedToCallVoIPEvent& event) const
{
    log.d(ports_.tag, "_setNativeMutedToCallVoIPEvent: callId: " + event.id + ", isMuted: " + yesNo(event.isMuted));
    const auto* c = ports_.state().calls.find(event.id);
    if (!c)
        return std::nullopt;
    // The state is read-only here, so a copy carries the mark back to the caller.
    ExtendedCall u = *c;
    u.isNativeMuted = event.isMuted;
    return u;
}

// ---- Switching the active call -------------------------------------------------

std::optional<VoIPState> CallAudio::switched(const ChangeActiveControlVoipEvent& event)
{
    const std::string& id = event.id;
    log.d(ports_.tag,
          "_changeActiveControlVoipEvent id: " + id + ", unHoldActiveCall: " + yesNo(event.unHoldActiveCall));
    try {
        return ports_.media.switched(id, event.unHoldActiveCall);
    } catch (const std::exception& e) {
        log.e(ports_.tag,
              "_changeActiveControlVoipEvent: id:" + id + " calls:" + std::to_string(ports_.state().calls.size()), e);
        // A failed switch looks to the caller like one with nothing to do: the state stays as it
        // is.
        return std::nullopt;
    }
}

void CallAudio::followSwitch()
{
    const auto& active = ports_.state().activeCall;
    if (active && active->extendedStatus == ExtendedCallStatuses::progress)
        ports_.keep(ports_.media.followMicrophone(*active, active->isNativeMuted));
}

} // namespace tvy
