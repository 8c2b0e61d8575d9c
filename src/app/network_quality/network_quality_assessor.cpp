/*
 * Grades the connection in two parts, the backend calls and the running call, and takes the worse
 * as the overall grade. Each input updates its own state and then goes through evaluate, which
 * recomputes both parts, compares them with the last ones and has transitionTo build an event if
 * the overall grade moved. No timer runs here, so a grade that improves merely because time passes
 * is reported with the next input.
 */
#include "app/network_quality/network_quality_assessor.h"

#include <QString>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace tvy {

namespace {
// Relies on the enumerators being ordered from best to worst; reordering them would change every
// overall grade.
NetworkQualityType worstOf(NetworkQualityType a, NetworkQualityType b) { return b > a ? b : a; }
} // namespace

bool NetworkQualityAssessor::isExcludedFromRpcSlowAssessment(const std::string& url)
{
    // A URL that fails strict parsing is not excluded, so its call still counts towards slowness.
    const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
    if (!u.isValid())
        return false;
    // Only the path is searched: "/v1/API/Start" matches, while the same text in a query does not.
    return u.path().toLower().contains(QLatin1String("/api/start"));
}

NetworkQualityAssessor::Outcome NetworkQualityAssessor::recordApiCall(int durationMs, bool isError, bool isProbe,
                                                                      bool isTimeout, std::string url)
{
    const SteadyTime now = clock().steadyNow();
    // Ages are measured on the steady time, so setting the wall clock does not disturb the
    // freshness test.
    records_.push_back(ApiCallRecord{clock().systemNow(), now, durationMs, isError, isTimeout, std::move(url), isProbe});
    while (records_.size() > kMaxRecords)
        records_.pop_front();
    // A probe measures the line on request; only the app's own requests that
    // time out say the connection is unstable.
    if (isTimeout && !isProbe)
        timeouts_.push_back(now);
    return evaluate();
}

NetworkQualityAssessor::Outcome NetworkQualityAssessor::recordCallQuality(double jitterSeconds, double lossPercent)
{
    // Loss is tested first and wins: 6 % loss is unstable whatever the jitter, while 4.9 % loss
    // with 0.03 s of jitter is slow.
    if (lossPercent >= 5.0)
        callQuality_ = NetworkQualityType::unstable;
    else if (jitterSeconds >= 0.03)
        callQuality_ = NetworkQualityType::slow;
    else
        callQuality_ = NetworkQualityType::good;
    return evaluate();
}

std::optional<NetworkQualityAssessor::Outcome> NetworkQualityAssessor::clearCallQuality()
{
    if (!callQuality_)
        return std::nullopt;
    callQuality_.reset();
    return evaluate();
}

NetworkQualityAssessor::Outcome NetworkQualityAssessor::setReachable(bool reachable)
{
    reachable_ = reachable;
    return evaluate();
}

NetworkQualityType NetworkQualityAssessor::rpcConnectivityQuality()
{
    if (!reachable_)
        return NetworkQualityType::absent;
    // Time-outs are appended in time order, so pruning can stop at the first one still inside the
    // window.
    const SteadyTime now = clock().steadyNow();
    // A time-out exactly at the window's edge still counts.
    while (!timeouts_.empty() && now - timeouts_.front() > kTimeoutWindow)
        timeouts_.pop_front();
    // It takes three time-outs within 300 seconds; two are tolerated.
    if (timeouts_.size() > 2)
        return NetworkQualityType::unstable;
    if (isRpcSlow(now))
        return NetworkQualityType::slow;
    return NetworkQualityType::good;
}

namespace {
// The newest `n` successful, non-probe, non-excluded calls, newest first.
template <class Records>
std::vector<const ApiCallRecord*> newestSuccessful(const Records& records, std::size_t n)
{
    std::vector<const ApiCallRecord*> out;
    // The pointers refer into the records, so a caller must be done with them before the records
    // change.
    for (auto it = records.rbegin(); it != records.rend() && out.size() < n; ++it) {
        if (!it->isError && !it->isProbe && !NetworkQualityAssessor::isExcludedFromRpcSlowAssessment(it->url))
            out.push_back(&*it);
    }
    return out;
}
} // namespace

bool NetworkQualityAssessor::isRpcSlow(SteadyTime now) const
{
    const auto ten = newestSuccessful(records_, kSlowSamples);
    if (ten.size() < kSlowSamples)
        return false;
    // front() is the newest success. If it finished more than 10 seconds ago, the timings say too
    // little about the present line.
    if (now - ten.front()->finishedAt > kSlowFreshness)
        return false;
    // Three slow calls are required besides a high mean, so that one outlier cannot decide. Nine
    // calls of 100 ms and one of 20000 ms average 2090 ms, but only one is over 1500, so the
    // result is not slow. Seven of 100 ms and three of 6000 ms average 1870 ms and are slow.
    const auto overLimit = std::count_if(ten.begin(), ten.end(), [](auto* r) { return r->durationMs > kSlowMs; });
    if (overLimit < 3)
        return false;
    double sum = 0;
    for (auto* r : ten)
        sum += r->durationMs;
    return sum / double(kSlowSamples) > kSlowMs;
}

double NetworkQualityAssessor::recentSuccessfulAverageMs() const
{
    const auto ten = newestSuccessful(records_, kSlowSamples);
    if (ten.size() < kSlowSamples)
        return 0;
    double sum = 0;
    for (auto* r : ten)
        sum += r->durationMs;
    return sum / double(kSlowSamples);
}

NetworkQualityAssessor::Outcome NetworkQualityAssessor::evaluate()
{
    const NetworkQualityType rpc = rpcConnectivityQuality();
    // No running call counts as good, so the backend grade alone decides.
    const NetworkQualityType call = callQuality_.value_or(NetworkQualityType::good);
    // Compared before the last values are overwritten below; after that the difference would be
    // lost.
    const bool changed = rpc != lastRpc_ || call != lastCall_;
    lastRpc_ = rpc;
    lastCall_ = call;
    return Outcome{transitionTo(worstOf(rpc, call)), changed};
}

std::optional<ConnectionQualityEvent> NetworkQualityAssessor::transitionTo(NetworkQualityType grade)
{
    if (grade == current_)
        return std::nullopt;
    const NetworkQualityType previous = current_;
    // Set before the event is built, so the same grade coming again returns nothing above.
    current_ = grade;
    ConnectionQualityEvent e;
    e.quality = grade;
    // The numbers describe the backend calls even when the call side made the
    // grade.
    switch (grade) {
    case NetworkQualityType::good:
        e.kind = ConnectionQualityEvent::Kind::ConnectionRecovered;
        e.previous = previous;
        break;
    case NetworkQualityType::slow:
        e.kind = ConnectionQualityEvent::Kind::SlowConnectionDetected;
        e.averageMs = recentSuccessfulAverageMs();
        e.samples = int(kSlowSamples);
        break;
    case NetworkQualityType::unstable:
        e.kind = ConnectionQualityEvent::Kind::UnstableConnectionDetected;
        // evaluate has just pruned this list through rpcConnectivityQuality, so the count covers
        // the window only.
        e.timeouts = int(timeouts_.size());
        e.window = kTimeoutWindow;
        break;
    case NetworkQualityType::absent:
        e.kind = ConnectionQualityEvent::Kind::AbsentConnectionDetected;
        break;
    }
    return e;
}

} // namespace tvy
