#include "services/network_quality/api_client_network_hooks.h"

#include "api/api_client_hooks.h"
#include "app/internet/app_internet_connection_checker.h"
#include "app/network_quality/app_network_quality_monitor.h"

namespace tvy {

namespace {

class MonitorTimingRecorder final : public RequestTimingRecorder {
public:
    void recordApiCall(std::chrono::milliseconds duration, bool isError, bool isProbe, bool isTimeout,
                       const QString& url) override
    {
        appNetworkQualityMonitor->recordApiCall(int(duration.count()), isError, isProbe, isTimeout,
                                                url.toStdString());
    }
};

class CheckerVerdictSource final : public ReachabilityVerdictSource {
public:
    std::optional<bool> lastVerdict() const override { return appInternetChecker->lastVerdict(); }
};

} // namespace

void installApiClientNetworkHooks()
{
    static MonitorTimingRecorder timing;
    static CheckerVerdictSource reachability;
    ApiClientEnvironment& env = apiClientEnvironment();
    env.timing = &timing;
    env.reachability = &reachability;
}

} // namespace tvy
