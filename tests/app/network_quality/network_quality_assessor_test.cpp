/*
 * Feeds NetworkQualityAssessor scripted histories of backend calls, call-quality figures and
 * reachability, and checks the grade and the change it reports. Backend calls give one grade, a
 * running call gives another, and the overall grade is the worse of them, with lost reachability
 * above both. Recording returns an outcome that says separately whether the assessment changed and
 * whether the overall grade moved enough to raise an event. Windows are measured on a fake clock,
 * so cases can sit exactly on a limit. The table covers the backend grade alone; the later tests
 * cover how the sides combine.
 */
#include "app/network_quality/network_quality_assessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tvy {
namespace {

using namespace std::chrono_literals;
using Q = NetworkQualityType;
using K = ConnectionQualityEvent::Kind;

// The path has no /api/start in it, so calls to this address do count towards slowness.
constexpr const char* kRpc = "https://api.test/rpc";

// A fresh assessor on a fake clock, with shorthands for recorded requests.
struct Harness {
    // setClock stores a pointer to a member. The destructor body runs before members are
    // destroyed, so the global pointer is cleared while the clock still exists.
    Harness() { setClock(&clock); }
    ~Harness() { setClock(nullptr); }

    // The flags after the duration are error, probe and time-out, in that order.
    void ok(int ms, const std::string& url = kRpc) { a.recordApiCall(ms, false, false, false, url); }
    void timeout(bool probe = false) { a.recordApiCall(3000, true, probe, true, kRpc); }
    // Ten successful calls, 3 above 1500 ms, 1501 ms on average.
    void slowTen()
    {
        // The sum is 6 × 1286 + 3 × 2003 + 1285 = 15010, so the average is 1501, just past 1500,
        // with exactly three calls above it.
        for (int ms : {1286, 1286, 1286, 2003, 1286, 1286, 2003, 1286, 2003, 1285})
            ok(ms);
    }

