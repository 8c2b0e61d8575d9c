#pragma once

// Reachability probes of TURN servers before a call: name resolution, then a
// TCP connection (for "transport=tcp" URLs) or a STUN Binding Request over
// UDP. Every step is bounded by 2 s; any failure answers false.

#include "platform/async/clock.h"
#include "platform/async/task.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tvy::sipconfig {

constexpr Millis kProbeStepTimeout{2000};

// The 20-byte STUN Binding Request (RFC 5389) with a random transaction id.
std::array<std::uint8_t, 20> stunBindingRequest();

Task<bool> isTurnServerReachable(std::string url);

// Probes all URLs at once and keeps the reachable ones, in list order.
Task<std::vector<std::string>> filterReachableTurnServers(std::vector<std::string> urls);

} // namespace tvy::sipconfig
