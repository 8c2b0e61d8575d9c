/*
 * Turns registration and transport changes into engine events and runs two timers over them. A
 * failed registration starts a delayed check that may ask for a reconnect, and a lost transport
 * with calls up starts a grace period after which all calls are ended. Both change handlers do
 * nothing but log once the engine is no longer open.
 */
#include "bloc/voip/connection_watch.h"

#include "base/app_logs.h"

namespace tvy {

ConnectionWatch::ConnectionWatch(std::function<bool()> registered, std::function<bool()> open,
                                 std::function<void(Event)> add, std::function<void()> conflict,
                                 std::function<void()> told)
    : ConnectionWatch(Ports{.registrationDue =
                                [registered = std::move(registered), open, add] {
                                    // The timer fires long after it was set, so whether the engine
                                    // is open is asked at that moment and not when the timer
                                    // starts.
                                    if (!open())
                                        return;
                                    // Read when the timer fires: a registration that succeeded in
                                    // the meantime makes the reconnect unnecessary.
                                    const bool skip = registered();
                                    log.d(kEngineLogTag,
                                          std::string("registrationStateChanged:_conflictRegistrationTimer: ") +
                                              (skip ? "skip" : "add") + " ReconnectVoIPEvent");
                                    if (!skip)
                                        add(ReconnectVoIPEvent{});
                                },
                            .callsLost =
                                [open, add, told = std::move(told)] {
                                    if (!open())
                                        return;
                                    log.d(kEngineLogTag, "EndAllCallsVoIPEvent from _activeCallReconnectionTimer in "
                                                         "_transportDisconnectedEvent");
                                    // The event that ends the calls is added before `told` runs.
                                    add(EndAllCallsVoIPEvent{});
                                    told();
                                },
                            .open = open,
                            .add = add,
                            .conflict = std::move(conflict)})
{
}

void ConnectionWatch::registrationChanged(calls::RegistrationState state, const calls::Cause& cause)
{
    log.d(kEngineLogTag, std::string("registrationStateChanged: state:") + calls::toString(state) + " cause:" +
                    std::to_string(cause.statusCode) + " " + cause.reasonPhrase);
    if (!ports_.open()) {
        log.w(kEngineLogTag, "registrationStateChanged: ignore sipua event due to bloc is closed");
        return;
    }
    if (state == calls::RegistrationState::Registered) {
        registered();
        ports_.add(_TransportRegistrationStatusChangedEvent{{}, KamailioRegistrationStatus::registered});
        return;
    }
    // Any state other than Registered is reported as failed, whatever its cause.
    ports_.add(_TransportRegistrationStatusChangedEvent{{}, KamailioRegistrationStatus::failed});
    // The status event is already added when a conflict is announced, so listeners get the failure
    // first.
    if (registrationFailed(cause.statusCode))
        ports_.conflict();
}

void ConnectionWatch::transportChanged(calls::TransportState state, const calls::Cause& cause)
{
    log.d(kEngineLogTag, std::string("transportStateChanged:state:") + calls::toString(state) + ", cause:" + cause.reasonPhrase);
    if (!ports_.open()) {
        log.w(kEngineLogTag, "transportStateChanged: ignore sipua event due to bloc is closed");
        return;
    }
    switch (state) {
    case calls::TransportState::Connected:
        ports_.add(_TransportConnectedEvent{});
        break;
    case calls::TransportState::Disconnected:
        // The reason text must match exactly; a disconnect with any other reason, an empty one
        // included, adds the event.
        if (cause.reasonPhrase != "close by local")
            ports_.add(_TransportDisconnectedEvent{});
        break;
    case calls::TransportState::Connecting:
        ports_.add(_TransportConnectingEvent{});
        break;
    }
}

// Returns true for a conflict, which the caller announces instead of retrying. Other status codes
// start the retry timer.
bool ConnectionWatch::registrationFailed(int statusCode)
{
    // Stopped before the test, so a conflict leaves no earlier retry pending. For other failures
    // the wait starts over: one at 0 s and another at 2 s, while the timer still runs, give a
    // single check, timed from the second.
    registration_.stop();
    if (statusCode == kConflict)
        return true;
    registration_.startSingleShot(kRegistrationRetry, [this] { ports_.registrationDue(); });
    return false;
}

void ConnectionWatch::transportDown(bool callsUp)
{
    // The grace runs from the loss: each failed attempt to connect again
    // reports the link down once more, and must not push the end out.
    if (callsUp && !transport_.isActive())
        transport_.startSingleShot(kCallsGrace, [this] { ports_.callsLost(); });
}

void ConnectionWatch::close()
{
    // Both timers call back into this object, so neither may stay armed once the engine shuts
    // down.
    registration_.stop();
    transport_.stop();
}

} // namespace tvy
