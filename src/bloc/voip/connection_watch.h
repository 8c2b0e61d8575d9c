#pragma once

// The engine's watch on its link to the telephony server: a registration
// that failed for another reason than a conflict is tried again after a
// minute unless it came back meanwhile, and the calls up when the transport
// dropped are given up after ten seconds unless it came back, and the agent
// is told (the SIP agent sends each call's BYE once it is connected again).
// The SIP agent's reports of the transport and the registration reach the
// engine through it.

#include "bloc/voip/voip_events.h"
#include "models/calls/call_session.h"
#include "platform/async/clock.h"

#include <chrono>
#include <functional>
#include <variant>

namespace tvy {

class ConnectionWatch {
public:
    // The engine's events a report adds.
    using Event = std::variant<_TransportConnectedEvent, _TransportDisconnectedEvent, _TransportConnectingEvent,
                               _TransportRegistrationStatusChangedEvent, ReconnectVoIPEvent, EndAllCallsVoIPEvent>;
    struct Ports {
        // A minute after a failed registration.
        std::function<void()> registrationDue;
        // Ten seconds after the transport dropped with calls up.
        std::function<void()> callsLost;
        // Whether the engine still takes the SIP agent's reports.
        std::function<bool()> open;
        std::function<void(Event)> add;
        // Another device took the registration.
        std::function<void()> conflict;
    };
    static constexpr std::chrono::seconds kRegistrationRetry{60};
    static constexpr std::chrono::seconds kCallsGrace{10};
    // The server's answer when another device holds the registration.
    static constexpr int kConflict = 409;

    explicit ConnectionWatch(Ports ports) : ports_(std::move(ports)) {}
    // The engine's watch: a due registration reconnects unless `registered`
    // says it came back meanwhile, and lost calls are all ended, as the
    // engine's events, and `told` tells the agent.
    ConnectionWatch(std::function<bool()> registered, std::function<bool()> open, std::function<void(Event)> add,
                    std::function<void()> conflict, std::function<void()> told);
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    // The SIP agent's reports.
    void registrationChanged(calls::RegistrationState state, const calls::Cause& cause);
    void transportChanged(calls::TransportState state, const calls::Cause& cause);

    void registered() { registration_.stop(); }
    // True for a conflict: nothing is tried again, the agent is signed out.
    bool registrationFailed(int statusCode);
    void transportUp() { transport_.stop(); }
    // The link is down; with calls up, the grace starts unless it runs.
    void transportDown(bool callsUp);
    void close();

private:
    Ports ports_;
    Timer registration_;
    Timer transport_;
};

} // namespace tvy
