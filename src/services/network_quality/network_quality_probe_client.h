#pragma once

// The settings screen's measurement of the line: one GET of the platform's
// ping endpoint, timed as a probe by the network-quality monitor.

#include "platform/async/clock.h"
#include "platform/async/task.h"

#include <memory>
#include <string>

class QNetworkAccessManager;

namespace tvy {

class AppNetworkQualityMonitor;

class NetworkQualityProbe {
public:
    virtual ~NetworkQualityProbe() = default;
    // The answer is not read; a failure (no connection, time-out) is thrown as
    // an ApiException.
    virtual Task<void> runProbe() = 0;
};

class NetworkQualityProbeClient final : public NetworkQualityProbe {
public:
    // `pingUrl`: the platform's ping endpoint, "https://<host>/".
    explicit NetworkQualityProbeClient(std::string pingUrl, AppNetworkQualityMonitor* monitor = nullptr,
                                       Millis timeout = Millis{3000});
    ~NetworkQualityProbeClient() override;
    // Probes the build's ping endpoint (the internet checker's last tier) and
    // records into the process-wide monitor.
    static std::unique_ptr<NetworkQualityProbeClient> forPlatform();

    Task<void> runProbe() override;

private:
    std::string url_;
    AppNetworkQualityMonitor* monitor_;
    Millis timeout_;
    std::unique_ptr<QNetworkAccessManager> nam_;
};

} // namespace tvy
