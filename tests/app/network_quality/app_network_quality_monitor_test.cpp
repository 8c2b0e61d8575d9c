/*
 * Drives AppNetworkQualityMonitor from both of its inputs: reachability from an
 * AppInternetConnectionChecker and request timings from NetworkQualityInterceptor. The checker is
 * real, but its worker thread produces no verdicts, so tests emit the checker's own signals
 * instead. What the monitor publishes lands in one list of strings, and what it stores is read
 * back through recentCalls(). Time comes from a fake clock installed globally for the length of
 * each test, so durations are exact. The monitor follows the checker only once ensureInitialized()
 * has completed.
 */
#include "app/internet/app_internet_connection_checker.h"
#include "app/network_quality/app_network_quality_monitor.h"
#include "app/network_quality/network_quality_interceptor.h"
#include "isolates/reachability/internet_checker_isolate_host.h"

#include "support/event_loop.h"

#include <QEventLoop>

#include <gtest/gtest.h>

namespace tvy {
namespace {

using namespace std::chrono_literals;
using Q = NetworkQualityType;

class Monitor : public testing::Test {
protected:
    void SetUp() override
    {
        setClock(&clock);
        AppInternetConnectionChecker::Dependencies deps;
        // A worker that only shakes hands: verdicts come from the test.
        deps.workerEntry = [](InternetCheckerSpawnPayload p) {
            // The loop keeps the worker function from returning, and with it the local command
            // port whose send end was just handed over.
            QEventLoop loop;
            ReceivePort<InternetCheckerCommand> commands([](InternetCheckerCommand) {});
            p.messages.send(HandshakeMessage{commands.sendPort()});
            loop.exec();
        };
        checker = std::make_unique<AppInternetConnectionChecker>(std::move(deps));
        monitor = std::make_unique<AppNetworkQualityMonitor>(checker.get());
        // Both signals write to the same vector, so a test can assert their relative order and not
        // just that each one fired.
        QObject::connect(monitor.get(), &AppNetworkQualityMonitor::qualityChanged,
                         [this](const ConnectionQualityEvent& e) { seen.push_back(e.toString()); });
        QObject::connect(monitor.get(), &AppNetworkQualityMonitor::assessmentChanged,
                         [this] { seen.push_back("assessment"); });
    }
    void TearDown() override
    {
        // The monitor was built on a raw pointer to the checker, so it goes first. The global
        // clock pointer is cleared before the fixture's clock member is destroyed.
        monitor.reset();
        checker.reset();
        setClock(nullptr);
    }

    FakeClock clock;
    std::unique_ptr<AppInternetConnectionChecker> checker;
    std::unique_ptr<AppNetworkQualityMonitor> monitor;
    std::vector<std::string> seen;
};

TEST_F(Monitor, FollowsReachabilityFromInitialisationOnAndPublishesTheGradeFirst)
{
    emit checker->networkLinkChanged(false); // not yet followed
    EXPECT_TRUE(monitor->isReachable());
    EXPECT_TRUE(seen.empty());

    test::await(monitor->ensureInitialized());
    emit checker->networkLinkChanged(false);
    EXPECT_FALSE(monitor->isReachable());
    EXPECT_EQ(seen, (std::vector<std::string>{"AbsentConnectionDetected", "assessment"}));
    EXPECT_EQ(monitor->rpcConnectivityQuality(), Q::absent);

    seen.clear();
    emit checker->networkLinkChanged(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"ConnectionRecovered(from: absent)", "assessment"}));

    seen.clear();
    monitor->clearCallQuality(); // no call graded: nothing at all
    EXPECT_TRUE(seen.empty());
}

TEST_F(Monitor, AVerdictPublishedBeforeInitialisationIsTakenOver)
{
    test::await(checker->ensureInitialized());
    // The monitor object already exists here but is not initialised. Its later initialisation must
    // pick up the stored verdict and publish the same two entries a live change would.
    emit checker->host()->roundCompleted(RoundCompletedMessage{false, {}, {}, false, true});
    ASSERT_EQ(checker->lastVerdict(), false);
    test::await(monitor->ensureInitialized());
    EXPECT_FALSE(monitor->isReachable());
    EXPECT_EQ(seen, (std::vector<std::string>{"AbsentConnectionDetected", "assessment"}));
}

TEST_F(Monitor, TheInterceptorTimesRequestsFromTheirStamp)
{
    const NetworkQualityInterceptor backend(false, monitor.get());
    const NetworkQualityInterceptor probe(true, monitor.get());

    const auto start = backend.onRequest();
    // The duration is the clock's movement between stamp and completion: 250 ms here, 3000 ms for
    // the probe below.
    clock.advance(250ms);
    backend.onResponse(start, "https://api.test/rpc");
    const auto probeStart = probe.onRequest();
    clock.advance(3s);
    probe.onError(probeStart, true, "https://ping.test/");
    backend.onError(std::nullopt, true, "https://api.test/rpc"); // never stamped: not a timing

    const auto calls = monitor->recentCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].durationMs, 250);
    EXPECT_FALSE(calls[0].isError);
    EXPECT_FALSE(calls[0].isProbe);
    EXPECT_EQ(calls[0].url, "https://api.test/rpc");
    EXPECT_EQ(calls[1].durationMs, 3000);
    EXPECT_TRUE(calls[1].isError);
    EXPECT_TRUE(calls[1].isTimeout);
    EXPECT_TRUE(calls[1].isProbe);
    // The clock has not moved since onError, so this pins the timestamp to the end of the request,
    // not its start 3 s earlier.
    EXPECT_EQ(calls[1].timestamp, clock.systemNow());
}

} // namespace
} // namespace tvy
