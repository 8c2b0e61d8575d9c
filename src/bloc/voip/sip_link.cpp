/*
 * Keeps the transport and registration status and passes link changes to the connection watch. The
 * status is stored before the watch is told, so code it calls back already reads the new value.
 */
#include "bloc/voip/sip_link.h"

namespace tvy {

void SipLink::connecting()
{
    log.d(ports_.tag, "_transportConnectingEvent");
    // The watch is not told: an attempt to connect does not end its wait.
    transport_ = KamailioTransportStatus::connecting;
}

void SipLink::connected()
{
    log.d(ports_.tag, "_transportConnectedEvent");
    transport_ = KamailioTransportStatus::connected;
    ports_.connection.transportUp();
}

void SipLink::disconnected(bool callsUp)
{
    log.d(ports_.tag, "_transportDisconnectedEvent");
    transport_ = KamailioTransportStatus::disconnected;
    ports_.connection.transportDown(callsUp);
}

void SipLink::registrationChanged(KamailioRegistrationStatus status)
{
    log.d(ports_.tag, std::string("_transportRegistrationStatusChangedEvent status: ") +
                          (status == KamailioRegistrationStatus::registered ? "registered" : "failed"));
    registration_ = status;
}

void SipLink::reconnect()
{
    log.d(ports_.tag, "_reconnectVoIPEvent");
    ports_.reconnect();
}

} // namespace tvy
