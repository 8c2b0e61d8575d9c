#pragma once

// The engine's watch on its link to the telephony server: a registration
// that failed for another reason than a conflict is tried again after a
// minute unless it came back meanwhile, and the calls up when the transport
// dropped are given up after ten seconds unless it came back.

#include "platform/async/clock.h"

#include <chrono>
#include <functional>

namespace tvy {

class ConnectionWatch {
public:
    struct Ports {
        // A minute after a failed registration.
        std::function<void()> registrationDue;
        // Ten seconds after the transport dropped with calls up.
        std::function<void()> callsLost;
    };
    static constexpr std::chrono::seconds kRegistrationRetry{60};
    static constexpr std::chrono::seconds kCallsGrace{10};
    // The server's answer when another device holds the registration.
    static constexpr int kConflict = 409;

    explicit ConnectionWatch(Ports ports) : ports_(std::move(ports)) {}
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    void registered() { registration_.stop(); }
    // True for a conflict: nothing is tried again, the agent is signed out.
    bool registrationFailed(int statusCode);
    void transportUp() { transport_.stop(); }
    void transportDown(bool callsUp);
    void close();

private:
    Ports ports_;
    Timer registration_;
    Timer transport_;
};

} // namespace tvy
