#pragma once

// The pure parts of the SIP user agent's configuration: the STUN list, the
// per-call ICE configuration with TURN, the media constraints and the parts
// of a TURN URL that its reachability probe needs.

#include "services/turn/turn_types.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tvy::sipconfig {

// host:port texts of the configuration's "stunServers" role, in order (the
// operator's own server first); empty when the role is empty.
std::vector<std::string> defaultStunServers();
// The host:port entries of a comma-separated list.
std::vector<std::string> parseStunList(const std::string& text);

// Unchanged when it starts with "stun:", else "stun:" in front.
std::string normalizeStunServer(const std::string& server);

// The user's server first (normalised, when not empty), then the defaults
// with "stun:", repeats dropped keeping the first.
std::vector<std::string> stunUrls(const std::string& userStunServer);

// [{"url": text}, ...] for the agent settings.
nlohmann::ordered_json agentIceServers(const std::string& userStunServer);

// The host part of an ICE server URL (a bracketed IPv6 literal, or what
// precedes the first ":" or "?").
std::string hostOf(const std::string& url);

struct ProbeTarget {
    std::string host;
    int port = 3478;
    bool tcp = false;
};
// Where the probe of a TURN URL goes; none when the URL has no port part.
std::optional<ProbeTarget> probeTarget(const std::string& url);

// At most eight ICE servers per call: beyond six TURN URLs the TCP relays on
// port 3478 go first, then the list is cut to seven. Returns the kept URLs;
// `warning` gets the log text when the limit applied.
std::vector<std::string> applyIceLimit(std::vector<std::string> urls, std::string* warning = nullptr);

struct TurnCredentialsView {
    std::int64_t ttl = 0;
    std::string loginName;
    std::string password;
};

// {"pcConfig": {"iceServers": [STUN (1 or 2), TURN...], "iceTransportPolicy": mode}}
nlohmann::ordered_json turnConfig(const std::vector<std::string>& reachableTurnUrls, const TurnCredentialsView& cred,
                                  const std::string& userStunServer, TurnMode mode);

// {"audio": {"autoGainControl", "noiseSuppression", "echoCancellation"[, "optional"]}, "video": false}
nlohmann::ordered_json mediaConstraints(bool autoGainControl, bool echoCancellation, bool noiseSuppression,
                                        const std::optional<std::string>& sourceId);

// "callTo: number:N, iceServers:[a, b]" or "... iceServers:disabled"
std::string callToLogText(const std::string& number, const nlohmann::ordered_json* turnConfig);

} // namespace tvy::sipconfig
