#pragma once

// The engine's link to the SIP server: the transport connecting, connected
// or disconnected, the registration's status, and the agent's reconnect. It
// owns that status; the engine copies it into its state for the views. The
// link coming up ends the transport watch's wait; going down starts it (with
// calls up, the calls it would lose).

#include "base/app_logs.h"
#include "bloc/voip/connection_watch.h"
#include "bloc/voip/voip_state.h"

#include <functional>

namespace tvy {

class SipLink {
public:
    struct Ports {
        // The engine's own log tag.
        LogTag tag;
        ConnectionWatch& connection;
        // Asks the SIP user agent to connect again.
        std::function<void()> reconnect;
    };

    explicit SipLink(Ports ports) : ports_(std::move(ports)) {}
    SipLink(const SipLink&) = delete;
    SipLink& operator=(const SipLink&) = delete;

    KamailioTransportStatus transport() const { return transport_; }
    KamailioRegistrationStatus registration() const { return registration_; }

    void connecting();
    void connected();
    // `callsUp`: calls are in the table, and are lost if the link stays down.
    void disconnected(bool callsUp);
    void registrationChanged(KamailioRegistrationStatus status);
    void reconnect();

    // The link as the state shows it.
    void showIn(VoIPState& state) const
    {
        state.kamailioTransportStatus = transport_;
        state.kamailioRegistrationStatus = registration_;
    }

private:
    Ports ports_;
    KamailioTransportStatus transport_ = VoIPState{}.kamailioTransportStatus;
    KamailioRegistrationStatus registration_ = VoIPState{}.kamailioRegistrationStatus;
};

} // namespace tvy
