#pragma once

// The engine's in-call audio events: hold and unhold, the agent's mute and
// unmute, the sessions' mute reports, a call's mute mark, key tones and the
// switch of the active call (which holds the call in conversation). The work
// on the sessions and the microphone is CallMedia's; this part shows it in
// the call table and stamps the call screen's clock.

#include "base/app_logs.h"
#include "bloc/bloc/bloc.h"
#include "bloc/voip/call_media.h"
#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_state.h"
#include "platform/async/task.h"

#include <functional>
#include <variant>

namespace tvy {

class CallAudioHandlers {
public:
    // The engine's event it adds.
    using Event = std::variant<_SetNativeMutedToCallVoIPEvent>;
    struct Ports {
        // The engine's own log tag.
        LogTag tag;
        std::function<const VoIPState&()> state;
        std::function<void(Event)> add;
        CallMedia& media;
        // Runs a task the engine keeps until it ends.
        std::function<void(Task<void>)> keep;
    };

    explicit CallAudioHandlers(Ports ports) : ports_(std::move(ports)) {}
    CallAudioHandlers(const CallAudioHandlers&) = delete;
    CallAudioHandlers& operator=(const CallAudioHandlers&) = delete;

    void handle(const HoldCallControlVoipEvent& event, Emitter<VoIPState>&) { ports_.media.hold(event.id); }
    void handle(const UnholdCallControlVoipEvent& event, Emitter<VoIPState>&) { ports_.media.unhold(event.id); }
    void handle(const MuteCallControlVoipEvent& event, Emitter<VoIPState>& emitter);
    void handle(const UnmuteCallControlVoipEvent& event, Emitter<VoIPState>& emitter);
    Task<void> handle(const _SetNativeMutedToCallVoIPEvent& event, Emitter<VoIPState>& emitter);
    void handle(const _MuteCallVoipEvent& event, Emitter<VoIPState>& emitter);
    void handle(const _UnmuteCallVoipEvent& event, Emitter<VoIPState>& emitter);
    void handle(const SendDTMFVoipEvent& event, Emitter<VoIPState>&) { ports_.media.sendDtmf(event.tones); }
    Task<void> handle(const ChangeActiveControlVoipEvent& event, Emitter<VoIPState>& emitter);

private:
    // Emits the state with the call screen's clock set to now.
    void touch(Emitter<VoIPState>& emitter) const;

    Ports ports_;
};

} // namespace tvy
