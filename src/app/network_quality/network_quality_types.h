#pragma once

#include "platform/async/clock.h"

#include <chrono>
#include <string>
#include <string_view>

namespace tvy {

// In order of severity.
enum class NetworkQualityType { good, slow, unstable, absent };

// "good", "slow", ...
std::string_view networkQualityName(NetworkQualityType t);
// "NetworkQualityType.good", ...
std::string networkQualityText(NetworkQualityType t);

// One timed request.
struct ApiCallRecord {
    SystemTime timestamp;  // when it finished, for display
    SteadyTime finishedAt; // the same instant, for the windows
    int durationMs = 0;
    bool isError = false;
    bool isTimeout = false;
    std::string url;
    bool isProbe = false;
};

// A change of the overall grade.
struct ConnectionQualityEvent {
    enum class Kind { SlowConnectionDetected, UnstableConnectionDetected, AbsentConnectionDetected, ConnectionRecovered };

    Kind kind = Kind::ConnectionRecovered;
    NetworkQualityType quality = NetworkQualityType::good;
    double averageMs = 0;                     // slow
    int samples = 0;                          // slow, always 10
    int timeouts = 0;                         // unstable
    std::chrono::seconds window{300};         // unstable
    NetworkQualityType previous = NetworkQualityType::good; // recovered

    // "SlowConnectionDetected(avg: 1501ms, samples: 10)", ...
    std::string toString() const;
    bool operator==(const ConnectionQualityEvent&) const = default;
};

} // namespace tvy
