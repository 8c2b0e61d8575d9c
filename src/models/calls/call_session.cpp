#include "models/calls/call_session.h"

namespace tvy::calls {

const char* toString(CallState s)
{
    switch (s) {
    case CallState::Initiation: return "CALL_INITIATION";
    case CallState::Progress: return "PROGRESS";
    case CallState::Connecting: return "CONNECTING";
    case CallState::Confirmed: return "CONFIRMED";
    case CallState::Stream: return "STREAM";
    case CallState::Muted: return "MUTED";
    case CallState::Unmuted: return "UNMUTED";
    case CallState::Hold: return "HOLD";
    case CallState::Unhold: return "UNHOLD";
    case CallState::Ended: return "ENDED";
    case CallState::Failed: return "FAILED";
    }
    return "?";
}

const char* toString(RegistrationState s)
{
    switch (s) {
    case RegistrationState::Registered: return "REGISTERED";
    case RegistrationState::Unregistered: return "UNREGISTERED";
    case RegistrationState::Failed: return "REGISTRATION_FAILED";
    }
    return "?";
}

const char* toString(TransportState s)
{
    switch (s) {
    case TransportState::Connecting: return "CONNECTING";
    case TransportState::Connected: return "CONNECTED";
    case TransportState::Disconnected: return "DISCONNECTED";
    }
    return "?";
}

} // namespace tvy::calls
