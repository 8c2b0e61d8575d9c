#pragma once

// The process-wide network-quality grade: good, slow, unstable or absent.

#include "app/network_quality/network_quality_assessor.h"

#include <QObject>

#ifndef Q_MOC_RUN // moc cannot read the coroutine headers
#include "base/app.h"
#endif

#include <optional>
#include <string>
#include <vector>

namespace tvy {

class AppInternetConnectionChecker;

class AppNetworkQualityMonitor : public QObject, public App {
    Q_OBJECT
public:
    static AppNetworkQualityMonitor& instance();
    // `checker`: whose reachability verdicts to follow (the process-wide one
    // when none).
    explicit AppNetworkQualityMonitor(AppInternetConnectionChecker* checker = nullptr, QObject* parent = nullptr);
    ~AppNetworkQualityMonitor() override;

    void recordApiCall(int durationMs, bool isError, bool isProbe, bool isTimeout, const std::string& url);
    void recordCallQuality(double jitterSeconds, double lossPercent);
    void clearCallQuality();

    NetworkQualityType rpcConnectivityQuality() { return assessor_.rpcConnectivityQuality(); }
    // None without a monitored call (readers show good then).
    std::optional<NetworkQualityType> callQuality() const { return assessor_.callQuality(); }
    bool isReachable() const { return assessor_.isReachable(); }
    NetworkQualityType currentQuality() const { return assessor_.currentQuality(); }
    std::vector<ApiCallRecord> recentCalls() const
    {
        return {assessor_.recentCalls().begin(), assessor_.recentCalls().end()};
    }
    static bool isExcludedFromRpcSlowAssessment(const std::string& url)
    {
        return NetworkQualityAssessor::isExcludedFromRpcSlowAssessment(url);
    }

signals:
    // A change of the overall grade.
    void qualityChanged(const tvy::ConnectionQualityEvent& event);
    // A change of either part of the assessment; comes after qualityChanged.
    void assessmentChanged();

protected:
    Task<bool> initialization() override;
    std::string_view appName() const override { return "AppNetworkQualityMonitor"; }

private:
    void publish(const NetworkQualityAssessor::Outcome& outcome);
    void logEvent(const ConnectionQualityEvent& e);

    AppInternetConnectionChecker* checker_;
    NetworkQualityAssessor assessor_;
    bool subscribed_ = false;
};

struct AppNetworkQualityMonitorHandle {
    AppNetworkQualityMonitor* operator->() const { return &AppNetworkQualityMonitor::instance(); }
    AppNetworkQualityMonitor& operator*() const { return AppNetworkQualityMonitor::instance(); }
};
inline constexpr AppNetworkQualityMonitorHandle appNetworkQualityMonitor{};

} // namespace tvy
