#pragma once

// The agent's answer, decline and end of a call: a second answer of one call
// within a few seconds is dropped, the calls in conversation are held for the
// answered one, the answer carries the TURN servers and media options, a
// decline says 603 (the agent's own "no" while nothing else goes on) or 486,
// and an end hangs up a call in conversation and refuses any other. After a
// call left the table, the next one becomes active and the power dialer hears
// of it; after the last one the call screen's clock stops.

#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_ports.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tvy {

class CallSounds;
class CallTicker;

class CallControls {
public:
    // The engine's events a control adds.
    using Event = std::variant<_CancelAutoAnswerVoIPEvent, HoldCallControlVoipEvent, UnmuteCallControlVoipEvent,
                               EndSpyCallEvent, _EndCallVoIPEvent, EndCallControlVoIPEvent,
                               ChangeActiveControlVoipEvent, _ClearPendingDeepLinkDialVoIPEvent,
                               _GetCrmDataByNumberVoIPEvent>;
    struct Ports {
        VoIPEngineView engine;
        std::function<void(Event)> add;
        CallTicker& ticker;
        CallSounds& sounds;
        // The calls a hold re-INVITE went out for and no unhold since.
        std::function<std::vector<std::string>()> holdSentIds;
    };
    static constexpr std::chrono::seconds kAcceptThrottle{5};

    explicit CallControls(Ports ports) : ports_(std::move(ports)) {}
    CallControls(const CallControls&) = delete;
    CallControls& operator=(const CallControls&) = delete;

    static bool shouldThrottleAcceptCall(std::optional<SteadyTime> lastAccept, SteadyTime now);
    // The calls to hold when `acceptedId` is answered, in order.
    static std::vector<std::string> callIdsToHoldOnAccept(const std::string& acceptedId,
                                                          const std::vector<std::string>& inConversation,
                                                          const std::vector<std::string>& holdSent,
                                                          const std::string& previousActiveCallId);

    // Answers call `id`; the call as it was answered, none when it was not.
    Task<std::optional<ExtendedCall>> accept(std::string id);
    // Call `id` as it goes into conversation with `number` at `nowMs`: what
    // the telephony data knows of the number, a listen-in call muted; none
    // when it left the table.
    std::optional<ExtendedCall> inConversation(const std::string& id, const std::string& number,
                                               std::int64_t nowMs) const;
    // The table as call `id` goes into conversation with `number` at `nowMs`:
    // the active call before it is held, the agent's voice goes out (not on
    // a listen-in call) and the caller data is looked up when the call has
    // no name yet.
    VoIPState conversation(const std::string& id, const std::string& number, std::int64_t nowMs) const;
    // Refuses call `id`; the call when its session was refused here (the
    // engine takes it out of the table), none otherwise.
    Task<std::optional<ExtendedCall>> decline(std::string id, bool userInitiated);
    // The call history and the power dialer hear of a refused call.
    void declined(const ExtendedCall& call);
    // Call `call` left the table: the next call becomes active, the power
    // dialer and the history hear of it, its notification goes.
    Task<void> ended(ExtendedCall call);
    // A busy far side took `call` out of the table; true when it was the last
    // call (the call screen shows it until the clock's stop closes it).
    bool busy(const ExtendedCall& call);
    // The busy tone to its end, then the history.
    Task<void> busyTone();
    // Hangs up or refuses call `id`.
    void end(const std::string& id);
    // Ends every call of the table.
    void endAll();
    // Forgets the answer time of a call that left the table.
    void forget(const std::string& id) { acceptTimes_.erase(id); }
    // Takes the call's notification away; a failure is only logged.
    Task<void> clearNotification(std::string id);

private:
    // The clock stops, a pending deep-link dial is dropped and the microphone
    // is given back.
    void lastCallGone(const ExtendedCall& call, calls::CallState sipState);
    // An answer or decline of the call under auto-answer countdown ends it.
    void cancelAutoAnswer(const std::string& id);
    // Takes the call's notification away; the call as the table holds it
    // then, none when it is gone.
    Task<std::optional<ExtendedCall>> notifiedCall(std::string id, const char* control);
    const VoIPState& state() const { return ports_.engine.state(); }

    Ports ports_;
    // When each call was last answered.
    std::map<std::string, SteadyTime> acceptTimes_;
};

} // namespace tvy
