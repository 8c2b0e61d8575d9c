#pragma once

// The engine's in-call audio: hold and unhold, the agent's mute and unmute,
// the sessions' mute reports, a call's mute mark, key tones and the switch
// of the active call (which holds the call in conversation). The work on the
// sessions and the microphone is CallMedia's; this part says what of it the
// call table and the call screen's clock show, and the engine shows it.

#include "base/app_logs.h"
#include "bloc/voip/call_media.h"
#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_state.h"
#include "platform/async/task.h"

#include <functional>
#include <optional>
#include <variant>

namespace tvy {

class CallAudio {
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

    explicit CallAudio(Ports ports) : ports_(std::move(ports)) {}
    CallAudio(const CallAudio&) = delete;
    CallAudio& operator=(const CallAudio&) = delete;

    void hold(const HoldCallControlVoipEvent& event) { ports_.media.hold(event.id); }
    void unhold(const UnholdCallControlVoipEvent& event) { ports_.media.unhold(event.id); }
    void sendDtmf(const SendDTMFVoipEvent& event) { ports_.media.sendDtmf(event.tones); }

    // The agent's mute and unmute ask for the call's mark; they and the
    // sessions' reports answer whether the call screen's clock is stamped.
    bool mute(const MuteCallControlVoipEvent& event);
    bool unmute(const UnmuteCallControlVoipEvent& event);
    bool muteReported(const _MuteCallVoipEvent& event);
    bool unmuteReported(const _UnmuteCallVoipEvent& event);

    // The call with the event's mute mark, for the table; none for a call
    // that is gone. Once the table holds it, `followMark` tells the monitor
    // and, for the active call, the microphone.
    std::optional<ExtendedCall> marked(const _SetNativeMutedToCallVoIPEvent& event) const;
    Task<void> followMark(ExtendedCall call, bool muted) { return ports_.media.muteMarked(std::move(call), muted); }

    // The state with the event's call active; none when nothing switches
    // (logged when it failed). Once the state shows it, `followSwitch` lets
    // the microphone follow a new active call in conversation.
    std::optional<VoIPState> switched(const ChangeActiveControlVoipEvent& event);
    void followSwitch();

private:
    Ports ports_;
};

} // namespace tvy