    FakeClock clock;
    NetworkQualityAssessor a;
};

// Inheriting the harness lets test bodies use a, ok() and timeout() directly, with a new assessor
// for each test.
class Assessor : public testing::Test, protected Harness {};

// The backend-call grade after a scripted history.
struct GradeCase {
    std::string name;
    std::function<void(Harness&)> script;
    Q expected;
};

class GradeTable : public testing::TestWithParam<GradeCase> {};

TEST_P(GradeTable, GradesTheBackendCalls)
{
    Harness h;
    GetParam().script(h);
    EXPECT_EQ(h.a.rpcConnectivityQuality(), GetParam().expected);
}

// The name of each case becomes part of the test's name, so it must be unique and made of plain
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rules, GradeTable,
    testing::Values(
        GradeCase{"NothingRecordedIsGood", [](Harness&) {}, Q::good},
        GradeCase{"ThreeTimeoutsInTheWindowAreUnstable",
                  [](Harness& f) {
                      // The time-outs happen at 0, 100 and 200 s and the grade is read at 300 s,
                      // so the oldest is exactly at the edge of the window.
                      for (int i = 0; i < 3; ++i) {
                          f.timeout();
                          f.clock.advance(100s);
                      }
                  },
                  Q::unstable},
        GradeCase{"TwoTimeoutsAreNot", [](Harness& f) { f.timeout(), f.timeout(); }, Q::good},
        GradeCase{"ATimeoutExactly300sOldStillCounts",
                  [](Harness& f) {
                      f.timeout();
                      // Time-outs at 0, 1 and 1 s, read at 300 s: the ages are 300, 299 and 299 s,
                      // and all three count.
                      f.clock.advance(1s);
                      f.timeout(), f.timeout();
                      f.clock.advance(299s);
                  },
                  Q::unstable},
        GradeCase{"ATimeout301sOldNoLongerCounts",
                  [](Harness& f) {
                      f.timeout();
                      // The same history read at 301 s: the first time-out has left the window and
                      // the two that remain are too few.
                      f.clock.advance(1s);
                      f.timeout(), f.timeout();
                      f.clock.advance(300s);
                  },
                  Q::good},
        GradeCase{"ProbeTimeoutsNeverCount",
                  [](Harness& f) { f.timeout(true), f.timeout(true), f.timeout(true); }, Q::good},
        GradeCase{"TenCallsAveraging1501WithThreeAbove1500AreSlow", [](Harness& f) { f.slowTen(); }, Q::slow},
        GradeCase{"SlownessHoldsForTenSeconds",
                  [](Harness& f) {
                      f.slowTen();
                      f.clock.advance(10s);
                  },
                  Q::slow},
        GradeCase{"SlownessEndsWhenTheNewestIsOlderThanTenSeconds",
                  [](Harness& f) {
                      f.slowTen();
                      // One millisecond past the limit that the previous case sits on.
                      f.clock.advance(10001ms);
                  },
                  Q::good},
        GradeCase{"AnAverageOf2000WithOnlyTwoAbove1500IsNotSlow",
                  [](Harness& f) {
                      // The average is 20000 / 10 = 2000, well above 1500, but only two calls
                      // exceed 1500. Both conditions must hold, so one or two outliers cannot make
                      // the backend slow.
                      for (int ms : {6000, 1000, 1000, 1000, 6000, 1000, 1000, 1000, 1000, 1000})
                          f.ok(ms);
                  },
                  Q::good},
        GradeCase{"NineCallsAreNotEnough",
                  [](Harness& f) {
                      for (int i = 0; i < 9; ++i)
                          f.ok(5000);
                  },
                  Q::good},
        GradeCase{"ProbesDoNotCountTowardsSlowness",
                  [](Harness& f) {
                      for (int i = 0; i < 9; ++i)
                          f.ok(5000);
                      // Were this probe counted, it would be the tenth slow sample and the grade
                      // would turn slow. The next two cases use the same nine-plus-one pattern.
                      f.a.recordApiCall(5000, false, true, false, kRpc);
                  },
                  Q::good},
        GradeCase{"StartRequestsDoNotCountTowardsSlowness",
                  [](Harness& f) {
                      for (int i = 0; i < 9; ++i)
                          f.ok(5000);
                      f.ok(5000, "https://api.test/API/Start?x=1");
                  },
                  Q::good},
        GradeCase{"ErrorsDoNotCountTowardsSlowness",
                  [](Harness& f) {
                      for (int i = 0; i < 9; ++i)
                          f.ok(5000);
                      f.a.recordApiCall(5000, true, false, false, kRpc);
                  },
                  Q::good},
        GradeCase{"OnlyTheTenNewestCount",
                  [](Harness& f) {
                      // The newest ten are two of 5000 and eight of 100, averaging 1080. Over all
                      // eighteen the average would be about 2822 and the grade slow.
                      for (int i = 0; i < 10; ++i)
                          f.ok(5000);
                      for (int i = 0; i < 8; ++i)
                          f.ok(100);
                  },
                  Q::good},
        GradeCase{"TimeoutsWinOverSlowness",
                  [](Harness& f) {
                      f.slowTen();
                      // Both rules are met at this moment, so the result shows which one is asked
                      // first.
                      f.timeout(), f.timeout(), f.timeout();
                  },
                  Q::unstable},
        GradeCase{"AbsentWinsOverEverything",
                  [](Harness& f) {
                      f.slowTen();
                      f.timeout(), f.timeout(), f.timeout();
                      f.a.setReachable(false);
                  },
                  Q::absent}),
    [](const auto& info) { return info.param.name; });

TEST(NetworkQualityExclusion, OnlyParsableUrlsWhosePathHasApiStart)
{
    using A = NetworkQualityAssessor;
    EXPECT_TRUE(A::isExcludedFromRpcSlowAssessment("https://x.test/api/start"));
    EXPECT_TRUE(A::isExcludedFromRpcSlowAssessment("https://x.test/v1/API/START/now"));
    // The text is in the query here, and only the path is examined.
    EXPECT_FALSE(A::isExcludedFromRpcSlowAssessment("https://x.test/?q=/api/start"));
    EXPECT_FALSE(A::isExcludedFromRpcSlowAssessment("https://x.test/api/stop"));
    EXPECT_FALSE(A::isExcludedFromRpcSlowAssessment("http://[::1/api/start")); // does not parse
}

