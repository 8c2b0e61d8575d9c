#pragma once

// Grades the connection from request timings, the running call and the
// reachability verdict. Pure bookkeeping on the program's clock: every input
// gives back what it changed, and the caller publishes it.

#include "app/network_quality/network_quality_types.h"

#include <deque>
#include <optional>
#include <string>

namespace tvy {

class NetworkQualityAssessor {
public:
    static constexpr std::size_t kMaxRecords = 50;
    static constexpr std::size_t kSlowSamples = 10;
    static constexpr std::chrono::seconds kTimeoutWindow{300};
    static constexpr std::chrono::seconds kSlowFreshness{10};
    static constexpr int kSlowMs = 1500;

    struct Outcome {
        // The overall grade changed.
        std::optional<ConnectionQualityEvent> event;
        // Either part of the assessment (backend calls, call) changed.
        bool assessmentChanged = false;
    };

    Outcome recordApiCall(int durationMs, bool isError, bool isProbe, bool isTimeout, std::string url);
    // Loss of at least 5 % is unstable, else jitter of at least 30 ms slow.
    Outcome recordCallQuality(double jitterSeconds, double lossPercent);
    // Nothing when no call grade is set.
    std::optional<Outcome> clearCallQuality();
    Outcome setReachable(bool reachable);

    // The backend-call grade now (prunes old time-outs).
    NetworkQualityType rpcConnectivityQuality();
    std::optional<NetworkQualityType> callQuality() const { return callQuality_; }
    bool isReachable() const { return reachable_; }
    NetworkQualityType currentQuality() const { return current_; }
    const std::deque<ApiCallRecord>& recentCalls() const { return records_; }

    // True when the URL's path, in lower case, contains "/api/start".
    static bool isExcludedFromRpcSlowAssessment(const std::string& url);

private:
    Outcome evaluate();
    bool isRpcSlow(SteadyTime now) const;
    double recentSuccessfulAverageMs() const;
    std::optional<ConnectionQualityEvent> transitionTo(NetworkQualityType grade);

    std::deque<ApiCallRecord> records_;
    std::deque<SteadyTime> timeouts_;
    NetworkQualityType current_ = NetworkQualityType::good;
    NetworkQualityType lastRpc_ = NetworkQualityType::good;
    NetworkQualityType lastCall_ = NetworkQualityType::good;
    bool reachable_ = true;
    std::optional<NetworkQualityType> callQuality_;
};

} // namespace tvy
