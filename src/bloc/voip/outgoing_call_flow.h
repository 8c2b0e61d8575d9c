#pragma once

// The road of an outgoing call: placing it (a mini-CRM client's number, the
// TURN servers, the media options), the local ringback until the far side's
// own tones are heard, the start and end beeps, a busy far side, and a
// listen-in call the platform refused.

#include "bloc/voip/call_session_router.h"
#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_ports.h"
#include "platform/async/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace tvy {

class CallSounds;
class CallTicker;

class OutgoingCallFlow {
public:
    // The engine's events the road adds.
    using Event = std::variant<_OutgoingCallVoIPEvent, _ConnectingCallVoIPEvent, _ProgressCallVoIPEvent,
                               _BusyCallControlVoipEvent, _EndCallVoIPEvent, CallTheNumberVoipEvent,
                               _SetAwaitedNumberEvent, SetClientDataFromTelephonyEvent, CloseCallViewVoIPEvent,
                               EndSpyCallEvent, HoldCallControlVoipEvent, AutoRouteToCallViewEvent,
                               _GetCrmDataByNumberVoIPEvent>;
    struct Ports {
        VoIPEngineView engine;
        std::function<void(Event)> add;
        CallSounds& sounds;
        CallTicker& ticker;
        // The call's media is established.
        std::function<void(const std::shared_ptr<calls::CallSession>& session, const std::string& id)> established;
        std::function<void(VoIPError error)> present;
    };

    explicit OutgoingCallFlow(Ports ports) : ports_(std::move(ports)) {}
    OutgoingCallFlow(const OutgoingCallFlow&) = delete;
    OutgoingCallFlow& operator=(const OutgoingCallFlow&) = delete;

    // A state the call's session reported.
    void onState(const CallReport& report);
    // The agent asks to dial: false when the SIP agent is not ready (the
    // number waits for it, with its client id and kind: a power-dialer call
    // stays one when it is dialled later); else the telephony data learns the
    // number unless its client is known, the call view opens and a listen-in
    // call ends.
    bool dialRequested(const CallTheNumberVoipEvent& event) const;
    // Places the call once the engine's state says what it is.
    Task<void> dial(std::string number, ExtendedCallTypes callType);
    // Dials a mini-CRM client's number (given, else the first phone), after
    // the number's telephony data learned the client's name.
    void callClient(const CallClientVoipEvent& event);
    struct Placed {
        VoIPState next;
        // The number whose caller data is still to be looked up.
        std::optional<std::string> lookUp;
    };
    // The table as the placed call `id` to `number` makes it: the active
    // call, being set up, with what the telephony data knows of the number
    // (a listen-in call shows the client listened to).
    Placed placed(const std::string& id, const std::string& number) const;
    // The call `id` to `number` went out: a conversation up is held, the call
    // view opens and the caller data is looked up when needed; the table as
    // `placed` makes it.
    VoIPState place(const std::string& id, const std::string& number) const;
    // Whether the far side's early media of call `id` is heard.
    bool earlyMediaHeard(const std::string& id) const { return earlyMediaHeard_.contains(id); }
    // Forgets a call that left the table.
    void forget(const std::string& id) { earlyMediaHeard_.erase(id); }

private:
    Ports ports_;
    // Calls whose far side's early media is heard: no local ringback.
    std::set<std::string> earlyMediaHeard_;
};

} // namespace tvy
