#pragma once

// Times requests for the network-quality monitor. A client calls onRequest
// when a request starts and keeps the value with the request under
// kStartKey, then onResponse or onError with it when the request ends.

#include <cstdint>
#include <optional>
#include <string>

namespace tvy {

class AppNetworkQualityMonitor;

class NetworkQualityInterceptor {
public:
    static constexpr const char* kStartKey = "_nq_start";

    // `monitor`: where timings go (the process-wide monitor when none).
    explicit NetworkQualityInterceptor(bool isProbe = false, AppNetworkQualityMonitor* monitor = nullptr)
        : isProbe_(isProbe), monitor_(monitor)
    {
    }

    bool isProbe() const { return isProbe_; }
    // Now, in milliseconds since the epoch.
    std::int64_t onRequest() const;
    // Any answer, whatever its status.
    void onResponse(std::optional<std::int64_t> start, const std::string& url) const;
    // `isTimeout`: a connection, send or receive time-out.
    void onError(std::optional<std::int64_t> start, bool isTimeout, const std::string& url) const;

private:
    void recordTiming(std::optional<std::int64_t> start, bool isError, bool isTimeout, const std::string& url) const;

    bool isProbe_;
    AppNetworkQualityMonitor* monitor_;
};

} // namespace tvy
