#include "app/network_quality/network_quality_types.h"

#include <cmath>

namespace tvy {

std::string_view networkQualityName(NetworkQualityType t)
{
    switch (t) {
    case NetworkQualityType::good:
        return "good";
    case NetworkQualityType::slow:
        return "slow";
    case NetworkQualityType::unstable:
        return "unstable";
    case NetworkQualityType::absent:
        return "absent";
    }
    return "good";
}

std::string networkQualityText(NetworkQualityType t)
{
    return "NetworkQualityType." + std::string(networkQualityName(t));
}

std::string ConnectionQualityEvent::toString() const
{
    switch (kind) {
    case Kind::SlowConnectionDetected:
        return "SlowConnectionDetected(avg: " + std::to_string(std::llround(averageMs)) +
               "ms, samples: " + std::to_string(samples) + ")";
    case Kind::UnstableConnectionDetected:
        return "UnstableConnectionDetected(timeouts: " + std::to_string(timeouts) + " in " +
               std::to_string(std::chrono::duration_cast<std::chrono::minutes>(window).count()) + "min)";
    case Kind::AbsentConnectionDetected:
        return "AbsentConnectionDetected";
    case Kind::ConnectionRecovered:
        return "ConnectionRecovered(from: " + std::string(networkQualityName(previous)) + ")";
    }
    return {};
}

} // namespace tvy
