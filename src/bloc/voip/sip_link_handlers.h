#pragma once

// The engine's link to the SIP server as the views show it: the transport
// connecting, connected and disconnected, the registration's status, and the
// agent's reconnect. The link coming up ends the transport watch's wait and
// dials what waited for it; going down starts the wait (with calls up, the
// calls it would lose). The watch and the waiting requests are the engine's
// parts; this one shows them in the state.

#include "base/app_logs.h"
#include "bloc/bloc/bloc.h"
#include "bloc/voip/awaited_requests.h"
#include "bloc/voip/connection_watch.h"
#include "bloc/voip/voip_events.h"
#include "bloc/voip/voip_state.h"

#include <functional>

namespace tvy {

class SipLinkHandlers {
public:
    struct Ports {
        // The engine's own log tag.
        LogTag tag;
        std::function<const VoIPState&()> state;
        ConnectionWatch& connection;
        AwaitedRequests& awaited;
        // Asks the SIP user agent to connect again.
        std::function<void()> reconnect;
    };

    explicit SipLinkHandlers(Ports ports) : ports_(std::move(ports)) {}
    SipLinkHandlers(const SipLinkHandlers&) = delete;
    SipLinkHandlers& operator=(const SipLinkHandlers&) = delete;

    void handle(const _TransportConnectingEvent& event, Emitter<VoIPState>& emitter);
    void handle(const _TransportConnectedEvent& event, Emitter<VoIPState>& emitter);
    void handle(const _TransportDisconnectedEvent& event, Emitter<VoIPState>& emitter);
    void handle(const _TransportRegistrationStatusChangedEvent& event, Emitter<VoIPState>& emitter);
    void handle(const ReconnectVoIPEvent& event, Emitter<VoIPState>& emitter);

private:
    void show(Emitter<VoIPState>& emitter, KamailioTransportStatus status) const;

    Ports ports_;
};

} // namespace tvy