TEST_F(Assessor, TheCallSideGradesLossThenJitterAndIsCleared)
{
    // The second figure is at 5.0 with the first at zero, which is already unstable.
    auto o = a.recordCallQuality(0.0, 5.0);
    ASSERT_TRUE(o.event);
    EXPECT_EQ(o.event->kind, K::UnstableConnectionDetected);
    EXPECT_EQ(o.event->toString(), "UnstableConnectionDetected(timeouts: 0 in 5min)"); // backend numbers
    EXPECT_TRUE(o.assessmentChanged);

    // The first figure alone reaches its limit of 0.03 here. Moving from unstable to slow is an
    // improvement, yet it is reported as a slow connection; a recovery is reported only on
    // reaching good. The sample count reads 10 although no backend call was recorded.
    o = a.recordCallQuality(0.03, 4.99);
    ASSERT_TRUE(o.event);
    EXPECT_EQ(o.event->toString(), "SlowConnectionDetected(avg: 0ms, samples: 10)");
    EXPECT_EQ(a.callQuality(), Q::slow);

    o = a.recordCallQuality(0.0299, 0.0);
    ASSERT_TRUE(o.event);
    EXPECT_EQ(o.event->toString(), "ConnectionRecovered(from: slow)");

    EXPECT_FALSE(a.clearCallQuality()->event); // good → none: same overall grade
    EXPECT_FALSE(a.clearCallQuality().has_value()); // nothing set: nothing at all
}

TEST_F(Assessor, AbsentWinsAndItsEndIsARecovery)
{
    a.recordCallQuality(0.5, 50.0);
    auto o = a.setReachable(false);
    ASSERT_TRUE(o.event);
    EXPECT_EQ(o.event->kind, K::AbsentConnectionDetected);
    EXPECT_EQ(a.currentQuality(), Q::absent);
    // Perfect call figures are stored but cannot lift the overall grade while unreachable. They
    // are why the return below goes straight to good and not back to the bad call grade.
    EXPECT_FALSE(a.recordCallQuality(0.0, 0.0).event); // still absent

    o = a.setReachable(true);
    ASSERT_TRUE(o.event);
    EXPECT_EQ(o.event->toString(), "ConnectionRecovered(from: absent)");
}

TEST_F(Assessor, ABackendChangeHiddenByAWorseCallChangesOnlyTheAssessment)
{
    a.recordCallQuality(0.0, 10.0); // unstable call
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(a.recordApiCall(1800, false, false, false, kRpc).assessmentChanged);
    // Ten calls of 1800 ms make the backend slow, but unstable is worse than slow, so the overall
    // grade stays put and no event is due.
    auto o = a.recordApiCall(1800, false, false, false, kRpc); // the tenth: backend slow
    EXPECT_TRUE(o.assessmentChanged);
    EXPECT_FALSE(o.event);
    EXPECT_EQ(a.rpcConnectivityQuality(), Q::slow);
    EXPECT_EQ(a.currentQuality(), Q::unstable);

    o = *a.clearCallQuality(); // now the backend side shows
    ASSERT_TRUE(o.event);
    EXPECT_EQ(o.event->toString(), "SlowConnectionDetected(avg: 1800ms, samples: 10)");
}

TEST_F(Assessor, TheTimeoutEventCountsTheKeptTimeoutsAndRecordsAreCapped)
{
    timeout();
    timeout();
    auto o = a.recordApiCall(3000, true, false, true, kRpc);
    ASSERT_TRUE(o.event);
    EXPECT_EQ(o.event->toString(), "UnstableConnectionDetected(timeouts: 3 in 5min)");
    // With the three time-outs this makes 63 records. The list keeps 50, dropping the oldest
    // first, so the time-outs are no longer among them.
    for (int i = 0; i < 60; ++i)
        ok(10);
    EXPECT_EQ(a.recentCalls().size(), 50u);
    EXPECT_EQ(a.recentCalls().back().durationMs, 10);
    EXPECT_EQ(a.currentQuality(), Q::unstable); // the time-outs outlive the records
}

TEST_F(Assessor, SlowEventCarriesTheAverageOfTheTen)
{
    std::optional<ConnectionQualityEvent> last;
    // Nine samples are too few to be slow, so the event kept in last comes from the tenth call.
    for (int ms : {1286, 1286, 1286, 2003, 1286, 1286, 2003, 1286, 2003, 1285})
        if (auto o = a.recordApiCall(ms, false, false, false, kRpc); o.event)
            last = o.event;
    ASSERT_TRUE(last);
    EXPECT_EQ(last->toString(), "SlowConnectionDetected(avg: 1501ms, samples: 10)");
    EXPECT_EQ(networkQualityText(last->quality), "NetworkQualityType.slow");
}

} // namespace
} // namespace tvy
