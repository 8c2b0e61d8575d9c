#include "app/network_quality/network_quality_interceptor.h"

#include "app/network_quality/app_network_quality_monitor.h"
#include "platform/async/clock.h"

namespace tvy {

namespace {
std::int64_t nowMs()
{
    return std::chrono::duration_cast<Millis>(clock().systemNow().time_since_epoch()).count();
}
} // namespace

std::int64_t NetworkQualityInterceptor::onRequest() const { return nowMs(); }

void NetworkQualityInterceptor::onResponse(std::optional<std::int64_t> start, const std::string& url) const
{
    recordTiming(start, false, false, url);
}

void NetworkQualityInterceptor::onError(std::optional<std::int64_t> start, bool isTimeout,
                                        const std::string& url) const
{
    recordTiming(start, true, isTimeout, url);
}

void NetworkQualityInterceptor::recordTiming(std::optional<std::int64_t> start, bool isError, bool isTimeout,
                                             const std::string& url) const
{
    // A request that failed before it was stamped is not a timing.
    if (!start)
        return;
    AppNetworkQualityMonitor& m = monitor_ ? *monitor_ : AppNetworkQualityMonitor::instance();
    m.recordApiCall(int(nowMs() - *start), isError, isProbe_, isTimeout, url);
}

} // namespace tvy
