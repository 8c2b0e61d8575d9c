/*
 * Turns link events into emitted states and drives the watch and the waiting requests. Each status
 * is emitted before those parts are called, so the views learn of the link first.
 */
#include "bloc/voip/sip_link_handlers.h"

namespace tvy {

void SipLinkHandlers::show(Emitter<VoIPState>& emitter, KamailioTransportStatus status) const
{
    // Works on a copy, so every field but the transport status carries over unchanged.
    VoIPState next = ports_.state();
    next.kamailioTransportStatus = status;
    emitter(next);
}

void SipLinkHandlers::handle(const _TransportConnectingEvent&, Emitter<VoIPState>& emitter)
{
    log.d(ports_.tag, "_transportConnectingEvent");
    show(emitter, KamailioTransportStatus::connecting);
}

void SipLinkHandlers::handle(const _TransportConnectedEvent&, Emitter<VoIPState>& emitter)
{
    log.d(ports_.tag, "_transportConnectedEvent");
    show(emitter, KamailioTransportStatus::connected);
    ports_.connection.transportUp();
    // The state is fetched again after the emit instead of reusing an earlier copy. When linkUp
    // returns nothing, no second state is emitted.
    if (auto next = ports_.awaited.linkUp(ports_.state()))
        emitter(std::move(*next));
}

void SipLinkHandlers::handle(const _TransportDisconnectedEvent&, Emitter<VoIPState>& emitter)
{
    log.d(ports_.tag, "_transportDisconnectedEvent");
    show(emitter, KamailioTransportStatus::disconnected);
    // One call in the table is enough to pass true; an empty table passes false.
    ports_.connection.transportDown(!ports_.state().calls.empty());
}

void SipLinkHandlers::handle(const _TransportRegistrationStatusChangedEvent& event, Emitter<VoIPState>& emitter)
{
    log.d(ports_.tag, std::string("_transportRegistrationStatusChangedEvent status: ") +
                          (event.status == KamailioRegistrationStatus::registered ? "registered" : "failed"));
    VoIPState next = ports_.state();
    next.kamailioRegistrationStatus = event.status;
    emitter(next);
}

void SipLinkHandlers::handle(const ReconnectVoIPEvent&, Emitter<VoIPState>&)
{
    log.d(ports_.tag, "_reconnectVoIPEvent");
    ports_.reconnect();
}

} // namespace tvy
