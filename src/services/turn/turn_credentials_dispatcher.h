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

// The TURN part of the stored user and what the credential request needs.
struct TurnUserData {
    std::string username;   // for the log
    std::string loginName;  // User.getUserNameForLogin()
    std::string password;   // the sign-in password, as stored
    std::string loginType;  // the sign-in kind, as the request names it
    std::optional<std::int64_t> turnTtl; // expiry, seconds since the epoch
    std::optional<std::string> turnPassword;
    std::optional<std::vector<std::string>> turnServers;
};

// What the dispatcher uses of the user and authentication repositories.
class TurnCredentialsBackend {
public:
    virtual ~TurnCredentialsBackend() = default;
    virtual std::optional<TurnUserData> currentUser() = 0;
    // Stores a copy of the user with the three TURN fields replaced.
    virtual void storeTurnFields(std::optional<std::int64_t> ttl, std::optional<std::string> password,
                                 std::optional<std::vector<std::string>> servers) = 0;
    // "getTurnCreds": one credential map (the first element of "result").
    virtual Task<nlohmann::ordered_json> getTurnCredentials(std::string login, std::string password,
                                                            std::string loginType) = 0;
};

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
    explicit TurnCredentialsDispatcher(TurnCredentialsBackend& backend) : backend_(backend) {}

    void start();
    void stop();
    void dispose();
    bool isRunning() const { return timer_.isActive(); }
    Task<void> refreshNowIfNeeded(bool force = false);

    static constexpr Millis kPeriod{600'000};
    static constexpr std::int64_t kRefreshAheadSeconds = 3600;

private:
    Task<void> refreshTurnCredentials();

    TurnCredentialsBackend& backend_;
    Timer timer_;
};

// The process-wide instance, made with `backend` on first use; later calls
// ignore their argument until the instance is disposed.
TurnCredentialsDispatcher& getTurnCredentialsDispatcher(TurnCredentialsBackend& backend);

} // namespace tvy
