#pragma once

// What the engine does to a call's session and media: hold and unhold of a
// call in conversation, key tones (in band, else as SIP INFO), the system
// microphone that follows the active call's mute mark (the session's own mute
// when the system's fails), the call-quality monitor's watch, and the reach
// of the hold coordinator and the capture watchdog into the session.

#include "bloc/voip/capture_watchdog.h"
#include "bloc/voip/hold_coordinator.h"
#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_ports.h"
#include "platform/async/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tvy {

class CallMedia {
public:
    // The engine's event it adds.
    using Event = std::variant<_SetNativeMutedToCallVoIPEvent, HoldCallControlVoipEvent, UnholdCallControlVoipEvent>;
    struct Ports {
        VoIPEngineView engine;
        // Whether the engine is still open; it must stay safe to call.
        std::function<bool()> open;
        std::function<void(Event)> add;
        HoldCoordinator& hold;
    };

    explicit CallMedia(Ports ports) : ports_(std::move(ports)) {}
    CallMedia(const CallMedia&) = delete;
    CallMedia& operator=(const CallMedia&) = delete;

    // The session of call `id` in the table; none without one.
    std::shared_ptr<calls::CallSession> sessionOf(const std::string& id) const;
    // What the hold coordinator asks of the sessions; the engine adds the retries.
    HoldCoordinator::Ports holdPorts() const;
    CaptureWatchdog::Ports capturePorts() const;

    // Holds a call in conversation; a call without media is left alone.
    void hold(const std::string& id) { request(id, true); }
    void unhold(const std::string& id) { request(id, false); }
    // The audio of a switch of the active call to `id`: among several calls
    // the one in conversation is held and `id` unheld; alone, `id` is unheld
    // when `unholdAlone` says so. False when there is nothing to switch to:
    // no such call, or it is the active one already.
    bool switchTo(const std::string& id, bool unholdAlone);
    // The table as the active call switches to `id` (see switchTo), with the
    // client id its number's telephony data knows; none without a switch.
    std::optional<VoIPState> switched(const std::string& id, bool unholdAlone);
    // Key tones for the active call in conversation.
    void sendDtmf(const std::string& tones);
    // The system microphone follows `mute` for the active call.
    Task<void> followMicrophone(ExtendedCall call, bool mute);
    // The agent's mute mark of `call` changed: the call-quality monitor hears
    // of it, and the microphone follows it when the call is the active one (a
    // held call's mark waits until it becomes active).
    Task<void> muteMarked(ExtendedCall call, bool mute);
    // The session of call `id` reported a mute: it is muted unless it is
    // already, so that a session reporting every mute cannot start a loop.
    // False without a session.
    bool muteReported(const std::string& id);
    // The session of call `id` sends the agent's voice again; `byPlatform`:
    // the platform call screen asked. False when the session failed (logged).
    bool unmute(const std::string& id, bool byPlatform);
    // A listen-in call never sends the agent's voice.
    Task<void> muteListenIn(std::string id);
    // The call-quality monitor watches the call's audio once its media is established.
    void startMonitoring(const std::shared_ptr<calls::CallSession>& session, const std::string& id);
    void stopMonitoring(const std::string& id);

private:
    void request(const std::string& id, bool hold);
    const VoIPState& state() const { return ports_.engine.state(); }

    Ports ports_;
};

} // namespace tvy
