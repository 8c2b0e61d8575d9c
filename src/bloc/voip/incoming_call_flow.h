#pragma once

// The road of an incoming call up to its answer: whether it may ring at all
// (the agent's status, the number of calls, the decline settings, a decline
// or answer the platform's call screen asked for ahead), the ringtone and
// the ticker once the SIP agent's callback returned, the notification with
// Accept and Decline, the window brought to the front, and the ringtone that
// stops only when no other call rings.

#include "bloc/voip/call_session_router.h"
#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_ports.h"
#include "platform/async/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace tvy {

class CallSounds;
class CallTicker;

class IncomingCallFlow {
public:
    // The engine's events the road adds.
    using Event = std::variant<DeclineCallControlVoIPEvent, AcceptCallControlVoIPEvent, _SetAwaitedIOSDeclineCallIdEvent,
                               _IncomingCallVoIPEvent, _ClearAutoAcceptCallVoIPEvent, _EndCallVoIPEvent,
                               _ProgressCallVoIPEvent, AutoRouteToCallViewEvent, CloseCallViewVoIPEvent,
                               ChangeActiveControlVoipEvent>;
    struct Ports {
        VoIPEngineView engine;
        // May be kept by the notification: it must stay safe to call after
        // the engine closed.
        std::function<void(Event)> add;
        CallSounds& sounds;
        CallTicker& ticker;
        // The client data in a new call's headers.
        std::function<void(const calls::CallSession& session, const std::string& number)> clientData;
        // The call's media is established.
        std::function<void(const std::shared_ptr<calls::CallSession>& session, const std::string& id)> established;
        // Runs `f` once the SIP agent's callback returned, unless the engine closed.
        std::function<void(std::function<void()> f)> later;
    };
    static constexpr int kMaxCalls = 5;

    explicit IncomingCallFlow(Ports ports) : ports_(std::move(ports)) {}
    IncomingCallFlow(const IncomingCallFlow&) = delete;
    IncomingCallFlow& operator=(const IncomingCallFlow&) = delete;

    // A state the call's session reported.
    void onState(const CallReport& report);
    // The settings-based decline of a new incoming call.
    bool isDeclineCall() const;
    // A call went into conversation: the calls that still ring are declined
    // when the settings say so.
    void declineRinging();
    // The notification with Accept and Decline, the window in front, and the
    // call view opened for the ringing call `id`.
    Task<void> announce(std::string id, std::string number, std::optional<std::string> name);
    // The table as the ringing call `id` makes it: connecting, with its number
    // and name (a listen-in call also takes `clientId` when it has none), and
    // the active call unless another incoming call already rings.
    VoIPState ringing(const std::string& id, const std::string& number, const std::optional<std::string>& name,
                      const std::string& clientId) const;

private:
    void ring(const CallReport& report);
    void decline(const std::string& id, const std::string& why);
    bool anotherCallRings(const std::string& exceptId) const;
    const VoIPState& state() const { return ports_.engine.state(); }

    Ports ports_;
};

} // namespace tvy
