#pragma once

// What the authentication service publishes and why a session ended.

#include "base/api_exception.h"
#include "models/auth/turn_country.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tvy {

// The status the authentication service publishes; `unknown` and `progress`
// exist only for the root controller's initial state.
enum class AuthenticationStatus { unknown, progress, authenticated, unauthenticated, conflictUnauthenticated };
std::string_view authenticationStatusName(AuthenticationStatus status);

// The cause of a logout; its name is sent to the backend.
enum class LogoutInitiator {
    user,
    sipConflict,
    refreshFailed,
    userNotFound,
    tooManyRequests,
    httpConflict,
    notFound,
    unauthorized,
    authError,
};
std::string_view logoutInitiatorName(LogoutInitiator initiator);
// The backend is told the logout was forced (another device took the SIP).
inline bool isForcedLogout(LogoutInitiator i)
{
    return i == LogoutInitiator::sipConflict || i == LogoutInitiator::httpConflict;
}
// The status a logout for this cause publishes.
inline AuthenticationStatus statusAfterLogout(LogoutInitiator i)
{
    return i == LogoutInitiator::sipConflict ? AuthenticationStatus::conflictUnauthenticated
                                             : AuthenticationStatus::unauthenticated;
}

// The stored user vanished while it was needed.
class UserDataNotFoundException : public ApiException {
public:
    static constexpr const char* kEnglish =
        QT_TRANSLATE_NOOP("ApiException", "User data not found. Please log in again.");
    UserDataNotFoundException() : ApiException(kEnglish) {}
};

} // namespace tvy
