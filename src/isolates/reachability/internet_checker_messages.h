#pragma once

// The configuration of the reachability worker and every message that crosses
// between it and its host. All of them are plain values: they are copied from
// one thread to the other, never shared.

#include "isolates/reachability/port.h"
#include "platform/async/clock.h"

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tvy {

struct InternetCheckerConfig {
    // First tier, probed together: bare TCP connections to these URLs' hosts.
    std::vector<std::string> primaryUrls;
    // Second tier, probed only when every primary destination failed.
    std::string fallbackUrl;
    Millis probeTimeout{3000};
    // Pause before the next round while online with no failure counted.
    Millis stableInterval{5000};
    // Pause before the next round in every other case.
    Millis unstableInterval{1000};
    int failureThreshold = 3;
    Millis wakeGrace{10000};

    Millis roundWatchdog() const { return probeTimeout * 4; }
    Millis refreshTimeout() const { return probeTimeout * 4 + Millis{2000}; }

    // The build's destinations: two public DNS resolvers' HTTPS hosts, then the
    // platform's ping endpoint on `pingHost`.
    static InternetCheckerConfig production(const std::string& pingHost);
};

// A probe destination: where to connect and how it is named in reports.
struct ProbeDestination {
    std::string host;
    int port = 443;
    // The URL's host, with the port when the URL names one.
    std::string authority;

    // Accepts "scheme://host[:port][/...]"; https without a port means 443,
    // http 80. Throws std::invalid_argument on anything else.
    static ProbeDestination fromUrl(const std::string& url);
};

// ---- host to worker ---------------------------------------------------------

struct ConnectivityChangedCommand {
    bool hasNetworkInterface = true;
};
struct RefreshReachabilityCommand {
    int id = 0;
};
struct BeginWakeGraceCommand {};

using InternetCheckerCommand =
    std::variant<ConnectivityChangedCommand, RefreshReachabilityCommand, BeginWakeGraceCommand>;

// ---- worker to host ---------------------------------------------------------

struct HandshakeMessage {
    SendPort<InternetCheckerCommand> commandPort;
};

struct RoundCompletedMessage {
    bool reachable = false;
    std::optional<std::string> via;
    std::map<std::string, std::int64_t> timingsMs;
    // Set only when this round changed the verdict.
    std::optional<bool> verdict;
    bool shouldNotifyListeners = true;
};

struct RefreshResultMessage {
    int id = 0;
    std::optional<bool> result;
};

struct WorkerLogMessage {
    std::string message;
    std::optional<std::string> error;
    std::optional<std::string> stackTrace;
    bool isDebug = false;
};

using InternetCheckerMessage =
    std::variant<HandshakeMessage, RoundCompletedMessage, RefreshResultMessage, WorkerLogMessage>;

struct InternetCheckerSpawnPayload {
    SendPort<InternetCheckerMessage> messages;
    InternetCheckerConfig config;
};

// The text of a failure as the worker and its host report it.
std::string describeFailure(std::exception_ptr e);

} // namespace tvy
