/*
 * Feeds request timings, call figures and reachability verdicts into the assessor and publishes
 * what they change. Each input returns an outcome, which publish turns into signals and a log
 * line. The verdicts arrive only once initialization has connected the checker; until then the
 * assessor keeps its starting value, reachable.
 */
#include "app/network_quality/app_network_quality_monitor.h"

#include "app/internet/app_internet_connection_checker.h"
#include "base/app_logs.h"

#include <cmath>

namespace tvy {

AppNetworkQualityMonitor& AppNetworkQualityMonitor::instance()
{
    // Held by pointer and not deleted, so no destructor runs during static teardown at exit.
    static auto* monitor = new AppNetworkQualityMonitor(); // lives for the process
    return *monitor;
}

AppNetworkQualityMonitor::AppNetworkQualityMonitor(AppInternetConnectionChecker* checker, QObject* parent)
    : QObject(parent), checker_(checker)
{
}

AppNetworkQualityMonitor::~AppNetworkQualityMonitor() = default;

Task<bool> AppNetworkQualityMonitor::initialization()
{
    log.d(this, "initialization");
    // A second run must not connect again, or each verdict would be published twice.
    if (!subscribed_) {
        subscribed_ = true;
        // Looked up here and not in the constructor, so building a monitor does not touch the
        // process-wide checker.
        AppInternetConnectionChecker* checker = checker_ ? checker_ : &AppInternetConnectionChecker::instance();
        connect(checker, &AppInternetConnectionChecker::networkLinkChanged, this,
                [this](bool reachable) { publish(assessor_.setReachable(reachable)); });
        // A verdict published before this subscription still counts.
        if (auto verdict = checker->lastVerdict(); verdict && *verdict != assessor_.isReachable())
            publish(assessor_.setReachable(*verdict));
    }
    co_return true;
}

void AppNetworkQualityMonitor::recordApiCall(int durationMs, bool isError, bool isProbe, bool isTimeout,
                                             const std::string& url)
{
    publish(assessor_.recordApiCall(durationMs, isError, isProbe, isTimeout, url));
}

void AppNetworkQualityMonitor::recordCallQuality(double jitterSeconds, double lossPercent)
{
    publish(assessor_.recordCallQuality(jitterSeconds, lossPercent));
}

void AppNetworkQualityMonitor::clearCallQuality()
{
    // Without a call grade there is no outcome, and no signal is sent.
    if (auto outcome = assessor_.clearCallQuality())
        publish(*outcome);
}

void AppNetworkQualityMonitor::publish(const NetworkQualityAssessor::Outcome& outcome)
{
    // The two parts are tested separately because the assessment can change while the overall
    // grade stays. If the backend grade is already slow and the call grade goes from good to slow,
    // only assessmentChanged is emitted.
    if (outcome.event) {
        emit qualityChanged(*outcome.event);
        logEvent(*outcome.event);
    }
    if (outcome.assessmentChanged)
        emit assessmentChanged();
}

void AppNetworkQualityMonitor::logEvent(const ConnectionQualityEvent& e)
{
    using K = ConnectionQualityEvent::Kind;
    switch (e.kind) {
    case K::SlowConnectionDetected:
        log.w(this, "Network quality: SLOW — avg " + std::to_string(std::llround(e.averageMs)) + "ms over " +
                        std::to_string(e.samples) + " requests");
        break;
    case K::UnstableConnectionDetected:
        // The cast cuts to whole minutes; the assessor's window of 300 seconds prints as 5min.
        log.w(this, "Network quality: UNSTABLE — " + std::to_string(e.timeouts) + " timeouts in " +
                        std::to_string(std::chrono::duration_cast<std::chrono::minutes>(e.window).count()) + "min");
        break;
    case K::AbsentConnectionDetected:
        log.w(this, "Network quality: ABSENT — no internet connection");
        break;
    case K::ConnectionRecovered:
        // The assessor fills `previous` for this kind only, so the other cases must not read it.
        log.i(this, "Network quality: RECOVERED — was " + std::string(networkQualityName(e.previous)));
        break;
    }
}

} // namespace tvy

#include "moc_app_network_quality_monitor.cpp"
