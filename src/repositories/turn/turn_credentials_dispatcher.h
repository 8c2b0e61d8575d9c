#pragma once

// Keeps the signed-in user's TURN credentials fresh: a 600 s periodic check
// that asks the backend for new credentials when they are missing or expire
// within the hour. One instance per process.

#include "platform/async/clock.h"
#include "platform/async/task.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tvy {

class AuthenticationRepository;
class UserRepository;

// The three TURN fields read from a credential map: "turnTtl" an integer or
// a text of digits, "turnPassword" a text, "turnServers" a list of texts.
struct TurnFields {
    std::optional<std::int64_t> ttl;
    std::optional<std::string> password;
    std::optional<std::vector<std::string>> servers;
};
TurnFields readTurnFields(const nlohmann::ordered_json& credentials);

class TurnCredentialsDispatcher {
public:
    // The stored user's TURN fields (expiry, password, servers) are read and
    // replaced in `users`; "getTurnCreds" goes through `authentication` with
    // the stored user's sign-in.
    TurnCredentialsDispatcher(UserRepository& users, AuthenticationRepository& authentication)
        : users_(users), authentication_(authentication)
    {
    }

    void start();
    void stop();
    void dispose();
    bool isRunning() const { return timer_.isActive(); }
    Task<void> refreshNowIfNeeded(bool force = false);

    static constexpr Millis kPeriod{600'000};
    static constexpr std::int64_t kRefreshAheadSeconds = 3600;

private:
    Task<void> refreshTurnCredentials();

    UserRepository& users_;
    AuthenticationRepository& authentication_;
    Timer timer_;
};

// The process-wide instance, made with these repositories on first use;
// later calls ignore their arguments until the instance is disposed.
TurnCredentialsDispatcher& getTurnCredentialsDispatcher(UserRepository& users,
                                                        AuthenticationRepository& authentication);

} // namespace tvy
