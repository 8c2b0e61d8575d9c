#include "models/auth/authentication_status.h"

namespace tvy {

std::string_view authenticationStatusName(AuthenticationStatus status)
{
    switch (status) {
    case AuthenticationStatus::unknown: return "unknown";
    case AuthenticationStatus::progress: return "progress";
    case AuthenticationStatus::authenticated: return "authenticated";
    case AuthenticationStatus::unauthenticated: return "unauthenticated";
    case AuthenticationStatus::conflictUnauthenticated: return "conflictUnauthenticated";
    }
    return "unknown";
}

std::string_view logoutInitiatorName(LogoutInitiator initiator)
{
    switch (initiator) {
    case LogoutInitiator::user: return "user";
    case LogoutInitiator::sipConflict: return "sipConflict";
    case LogoutInitiator::refreshFailed: return "refreshFailed";
    case LogoutInitiator::userNotFound: return "userNotFound";
    case LogoutInitiator::tooManyRequests: return "tooManyRequests";
    case LogoutInitiator::httpConflict: return "httpConflict";
    case LogoutInitiator::notFound: return "notFound";
    case LogoutInitiator::unauthorized: return "unauthorized";
    case LogoutInitiator::authError: return "authError";
    }
    return "user";
}

} // namespace tvy
