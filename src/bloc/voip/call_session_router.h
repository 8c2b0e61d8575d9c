#pragma once

// Which call of the table a SIP session is, and where its reported state goes:
// the id a session is known by (a repeated "X-Uniqueid" never takes over the
// call that holds it), the record of a new call, the refusal of an offer the
// media cannot answer, the ICE timings in the log, and the rest of the road
// by the call's direction.

#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_ports.h"
#include "platform/async/clock.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tvy {

// A state a SIP session reported, with the call it belongs to.
struct CallReport {
    std::string id;
    std::string number;
    std::shared_ptr<calls::CallSession> session;
    calls::CallStateEvent event;
};

class CallSessionRouter {
public:
    // The engine's events a report adds.
    using Event = std::variant<_UpdateCallsEvent, _ConnectingCallVoIPEvent, _MuteCallVoipEvent, _UnmuteCallVoipEvent>;
    struct Ports {
        std::function<const VoIPState&()> state;
        std::function<void(Event)> add;
        // The rest of the road of an incoming and of an outgoing call.
        std::function<void(const CallReport&)> incoming;
        std::function<void(const CallReport&)> outgoing;
    };

    explicit CallSessionRouter(Ports ports) : ports_(std::move(ports)) {}
    CallSessionRouter(const CallSessionRouter&) = delete;
    CallSessionRouter& operator=(const CallSessionRouter&) = delete;

    void stateChanged(const std::shared_ptr<calls::CallSession>& session, const calls::CallStateEvent& event);
    // The id a session is known by in the table (also after it ended).
    std::optional<std::string> idOfSession(const calls::CallSession* session) const;
    // The first value of a header of the session's INVITE; none when absent
    // or unreadable.
    static std::optional<std::string> headerValue(const calls::CallSession& session, std::string_view name);
    // The far party's number, else its name, else "Unknown".
    static std::string remoteNumber(const calls::CallSession& session);

private:
    std::string callIdFor(const std::shared_ptr<calls::CallSession>& session);
    ExtendedCall newCall(const std::string& id, const std::string& number,
                         const std::shared_ptr<calls::CallSession>& session) const;
    // Logs how long the call took from its start to `what`; `done` forgets the start.
    void logIceTime(const std::string& id, const std::string& what, bool done);

    Ports ports_;
    // When each call began, until its media was established or it ended.
    std::map<std::string, SteadyTime> iceTimers_;
    // The id each live session was entered under.
    std::map<const calls::CallSession*, std::string> sessionIds_;
};

} // namespace tvy
